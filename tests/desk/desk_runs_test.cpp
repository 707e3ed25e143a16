// Runs of an application with real windows on Wine desks of several monitors
// (Windows build). Each test is one run, in a process of its own, on the desk
// that tests/desk/desk-run started for it: it reads the settings file the run
// before wrote, opens its frames through the library, checks where they
// opened, does what the user of that run does and writes the file again. The
// runs of one case follow each other, with Wine restarted in between when the
// monitors change (tests/CMakeLists.txt lists the cases). They are DISABLED_
// so that the program run by hand, on whatever desk, runs none of them.
//
// Desks (scripts/wine-env): `two` is the primary (0, 0, 1920, 1080) with a
// second monitor (1920, 0, 3200, 1024) right of it, `one` the primary alone,
// `left` the second at (-1280, 0, 0, 1024), `above` at (320, -1024, 1600, 0).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/layoutkeep_handler.h"
#include "core/monitor_aware_wnd_settings.h"
#include "core/wnd_settings.h"
#include "tests/native/native_fixture.h"
#include "tests/support/window_place.h"

namespace lkpdesk {
namespace {

using lkpnative::kFrameClass;
using lkpnative::Pump;
using lkptest::MonitorOf;
using lkptest::NormalOf;  // workspace coordinates: the screen's on these desks

const LONG kAwareId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"DeskAware"));
const LONG kAwareMaxId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"DeskAwareMaximised"));
const LONG kPlainId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"DeskPlain"));

constexpr RECT kPrimary = {0, 0, 1920, 1080};
constexpr RECT kSecond = {1920, 0, 3200, 1024};
constexpr RECT kLeft = {-1280, 0, 0, 1024};
constexpr RECT kAbove = {320, -1024, 1600, 0};

constexpr RECT kAsked = {60, 40, 700, 520};         // where the application asks for it
constexpr RECT kOnSecond = {2000, 100, 2800, 700};  // where the user puts it
constexpr RECT kOnLeft = {-1100, 200, -300, 800};
constexpr RECT kOnAbove = {400, -900, 1200, -300};
// kOnSecond with the second monitor gone: at the same offset from the
// primary's corner, as the monitor-aware class fits it.
constexpr RECT kFittedOnPrimary = {80, 100, 880, 700};
constexpr RECT kMovedOnPrimary = {500, 300, 1300, 900};

std::filesystem::path SettingsFile() {
    const char* dir = std::getenv("LKP_DESK_DIR");
    return std::filesystem::u8path(dir != nullptr ? dir : ".") / "desk-settings.xml";
}

void Move(HWND h, const RECT& rc) {
    ::MoveWindow(h, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    Pump();
}

// One frame of the run: where it opened and what the user does with it.
struct Frame {
    LONG lId;
    bool bAware;                       // KCLkpMonitorAwareWndSettings, else KCLkpWndSettings
    std::function<void(HWND)> opened;  // checks, when the frame shows
    std::function<void(HWND)> user;    // then acts on it
};

// One run of the application: reads the settings file (none the first time),
// opens the frames, lets the checks and the user act, closes the frames and
// writes the file.
void AppRun(const std::vector<Frame>& frames) {
    lkpnative::RegisterFrameClass();
    KCLkpLayoutkeepHandler handler;
    const std::filesystem::path file = SettingsFile();
    if (std::filesystem::exists(file)) {
        ASSERT_TRUE(handler.ReadSettingsFileResult(file).ok());
    }
    std::vector<std::unique_ptr<KCLkpWndSettings>> settings;
    std::vector<std::unique_ptr<CWnd>> windows;
    for (const Frame& f : frames) {
        settings.push_back(f.bAware ? std::make_unique<KCLkpMonitorAwareWndSettings>(&handler)
                                    : std::make_unique<KCLkpWndSettings>(&handler));
        windows.push_back(std::make_unique<CWnd>());
        settings.back()->CreateWndSetting(windows.back().get(), f.lId, false, false, false);
        ASSERT_TRUE(windows.back()->CreateEx(
            0, kFrameClass, L"Desk", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kAsked.left, kAsked.top,
            kAsked.right - kAsked.left, kAsked.bottom - kAsked.top, nullptr, nullptr));
    }
    Pump();  // the posted maximise commands
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        if (frames[i].opened) frames[i].opened(windows[i]->m_hWnd);
        if (frames[i].user) frames[i].user(windows[i]->m_hWnd);
    }
    for (auto& w : windows) ASSERT_TRUE(w->DestroyWindow());  // each saved as it goes
    const Gen::FileResult written = handler.WriteSettingsFileResult(file);
    EXPECT_TRUE(written.ok()) << written.Message(file);
}

void ExpectFresh(HWND h) {
    EXPECT_EQ(NormalOf(h), kAsked);
    EXPECT_FALSE(IsZoomed(h));
}

// Normal at `rc`, on `monitor`.
std::function<void(HWND)> ExpectAt(RECT rc, RECT monitor) {
    return [=](HWND h) {
        EXPECT_FALSE(IsZoomed(h));
        EXPECT_EQ(NormalOf(h), rc);
        EXPECT_EQ(lkpnative::WindowRect(h), rc);
        EXPECT_EQ(MonitorOf(h), monitor);
    };
}

