// Queries and changes of existing windows: rectangles, coordinates, show
// state, styles, titles.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// Runs f on the window under the lock; `fail` when hWnd is not a window.
template <typename F, typename R>
R WithWindow(HWND hWnd, R fail, F f) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    WindowRec* pWnd = FindLive(d, hWnd);
    return pWnd ? f(d, *pWnd) : fail;
}

void SetPlace(WindowRec& w, int x, int y, int cx, int cy) {
    const RECT rc = RectAt(x, y, cx, cy);
    // A minimised window keeps its icon place and moves its restored
    // rectangle; a normal or maximised one moves itself.
    if (w.style & WS_MINIMIZE) {
        w.normal = rc;
    } else {
        w.rect = rc;
    }
}

}  // namespace

BOOL IsWindow(HWND hWnd) {
    return WithWindow(hWnd, FALSE, [](Desktop&, WindowRec&) { return TRUE; });
}

BOOL IsWindowVisible(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    for (const WindowRec* p = FindLive(d, hWnd); p != nullptr;
         p = p->child ? FindLive(d, p->parent) : nullptr) {
        if (!(p->style & WS_VISIBLE)) return FALSE;
        if (!p->child) return TRUE;
    }
    return FALSE;
}

BOOL IsZoomed(HWND hWnd) {
    return WithWindow(
        hWnd, FALSE, [](Desktop&, WindowRec& w) { return (w.style & WS_MAXIMIZE) ? TRUE : FALSE; });
}

BOOL IsIconic(HWND hWnd) {
    return WithWindow(
        hWnd, FALSE, [](Desktop&, WindowRec& w) { return (w.style & WS_MINIMIZE) ? TRUE : FALSE; });
}

HWND GetParent(HWND hWnd) {
    return WithWindow(hWnd, static_cast<HWND>(nullptr), [](Desktop&, WindowRec& w) {
        return (w.child || (w.style & WS_POPUP)) ? w.parent : nullptr;
    });
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
    return WithWindow(hWnd, static_cast<HWND>(nullptr), [uCmd](Desktop&, WindowRec& w) {
        return (uCmd == GW_OWNER && !w.child) ? w.parent : nullptr;
    });
}

