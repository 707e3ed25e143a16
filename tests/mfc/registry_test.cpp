// The stand-in registry: case-blind names that keep their spelling, typed
// values, subtree removal and reset.
#include "platform/mfc/registry.h"

#include <gtest/gtest.h>

namespace {

using Registry::Root;

class RegistryTest : public ::testing::Test {
  protected:
    RegistryTest() { Registry::Reset(); }
    ~RegistryTest() override { Registry::Reset(); }
};

TEST_F(RegistryTest, KeysAreCreatedWithTheirParentsAndFoundInAnyCase) {
    ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"Software\\Karvex\\Pane"));
    EXPECT_TRUE(Registry::KeyExists(Root::CurrentUser, u"SOFTWARE\\karvex"));
    EXPECT_TRUE(Registry::KeyExists(Root::CurrentUser, u"software\\\\KARVEX\\pane\\"));
    EXPECT_TRUE(Registry::KeyExists(Root::CurrentUser, u""));
    EXPECT_FALSE(Registry::KeyExists(Root::LocalMachine, u"Software"));
    ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"SOFTWARE\\KARVEX\\Other"));
    EXPECT_EQ(Registry::SubKeyNames(Root::CurrentUser, u"software\\karvex"),
              (std::vector<std::u16string>{u"Other", u"Pane"}));
    EXPECT_EQ(Registry::SubKeyNames(Root::CurrentUser, u""),
              (std::vector<std::u16string>{u"Software"}));
}

// As on Windows: a leading backslash names no key (ERROR_BAD_PATHNAME there),
// nor does a key name longer than 255 units; doubled and trailing
// backslashes are skipped.
TEST_F(RegistryTest, PathsWindowsRefusesNameNoKey) {
    struct Case {
        const char* what;
        std::u16string path;
        bool bCreated;
    };
    const std::u16string k255(255, u'k'), k256(256, u'k');
    for (const Case& c : {Case{"leading backslash", u"\\Lead", false},
                          Case{"leading backslash, deeper", u"\\Software\\Lead", false},
                          Case{"doubled backslash", u"Software\\\\Dbl", true},
                          Case{"trailing backslash", u"Software\\Trail\\", true},
                          Case{"name of 255 units", u"Software\\" + k255, true},
                          Case{"name of 256 units", u"Software\\" + k256, false},
                          Case{"name of 256 units above", k256 + u"\\Below", false}}) {
        SCOPED_TRACE(c.what);
        Registry::Reset();
        EXPECT_EQ(Registry::CreateKey(Root::CurrentUser, c.path), c.bCreated);
        EXPECT_EQ(Registry::KeyExists(Root::CurrentUser, c.path), c.bCreated);
        EXPECT_EQ(Registry::SetValue(Root::CurrentUser, c.path, u"V", DWORD{1}), c.bCreated);
        EXPECT_EQ(Registry::GetValue(Root::CurrentUser, c.path, u"V").has_value(), c.bCreated);
    }
    Registry::Reset();
    EXPECT_FALSE(Registry::CreateKey(Root::CurrentUser, u"\\Lead"));
    EXPECT_TRUE(Registry::SubKeyNames(Root::CurrentUser, u"").empty());  // nothing made
    ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"Lead"));
    EXPECT_FALSE(Registry::DeleteKey(Root::CurrentUser, u"\\Lead"));
    EXPECT_TRUE(Registry::KeyExists(Root::CurrentUser, u"Lead"));
}

