// The simulated desktop's state and the helpers the Win32 calls share. Not
// part of the exported API: only this folder's sources include it.
//
//   std::lock_guard lock(win32sim::detail::State().mutex);
//   const WindowRec* pWnd = win32sim::detail::FindLive(State(), hWnd);
//
// Locking: every field of Desktop is guarded by Desktop::mutex. Helpers taking
// a Desktop& expect the caller to hold it. Hook procedures and window
// procedures are always called with the mutex released, because they call
// back into the desktop.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/desktop_shell.h"
#include "platform/win32/shobjidl.h"
#include "platform/win32/winuser.h"
#include "platform/wintypes.h"

namespace win32sim::detail {

enum class Life {
    creating,    // HCBT_CREATEWND hooks are running; already a window, with an empty rectangle
    alive,       // a window
    destroying,  // the destruction sequence is running; still a window
};

struct WindowRec {
    // The window it lies in: its rectangle is relative to that window's client
    // area. Null for a top-level window (a child of the desktop window), whose
    // rectangle is in screen coordinates, whatever its style says.
    HWND parent = nullptr;
    HWND owner = nullptr;  // a top-level window that owns it, or null
    DWORD style = 0;       // WS_MAXIMIZE / WS_MINIMIZE / WS_VISIBLE give the show state
    DWORD exStyle = 0;
    RECT rect{};    // current rectangle (parent client coordinates for a child, else screen)
    RECT normal{};  // restored rectangle while maximised or minimised
    bool restoreToMaximized = false;  // minimised from the maximised state
    // Where it is put when minimised (its own coordinates): the place it was
    // last minimised at, its icon was moved to or WPF_SETMINPOSITION gave.
    std::optional<POINT> minPos;
    std::u16string title;
    std::u16string className;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;  // hMenu of CreateWindowExW: a child window's control id
    HINSTANCE hInstance = nullptr;
    DWORD threadId = 0;
    Life life = Life::creating;
    // Snapped (arrange.cpp): a normal window at its arranged rectangle, `normal`
    // holding the rectangle from before; moving, sizing or a show command ends it.
    bool arranged = false;
    UINT dpi = 0;  // a top-level window's scale, as last announced (dpi_change.cpp); 0 for a child
};

struct MonitorRec {
    HMONITOR handle = nullptr;
    int ordinal = 0;  // 1 for the first monitor ever added: the DISPLAYn name
    RECT rect{};
    std::optional<RECT> baseWork;  // as given; the rectangle when not given
    RECT work{};                   // baseWork less the taskbar's share
    bool primary = false;
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
};

struct HookRec {
    std::uint64_t seq = 0;  // installation order; the highest runs first
    HHOOK handle = nullptr;
    int idHook = 0;
    HOOKPROC proc = nullptr;
    DWORD threadId = 0;  // 0: every thread
};

struct TaskbarDock {
    UINT edge = ABE_BOTTOM;
    LONG thickness = 0;
};

// What the shell, DWM and kernel32 add to the desktop (desktop_shell.h);
// Reset() puts it back to ResetShell's state, except the clock, which only
// goes forward.
struct VirtualDesktopRec {
    GUID id{};
    std::vector<HWND> windows;  // the top-level windows on it (each on one desktop)
};
struct Shell {
    LONG invisibleBorder = 0;                                           // at 96 dpi
    std::vector<std::pair<std::u16string, std::string>> hiddenExports;  // module (lower case), name
    std::vector<VirtualDesktopRec> virtualDesktops;  // the first is where new windows go
    std::size_t currentDesktop = 0;
    win32sim::VirtualDesktopService desktopService = win32sim::VirtualDesktopService::available;
    std::uint32_t nextDesktop = 1;
    ULONGLONG tickCount = 0;
};

struct Desktop {
    std::mutex mutex;
    std::map<HWND, WindowRec> windows;  // handles grow, so map order is creation order
    // The same windows by handle, for lookups that do not grow with their
    // number; kept with `windows` (its records never move).
    std::unordered_map<HWND, WindowRec*> byHandle;
    // The Z-order of the windows that lie in each window, topmost first; the
    // entry of null holds the top-level windows. Only windows that are alive
    // or being destroyed are in it (not one whose creation hooks run).
    std::map<HWND, std::vector<HWND>> stacks;
    bool newWindowsOnTop = true;  // where a new top-level window goes (SetNewWindowsOnTop)
    WindowRec desktopWindow;      // GetDesktopWindow(); its rectangle follows the primary monitor
    std::vector<MonitorRec> monitors;  // in the order they were added
    std::optional<RECT> taskbar;
    std::optional<TaskbarDock> dock;  // set by DockTaskbar: follows the primary monitor
    std::vector<HookRec> hooks;       // ascending seq
    std::deque<Message> queue;
    std::vector<Message> log;
    std::uintptr_t nextWindow = 0x20000;
    std::uintptr_t nextMonitor = 0x10000;
    std::uintptr_t nextHook = 0x30000;
    std::uint64_t nextHookSeq = 1;
    int nextMonitorOrdinal = 1;
    bool notifyChildDestruction = false;  // HCBT_DESTROYWND also for destroyed child windows
    Shell shell;  // the DWM frame, the virtual desktops, hidden exports, the clock
};

// The one desktop of the process. It is never destroyed, so clients and
// windows that are torn down at exit can still reach it.
Desktop& State();

// --- Windows (caller holds the mutex) -----------------------------------

// A window (being created, alive or being destroyed), or null. Neither
// finds the desktop window, which no call may move, change or destroy.
WindowRec* FindLive(Desktop& d, HWND hWnd);
WindowRec* FindAny(Desktop& d, HWND hWnd);
// The handle GetDesktopWindow gives, never one of a window of the map.
HWND DesktopHandle();
// FindLive, or the desktop window (with its rectangle brought up to date),
// for the calls that only read.
const WindowRec* FindReadable(Desktop& d, HWND hWnd);
// The top-level window at the top of hWnd's chain of parents (hWnd itself
// when it is not in a parent); null when hWnd is not a window.
HWND TopLevelOf(Desktop& d, HWND hWnd);
// Whether hWnd lies below hAncestor through its chain of parents.
bool IsBelow(Desktop& d, HWND hWnd, HWND hAncestor);

// --- Z-order (caller holds the mutex) -----------------------------------

// The windows that lie in `parent` (null: the top-level windows), topmost first.
std::vector<HWND>& StackOf(Desktop& d, HWND parent);
// Puts hWnd into its parent's stack: at the top (HWND_TOP, or HWND_TOPMOST and
// HWND_NOTOPMOST, which are not modelled), at the bottom (HWND_BOTTOM) or
// below the sibling hAfter; an hAfter that is no sibling leaves it where it
// is. A top-level window put at the top has the windows it owns put above it
// again, in their order.
void PlaceInStack(Desktop& d, HWND hWnd, HWND hAfter);
// Takes hWnd out of its parent's stack.
void Unlink(Desktop& d, HWND hWnd);

// --- Last error ---------------------------------------------------------

// SetLastError for the calling thread, as the failing calls do.
void SetError(DWORD dwError);

// Runs f(d, window) on the window under the lock; `fail` (and the last error
// ERROR_INVALID_WINDOW_HANDLE) when hWnd is not a window. WithWindow is for
// the calls that change the window, WithReadable for those that only read,
// and also finds the desktop window.
template <typename F, typename R>
R WithWindow(HWND hWnd, R fail, F f) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    WindowRec* pWnd = FindLive(d, hWnd);
    if (pWnd == nullptr) SetError(ERROR_INVALID_WINDOW_HANDLE);
    return pWnd ? f(d, *pWnd) : fail;
}

