// The virtual desktop a window was on, and a window closed fullscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/core/monitor_runs.h"
#include "tests/support/scratch_dir.h"

namespace exacttest {
namespace {

// Drives a simulated window through successive application runs that share one settings file,
// checking what each run saves and where the next one opens. The desktop test closes a window on a
// second virtual desktop, changes that desktop or the desktop service, then runs again. The
// fullscreen test closes a window while it covers a monitor, reopens it twice and finally closes
// it as an ordinary window. Each run's callback acts on the open window, and the file is read back
// after the run.
Lkp::DesktopId IdOf(const GUID& g) {
    Lkp::DesktopId id;
    id.m_dwData1 = g.Data1;
    id.m_wData2 = g.Data2;
    id.m_wData3 = g.Data3;
    // Data4 of a GUID is eight bytes, so the destination needs room for at least eight.
    std::copy(std::begin(g.Data4), std::end(g.Data4), id.m_abData4.begin());
    return id;
}

// Only gone touches the desktop itself; refused and absent leave it in place and change how the
// desktop service answers.
enum class Then { present, gone, refused, absent };

struct DesktopCase {
    const char* name;
    Then then;           // what became of the desktop, or of the service, before run 2
    bool bOnItsDesktop;  // run 2 opens on the window's own desktop (else the current one)
    bool bKeepsItsId;    // run 2 saves the window's own desktop id again
};

TEST(VirtualDesktop, ReopensOnItsDesktopWhenThatStillExists) {
    win32sim::ScopedDesktop desktop;
    const DesktopCase cases[] = {
        {"Present", Then::present, true, true},
        {"Gone", Then::gone, false, false},
        {"Refused", Then::refused, false, true},
        {"NoManager", Then::absent, false, true},
    };
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the service refused or absent, which must not reach this
        // case's first run.
        win32sim::Reset();
        Lay({{{kPrimary}}});
        const GUID first = win32sim::CurrentVirtualDesktop();
        const GUID other = win32sim::AddVirtualDesktop();
        lkptest::ScratchDir dir;
        const auto file = dir.path() / "settings.xml";
        AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
            Move(wnd.m_hWnd, {100, 100, 700, 500});
            // A failed ASSERT here leaves only the lambda, not the test; the check of the saved id
            // below still runs.
            ASSERT_TRUE(win32sim::MoveWindowToVirtualDesktop(wnd.m_hWnd, other));
        });
        auto pSaved = Saved(file);
        ASSERT_NE(pSaved, nullptr);
        EXPECT_EQ(pSaved->m_desktopId, IdOf(other));

        // The change comes after the first run has saved, so that run always has a working service
        // and a real desktop to record.
        switch (c.then) {
            case Then::gone:
                ASSERT_TRUE(win32sim::RemoveVirtualDesktop(other));
                break;
            case Then::refused:
                win32sim::SetVirtualDesktopService(win32sim::VirtualDesktopService::refused);
                break;
            case Then::absent:
                win32sim::SetVirtualDesktopService(win32sim::VirtualDesktopService::absent);
                break;
            default:
                break;
        }
        // Filled inside the callback, while the window still exists, and checked after the run.
        std::optional<GUID> onDesktop;
        const Seen opened = AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
            onDesktop = win32sim::VirtualDesktopOf(wnd.m_hWnd);
        });
        // Wherever it opens, it opens at its place and without an error.
        EXPECT_EQ(opened.normal, (RECT{100, 100, 700, 500}));
        ASSERT_TRUE(onDesktop.has_value());
        EXPECT_EQ(*onDesktop, c.bOnItsDesktop ? other : first);
        pSaved = Saved(file);
        ASSERT_NE(pSaved, nullptr);
        // For Refused, run 2 opens on first yet must save other, so the id survives a run that
        // couldn't use it. For Gone, other no longer exists and first replaces it.
        EXPECT_EQ(pSaved->m_desktopId, IdOf(c.bKeepsItsId ? other : first));
    }
}

