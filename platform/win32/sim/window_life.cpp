// Creation and destruction of windows, with the CBT notifications around
// them (see winuser.h for the order of events).
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// WS_EX_WINDOWEDGE as the system derives it from the other styles, first
// from the application's before the creation hooks run (a dialog or sizing
// frame without WS_EX_STATICEDGE, or WS_EX_DLGMODALFRAME)...
DWORD HookWindowEdge(DWORD style, DWORD exStyle) {
    if ((exStyle & WS_EX_DLGMODALFRAME) ||
        (!(exStyle & WS_EX_STATICEDGE) && (style & (WS_DLGFRAME | WS_THICKFRAME)))) {
        return exStyle | WS_EX_WINDOWEDGE;
    }
    return exStyle & ~WS_EX_WINDOWEDGE;
}

// ...then from the window's own once they have: a dialog frame or a sizing
// frame has the raised edge (not a child's or a popup's with
// WS_EX_STATICEDGE), WS_EX_DLGMODALFRAME always, any other window none.
DWORD WithWindowEdge(DWORD style, DWORD exStyle) {
    if (exStyle & WS_EX_DLGMODALFRAME) return exStyle | WS_EX_WINDOWEDGE;
    if (style & (WS_DLGFRAME | WS_THICKFRAME)) {
        if ((exStyle & WS_EX_STATICEDGE) && (style & (WS_CHILD | WS_POPUP))) return exStyle;
        return exStyle | WS_EX_WINDOWEDGE;
    }
    return exStyle & ~WS_EX_WINDOWEDGE;
}

bool IsOverlapped(DWORD style) { return (style & (WS_POPUP | WS_CHILD)) == 0; }

// Fills in CW_USEDEFAULT and turns negative sizes into 0, as the system
// does once the hooks have had their say. CW_USEDEFAULT is for overlapped
// windows: a popup's or a child's x and y (cx and cy) become 0.
void ResolveDefaults(Desktop& d, DWORD style, CREATESTRUCTW& cs) {
    const bool bOverlapped = IsOverlapped(style);
    if (cs.x == CW_USEDEFAULT) {
        if (!bOverlapped) {
            cs.x = cs.y = 0;
        } else {
            const MonitorRec* p = PrimaryMonitor(d);
            const RECT work = p ? p->work : RECT{};
            cs.x = Add(work.left, win32sim::kDefaultOffset);
            cs.y = Add(work.top, win32sim::kDefaultOffset);
        }
    }
    if (cs.cx == CW_USEDEFAULT) {
        cs.cx = bOverlapped ? win32sim::kDefaultSize.cx : 0;
        cs.cy = bOverlapped ? win32sim::kDefaultSize.cy : 0;
    }
    cs.cx = std::max(cs.cx, 0);
    cs.cy = std::max(cs.cy, 0);
}