template <typename F, typename R>
R WithReadable(HWND hWnd, R fail, F f) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* pWnd = FindReadable(d, hWnd);
    if (pWnd == nullptr) SetError(ERROR_INVALID_WINDOW_HANDLE);
    return pWnd ? f(d, *pWnd) : fail;
}

// The frame and caption around the client area: left, top, right, bottom.
RECT NonClientInsets(DWORD style);
// Screen coordinates of a window's rectangle and of its client area origin.
RECT ScreenRect(Desktop& d, const WindowRec& w);
POINT ClientOrigin(Desktop& d, const WindowRec& w);
// (0, 0, client width, client height).
RECT ClientRect(const WindowRec& w);
// The restored rectangle, in the window's own coordinates.
RECT NormalRect(const WindowRec& w);
// Carries out a show command; returns whether the window was visible before.
bool ApplyShow(Desktop& d, WindowRec& w, int nCmdShow);
// Whether the sizes a window is given are held to its MINMAXINFO track
// sizes: a window with a sizing frame, or an overlapped one (neither a popup
// nor a child window), as on Windows.
bool IsSizeClamped(DWORD style);
// The MINMAXINFO the system proposes before WM_GETMINMAXINFO: maximised, the
// window covers its monitor's work area (a child window its parent's client
// area) with its frame outside it; track sizes from SM_C?MINTRACK (a window
// without a border or frame: twice its frame) and SM_C?MAXTRACK.
MINMAXINFO DefaultMinMax(Desktop& d, const WindowRec& w);
// SM_CXMAXTRACK / SM_CYMAXTRACK.
SIZE MaxTrackSize(Desktop& d);

// --- Monitors (caller holds the mutex) ----------------------------------

