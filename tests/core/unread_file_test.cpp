// A settings file that is there but cannot be read at start-up (in use by
// another program beyond the retries, no permission) is no damage: nothing
// is kept, and the first save reads it again and puts this run's windows on
// its records; while it still cannot be read the save is refused with the
// reason and the handler keeps its records for the next one. The holder is
// the file seam failing every open (EBUSY: a Windows sharing violation).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "model/saved_settings.h"
#include "model/setting_map.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/file_result.h"
#include "tests/support/scratch_dir.h"

namespace {

using Kind = Gen::FailingFileOps::Kind;

PersWndSetting At(LONG x) {
    PersWndSetting rec;
    rec.m_rcWindow = {x, x, x + 400, x + 300};
    return rec;
}

std::vector<LONG> IdsIn(const std::filesystem::path& file) {
    KCLkpSettingMap map;
    map.ReadSettingsFile(file);
    std::vector<LONG> ids;
    map.GetSettingsVec(&ids);
    return ids;
}

bool AnyKept(const lkptest::ScratchDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().find(".damaged") != std::string::npos) return true;
    }
    return false;
}

struct Unreadable {
    int error;
    const char* message;
};

void PrintTo(const Unreadable& c, std::ostream* os) {
    *os << (c.error == EBUSY ? "in-use" : "no-permission");
}

class UnreadFile : public ::testing::TestWithParam<Unreadable> {
  protected:
    void SetUp() override {
        KCLkpSettingMap initial;
        for (LONG lId = 1; lId <= 5; ++lId) {
            const PersWndSetting rec = At(10 * lId);
            initial.AddWndSettings(lId, &rec);
        }
        ASSERT_TRUE(initial.WriteSettingsFileResult(m_file, {}).ok());
        m_before = lkptest::ReadAll(m_file);
    }

    // Every open fails, whatever the number of tries.
    Gen::FailingFileOps Held() const {
        return Gen::FailingFileOps(Kind::Open, 1, GetParam().error, 1000);
    }

    lkptest::ScratchDir m_dir;
    std::filesystem::path m_file = m_dir / "settings.xml";
    std::string m_before;
};

TEST_P(UnreadFile, IsNoDamageAndTheFirstSaveKeepsEveryRecord) {
    KCLkpLayoutkeepHandler handler;
    Gen::FileResult read;
    {
        Gen::FailingFileOps held = Held();
        Gen::ScopedFileOps use(&held);
        read = handler.ReadSettingsFileResult(m_file);
    }
    EXPECT_EQ(read.Message(m_file), m_file.string() + ": " + GetParam().message);
    EXPECT_TRUE(read.IsUnreadable());
    EXPECT_FALSE(read.IsDamaged());
    EXPECT_EQ(handler.GetWndSettings(1), nullptr);

    const PersWndSetting mine = At(600);
    handler.AddWndSettings(6, &mine);
    const Gen::FileResult saved = handler.WriteSettingsFileResult(m_file);
    EXPECT_TRUE(saved.ok()) << saved.Message(m_file);
    EXPECT_FALSE(saved.keptAs);
    EXPECT_EQ(IdsIn(m_file), (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(AnyKept(m_dir));
    // The handler knows the file now: a later save (merging off) keeps it all.
    ASSERT_NE(handler.GetWndSettings(3), nullptr);
    handler.RemoveWndSettings(6);
    EXPECT_TRUE(handler.WriteSettingsFileResult(m_file).ok());
    EXPECT_EQ(IdsIn(m_file), (std::vector<LONG>{1, 2, 3, 4, 5}));
}

// Merging or not, a save that cannot read the file does not replace it.
TEST_P(UnreadFile, ASaveWhileItStillCannotBeReadIsRefusedAndTriedAgain) {
    for (const bool bMerge : {false, true}) {
        SCOPED_TRACE(bMerge ? "merging" : "not merging");
        lkptest::WriteAll(m_file, m_before);
        KCLkpLayoutkeepHandler handler;
        handler.SetMergeOnWrite(bMerge);
        const PersWndSetting mine = At(600);
        Gen::FileResult refused;
        {
            Gen::FailingFileOps held = Held();
            Gen::ScopedFileOps use(&held);
            handler.ReadSettingsFileResult(m_file);
            handler.AddWndSettings(6, &mine);
            refused = handler.WriteSettingsFileResult(m_file);
        }
        EXPECT_TRUE(refused.IsWriteProblem());
        EXPECT_EQ(refused.Message(m_file), m_file.string() +
                                               ": cannot be read, so it was not replaced (" +
                                               GetParam().message + ")");
        EXPECT_EQ(lkptest::ReadAll(m_file), m_before);
        ASSERT_NE(handler.GetWndSettings(6), nullptr);  // kept for the next try

        EXPECT_TRUE(handler.WriteSettingsFileResult(m_file).ok());
        EXPECT_EQ(IdsIn(m_file), (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
        EXPECT_FALSE(AnyKept(m_dir));
    }
}

// A map that could not read the file puts its records on the file's, also
// when it writes only some of them, and again at its next write.
TEST_P(UnreadFile, AMapThatCouldNotReadItNeverWritesOverItsRecords) {
    KCLkpSettingMap map;
    {
        Gen::FailingFileOps held = Held();
        Gen::ScopedFileOps use(&held);
        EXPECT_TRUE(map.ReadSettingsFileResult(m_file).IsUnreadable());
    }
    const PersWndSetting six = At(600), seven = At(700);
    map.AddWndSettings(6, &six);
    map.AddWndSettings(7, &seven);
    EXPECT_TRUE(map.WriteSettingsFileResult(m_file, {6}).ok());
    EXPECT_EQ(IdsIn(m_file), (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(map.WriteSettingsFileResult(m_file, {}).ok());
    EXPECT_EQ(IdsIn(m_file), (std::vector<LONG>{1, 2, 3, 4, 5, 6, 7}));
    // Once read, the map is the file's again.
    map.ReadSettingsFile(m_file);
    map.RemoveWndSettings(1);
    EXPECT_TRUE(map.WriteSettingsFileResult(m_file, {}).ok());
    EXPECT_EQ(IdsIn(m_file), (std::vector<LONG>{2, 3, 4, 5, 6, 7}));
}

INSTANTIATE_TEST_SUITE_P(Reasons, UnreadFile,
                         ::testing::Values(Unreadable{EBUSY, "in use by another program"},
                                           Unreadable{EACCES, "no permission to read it"}));

}  // namespace
