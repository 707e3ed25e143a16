#include "platform/gen/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* label;
    std::u16string utf16;
    std::string utf8;
};

// Both directions, for text we write ourselves.
const Utf8Case kRoundTrips[] = {
    {"empty", u"", ""},
    {"ascii", u"Main Window 1", "Main Window 1"},
    {"two-byte", u"Fen\u00eatre", "Fen\xc3\xaatre"},
    {"three-byte", u"\u20ac\u4e2d", "\xe2\x82\xac\xe4\xb8\xad"},
    {"pair", u"a\U0001F600b",
     "a\xf0\x9f\x98\x80"
     "b"},
    {"lone lead", std::u16string(1, char16_t(0xD800)) + u"x", "\xed\xa0\x80x"},
    {"lone trail at end", u"x" + std::u16string(1, char16_t(0xDFFF)), "x\xed\xbf\xbf"},
    {"trail then lead", std::u16string{char16_t(0xDC00), char16_t(0xD800)},
     "\xed\xb0\x80\xed\xa0\x80"},
    {"highest bmp", u"\uffff", "\xef\xbf\xbf"},
    {"nul inside", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
};

TEST(Utf, ConvertsBothWaysAndRoundTrips) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Gen::Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(Gen::Utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf, EveryUnitRoundTripsThroughUtf8) {
    std::u16string all;
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (char32_t u = 1; u <= 0xFFFF; ++u) all.push_back(static_cast<char16_t>(u));
    // Place the surrogates apart so none pairs with a neighbour.
    std::u16string text;
    for (char16_t u : all) {
        text.push_back(u);
        // Without the dot, 0xDBFF and the 0xDC00 after it would be read as the pair for U+10FC00,
        // and neither would be tested alone.
        text.push_back(u'.');
    }
    EXPECT_EQ(Gen::Utf8ToUtf16(Gen::Utf16ToUtf8(text)), text);
}

// The number of U+FFFD depends on where a sequence stops being possible: E2 82 is a good start cut
// short and gives one, while in E0 80 AF the 80 cannot follow E0, so the three bytes give one
// each.
struct InvalidCase {
    const char* label;
    std::string utf8;
    std::u16string expected;
};

// One U+FFFD for each maximal invalid subpart, as Unicode recommends.
const InvalidCase kInvalid[] = {
    {"lone continuation",
     "a\x80"
     "b",
     u"a\ufffdb"},
    {"overlong two-byte", "\xc0\xaf", u"\ufffd\ufffd"},
    {"overlong three-byte", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
    {"truncated three-byte at end", "a\xe2\x82", u"a\ufffd"},
    {"truncated four-byte then ascii", "\xf0\x9f\x98z", u"\ufffdz"},
    {"above U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
    {"f5 lead", "\xf5\x80", u"\ufffd\ufffd"},
    {"ff byte", "\xff", u"\ufffd"},
    {"lead then lead", "\xc3\xc3\xa9", u"\ufffd\u00e9"},
};

TEST(Utf, InvalidUtf8BecomesReplacementPerMaximalSubpart) {
    for (const auto& c : kInvalid) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Gen::Utf8ToUtf16(c.utf8), c.expected);
    }
}

TEST(Utf, TruncatedSequenceDoesNotReadPastTheView) {
    // The view stops inside a sequence whose remaining bytes lie just beyond it.
    const std::string backing = "ab\xe2\x82\xac";
    // Four bytes keep E2 82 and leave AC outside; a decoder that ignored the view's length would
    // return the euro sign.
    EXPECT_EQ(Gen::Utf8ToUtf16(std::string_view(backing).substr(0, 4)), u"ab\ufffd");
}

TEST(Utf, AppendFormsKeepWhatIsThere) {
    std::string bytes = "x";
    Gen::AppendUtf16AsUtf8(u"\u00e9y", &bytes);
    EXPECT_EQ(bytes, "x\xc3\xa9y");
    std::u16string text = u"x";
    Gen::AppendUtf8AsUtf16("\xc3\xa9y", &text);
    EXPECT_EQ(text, u"x\u00e9y");
}

TEST(Utf, WideHoldsCodePointsAndRoundTripsLoneSurrogates) {
    if (sizeof(wchar_t) == sizeof(char16_t)) {
        GTEST_SKIP() << "wchar_t is a UTF-16 unit on this platform: a wide string holds no code "
                        "points beyond the Basic Multilingual Plane";
    }
    EXPECT_EQ(Gen::Utf16ToWide(u"a\U0001F600"), std::wstring(L"a\U0001F600"));
    EXPECT_EQ(Gen::WideToUtf16(L"a\U0001F600"), u"a\U0001F600");

    const std::u16string lone{char16_t(0xDC01), u'k', char16_t(0xD801)};
    const std::wstring wide = Gen::Utf16ToWide(lone);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(static_cast<unsigned>(wide[0]), 0xDC01u);
    EXPECT_EQ(Gen::WideToUtf16(wide), lone);

    EXPECT_EQ(Gen::WideToUtf16(std::wstring(1, static_cast<wchar_t>(0x110000))), u"\ufffd");
}

}  // namespace