const MonitorRec* FindMonitor(const Desktop& d, HMONITOR hMonitor);
const MonitorRec* PrimaryMonitor(const Desktop& d);
const MonitorRec* MonitorForRect(const Desktop& d, const RECT& rc, DWORD dwFlags);
const MonitorRec* MonitorForPoint(const Desktop& d, POINT pt, DWORD dwFlags);
// Recomputes every monitor's work area from its base and the taskbar.
void UpdateWorkAreas(Desktop& d);
// The edge (ABE_*) of `monitor` that `bar` lies along.
UINT TaskbarEdge(const RECT& bar, const RECT& monitor);
// The rectangle of a bar `thickness` thick along `edge` of `monitor`.
RECT DockedBarRect(const RECT& monitor, UINT edge, LONG thickness);
// One primary monitor (0, 0, 1920, 1080), no taskbar.
void SetDefaultMonitors(Desktop& d);
// After the monitor at rcRemoved was unplugged: moves every top-level window
// that is left on no monitor onto the primary one, as Windows does.
void RehomeWindows(Desktop& d, const RECT& rcRemoved);

// --- The shell's part (caller holds the mutex) ---------------------------

// The state after Reset(): no invisible border, every export present, one
// virtual desktop with the service available.
void ResetShell(Desktop& d);
// The invisible border of a window at its scale: left, top, right, bottom
// (0 for a window without WS_THICKFRAME, a child, or none set).
RECT InvisibleBorderOf(const Desktop& d, const WindowRec& w);
// Ends a snapped state: the window keeps the rectangle it has.
inline void EndArrangement(WindowRec& w) { w.arranged = false; }
// A new top-level window takes the scale of the monitor its rectangle is on
// and goes on the current virtual desktop.
void NoteNewWindow(Desktop& d, HWND hWnd, WindowRec& w);
void JoinCurrentDesktop(Desktop& d, HWND hWnd);

// Top-level windows' rectangles before a change of the monitors.
struct PlaceSnapshot {
    HWND hWnd;
    RECT rect;
    RECT normal;
};
std::vector<PlaceSnapshot> TopLevelPlaces(Desktop& d);

// --- Calls made without the mutex ---------------------------------------

// After the monitors changed: WM_WINDOWPOSCHANGED to every top-level window
// that the change moved (its rectangle or restored rectangle differs from
// `before`), WM_DPICHANGED to every one whose monitor's scale differs from
// its own, then WM_DISPLAYCHANGE to every top-level window.
void AnnounceDisplayChange(const std::vector<PlaceSnapshot>& before);
// WM_DPICHANGED, with a suggested rectangle, to a top-level window whose
// monitor's scale differs from the one it last heard of; nothing otherwise,
// and nothing while the window is still handling one.
void AnnounceDpi(HWND hWnd);
// AnnounceDpi when it goes out of scope: declared before a lock_guard, it
// runs once that lock is released.
struct AnnounceDpiOnExit {
    HWND hWnd;
    ~AnnounceDpiOnExit() { AnnounceDpi(hWnd); }
};
// Runs the WH_CALLWNDPROC hooks of the calling thread for a sent message.
void RunCallWndProcHooks(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the hook chain of idHook for the calling thread, newest hook first.
LRESULT RunHooks(int idHook, int nCode, WPARAM wParam, LPARAM lParam);
// Calls the window procedure of a window that exists or is being created,
// without logging; 0 for an unknown handle.
LRESULT Deliver(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The destruction sequence; with bHonourVeto false a hook cannot keep the
// window (owned windows and Reset).
bool DestroyWindowTree(HWND hWnd, bool bHonourVeto);
// (cx, cy) held to the window's track sizes after asking its window
// procedure with WM_GETMINMAXINFO; unchanged for a window that is not
// clamped (IsSizeClamped) or not a window. The minimum does not hold for a
// minimised window's own size, unless bRestored says the size is that of
// its restored rectangle.
SIZE ClampToTrackSize(HWND hWnd, int cx, int cy, bool bRestored = false);

// --- Small arithmetic ---------------------------------------------------
//
// Coordinates saturate at the 32-bit limits instead of overflowing: window
// rectangles come from settings files and callers and may hold any values,
// so no sum or difference of two of them may wrap or be undefined.

inline LONG Saturate(std::int64_t v) {
    return static_cast<LONG>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}
inline LONG Add(LONG a, std::int64_t b) { return Saturate(std::int64_t{a} + b); }
inline LONG Sub(LONG a, LONG b) { return Saturate(std::int64_t{a} - b); }
inline LONG Width(const RECT& rc) { return Sub(rc.right, rc.left); }
inline LONG Height(const RECT& rc) { return Sub(rc.bottom, rc.top); }
inline bool Empty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }
inline RECT Offset(RECT rc, LONG dx, LONG dy) {
    return {Add(rc.left, dx), Add(rc.top, dy), Add(rc.right, dx), Add(rc.bottom, dy)};
}
// The rectangle at (x, y), cx wide and cy high; a negative size counts as 0.
inline RECT RectAt(LONG x, LONG y, LONG cx, LONG cy) {
    return {x, y, Add(x, cx < 0 ? 0 : cx), Add(y, cy < 0 ? 0 : cy)};
}

}  // namespace win32sim::detail
