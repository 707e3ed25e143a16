// Tells the monitor-aware window settings which places the system chose:
// when monitors come and go (a monitor that sleeps counts as unplugged, and
// displays may flap 2 -> 1 -> 2 within a second), Windows moves the windows
// that are left on no monitor, and may move them again when the monitor is
// back. Such a place is not the user's and must not be saved over the place
// the user left the window at.
//
//   Lkp::detail::DisplayWatch::Join();               // each settings object, while it lives
//   if (Lkp::detail::DisplayWatch::IsSystemPlace(hWnd, rcNormal, bMinimized)) ...
//
// While any object has joined on a thread, a WH_CALLWNDPROC hook of that
// thread hears the messages sent to its windows: WM_DISPLAYCHANGE (the
// monitors changed) and WM_WINDOWPOSCHANGED of top-level windows. A window
// that moves while the displays are changing (within kSettleMs of the last
// change, or when the monitors are found to differ from the last ones seen)
// is marked with the restored rectangle it was given, and so is a minimised
// window when it hears of a change (Windows may move its restored rectangle
// without a message). A save then asks whether the window is still where
// the system put it. A move outside that time is the user's and clears the
// mark. The hook, its marks and its times are per thread, like the windows.
#pragma once

#include "platform/win32/winuser.h"
#include "platform/wintypes.h"

namespace Lkp::detail {

class DisplayWatch {
  public:
    // How long after a display change the system is still taken to be
    // placing windows.
    static constexpr ULONGLONG kSettleMs = 3000;

    // The first join on a thread installs its hook, the last leave removes it.
    static void Join();
    static void Leave();

    // Whether the calling thread heard of a display change less than
    // kSettleMs ago.
    static bool InSettle();
    // Whether a window saved now, at its restored rectangle rcNormal (screen
    // coordinates), is at a place the system chose: within the settle time,
    // or where the system last put it and not moved since, or minimised
    // since a display change moved it.
    static bool IsSystemPlace(HWND hWnd, const RECT& rcNormal, bool bMinimized);
};

}  // namespace Lkp::detail
