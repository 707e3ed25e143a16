// Redirection of registry paths: the fragment list, the redirection test, key
// normalisation onto the virtual root, value store keys and the case-blind hash.
#include <locale>
#include <optional>
#include <stdexcept>

#include "platform/gen/string_util.h"
#include "platform/gen/utf.h"
#include "store/ihash.h"
#include "tests/store/store_fixture.h"

namespace {

using namespace storetest;

class RedirectTest : public StoreTest {
  protected:
    TestStore store;
};

TEST_F(RedirectTest, FragmentAddedTwiceInAnyCaseIsKeptOnceAsFirstSpelled) {
    KCLkpSettingsStore::AddRedirectedRegPath(u"Workspace");
    KCLkpSettingsStore::AddRedirectedRegPath(u"WORKSPACE");
    KCLkpSettingsStore::AddRedirectedRegPath(u"Panes");
    EXPECT_EQ(StoreAccess::Fragments(), (std::vector<std::u16string>{u"Workspace", u"Panes"}));
}

struct RedirectCase {
    std::vector<std::u16string> fragments;
    std::u16string key;
    bool redirected;
};

void PrintTo(const RedirectCase& c, std::ostream* os) {
    *os << Gen::Utf16ToUtf8(c.key) << (c.redirected ? " redirected" : " not redirected");
}

class RedirectTableTest : public StoreTest, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectTableTest, IsRegKeyRedirected) {
    for (const std::u16string& fragment : GetParam().fragments) {
        KCLkpSettingsStore::AddRedirectedRegPath(fragment);
    }
    TestStore store;
    EXPECT_EQ(store.IsRegKeyRedirected(GetParam().key), GetParam().redirected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RedirectTableTest,
                         ::testing::Values(
                             // Case-insensitive, anywhere in the path, also inside a longer word.
                             RedirectCase{{u"workspace"}, u"Software\\X\\Workspace\\Pane", true},
                             RedirectCase{{u"Work"}, u"Software\\X\\Workspace\\Pane", true},
                             RedirectCase{{u"Pane"}, u"Software\\X\\Workspace\\pane", true},
                             RedirectCase{{u"Panes"}, u"Software\\X\\Workspace\\Pane", false},
                             // A fragment longer than the key, an empty key, no fragments at all.
                             RedirectCase{{u"Workspace\\Pane\\More"}, u"Workspace\\Pane", false},
                             RedirectCase{{u"Workspace"}, u"", false},
                             RedirectCase{{}, u"Workspace", false},
                             // An empty fragment never matches; a later one still does.
                             RedirectCase{{u""}, u"Workspace", false},
                             RedirectCase{{u"", u"space"}, u"Workspace", true},
                             // A partial match that fails must not hide a match starting inside it.
                             RedirectCase{{u"aab"}, u"xaaab", true}));

TEST_F(RedirectTest, FormatKeyAppendsOneBackslashOnlyWhenMissing) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u""},           {u"A", u"A\\"},
        {u"A\\", u"A\\"},     {u"\\Lead\\ Mixed Case ", u"\\Lead\\ Mixed Case \\"},
        {u"A\\\\", u"A\\\\"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(TestStore::FormatKey(in), out);
        std::u16string inPlace = in;
        TestStore::FormatKey(&inPlace);
        EXPECT_EQ(inPlace, out);
    }
    TestStore::FormatKey(static_cast<std::u16string*>(nullptr));  // must not crash
}

