// Two processes saving the settings file at once (two instances closing
// together, or the application and the tool): every save is whole, each one
// that reports success put its own complete file in place, and a reader never
// sees anything else. A read-only settings file is refused, not replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "file/settings_file_manager.h"
#include "model/setting_map.h"
#include "platform/win32/desktop.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writer_race.h"

namespace {

constexpr int kWindows = 60;

std::u16string Marker(int writer, int i) {
    const std::string text = "writer " + std::to_string(writer) + " save " + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

// The application's save: the map's write through the file strategy and the
// interchange export, with its result.
Gen::FileResult Save(const std::filesystem::path& file, const KCLkpSettingMap& map) {
    return map.WriteSettingsFileResult(file, {});
}

void Fill(KCLkpSettingMap* map, const std::u16string& marker) {
    for (LONG id = 1; id <= kWindows; ++id) {
        PersWndSetting rec;
        rec.m_rcWindow = {id, 2 * id, 300 + id, 200 + id};
        rec.m_strWindowName = marker;
        map->AddWndSettings(id, &rec);
    }
}

// The one marker of a whole file: it parses, has every window, and all of
// them come from one save.
std::optional<std::u16string> WholeMarker(const std::string& bytes) {
    KCLkpSettingMap map;
    KCLkpDiManager manager(&map, nullptr);
    if (!manager.ImportComponentFromBuffer(bytes, KCLkpDiManager::ms_nSettingsComponent) ||
        map.Size() != kWindows) {
        return std::nullopt;
    }
    const std::u16string marker = map.GetWndSettings(1)->m_strWindowName;
    for (LONG id = 1; id <= kWindows; ++id) {
        const KCLkpBaseSavedSettings* rec = map.GetWndSettings(id);
        if (rec == nullptr || rec->m_strWindowName != marker) return std::nullopt;
    }
    return marker;
}

std::size_t TempFiles(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        n += entry.path().extension() == ".tmp";
    }
    return n;
}

TEST(SettingsFileWriters, TwoWritersAtOnceEachSaveWholeAndSayTruly) {
    win32sim::ScopedDesktop desktop;
    lkptest::ScratchDir dir;
    const std::filesystem::path file = dir / "settings.xml";
    constexpr int kSaves = 200;
    const auto save = [&file](int writer, int i) {
        KCLkpSettingMap map;
        Fill(&map, Marker(writer, i));
        return Save(file, map).ok();
    };
    const lkptest::WriterRace race = lkptest::RaceTwoWriters(
        file, kSaves, save,
        [](const std::string& bytes) { return WholeMarker(bytes).has_value(); });

    EXPECT_EQ(race.exitStatus[0], 0);
    EXPECT_EQ(race.exitStatus[1], 0);
    EXPECT_EQ(race.failedSaves[0], 0);
    EXPECT_EQ(race.failedSaves[1], 0);
    EXPECT_GT(race.reads, 0);
    EXPECT_EQ(race.incompleteReads, 0) << "of " << race.reads << " reads";
    const std::optional<std::u16string> last = WholeMarker(race.finalBytes);
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(*last == Marker(0, kSaves - 1) || *last == Marker(1, kSaves - 1));
    EXPECT_EQ(TempFiles(dir.path()), 0u);
    std::cout << "settings file: 2 writers x " << race.iterations << " saves, "
              << race.failedSaves[0] + race.failedSaves[1] << " failed, " << race.reads
              << " reads, " << race.incompleteReads << " incomplete\n";
}

// A writer killed at any moment leaves the whole old or the whole new file in
// place; the temporary file it leaves is removed by the next save, since its
// process is gone.
TEST(SettingsFileWriters, KilledWriterLeavesAWholeFileAndTheNextSaveCleansUp) {
    win32sim::ScopedDesktop desktop;
    lkptest::ScratchDir dir;
    const std::filesystem::path file = dir / "settings.xml";
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int leftBehind = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                KCLkpSettingMap map;
                Fill(&map, Marker(round, i));
                Save(file, map);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (std::filesystem::exists(file)) {
            ASSERT_TRUE(WholeMarker(lkptest::ReadAll(file)).has_value()) << "round " << round;
        }
        leftBehind += static_cast<int>(TempFiles(dir.path()));
    }
    KCLkpSettingMap map;
    Fill(&map, u"after");
    ASSERT_TRUE(Save(file, map).ok());
    EXPECT_EQ(WholeMarker(lkptest::ReadAll(file)), u"after");
    EXPECT_EQ(TempFiles(dir.path()), 0u);
    std::cout << "killed writers: 60 rounds, " << leftBehind
              << " temporary files seen after a kill, none left after the next save\n";
}

// A settings file whose mode has no write permission is refused and reported,
// also by the write that reports nothing, and left byte for byte as it was.
TEST(SettingsFileWriters, ReadOnlySettingsFileIsRefusedAndLeftAlone) {
    win32sim::ScopedDesktop desktop;
    lkptest::ScratchDir dir;
    const std::filesystem::path file = dir.Write("settings.xml", "<read-only/>");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    KCLkpSettingMap map;
    Fill(&map, u"new");
    const Gen::FileResult result = Save(file, map);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.First()->what, Gen::FileProblem::eReadOnly);
    EXPECT_EQ(result.Message(file),
              file.string() + ": the file is read-only (its mode has no write permission)");
    map.WriteSettingsFile(file, {});
    EXPECT_EQ(lkptest::ReadAll(file), "<read-only/>");
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read);
    EXPECT_EQ(dir.EntryCount(), 1u);
}

// A settings file reached through a link is written where the link leads,
// and the link stays.
TEST(SettingsFileWriters, LinkedSettingsFileIsWrittenThrough) {
    win32sim::ScopedDesktop desktop;
    lkptest::ScratchDir dir;
    std::filesystem::create_directory(dir / "sync");
    std::filesystem::create_symlink("sync/settings.xml", dir / "settings.xml");
    KCLkpSettingMap map;
    Fill(&map, u"linked");
    map.WriteSettingsFile(dir / "settings.xml", {});
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "settings.xml"));
    EXPECT_EQ(WholeMarker(lkptest::ReadAll(dir / "sync" / "settings.xml")), u"linked");
    map.Clear();
    map.ReadSettingsFile(dir / "settings.xml");
    EXPECT_EQ(map.Size(), static_cast<std::uint64_t>(kWindows));
}

}  // namespace
