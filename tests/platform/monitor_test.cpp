// The promises of monitors, the taskbar, the screen metrics and rectangle
// arithmetic (platform/README.md, "Monitors"), on the backend's own monitors.
#include "platform_check.h"

namespace lkpplatform {
namespace {

class MonitorPromises : public PlatformTest {};

// The monitor with the largest intersection; with MONITOR_DEFAULTTONULL none
// when nothing intersects; an empty or inverted rectangle is on the monitor
// of its top-left point; NEAREST and PRIMARY fall back.
TEST_F(MonitorPromises, MonitorFromRectPicksTheIntersectionOrTheCorner) {
    const HMONITOR primary = Primary();
    ASSERT_NE(primary, nullptr);
    const RECT m = InfoOf(primary).rcMonitor;
    const POINT off = OffEveryMonitor();
    // Other monitors may lie beside the primary one on any side: outside the
    // desktop means beyond the virtual screen.
    const LONG desktopRight =
        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    struct Case {
        const char* what;
        RECT rc;
        bool bOnPrimary;  // with MONITOR_DEFAULTTONULL
    };
    for (const Case& c :
         {Case{"inside", {m.left + 100, m.top + 100, m.left + 200, m.top + 200}, true},
          Case{"mostly over the top-left corner",
               {m.left - 50, m.top - 50, m.left + 100, m.top + 100},
               true},
          Case{"touching the desktop's right edge from outside",
               {desktopRight, m.top, desktopRight + 80, m.top + 100},
               false},
          Case{"off every monitor", {off.x, off.y, off.x + 100, off.y + 100}, false},
          Case{"empty point inside", {m.left + 100, m.top + 100, m.left + 100, m.top + 100}, true},
          Case{"empty width inside", {m.left + 100, m.top + 100, m.left + 100, m.top + 200}, true},
          Case{"inverted, corner inside",
               {m.left + 200, m.top + 200, m.left + 100, m.top + 100},
               true},
          Case{"empty, off every monitor", {off.x, off.y, off.x, off.y}, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MonitorFromRect(&c.rc, MONITOR_DEFAULTTONULL), c.bOnPrimary ? primary : nullptr);
        EXPECT_NE(MonitorFromRect(&c.rc, MONITOR_DEFAULTTONEAREST), nullptr);
        EXPECT_NE(MonitorFromRect(&c.rc, MONITOR_DEFAULTTOPRIMARY), nullptr);
    }
}

// A monitor's rectangle is half-open: its right and bottom edges are outside.
TEST_F(MonitorPromises, MonitorFromPointUsesHalfOpenRectangles) {
    const RECT m = InfoOf(Primary()).rcMonitor;
    EXPECT_EQ(MonitorFromPoint(POINT{m.right - 1, m.bottom - 1}, MONITOR_DEFAULTTONULL), Primary());
    EXPECT_EQ(MonitorFromPoint(OffEveryMonitor(), MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(OffEveryMonitor(), MONITOR_DEFAULTTOPRIMARY), Primary());
}

// A window is on the monitor of its rectangle (a zero-size one, of its
// corner; a child, of its screen place); a handle that is no window gives
// null with MONITOR_DEFAULTTONULL and the fallback otherwise.
TEST_F(MonitorPromises, MonitorFromWindowUsesTheWindowsRectangle) {
    const POINT off = OffEveryMonitor();
    const HWND on = MakeWindow(TEXT("On"), WS_POPUP, 100, 100, 200, 200);
    const HWND partly = MakeWindow(TEXT("Partly"), WS_POPUP, -100, -100, 200, 200);
    const HWND away = MakeWindow(TEXT("Away"), WS_POPUP, off.x, off.y, 200, 200);
    const HWND zero = MakeWindow(TEXT("Zero"), WS_POPUP, 100, 100, 0, 0);
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD, 5, 5, 50, 50, on);
    ASSERT_TRUE(on && partly && away && zero && child);
    EXPECT_EQ(MonitorFromWindow(on, MONITOR_DEFAULTTONULL), Primary());
    EXPECT_EQ(MonitorFromWindow(partly, MONITOR_DEFAULTTONULL), Primary());
    EXPECT_EQ(MonitorFromWindow(away, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_NE(MonitorFromWindow(away, MONITOR_DEFAULTTONEAREST), nullptr);
    EXPECT_EQ(MonitorFromWindow(zero, MONITOR_DEFAULTTONULL), Primary());
    EXPECT_EQ(MonitorFromWindow(child, MONITOR_DEFAULTTONULL), Primary());
    ASSERT_TRUE(DestroyWindow(on));
    EXPECT_EQ(MonitorFromWindow(on, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_NE(MonitorFromWindow(on, MONITOR_DEFAULTTONEAREST), nullptr);
    EXPECT_NE(MonitorFromWindow(on, MONITOR_DEFAULTTOPRIMARY), nullptr);
}

// GetMonitorInfoW takes exactly sizeof(MONITORINFO) or sizeof(MONITORINFOEXW)
// and fails for any other size (leaving the structure) or a bad handle.
TEST_F(MonitorPromises, GetMonitorInfoTakesTheTwoDocumentedSizes) {
    const HMONITOR primary = Primary();
    struct Case {
        DWORD cbSize;
        bool bFilled;
    };
    for (const Case& c : {Case{sizeof(MONITORINFO), true}, Case{sizeof(MONITORINFOEXW), true},
                          Case{sizeof(MONITORINFO) - 1, false}, Case{0, false},
                          Case{sizeof(MONITORINFO) + 4, false}}) {
        SCOPED_TRACE(c.cbSize);
        MONITORINFOEXW mi{};
        mi.cbSize = c.cbSize;
        EXPECT_EQ(GetMonitorInfoW(primary, &mi) != FALSE, c.bFilled);
        EXPECT_EQ((mi.dwFlags & MONITORINFOF_PRIMARY) != 0, c.bFilled);
        EXPECT_EQ(mi.rcMonitor.right - mi.rcMonitor.left > 0, c.bFilled);
        if (c.bFilled) {
            EXPECT_GE(mi.rcWork.left, mi.rcMonitor.left);
            EXPECT_LE(mi.rcWork.right, mi.rcMonitor.right);
        }
        if (c.cbSize == sizeof(MONITORINFOEXW)) {
            EXPECT_NE(mi.szDevice[0], WCHAR{0});
        }
    }
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    EXPECT_FALSE(GetMonitorInfoW(nullptr, &mi));
}

// SM_CXSCREEN / SM_CYSCREEN are the primary monitor's size.
TEST_F(MonitorPromises, ScreenMetricsAreThePrimaryMonitorsSize) {
    const RECT m = InfoOf(Primary()).rcMonitor;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), m.right - m.left);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), m.bottom - m.top);
}

// ABM_GETTASKBARPOS: 0 for a too small cbSize; otherwise, when there is a
// taskbar, its rectangle lies along edge uEdge of its monitor.
TEST_F(MonitorPromises, TaskbarPositionNamesItsEdge) {
    MakeTaskbar(ABE_BOTTOM, 40);
    APPBARDATA small{};
    small.cbSize = 0;
    EXPECT_EQ(SHAppBarMessage(ABM_GETTASKBARPOS, &small), 0u);
    APPBARDATA abd{};
    abd.cbSize = sizeof(abd);
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &abd) == 0) return;  // no taskbar here
    const RECT m = InfoOf(MonitorFromRect(&abd.rc, MONITOR_DEFAULTTONEAREST)).rcMonitor;
    EXPECT_FALSE(IsRectEmpty(&abd.rc));
    switch (abd.uEdge) {
        case ABE_LEFT:
            EXPECT_EQ(abd.rc.left, m.left);
            break;
        case ABE_TOP:
            EXPECT_EQ(abd.rc.top, m.top);
            break;
        case ABE_RIGHT:
            EXPECT_EQ(abd.rc.right, m.right);
            break;
        case ABE_BOTTOM:
            EXPECT_EQ(abd.rc.bottom, m.bottom);
            break;
        default:
            ADD_FAILURE() << "edge " << abd.uEdge;
    }
}

// InflateRect, OffsetRect, IntersectRect (non-zero only for a non-empty
// intersection) and IsRectEmpty with the Windows rules.
TEST_F(MonitorPromises, RectangleArithmetic) {
    RECT rc{10, 20, 110, 220};
    ASSERT_TRUE(InflateRect(&rc, -5, 10));
    EXPECT_TRUE(SameRect(rc, RECT{15, 10, 105, 230}));
    ASSERT_TRUE(OffsetRect(&rc, -15, 5));
    EXPECT_TRUE(SameRect(rc, RECT{0, 15, 90, 235}));
    RECT out{};
    const RECT a{0, 0, 100, 100}, b{50, 50, 150, 150}, touching{100, 0, 200, 100};
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_TRUE(SameRect(out, RECT{50, 50, 100, 100}));
    EXPECT_FALSE(IntersectRect(&out, &a, &touching));
    EXPECT_TRUE(IsRectEmpty(&out));
    const RECT inverted{10, 10, 5, 20};
    EXPECT_TRUE(IsRectEmpty(&inverted));
    EXPECT_FALSE(IsRectEmpty(&a));
}

}  // namespace
}  // namespace lkpplatform
