// Files through the Windows file API (Windows build, run under Wine): a
// replace while another handle holds the file open, the read-only attribute,
// names with letters beyond ASCII, and the settings file at such a name; stale
// temporary files of writers that are gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "model/saved_settings.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "tests/native/native_fixture.h"
#include "tests/support/scratch_dir.h"

namespace lkpnative {
namespace {

std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder);
         it != std::filesystem::directory_iterator(); ++it) {
        ++n;
    }
    return n;
}

TEST(NativeFiles, AReplaceWhileAnotherHandleHoldsTheFileIsWholeOrLeavesTheOldFile) {
    lkptest::ScratchDir dir;
    const std::filesystem::path target = dir.Write("settings.xml", "old");
    HANDLE reader = CreateFileW(target.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const Gen::FileResult held = Gen::WriteFileAtomicallyResult(target, "new");
    // Windows may refuse to replace a file that is open (Wine always does):
    // then the old file is whole and no temporary file is left.
    if (held.ok()) {
        EXPECT_EQ(lkptest::ReadAll(target), "new");
    } else {
        EXPECT_EQ(lkptest::ReadAll(target), "old");
        EXPECT_EQ(held.First()->what, Gen::FileProblem::eWriteFailed);
    }
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    CloseHandle(reader);
    EXPECT_TRUE(Gen::WriteFileAtomically(target, "newer"));
    EXPECT_EQ(lkptest::ReadAll(target), "newer");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(NativeFiles, AFileWithTheReadOnlyAttributeIsNotReplaced) {
    lkptest::ScratchDir dir;
    const std::filesystem::path target = dir.Write("store.dat", "kept");
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const Gen::FileResult result = Gen::WriteFileAtomicallyResult(target, "lost");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.First()->what, Gen::FileProblem::eReadOnly);
    EXPECT_EQ(lkptest::ReadAll(target), "kept");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    std::string bytes;
    unsigned mode = 0;
    ASSERT_TRUE(Gen::ReadRegularFile(target, &bytes, nullptr, &mode));
    EXPECT_EQ(mode & 0222u, 0u);
    EXPECT_FALSE(Gen::MayWriteFile(target));

    // A copy of a read-only file is read-only too, as the attribute goes with it.
    const std::filesystem::path copy = dir / "copy.dat";
    ASSERT_TRUE(KCGenFileUtils::Copy_File(target, copy, 0));
    EXPECT_NE(GetFileAttributesW(copy.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(KCGenFileUtils::FileSetReadOnlyFlag(copy, false));
    EXPECT_TRUE(Gen::MayWriteFile(copy));
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A temporary file is removed only when the process named in it is gone and no
// writer holds it open; anything else that looks like one stays.
TEST(NativeFiles, RemovesOnlyStaleTemporaryFiles) {
    lkptest::ScratchDir dir;
    const std::filesystem::path target = dir / "settings.xml";
    // Process ids are multiples of four well below this one.
    const std::string dead = "4294967294";
    const std::string live = std::to_string(GetCurrentProcessId());
    const std::filesystem::path stale = dir.Write("settings.xml." + dead + ".abc123.tmp", "stale");
    const std::string keep[] = {
        "settings.xml." + live + ".abc123.tmp",  // a live process's
        "settings.xml." + dead + ".held00.tmp",  // held open by a writer
        "settings.xml.4294967296.abc123.tmp",    // beyond every process id
        "settings.xml.04294967294.abc123.tmp",   // more digits than an id has
        "settings.xml." + dead + ".abc-12.tmp",  // not of the writer's shape
        "other.xml." + dead + ".abc123.tmp",     // another file's
    };
    for (const std::string& name : keep) dir.Write(name, "keep");
    const std::filesystem::path held = dir / keep[1];
    HANDLE writer = CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);

    ASSERT_TRUE(Gen::WriteFileAtomically(target, "fresh"));
    EXPECT_EQ(lkptest::ReadAll(target), "fresh");
    EXPECT_FALSE(std::filesystem::exists(stale));
    for (const std::string& name : keep) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_EQ(EntriesIn(dir.path()), 1 + std::size(keep));
    CloseHandle(writer);
    // Closed now, and its process is gone: the next writer removes it.
    EXPECT_EQ(Gen::RemoveStaleTempFiles(target), 1);
    EXPECT_FALSE(std::filesystem::exists(held));
}

TEST(NativeFiles, NamesWithLettersBeyondAsciiWork) {
    lkptest::ScratchDir dir;
    const std::filesystem::path folder = dir.path() / std::filesystem::path(L"Fenêtres ünd 窗口");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::filesystem::path file = folder / std::filesystem::path(L"réglages-設定.xml");
    ASSERT_TRUE(Gen::WriteFileAtomically(file, "bytes"));
    std::string bytes;
    ASSERT_TRUE(Gen::ReadRegularFile(file, &bytes));
    EXPECT_EQ(bytes, "bytes");
    EXPECT_EQ(EntriesIn(folder), 1u);

    // The settings file at such a name, written and read back.
    PersWndSetting saved;
    saved.m_rcWindow = {10, 20, 410, 320};
    saved.m_strWindowName = u"Fenêtre 窗口";
    const LONG id = 4711;
    {
        KCLkpLayoutkeepHandler handler;
        handler.AddWndSettings(id, &saved);
        EXPECT_TRUE(handler.WriteSettingsFileResult(file).ok());
    }
    KCLkpLayoutkeepHandler handler;
    EXPECT_TRUE(handler.ReadSettingsFileResult(file).ok());
    KCLkpWndSettings settings(&handler);
    CWnd wnd;
    settings.CreateWndSetting(&wnd, id, false, false, false);
    const auto* record = dynamic_cast<const PersWndSetting*>(settings.GetSavedWndSetting());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_rcWindow, (RECT{10, 20, 410, 320}));
    EXPECT_EQ(record->m_strWindowName, u"Fenêtre 窗口");
}

}  // namespace
}  // namespace lkpnative