// The application makes the window fullscreen as applications do: no
// caption or sizing frame, covering its monitor.
void GoFullscreen(Frame& wnd, const RECT& monitor) {
    const LONG style = GetWindowLongW(wnd.m_hWnd, GWL_STYLE);
    // Clears only the caption and sizing bits; the other style bits keep their values.
    SetWindowLongW(wnd.m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_CAPTION | WS_THICKFRAME));
    SetWindowPos(wnd.m_hWnd, nullptr, monitor.left, monitor.top, monitor.right - monitor.left,
                 monitor.bottom - monitor.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST(Fullscreen, ClosedFullscreenKeepsItsPlaceFromBefore) {
    win32sim::ScopedDesktop desktop;
    for (const RECT& monitor : {kPrimary, kRight}) {
        for (const bool bReopenFullscreen : {false, true}) {
            SCOPED_TRACE(std::string(monitor.left == 0 ? "primary" : "right") +
                         (bReopenFullscreen ? ", reopened fullscreen" : ", reopened before"));
            Lay({{{kPrimary}, {kRight}}, ABE_BOTTOM, 40, 7});
            // An 800 by 600 window, 300 from the monitor's left edge, so the same offsets serve
            // both monitors.
            const RECT before = {monitor.left + 300, 200, monitor.left + 1100, 800};
            lkptest::ScratchDir dir;
            const auto file = dir.path() / "settings.xml";
            AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings& settings) {
                Move(wnd.m_hWnd, before);
                // Must come before GoFullscreen: afterwards the window's rectangle is the whole
                // monitor.
                settings.SaveWindowPosition();  // what the application does before fullscreen
                GoFullscreen(wnd, monitor);
            });
            const auto pFirst = Saved(file);
            ASSERT_NE(pFirst, nullptr);
            const Lkp::Placement& place = pFirst->m_vecPlaces.at(0).m_place;
            EXPECT_TRUE(place.m_bFullscreen);
            EXPECT_EQ(place.m_rcNormal, before);
            EXPECT_EQ(place.m_monitor.m_rcMonitor, monitor);
            EXPECT_EQ(pFirst->m_rcWindow, before);  // the plain class opens there too

            RunOptions options;
            options.reopenFullscreen = bReopenFullscreen;
            // Run 3 opens from what run 2 saved, so a place that drifts or is lost on resaving
            // shows up here.
            for (int n = 2; n <= 3; ++n) {
                SCOPED_TRACE("run " + std::to_string(n));
                bool bFromFullscreen = false;
                RECT rcBefore{};
                const Seen opened = AppRun(
                    file,
                    [&](Frame& wnd, KCLkpMonitorAwareWndSettings& settings) {
                        bFromFullscreen = settings.OpenedFromFullscreen();
                        EXPECT_TRUE(settings.GetPlaceBeforeFullscreen(&rcBefore));
                        GoFullscreen(wnd, monitor);  // the application's own state again
                    },
                    options);
                // The rectangle as opened, before the callback makes the window fullscreen;
                // otherwise both variants would give the monitor.
                EXPECT_EQ(opened.window, bReopenFullscreen ? monitor : before);
                EXPECT_TRUE(bFromFullscreen);
                EXPECT_EQ(rcBefore, before);
                const auto pSaved = Saved(file);
                ASSERT_NE(pSaved, nullptr);
                EXPECT_EQ(pSaved->m_vecPlaces, pFirst->m_vecPlaces);
                EXPECT_EQ(pSaved->m_rcWindow, before);
            }
            // Left fullscreen and closed normal: an ordinary place again.
            AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
                // Starts from a fullscreen record but never calls GoFullscreen, so closing must
                // clear the saved flag.
                Move(wnd.m_hWnd, {monitor.left + 100, 100, monitor.left + 700, 600});
            });
            const auto pAfter = Saved(file);
            ASSERT_NE(pAfter, nullptr);
            EXPECT_FALSE(pAfter->m_vecPlaces.at(0).m_place.m_bFullscreen);
        }
    }
}

}  // namespace
}  // namespace exacttest
