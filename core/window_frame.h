// What the system tells of a top-level window's shape, for the monitor-aware
// window settings: where its visible frame is (without the invisible resize
// border of Windows 10 and 11), whether the shell has it snapped, whether it
// is fullscreen, and its restored rectangle in screen coordinates. The calls
// a system may lack (IsWindowArranged, DwmGetWindowAttribute) are found by
// name each time; without them the answers fall back as each function says.
//
//   const RECT inset = Lkp::detail::FrameInset(hWnd);   // {7, 0, 7, 7} on Windows 11 at 100 %
//   if (Lkp::detail::IsArranged(hWnd, rcWindow, rcNormal)) { ... }   // snapped
#pragma once

#include <optional>

#include "platform/win32/winuser.h"
#include "platform/wintypes.h"

namespace Lkp::detail {

// How far the visible frame lies inside the window rectangle on each side
// (DWMWA_EXTENDED_FRAME_BOUNDS against GetWindowRect); 0 on every side where
// the system cannot say, or says something no frame can be (an inset below 0
// or beyond kMaxFrameInset).
inline constexpr LONG kMaxFrameInset = 64;
RECT FrameInset(HWND hWnd);

// Whether the shell has the window snapped: IsWindowArranged where user32
// has it (Windows 10 1903 and later); otherwise, the rule that a normal
// window whose rectangle (rcWindow) differs from its restored one (rcNormal,
// screen coordinates) is arranged. False for a maximised or minimised one.
bool IsArranged(HWND hWnd, const RECT& rcWindow, const RECT& rcNormal);

// Whether the window is fullscreen on the monitor rcMonitor: normal (neither
// maximised nor minimised), without a caption, and covering the whole
// monitor, as applications make a window fullscreen.
bool IsFullscreen(HWND hWnd, const RECT& rcWindow, const RECT& rcMonitor);

// The window's placement with its restored rectangle in screen coordinates
// (GetWindowPlacement gives workspace coordinates to every top-level window
// but a tool window); nothing for a handle that is no window.
std::optional<WINDOWPLACEMENT> ScreenPlacement(HWND hWnd);

}  // namespace Lkp::detail
