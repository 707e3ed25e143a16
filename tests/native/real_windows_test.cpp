// The library on real Win32 windows (Windows build, run under Wine): windows
// registered with a handler are saved from the real window at destruction
// (rectangle, title, maximised state, a child's place in its parent's client
// area) and put back the next run, through the rewrite of the creation
// parameters that the next hook of the chain sees, the posted maximise and the
// real MonitorFromRect; a second process reads what the first wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "model/saved_settings.h"
#include "tests/native/native_fixture.h"
#include "tests/support/scratch_dir.h"

namespace lkpnative {
namespace {

const LONG kMainId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"NativeMain"));
const LONG kChildId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"NativeChild"));

const PersWndSetting* RecordOf(const KCLkpWndSettings& settings) {
    return dynamic_cast<const PersWndSetting*>(settings.GetSavedWndSetting());
}

class RealWindows : public ::testing::Test {
  protected:
    void SetUp() override { RegisterFrameClass(); }
    void TearDown() override { Pump(); }

    // The first run: a frame opened, moved, renamed, given a table layout and
    // maximised when `bMaximise`, with a child moved in it; then closed and
    // the settings file written.
    void FirstRun(bool bMaximise) {
        KCLkpLayoutkeepHandler handler;
        KCLkpWndSettings main(&handler);
        KCLkpWndSettings child(&handler);
        CWnd mainWnd;
        CWnd childWnd;
        main.CreateWndSetting(&mainWnd, kMainId, false, false, false);
        ASSERT_TRUE(mainWnd.CreateEx(0, kFrameClass, L"First", WS_OVERLAPPEDWINDOW, 100, 100, 400,
                                     300, nullptr, nullptr));
        child.CreateWndSetting(&childWnd, kChildId, false, false, false);
        ASSERT_TRUE(childWnd.CreateEx(0, kFrameClass, L"Child", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                      5, 5, 100, 80, mainWnd.m_hWnd, nullptr));
        ::MoveWindow(mainWnd.m_hWnd, 220, 160, 640, 480, TRUE);
        ::MoveWindow(childWnd.m_hWnd, 30, 40, 200, 100, TRUE);
        ::SetWindowTextW(mainWnd.m_hWnd, L"Fenêtre déplacée");
        main.SaveColumnInfo(0, {180, 1, true}, Lkp::g_strDefault);
        main.SaveColumnInfo(1, {70, 0, false}, Lkp::g_strDefault);
        if (bMaximise) {
            ::ShowWindow(mainWnd.m_hWnd, SW_MAXIMIZE);
            Pump();
            ASSERT_TRUE(::IsZoomed(mainWnd.m_hWnd));
        }
        // The child goes with its parent, each saved from its real window.
        ASSERT_TRUE(mainWnd.DestroyWindow());
        handler.WriteSettingsFile(m_file);
    }

    lkptest::ScratchDir m_dir;
    std::filesystem::path m_file = m_dir / "native-settings.xml";
};

TEST_F(RealWindows, SavedFromTheRealWindowsAndPutBackTheNextRun) {
    FirstRun(false);

    CreationSpy spy;  // older than the handler's hook: sees what it left
    ASSERT_TRUE(spy.Installed());
    KCLkpLayoutkeepHandler handler;
    handler.ReadSettingsFile(m_file);
    KCLkpWndSettings main(&handler);
    KCLkpWndSettings child(&handler);
    CWnd mainWnd;
    CWnd childWnd;
    main.CreateWndSetting(&mainWnd, kMainId, false, false, false);
    const PersWndSetting* record = RecordOf(main);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_rcWindow, (RECT{220, 160, 860, 640}));
    EXPECT_EQ(record->m_strWindowName, u"Fenêtre déplacée");
    EXPECT_FALSE(record->m_bMaximized);
    Lkp::ColumnInfo column{};
    ASSERT_TRUE(main.GetColumnInfo(0, column, Lkp::g_strDefault));
    EXPECT_EQ(column.m_nWidth, 180);
    EXPECT_EQ(column.m_nPosition, 1);
    ASSERT_TRUE(main.GetColumnInfo(1, column, Lkp::g_strDefault));
    EXPECT_FALSE(column.m_bVisible);

    ASSERT_TRUE(mainWnd.CreateEx(0, kFrameClass, L"Second", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                 nullptr, nullptr));
    ASSERT_TRUE(spy.Seen().has_value());
    EXPECT_EQ(*spy.Seen(), (RECT{220, 160, 640, 480}));  // x, y, cx, cy
    EXPECT_EQ(WindowRect(mainWnd.m_hWnd), (RECT{220, 160, 860, 640}));

    child.CreateWndSetting(&childWnd, kChildId, false, false, false);
    const PersWndSetting* childRecord = RecordOf(child);
    ASSERT_NE(childRecord, nullptr);
    EXPECT_EQ(childRecord->m_rcWindow, (RECT{30, 40, 230, 140}));  // in the parent's client area
    ASSERT_TRUE(childWnd.CreateEx(0, kFrameClass, L"Child", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5,
                                  100, 80, mainWnd.m_hWnd, nullptr));
    EXPECT_EQ(*spy.Seen(), (RECT{30, 40, 200, 100}));
    POINT origin{0, 0};
    ClientToScreen(mainWnd.m_hWnd, &origin);
    EXPECT_EQ(WindowRect(childWnd.m_hWnd),
              (RECT{origin.x + 30, origin.y + 40, origin.x + 230, origin.y + 140}));
    mainWnd.DestroyWindow();
}

