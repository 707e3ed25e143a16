// The Win32 user-interface calls the library and its applications make, with
// their Windows names, structures and constant values, served by the simulated
// desktop of this folder (platform/win32/desktop.h lays it out for tests and
// demos). A Windows build gets the same names from <windows.h>.
//
//   HWND hWnd = CreateWindowExW(0, u"Frame", u"Main", WS_OVERLAPPEDWINDOW, 10, 20, 800, 600,
//                               nullptr, nullptr, nullptr, nullptr);
//   RECT rc;  GetWindowRect(hWnd, &rc);   // {10, 20, 810, 620}
//
// What the desktop promises (the contract a real Windows build meets):
// - Windows have a handle (never reused in one process), a parent or owner,
//   a style, a rectangle, a title and a show state. Rectangles of WS_CHILD
//   windows are given and moved relative to the parent's client area; every
//   other window uses screen coordinates. Only GetWindowRect and the monitor
//   calls speak screen coordinates for children.
// - Non-client model: a window with WS_THICKFRAME has a frame of
//   SM_CXFRAME/SM_CYFRAME pixels on each side, else one with WS_BORDER or
//   WS_DLGFRAME has SM_CXBORDER/SM_CYBORDER; a window whose style holds all of
//   WS_CAPTION has a caption of SM_CYCAPTION pixels above its client area.
//   GetClientRect is always at origin (0, 0).
// - CreateWindowExW runs the CBT hooks with HCBT_CREATEWND on the new handle,
//   which is already a window (IsWindow, GetParent; an empty rectangle at
//   (0, 0) of the area it will lie in, the given style without WS_VISIBLE, no
//   title yet); a non-zero hook result cancels the creation and the handle
//   goes without a message. It then creates the window from the
//   CREATESTRUCTW the hooks may have rewritten, its size held to the track
//   sizes (below; WM_GETMINMAXINFO still sees the empty rectangle), adds
//   WS_CLIPSIBLINGS (not to a child window), WS_CAPTION (to an overlapped
//   one) and derives WS_EX_WINDOWEDGE, and sends WM_CREATE (-1 destroys it
//   again and the call fails). A WS_CHILD window lies in its parent; any
//   other window given one is owned by it, or by its top-level window when it
//   is a child window. CW_USEDEFAULT is for overlapped windows (0 for others)
//   and is resolved after the hooks: see win32sim::kDefaultOffset and
//   kDefaultSize in desktop.h; a visible overlapped window with x =
//   CW_USEDEFAULT is shown with y as the show command.
// - Sizes: a window with WS_THICKFRAME, or an overlapped one (neither
//   WS_POPUP nor WS_CHILD), is held to its MINMAXINFO track sizes whenever
//   it is created, moved or sized: WM_GETMINMAXINFO proposes
//   SM_C?MINTRACK..SM_C?MAXTRACK (twice the frame as the minimum for a window
//   without border) and the window procedure may change them.
// - DestroyWindow runs HCBT_DESTROYWND while the window still exists (a
//   non-zero hook result keeps it), destroys its owned windows completely
//   (each the same way), sends WM_DESTROY to it and then to its children,
//   WM_NCDESTROY to the children and then to it; each window goes after its
//   WM_NCDESTROY. Children hear HCBT_DESTROYWND only when
//   win32sim::SetNotifyChildDestruction says so (Wine does not tell them).
// - ShowWindow(SW_MAXIMIZE) keeps the normal rectangle and gives a top-level
//   window the work area of its nearest monitor, a child window its parent's
//   client area, with the window's frame beyond that area on every side;
//   SW_RESTORE brings the normal rectangle back. A minimised window has no
//   client area.
// - The monitor whose intersection with a rectangle is largest is the
//   rectangle's monitor; ties go to the monitor added first. An empty or
//   inverted rectangle is on the monitor of its top-left point.
// - PostMessageW queues (win32sim::PumpMessages delivers); SendMessageW
//   delivers at once to the window procedure. DefWindowProcW carries out
//   WM_SYSCOMMAND with SC_MAXIMIZE, SC_MINIMIZE and SC_RESTORE. The desktop
//   itself sends only WM_GETMINMAXINFO, WM_CREATE, WM_DESTROY and
//   WM_NCDESTROY; moves, sizes, titles and show states change without
//   messages.
// - Hooks: only WH_CBT is supported, and only HCBT_CREATEWND and
//   HCBT_DESTROYWND are raised. The newest hook runs first; a hook passes the
//   notification on with CallNextHookEx. Hooks run on the thread that creates
//   or destroys the window, with no desktop lock held, so they may call back.
// - Every call is safe from any thread.
//
// The bodies, in sim/, are split by area: window_life.cpp, window.cpp,
// window_tree.cpp, message.cpp, hook.cpp, last_error.cpp, monitor.cpp,
// placement.cpp, rect.cpp, arrange.cpp (snapping), dpi_change.cpp,
// display_change.cpp, kernel.cpp (modules, the clock, MulDiv) (desktop.cpp
// sets the desktop up; dwmapi.h and shobjidl.h say the rest).
#pragma once

