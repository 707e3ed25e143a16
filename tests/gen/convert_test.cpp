/*
 * Checks the text conversions used for stored values: convert2str writes a value, convert reads it
 * back and reports success. Numbers and flags must survive the round trip, and a refused text must
 * leave the caller's variable as it was, so a default set beforehand stays in force. Reading
 * exists for UTF-16 and for UTF-8 input, and the last test holds the two to the same results.
 */
#include "platform/gen/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "platform/gen/utf.h"

namespace {

TEST(Convert, LongTextIsPlainDecimalAndReadsBack) {
    const LONG values[] = {
        0, 1, -1, 1920, std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min()};
    for (LONG v : values) {
        const std::u16string text = Gen::convert2str(v);
        // The start value 7 is not among the tested values, so a success that stored nothing would
        // be noticed.
        LONG back = 7;
        ASSERT_TRUE(Gen::convert(text, &back));
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(Gen::convert2str(LONG{-1}), u"-1");
    EXPECT_EQ(Gen::convert2str(LONG{1920}), u"1920");
    // The minimum has no positive counterpart in 32 bits, so negating it before printing the
    // digits would overflow.
    EXPECT_EQ(Gen::convert2str(std::numeric_limits<LONG>::min()), u"-2147483648");
}

TEST(Convert, LongReadingTrimsXmlSpaceOnly) {
    LONG v = 0;
    EXPECT_TRUE(Gen::convert(std::u16string(u" \t\r\n42\n "), &v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(Gen::convert(std::u16string(u"+7"), &v));
    EXPECT_EQ(v, 7);
    // Leading zeros do not count towards the range: 21 digits here still give exactly the minimum.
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
        // Bytes are compared because 0.0 == -0.0 holds, which would hide a lost sign.
        EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d;
    }
    // Every float widened to double reads back bit for bit.
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // A NaN is unequal to itself, so the comparison below would fail even after a correct
        // round trip.
        if (std::isnan(f)) continue;
        const double d = f;
        double back = 0;
        ASSERT_TRUE(Gen::convert(Gen::convert2str(d), &back));
        ASSERT_EQ(back, d);
    }
}

TEST(Convert, DoubleRejectsBadTextAndLeavesValue) {
    // 1e999 is beyond the range of double and is refused rather than read as infinity. 1,5 is
    // refused because the decimal sign is a point.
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
        // Starting from the opposite of the listed value forces a successful read to store
        // something. For {"yes", false, false} v starts as true and must still be true afterwards.
        bool v = !c.value;
        const bool before = v;
        EXPECT_EQ(Gen::convert(std::u16string(c.text), &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : before);
    }
}

TEST(Convert, StringsPassUnchanged) {
    // 0xD800 is half of a surrogate pair without its partner, so the text is not valid UTF-16;
    // strings are passed on without being checked or repaired.
    const std::u16string text{u'a', char16_t(0xD800), u' ', u'\u00e9'};
    std::u16string v = u"old";
    EXPECT_TRUE(Gen::convert(text, &v));
    EXPECT_EQ(v, text);
    EXPECT_EQ(Gen::convert2str(text), text);
    EXPECT_EQ(Gen::convert2kstringw(text), text);
}

TEST(Convert, Utf8TextReadsAsItsUtf16Form) {
    // The XML reader parses straight from the file's UTF-8: every text must
    // give the same success and value as the same text in UTF-16.
    const char16_t* texts[] = {
        u"0",
        u"-1",
        u" \t42\r\n",
        u"+7",
        u"-000000000002147483648",
        u"",
        u"  ",
        u"-",
        u"12a",
        u"2147483648",
        u"-2147483649",
        u"0x10",
        u"\u0661",
        u"1\u00a0",
        u"\u00e912",
        u"99999999999999999999",
        u"999999999",
        u"-999999999",
        u"1000000000",
        u"-1000000000",
        u"-0",
        u"000000001",
        u"12-",
        u"--1",
        u"1/",
        u"1:",
        u"0.25",
        u"-1e308",
        u"1e999",
        u"+.5",
        u"nan",
        u"inf",
        u"true",
        u"false",
        u" 1 ",
        u"0",
        u"True",
        u"truee",
        u"fals",
        u"false ",
        u"t\u00fcrue",
        u"1.000000000000000000000000000000000000000000000000000000000000000000000000000000"
        u"00000000000000000000000000000000000000000000000000000000000000000000000001"};
    // Each text is tried as all three types, so "true" also serves as a bad number. Nine digits
    // always fit a LONG while ten may not, hence the pairs around 1000000000. '/' and ':' are the
    // ASCII neighbours of '0' and '9' and catch a digit test that is off by one.
    for (const char16_t* text : texts) {
        const std::u16string wide(text);
        const std::string utf8 = Gen::Utf16ToUtf8(wide);
        // Both sides start equal, so the value checks also catch one reader changing its variable
        // on a failure where the other does not.
        LONG l16 = 5, l8 = 5;
        double d16 = 0.5, d8 = 0.5;
        bool b16 = false, b8 = false;
        EXPECT_EQ(Gen::convert(wide, &l16), Gen::convert(std::string_view(utf8), &l8)) << utf8;
        EXPECT_EQ(l16, l8) << utf8;
        EXPECT_EQ(Gen::convert(wide, &d16), Gen::convert(std::string_view(utf8), &d8)) << utf8;
        // Two NaN results count as agreement, which == alone would deny.
        EXPECT_TRUE(d16 == d8 || (std::isnan(d16) && std::isnan(d8))) << utf8;
        EXPECT_EQ(Gen::convert(wide, &b16), Gen::convert(std::string_view(utf8), &b8)) << utf8;
        EXPECT_EQ(b16, b8) << utf8;
    }
}

}  // namespace
