// The handler's file entry points: the save pass before writing, writing all or
// some entries, reading into a handler whose objects hold records, and the
// file of the redirected settings store.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "desk_fixture.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/file_result.h"
#include "platform/mfc/cstring.h"
#include "store/settings_store.h"
#include "tests/support/scratch_dir.h"

namespace coretest {
using lkptest::ScratchDir;
namespace {

class HandlerFileTest : public DeskTest {
  protected:
    ScratchDir m_dir;
    // Built from m_dir, so it must stay declared after it: members are initialized in order of
    // declaration.
    const std::filesystem::path m_file = m_dir / "settings.xml";
};

// No record is added for id 3 by hand. The one found in the map and in the file can only come from
// the save pass that the write runs over open windows.
TEST_F(HandlerFileTest, WriteSavesOpenWindowsAndKeepsThemRegistered) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 3, false, false, false);
    ASSERT_TRUE(wnd.CreateEx(0, u"Frame", u"Open", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                             nullptr));
    m_handler.WriteSettingsFile(m_file);
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&settings));
    ASSERT_NE(StoredWindow(m_handler, 3), nullptr);

    // A second handler shows what reached the file, since m_handler would answer from its own map.
    KCLkpLayoutkeepHandler reader;
    reader.ReadSettingsFile(m_file);
    const PersWndSetting* pRead = StoredWindow(reader, 3);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_rcWindow, (RECT{100, 100, 500, 400}));
    EXPECT_EQ(pRead->m_strWindowName, u"Open");

    // Still registered: its destruction saves it again.
    wnd.MoveWindow(200, 200, 400, 300);
    // Updates the map only; the file keeps the earlier place. The new edges are 200 + 400 = 600
    // and 200 + 300 = 500.
    wnd.DestroyWindow();
    EXPECT_EQ(StoredWindow(m_handler, 3)->m_rcWindow, (RECT{200, 200, 600, 500}));
}

// The list selects from the map: its order does not matter, and an id without a record, here 99,
// is passed over without an entry in the file.
TEST_F(HandlerFileTest, WriteWithIdsWritesOnlyThoseListed) {
    for (LONG lId : {1, 2, 3}) {
        // Each id gets a rectangle of its own, {1, 1, 100, 100} for 1 and {3, 3, 300, 300} for 3,
        // so a mix-up of records would show.
        const PersWndSetting rec = WindowRecord({lId, lId, 100 * lId, 100 * lId});
        m_handler.AddWndSettings(lId, &rec);
    }
    m_handler.WriteSettingsFile(m_file, {3, 1, 99});
    EXPECT_NE(m_handler.GetWndSettings(2), nullptr);  // the map is not changed

    KCLkpLayoutkeepHandler reader;
    reader.ReadSettingsFile(m_file);
    ASSERT_NE(StoredWindow(reader, 1), nullptr);
    EXPECT_EQ(StoredWindow(reader, 1)->m_rcWindow, (RECT{1, 1, 100, 100}));
    ASSERT_NE(StoredWindow(reader, 3), nullptr);
    EXPECT_EQ(reader.GetWndSettings(2), nullptr);
    EXPECT_EQ(reader.GetWndSettings(99), nullptr);
}

// A record lives in two places: in the handler's map and, once CreateWndSetting has run, in the
// settings object as its own copy. Reading a file changes the first and leaves the second until
// the window is created.
TEST_F(HandlerFileTest, ReadReplacesTheMapButNotTheHeldRecords) {
    {
        KCLkpLayoutkeepHandler writer;
        const PersWndSetting rec = WindowRecord({500, 500, 900, 800});
        writer.AddWndSettings(3, &rec);
        writer.WriteSettingsFile(m_file);
    }
    const PersWndSetting held = WindowRecord({100, 100, 400, 300});
    const PersWndSetting stale = WindowRecord({1, 1, 2, 2});
    m_handler.AddWndSettings(3, &held);
    // Id 4 is not in the file. It must be gone after the read, which shows that reading replaces
    // the map and does not merge into it.
    m_handler.AddWndSettings(4, &stale);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    // Must come before the read, so that the object picks up the old record {100, 100, 400, 300}
    // and the two places differ afterwards.
    settings.CreateWndSetting(&wnd, 3, false, false, false);

    m_handler.ReadSettingsFile(m_file);
    EXPECT_EQ(settings.GetOwnSavedWndSetting()->m_rcWindow, (RECT{100, 100, 400, 300}));
    EXPECT_EQ(StoredWindow(m_handler, 3)->m_rcWindow, (RECT{500, 500, 900, 800}));
    EXPECT_EQ(m_handler.GetWndSettings(4), nullptr);

    // The creation takes the file's record.
    ASSERT_TRUE(
        wnd.CreateEx(0, u"Frame", u"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr));
    // The application asked for 10 by 10 at the origin. Neither that nor the held record wins, but
    // the rectangle from the file.
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{500, 500, 900, 800}));

    // A missing file counts as an empty one for the map: the records read before do not survive
    // it.
    m_handler.ReadSettingsFile(m_dir / "missing.xml");
    EXPECT_EQ(m_handler.GetWndSettings(3), nullptr);
}