#if defined(_WIN32)
#include "win32/winuser.h"
#else

#include <cstdint>

#include "../export.h"
#include "../wintypes.h"

using LPVOID = void*;
using LPCVOID = const void*;
using DWORD_PTR = std::uintptr_t;
using LPDWORD = DWORD*;

using HOOKPROC = LRESULT (*)(int nCode, WPARAM wParam, LPARAM lParam);
using WNDENUMPROC = BOOL (*)(HWND hWnd, LPARAM lParam);
using WNDPROC = LRESULT (*)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Structures (Windows member order)

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCTW = CREATESTRUCTW*;

struct CBT_CREATEWNDW {
    CREATESTRUCTW* lpcs;
    HWND hwndInsertAfter;
};
using LPCBT_CREATEWNDW = CBT_CREATEWNDW*;

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO*;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

inline constexpr int CCHDEVICENAME = 32;

struct MONITORINFOEXW : MONITORINFO {
    WCHAR szDevice[CCHDEVICENAME];
};
using LPMONITORINFOEXW = MONITORINFOEXW*;

struct APPBARDATA {
    DWORD cbSize;
    HWND hWnd;
    UINT uCallbackMessage;
    UINT uEdge;
    RECT rc;
    LPARAM lParam;
};
using PAPPBARDATA = APPBARDATA*;

// ---------------------------------------------------------------------------
// Window styles

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_TILED = WS_OVERLAPPED;
inline constexpr DWORD WS_ICONIC = WS_MINIMIZE;
inline constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Indexes of GetWindowLongW / GetWindowLongPtrW.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWLP_USERDATA = -21;

// ---------------------------------------------------------------------------
// Show commands, SetWindowPos flags

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// hWndInsertAfter of SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// ---------------------------------------------------------------------------
// Messages

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_USER = 0x0400;

// WM_SYSCOMMAND commands (the low four bits of wParam are the system's own).
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// ---------------------------------------------------------------------------
// Hooks

inline constexpr int WH_CBT = 5;
inline constexpr int HC_ACTION = 0;
inline constexpr int HCBT_MOVESIZE = 0;
inline constexpr int HCBT_MINMAX = 1;
inline constexpr int HCBT_CREATEWND = 3;
inline constexpr int HCBT_DESTROYWND = 4;
inline constexpr int HCBT_ACTIVATE = 5;

// ---------------------------------------------------------------------------
// Monitors, system metrics, the taskbar

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
inline constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXMINIMIZED = 57;
inline constexpr int SM_CYMINIMIZED = 58;
inline constexpr int SM_CXMAXTRACK = 59;
inline constexpr int SM_CYMAXTRACK = 60;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;

inline constexpr UINT SPI_GETWORKAREA = 0x0030;

inline constexpr DWORD ABM_GETTASKBARPOS = 0x00000005;
inline constexpr UINT ABE_LEFT = 0;
inline constexpr UINT ABE_TOP = 1;
inline constexpr UINT ABE_RIGHT = 2;
inline constexpr UINT ABE_BOTTOM = 3;

// ---------------------------------------------------------------------------
// Word packing, as the Windows macros do it: MAKELPARAM keeps the low 16 bits
// of each half, so a negative coordinate arrives as its low 16 bits.

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) {
    return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
// The signed coordinates of a packed point (windowsx.h).
constexpr int GET_X_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>(HIWORD(static_cast<DWORD_PTR>(lp)));
}

