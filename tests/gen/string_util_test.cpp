#include "platform/gen/string_util.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "platform/gen/string_defines.h"

namespace {

TEST(StringUtil, EqualIcaseFoldsAsciiAndKeepsLength) {
    EXPECT_TRUE(kstringutil::equal_icase(u"Software\\Karvex", u"SOFTWARE\\karvex"));
    EXPECT_TRUE(kstringutil::equal_icase(u"", u""));
    EXPECT_FALSE(kstringutil::equal_icase(u"abc", u"abd"));
    EXPECT_FALSE(kstringutil::equal_icase(u"abc", u"abcd"));
    EXPECT_FALSE(kstringutil::equal_icase(u"a[", u"a{"));  // not letters: no folding
}

// With a locale that knows non-ASCII letters, equality follows its tolower,
// the same fold the store's hash uses.
class StringUtilLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        try {
            m_previous = std::locale::global(std::locale("C.UTF-8"));
        } catch (const std::runtime_error&) {
            GTEST_SKIP() << "C.UTF-8 locale not available";
        }
    }
    void TearDown() override { std::locale::global(m_previous); }
    std::locale m_previous;
};

TEST_F(StringUtilLocale, FoldsNonAsciiWithTheGlobalLocale) {
    EXPECT_TRUE(kstringutil::equal_icase(u"\u00c9t\u00c9", u"\u00e9t\u00e9"));
    EXPECT_TRUE(kstringutil::equal_icase(u"\u0414", u"\u0434"));  // Cyrillic De
    const kstringutil::CaseFolder fold;
    EXPECT_EQ(fold.Lower(u'\u00c9'), u'\u00e9');
    EXPECT_EQ(fold.Upper(u'\u00e9'), u'\u00c9');
    // Every unit pair that equal_icase calls equal folds to one unit, so a hash
    // of Lower() agrees with equality.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const auto c = static_cast<char16_t>(u);
        const char16_t lower = fold.Lower(c);
        ASSERT_TRUE(kstringutil::equal_icase(std::u16string(1, c), std::u16string(1, lower)));
        ASSERT_EQ(fold.Lower(lower), lower) << static_cast<unsigned>(u);
    }
}

TEST(StringUtil, FolderLeavesUnitsWithoutCaseAlone) {
    const kstringutil::CaseFolder fold;
    EXPECT_EQ(fold.Lower(u'A'), u'a');
    EXPECT_EQ(fold.Upper(u'z'), u'Z');
    EXPECT_EQ(fold.Lower(u'7'), u'7');
    EXPECT_EQ(fold.Lower(char16_t(0xD800)), char16_t(0xD800));
}

TEST(StringDefines, ConstantsHaveTheirTexts) {
    using Defs = KCGenStringDefinesTraits<char16_t>;
    EXPECT_TRUE(Defs::ms_strEmpty.empty());
    EXPECT_EQ(Defs::ms_strBackSlash, u"\\");
    EXPECT_EQ(Defs::ms_strx, u"x");
    EXPECT_EQ(std::u16string(Defs::ms_szEmpty), u"");
    EXPECT_EQ(std::u16string(Defs::ms_szOne), u"1");
}

}  // namespace
