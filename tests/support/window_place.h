// Where a window is, as the tests that move windows across monitors compare
// it: the monitor nearest to it and its restored rectangle. Win32 calls only,
// for the simulated desktop and for real windows alike.
//
//   EXPECT_EQ(lkptest::MonitorOf(hWnd), kSecond);
//   EXPECT_EQ(lkptest::NormalOf(hWnd), (RECT{2000, 100, 2800, 700}));
#pragma once

#include "platform/win32/winuser.h"

namespace lkptest {

// The monitor nearest to the window: its rectangle and its work area.
inline MONITORINFO MonitorInfoOf(HWND hWnd) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    return mi;
}

inline RECT MonitorOf(HWND hWnd) { return MonitorInfoOf(hWnd).rcMonitor; }

// The rectangle the window has when restored, in workspace coordinates.
inline RECT NormalOf(HWND hWnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(hWnd, &wp);
    return wp.rcNormalPosition;
}

}  // namespace lkptest