// Takes a window that is gone out of the desktop.
void Forget(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.byHandle.erase(hWnd);
    Unlink(d, hWnd);
    d.stacks.erase(hWnd);
    d.windows.erase(hWnd);
}

}  // namespace

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                     int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
    // A child window needs a parent; WS_CHILD | WS_POPUP is a popup.
    if ((dwStyle & (WS_CHILD | WS_POPUP)) == WS_CHILD && hWndParent == nullptr) {
        SetError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    Desktop& d = State();
    HWND hWnd = nullptr;
    const DWORD exStyle = HookWindowEdge(dwStyle, dwExStyle);
    {
        std::lock_guard lock(d.mutex);
        const bool bDesktop = hWndParent == DesktopHandle();
        const WindowRec* pParent = bDesktop ? nullptr : FindLive(d, hWndParent);
        if (hWndParent != nullptr && !bDesktop &&
            (pParent == nullptr || pParent->life != Life::alive)) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        hWnd = reinterpret_cast<HWND>(d.nextWindow);
        d.nextWindow += 2;
        // The index first, so that a failed insertion leaves both as they were.
        const auto indexed = d.byHandle.try_emplace(hWnd, nullptr).first;
        try {
            indexed->second = &d.windows[hWnd];
        } catch (...) {
            d.byHandle.erase(indexed);
            throw;
        }
        WindowRec& w = *indexed->second;
        // A child window lies in its parent; any other window given one is a
        // top-level window owned by it, or rather by its top-level window,
        // since only top-level windows own others. A window given the desktop
        // window lies in the desktop and has no owner.
        if (pParent != nullptr) {
            if ((dwStyle & (WS_CHILD | WS_POPUP)) == WS_CHILD) {
                w.parent = hWndParent;
            } else {
                w.owner = TopLevelOf(d, hWndParent);
            }
        }
        // While the hooks run, the style is the application's without
        // WS_VISIBLE (WS_MAXIMIZE and WS_MINIMIZE still there) and the
        // rectangle is empty at (0, 0).
        w.style = dwStyle & ~WS_VISIBLE;
        w.exStyle = exStyle;
        w.proc = DefWindowProcW;
        w.id = reinterpret_cast<LONG_PTR>(hMenu);
        w.hInstance = hInstance;
        w.threadId = GetCurrentThreadId();
        w.title.clear();          // the title is set once the hooks have run
        w.life = Life::creating;  // a window already, with an empty rectangle
    }

    CREATESTRUCTW cs{lpParam,
                     hInstance,
                     hMenu,
                     hWndParent,
                     nHeight,
                     nWidth,
                     Y,
                     X,
                     static_cast<LONG>(dwStyle),
                     lpWindowName,
                     lpClassName,
                     exStyle};
    CBT_CREATEWNDW cbt{&cs, nullptr};
    if (RunHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hWnd),
                 reinterpret_cast<LPARAM>(&cbt)) != 0) {
        // Vetoed: the handle goes without any message, as on Windows.
        Forget(hWnd);
        return nullptr;
    }

    DWORD dwShow = 0;
    // An overlapped window made visible with x = CW_USEDEFAULT is shown with y
    // as the show command (SW_SHOW when y is CW_USEDEFAULT too).
    std::optional<int> showFromY;
    bool bClamped = false;
    {
        std::lock_guard lock(d.mutex);
        WindowRec* pWnd = FindAny(d, hWnd);
        if (pWnd == nullptr) return nullptr;
        DWORD style = static_cast<DWORD>(cs.style);
        if (IsOverlapped(style) && (style & WS_VISIBLE) && cs.x == CW_USEDEFAULT) {
            showFromY = cs.y == CW_USEDEFAULT ? SW_SHOW : cs.y;
        }
        ResolveDefaults(d, style, cs);
        // Windows adds WS_CLIPSIBLINGS to every window that is not a child
        // window and WS_CAPTION to overlapped ones, then derives the edge again.
        if ((style & (WS_CHILD | WS_POPUP)) != WS_CHILD) style |= WS_CLIPSIBLINGS;
        if (IsOverlapped(style)) style |= WS_CAPTION;
        dwShow = style & (WS_MAXIMIZE | WS_MINIMIZE);
        pWnd->style = style & ~(WS_MAXIMIZE | WS_MINIMIZE);
        pWnd->exStyle = WithWindowEdge(style, cs.dwExStyle);
        bClamped = IsSizeClamped(pWnd->style);
    }
    // The size is held to the track sizes the window procedure agrees to;
    // meanwhile the window is still empty at (0, 0).
    const SIZE size = bClamped ? ClampToTrackSize(hWnd, cs.cx, cs.cy) : SIZE{cs.cx, cs.cy};
    {
        std::lock_guard lock(d.mutex);
        WindowRec* pWnd = FindAny(d, hWnd);
        if (pWnd == nullptr) return nullptr;
        pWnd->rect = RectAt(cs.x, cs.y, size.cx, size.cy);
        pWnd->normal = pWnd->rect;
        NoteNewWindow(d, hWnd, *pWnd);
        pWnd->title = cs.lpszName ? cs.lpszName : u"";
        pWnd->className = cs.lpszClass ? cs.lpszClass : u"";
        pWnd->life = Life::alive;
        // A top-level window goes above its siblings, a child window below
        // them unless it is created maximised.
        const bool bTop = pWnd->parent == nullptr ? d.newWindowsOnTop : (dwShow & WS_MAXIMIZE) != 0;
        StackOf(d, pWnd->parent).push_back(hWnd);
        if (bTop) PlaceInStack(d, hWnd, HWND_TOP);
    }

    if (Deliver(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindowTree(hWnd, false);
        return nullptr;
    }
    if (dwShow != 0 || showFromY) {
        std::lock_guard lock(d.mutex);
        if (WindowRec* pWnd = FindLive(d, hWnd)) {
            if (dwShow != 0) {
                ApplyShow(d, *pWnd, (dwShow & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE);
                if (!(cs.style & static_cast<LONG>(WS_VISIBLE))) pWnd->style &= ~WS_VISIBLE;
            }
            if (showFromY) {
                pWnd->style &= ~WS_VISIBLE;
                ApplyShow(d, *pWnd, *showFromY);
            }
        }
    }
    return hWnd;
}

namespace {

// The top-level windows hWnd owns that are not being destroyed yet, in
// Z-order, topmost first (on Windows the newest first, unless reordered).
std::vector<HWND> OwnedWindows(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    std::vector<HWND> out;
    for (HWND h : StackOf(d, nullptr)) {
        const WindowRec* p = FindAny(d, h);
        if (p != nullptr && p->owner == hWnd && p->life == Life::alive) out.push_back(h);
    }
    return out;
}

// Marks hWnd and every window below it as being destroyed.
void MarkDestroying(Desktop& d, HWND hWnd) {
    if (WindowRec* p = FindAny(d, hWnd)) p->life = Life::destroying;
    for (auto& [h, w] : d.windows) {
        if (w.parent == hWnd && w.life == Life::alive) MarkDestroying(d, h);
    }
}

// The children of hWnd that are still there, in Z-order (for windows that
// were not reordered, the oldest first).
std::vector<HWND> Children(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const auto found = d.stacks.find(hWnd);
    return found == d.stacks.end() ? std::vector<HWND>{} : found->second;
}

// WM_DESTROY to the window, then to its children, parents before children.
void SendDestroy(HWND hWnd, bool bNotifyChildren) {
    Deliver(hWnd, WM_DESTROY, 0, 0);
    for (HWND hChild : Children(hWnd)) {
        if (bNotifyChildren) RunHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hChild), 0);
        SendDestroy(hChild, bNotifyChildren);
    }
}

