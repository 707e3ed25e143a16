// The simulated desktop behind platform/win32/winuser.h, as tests, tools and
// demos see it: lay out monitors and a taskbar, pump posted messages, read the
// log of posted and sent messages, and list the windows.
//
//   win32sim::ScopedDesktop desktop;               // Reset() now and at the end
//   auto [primary, left] = win32sim::UseTwoMonitors();
//
// State after Reset(): one primary monitor (0, 0, 1920, 1080) whose work area
// is its whole rectangle, no taskbar, no windows, no queued or logged
// messages, no HCBT_DESTROYWND for child windows (SetNotifyChildDestruction),
// new top-level windows on top (SetNewWindowsOnTop). Hooks are left alone:
// they belong to whoever installed them (a live hook client keeps its hook), and each installer
// removes its own.
//
// The taskbar shrinks the work area of the monitor it sits on (the one with
// the largest intersection), as on Windows: the work area loses the strip the
// taskbar covers along the monitor edge the taskbar is docked to.
//
// Every function is safe from any thread; none calls a hook or a window
// procedure while holding the desktop's lock.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "../export.h"
#include "../wintypes.h"
#include "winuser.h"

namespace win32sim {

// The non-client model (also reported by GetSystemMetrics).
inline constexpr LONG kCaptionHeight = 23;   // SM_CYCAPTION
inline constexpr LONG kFrameThickness = 8;   // SM_CXFRAME / SM_CYFRAME
inline constexpr LONG kBorderThickness = 1;  // SM_CXBORDER / SM_CYBORDER
// The smallest size a window with a frame can be given (SM_CXMINTRACK /
// SM_CYMINTRACK): high enough for the caption and the sizing frame above and
// below it, as Windows computes it, so that the client area of a window at
// that height starts inside the window. The largest (SM_CXMAXTRACK /
// SM_CYMAXTRACK) is the virtual screen plus 4 plus twice the sizing frame, as
// Windows computes it.
inline constexpr SIZE kMinTrackSize = {112, kCaptionHeight + 2 * kFrameThickness};
// The size of a minimised window (SM_CXMINIMIZED / SM_CYMINIMIZED).
inline constexpr SIZE kMinimizedSize = {160, 28};

// Where CW_USEDEFAULT puts a top-level window: the primary monitor's work
// area origin plus kDefaultOffset in both directions, kDefaultSize wide and
// high. A child window's CW_USEDEFAULT position and size are 0.
inline constexpr LONG kDefaultOffset = 40;
inline constexpr SIZE kDefaultSize = {800, 600};

// --- Reset --------------------------------------------------------------

// Destroys every window (with the full destruction sequence, so hooks and
// window procedures hear of it), drops queued and logged messages and puts
// back the default monitor without a taskbar.
LKP_API void Reset();

// Whether DestroyWindow also runs HCBT_DESTROYWND for the child windows it
// takes down with a window (each just before its WM_DESTROY). Windows'
// documentation does not say; Wine does not, and neither does the desktop
// after Reset(). Owned windows always hear of their destruction.
LKP_API void SetNotifyChildDestruction(bool bNotify);
LKP_API bool NotifiesChildDestruction();

// Where CreateWindowExW puts a new top-level window in the Z-order: at the top,
// as Windows does (the desktop after Reset()), or with false at the bottom, so
// that EnumWindows lists the top-level windows, and DestroyWindow takes the
// windows a window owns, oldest first instead of newest first. Windows'
// documentation promises neither order, so the library must give the same
// result with both: tests run both.
LKP_API void SetNewWindowsOnTop(bool bOnTop);
LKP_API bool NewWindowsOnTop();

// Reset() on construction and on destruction: a test fixture member.
class LKP_API ScopedDesktop {
  public:
    ScopedDesktop();
    ~ScopedDesktop();
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;
};

// --- Monitors -----------------------------------------------------------

struct MonitorState {
    HMONITOR handle = nullptr;
    RECT rect{};
    RECT work{};  // after the taskbar's share
    bool primary = false;
    UINT dpi = USER_DEFAULT_SCREEN_DPI;  // 96 is 100 %
};

// Removes every monitor (and the taskbar); windows stay where they are.
LKP_API void RemoveAllMonitors();
// Adds a monitor whose work area is its whole rectangle (less the
// taskbar's share) or `work`. A primary monitor becomes the only primary
// one; the first monitor of an empty desktop is primary whatever the flag
// says. Handles are never reused.
LKP_API HMONITOR AddMonitor(const RECT& rect, bool primary = false);
LKP_API HMONITOR AddMonitor(const RECT& rect, const RECT& work, bool primary = false);
// Unplugs a monitor. As on Windows, a top-level window left on no monitor
// (judged by its normal rectangle) moves onto the primary one: it keeps its
// offset from the unplugged monitor's corner, measured from the primary work
// area's corner, and is pulled inside that work area; a maximised window is
// maximised there. Child windows move with their parents. When it was
// primary, the first remaining monitor becomes primary. False for an unknown
// handle.
LKP_API bool RemoveMonitor(HMONITOR hMonitor);
// Moves or resizes a monitor; its work area becomes `work` or the whole
// rectangle (less the taskbar's share, as always).
LKP_API bool SetMonitorRect(HMONITOR hMonitor, const RECT& rect,
                            std::optional<RECT> work = std::nullopt);
// Changes the resolution of the primary monitor: it keeps its top-left
// corner and its work area becomes its whole rectangle; a docked taskbar
// (DockTaskbar) docks again to the new edge. False without a primary monitor.
LKP_API bool SetPrimaryResolution(LONG cx, LONG cy);
LKP_API HMONITOR PrimaryMonitor();
// Sets a monitor's scale (GetDpiForMonitor); new monitors have 96 (100 %).
// False for an unknown handle or a dpi of 0.
LKP_API bool SetMonitorDpi(HMONITOR hMonitor, UINT dpi);
// In the order they were added.
LKP_API std::vector<MonitorState> Monitors();

// The usual two-monitor desk: the primary monitor (0, 0, 1920, 1080) and a
// second one (-1280, 0, 0, 1024) to its left, with negative coordinates.
// Replaces the current monitors and removes the taskbar.
struct TwoMonitors {
    HMONITOR primary;
    HMONITOR left;
};
LKP_API TwoMonitors UseTwoMonitors();

// --- Taskbar ------------------------------------------------------------

// A taskbar at a fixed screen rectangle. Its edge (ABE_*) is the edge of its
// monitor it lies along: a wide bar is at the top or the bottom, a tall one
// at the left or the right, whichever half of the monitor its centre is in.
LKP_API void SetTaskbar(const RECT& rect);
// A taskbar `thickness` pixels thick along edge `uEdge` (ABE_*) of the
// primary monitor, following that monitor when its resolution changes.
// False (and no taskbar) without a primary monitor or with a bad edge.
LKP_API bool DockTaskbar(UINT uEdge, LONG thickness);
LKP_API void RemoveTaskbar();
LKP_API std::optional<RECT> Taskbar();

// --- Windows ------------------------------------------------------------

struct WindowState {
    HWND handle = nullptr;
    HWND parent = nullptr;  // the window it lies in; null for a top-level window
    HWND owner = nullptr;   // a top-level window's owner
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};        // screen coordinates
    RECT clientRect{};  // the client area, in screen coordinates
    RECT normalRect{};  // screen coordinates of the restored rectangle
    std::u16string title;
    std::u16string className;
    bool visible = false;  // its own WS_VISIBLE
    bool maximized = false;
    bool minimized = false;
    DWORD threadId = 0;
};

// Every existing window, in creation order.
LKP_API std::vector<WindowState> Windows();
LKP_API std::optional<WindowState> Window(HWND hWnd);

// --- Messages -----------------------------------------------------------

struct Message {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool posted = false;  // PostMessageW; false: SendMessageW
};

// Every PostMessageW and SendMessageW to a window since the last clear, in
// call order (at the time of the call, not of delivery).
LKP_API std::vector<Message> MessageLog();
LKP_API void ClearMessageLog();
// Delivers queued messages, oldest first, until the queue is empty (also
// those posted while pumping); messages whose window is gone are dropped.
// Returns how many were delivered.
LKP_API std::size_t PumpMessages();
LKP_API std::size_t PendingMessages();

// --- Hooks --------------------------------------------------------------

// How many hooks are installed (every type, every thread).
LKP_API std::size_t HookCount();

// A hook for the lifetime of the object.
class LKP_API ScopedHook {
  public:
    ScopedHook(int idHook, HOOKPROC proc, DWORD dwThreadId = 0);
    ~ScopedHook();
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
    HHOOK get() const { return m_hHook; }

  private:
    HHOOK m_hHook;
};

}  // namespace win32sim
