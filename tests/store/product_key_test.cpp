// The rewrite of the product key, matched by hand, against the expression it
// replaces: Boost.Regex with the platform's default traits, built here (only
// the tests load a regular-expression library). The table holds every path
// the store's tests pass through the rewrite, with what each becomes; many
// keys made of the units that matter are then rewritten both ways.
#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/gen/regex_chars.h"
#include "platform/gen/utf.h"
#include "store/product_key.h"

namespace {

using Lkp::detail::RewriteProductKey;

// The expression and flags the store used.
const boost::wregex& Expression() {
    static const boost::wregex s_rx(
        L"Software\\\\Karvex Information Technology\\\\[[:blank:]a-zA-Z]*\\\\[[:digit:].]*",
        boost::regex::perl | boost::regex::icase);
    return s_rx;
}

std::u16string ByExpression(const std::u16string& key) {
    return Gen::WideToUtf16(
        boost::regex_replace(Gen::Utf16ToWide(key), Expression(), L"HKEY_KARVEX_VIRTUAL_STORE"));
}

TEST(ProductKey, TableOfTheStoresPathsAndTheEdges) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        // The store's tests: key ops, store files, redirection, end to end.
        {u"Software\\Karvex Information Technology\\Product\\17.0\\Workspace\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\"},
        {u"Software\\Karvex Information Technology\\Product\\17.0\\Workspace\\Pane\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Pane\\"},
        {u"software\\karvex information technology\\Product\\18.2\\WORKSPACE\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\WORKSPACE\\"},
        {u"SOFTWARE\\Karvex Information Technology\\Product\\9\\workspace\\a\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\workspace\\a\\"},
        {u"Software\\Karvex Information Technology\\Product\\17.0\\Settings\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Settings\\"},
        {u"Software\\Karvex Information Technology\\Product\\1.0\\Workspace\\Flag",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag"},
        {u"SOFTWARE\\Karvex Information Technology\\Product\\2.0\\Workspace\\Flag",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag"},
        {u"SOFTWARE\\KARVEX INFORMATION TECHNOLOGY\\My Product\\2.1.3\\Workspace\\Pane-1\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Pane-1\\"},
        {u"Software\\Karvex Information Technology\\Product\\Workspace\\",
         u"HKEY_KARVEX_VIRTUAL_STOREWorkspace\\"},
        {u"Software\\Karvex Information Technology\\Product 2\\17.0\\Workspace\\",
         u"Software\\Karvex Information Technology\\Product 2\\17.0\\Workspace\\"},
        {u"Software\\Karvex Information Technology\\Product\\17.0.1\\Workspace\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\"},
        {u"X\\Software\\Karvex Information Technology\\P\\1\\Workspace\\Software\\Karvex "
         u"Information Technology\\Q\\2\\",
         u"X\\HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\HKEY_KARVEX_VIRTUAL_STORE\\"},
        {u"Software\\Karvex Information Technology\\P\\1\\Workspace\\\U0001F600\xD800x\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\\U0001F600\xD800x\\"},
        {u"Software\\Karvex Information Technology\\Product\\17.0\\Other\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Other\\"},
        {u"Software\\Karvex Information Technology\\Product\\17.0\\Workspace\\DockingManager-128",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\DockingManager-128"},
        {u"Software\\Karvex Information Technology\\Product\\18.1\\Workspace\\DockingManager-128",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\DockingManager-128"},
        {u"Software\\Karvex Information Technology\\Product\\17.0\\Docking\\DockingManager-128",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Docking\\DockingManager-128"},
        {u"Software\\Karvex Information Technology\\P\\1\\DockingManager-128",
         u"HKEY_KARVEX_VIRTUAL_STORE\\DockingManager-128"},
        {u"Software\\Karvex Information Technology\\Product\\17.0\\DockingLayout",
         u"HKEY_KARVEX_VIRTUAL_STORE\\DockingLayout"},
        {u"Software\\Karvex Information Technology\\Layoutkeep Demo\\3.1\\Workspace\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\"},
        {u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\", u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\"},
        {u"Software\\Karvex\\Pane\\", u"Software\\Karvex\\Pane\\"},
        {u"Software\\X\\Workspace\\Pane\\", u"Software\\X\\Workspace\\Pane\\"},
        // The edges: no name, no version, a key that ends in either run, a
        // name that reaches the end with no backslash, a second match glued
        // to the first, a cut company key, the root alone.
        {u"", u""},
        {u"Software\\Karvex Information Technology\\\\", u"HKEY_KARVEX_VIRTUAL_STORE"},
        {u"Software\\Karvex Information Technology\\\\1.2", u"HKEY_KARVEX_VIRTUAL_STORE"},
        {u"Software\\Karvex Information Technology\\Product\\", u"HKEY_KARVEX_VIRTUAL_STORE"},
        {u"Software\\Karvex Information Technology\\Product",
         u"Software\\Karvex Information Technology\\Product"},
        {u"Software\\Karvex Information Technology\\",
         u"Software\\Karvex Information Technology\\"},
        {u"Software\\Karvex Information TechnologySoftware\\Karvex Information "
         u"Technology\\P\\1",
         u"Software\\Karvex Information TechnologyHKEY_KARVEX_VIRTUAL_STORE"},
        {u"Software\\Karvex Information Technology\\P\\1Software\\Karvex Information "
         u"Technology\\Q\\2",
         u"HKEY_KARVEX_VIRTUAL_STOREHKEY_KARVEX_VIRTUAL_STORE"},
        {u"SSoftware\\Karvex Information Technology\\P\\.\\", u"SHKEY_KARVEX_VIRTUAL_STORE\\"},
        {u"Software\\Karvex Information Technolog\\P\\1\\",
         u"Software\\Karvex Information Technolog\\P\\1\\"},
        {u"Software\\Karvex  Information Technology\\P\\1\\",
         u"Software\\Karvex  Information Technology\\P\\1\\"},
        {u"Software\\Karvex Information Technology\\ P r o d \\1\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\"},
        {u"Software\\Karvex Information Technology\\Pro-duct\\1\\",
         u"Software\\Karvex Information Technology\\Pro-duct\\1\\"},
        {u"Software\\Karvex Information Technology\\P\\1\\\\", u"HKEY_KARVEX_VIRTUAL_STORE\\\\"},
    };
    for (const auto& [key, rewritten] : cases) {
        EXPECT_EQ(RewriteProductKey(key), rewritten) << Gen::Utf16ToUtf8(key);
        EXPECT_EQ(ByExpression(key), rewritten) << Gen::Utf16ToUtf8(key);
    }
}

// Units a key may hold where the expression has letters, blanks, digits,
// dots and backslashes: ASCII, the blanks and digits of other scripts, letters
// whose lower case is ASCII in some locale (KELVIN SIGN, LATIN CAPITAL I WITH
// DOT ABOVE, LONG S), full-width forms, surrogates.
const char16_t kUnits[] = {
    u'S',   u's',   u'O',   u'f',   u'T',   u'w',   u'A',   u'r',   u'E',   u'\\',  u'K',   u'k',
    u'V',   u'x',   u'I',   u'i',   u'N',   u'm',   u'H',   u'l',   u'G',   u'y',   u'C',   u'n',
    u'P',   u'Z',   u'z',   u' ',   u'\t',  u'\v',  u'\f',  u'\n',  u'\r',  u'0',   u'9',   u'.',
    u'-',   u'_',   u'/',   u'@',   u'[',   u'`',   u'{',   0x00A0, 0x0085, 0x1680, 0x2000, 0x2028,
    0x3000, 0x00B2, 0x00B9, 0x0660, 0x0669, 0x0966, 0xFF10, 0x212A, 0x0130, 0x0131, 0x017F, 0xFF33,
    0xFF53, 0xFF3C, 0x00C5, 0x00E5, 0xD83D, 0xDE00, 0xD800, 0xDFFF, 0xFFFF,
};

// A key built from pieces of the company key (in either case, cut short,
// doubled), names, versions and the units above.
std::u16string RandomKey(std::mt19937& rng) {
    static const std::u16string kPieces[] = {
        u"Software\\Karvex Information Technology\\",
        u"SOFTWARE\\KARVEX INFORMATION TECHNOLOGY\\",
        u"software\\karvex information technology\\",
        u"Software\\Karvex Information Technolog",
        u"Product",
        u"\\",
        u"17.0",
        u"\\Workspace\\",
    };
    std::u16string key;
    const int nParts = static_cast<int>(rng() % 8);
    for (int i = 0; i < nParts; ++i) {
        if (rng() % 2 == 0) {
            key += kPieces[rng() % std::size(kPieces)];
        } else {
            const int nUnits = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < nUnits; ++k) key += kUnits[rng() % std::size(kUnits)];
        }
    }
    return key;
}

TEST(ProductKey, ManyKeysRewriteAsTheExpressionDid) {
    std::mt19937 rng(20221);
    int nRewritten = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::u16string key = RandomKey(rng);
        const std::u16string ours = RewriteProductKey(key);
        ASSERT_EQ(ours, ByExpression(key)) << Gen::Utf16ToUtf8(key);
        nRewritten += ours != key;
    }
    EXPECT_GT(nRewritten, 1000);  // the keys reach the matches, not only misses
}

TEST(ProductKey, UnitsInEachPlaceOfTheExpression) {
    // Units in turn at one place of each kind, the rest a match: a letter of
    // the company key, its separators, the name, the name's backslash and the
    // version. ASCII, the units above and a spread of the others (the rules
    // of every unit are the next test's).
    std::vector<char16_t> units(std::begin(kUnits), std::end(kUnits));
    for (char32_t unit = 1; unit <= 0xFFFF; unit += unit < 0x80 ? 1 : 61) {
        units.push_back(static_cast<char16_t>(unit));
    }
    const std::u16string key = u"Software\\Karvex Information Technology\\Product\\17.0\\W";
    const std::size_t places[] = {0, 1, 8, 9, 15, 27, 38, 39, 45, 46, 47, 49, 50};
    for (std::size_t place : places) {
        for (char16_t unit : units) {
            std::u16string changed = key;
            changed[place] = unit;
            ASSERT_EQ(RewriteProductKey(changed), ByExpression(changed))
                << "unit " << static_cast<unsigned>(unit) << " at " << place;
        }
    }
}

TEST(ProductKey, CharacterRulesAreTheTraitsOfTheExpression) {
    const boost::regex_traits<wchar_t> traits;
    const auto blank = traits.lookup_classname(L"blank", L"blank" + 5);
    const auto digit = traits.lookup_classname(L"digit", L"digit" + 5);
    const Gen::RegexChars& chars = Gen::RegexChars::Get();
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        const auto w = static_cast<wchar_t>(unit);
        ASSERT_EQ(static_cast<wchar_t>(chars.Lower(c)), traits.translate_nocase(w))
            << static_cast<unsigned>(unit);
        ASSERT_EQ(chars.IsBlank(c), traits.isctype(w, blank)) << static_cast<unsigned>(unit);
        ASSERT_EQ(chars.IsDigit(c), traits.isctype(w, digit)) << static_cast<unsigned>(unit);
    }
}

}  // namespace