TEST_F(RealWindows, AMaximisedFrameComesBackMaximised) {
    FirstRun(true);

    KCLkpLayoutkeepHandler handler;
    handler.ReadSettingsFile(m_file);
    KCLkpWndSettings main(&handler);
    CWnd mainWnd;
    main.CreateWndSetting(&mainWnd, kMainId, false, false, false);
    ASSERT_NE(RecordOf(main), nullptr);
    EXPECT_TRUE(RecordOf(main)->m_bMaximized);
    ASSERT_TRUE(mainWnd.CreateEx(0, kFrameClass, L"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 300, 200, nullptr, nullptr));
    EXPECT_FALSE(::IsZoomed(mainWnd.m_hWnd));  // the maximise is posted
    Pump();
    EXPECT_TRUE(::IsZoomed(mainWnd.m_hWnd));
    mainWnd.DestroyWindow();
}

TEST_F(RealWindows, ASavedPlaceOffEveryMonitorOpensAt100With100WithItsSize) {
    // Beyond the right edge of the one screen Wine offers here.
    const int x = GetSystemMetrics(SM_CXVIRTUALSCREEN) + GetSystemMetrics(SM_XVIRTUALSCREEN) + 500;
    PersWndSetting saved;
    saved.m_rcWindow = {x, 200, x + 500, 550};
    saved.m_strWindowName = u"Away";
    {
        RECT rc = saved.m_rcWindow;
        ASSERT_EQ(MonitorFromRect(&rc, MONITOR_DEFAULTTONULL), nullptr);
    }
    CreationSpy spy;
    KCLkpLayoutkeepHandler handler;
    handler.AddWndSettings(kMainId, &saved);
    KCLkpWndSettings main(&handler);
    CWnd mainWnd;
    main.CreateWndSetting(&mainWnd, kMainId, false, false, false);
    ASSERT_TRUE(mainWnd.CreateEx(0, kFrameClass, L"Away", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                                 nullptr, nullptr));
    ASSERT_TRUE(spy.Seen().has_value());
    EXPECT_EQ(*spy.Seen(), (RECT{100, 100, 500, 350}));
    EXPECT_EQ(WindowRect(mainWnd.m_hWnd), (RECT{100, 100, 600, 450}));
    mainWnd.DestroyWindow();
}

// A dialog (a popup with a caption, owned by the frame) is saved in screen
// coordinates when its owner takes it along, and opens there the next time.
TEST_F(RealWindows, AnOwnedDialogIsSavedWithItsOwnerAndPutBack) {
    const LONG dialogId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"NativeDialog"));
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    {
        KCLkpLayoutkeepHandler handler;
        KCLkpWndSettings dialog(&handler);
        CWnd frameWnd;
        CWnd dialogWnd;
        ASSERT_TRUE(frameWnd.CreateEx(0, kFrameClass, L"Owner", WS_OVERLAPPEDWINDOW, 50, 50, 900,
                                      700, nullptr, nullptr));
        dialog.CreateWndSetting(&dialogWnd, dialogId, false, false, false);
        ASSERT_TRUE(dialogWnd.CreateEx(0, kFrameClass, L"Options", style, 300, 200, 480, 360,
                                       frameWnd.m_hWnd, nullptr));
        ::MoveWindow(dialogWnd.m_hWnd, 700, 420, 520, 300, TRUE);
        ASSERT_TRUE(frameWnd.DestroyWindow());  // the owned dialog goes first
        EXPECT_FALSE(::IsWindow(dialogWnd.m_hWnd));
        handler.WriteSettingsFile(m_file);
    }
    CreationSpy spy;
    KCLkpLayoutkeepHandler handler;
    handler.ReadSettingsFile(m_file);
    KCLkpWndSettings dialog(&handler);
    CWnd frameWnd;
    CWnd dialogWnd;
    ASSERT_TRUE(frameWnd.CreateEx(0, kFrameClass, L"Owner", WS_OVERLAPPEDWINDOW, 10, 10, 900, 700,
                                  nullptr, nullptr));
    dialog.CreateWndSetting(&dialogWnd, dialogId, false, false, false);
    ASSERT_NE(RecordOf(dialog), nullptr);
    EXPECT_EQ(RecordOf(dialog)->m_rcWindow, (RECT{700, 420, 1220, 720}));
    EXPECT_EQ(RecordOf(dialog)->m_strWindowName, u"Options");
    ASSERT_TRUE(dialogWnd.CreateEx(0, kFrameClass, L"Options", style, 300, 200, 480, 360,
                                   frameWnd.m_hWnd, nullptr));
    EXPECT_EQ(*spy.Seen(), (RECT{700, 420, 520, 300}));
    EXPECT_EQ(WindowRect(dialogWnd.m_hWnd), (RECT{700, 420, 1220, 720}));
    EXPECT_EQ(::GetWindow(dialogWnd.m_hWnd, GW_OWNER), frameWnd.m_hWnd);
    frameWnd.DestroyWindow();
}

