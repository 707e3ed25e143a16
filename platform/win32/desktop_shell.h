// What the shell, the Desktop Window Manager and kernel32 add to the
// simulated desktop, as tests lay it out: the invisible resize border,
// snapping, virtual desktops, calls a desk's Windows may lack, and the clock.
//
//   win32sim::SetInvisibleBorder(7);                      // Windows 10 and 11
//   win32sim::SnapWindow(hWnd, win32sim::SnapArea::left);  // the left half of its work area
//
// State after win32sim::Reset(): no invisible border, every call present,
// one virtual desktop (the current one) with the service available. The
// clock only goes forward: GetTickCount64() starts at 0 and moves when
// AdvanceTickCount says.
//
// The monitor calls of desktop.h announce their changes as Windows does:
// each top-level window the change moves gets WM_WINDOWPOSCHANGED, each one
// whose monitor's scale is no longer its own gets WM_DPICHANGED, and then
// every top-level window gets WM_DISPLAYCHANGE (wParam 32 bits per pixel,
// lParam the primary monitor's width and height). A window moved or
// maximised onto a monitor of another scale, or on a monitor whose scale
// SetMonitorDpi changes, gets WM_DPICHANGED (wParam the new scale in both
// words, lParam a RECT* at the window's top-left with its size scaled to
// the new scale); a window created on a monitor takes that monitor's scale
// and gets none. These messages are sent, not logged.
#pragma once

#include <optional>
#include <string_view>

#include "../export.h"
#include "../wintypes.h"
#include "shobjidl.h"
#include "winuser.h"

namespace win32sim {

// --- The DWM frame --------------------------------------------------------

// The invisible resize border around windows with WS_THICKFRAME, in pixels
// at 100 % (96 dpi), on the left, right and bottom, scaled to each window's
// scale with MulDiv. Part of the window rectangle (GetWindowRect), not of
// the visible frame (DwmGetWindowAttribute); the client area is as before.
LKP_API void SetInvisibleBorder(LONG px96);
LKP_API LONG InvisibleBorder();

// --- Snapping ---------------------------------------------------------------

// The parts of a monitor's work area the shell snaps windows to: halves and
// quarters (a half of an odd width or height gives the left or top part the
// smaller share).
enum class SnapArea { left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

// Snaps a top-level window as the user does with the mouse or Win+arrow: its
// visible frame fills `area` of the work area of the monitor it is on, its
// restored rectangle stays the one from before (GetWindowPlacement still
// says SW_SHOWNORMAL and gives it), and IsWindowArranged is TRUE until it is
// moved or sized, or a show command or SetWindowPlacement restores,
// maximises or minimises it. False for a child window, a minimised window or
// a handle that is no window.
LKP_API bool SnapWindow(HWND hWnd, SnapArea area);

// --- Calls a desk's Windows may lack ---------------------------------------

// Hides a call of a module from GetProcAddress (present false), or shows it
// again: IsWindowArranged of user32 before Windows 10 1903 and under Wine,
// DwmGetWindowAttribute of dwmapi. `module` as LoadLibraryW takes it.
LKP_API void SetExportPresent(std::u16string_view module, std::string_view name, bool present);

// --- The clock ----------------------------------------------------------------

LKP_API void AdvanceTickCount(ULONGLONG ms);

// --- Virtual desktops -----------------------------------------------------------

// How the desk's virtual desktop manager answers: as on Windows 10 and 11;
// E_ACCESSDENIED to every call; or not at all (no such class, as under Wine).
enum class VirtualDesktopService { available, refused, absent };
LKP_API void SetVirtualDesktopService(VirtualDesktopService service);

// Desktops have ids that are never reused. New windows open on the current
// desktop. Removing a desktop moves its windows to the current one (or, when
// it is the current one, to the first that remains); the last one stays.
LKP_API GUID CurrentVirtualDesktop();
LKP_API GUID AddVirtualDesktop();
LKP_API bool RemoveVirtualDesktop(REFGUID id);
LKP_API bool SwitchVirtualDesktop(REFGUID id);
// What the user does from Task View; false for an unknown desktop or window.
LKP_API bool MoveWindowToVirtualDesktop(HWND hWnd, REFGUID id);
// The desktop a top-level window is on; nothing for a child or no window.
LKP_API std::optional<GUID> VirtualDesktopOf(HWND hWnd);

}  // namespace win32sim
