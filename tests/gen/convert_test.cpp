#include "platform/gen/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

TEST(Convert, LongTextIsPlainDecimalAndReadsBack) {
    const LONG values[] = {
        0, 1, -1, 1920, std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min()};
    for (LONG v : values) {
        const std::u16string text = Gen::convert2str(v);
        LONG back = 7;
        ASSERT_TRUE(Gen::convert(text, &back));
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(Gen::convert2str(LONG{-1}), u"-1");
    EXPECT_EQ(Gen::convert2str(LONG{1920}), u"1920");
    EXPECT_EQ(Gen::convert2str(std::numeric_limits<LONG>::min()), u"-2147483648");
}

TEST(Convert, LongReadingTrimsXmlSpaceOnly) {
    LONG v = 0;
    EXPECT_TRUE(Gen::convert(std::u16string(u" \t\r\n42\n "), &v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(Gen::convert(std::u16string(u"+7"), &v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(Gen::convert(std::u16string(u"-000000000002147483648"), &v));
    EXPECT_EQ(v, std::numeric_limits<LONG>::min());
    EXPECT_TRUE(Gen::convert(std::u16string(u"-0"), &v));
    EXPECT_EQ(v, 0);
}

TEST(Convert, LongRejectsBadTextAndLeavesValue) {
    const char16_t* bad[] = {u"",    u"  ",     u"-",          u"12a",
                             u"1 2", u"0x10",   u"2147483648", u"-2147483649",
                             u"1.5", u"\u0661", u"--1",        u"99999999999999999999"};
    for (const char16_t* text : bad) {
        LONG v = 123;
        EXPECT_FALSE(Gen::convert(std::u16string(text), &v)) << static_cast<int>(text[0]);
        EXPECT_EQ(v, 123);
    }
}

TEST(Convert, DoublesRoundTripExactly) {
    EXPECT_EQ(Gen::convert2str(0.25), u"0.25");
    EXPECT_EQ(Gen::convert2str(-3.0), u"-3");
    const double specials[] = {
        0.0, -0.0, 0.1, 1e308, 5e-324, -1.5e-300, std::numeric_limits<double>::max()};
    for (double d : specials) {
        double back = 99;
        ASSERT_TRUE(Gen::convert(Gen::convert2str(d), &back));
        EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d;
    }
    // Every float widened to double reads back bit for bit.
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isnan(f)) continue;
        const double d = f;
        double back = 0;
        ASSERT_TRUE(Gen::convert(Gen::convert2str(d), &back));
        ASSERT_EQ(back, d);
    }
}

TEST(Convert, DoubleRejectsBadTextAndLeavesValue) {
    const char16_t* bad[] = {u"", u"abc", u"1.5x", u"1e999", u"1,5", u"\u00bd"};
    for (const char16_t* text : bad) {
        double v = 2.5;
        EXPECT_FALSE(Gen::convert(std::u16string(text), &v));
        EXPECT_EQ(v, 2.5);
    }
    double v = 0;
    EXPECT_TRUE(Gen::convert(std::u16string(u" 1e3 "), &v));
    EXPECT_EQ(v, 1000.0);
}

TEST(Convert, FlagsAreTrueFalseAndReadOneZero) {
    EXPECT_EQ(Gen::convert2str(true), u"true");
    EXPECT_EQ(Gen::convert2str(false), u"false");
    struct {
        const char16_t* text;
        bool ok;
        bool value;
    } const cases[] = {{u"true", true, true}, {u"false", true, false}, {u"1", true, true},
                       {u"0", true, false},   {u" true ", true, true}, {u"yes", false, false},
                       {u"2", false, false},  {u"", false, false},     {u"truex", false, false}};
    for (const auto& c : cases) {
        bool v = !c.value;
        const bool before = v;
        EXPECT_EQ(Gen::convert(std::u16string(c.text), &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : before);
    }
}

TEST(Convert, StringsPassUnchanged) {
    const std::u16string text{u'a', char16_t(0xD800), u' ', u'\u00e9'};
    std::u16string v = u"old";
    EXPECT_TRUE(Gen::convert(text, &v));
    EXPECT_EQ(v, text);
    EXPECT_EQ(Gen::convert2str(text), text);
    EXPECT_EQ(Gen::convert2kstringw(text), text);
}

}  // namespace