TEST_F(RedirectTest, SetCurKeyNormalisesRedirectedPathsOntoTheVirtualRoot) {
    KCLkpSettingsStore::AddRedirectedRegPath(u"Workspace");
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Software\\Karvex Information Technology\\Product\\17.0\\Workspace",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\"},
        {u"SOFTWARE\\KARVEX INFORMATION TECHNOLOGY\\My Product\\2.1.3\\Workspace\\Pane-1\\",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Pane-1\\"},
        // No version: the match ends after the product name's backslash.
        {u"Software\\Karvex Information Technology\\Product\\Workspace\\",
         u"HKEY_KARVEX_VIRTUAL_STOREWorkspace\\"},
        // A digit in the product name does not match.
        {u"Software\\Karvex Information Technology\\Product 2\\17.0\\Workspace\\",
         u"Software\\Karvex Information Technology\\Product 2\\17.0\\Workspace\\"},
        {u"Software\\Karvex Information Technology\\Product\\17.0.1\\Workspace",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\"},
        // Anywhere in the path, and every match.
        {u"X\\Software\\Karvex Information Technology\\P\\1\\Workspace\\Software\\Karvex "
         u"Information Technology\\Q\\2\\",
         u"X\\HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\HKEY_KARVEX_VIRTUAL_STORE\\"},
        // Characters outside the basic plane, and a lone surrogate, survive.
        {u"Software\\Karvex Information Technology\\P\\1\\Workspace\\\U0001F600\xD800x",
         u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\\U0001F600\xD800x\\"},
        // Not redirected: only the backslash is added.
        {u"Software\\Karvex Information Technology\\Product\\17.0\\Other",
         u"Software\\Karvex Information Technology\\Product\\17.0\\Other\\"},
        {u"", u""},
    };
    for (const auto& [path, key] : cases) {
        store.SetCurKey(path);
        EXPECT_EQ(store.m_strCurKey, key);
    }
}

TEST_F(RedirectTest, GetCurrentStoreKeyLimitsTheNameOnly) {
    store.SetCurKey(u"Long\\" + std::u16string(2000, u'k'));
    const std::u16string before = u"unchanged";
    const std::pair<std::u16string, bool> cases[] = {
        {std::u16string(1024, u'n'), true},
        {std::u16string(1025, u'n'), false},
        {u"", false},
        {u"Name\\", false},
        {u"Na\\me", true},
    };
    for (const auto& [name, accepted] : cases) {
        std::u16string out = before;
        EXPECT_EQ(store.GetCurrentStoreKey(&out, name), accepted) << name.size();
        EXPECT_EQ(out, accepted ? store.m_strCurKey + name : before);
    }
    EXPECT_FALSE(store.GetCurrentStoreKey(nullptr, u"Name"));
}

TEST_F(RedirectTest, CommonPrefixLengthComparesExactly) {
    EXPECT_EQ(store.GetCommonPrefixLength(u"abcdef", u"abcXef"), 3u);
    EXPECT_EQ(store.GetCommonPrefixLength(u"abc", u"ABC"), 0u);
    EXPECT_EQ(store.GetCommonPrefixLength(u"abc", u"abcdef"), 3u);
    EXPECT_EQ(store.GetCommonPrefixLength(u"", u"abc"), 0u);
}

// The 64-bit step of boost::hash_combine up to Boost 1.80 (MurmurHash2's), spelled
// out: Boost 1.81 (the Windows build's) mixes differently, and the store's hash
// must not change with the Boost version.
std::uint64_t MurmurStep(std::uint64_t h, std::uint64_t k) {
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
    k *= m;
    k ^= k >> 47;
    k *= m;
    h ^= k;
    h *= m;
    return h + 0xe6546b64;
}

TEST(IhashTest, IsTheMurmurStepOfLowerCasedUnits) {
    const std::u16string keys[] = {u"", u"A", u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag",
                                   u"\U0001F600\xD800"};
    const kstringutil::CaseFolder fold;
    for (const std::u16string& key : keys) {
        std::uint64_t expected = 0;
        for (char16_t c : key) {
            expected = MurmurStep(expected, fold.Lower(c));
        }
        EXPECT_EQ(kstlex::ihash{}(key), expected);
    }
    EXPECT_EQ(kstlex::ihash{}(u""), 0u);
}

TEST(IhashTest, KeysEqualIgnoringCaseHashAlike) {
    const std::pair<std::u16string, std::u16string> pairs[] = {
        {u"Workspace\\Pane", u"WORKSPACE\\pane"}, {u"\u00C9t\u00E9", u"\u00E9T\u00C9"}};
    for (const auto& [a, b] : pairs) {
        if (KCLkpSettingsStore::iequal_to{}(a, b)) {
            EXPECT_EQ(kstlex::ihash{}(a), kstlex::ihash{}(b));
        }
    }
    EXPECT_TRUE(KCLkpSettingsStore::iequal_to{}(u"Workspace\\Pane", u"WORKSPACE\\pane"));
    EXPECT_NE(kstlex::ihash{}(u"Pane1"), kstlex::ihash{}(u"Pane2"));
}

// The map's contract under a locale that folds letters beyond ASCII: any two
// keys that iequal_to takes as one must hash alike. Pairs made with toupper
// are the ones that break it when equality folds with toupper but the hash
// with tolower (dotless i and I, Kelvin sign and K).
TEST(IhashTest, EveryUnitAndItsCasePartnersHashAlikeWhenEqual) {
    // Sets the global locale for the test and puts the previous one back.
    struct GlobalLocale {
        explicit GlobalLocale(const char* pszName)
            : previous(std::locale::global(std::locale(pszName))) {}
        ~GlobalLocale() { std::locale::global(previous); }
        std::locale previous;
    };
    std::optional<GlobalLocale> scoped;
    try {
        scoped.emplace("C.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "C.UTF-8 locale not available";
    }
    const kstringutil::CaseFolder fold;
    ASSERT_EQ(fold.Upper(u'\u0131'), u'I');  // the locale folds beyond ASCII
    int nEqualPairs = 0;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const std::u16string key(1, static_cast<char16_t>(u));
        for (char16_t partner : {fold.Upper(key[0]), fold.Lower(key[0])}) {
            const std::u16string other(1, partner);
            if (KCLkpSettingsStore::iequal_to{}(key, other)) {
                ++nEqualPairs;
                ASSERT_EQ(kstlex::ihash{}(key), kstlex::ihash{}(other))
                    << std::hex << static_cast<unsigned>(u) << " ~ " << unsigned{partner};
            }
        }
    }
    EXPECT_FALSE(KCLkpSettingsStore::iequal_to{}(u"\u0131", u"i"));
    EXPECT_TRUE(KCLkpSettingsStore::iequal_to{}(u"\u00C9", u"\u00E9"));
    EXPECT_GT(nEqualPairs, 0x10000);
}

}  // namespace