// Three window records written by a handler, the third given an unknown
// window type: the file reads as damaged with two records.
std::string DamagedFile(const std::filesystem::path& scratch) {
    // A handler of its own keeps these three records out of the map under test.
    KCLkpLayoutkeepHandler writer;
    for (LONG lId : {1, 2, 3}) {
        const PersWndSetting rec = WindowRecord({10 * lId, 10, 10 * lId + 300, 210});
        writer.AddWndSettings(lId, &rec);
    }
    writer.WriteSettingsFile(scratch);
    std::string bytes = lkptest::ReadAll(scratch);
    // Relies on the exact attribute order and spacing the writer produces. If that changes, find
    // returns npos and replace throws std::out_of_range, so the helper cannot return an undamaged
    // file unnoticed.
    const std::size_t at = bytes.find("windowid=\"3\" windowtype=\"1\"");
    // Both texts are 27 characters long, so only the type digit changes and the rest of the file
    // stays as written.
    bytes.replace(at, 27, "windowid=\"3\" windowtype=\"7\"");
    return bytes;
}

// Follows one damaged file through read, write and a second write. The handler remembers the
// damage from the read, and the first successful write settles it.
TEST_F(HandlerFileTest, FirstWriteOverADamagedFileKeepsItBesideByteForByte) {
    const std::string damaged = DamagedFile(m_dir / "scratch.xml");
    lkptest::WriteAll(m_file, damaged);

    const Gen::FileResult read = m_handler.ReadSettingsFileResult(m_file);
    ASSERT_TRUE(read.IsDamaged());
    EXPECT_EQ(read.First()->what, Gen::FileProblem::eDamagedRecord);
    // The record number counts from zero, so 2 is the third record, the one with id 3. Those
    // before it are still loaded.
    EXPECT_EQ(read.First()->record, 2u);
    ASSERT_NE(StoredWindow(m_handler, 2), nullptr);
    EXPECT_EQ(StoredWindow(m_handler, 3), nullptr);

    const PersWndSetting fresh = WindowRecord({5, 5, 405, 305});
    // Added after the read, which would otherwise have dropped it with the rest of the map.
    m_handler.AddWndSettings(9, &fresh);
    const Gen::FileResult write = m_handler.WriteSettingsFileResult(m_file);
    EXPECT_TRUE(write.ok()) << write.Message(m_file);
    ASSERT_TRUE(write.keptAs);
    EXPECT_EQ(*write.keptAs, m_dir / "settings.xml.damaged");
    EXPECT_EQ(lkptest::ReadAll(*write.keptAs), damaged);

    // The new file reads whole; a later write replaces it without keeping.
    KCLkpLayoutkeepHandler reader;
    EXPECT_TRUE(reader.ReadSettingsFileResult(m_file).ok());
    EXPECT_NE(StoredWindow(reader, 9), nullptr);
    // The damage has been dealt with by now, so this write reports no kept file and no numbered
    // copy appears.
    const Gen::FileResult again = m_handler.WriteSettingsFileResult(m_file);
    EXPECT_TRUE(again.ok());
    EXPECT_FALSE(again.keptAs);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "settings.xml.damaged.1"));
    EXPECT_EQ(lkptest::ReadAll(m_dir / "settings.xml.damaged"), damaged);
}

