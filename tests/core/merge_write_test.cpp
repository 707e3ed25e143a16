// Two instances of an application saving one settings file: with merging on,
// each keeps the other's changes; the same window changed by both ends as the
// later save left it; off, the later save overwrites everything (as a plain
// write must).
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "../support/scratch_dir.h"
#include "core/layoutkeep_handler.h"
#include "model/saved_settings.h"
#include "model/setting_map.h"
#include "platform/gen/file_result.h"
#include "platform/win32/desktop.h"

namespace {

constexpr LONG kA = 1;
constexpr LONG kB = 2;

PersWndSetting At(LONG x) {
    PersWndSetting rec;
    rec.m_rcWindow = {x, x, x + 400, x + 300};
    return rec;
}

LONG LeftIn(const std::filesystem::path& file, LONG lId) {
    KCLkpSettingMap map;
    map.ReadSettingsFile(file);
    const KCLkpBaseSavedSettings* p = map.GetWndSettings(lId);
    return p ? p->m_rcWindow.left : -1;
}

// Runs `other` in a forked copy of this process (the second instance, which
// read the file when this one did) and waits for it.
void InOtherInstance(const std::function<void()>& other) {
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        other();
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class MergeWriteTest : public testing::Test {
  protected:
    void SetUp() override {
        KCLkpSettingMap initial;
        const PersWndSetting a = At(10), b = At(20);
        initial.AddWndSettings(kA, &a);
        initial.AddWndSettings(kB, &b);
        initial.WriteSettingsFile(m_file, {});
        m_handler.ReadSettingsFile(m_file);
    }

    win32sim::ScopedDesktop m_desktop;
    lkptest::ScratchDir m_dir;
    std::filesystem::path m_file = m_dir.path() / "settings.xml";
    KCLkpLayoutkeepHandler m_handler;
};

TEST_F(MergeWriteTest, DifferentWindowsBothSurvive) {
    m_handler.SetMergeOnWrite(true);
    InOtherInstance([&] {
        const PersWndSetting b = At(200);
        m_handler.AddWndSettings(kB, &b);
        m_handler.WriteSettingsFile(m_file);
    });
    const PersWndSetting a = At(100);
    m_handler.AddWndSettings(kA, &a);
    m_handler.WriteSettingsFile(m_file);
    EXPECT_EQ(LeftIn(m_file, kA), 100);
    EXPECT_EQ(LeftIn(m_file, kB), 200);
    // The map now holds what was written, the other instance's change included.
    EXPECT_EQ(m_handler.GetWndSettings(kB)->m_rcWindow.left, 200);
}

TEST_F(MergeWriteTest, SameWindowTheLaterSaveWins) {
    m_handler.SetMergeOnWrite(true);
    InOtherInstance([&] {
        const PersWndSetting a = At(300);
        m_handler.AddWndSettings(kA, &a);
        m_handler.WriteSettingsFile(m_file);
    });
    const PersWndSetting a = At(400);
    m_handler.AddWndSettings(kA, &a);
    m_handler.WriteSettingsFile(m_file);
    EXPECT_EQ(LeftIn(m_file, kA), 400);
    EXPECT_EQ(LeftIn(m_file, kB), 20);
}

TEST_F(MergeWriteTest, RemovalTravelsAndUnchangedRecordsAreTheirs) {
    m_handler.SetMergeOnWrite(true);
    InOtherInstance([&] {
        m_handler.RemoveWndSettings(kB);
        m_handler.WriteSettingsFile(m_file);
    });
    // This instance still holds B as it read it, unchanged: the removal stands.
    m_handler.WriteSettingsFile(m_file);
    EXPECT_EQ(LeftIn(m_file, kB), -1);
    EXPECT_EQ(LeftIn(m_file, kA), 10);
}

TEST_F(MergeWriteTest, WithoutMergingTheLaterSaveOverwrites) {
    InOtherInstance([&] {
        const PersWndSetting b = At(200);
        m_handler.AddWndSettings(kB, &b);
        m_handler.WriteSettingsFile(m_file);
    });
    m_handler.WriteSettingsFile(m_file);
    EXPECT_EQ(LeftIn(m_file, kB), 20);  // the other instance's change is gone
}

// Two instances saving at the same time, again and again, each its own
// window: under the lock no save loses the other's last change.
TEST_F(MergeWriteTest, ConcurrentSavesLoseNothing) {
    m_handler.SetMergeOnWrite(true);
    constexpr int kRounds = 40;
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    auto loop = [&](LONG lId, LONG base) {
        for (int i = 1; i <= kRounds; ++i) {
            const PersWndSetting rec = At(base + i);
            m_handler.AddWndSettings(lId, &rec);
            m_handler.WriteSettingsFile(m_file);
        }
    };
    if (pid == 0) {
        loop(kB, 1000);
        _exit(0);
    }
    loop(kA, 5000);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(LeftIn(m_file, kA), 5000 + kRounds);
    EXPECT_EQ(LeftIn(m_file, kB), 1000 + kRounds);
}

}  // namespace

namespace {

// A merge reads the file again: a file that reads as damaged then is kept
// beside it before it is replaced, as any write through the handler keeps it.
TEST_F(MergeWriteTest, DamagedFileIsKeptBeforeTheMergedWrite) {
    m_handler.SetMergeOnWrite(true);
    const std::string damaged = lkptest::ReadAll(m_file).substr(0, 200);
    lkptest::WriteAll(m_file, damaged);
    const PersWndSetting a = At(100);
    m_handler.AddWndSettings(kA, &a);
    const Gen::FileResult result = m_handler.WriteSettingsFileResult(m_file);
    ASSERT_TRUE(result.keptAs) << result.Message(m_file);
    EXPECT_EQ(lkptest::ReadAll(*result.keptAs), damaged);
    EXPECT_EQ(LeftIn(m_file, kA), 100);
}

// A merged write that does not reach the file keeps this instance's changes
// counted: the next write still carries them.
TEST_F(MergeWriteTest, RefusedWriteKeepsTheChangesForTheNextOne) {
    m_handler.SetMergeOnWrite(true);
    const PersWndSetting a = At(100);
    m_handler.AddWndSettings(kA, &a);
    std::filesystem::permissions(m_file, std::filesystem::perms::owner_read);
    EXPECT_TRUE(m_handler.WriteSettingsFileResult(m_file).IsWriteProblem());
    std::filesystem::permissions(
        m_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    InOtherInstance([&] {
        m_handler.ReadSettingsFile(m_file);  // an instance that knows nothing of ours
        const PersWndSetting b = At(200);
        m_handler.AddWndSettings(kB, &b);
        m_handler.WriteSettingsFile(m_file);
    });
    EXPECT_TRUE(m_handler.WriteSettingsFileResult(m_file).ok());
    EXPECT_EQ(LeftIn(m_file, kA), 100);
    EXPECT_EQ(LeftIn(m_file, kB), 200);
}

}  // namespace

namespace {

// docs/settings-xml.md, "Several instances": a merging write locks the
// companion file <settings>.lock, which it creates empty and leaves in place;
// a plain write makes none.
TEST_F(MergeWriteTest, TheLockIsAnEmptyFileBesideTheSettings) {
    const std::filesystem::path lock = m_dir.path() / "settings.xml.lock";
    m_handler.WriteSettingsFile(m_file);
    EXPECT_FALSE(std::filesystem::exists(lock));
    m_handler.SetMergeOnWrite(true);
    const PersWndSetting a = At(100);
    m_handler.AddWndSettings(kA, &a);
    m_handler.WriteSettingsFile(m_file);
    ASSERT_TRUE(std::filesystem::exists(lock));
    EXPECT_EQ(std::filesystem::file_size(lock), 0u);
    EXPECT_EQ(LeftIn(m_file, kA), 100);
}

// Two instances, merging off, that both read the same damaged file and then
// save at once, again and again: exactly one copy is kept, and it holds the
// damaged bytes (never the other instance's sound file).
TEST(DamagedFileTwoInstances, ExactlyOneCopyIsKeptAndNeverOfASoundFile) {
    win32sim::ScopedDesktop desktop;
    lkptest::ScratchDir dir;
    const std::filesystem::path file = dir / "t.xml";
    {
        KCLkpSettingMap initial;
        const PersWndSetting a = At(10);
        initial.AddWndSettings(kA, &a);
        initial.WriteSettingsFile(file, {});
    }
    const std::string damaged = lkptest::ReadAll(file).substr(0, 300);
    constexpr int kLoops = 200;
    int wrongCopies = 0;
    for (int loop = 0; loop < kLoops; ++loop) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path() != file) std::filesystem::remove(entry.path());
        }
        lkptest::WriteAll(file, damaged);
        int toParent[2], toChild[2];
        ASSERT_EQ(pipe(toParent), 0);
        ASSERT_EQ(pipe(toChild), 0);
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        char c = 0;
        if (pid == 0) {
            KCLkpLayoutkeepHandler other;
            const bool bDamaged = other.ReadSettingsFileResult(file).IsDamaged();
            const bool bTold = write(toParent[1], "r", 1) == 1 && read(toChild[0], &c, 1) == 1;
            const PersWndSetting b = At(200);
            other.AddWndSettings(kB, &b);
            const bool bSaved = other.WriteSettingsFileResult(file).ok();
            _exit(bDamaged && bTold && bSaved ? 0 : 1);
        }
        KCLkpLayoutkeepHandler ours;
        EXPECT_TRUE(ours.ReadSettingsFileResult(file).IsDamaged());
        ASSERT_EQ(read(toParent[0], &c, 1), 1);  // both have read it
        ASSERT_EQ(write(toChild[1], "w", 1), 1);
        const PersWndSetting a = At(100);
        ours.AddWndSettings(kA, &a);
        EXPECT_TRUE(ours.WriteSettingsFileResult(file).ok());
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);

        int copies = 0;
        bool bAllDamaged = true;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().filename().string().find(".damaged") == std::string::npos) continue;
            ++copies;
            bAllDamaged = bAllDamaged && lkptest::ReadAll(entry.path()) == damaged;
        }
        if (copies != 1 || !bAllDamaged) ++wrongCopies;
    }
    EXPECT_EQ(wrongCopies, 0) << "of " << kLoops << " loops";
}

}  // namespace
