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
    EXPECT_TRUE(Registry::KeyExists(Root::CurrentUser, u"\\software\\KARVEX\\pane\\"));
    EXPECT_TRUE(Registry::KeyExists(Root::CurrentUser, u""));
    EXPECT_FALSE(Registry::KeyExists(Root::LocalMachine, u"Software"));
    ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"SOFTWARE\\KARVEX\\Other"));
    EXPECT_EQ(Registry::SubKeyNames(Root::CurrentUser, u"software\\karvex"),
              (std::vector<std::u16string>{u"Other", u"Pane"}));
    EXPECT_EQ(Registry::SubKeyNames(Root::CurrentUser, u""),
              (std::vector<std::u16string>{u"Software"}));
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