// The entry points without a result keep a damaged file the same way, and an
// earlier kept file is never replaced: the next free number is taken.
TEST_F(HandlerFileTest, KeptFilesAreNumberedAndNeverReplaced) {
    // Takes the plain name in advance with unrelated content, so the two damaged files below have
    // to go to .1 and .2.
    lkptest::WriteAll(m_dir / "settings.xml.damaged", "kept by an earlier run");
    // Two kinds of damage: a complete file with one bad record, and a text that breaks off inside
    // a tag.
    for (const std::string& bytes :
         {DamagedFile(m_dir / "scratch.xml"), std::string("<DI_COMPONENTS><DI_COMPO")}) {
        lkptest::WriteAll(m_file, bytes);
        // The order matters: the read finds the damage, and the write after it puts the file aside
        // before replacing it.
        m_handler.ReadSettingsFile(m_file);
        m_handler.WriteSettingsFile(m_file);
    }
    EXPECT_EQ(lkptest::ReadAll(m_dir / "settings.xml.damaged"), "kept by an earlier run");
    // The helper builds the same bytes on every call, so calling it again gives the expected
    // content.
    EXPECT_EQ(lkptest::ReadAll(m_dir / "settings.xml.damaged.1"),
              DamagedFile(m_dir / "scratch.xml"));
    EXPECT_EQ(lkptest::ReadAll(m_dir / "settings.xml.damaged.2"), "<DI_COMPONENTS><DI_COMPO");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "settings.xml.damaged.3"));
}

// Three files with nothing to rescue: one that reads whole, one that does not exist and one
// without a byte. None of them may leave a .damaged file behind.
TEST_F(HandlerFileTest, WholeMissingAndEmptyFilesAreReplacedUnkept) {
    const PersWndSetting rec = WindowRecord({5, 5, 405, 305});
    m_handler.AddWndSettings(4, &rec);
    m_handler.WriteSettingsFile(m_file);
    const Gen::FileResult whole = m_handler.ReadSettingsFileResult(m_file);
    EXPECT_TRUE(whole.ok()) << whole.Message(m_file);
    EXPECT_FALSE(m_handler.WriteSettingsFileResult(m_file).keptAs);

    const std::filesystem::path none = m_dir / "none.xml";
    EXPECT_TRUE(m_handler.ReadSettingsFileResult(none).IsMissing());
    EXPECT_FALSE(m_handler.WriteSettingsFileResult(none).keptAs);

    const std::filesystem::path empty = m_dir / "empty.xml";
    lkptest::WriteAll(empty, "");
    // An empty file is reported as a problem, unlike a whole one, yet it holds no data worth
    // keeping.
    EXPECT_EQ(m_handler.ReadSettingsFileResult(empty).First()->what, Gen::FileProblem::eEmpty);
    EXPECT_FALSE(m_handler.WriteSettingsFileResult(empty).keptAs);
    for (const char* name : {"settings.xml.damaged", "none.xml.damaged", "empty.xml.damaged"}) {
        EXPECT_FALSE(std::filesystem::exists(m_dir / name)) << name;
    }
}

// A damaged file that cannot be kept is not replaced, and the write says so.
TEST_F(HandlerFileTest, DamagedFileThatCannotBeKeptIsNotReplaced) {
    const std::string damaged = DamagedFile(m_dir / "scratch.xml");
    lkptest::WriteAll(m_file, damaged);
    m_handler.ReadSettingsFile(m_file);
    // Makes the step fail that puts the damaged file aside, before the new content could take its
    // place.
    Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::SyncDir, 1);
    Gen::FileResult write;
    {
        // The failing operations are in force only inside this block; the write further down runs
        // with the ordinary ones.
        Gen::ScopedFileOps use(&failing);
        write = m_handler.WriteSettingsFileResult(m_file);
    }
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.First()->what, Gen::FileProblem::eWriteFailed);
    EXPECT_TRUE(write.IsWriteProblem());
    EXPECT_FALSE(write.keptAs);
    // The damaged file is then the only copy of its data, so it must be untouched, and no
    // half-made copy may remain.
    EXPECT_EQ(lkptest::ReadAll(m_file), damaged);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "settings.xml.damaged"));
    // Still remembered: the next write keeps it.
    EXPECT_TRUE(m_handler.WriteSettingsFileResult(m_file).keptAs);
    EXPECT_EQ(lkptest::ReadAll(m_dir / "settings.xml.damaged"), damaged);
}

