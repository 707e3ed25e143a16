// Monitors that come and go while the window is open: the place the system
// gives the window while a monitor is away, or within the settle time after a
// display change, is not saved over the user's place for the desk that had
// that monitor; a place the user chooses meanwhile is.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/display_watch.h"
#include "tests/core/monitor_runs.h"
#include "tests/support/scratch_dir.h"

namespace exacttest {
namespace {

constexpr RECT kOnRight = {2100, 200, 2900, 800};
constexpr RECT kUsers = {300, 300, 1000, 800};  // where the user moves it on the laptop
// The right monitor's place as the system moves it onto the primary, and as
// the next run on the primary alone fits it (same offset from the corner).
constexpr RECT kFittedOnPrimary = {180, 200, 980, 800};
constexpr ULONGLONG kLater = Lkp::detail::DisplayWatch::kSettleMs + 7000;

const Desk kTwo = {{{kPrimary}, {kRight}}};
const Desk kOne = {{{kPrimary}}};

HMONITOR RightMonitor() {
    for (const win32sim::MonitorState& m : win32sim::Monitors()) {
        if (m.rect == kRight) return m.handle;
    }
    return nullptr;
}
void Unplug() { ASSERT_TRUE(win32sim::RemoveMonitor(RightMonitor())); }
void Replug() { win32sim::AddMonitor(kRight); }
void Wait(ULONGLONG ms) { win32sim::AdvanceTickCount(ms); }
// The right monitor goes for `msAway` and comes back.
void Flap(ULONGLONG msAway) {
    Unplug();
    Wait(msAway);
    Replug();
}

// A settings file in `dir` whose window was last closed on the right monitor
// of the two.
std::filesystem::path SavedOnTheRight(const lkptest::ScratchDir& dir) {
    Lay(kTwo);
    const auto file = dir.path() / "settings.xml";
    AppRun(file, [](Frame& wnd, KCLkpMonitorAwareWndSettings&) { Move(wnd.m_hWnd, kOnRight); });
    return file;
}

struct FlapCase {
    const char* name;
    void (*during)(Frame& wnd);  // what happens while the window is open
    RECT wantTwo;                // where the next run on both monitors opens
    RECT wantOne;                // and then one on the primary alone
};

const FlapCase kCases[] = {
    {"FlapClosedAtOnce", [](Frame&) { Flap(400); }, kOnRight, kFittedOnPrimary},
    {"FlapClosedLater",
     [](Frame&) {
         Flap(400);
         Wait(kLater);
     },
     kOnRight, kFittedOnPrimary},
    {"MinimisedAcrossTheFlap",
     [](Frame& wnd) {
         ShowWindow(wnd.m_hWnd, SW_MINIMIZE);
         Flap(600);
         Wait(kLater);
     },
     kOnRight, kFittedOnPrimary},
    {"MinimisedAcrossTheFlapThenRestored",
     [](Frame& wnd) {
         ShowWindow(wnd.m_hWnd, SW_MINIMIZE);
         Flap(600);
         Wait(kLater);
         ShowWindow(wnd.m_hWnd, SW_RESTORE);
     },
     kOnRight, kFittedOnPrimary},
    {"UnpluggedAndClosedWhileAway",
     [](Frame&) {
         Unplug();
         Wait(kLater);
     },
     kOnRight, kFittedOnPrimary},
    // The user moves it while the monitor is away: kept for the desk it was
    // moved on; the desk with the monitor keeps its own place.
    {"UsersMoveWhileAwayClosedAway",
     [](Frame& wnd) {
         Unplug();
         Wait(kLater);
         Move(wnd.m_hWnd, kUsers);
     },
     kOnRight, kUsers},
    // ... and when the monitor is back before it closes, the user left it
    // there on that desk too (the most recent place, which the primary alone
    // then opens as well).
    {"UsersMoveWhileAwayKeptWhenTheMonitorIsBack",
     [](Frame& wnd) {
         Unplug();
         Wait(kLater);
         Move(wnd.m_hWnd, kUsers);
         Replug();
         Wait(kLater);
     },
     kUsers, kUsers},
};

TEST(Flap, SystemPlacesAreNotSavedOverTheUsers) {
    win32sim::ScopedDesktop desktop;
    for (const FlapCase& c : kCases) {
        SCOPED_TRACE(c.name);
        lkptest::ScratchDir dir;
        const auto file = SavedOnTheRight(dir);
        ASSERT_EQ(
            AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) { c.during(wnd); }).normal,
            kOnRight);
        Wait(kLater);
        Lay(kTwo);
        EXPECT_EQ(AppRun(file).normal, c.wantTwo);
        Lay(kOne);
        EXPECT_EQ(AppRun(file).normal, c.wantOne);
        Lay(kTwo);
        EXPECT_EQ(AppRun(file).normal, c.wantTwo);
    }
}

// The system's place is told from the user's by the messages the window
// hears: the same flap with the window moved by the user afterwards saves
// the user's place.
TEST(Flap, UsersMoveAfterTheSettleTimeIsSaved) {
    win32sim::ScopedDesktop desktop;
    lkptest::ScratchDir dir;
    const auto file = SavedOnTheRight(dir);
    AppRun(file, [](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
        Flap(300);
        Wait(kLater);
        Move(wnd.m_hWnd, {2500, 300, 3300, 900});
    });
    EXPECT_EQ(AppRun(file).normal, (RECT{2500, 300, 3300, 900}));
}

}  // namespace
}  // namespace exacttest