// Two dialogs of one frame saved under one id: the one registered later wins,
// as on the simulated desktop in either Z-order (Windows destroys the newest
// first).
TEST_F(RealWindows, OfTwoOwnedDialogsUnderOneIdTheOneRegisteredLaterWins) {
    const LONG dialogId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"NativeTwin"));
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    KCLkpLayoutkeepHandler handler;
    KCLkpWndSettings second(&handler);
    KCLkpWndSettings first(&handler);
    CWnd frameWnd, firstWnd, secondWnd;
    second.CreateWndSetting(&secondWnd, dialogId, false, false, false);
    first.CreateWndSetting(&firstWnd, dialogId, false, false, false);
    ASSERT_TRUE(frameWnd.CreateEx(0, kFrameClass, L"Owner", WS_OVERLAPPEDWINDOW, 50, 50, 900, 700,
                                  nullptr, nullptr));
    ASSERT_TRUE(firstWnd.CreateEx(0, kFrameClass, L"First", style, 200, 200, 400, 300,
                                  frameWnd.m_hWnd, nullptr));
    ASSERT_TRUE(secondWnd.CreateEx(0, kFrameClass, L"Second", style, 300, 300, 400, 300,
                                   frameWnd.m_hWnd, nullptr));
    ASSERT_TRUE(frameWnd.DestroyWindow());
    const auto* saved = dynamic_cast<const PersWndSetting*>(handler.GetWndSettings(dialogId));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->m_rcWindow, (RECT{200, 200, 600, 500}));
    EXPECT_EQ(saved->m_strWindowName, u"First");
}

