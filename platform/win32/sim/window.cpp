// Queries and changes of existing windows: rectangles, coordinates, show
// state, styles, titles.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// Runs f on the window under the lock; `fail` (and the last error) when hWnd
// is not a window. WithWindow changes the window, WithReadable only reads
// and also finds the desktop window.
template <typename F, typename R>
R WithWindow(HWND hWnd, R fail, F f) {
    // The type of `fail` sets the return type, hence DWORD{0} in GetWindowThreadProcessId. Since f
    // runs with the lock held, callers do what sends messages, such as ClampToTrackSize, before
    // they come here.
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
    // FindReadable in place of FindLive is what lets queries such as GetWindowRect answer for the
    // desktop window; the record is const, so f cannot change it.
    const WindowRec* pWnd = FindReadable(d, hWnd);
    if (pWnd == nullptr) SetError(ERROR_INVALID_WINDOW_HANDLE);
    return pWnd ? f(d, *pWnd) : fail;
}

void SetPlace(WindowRec& w, int x, int y, int cx, int cy) {
    // A minimised window moves its icon, which keeps its size, and keeps its
    // restored rectangle; a normal or maximised one moves itself.
    if (w.style & WS_MINIMIZE) {
        // cx and cy are ignored here: an icon of 160 by 28 placed at (10, 20) with 800 by 600
        // becomes (10, 20, 170, 48).
        w.rect = RectAt(x, y, Width(w.rect), Height(w.rect));
        // Remembered so that GetWindowPlacement can report it as ptMinPosition.
        w.minPos = POINT{x, y};
    } else {
        EndArrangement(w);
        w.rect = RectAt(x, y, cx, cy);
    }
}

}  // namespace

// On failure the last error is ERROR_INVALID_WINDOW_HANDLE, which MoveWindow, SetWindowPos and
// DestroyWindow rely on when they return early.
BOOL IsWindow(HWND hWnd) {
    return WithReadable(hWnd, FALSE, [](Desktop&, const WindowRec&) { return TRUE; });
}