// ---------------------------------------------------------------------------
// Rectangles. A rectangle is empty when it has no width or no height
// (right <= left or bottom <= top). Null pointers make every call fail.
// Moved or inflated edges stop at the 32-bit limits instead of overflowing,
// as do the desktop's own window rectangles.

LKP_API BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
LKP_API BOOL SetRectEmpty(LPRECT lprc);
LKP_API BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
LKP_API BOOL InflateRect(LPRECT lprc, int dx, int dy);
LKP_API BOOL OffsetRect(LPRECT lprc, int dx, int dy);
// Non-zero only when the intersection is not empty; otherwise *lprcDst is set
// to (0, 0, 0, 0).
LKP_API BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
LKP_API BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
LKP_API BOOL IsRectEmpty(const RECT* lprc);
LKP_API BOOL PtInRect(const RECT* lprc, POINT pt);
LKP_API BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);

// ---------------------------------------------------------------------------
// Windows

LKP_API HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                             DWORD dwStyle, int X, int Y, int nWidth, int nHeight, HWND hWndParent,
                             HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
LKP_API BOOL DestroyWindow(HWND hWnd);
LKP_API BOOL IsWindow(HWND hWnd);
LKP_API BOOL IsWindowVisible(HWND hWnd);
LKP_API BOOL IsZoomed(HWND hWnd);
LKP_API BOOL IsIconic(HWND hWnd);
// Windows lie in the desktop window (top-level windows) or in another window
// (its children: their rectangles are relative to its client area); a
// top-level window may also have an owner, a top-level window that takes it
// along when it is destroyed. The style does not decide where a window lies,
// only what GetParent reports.
//
// The desktop window: a window that holds the top-level windows, covering the
// primary monitor; it cannot be moved, changed or destroyed.
LKP_API HWND GetDesktopWindow();
// By the style: the owner of a WS_POPUP window, else the window a WS_CHILD
// window lies in (the desktop window for a top-level one), else null.
LKP_API HWND GetParent(HWND hWnd);
// Moves hWnd into hWndNewParent (null: the desktop), keeping its coordinates
// relative to the client area it lies in, at the top of its new siblings; the
// style and the owner stay. Returns the window it lay in before (the desktop
// window for a top-level window), or null when either handle is no window
// (ERROR_INVALID_WINDOW_HANDLE) or hWndNewParent is hWnd or lies below it
// (ERROR_INVALID_PARAMETER).
LKP_API HWND SetParent(HWND hWnd, HWND hWndNewParent);
inline constexpr UINT GA_PARENT = 1;     // the window it lies in (the desktop for a top-level one)
inline constexpr UINT GA_ROOT = 2;       // its top-level window
inline constexpr UINT GA_ROOTOWNER = 3;  // GA_ROOT, then GetParent while there is one
LKP_API HWND GetAncestor(HWND hwnd, UINT gaFlags);
// Whether hWnd lies below hWndParent through windows that all have WS_CHILD.
LKP_API BOOL IsChild(HWND hWndParent, HWND hWnd);
// Z-order: the siblings of a window are the windows that lie in the same
// window. A new top-level window goes above its siblings, a new child window
// below them (above them when created maximised), and SetWindowPos reorders;
// activation is not modelled, so showing a window does not raise it.
inline constexpr UINT GW_HWNDFIRST = 0;  // the topmost sibling
inline constexpr UINT GW_HWNDLAST = 1;   // the bottom sibling
inline constexpr UINT GW_HWNDNEXT = 2;   // the sibling below
inline constexpr UINT GW_HWNDPREV = 3;   // the sibling above
inline constexpr UINT GW_OWNER = 4;      // the owner (null for a window without one)
inline constexpr UINT GW_CHILD = 5;      // the topmost window that lies in it
LKP_API HWND GetWindow(HWND hWnd, UINT uCmd);
// Call lpEnumFunc for every top-level window in Z-order, topmost first
// (EnumWindows), or for every window below hWndParent (EnumChildWindows):
// each window's children in Z-order, each followed by the windows below it,
// until it returns FALSE. Each list of siblings is taken when the walk
// reaches it: windows destroyed meanwhile are left out, windows created
// meanwhile may be met or not. FALSE when lpEnumFunc stopped the walk, and
// for EnumChildWindows also when there was no window to enumerate; TRUE
// otherwise. EnumChildWindows(null) is EnumWindows.
LKP_API BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
LKP_API BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);