// Names fold by the Unicode uppercase mapping of each UTF-16 unit, whatever
// the process's locale (the tests run in the "C" locale, which folds ASCII
// only): as Windows compares them.
TEST_F(RegistryTest, NamesCompareWithoutCaseBeyondAscii) {
    struct Case {
        std::u16string created, looked;
        bool bSame;
    };
    for (const Case& c :
         {Case{u"\u00c4pfel", u"\u00e4PFEL", true},                    // Latin-1
          Case{u"\u0394elta", u"\u03b4ELTA", true},                    // Greek
          Case{u"\u0416\u0443\u043a", u"\u0436\u0423\u041a", true},    // Cyrillic
          Case{u"\u0141\u00f3d\u017a", u"\u0142\u00d3D\u0179", true},  // Latin Extended-A
          Case{u"\u1f80", u"\u1f88", true},         // Greek with iota: its simple mapping
          Case{u"\uff21", u"\uff41", true},         // fullwidth
          Case{u"Stra\u00dfe", u"STRASSE", false},  // no one-unit uppercase of sharp s
          // A letter outside the Basic Multilingual Plane (two units) does not fold,
          // as on Windows, which folds unit by unit.
          Case{u"\U00010400", u"\U00010428", false}}) {
        Registry::Reset();
        ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"Software\\" + c.created));
        EXPECT_EQ(Registry::KeyExists(Root::CurrentUser, u"SOFTWARE\\" + c.looked), c.bSame);
        ASSERT_TRUE(Registry::SetValue(Root::CurrentUser, u"Software", c.created, DWORD{7}));
        EXPECT_EQ(Registry::GetValue(Root::CurrentUser, u"Software", c.looked).has_value(),
                  c.bSame);
        // The spelling of the creation is kept.
        EXPECT_EQ(Registry::SubKeyNames(Root::CurrentUser, u"software"),
                  (std::vector<std::u16string>{c.created}));
    }
}

TEST_F(RegistryTest, ValuesAreTypedAndNamesIgnoreCase) {
    ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"K"));
    EXPECT_FALSE(Registry::SetValue(Root::CurrentUser, u"Absent", u"V", DWORD{1}));
    ASSERT_TRUE(Registry::SetValue(Root::CurrentUser, u"K", u"Count", DWORD{1}));
    ASSERT_TRUE(Registry::SetValue(Root::CurrentUser, u"k", u"COUNT", std::u16string(u"one")));
    ASSERT_TRUE(Registry::SetValue(Root::CurrentUser, u"K", u"", Registry::Binary{1, 2}));
    EXPECT_EQ(Registry::ValueNames(Root::CurrentUser, u"K"),
              (std::vector<std::u16string>{u"", u"Count"}));
    const auto value = Registry::GetValue(Root::CurrentUser, u"K", u"count");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(std::get<std::u16string>(*value), u"one");
    EXPECT_EQ(std::get<Registry::Binary>(*Registry::GetValue(Root::CurrentUser, u"K", u"")),
              (Registry::Binary{1, 2}));
    EXPECT_TRUE(Registry::DeleteValue(Root::CurrentUser, u"K", u"Count"));
    EXPECT_FALSE(Registry::DeleteValue(Root::CurrentUser, u"K", u"Count"));
    EXPECT_FALSE(Registry::GetValue(Root::CurrentUser, u"K", u"Count").has_value());
}

TEST_F(RegistryTest, DeleteKeyRemovesTheSubtreeButNotTheRoot) {
    ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"A\\B\\C"));
    ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"A\\BB"));
    ASSERT_TRUE(Registry::SetValue(Root::CurrentUser, u"A\\B", u"V", DWORD{1}));
    EXPECT_TRUE(Registry::DeleteKey(Root::CurrentUser, u"a\\b"));
    EXPECT_FALSE(Registry::KeyExists(Root::CurrentUser, u"A\\B\\C"));
    EXPECT_TRUE(Registry::KeyExists(Root::CurrentUser, u"A\\BB"));
    EXPECT_FALSE(Registry::DeleteKey(Root::CurrentUser, u"A\\B"));
    EXPECT_FALSE(Registry::DeleteKey(Root::CurrentUser, u"X\\Y"));
    EXPECT_FALSE(Registry::DeleteKey(Root::CurrentUser, u"\\"));
    Registry::Reset();
    EXPECT_FALSE(Registry::KeyExists(Root::CurrentUser, u"A"));
}

}  // namespace