// A save that kept the damaged file but could not replace it leaves it kept
// once: the next save finds that copy and makes no second one.
TEST_F(HandlerFileTest, ADamagedFileIsNeverKeptTwice) {
    const std::string damaged = DamagedFile(m_dir / "scratch.xml");
    lkptest::WriteAll(m_file, damaged);
    m_handler.ReadSettingsFile(m_file);
    // Here the fault comes later than in the test above: the copy is already made when the rename
    // that would put the new file in place fails.
    Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Rename, 1, ENOSPC);
    Gen::FileResult first;
    {
        Gen::ScopedFileOps use(&failing);
        first = m_handler.WriteSettingsFileResult(m_file);
    }
    EXPECT_TRUE(first.IsWriteProblem());
    // A failed write can still carry keptAs, so a caller has to look at it separately from ok().
    ASSERT_TRUE(first.keptAs);
    EXPECT_EQ(lkptest::ReadAll(m_file), damaged);
    const Gen::FileResult again = m_handler.WriteSettingsFileResult(m_file);
    EXPECT_TRUE(again.ok()) << again.Message(m_file);
    // The retry reports the path of the copy made by the failed save, although it makes none
    // itself.
    EXPECT_EQ(again.keptAs, first.keptAs);
    EXPECT_EQ(lkptest::ReadAll(m_dir / "settings.xml.damaged"), damaged);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "settings.xml.damaged.1"));
}

// An application tells a failed save from a saved file, and learns why.
TEST_F(HandlerFileTest, FailedSaveSaysWhy) {
    const PersWndSetting rec = WindowRecord({5, 5, 405, 305});
    m_handler.AddWndSettings(4, &rec);
    // A good file has to be there first, to show that a failed save leaves the previous one as it
    // was.
    ASSERT_TRUE(m_handler.WriteSettingsFileResult(m_file).ok());
    const std::string before = lkptest::ReadAll(m_file);
    // Makes the map differ from the file. Without it, the comparison with the earlier bytes would
    // hold even if the save had gone through.
    m_handler.AddWndSettings(5, &rec);

    Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Rename, 1, ENOSPC);
    Gen::FileResult write;
    {
        Gen::ScopedFileOps use(&failing);
        write = m_handler.WriteSettingsFileResult(m_file);
    }
    ASSERT_FALSE(write.ok());
    EXPECT_TRUE(write.IsWriteProblem());
    EXPECT_EQ(write.First()->what, Gen::FileProblem::eWriteFailed);
    // The reason is the system's own text for the error code, so it can be shown to the user as it
    // is.
    EXPECT_EQ(write.First()->reason, std::strerror(ENOSPC));
    EXPECT_EQ(lkptest::ReadAll(m_file), before);
}

TEST_F(HandlerFileTest, DockSettingsFileIsTheStoreFile) {
    const std::filesystem::path storeFile = m_dir / "dock.dat";
    const std::u16string strKey =
        u"Software\\Karvex Information Technology\\Product\\17.0\\DockingLayout";
    // The key above ends in this name, which sends it to the file. The path is registered before
    // any store opens the key.
    KCLkpSettingsStore::AddRedirectedRegPath(u"DockingLayout");
    m_handler.SetDockSettingsFile(storeFile);
    {
        // The inner scope matters: the value reaches the file when the store is destroyed, not
        // when Write returns.
        KCLkpSettingsStore store;
        ASSERT_TRUE(store.CreateKey(strKey.c_str()));
        ASSERT_TRUE(store.Write(u"Bars", DWORD{7}));
    }  // a changed map is written when the store goes
    EXPECT_TRUE(std::filesystem::exists(storeFile));

    // Without this detour the value could be answered from memory. After it, the 7 read below can
    // only come from dock.dat.
    m_handler.SetDockSettingsFile(m_dir / "other.dat");  // empties the shared map
    m_handler.SetDockSettingsFile(storeFile);
    KCLkpSettingsStore store;  // loads the file again
    ASSERT_TRUE(store.Open(strKey.c_str()));
    DWORD dwBars = 0;
    ASSERT_TRUE(store.Read(u"Bars", dwBars));
    EXPECT_EQ(dwBars, 7U);
}

}  // namespace
}  // namespace coretest