LKP_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
LKP_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
LKP_API BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
LKP_API BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
// Converts points from the client coordinates of hWndFrom (null: the
// screen) to those of hWndTo (null: the screen); returns the offset packed as
// MAKELONG(dx, dy), or 0 when either handle is not a window.
LKP_API int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);

LKP_API BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// Without SWP_NOZORDER the window moves in the Z-order of its siblings to
// hWndInsertAfter (HWND_TOP, HWND_BOTTOM or below that sibling; topmost
// windows are not modelled). A minimised window moves its icon and keeps its
// size and restored rectangle.
LKP_API BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                          UINT uFlags);
// Returns non-zero when the window was visible before the call.
LKP_API BOOL ShowWindow(HWND hWnd, int nCmdShow);

LKP_API LONG GetWindowLongW(HWND hWnd, int nIndex);
LKP_API LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong);
// GWLP_HWNDPARENT: the window it lies in, or for a top-level window its owner.
LKP_API LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex);
// GWLP_WNDPROC also works while the window is being created (from a
// HCBT_CREATEWND hook), as MFC's subclassing needs. GWLP_HWNDPARENT gives a
// top-level window another owner (the top-level window of the one given, or
// none) and moves a window that lies in another window into the one given, as
// SetParent does; either way the old one is returned. GWL_STYLE changes no
// place: a window that loses WS_CHILD still lies where it lay.
LKP_API LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

LKP_API int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
LKP_API int GetWindowTextLengthW(HWND hWnd);
LKP_API BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);

// The calling thread's last error. The calls that fail for a handle that is
// no window set ERROR_INVALID_WINDOW_HANDLE; the others are given where they
// are declared. A call that succeeds leaves it as it was.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
inline constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
inline constexpr DWORD ERROR_INVALID_FILTER_PROC = 1427;
inline constexpr DWORD ERROR_INVALID_MONITOR_HANDLE = 1461;
LKP_API DWORD GetLastError();
LKP_API void SetLastError(DWORD dwErrCode);

// The id of the thread that created the window (0 for an invalid window).
LKP_API DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
// A small number per thread, never 0.
LKP_API DWORD GetCurrentThreadId();

// ---------------------------------------------------------------------------
// Messages

// Queues the message; FALSE for a handle that is not a window. A window whose
// HCBT_CREATEWND hooks are running counts, as on Windows.
LKP_API BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once and returns its result; 0 for a handle
// that is not a window.
LKP_API LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LKP_API LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LKP_API LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                LPARAM lParam);

// ---------------------------------------------------------------------------
// Monitors and the taskbar

LKP_API HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
LKP_API HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
LKP_API HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
// FALSE for a handle that is no (longer a) monitor (ERROR_INVALID_MONITOR_HANDLE)
// or a cbSize other than sizeof(MONITORINFO) and sizeof(MONITORINFOEXW), which
// also gets szDevice.
LKP_API BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi);
LKP_API int GetSystemMetrics(int nIndex);
// ABM_GETTASKBARPOS fills rc and uEdge and returns non-zero; it returns 0 when
// there is no taskbar or cbSize is too small. Other messages return 0.
LKP_API UINT_PTR SHAppBarMessage(DWORD dwMessage, PAPPBARDATA pData);
// Only SPI_GETWORKAREA: the primary monitor's work area into the RECT at
// pvParam. FALSE for another action, a null pvParam or no monitor.
LKP_API BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT fWinIni);

// ---------------------------------------------------------------------------
// Window placement, monitor enumeration and scale (DPI)

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;

inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// The restored rectangle of a top-level window is in workspace coordinates:
// relative to the primary monitor's work area, so they equal screen
// coordinates unless a taskbar sits at the primary monitor's left or top. A
// child window's is relative to its parent's client area. showCmd is
// SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED or SW_SHOWNORMAL; flags holds
// WPF_RESTORETOMAXIMIZED for a window minimised from the maximised state.
// ptMinPosition is where the window goes when minimised (its icon's place;
// (-1, -1) before it was first minimised), ptMaxPosition (-1, -1). FALSE for
// a handle that is not a window or a length other than sizeof(WINDOWPLACEMENT).
LKP_API BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
// Sets the restored rectangle and carries out showCmd as ShowWindow does. A
// top-level window's rectangle that lies wholly beyond a side of the nearest
// monitor's work area is brought back to that side, and its size is held to
// the track sizes. WPF_SETMINPOSITION sets ptMinPosition (and moves the icon
// of a minimised window). A wrong length: FALSE, ERROR_INVALID_PARAMETER.
LKP_API BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);

using HDC = struct HDC__*;
using MONITORENUMPROC = BOOL (*)(HMONITOR hMonitor, HDC hdc, LPRECT lprcMonitor, LPARAM dwData);
// Calls lpfnEnum for every monitor (hdc and lprcClip must be null here), in
// the order they were plugged in; stops, and returns FALSE, when it returns FALSE.
LKP_API BOOL EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum,
                                 LPARAM dwData);

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr UINT USER_DEFAULT_SCREEN_DPI = 96;
enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI = 0, MDT_ANGULAR_DPI = 1, MDT_RAW_DPI = 2 };
// The monitor's scale in dots per inch (96 is 100 %), the same both ways.
LKP_API HRESULT GetDpiForMonitor(HMONITOR hmonitor, MONITOR_DPI_TYPE dpiType, UINT* dpiX,
                                 UINT* dpiY);
// The scale of the monitor the window is on (nearest); 0 for a handle that is
// not a window.
LKP_API UINT GetDpiForWindow(HWND hwnd);

// ---------------------------------------------------------------------------
// Hooks. Only WH_CBT is supported (other ids give null). dwThreadId 0 hooks
// every thread, else only that thread's windows; hmod is ignored.

// A null lpfn: ERROR_INVALID_FILTER_PROC.
LKP_API HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
// A hook that is not installed: FALSE, ERROR_INVALID_HOOK_HANDLE (a null one:
// ERROR_INVALID_PARAMETER).
LKP_API BOOL UnhookWindowsHookEx(HHOOK hhk);
// Runs the next older hook of the chain for the current notification and
// returns its result (0 at the end of the chain or outside a hook).
LKP_API LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Frames, arrangement, display and scale changes, modules and the clock

#ifndef WINAPI
#define WINAPI
#endif
#ifndef CALLBACK
#define CALLBACK
#endif

inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_DPICHANGED = 0x02E0;

// lParam of WM_WINDOWPOSCHANGED: where the window now is (screen coordinates
// for a top-level window).
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

// WH_CALLWNDPROC hooks hear every message sent to a window of their thread
// (SendMessageW and the desktop's own messages; not posted ones) before its
// window procedure does; lParam is a CWPSTRUCT. The result is ignored.
inline constexpr int WH_CALLWNDPROC = 4;
struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

// Whether a window is arranged (snapped to a part of its monitor's work area
// by the shell): a normal window whose rectangle is not its restored one.
// user32 on Windows 10 1903 and later only: load it with GetProcAddress.
LKP_API BOOL IsWindowArranged(HWND hwnd);

// Modules: user32.dll, kernel32.dll, shcore.dll and dwmapi.dll, named in any
// case, with ".dll" or without. GetProcAddress gives their calls by name,
// null for one the desk hides (win32sim::SetExportPresent) or does not have.
using HMODULE = HINSTANCE;
using FARPROC = LONG_PTR (*)();
LKP_API HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
LKP_API HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// Only from the system folder, as LOAD_LIBRARY_SEARCH_SYSTEM32 asks on
// Windows (so that no file beside the application stands in for it); the
// desk has no other folder. hFile must be null.
inline constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;
LKP_API HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, void* hFile, DWORD dwFlags);
LKP_API FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName);
LKP_API BOOL FreeLibrary(HMODULE hLibModule);

// Milliseconds since the desk started; goes forward only when a test says
// so (win32sim::AdvanceTickCount).
LKP_API ULONGLONG GetTickCount64();
// nNumber * nNumerator / nDenominator in 64 bits, rounded half away from
// zero; -1 for a zero denominator or a result beyond 32 bits.
LKP_API int MulDiv(int nNumber, int nNumerator, int nDenominator);

#endif
