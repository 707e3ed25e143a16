// Creation and destruction of windows, with the CBT notifications around
// them (see winuser.h for the order of events).
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <vector>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// Fills in CW_USEDEFAULT and turns negative sizes into 0, as the system
// does once the hooks have had their say.
void ResolveDefaults(Desktop& d, bool bChild, CREATESTRUCTW& cs) {
    if (cs.x == CW_USEDEFAULT) {
        if (bChild) {
            cs.x = cs.y = 0;
        } else {
            const MonitorRec* p = PrimaryMonitor(d);
            const RECT work = p ? p->work : RECT{};
            cs.x = Add(work.left, win32sim::kDefaultOffset);
            cs.y = Add(work.top, win32sim::kDefaultOffset);
        }
    }
    if (cs.cx == CW_USEDEFAULT) {
        cs.cx = bChild ? 0 : win32sim::kDefaultSize.cx;
        cs.cy = bChild ? 0 : win32sim::kDefaultSize.cy;
    }
    cs.cx = std::max(cs.cx, 0);
    cs.cy = std::max(cs.cy, 0);
}

void Forget(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.byHandle.erase(hWnd);
    d.windows.erase(hWnd);
}

}  // namespace

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                     int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
    // A child window needs a parent.
    if ((dwStyle & WS_CHILD) && hWndParent == nullptr) return nullptr;
    Desktop& d = State();
    HWND hWnd = nullptr;
    {
        std::lock_guard lock(d.mutex);
        const WindowRec* pParent = FindLive(d, hWndParent);
        if (hWndParent != nullptr && (pParent == nullptr || pParent->life != Life::alive)) {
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
        w.child = (dwStyle & WS_CHILD) != 0;
        // Only a top-level window owns others: given a child window, the
        // owner is that child's top-level window.
        w.parent = w.child ? hWndParent : TopLevelOf(d, hWndParent);
        w.style = dwStyle & ~(WS_MAXIMIZE | WS_MINIMIZE);
        w.exStyle = dwExStyle;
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
                     dwExStyle};
    CBT_CREATEWNDW cbt{&cs, nullptr};
    if (RunHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hWnd),
                 reinterpret_cast<LPARAM>(&cbt)) != 0) {
        // Vetoed: the handle goes without any message, as on Windows.
        Forget(hWnd);
        return nullptr;
    }

    DWORD dwShow = 0;
    bool bClamped = false;
    {
        std::lock_guard lock(d.mutex);
        WindowRec* pWnd = FindAny(d, hWnd);
        if (pWnd == nullptr) return nullptr;
        const DWORD style = static_cast<DWORD>(cs.style);
        pWnd->child = (style & WS_CHILD) != 0 && pWnd->parent != nullptr;
        ResolveDefaults(d, pWnd->child, cs);
        dwShow = style & (WS_MAXIMIZE | WS_MINIMIZE);
        pWnd->style = style & ~(WS_MAXIMIZE | WS_MINIMIZE);
        pWnd->exStyle = cs.dwExStyle;
        pWnd->rect = RectAt(cs.x, cs.y, 0, 0);
        bClamped = IsSizeClamped(pWnd->style);
    }
    // The size is held to the track sizes the window procedure agrees to.
    const SIZE size = bClamped ? ClampToTrackSize(hWnd, cs.cx, cs.cy) : SIZE{cs.cx, cs.cy};
    {
        std::lock_guard lock(d.mutex);
        WindowRec* pWnd = FindAny(d, hWnd);
        if (pWnd == nullptr) return nullptr;
        pWnd->rect = RectAt(cs.x, cs.y, size.cx, size.cy);
        pWnd->normal = pWnd->rect;
        pWnd->title = cs.lpszName ? cs.lpszName : u"";
        pWnd->className = cs.lpszClass ? cs.lpszClass : u"";
        pWnd->life = Life::alive;
    }

    if (Deliver(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindowTree(hWnd, false);
        return nullptr;
    }
    if (dwShow != 0) {
        std::lock_guard lock(d.mutex);
        if (WindowRec* pWnd = FindLive(d, hWnd)) {
            ApplyShow(d, *pWnd, (dwShow & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE);
            if (!(cs.style & static_cast<LONG>(WS_VISIBLE))) pWnd->style &= ~WS_VISIBLE;
        }
    }
    return hWnd;
}

namespace {

// The windows whose parent (children: bChildren) or owner (!bChildren) is
// hWnd and that are not being destroyed yet, oldest first.
std::vector<HWND> Dependants(HWND hWnd, bool bChildren) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    std::vector<HWND> out;
    for (const auto& [h, w] : d.windows) {
        if (w.parent == hWnd && w.child == bChildren && w.life == Life::alive) out.push_back(h);
    }
    return out;
}

// Marks hWnd and every window below it as being destroyed.
void MarkDestroying(Desktop& d, HWND hWnd) {
    if (WindowRec* p = FindAny(d, hWnd)) p->life = Life::destroying;
    for (auto& [h, w] : d.windows) {
        if (w.child && w.parent == hWnd && w.life == Life::alive) MarkDestroying(d, h);
    }
}

// The children of hWnd that are still there, oldest first.
std::vector<HWND> Children(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    std::vector<HWND> out;
    for (const auto& [h, w] : d.windows) {
        if (w.child && w.parent == hWnd) out.push_back(h);
    }
    return out;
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
    for (HWND hOwned : Dependants(hWnd, false)) DestroyWindowTree(hOwned, false);
    {
        std::lock_guard lock(d.mutex);
        MarkDestroying(d, hWnd);
        bNotifyChildren = d.notifyChildDestruction;
    }
    SendDestroy(hWnd, bNotifyChildren);
    SendNcDestroy(hWnd);
    return true;
}

SIZE ClampToTrackSize(HWND hWnd, int cx, int cy) {
    MINMAXINFO mmi{};
    bool bMinimized = false;
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        const WindowRec* pWnd = FindAny(d, hWnd);
        if (pWnd == nullptr || !IsSizeClamped(pWnd->style)) return {cx, cy};
        mmi = DefaultMinMax(d, *pWnd);
        bMinimized = (pWnd->style & WS_MINIMIZE) != 0;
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

BOOL DestroyWindow(HWND hWnd) { return DestroyWindowTree(hWnd, true) ? TRUE : FALSE; }
