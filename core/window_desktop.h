// The virtual desktop of a top-level window, through the shell's
// IVirtualDesktopManager, for the monitor-aware window settings. Where the
// system has no such manager (before Windows 10, under Wine), or it refuses
// (E_ACCESSDENIED), or the window is on no desktop, there is no answer and
// nothing moves: no error reaches the caller.
//
//   if (auto id = Lkp::detail::DesktopOfWindow(hWnd)) rec.m_desktopId = id;
//   Lkp::detail::MoveWindowToDesktop(hWnd, *rec.m_desktopId);   // at creation
//
// Each call makes COM ready on the calling thread for its own use
// (CoInitializeEx, undone before it returns; a thread already in another
// apartment is used as it is) and releases the manager again.
#pragma once

#include <optional>

#include "model/monitor_placement.h"
#include "platform/win32/winuser.h"

namespace Lkp::detail {

std::optional<DesktopId> DesktopOfWindow(HWND hWnd);
// Whether the window now is on that desktop (false when it no longer
// exists, or the system cannot move windows).
bool MoveWindowToDesktop(HWND hWnd, const DesktopId& id);

}  // namespace Lkp::detail