// Maximised on `monitor`; restored, at `rc`.
std::function<void(HWND)> ExpectMaximisedOn(RECT monitor, RECT rc) {
    return [=](HWND h) {
        EXPECT_TRUE(IsZoomed(h));
        EXPECT_EQ(MonitorOf(h), monitor);
        const RECT work = lkptest::MonitorInfoOf(h).rcWork;
        const RECT now = lkpnative::WindowRect(h);
        EXPECT_TRUE(now.left <= work.left && now.top <= work.top && now.right >= work.right &&
                    now.bottom >= work.bottom)
            << "does not cover its monitor's work area";
        EXPECT_EQ(NormalOf(h), rc);
        ShowWindow(h, SW_RESTORE);
        Pump();
        EXPECT_FALSE(IsZoomed(h));
        EXPECT_EQ(lkpnative::WindowRect(h), rc);
    };
}

std::function<void(HWND)> UserMoves(RECT rc) {
    return [=](HWND h) { Move(h, rc); };
}

std::function<void(HWND)> UserMaximisesAt(RECT rc, RECT monitor) {
    return [=](HWND h) {
        Move(h, rc);
        ShowWindow(h, SW_MAXIMIZE);
        Pump();
        EXPECT_TRUE(IsZoomed(h));
        EXPECT_EQ(MonitorOf(h), monitor);
    };
}

// --- Maximised on the second monitor, and back (desks: two, two) -------------

TEST(DeskRuns, DISABLED_MaximiseOnTheSecond) {
    AppRun({{kAwareId, true, ExpectFresh, UserMaximisesAt(kOnSecond, kSecond)}});
}

TEST(DeskRuns, DISABLED_ComesBackMaximisedOnTheSecond) {
    AppRun({{kAwareId, true, ExpectMaximisedOn(kSecond, kOnSecond), nullptr}});
}

// --- The second monitor gone and back (two, one, two), and a move made while
// it was gone (two, one, one, two) ---------------------------------------------

TEST(DeskRuns, DISABLED_LeaveOnTheSecond) {
    AppRun({{kAwareId, true, ExpectFresh, UserMoves(kOnSecond)}});
}

TEST(DeskRuns, DISABLED_FittedOntoThePrimary) {
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    AppRun({{kAwareId, true, ExpectAt(kFittedOnPrimary, kPrimary), nullptr}});
}

TEST(DeskRuns, DISABLED_BackOnTheSecond) {
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    AppRun({{kAwareId, true, ExpectAt(kOnSecond, kSecond), nullptr}});
}

TEST(DeskRuns, DISABLED_MovedWhileTheSecondIsGone) {
    AppRun({{kAwareId, true, ExpectAt(kFittedOnPrimary, kPrimary), UserMoves(kMovedOnPrimary)}});
}

TEST(DeskRuns, DISABLED_KeepsTheMoveWhileTheSecondIsGone) {
    AppRun({{kAwareId, true, ExpectAt(kMovedOnPrimary, kPrimary), nullptr}});
}

// --- The plain class with a real second monitor (two, two, one): a place on
// the second monitor is valid while it is there, (100, 100) with the saved
// size once it is gone ---------------------------------------------------------

TEST(DeskRuns, DISABLED_PlainLeaveOnTheSecond) {
    AppRun({{kPlainId, false, ExpectFresh, UserMoves(kOnSecond)}});
}

TEST(DeskRuns, DISABLED_PlainOpensOnTheSecond) {
    AppRun({{kPlainId, false, ExpectAt(kOnSecond, kSecond), nullptr}});
}

TEST(DeskRuns, DISABLED_PlainOpensAt100With100) {
    AppRun({{kPlainId, false, ExpectAt({100, 100, 900, 700}, kPrimary), nullptr}});
}

// --- A monitor left of the primary (left, left) and above it (above, above):
// negative coordinates, for both classes and a maximised frame ------------------

TEST(DeskRuns, DISABLED_LeaveLeftOfThePrimary) {
    AppRun({{kAwareId, true, ExpectFresh, UserMoves(kOnLeft)},
            {kAwareMaxId, true, ExpectFresh, UserMaximisesAt(kOnLeft, kLeft)},
            {kPlainId, false, ExpectFresh, UserMoves(kOnLeft)}});
}

TEST(DeskRuns, DISABLED_BackLeftOfThePrimary) {
    AppRun({{kAwareId, true, ExpectAt(kOnLeft, kLeft), nullptr},
            {kAwareMaxId, true, ExpectMaximisedOn(kLeft, kOnLeft), nullptr},
            {kPlainId, false, ExpectAt(kOnLeft, kLeft), nullptr}});
}

TEST(DeskRuns, DISABLED_LeaveAboveThePrimary) {
    AppRun({{kAwareId, true, ExpectFresh, UserMoves(kOnAbove)},
            {kAwareMaxId, true, ExpectFresh, UserMaximisesAt(kOnAbove, kAbove)},
            {kPlainId, false, ExpectFresh, UserMoves(kOnAbove)}});
}

TEST(DeskRuns, DISABLED_BackAboveThePrimary) {
    AppRun({{kAwareId, true, ExpectAt(kOnAbove, kAbove), nullptr},
            {kAwareMaxId, true, ExpectMaximisedOn(kAbove, kOnAbove), nullptr},
            {kPlainId, false, ExpectAt(kOnAbove, kAbove), nullptr}});
}

}  // namespace
}  // namespace lkpdesk
