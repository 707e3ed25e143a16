// Snapped windows and scales: a window closed snapped to a half or a quarter
// of either monitor reopens at its snapped visible rectangle with its
// rectangle from before the snap kept as its normal one, with and without
// IsWindowArranged; a window moved onto a monitor of another scale, or whose
// monitor's scale changes between runs, reopens at the intended size in one
// placement, created on its monitor (no WM_DPICHANGED to apply), and does not
// drift over runs at 100, 125, 150 and 175 %.
#include <gtest/gtest.h>

#include <string>

#include "tests/core/monitor_runs.h"
#include "tests/support/scratch_dir.h"

namespace exacttest {
namespace {

constexpr RECT kLeft = {-1280, 0, 0, 1024};
constexpr UINT kScales[] = {96, 120, 144, 168};

TEST(Snapped, ReopensAtItsSnappedRectangleKeepingTheOneFromBefore) {
    win32sim::ScopedDesktop desktop;
    using win32sim::SnapArea;
    const SnapArea areas[] = {SnapArea::left,       SnapArea::right,      SnapArea::top,
                              SnapArea::bottom,     SnapArea::topLeft,    SnapArea::topRight,
                              SnapArea::bottomLeft, SnapArea::bottomRight};
    for (const RECT& monitor : {kPrimary, kLeft}) {
        for (const SnapArea area : areas) {
            for (const LONG border : {0, 7}) {
                for (const bool bArrangedCall : {true, false}) {
                    SCOPED_TRACE("monitor at " + std::to_string(monitor.left) + ", area " +
                                 std::to_string(static_cast<int>(area)) + ", border " +
                                 std::to_string(border) +
                                 (bArrangedCall ? ", IsWindowArranged" : ", without it"));
                    Lay({{{kPrimary}, {kLeft}}, ABE_BOTTOM, 40, border});
                    win32sim::SetExportPresent(u"user32.dll", "IsWindowArranged", bArrangedCall);
                    const RECT before = {monitor.left + 200, 150, monitor.left + 900, 650};
                    lkptest::ScratchDir dir;
                    const auto file = dir.path() / "settings.xml";
                    Seen left;
                    AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
                        Move(wnd.m_hWnd, before);
                        ASSERT_TRUE(win32sim::SnapWindow(wnd.m_hWnd, area));
                        left = Look(wnd);
                    });
                    ASSERT_EQ(left.normal, before);
                    auto pFirst = Saved(file);
                    ASSERT_NE(pFirst, nullptr);
                    const Lkp::Placement& place = pFirst->m_vecPlaces.at(0).m_place;
                    EXPECT_EQ(place.m_rcNormal, before);
                    EXPECT_EQ(place.m_rcArranged, left.window);
                    EXPECT_EQ(place.m_monitor.m_rcMonitor, monitor);
                    // What the plain class reads is where the window showed.
                    EXPECT_EQ(pFirst->m_rcWindow, left.window);
                    for (int n = 2; n <= 4; ++n) {
                        SCOPED_TRACE("run " + std::to_string(n));
                        const Seen opened = AppRun(file);
                        EXPECT_EQ(opened.window, left.window);
                        EXPECT_EQ(opened.visible, left.visible);
                        EXPECT_FALSE(opened.maximized);
                        const auto pSaved = Saved(file);
                        ASSERT_NE(pSaved, nullptr);
                        EXPECT_EQ(pSaved->m_vecPlaces, pFirst->m_vecPlaces);
                    }
                    // Moved by the user, it is a normal window again.
                    const RECT moved = {monitor.left + 100, 100, monitor.left + 600, 500};
                    AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
                        Move(wnd.m_hWnd, moved);
                    });
                    const auto pAfter = Saved(file);
                    ASSERT_NE(pAfter, nullptr);
                    EXPECT_EQ(pAfter->m_vecPlaces.at(0).m_place.m_rcNormal, moved);
                    EXPECT_FALSE(pAfter->m_vecPlaces.at(0).m_place.m_rcArranged.has_value());
                    EXPECT_EQ(AppRun(file).window, moved);
                }
            }
        }
    }
}

