// The handler's file entry points: the save pass before writing, writing all or
// some entries, reading into a handler whose objects hold records, and the
// file of the redirected settings store.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "desk_fixture.h"
#include "platform/mfc/cstring.h"
#include "store/settings_store.h"
#include "tests/support/scratch_dir.h"

namespace coretest {
using lkptest::ScratchDir;
namespace {

class HandlerFileTest : public DeskTest {
  protected:
    ScratchDir m_dir;
    const std::filesystem::path m_file = m_dir / "settings.xml";
};

TEST_F(HandlerFileTest, WriteSavesOpenWindowsAndKeepsThemRegistered) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 3, false, false, false);
    ASSERT_TRUE(wnd.CreateEx(0, u"Frame", u"Open", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                             nullptr));
    m_handler.WriteSettingsFile(m_file);
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&settings));
    ASSERT_NE(StoredWindow(m_handler, 3), nullptr);

    KCLkpLayoutkeepHandler reader;
    reader.ReadSettingsFile(m_file);
    const PersWndSetting* pRead = StoredWindow(reader, 3);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_rcWindow, (RECT{100, 100, 500, 400}));
    EXPECT_EQ(pRead->m_strWindowName, u"Open");

    // Still registered: its destruction saves it again.
    wnd.MoveWindow(200, 200, 400, 300);
    wnd.DestroyWindow();
    EXPECT_EQ(StoredWindow(m_handler, 3)->m_rcWindow, (RECT{200, 200, 600, 500}));
}

TEST_F(HandlerFileTest, WriteWithIdsWritesOnlyThoseListed) {
    for (LONG lId : {1, 2, 3}) {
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
    m_handler.AddWndSettings(4, &stale);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 3, false, false, false);

    m_handler.ReadSettingsFile(m_file);
    EXPECT_EQ(settings.GetOwnSavedWndSetting()->m_rcWindow, (RECT{100, 100, 400, 300}));
    EXPECT_EQ(StoredWindow(m_handler, 3)->m_rcWindow, (RECT{500, 500, 900, 800}));
    EXPECT_EQ(m_handler.GetWndSettings(4), nullptr);

    // The creation takes the file's record.
    ASSERT_TRUE(
        wnd.CreateEx(0, u"Frame", u"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{500, 500, 900, 800}));

    m_handler.ReadSettingsFile(m_dir / "missing.xml");
    EXPECT_EQ(m_handler.GetWndSettings(3), nullptr);
}

TEST_F(HandlerFileTest, DockSettingsFileIsTheStoreFile) {
    const std::filesystem::path storeFile = m_dir / "dock.dat";
    const std::u16string strKey =
        u"Software\\Karvex Information Technology\\Product\\17.0\\DockingLayout";
    KCLkpSettingsStore::AddRedirectedRegPath(u"DockingLayout");
    m_handler.SetDockSettingsFile(storeFile);
    {
        KCLkpSettingsStore store;
        ASSERT_TRUE(store.CreateKey(strKey.c_str()));
        ASSERT_TRUE(store.Write(u"Bars", DWORD{7}));
    }  // a changed map is written when the store goes
    EXPECT_TRUE(std::filesystem::exists(storeFile));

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
