// Where windows lie: the desktop window, parents, owners, the Z-order of
// siblings and the enumeration of windows.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <vector>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// GetParent's answer for a window found under the lock.
HWND ParentByStyle(const WindowRec& w, HWND hWnd) {
    if (w.style & WS_POPUP) return w.owner;
    if (w.style & WS_CHILD) {
        if (w.parent != nullptr) return w.parent;
        return hWnd == DesktopHandle() ? nullptr : DesktopHandle();
    }
    return nullptr;
}

// The windows that lie in `parent` (the desktop's: null), topmost first, as
// they are now.
std::vector<HWND> SnapshotOf(HWND parent) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const auto found = d.stacks.find(parent);
    return found == d.stacks.end() ? std::vector<HWND>{} : found->second;
}

bool StillThere(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* p = FindLive(d, hWnd);
    return p != nullptr && p->life != Life::creating;
}

// Each window of `list` that is still there, then the windows below it,
// until the callback says FALSE; the list of a window's children is taken
// before the callback runs on it. False when the callback stopped the walk.
bool EnumerateTree(const std::vector<HWND>& list, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    for (HWND h : list) {
        if (!StillThere(h)) continue;
        const std::vector<HWND> children = SnapshotOf(h);
        if (!lpEnumFunc(h, lParam)) return false;
        if (!children.empty() && !EnumerateTree(children, lpEnumFunc, lParam)) return false;
    }
    return true;
}

}  // namespace

HWND GetDesktopWindow() { return DesktopHandle(); }

HWND GetParent(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* p = FindReadable(d, hWnd);
    if (p == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return ParentByStyle(*p, hWnd);
}

HWND SetParent(HWND hWnd, HWND hWndNewParent) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    WindowRec* pWnd = FindLive(d, hWnd);
    const HWND newParent = hWndNewParent == DesktopHandle() ? nullptr : hWndNewParent;
    const WindowRec* pNew = FindLive(d, newParent);
    if (pWnd == nullptr || pWnd->life != Life::alive ||
        (newParent != nullptr && (pNew == nullptr || pNew->life != Life::alive))) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A window cannot lie in itself or in a window below it.
    if (newParent == hWnd || (newParent != nullptr && IsBelow(d, newParent, hWnd))) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND old = pWnd->parent != nullptr ? pWnd->parent : DesktopHandle();
    // Its rectangle keeps its numbers: the same place relative to the client
    // area it lies in, now the new parent's (the screen for the desktop).
    Unlink(d, hWnd);
    pWnd->parent = newParent;
    // Only top-level windows have a scale and a virtual desktop of their own.
    if (newParent != nullptr) {
        pWnd->dpi = 0;
    } else if (pWnd->dpi == 0) {
        NoteNewWindow(d, hWnd, *pWnd);
    }
    StackOf(d, newParent).push_back(hWnd);
    PlaceInStack(d, hWnd, HWND_TOP);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* p = FindReadable(d, hwnd);
    if (p == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (hwnd == DesktopHandle()) return gaFlags == GA_PARENT ? nullptr : hwnd;
    switch (gaFlags) {
        case GA_PARENT:
            return p->parent != nullptr ? p->parent : DesktopHandle();
        case GA_ROOT:
            return TopLevelOf(d, hwnd);
        case GA_ROOTOWNER: {
            HWND h = TopLevelOf(d, hwnd);
            // GetParent of a top-level window is its owner or the desktop
            // window, and owners make no cycle (SetWindowLongPtrW refuses
            // one), so this ends; the bound only guards.
            for (int nDepth = 0; nDepth < 1000; ++nDepth) {
                const WindowRec* q = FindReadable(d, h);
                const HWND up = q ? ParentByStyle(*q, h) : nullptr;
                if (up == nullptr) break;
                h = up;
            }
            return h;
        }
        default:
            return nullptr;
    }
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* p = FindLive(d, hWnd);
    if (p == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Up through the windows it lies in, as long as each one is a child window.
    while (p != nullptr && (p->style & WS_CHILD) && p->parent != nullptr) {
        if (p->parent == hWndParent) return TRUE;
        p = FindLive(d, p->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* p = FindReadable(d, hWnd);
    if (p == nullptr) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const bool bDesktop = hWnd == DesktopHandle();
    if (uCmd == GW_OWNER) return p->owner;
    if (uCmd == GW_CHILD) {
        const auto found = d.stacks.find(bDesktop ? nullptr : hWnd);
        return found == d.stacks.end() || found->second.empty() ? nullptr : found->second.front();
    }
    if (bDesktop || uCmd > GW_HWNDPREV) return nullptr;
    const auto found = d.stacks.find(p->parent);
    if (found == d.stacks.end()) return nullptr;  // being created: not among its siblings yet
    const std::vector<HWND>& siblings = found->second;
    const auto at = std::find(siblings.begin(), siblings.end(), hWnd);
    if (at == siblings.end()) return nullptr;
    switch (uCmd) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            return at + 1 == siblings.end() ? nullptr : *(at + 1);
        default:  // GW_HWNDPREV
            return at == siblings.begin() ? nullptr : *(at - 1);
    }
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (lpEnumFunc == nullptr) return FALSE;
    for (HWND h : SnapshotOf(nullptr)) {
        if (StillThere(h) && !lpEnumFunc(h, lParam)) return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (hWndParent == nullptr) return EnumWindows(lpEnumFunc, lParam);
    if (lpEnumFunc == nullptr) return FALSE;
    HWND parent = hWndParent;
    if (hWndParent == DesktopHandle()) {
        parent = nullptr;
    } else if (!IsWindow(hWndParent)) {
        return FALSE;
    }
    const std::vector<HWND> children = SnapshotOf(parent);
    if (children.empty()) return FALSE;
    return EnumerateTree(children, lpEnumFunc, lParam) ? TRUE : FALSE;
}