BOOL IsWindowVisible(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    // Climbs from the window to its top-level window; one hidden window on the way makes the
    // answer FALSE, whatever the window's own style says. A child with WS_VISIBLE in a hidden
    // parent is therefore not visible.
    for (const WindowRec* p = FindReadable(d, hWnd); p != nullptr;
         p = p->parent != nullptr ? FindLive(d, p->parent) : nullptr) {
        if (!(p->style & WS_VISIBLE)) return FALSE;
        if (p->parent == nullptr) return TRUE;
    }
    // Reached when hWnd is no window or a parent on the way is no longer found.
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

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
    // A null pointer fails before the handle is looked at and leaves the last error alone.
    if (lpRect == nullptr) return FALSE;
    return WithReadable(hWnd, FALSE, [lpRect](Desktop& d, const WindowRec& w) {
        *lpRect = ScreenRect(d, w);
        return TRUE;
    });
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
    if (lpRect == nullptr) return FALSE;
    return WithReadable(hWnd, FALSE, [lpRect](Desktop&, const WindowRec& w) {
        *lpRect = ClientRect(w);
        return TRUE;
    });
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    if (lpPoint == nullptr) return FALSE;
    return WithReadable(hWnd, FALSE, [lpPoint](Desktop& d, const WindowRec& w) {
        // The client area's origin in screen coordinates; ClientToScreen adds the same point back.
        // Sub and Add stop at the 32-bit limits, so the two undo each other except for points that
        // far out.
        const POINT o = ClientOrigin(d, w);
        lpPoint->x = Sub(lpPoint->x, o.x);
        lpPoint->y = Sub(lpPoint->y, o.y);
        return TRUE;
    });
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    if (lpPoint == nullptr) return FALSE;
    return WithReadable(hWnd, FALSE, [lpPoint](Desktop& d, const WindowRec& w) {
        const POINT o = ClientOrigin(d, w);
        lpPoint->x = Add(lpPoint->x, o.x);
        lpPoint->y = Add(lpPoint->y, o.y);
        return TRUE;
    });
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    // A null handle stands for the screen, so its origin stays (0, 0).
    POINT from{}, to{};
    for (auto [h, pOrigin] : {std::pair{hWndFrom, &from}, std::pair{hWndTo, &to}}) {
        if (h == nullptr) continue;
        const WindowRec* pWnd = FindReadable(d, h);
        if (pWnd == nullptr) {
            // Both handles are resolved before a point is touched, so a failure leaves the array
            // as it was. The 0 returned is also the answer for two windows with the same origin;
            // the last error tells them apart.
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        *pOrigin = ClientOrigin(d, *pWnd);
    }
    // One shift serves the whole array: from an origin at (100, 50) to one at (30, 20) it is (70,
    // 30), and the point (5, 5) becomes (75, 35).
    const LONG dx = Sub(from.x, to.x), dy = Sub(from.y, to.y);
    for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i) {
        lpPoints[i].x = Add(lpPoints[i].x, dx);
        lpPoints[i].y = Add(lpPoints[i].y, dy);
    }
    // The shift goes back with x in the low word and y in the high word, each cut to 16 bits; the
    // points themselves get the full shift.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL /*bRepaint*/) {
    if (!IsWindow(hWnd)) return FALSE;
    // Declared ahead of the locked work, so its destructor runs after WithWindow has let go of the
    // lock and the window has its new place.
    const AnnounceDpiOnExit announce{hWnd};
    // Sends WM_GETMINMAXINFO to the window, so it must run without the lock. The window procedure
    // may destroy the window meanwhile, which is why WithWindow looks the handle up again.
    const SIZE size = ClampToTrackSize(hWnd, nWidth, nHeight);
    return WithWindow(hWnd, FALSE, [=](Desktop&, WindowRec& w) {
        SetPlace(w, X, Y, size.cx, size.cy);
        return TRUE;
    });
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    if (!IsWindow(hWnd)) return FALSE;
    const AnnounceDpiOnExit announce{hWnd};
    const bool bSize = !(uFlags & SWP_NOSIZE);
    // With SWP_NOSIZE the window is not asked for its track sizes, and cx and cy go unused.
    const SIZE size = bSize ? ClampToTrackSize(hWnd, cx, cy) : SIZE{cx, cy};
    return WithWindow(hWnd, FALSE, [=](Desktop& d, WindowRec& w) {
        const RECT cur = NormalRect(w);
        const bool bMove = !(uFlags & SWP_NOMOVE);
        const RECT& at = (w.style & WS_MINIMIZE) ? cur : w.rect;
        // With both SWP_NOMOVE and SWP_NOSIZE the place is left alone, so a call that just shows,
        // hides or restacks does not end an arrangement.
        if (bMove || bSize) {
            SetPlace(w, bMove ? X : at.left, bMove ? Y : at.top, bSize ? size.cx : Width(at),
                     bSize ? size.cy : Height(at));
        }
        if (uFlags & SWP_SHOWWINDOW) w.style |= WS_VISIBLE;
        // Comes after the show flag, so a call with both flags leaves the window hidden.
        if (uFlags & SWP_HIDEWINDOW) w.style &= ~WS_VISIBLE;
        if (!(uFlags & SWP_NOZORDER)) PlaceInStack(d, hWnd, hWndInsertAfter);
        return TRUE;
    });
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    // Outlives the lock, as in MoveWindow: showing can change the window's rectangle and so the
    // monitor it is on.
    const AnnounceDpiOnExit announce{hWnd};
    return WithWindow(hWnd, FALSE, [nCmdShow](Desktop& d, WindowRec& w) {
        return ApplyShow(d, w, nCmdShow) ? TRUE : FALSE;
    });
}