// WM_NCDESTROY to the children first, then to the window; each goes after it.
void SendNcDestroy(HWND hWnd) {
    for (HWND hChild : Children(hWnd)) SendNcDestroy(hChild);
    Deliver(hWnd, WM_NCDESTROY, 0, 0);
    Forget(hWnd);
}

}  // namespace

namespace win32sim::detail {

// As on Windows: HCBT_DESTROYWND for the window; its owned windows are then
// destroyed completely (each the same way); WM_DESTROY goes to the window and
// then to its children, WM_NCDESTROY to the children and then to the window.
// Child windows hear HCBT_DESTROYWND only when SetNotifyChildDestruction
// says so. Every window stays a window until its own WM_NCDESTROY is over.
bool DestroyWindowTree(HWND hWnd, bool bHonourVeto) {
    Desktop& d = State();
    bool bNotifyChildren = false;
    {
        std::lock_guard lock(d.mutex);
        WindowRec* pWnd = FindLive(d, hWnd);
        if (pWnd == nullptr || pWnd->life != Life::alive) return false;
        pWnd->life = Life::destroying;  // refuses a nested DestroyWindow of the same window
    }
    if (RunHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hWnd), 0) != 0 && bHonourVeto) {
        std::lock_guard lock(d.mutex);
        if (WindowRec* pWnd = FindLive(d, hWnd)) pWnd->life = Life::alive;
        return false;
    }
    for (HWND hOwned : OwnedWindows(hWnd)) DestroyWindowTree(hOwned, false);
    {
        std::lock_guard lock(d.mutex);
        MarkDestroying(d, hWnd);
        bNotifyChildren = d.notifyChildDestruction;
    }
    SendDestroy(hWnd, bNotifyChildren);
    SendNcDestroy(hWnd);
    return true;
}

SIZE ClampToTrackSize(HWND hWnd, int cx, int cy, bool bRestored) {
    MINMAXINFO mmi{};
    bool bMinimized = false;
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        const WindowRec* pWnd = FindAny(d, hWnd);
        if (pWnd == nullptr || !IsSizeClamped(pWnd->style)) return {cx, cy};
        mmi = DefaultMinMax(d, *pWnd);
        bMinimized = (pWnd->style & WS_MINIMIZE) != 0 && !bRestored;
    }
    Deliver(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    cx = std::min(cx, static_cast<int>(mmi.ptMaxTrackSize.x));
    cy = std::min(cy, static_cast<int>(mmi.ptMaxTrackSize.y));
    if (!bMinimized) {
        cx = std::max(cx, static_cast<int>(mmi.ptMinTrackSize.x));
        cy = std::max(cy, static_cast<int>(mmi.ptMinTrackSize.y));
    }
    return {cx, cy};
}

}  // namespace win32sim::detail

BOOL DestroyWindow(HWND hWnd) {
    if (hWnd == DesktopHandle()) {
        SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!IsWindow(hWnd)) return FALSE;  // ERROR_INVALID_WINDOW_HANDLE
    return DestroyWindowTree(hWnd, true) ? TRUE : FALSE;
}
