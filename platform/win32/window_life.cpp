// Creation and destruction of windows, with the CBT notifications around
// them (see winuser.h for the order of events).
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <vector>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// Fills in CW_USEDEFAULT and clamps negative sizes, as the system does once
// the hooks have had their say.
void ResolveDefaults(Desktop& d, bool bChild, CREATESTRUCTW& cs) {
    // Only x is tested: when it is CW_USEDEFAULT, y is replaced with it, whatever y held. The size
    // below works the same way, with cx deciding for cy.
    if (cs.x == CW_USEDEFAULT) {
        if (bChild) {
            cs.x = cs.y = 0;
        } else {
            const MonitorRec* p = PrimaryMonitor(d);
            // Without a primary monitor the work area is an empty rectangle at (0, 0), so the
            // offsets count from there.
            const RECT work = p ? p->work : RECT{};
            cs.x = Add(work.left, win32sim::kDefaultOffset);
            cs.y = Add(work.top, win32sim::kDefaultOffset);
        }
    }
    if (cs.cx == CW_USEDEFAULT) {
        cs.cx = bChild ? 0 : win32sim::kDefaultSize.cx;
        cs.cy = bChild ? 0 : win32sim::kDefaultSize.cy;
    }
    // Must come after the defaults: CW_USEDEFAULT is the lowest int, so clamping first would turn
    // it into 0. A width of -5 becomes 0.
    cs.cx = std::max(cs.cx, 0);
    cs.cy = std::max(cs.cy, 0);
}

void Forget(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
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
        // A parent that is still being created or already being destroyed is refused too.
        if (hWndParent != nullptr && (pParent == nullptr || pParent->life != Life::alive)) {
            return nullptr;
        }
        hWnd = reinterpret_cast<HWND>(d.nextWindow);
        d.nextWindow += 2;
        WindowRec& w = d.windows[hWnd];
        w.parent = hWndParent;
        w.style = dwStyle;
        w.exStyle = dwExStyle;
        w.proc = DefWindowProcW;
        w.id = reinterpret_cast<LONG_PTR>(hMenu);
        w.hInstance = hInstance;
        w.threadId = GetCurrentThreadId();
        w.life = Life::creating;
    }

    // The members follow the structure's order, so height comes before width and Y before X.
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
        // Vetoed: whoever subclassed the window during the hooks hears that
        // the handle is gone.
        Deliver(hWnd, WM_NCDESTROY, 0, 0);
        Forget(hWnd);
        return nullptr;
    }

    DWORD dwShow = 0;
    {
        std::lock_guard lock(d.mutex);
        // The lock was free while the hooks ran, so the record is looked up afresh and may be
        // gone.
        WindowRec* pWnd = FindAny(d, hWnd);
        if (pWnd == nullptr) return nullptr;
        const DWORD style = static_cast<DWORD>(cs.style);
        pWnd->child = (style & WS_CHILD) != 0 && hWndParent != nullptr;
        ResolveDefaults(d, pWnd->child, cs);
        // The show bits are kept aside so that the window starts in its normal rectangle.
        // WS_MAXIMIZE | WS_VISIBLE gives dwShow = WS_MAXIMIZE and leaves WS_VISIBLE in the style.
        dwShow = style & (WS_MAXIMIZE | WS_MINIMIZE);
        pWnd->style = style & ~(WS_MAXIMIZE | WS_MINIMIZE);
        pWnd->exStyle = cs.dwExStyle;
        pWnd->rect = RectAt(cs.x, cs.y, cs.cx, cs.cy);
        pWnd->normal = pWnd->rect;
        pWnd->title = cs.lpszName ? cs.lpszName : u"";
        pWnd->className = cs.lpszClass ? cs.lpszClass : u"";
        // Has to precede WM_CREATE: DestroyWindowTree turns away a window that is not alive, so a
        // -1 answer could not remove it.
        pWnd->life = Life::alive;
    }

    if (Deliver(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindowTree(hWnd, false);
        return nullptr;
    }
    if (dwShow != 0) {
        std::lock_guard lock(d.mutex);
        if (WindowRec* pWnd = FindLive(d, hWnd)) {
            // With both bits set, minimising wins.
            ApplyShow(d, *pWnd, (dwShow & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE);
            if (!(cs.style & static_cast<LONG>(WS_VISIBLE))) pWnd->style &= ~WS_VISIBLE;
        }
    }
    return hWnd;
}

namespace win32sim::detail {

// Takes the window from alive to destroying, then down through its dependants, and erases its
// record last. False means nothing was destroyed by this call: no such window, not alive, or
// vetoed.
bool DestroyWindowTree(HWND hWnd, bool bHonourVeto) {
    Desktop& d = State();
    {
        std::lock_guard lock(d.mutex);
        WindowRec* pWnd = FindLive(d, hWnd);
        if (pWnd == nullptr || pWnd->life != Life::alive) return false;
        pWnd->life = Life::destroying;  // refuses a nested DestroyWindow of the same window
    }
    // The hooks run even when bHonourVeto is false; only their answer is then ignored.
    if (RunHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hWnd), 0) != 0 && bHonourVeto) {
        std::lock_guard lock(d.mutex);
        // Without this a vetoed window would stay in destroying and refuse every later attempt.
        if (WindowRec* pWnd = FindLive(d, hWnd)) pWnd->life = Life::alive;
        return false;
    }
    Deliver(hWnd, WM_DESTROY, 0, 0);

    // Handles are collected first because each nested call takes the lock and erases from
    // d.windows.
    std::vector<HWND> dependants;
    {
        std::lock_guard lock(d.mutex);
        for (const auto& [h, w] : d.windows) {
            if (w.parent == hWnd && w.life == Life::alive) dependants.push_back(h);
        }
    }
    for (HWND h : dependants) DestroyWindowTree(h, false);

    // For a window A with one dependant B the order is A WM_DESTROY, B WM_DESTROY, B WM_NCDESTROY,
    // A WM_NCDESTROY. The record is erased afterwards, so it outlasts the last message.
    Deliver(hWnd, WM_NCDESTROY, 0, 0);
    Forget(hWnd);
    return true;
}

}  // namespace win32sim::detail

BOOL DestroyWindow(HWND hWnd) { return DestroyWindowTree(hWnd, true) ? TRUE : FALSE; }
