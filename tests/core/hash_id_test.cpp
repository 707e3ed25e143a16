// Window ids made from names and from a family's group and index. The values
// are keys of stored settings files, so they are pinned exactly; the table of
// docs/window-ids.md gives the same ones.
#include <gtest/gtest.h>

#include <string>

#include "core/base_wnd_settings.h"

namespace {

struct HashCase {
    std::u16string strName;
    ULONG ulExpected;
};

class HashIdTest : public testing::TestWithParam<HashCase> {};

TEST_P(HashIdTest, NameGivesPinnedId) {
    EXPECT_EQ(KCLkpBaseWndSettings::HashID(GetParam().strName), GetParam().ulExpected);
}

INSTANTIATE_TEST_SUITE_P(KnownValues, HashIdTest,
                         testing::Values(HashCase{u"", 0x00000000U}, HashCase{u"abc", 0x15E44A7BU},
                                         HashCase{u"Main frame", 0x62D0E7C8U}));

struct NumberedCase {
    std::u16string strName;
    ULONG ulNumber;
    ULONG ulExpected;
};

class NumberedHashIdTest : public testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedHashIdTest, NameAndNumberGivePinnedId) {
    const NumberedCase& c = GetParam();
    EXPECT_EQ(KCLkpBaseWndSettings::HashID(c.strName, c.ulNumber), c.ulExpected);
}

INSTANTIATE_TEST_SUITE_P(KnownValues, NumberedHashIdTest,
                         testing::Values(NumberedCase{u"abc", 1U, 0x2AAC41A7U},
                                         NumberedCase{u"", 0U, 0xE6546B64U},
                                         NumberedCase{u"Document", 2U, 0x877CE762U}));

TEST(HashId, NoCaseFolding) {
    EXPECT_NE(KCLkpBaseWndSettings::HashID(u"ABC"), KCLkpBaseWndSettings::HashID(u"abc"));
}

TEST(HashId, NumberIsCombinedAfterTheName) {
    // The numbered form continues the name's hash with one more unit, so a name
    // and the same name followed by that unit give the same id.
    EXPECT_EQ(KCLkpBaseWndSettings::HashID(u"ab", 0x63U), KCLkpBaseWndSettings::HashID(u"abc"));
    // Numbers are taken as 32-bit unsigned, not truncated to a code unit.
    EXPECT_NE(KCLkpBaseWndSettings::HashID(u"ab", 0x10063U), KCLkpBaseWndSettings::HashID(u"abc"));
}

TEST(HashId, CharacterOutsideTheBasicPlaneCountsAsTwoSurrogates) {
    // U+1F600 is the surrogate pair D83D DE00.
    const std::u16string strEmoji = u"\U0001F600";
    ASSERT_EQ(strEmoji.size(), 2U);
    EXPECT_EQ(KCLkpBaseWndSettings::HashID(strEmoji),
              KCLkpBaseWndSettings::HashID(std::u16string(1, u'\xD83D'), 0xDE00U));
}

class ProbeSettings : public KCLkpBaseWndSettings {
  public:
    void OnCreateWindow(HWND, CBT_CREATEWNDW*) override {}
    void SaveWindowPosition() override {}
};

struct DefaultCase {
    ULONG ulGroup;
    ULONG ulIndex;
    bool bUpdate;
    LONG lExpectedId;
};

class SetDefaultTest : public testing::TestWithParam<DefaultCase> {};

TEST_P(SetDefaultTest, GroupAndIndexGiveDefaultId) {
    const DefaultCase& c = GetParam();
    ProbeSettings settings;
    settings.SetDefault(c.ulGroup, c.ulIndex, c.bUpdate);
    EXPECT_EQ(settings.GetDefaultId(), c.lExpectedId);
    EXPECT_EQ(settings.IsDefaultUpdate(), c.bUpdate);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SetDefaultTest,
    testing::Values(DefaultCase{0U, 0U, true, 66000}, DefaultCase{1U, 5U, false, 66105},
                    DefaultCase{0U, 99U, false, 66099},
                    // Unsigned 32-bit wrap, read back as the signed id of the same bits:
                    // (0xFFFFFFFF + 660) * 100 = 65900.
                    DefaultCase{0xFFFFFFFFU, 0U, false, 65900},
                    // (21474176 + 660) * 100 = 2147483600, + 48 = 0x80000000.
                    DefaultCase{21474176U, 48U, false, static_cast<LONG>(0x80000000U)}));

}  // namespace