namespace {

// Whether w lies below hAncestor through its chain of parents.
bool IsBelow(Desktop& d, const WindowRec& w, HWND hAncestor) {
    for (const WindowRec* p = &w; p != nullptr && p->child; p = FindAny(d, p->parent)) {
        if (p->parent == hAncestor) return true;
    }
    return false;
}

// Walks the windows after `after` in creation order, one lookup under the
// lock per step and the callback without it, so that it may call back.
template <typename Match>
void Enumerate(WNDENUMPROC lpEnumFunc, LPARAM lParam, Match match) {
    Desktop& d = State();
    HWND h = nullptr;
    for (;;) {
        {
            std::lock_guard lock(d.mutex);
            auto it = h == nullptr ? d.windows.begin() : d.windows.upper_bound(h);
            while (it != d.windows.end() &&
                   (it->second.life == Life::creating || !match(d, it->second))) {
                ++it;
            }
            if (it == d.windows.end()) return;
            h = it->first;
        }
        if (!lpEnumFunc(h, lParam)) return;
    }
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (lpEnumFunc == nullptr) return FALSE;
    Enumerate(lpEnumFunc, lParam, [](Desktop&, const WindowRec& w) { return !w.child; });
    return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (hWndParent == nullptr) return EnumWindows(lpEnumFunc, lParam);
    if (lpEnumFunc == nullptr) return FALSE;
    Enumerate(lpEnumFunc, lParam,
              [hWndParent](Desktop& d, const WindowRec& w) { return IsBelow(d, w, hWndParent); });
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
    if (lpRect == nullptr) return FALSE;
    return WithWindow(hWnd, FALSE, [lpRect](Desktop& d, WindowRec& w) {
        *lpRect = ScreenRect(d, w);
        return TRUE;
    });
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
    if (lpRect == nullptr) return FALSE;
    return WithWindow(hWnd, FALSE, [lpRect](Desktop&, WindowRec& w) {
        *lpRect = ClientRect(w);
        return TRUE;
    });
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    if (lpPoint == nullptr) return FALSE;
    return WithWindow(hWnd, FALSE, [lpPoint](Desktop& d, WindowRec& w) {
        const POINT o = ClientOrigin(d, w);
        lpPoint->x = Sub(lpPoint->x, o.x);
        lpPoint->y = Sub(lpPoint->y, o.y);
        return TRUE;
    });
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    if (lpPoint == nullptr) return FALSE;
    return WithWindow(hWnd, FALSE, [lpPoint](Desktop& d, WindowRec& w) {
        const POINT o = ClientOrigin(d, w);
        lpPoint->x = Add(lpPoint->x, o.x);
        lpPoint->y = Add(lpPoint->y, o.y);
        return TRUE;
    });
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    POINT from{}, to{};
    for (auto [h, pOrigin] : {std::pair{hWndFrom, &from}, std::pair{hWndTo, &to}}) {
        if (h == nullptr) continue;
        const WindowRec* pWnd = FindLive(d, h);
        if (pWnd == nullptr) return 0;
        *pOrigin = ClientOrigin(d, *pWnd);
    }
    const LONG dx = Sub(from.x, to.x), dy = Sub(from.y, to.y);
    for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i) {
        lpPoints[i].x = Add(lpPoints[i].x, dx);
        lpPoints[i].y = Add(lpPoints[i].y, dy);
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL /*bRepaint*/) {
    if (!IsWindow(hWnd)) return FALSE;
    const SIZE size = ClampToTrackSize(hWnd, nWidth, nHeight);
    return WithWindow(hWnd, FALSE, [=](Desktop&, WindowRec& w) {
        SetPlace(w, X, Y, size.cx, size.cy);
        return TRUE;
    });
}

BOOL SetWindowPos(HWND hWnd, HWND /*hWndInsertAfter*/, int X, int Y, int cx, int cy, UINT uFlags) {
    if (!IsWindow(hWnd)) return FALSE;
    const bool bSize = !(uFlags & SWP_NOSIZE);
    const SIZE size = bSize ? ClampToTrackSize(hWnd, cx, cy) : SIZE{cx, cy};
    return WithWindow(hWnd, FALSE, [=](Desktop&, WindowRec& w) {
        const RECT cur = NormalRect(w);
        const bool bMove = !(uFlags & SWP_NOMOVE);
        const RECT& at = (w.style & WS_MINIMIZE) ? cur : w.rect;
        if (bMove || bSize) {
            SetPlace(w, bMove ? X : at.left, bMove ? Y : at.top, bSize ? size.cx : Width(at),
                     bSize ? size.cy : Height(at));
        }
        if (uFlags & SWP_SHOWWINDOW) w.style |= WS_VISIBLE;
        if (uFlags & SWP_HIDEWINDOW) w.style &= ~WS_VISIBLE;
        return TRUE;
    });
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    return WithWindow(hWnd, FALSE, [nCmdShow](Desktop& d, WindowRec& w) {
        return ApplyShow(d, w, nCmdShow) ? TRUE : FALSE;
    });
}

LONG GetWindowLongW(HWND hWnd, int nIndex) {
    return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* pWnd = nIndex == GWLP_WNDPROC ? FindAny(d, hWnd) : FindLive(d, hWnd);
    if (pWnd == nullptr) return 0;
    switch (nIndex) {
        case GWL_STYLE:
            return static_cast<LONG>(pWnd->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(pWnd->exStyle);
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(pWnd->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(pWnd->hInstance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(pWnd->parent);
        case GWLP_ID:
            return pWnd->id;
        case GWLP_USERDATA:
            return pWnd->userData;
        default:
            return 0;
    }
}

// Style changes do not re-parent or move the window: whether it is a child
// window is settled at its creation.
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    WindowRec* pWnd = nIndex == GWLP_WNDPROC ? FindAny(d, hWnd) : FindLive(d, hWnd);
    if (pWnd == nullptr) return 0;
    LONG_PTR old = 0;
    switch (nIndex) {
        case GWL_STYLE:
            old = static_cast<LONG>(pWnd->style);
            pWnd->style = static_cast<DWORD>(dwNewLong);
            break;
        case GWL_EXSTYLE:
            old = static_cast<LONG>(pWnd->exStyle);
            pWnd->exStyle = static_cast<DWORD>(dwNewLong);
            break;
        case GWLP_WNDPROC:
            if (dwNewLong == 0) return 0;  // a window always has a procedure
            old = reinterpret_cast<LONG_PTR>(pWnd->proc);
            pWnd->proc = reinterpret_cast<WNDPROC>(dwNewLong);
            break;
        case GWLP_ID:
            old = pWnd->id;
            pWnd->id = dwNewLong;
            break;
        case GWLP_USERDATA:
            old = pWnd->userData;
            pWnd->userData = dwNewLong;
            break;
        default:
            return 0;
    }
    return old;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (lpString == nullptr || nMaxCount <= 0) return 0;
    lpString[0] = u'\0';  // also when hWnd is no window
    return WithWindow(hWnd, 0, [=](Desktop&, WindowRec& w) {
        const std::size_t n = std::min(w.title.size(), static_cast<std::size_t>(nMaxCount) - 1);
        std::copy_n(w.title.begin(), n, lpString);
        lpString[n] = u'\0';
        return static_cast<int>(n);
    });
}

int GetWindowTextLengthW(HWND hWnd) {
    return WithWindow(hWnd, 0,
                      [](Desktop&, WindowRec& w) { return static_cast<int>(w.title.size()); });
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    return WithWindow(hWnd, FALSE, [lpString](Desktop&, WindowRec& w) {
        w.title = lpString ? lpString : u"";
        return TRUE;
    });
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    if (lpdwProcessId != nullptr) *lpdwProcessId = 0;
    return WithWindow(hWnd, DWORD{0}, [lpdwProcessId](Desktop&, WindowRec& w) {
        if (lpdwProcessId != nullptr) *lpdwProcessId = 1;
        return w.threadId;
    });
}