LONG GetWindowLongW(HWND hWnd, int nIndex) {
    // Keeps the low 32 bits, so on a 64-bit build pointer values such as GWLP_WNDPROC need the Ptr
    // form.
    return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* pWnd = FindReadable(d, hWnd);
    if (pWnd == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (nIndex) {
        case GWL_STYLE:
            // Going through LONG makes the value signed: a style with WS_POPUP (0x80000000) comes
            // back negative in a 64-bit LONG_PTR too, and matches what GetWindowLongW gives.
            return static_cast<LONG>(pWnd->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(pWnd->exStyle);
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(pWnd->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(pWnd->hInstance);
        case GWLP_HWNDPARENT:
            // One index serves both relations: the parent for a window that lies in another,
            // otherwise the owner, which may be null.
            return reinterpret_cast<LONG_PTR>(pWnd->parent != nullptr ? pWnd->parent : pWnd->owner);
        case GWLP_ID:
            return pWnd->id;
        case GWLP_USERDATA:
            return pWnd->userData;
        default:
            return 0;
    }
}

// Style changes do not move the window: where it lies is changed only by
// SetParent (or GWLP_HWNDPARENT of a window that lies in another).
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    Desktop& d = State();
    if (nIndex == GWLP_HWNDPARENT) {
        bool bInParent = false;
        {
            // The lock is held just for this look and is released before SetParent is called.
            std::lock_guard lock(d.mutex);
            const WindowRec* p = FindLive(d, hWnd);
            bInParent = p != nullptr && p->parent != nullptr;
        }
        if (bInParent) {
            return reinterpret_cast<LONG_PTR>(SetParent(hWnd, reinterpret_cast<HWND>(dwNewLong)));
        }
    }
    std::lock_guard lock(d.mutex);
    WindowRec* pWnd = FindLive(d, hWnd);
    if (pWnd == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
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
            // Returns before the old procedure is read, so 0 here means that nothing changed.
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
        case GWLP_HWNDPARENT: {
            // A top-level window's owner: the top-level window of the one
            // given, or none; never itself or a window it owns.
            const HWND hOwner = TopLevelOf(d, reinterpret_cast<HWND>(dwNewLong));
            // Follows the owners upwards from the new one so that they cannot form a ring. If A
            // owns B and A is to be owned by B, the walk goes from B to A, meets hWnd and fails
            // with the old owner still in place. A null owner skips the walk and clears the
            // relation.
            for (HWND h = hOwner; h != nullptr;) {
                if (h == hWnd) {
                    SetError(ERROR_INVALID_PARAMETER);
                    return 0;
                }
                const WindowRec* p = FindLive(d, h);
                h = p != nullptr ? p->owner : nullptr;
            }
            old = reinterpret_cast<LONG_PTR>(pWnd->owner);
            pWnd->owner = hOwner;
            break;
        }
        default:
            return 0;
    }
    return old;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (lpString == nullptr || nMaxCount <= 0) return 0;
    lpString[0] = u'\0';  // also when hWnd is no window
    return WithReadable(hWnd, 0, [=](Desktop&, const WindowRec& w) {
        // nMaxCount includes the terminator: for a title of 5 characters and a count of 4, three
        // are copied and 3 is returned. The early return for counts of 0 or less keeps the
        // subtraction from wrapping.
        const std::size_t n = std::min(w.title.size(), static_cast<std::size_t>(nMaxCount) - 1);
        std::copy_n(w.title.begin(), n, lpString);
        lpString[n] = u'\0';
        return static_cast<int>(n);
    });
}

// The terminator is not counted, so a buffer for GetWindowTextW needs one more. The title may
// change between the two calls, in which case the copy is cut to the buffer.
int GetWindowTextLengthW(HWND hWnd) {
    return WithReadable(
        hWnd, 0, [](Desktop&, const WindowRec& w) { return static_cast<int>(w.title.size()); });
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    return WithWindow(hWnd, FALSE, [lpString](Desktop&, WindowRec& w) {
        // A null string clears the title. The text is copied under the lock, so the caller's
        // buffer need not outlive the call.
        w.title = lpString ? lpString : u"";
        return TRUE;
    });
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    // Cleared first, so a handle that is no window leaves 0 rather than an old value.
    if (lpdwProcessId != nullptr) *lpdwProcessId = 0;
    return WithWindow(hWnd, DWORD{0}, [lpdwProcessId](Desktop&, WindowRec& w) {
        if (lpdwProcessId != nullptr) *lpdwProcessId = 1;
        // The thread that called CreateWindowExW, recorded there. Every window found reports
        // process 1.
        return w.threadId;
    });
}
