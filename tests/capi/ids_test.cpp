// Window ids, versions, statuses and the error text of the C interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "capi/layoutkeep.h"
#include "capi_support.h"
#include "core/base_wnd_settings.h"
#include "platform/gen/utf.h"

namespace {

// Checks the C functions for ids, errors and versions against fixed numbers and against the C++
// code behind them. Each NamedId is one case of IdValues: its name is hashed once as UTF-16 and
// once as UTF-8, and both ids must equal each other, the result of KCLkpBaseWndSettings::HashID
// and the expected id. The error tests rest on state that the library keeps for each thread, the
// text of the latest call, so they read it straight after the call in question.
struct NamedId {
    const char* label;  // the case's name in the test's
    const char* utf8;
    std::uint32_t index;  // 0: no index
    std::uint32_t id;
};

// GoogleTest finds this function through the namespace of NamedId, so it must stay beside the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const NamedId& c, std::ostream* out) { *out << c.label; }

// The values docs/window-ids.md works through, and one beyond ASCII.
class IdValues : public testing::TestWithParam<NamedId> {};

TEST_P(IdValues, GiveTheLibrarysIdsInBothTextForms) {
    const NamedId c = GetParam();
    const std::u16string units = Gen::Utf8ToUtf16(c.utf8);
    int32_t id16 = 0;
    int32_t id8 = 0;
    // Index 0 selects the functions without an index, so a table row cannot ask for an indexed
    // hash with index 0.
    if (c.index == 0) {
        ASSERT_EQ(lkp_hash_id(LkpAsWide(units.c_str()), &id16), LKP_OK);
        ASSERT_EQ(lkp_hash_id_utf8(c.utf8, &id8), LKP_OK);
        EXPECT_EQ(static_cast<std::uint32_t>(id16), KCLkpBaseWndSettings::HashID(units));
    } else {
        ASSERT_EQ(lkp_hash_id_indexed(LkpAsWide(units.c_str()), c.index, &id16), LKP_OK);
        ASSERT_EQ(lkp_hash_id_indexed_utf8(c.utf8, c.index, &id8), LKP_OK);
        EXPECT_EQ(static_cast<std::uint32_t>(id16), KCLkpBaseWndSettings::HashID(units, c.index));
    }
    EXPECT_EQ(static_cast<std::uint32_t>(id16), c.id);
    EXPECT_EQ(id8, id16);
}

// The label becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and wants no duplicates; hence MainFrame for "Main frame". The expected id of
// BeyondAscii comes from HashID itself, so that row compares the C functions with the C++ one and
// not with a fixed number.
INSTANTIATE_TEST_SUITE_P(Documented, IdValues,
                         testing::Values(NamedId{"abc", "abc", 0, 0x15E44A7BU},
                                         NamedId{"MainFrame", "Main frame", 0, 0x62D0E7C8U},
                                         NamedId{"Document2", "Document", 2, 0x877CE762U},
                                         NamedId{"Empty", "", 0, 0x00000000U},
                                         NamedId{"BeyondAscii", "Fen\xC3\xAAtre", 0,
                                                 KCLkpBaseWndSettings::HashID(u"Fen\u00EAtre")}),
                         [](const testing::TestParamInfo<NamedId>& c) {
                             return std::string(c.param.label);
                         });

TEST(CIds, DefaultIdsFollowTheFamilyFormula) {
    int32_t id = 0;
    ASSERT_EQ(lkp_default_id(0, 1, &id), LKP_OK);
    EXPECT_EQ(id, 66001);
    ASSERT_EQ(lkp_default_id(0xFFFFFFFFU, 0, &id), LKP_OK);  // wraps as unsigned 32 bits
    // 0xFFFFFFFF + 660 wraps round to 659, and 659 * 100 gives 65900.
    EXPECT_EQ(static_cast<std::uint32_t>(id), (0xFFFFFFFFU + 660U) * 100U);
}

TEST(CIds, NullArgumentsAreRefusedWithTheirName) {
    // The 7 is a marker: it must still be there at the end, which shows that a refused call leaves
    // its output alone.
    int32_t id = 7;
    EXPECT_EQ(lkp_hash_id(nullptr, &id), LKP_ERR_NULL);
    EXPECT_EQ(lkptest::LastError(), "lkp_hash_id: name is null");
    EXPECT_EQ(lkp_hash_id_utf8("abc", nullptr), LKP_ERR_NULL);
    EXPECT_EQ(lkptest::LastError(), "lkp_hash_id_utf8: id is null");
    EXPECT_EQ(lkp_default_id(0, 0, nullptr), LKP_ERR_NULL);
    EXPECT_EQ(id, 7);
}

TEST(CErrors, ASuccessEmptiesTheTextAndEachThreadHasItsOwn) {
    EXPECT_EQ(lkp_hash_id(nullptr, nullptr), LKP_ERR_NULL);
    // Copied at once, because the pointer refers to text that the next library call may replace.
    const std::u16string text16(LkpAsUtf16(lkp_last_error()));
    EXPECT_EQ(Gen::Utf16ToUtf8(text16), lkptest::LastError());
    EXPECT_FALSE(text16.empty());
    std::string other = "unset";
    // The new thread has made no failing call, so its text is empty. join() returns only after the
    // thread has written other, so reading it below is no race.
    std::thread([&other] { other = lkp_last_error_utf8(); }).join();
    EXPECT_EQ(other, "");
    EXPECT_FALSE(lkptest::LastError().empty());  // this thread's stays
    int32_t id = 0;
    EXPECT_EQ(lkp_hash_id_utf8("abc", &id), LKP_OK);
    EXPECT_EQ(lkptest::LastError(), "");
    EXPECT_EQ(lkp_last_error()[0], 0);
}

TEST(CErrors, EveryStatusHasItsOwnText) {
    std::set<std::string> texts;
    for (int s = LKP_OK; s <= LKP_ERR_INTERNAL; ++s) {
        // The set drops equal texts, so its size matches the number of statuses only if all texts
        // differ. The loop and the count rely on the statuses running without gaps from LKP_OK,
        // which is 0, to LKP_ERR_INTERNAL; a new status after that one would not be covered.
        texts.insert(lkp_status_text(static_cast<lkp_status>(s)));
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(LKP_ERR_INTERNAL + 1));
    EXPECT_STREQ(lkp_status_text(static_cast<lkp_status>(999)), "unknown status");
}

TEST(CVersion, IsTheProjectsAndTheHeaders) {
    EXPECT_STREQ(lkp_version_text(), LKP_PROJECT_VERSION);
    EXPECT_EQ(lkp_version(), static_cast<std::uint32_t>(LKP_VERSION_NUMBER));
    // The version macros are joined with dots, so a change to the project's version that does not
    // reach the header fails here.
    EXPECT_EQ(std::to_string(LKP_VERSION_MAJOR) + "." + std::to_string(LKP_VERSION_MINOR) + "." +
                  std::to_string(LKP_VERSION_PATCH),
              LKP_PROJECT_VERSION);
}

}  // namespace