// Opened on a monitor at one scale, dragged by the user to a monitor of
// another (the window applies the one WM_DPICHANGED that brings), closed
// there: every later run creates it there at that size, with no scale
// change to apply.
TEST(Scale, MovedToAnotherScaleReopensThereInOnePlacement) {
    win32sim::ScopedDesktop desktop;
    for (const UINT from : kScales) {
        for (const UINT to : kScales) {
            if (from == to) continue;
            SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to));
            Lay({{{kPrimary, from}, {kRight, to}}, ABE_BOTTOM, 40, 7});
            lkptest::ScratchDir dir;
            const auto file = dir.path() / "settings.xml";
            Seen left;
            AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
                Move(wnd.m_hWnd, {2100, 120, 2900, 720});
                left = Look(wnd);
            });
            ASSERT_EQ(left.dpiChanges, 1);
            // Its size was scaled once, as the window's own handling of the message asked.
            EXPECT_EQ(left.window.right - left.window.left,
                      MulDiv(800, static_cast<int>(to), static_cast<int>(from)));
            for (int n = 2; n <= 5; ++n) {
                SCOPED_TRACE("run " + std::to_string(n));
                const Seen opened = AppRun(file);
                EXPECT_EQ(opened.window, left.window);
                EXPECT_EQ(opened.visible, left.visible);
                EXPECT_EQ(opened.dpiChanges, 0);
            }
        }
    }
}

// The monitor keeps its place but its scale changes between runs: the window
// opens on it scaled once (its visible frame's offset and size scaled, the
// border at the new scale), keeps that while untouched (the saved place
// stays), and gets exactly its first rectangle back when the scale does.
TEST(Scale, ScaleChangedBetweenRunsScalesOnceWithoutDrift) {
    win32sim::ScopedDesktop desktop;
    for (const UINT saved : kScales) {
        for (const UINT now : kScales) {
            if (saved == now) continue;
            SCOPED_TRACE("saved at " + std::to_string(saved) + ", opened at " +
                         std::to_string(now));
            Lay({{{kPrimary, saved}, {kRight, saved}}, ABE_BOTTOM, 40, 7});
            lkptest::ScratchDir dir;
            const auto file = dir.path() / "settings.xml";
            const LONG b = MulDiv(7, static_cast<int>(saved), 96);
            const RECT visible = {2013, 101, 2013 + 613, 101 + 411};
            Seen left;
            AppRun(file, [&](Frame& wnd, KCLkpMonitorAwareWndSettings&) {
                Move(wnd.m_hWnd, AroundVisible(visible, b));
                left = Look(wnd);
            });
            ASSERT_EQ(left.visible, visible);
            ASSERT_TRUE(win32sim::SetMonitorDpi(win32sim::Monitors()[1].handle, now));
            const auto scale = [&](LONG v) {
                return MulDiv(v, static_cast<int>(now), static_cast<int>(saved));
            };
            const RECT want = {kRight.left + scale(visible.left - kRight.left), visible.top,
                               kRight.left + scale(visible.left - kRight.left) + scale(613),
                               visible.top + scale(411)};
            for (int n = 2; n <= 4; ++n) {
                SCOPED_TRACE("run " + std::to_string(n));
                const Seen opened = AppRun(file);
                EXPECT_EQ(opened.visible, (RECT{want.left, scale(visible.top), want.right,
                                                scale(visible.top) + scale(411)}));
                EXPECT_EQ(opened.window,
                          AroundVisible(opened.visible, MulDiv(7, static_cast<int>(now), 96)));
                EXPECT_EQ(opened.dpiChanges, 0);
            }
            ASSERT_TRUE(win32sim::SetMonitorDpi(win32sim::Monitors()[1].handle, saved));
            const Seen back = AppRun(file);
            EXPECT_EQ(back.window, left.window);
            EXPECT_EQ(back.visible, left.visible);
        }
    }
}

}  // namespace
}  // namespace exacttest
