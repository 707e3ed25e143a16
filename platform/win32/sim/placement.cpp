// Window placement, monitor enumeration and per-monitor scale of the
// simulated desktop.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <vector>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// The offset of workspace coordinates from screen coordinates: the primary
// monitor's work area origin less its monitor origin.
POINT WorkspaceOffset(const Desktop& d) {
    const MonitorRec* pPrimary = PrimaryMonitor(d);
    if (pPrimary == nullptr) return {0, 0};
    return {Sub(pPrimary->work.left, pPrimary->rect.left),
            Sub(pPrimary->work.top, pPrimary->rect.top)};
}

// Workspace coordinates are for top-level windows other than tool windows,
// which get screen coordinates, as on Windows.
bool UsesWorkspace(const WindowRec& w) {
    return w.parent == nullptr && !(w.exStyle & WS_EX_TOOLWINDOW);
}

// A restored rectangle brought onto the monitors, where Windows'
// documentation says only that the system adjusts a place that would be off
// the screen; the rule is Wine's: in each direction in which it lies wholly
// outside the nearest monitor's work area, it moves until its far edge is on
// that work area's edge. A rectangle that is partly on it stays.
RECT OntoTheMonitors(const Desktop& d, RECT rc) {
    const MonitorRec* pMon = MonitorForRect(d, rc, MONITOR_DEFAULTTONEAREST);
    if (pMon == nullptr) return rc;
    const RECT& work = pMon->work;
    if (rc.right <= work.left) {
        rc = Offset(rc, Sub(work.left, rc.left), 0);
    } else if (rc.left >= work.right) {
        rc = Offset(rc, Sub(work.right, rc.right), 0);
    }
    if (rc.bottom <= work.top) {
        rc = Offset(rc, 0, Sub(work.top, rc.top));
    } else if (rc.top >= work.bottom) {
        rc = Offset(rc, 0, Sub(work.bottom, rc.bottom));
    }
    return rc;
}

}  // namespace

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
    if (lpwndpl == nullptr || lpwndpl->length != sizeof(WINDOWPLACEMENT)) return FALSE;
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* pWnd = FindLive(d, hWnd);
    if (pWnd == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT normal = NormalRect(*pWnd);
    POINT minPos = pWnd->minPos.value_or(POINT{-1, -1});
    if (UsesWorkspace(*pWnd)) {
        const POINT off = WorkspaceOffset(d);
        normal = Offset(normal, -off.x, -off.y);
        if (pWnd->minPos) minPos = {Sub(minPos.x, off.x), Sub(minPos.y, off.y)};
    }
    lpwndpl->flags =
        (pWnd->style & WS_MINIMIZE) && pWnd->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    lpwndpl->showCmd = (pWnd->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (pWnd->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                     : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = minPos;
    lpwndpl->ptMaxPosition = {-1, -1};
    lpwndpl->rcNormalPosition = normal;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
    if (lpwndpl == nullptr || lpwndpl->length != sizeof(WINDOWPLACEMENT)) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const AnnounceDpiOnExit announce{hWnd};
    Desktop& d = State();
    RECT normal = lpwndpl->rcNormalPosition;
    POINT minPos = lpwndpl->ptMinPosition;
    {
        std::lock_guard lock(d.mutex);
        const WindowRec* pWnd = FindLive(d, hWnd);
        if (pWnd == nullptr) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (UsesWorkspace(*pWnd)) {
            const POINT off = WorkspaceOffset(d);
            normal = Offset(normal, off.x, off.y);
            minPos = {Add(minPos.x, off.x), Add(minPos.y, off.y)};
        }
        if (pWnd->parent == nullptr) normal = OntoTheMonitors(d, normal);
    }
    // The restored size is held to the track sizes, as a move or a creation is.
    const SIZE size = ClampToTrackSize(hWnd, Width(normal), Height(normal), true);
    std::lock_guard lock(d.mutex);
    WindowRec* pWnd = FindLive(d, hWnd);
    if (pWnd == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    normal = RectAt(normal.left, normal.top, size.cx, size.cy);
    if (lpwndpl->flags & WPF_SETMINPOSITION) {
        pWnd->minPos = minPos;
        if (pWnd->style & WS_MINIMIZE) {
            pWnd->rect = RectAt(minPos.x, minPos.y, Width(pWnd->rect), Height(pWnd->rect));
        }
    }
    EndArrangement(*pWnd);
    if (pWnd->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        pWnd->normal = normal;
    } else {
        pWnd->rect = normal;
    }
    ApplyShow(d, *pWnd, static_cast<int>(lpwndpl->showCmd));
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData) {
    if (hdc != nullptr || lprcClip != nullptr || lpfnEnum == nullptr) return FALSE;
    std::vector<std::pair<HMONITOR, RECT>> monitors;
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        for (const MonitorRec& m : d.monitors) monitors.emplace_back(m.handle, m.rect);
    }
    // The callback may call back into the desktop: it runs without the lock.
    for (auto& [hMonitor, rc] : monitors) {
        if (lpfnEnum(hMonitor, nullptr, &rc, dwData) == FALSE) return FALSE;
    }
    return TRUE;
}

HRESULT GetDpiForMonitor(HMONITOR hmonitor, MONITOR_DPI_TYPE dpiType, UINT* dpiX, UINT* dpiY) {
    if (dpiX == nullptr || dpiY == nullptr || dpiType < MDT_EFFECTIVE_DPI ||
        dpiType > MDT_RAW_DPI) {
        return E_INVALIDARG;
    }
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const MonitorRec* p = FindMonitor(d, hmonitor);
    if (p == nullptr) return E_INVALIDARG;
    *dpiX = *dpiY = p->dpi;
    return S_OK;
}

UINT GetDpiForWindow(HWND hwnd) {
    // MonitorFromWindow falls back for a handle that is no window; this does not.
    if (!IsWindow(hwnd)) return 0;
    const HMONITOR hMonitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    if (hMonitor == nullptr) return 0;
    UINT x = 0, y = 0;
    return GetDpiForMonitor(hMonitor, MDT_EFFECTIVE_DPI, &x, &y) == S_OK ? x : 0;
}

namespace win32sim::detail {

void RehomeWindows(Desktop& d, const RECT& rcRemoved) {
    const MonitorRec* pPrimary = PrimaryMonitor(d);
    if (pPrimary == nullptr) return;
    const RECT work = pPrimary->work;
    for (auto& [hWnd, w] : d.windows) {
        if (w.parent != nullptr || w.life != Life::alive) continue;
        const RECT normal = NormalRect(w);
        if (MonitorForRect(d, normal, MONITOR_DEFAULTTONULL) != nullptr) continue;
        RECT moved = Offset(normal, Sub(work.left, rcRemoved.left), Sub(work.top, rcRemoved.top));
        // Pulled inside the work area where it fits, its top-left corner kept inside otherwise.
        const LONG dx = moved.right > work.right ? Sub(work.right, moved.right) : 0;
        const LONG dy = moved.bottom > work.bottom ? Sub(work.bottom, moved.bottom) : 0;
        moved = Offset(moved, dx, dy);
        if (moved.left < work.left) moved = Offset(moved, Sub(work.left, moved.left), 0);
        if (moved.top < work.top) moved = Offset(moved, 0, Sub(work.top, moved.top));
        if (w.style & WS_MAXIMIZE) {
            const DWORD visible = w.style & WS_VISIBLE;
            w.style &= ~WS_MAXIMIZE;
            w.rect = moved;
            ApplyShow(d, w, SW_MAXIMIZE);
            w.style = (w.style & ~WS_VISIBLE) | visible;
        } else if (w.style & WS_MINIMIZE) {
            w.normal = moved;
        } else {
            EndArrangement(w);
            w.rect = moved;
        }
    }
}

}  // namespace win32sim::detail

namespace win32sim {

bool SetMonitorDpi(HMONITOR hMonitor, UINT dpi) {
    if (dpi == 0) return false;
    Desktop& d = State();
    std::vector<HWND> windows;
    {
        std::lock_guard lock(d.mutex);
        auto it = std::find_if(d.monitors.begin(), d.monitors.end(),
                               [hMonitor](const MonitorRec& m) { return m.handle == hMonitor; });
        if (it == d.monitors.end()) return false;
        it->dpi = dpi;
        for (const PlaceSnapshot& s : TopLevelPlaces(d)) windows.push_back(s.hWnd);
    }
    // The windows on it hear of their new scale.
    for (HWND h : windows) AnnounceDpi(h);
    return true;
}

}  // namespace win32sim