// A minimised frame moved to its saved place stays minimised and is restored
// there.
TEST_F(RealWindows, AMinimisedFrameMovedToItsSavedPlaceIsRestoredThere) {
    PersWndSetting saved;
    saved.m_rcWindow = {300, 200, 900, 650};
    KCLkpLayoutkeepHandler handler;
    handler.AddWndSettings(kMainId, &saved);
    KCLkpWndSettings main(&handler);
    CWnd mainWnd;
    main.CreateWndSetting(&mainWnd, kMainId, false, false, false);
    ASSERT_TRUE(mainWnd.CreateEx(0, kFrameClass, L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                 300, 200, nullptr, nullptr));
    ::MoveWindow(mainWnd.m_hWnd, 100, 100, 500, 400, TRUE);
    ::ShowWindow(mainWnd.m_hWnd, SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(::IsIconic(mainWnd.m_hWnd));
    main.MoveToSavedPosition();
    Pump();
    EXPECT_TRUE(::IsIconic(mainWnd.m_hWnd));
    ::ShowWindow(mainWnd.m_hWnd, SW_RESTORE);
    Pump();
    EXPECT_EQ(WindowRect(mainWnd.m_hWnd), (RECT{300, 200, 900, 650}));
    mainWnd.DestroyWindow();
}

// A family of windows that share default ids: the first opens at the
// family's default record, the next ones cascade from the window below
// them, and each is saved under its own id at destruction.
TEST_F(RealWindows, AFamilyOpensFromItsDefaultRecordAndCascades) {
    CreationSpy spy;
    KCLkpLayoutkeepHandler handler;
    std::vector<std::unique_ptr<KCLkpWndSettings>> settings;
    std::vector<std::unique_ptr<CWnd>> windows;
    for (ULONG n = 0; n < 3; ++n) {
        settings.push_back(std::make_unique<KCLkpWndSettings>(&handler));
        settings.back()->SetDefault(0, n, true);
        windows.push_back(std::make_unique<CWnd>());
    }
    PersWndSetting familyDefault;
    familyDefault.m_rcWindow = {260, 160, 1060, 760};
    familyDefault.m_strWindowName = u"Document";
    handler.InsertNewWndSettings(settings[0]->GetDefaultId(), &familyDefault);

    for (ULONG n = 0; n < 3; ++n) {
        const LONG id = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"NativeDocument", n + 1));
        settings[n]->CreateWndSetting(windows[n].get(), id, false, false, false);
        ASSERT_TRUE(windows[n]->CreateEx(0, kFrameClass, L"Document", WS_OVERLAPPEDWINDOW,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                         nullptr, nullptr));
        const LONG offset = 30 * static_cast<LONG>(n);
        ASSERT_TRUE(spy.Seen().has_value());
        EXPECT_EQ(*spy.Seen(), (RECT{260 + offset, 160 + offset, 800, 600})) << "document " << n;
        EXPECT_EQ(WindowRect(windows[n]->m_hWnd),
                  (RECT{260 + offset, 160 + offset, 1060 + offset, 760 + offset}))
            << "document " << n;
    }
    ::MoveWindow(windows[1]->m_hWnd, 500, 300, 700, 500, TRUE);
    for (auto& w : windows) ASSERT_TRUE(w->DestroyWindow());
    const auto* second = dynamic_cast<const PersWndSetting*>(handler.GetWndSettings(
        static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"NativeDocument", 2))));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_rcWindow, (RECT{500, 300, 1200, 800}));
}

// The second process of SettingsWrittenByOneProcessAreReadByAnother: started
// by it with LKP_NATIVE_SETTINGS naming the file; passes when the file's frame
// comes back as the first process left it (its place rewritten into the
// creation parameters).
TEST(RealWindowsSecondProcess, DISABLED_ReadsTheFirstProcessFile) {
    const char* file = std::getenv("LKP_NATIVE_SETTINGS");
    ASSERT_NE(file, nullptr);
    RegisterFrameClass();
    CreationSpy spy;
    KCLkpLayoutkeepHandler handler;
    handler.ReadSettingsFile(std::filesystem::u8path(file));
    KCLkpWndSettings main(&handler);
    CWnd mainWnd;
    main.CreateWndSetting(&mainWnd, kMainId, false, false, false);
    ASSERT_NE(RecordOf(main), nullptr);
    EXPECT_EQ(RecordOf(main)->m_strWindowName, u"Fenêtre déplacée");
    EXPECT_FALSE(RecordOf(main)->m_bMaximized);
    ASSERT_TRUE(mainWnd.CreateEx(0, kFrameClass, L"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 300, 200, nullptr, nullptr));
    ASSERT_TRUE(spy.Seen().has_value());
    EXPECT_EQ(*spy.Seen(), (RECT{220, 160, 640, 480}));
    Pump();
    EXPECT_EQ(WindowRect(mainWnd.m_hWnd), (RECT{220, 160, 860, 640}));
    EXPECT_FALSE(::IsZoomed(mainWnd.m_hWnd));
    mainWnd.DestroyWindow();
}

TEST_F(RealWindows, SettingsWrittenByOneProcessAreReadByAnother) {
    FirstRun(false);
    wchar_t self[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    ASSERT_TRUE(SetEnvironmentVariableW(L"LKP_NATIVE_SETTINGS", m_file.c_str()));
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_filter=RealWindowsSecondProcess.* "
                           L"--gtest_also_run_disabled_tests";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u) << "the second process did not find the windows where the first left them";
}

}  // namespace
}  // namespace lkpnative
