#include "platform/win32/desktop_state.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace win32sim::detail {

namespace {

// Where Windows parks a minimised window that has no place of its own yet.
constexpr LONG kMinimizedPos = -32000;

std::int64_t IntersectionArea(const RECT& a, const RECT& b) {
    const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return (w > 0 && h > 0) ? w * h : 0;
}

// Squared distance between a rectangle (normalised first, so an inverted or
// empty one still has a place) and a monitor; 0 when they touch or overlap.
std::int64_t DistanceSquared(const RECT& rc, const RECT& m) {
    const std::int64_t l = std::min(rc.left, rc.right), r = std::max(rc.left, rc.right);
    const std::int64_t t = std::min(rc.top, rc.bottom), b = std::max(rc.top, rc.bottom);
    const std::int64_t dx = std::max<std::int64_t>({0, m.left - r, l - m.right});
    const std::int64_t dy = std::max<std::int64_t>({0, m.top - b, t - m.bottom});
    return dx * dx + dy * dy;
}

const MonitorRec* Fallback(const Desktop& d, DWORD dwFlags,
                           const std::function<std::int64_t(const RECT&)>& distance) {
    if (dwFlags == MONITOR_DEFAULTTOPRIMARY) return PrimaryMonitor(d);
    if (dwFlags != MONITOR_DEFAULTTONEAREST) return nullptr;
    const MonitorRec* pBest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const MonitorRec& m : d.monitors) {
        const std::int64_t dist = distance(m.rect);
        if (dist < best) {
            best = dist;
            pBest = &m;
        }
    }
    return pBest;
}

}  // namespace

Desktop& State() {
    static Desktop* const pDesktop = [] {
        auto* p = new Desktop;
        SetDefaultMonitors(*p);
        return p;
    }();
    return *pDesktop;
}

WindowRec* FindLive(Desktop& d, HWND hWnd) { return FindAny(d, hWnd); }

HWND DesktopHandle() {
    // Below the window handles (0x20000 up), so never one of them.
    return reinterpret_cast<HWND>(std::uintptr_t{0x1FFFE});
}

const WindowRec* FindReadable(Desktop& d, HWND hWnd) {
    if (hWnd != DesktopHandle()) return FindLive(d, hWnd);
    WindowRec& w = d.desktopWindow;
    const MonitorRec* pPrimary = PrimaryMonitor(d);
    w.rect = pPrimary ? pPrimary->rect : RECT{};
    w.normal = w.rect;
    w.style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    w.life = Life::alive;
    return &w;
}

HWND TopLevelOf(Desktop& d, HWND hWnd) {
    const WindowRec* p = FindAny(d, hWnd);
    // SetParent refuses a parent below the window, so the walk ends.
    while (p != nullptr && p->parent != nullptr) {
        const WindowRec* pParent = FindAny(d, p->parent);
        if (pParent == nullptr) break;
        hWnd = p->parent;
        p = pParent;
    }
    return p ? hWnd : nullptr;
}

bool IsBelow(Desktop& d, HWND hWnd, HWND hAncestor) {
    for (const WindowRec* p = FindAny(d, hWnd); p != nullptr && p->parent != nullptr;
         p = FindAny(d, p->parent)) {
        if (p->parent == hAncestor) return true;
    }
    return false;
}

std::vector<HWND>& StackOf(Desktop& d, HWND parent) { return d.stacks[parent]; }

void Unlink(Desktop& d, HWND hWnd) {
    const WindowRec* p = FindAny(d, hWnd);
    if (p == nullptr) return;
    auto found = d.stacks.find(p->parent);
    if (found == d.stacks.end()) return;
    std::vector<HWND>& stack = found->second;
    stack.erase(std::remove(stack.begin(), stack.end(), hWnd), stack.end());
    if (stack.empty()) d.stacks.erase(found);
}

namespace {

// Whether the top-level window h is owned by hOwner, directly or through the
// windows that own it.
bool IsOwnedBy(Desktop& d, HWND h, HWND hOwner) {
    for (const WindowRec* q = FindAny(d, h); q != nullptr && q->owner != nullptr;
         q = FindAny(d, q->owner)) {
        if (q->owner == hOwner) return true;
    }
    return false;
}

}  // namespace

void PlaceInStack(Desktop& d, HWND hWnd, HWND hAfter) {
    const WindowRec* p = FindAny(d, hWnd);
    if (p == nullptr || hAfter == hWnd) return;
    std::vector<HWND>& stack = StackOf(d, p->parent);
    const bool bTop = hAfter == HWND_TOP || hAfter == HWND_TOPMOST || hAfter == HWND_NOTOPMOST;
    const bool bBottom = hAfter == HWND_BOTTOM;
    if (!bTop && !bBottom && std::find(stack.begin(), stack.end(), hAfter) == stack.end()) {
        return;  // no sibling: nothing to place it below
    }
    stack.erase(std::remove(stack.begin(), stack.end(), hWnd), stack.end());
    // Where it goes: the index of the window it is to be above.
    const std::size_t at =
        bTop      ? 0
        : bBottom ? stack.size()
                  : static_cast<std::size_t>(std::find(stack.begin(), stack.end(), hAfter) -
                                             stack.begin()) +
                        1;
    stack.push_back(hWnd);
    std::rotate(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end() - 1, stack.end());
    if (!bTop || p->parent != nullptr) return;
    // An owned window stays above its owner: the windows hWnd owns (and
    // theirs) go back above it, keeping their order.
    std::vector<HWND> reordered;
    reordered.reserve(stack.size());
    for (const bool bOwned : {true, false}) {
        for (HWND h : stack) {
            if (IsOwnedBy(d, h, hWnd) == bOwned) reordered.push_back(h);
        }
    }
    stack.swap(reordered);
}

WindowRec* FindAny(Desktop& d, HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    auto it = d.byHandle.find(hWnd);
    return it == d.byHandle.end() ? nullptr : it->second;
}

RECT NonClientInsets(DWORD style) {
    LONG frame = 0;
    if (style & WS_THICKFRAME) {
        frame = kFrameThickness;
    } else if (style & (WS_BORDER | WS_DLGFRAME)) {
        frame = kBorderThickness;
    }
    const LONG caption = ((style & WS_CAPTION) == WS_CAPTION) ? kCaptionHeight : 0;
    return {frame, frame + caption, frame, frame};
}

POINT ClientOrigin(Desktop& d, const WindowRec& w) {
    const RECT rc = ScreenRect(d, w);
    if (w.style & WS_MINIMIZE) return {rc.left, rc.top};
    const RECT in = NonClientInsets(w.style);
    return {Add(rc.left, in.left), Add(rc.top, in.top)};
}

RECT ScreenRect(Desktop& d, const WindowRec& w) {
    if (w.parent == nullptr) return w.rect;
    const WindowRec* pParent = FindAny(d, w.parent);
    if (pParent == nullptr) return w.rect;
    const POINT origin = ClientOrigin(d, *pParent);
    return Offset(w.rect, origin.x, origin.y);
}

RECT ClientRect(const WindowRec& w) {
    if (w.style & WS_MINIMIZE) return {};  // an icon has no client area
    const RECT in = NonClientInsets(w.style);
    const LONG cx =
        Saturate(std::max<std::int64_t>(0, std::int64_t{Width(w.rect)} - in.left - in.right));
    const LONG cy =
        Saturate(std::max<std::int64_t>(0, std::int64_t{Height(w.rect)} - in.top - in.bottom));
    return {0, 0, cx, cy};
}

RECT NormalRect(const WindowRec& w) {
    return ((w.style & (WS_MAXIMIZE | WS_MINIMIZE)) || w.arranged) ? w.normal : w.rect;
}

namespace {

RECT MaximizedRect(Desktop& d, const WindowRec& w) {
    const MINMAXINFO mmi = DefaultMinMax(d, w);
    return RectAt(mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y);
}

void Maximize(Desktop& d, WindowRec& w) {
    if (w.style & WS_MAXIMIZE) return;
    if (!(w.style & WS_MINIMIZE) && !w.arranged) w.normal = w.rect;
    EndArrangement(w);
    w.style = (w.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    w.rect = MaximizedRect(d, w);
}

void Minimize(WindowRec& w) {
    if (w.style & WS_MINIMIZE) return;
    w.restoreToMaximized = (w.style & WS_MAXIMIZE) != 0;
    if (!(w.style & WS_MAXIMIZE) && !w.arranged) w.normal = w.rect;
    EndArrangement(w);
    w.style = (w.style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    // Where it was minimised before (or its icon was moved to), as on Windows.
    const POINT at = w.minPos.value_or(POINT{kMinimizedPos, kMinimizedPos});
    w.rect = RectAt(at.x, at.y, win32sim::kMinimizedSize.cx, win32sim::kMinimizedSize.cy);
    w.minPos = at;
}

void Normalize(WindowRec& w) {
    if ((w.style & (WS_MAXIMIZE | WS_MINIMIZE)) || w.arranged) w.rect = w.normal;
    EndArrangement(w);
    w.style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    w.restoreToMaximized = false;
}

}  // namespace

bool IsSizeClamped(DWORD style) {
    return (style & WS_THICKFRAME) != 0 || (style & (WS_POPUP | WS_CHILD)) == 0;
}

SIZE MaxTrackSize(Desktop& d) {
    RECT virt{};
    for (const MonitorRec& m : d.monitors) UnionRect(&virt, &virt, &m.rect);
    const LONG extra = 4 + 2 * kFrameThickness;
    return {Add(Width(virt), extra), Add(Height(virt), extra)};
}

MINMAXINFO DefaultMinMax(Desktop& d, const WindowRec& w) {
    // The frame lies outside the maximised area; the caption does not.
    const LONG frame = NonClientInsets(w.style).left;
    RECT area = w.rect;
    if (w.parent != nullptr) {
        if (const WindowRec* pParent = FindAny(d, w.parent)) area = ClientRect(*pParent);
    } else if (const MonitorRec* pMon =
                   MonitorForRect(d, NormalRect(w), MONITOR_DEFAULTTONEAREST)) {
        area = pMon->work;
    }
    MINMAXINFO mmi{};
    mmi.ptMaxPosition = {Sub(area.left, frame), Sub(area.top, frame)};
    mmi.ptMaxSize = {Add(Width(area), 2 * std::int64_t{frame}),
                     Add(Height(area), 2 * std::int64_t{frame})};
    if (w.style & (WS_BORDER | WS_DLGFRAME)) {
        mmi.ptMinTrackSize = {kMinTrackSize.cx, kMinTrackSize.cy};
    } else {
        mmi.ptMinTrackSize = {2 * frame, 2 * frame};
    }
    const SIZE maxTrack = MaxTrackSize(d);
    mmi.ptMaxTrackSize = {maxTrack.cx, maxTrack.cy};
    return mmi;
}

bool ApplyShow(Desktop& d, WindowRec& w, int nCmdShow) {
    const bool bWasVisible = (w.style & WS_VISIBLE) != 0;
    switch (nCmdShow) {
        case SW_HIDE:
            w.style &= ~WS_VISIBLE;
            break;
        case SW_SHOWNORMAL:
        case SW_SHOWNOACTIVATE:
        case SW_SHOWDEFAULT:
            Normalize(w);
            w.style |= WS_VISIBLE;
            break;
        case SW_RESTORE:
            if ((w.style & WS_MINIMIZE) && w.restoreToMaximized) {
                w.style &= ~WS_MINIMIZE;
                w.rect = w.normal;  // Maximize() keeps `normal` as it is
                Maximize(d, w);
            } else {
                Normalize(w);
            }
            w.style |= WS_VISIBLE;
            break;
        case SW_SHOW:
        case SW_SHOWNA:
            w.style |= WS_VISIBLE;
            break;
        case SW_MAXIMIZE:
            Maximize(d, w);
            w.style |= WS_VISIBLE;
            break;
        case SW_MINIMIZE:
            Minimize(w);
            break;
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            Minimize(w);
            w.style |= WS_VISIBLE;
            break;
        default:
            break;
    }
    return bWasVisible;
}

const MonitorRec* FindMonitor(const Desktop& d, HMONITOR hMonitor) {
    for (const MonitorRec& m : d.monitors) {
        if (m.handle == hMonitor) return &m;
    }
    return nullptr;
}

const MonitorRec* PrimaryMonitor(const Desktop& d) {
    for (const MonitorRec& m : d.monitors) {
        if (m.primary) return &m;
    }
    return nullptr;
}

const MonitorRec* MonitorForRect(const Desktop& d, const RECT& rc, DWORD dwFlags) {
    // An empty or inverted rectangle is where its top-left point is.
    if (Empty(rc)) return MonitorForPoint(d, POINT{rc.left, rc.top}, dwFlags);
    const MonitorRec* pBest = nullptr;
    std::int64_t best = 0;
    for (const MonitorRec& m : d.monitors) {
        const std::int64_t area = IntersectionArea(rc, m.rect);
        if (area > best) {
            best = area;
            pBest = &m;
        }
    }
    if (pBest != nullptr) return pBest;
    return Fallback(d, dwFlags, [&rc](const RECT& m) { return DistanceSquared(rc, m); });
}

const MonitorRec* MonitorForPoint(const Desktop& d, POINT pt, DWORD dwFlags) {
    for (const MonitorRec& m : d.monitors) {
        if (pt.x >= m.rect.left && pt.x < m.rect.right && pt.y >= m.rect.top &&
            pt.y < m.rect.bottom) {
            return &m;
        }
    }
    // A point is the 1x1 rectangle at it.
    const RECT rc = RectAt(pt.x, pt.y, 1, 1);
    return Fallback(d, dwFlags, [&rc](const RECT& m) { return DistanceSquared(rc, m); });
}

UINT TaskbarEdge(const RECT& bar, const RECT& monitor) {
    const std::int64_t barCentreX2 = std::int64_t{bar.left} + bar.right;
    const std::int64_t barCentreY2 = std::int64_t{bar.top} + bar.bottom;
    if (Width(bar) >= Height(bar)) {
        return barCentreY2 < std::int64_t{monitor.top} + monitor.bottom ? ABE_TOP : ABE_BOTTOM;
    }
    return barCentreX2 < std::int64_t{monitor.left} + monitor.right ? ABE_LEFT : ABE_RIGHT;
}

RECT DockedBarRect(const RECT& m, UINT edge, LONG thickness) {
    switch (edge) {
        case ABE_LEFT:
            return {m.left, m.top, Add(m.left, thickness), m.bottom};
        case ABE_TOP:
            return {m.left, m.top, m.right, Add(m.top, thickness)};
        case ABE_RIGHT:
            return {Sub(m.right, thickness), m.top, m.right, m.bottom};
        default:
            return {m.left, Sub(m.bottom, thickness), m.right, m.bottom};
    }
}

void UpdateWorkAreas(Desktop& d) {
    MonitorRec* pBar = nullptr;
    std::int64_t best = 0;
    for (MonitorRec& m : d.monitors) {
        m.work = m.baseWork.value_or(m.rect);
        if (d.taskbar) {
            const std::int64_t area = IntersectionArea(*d.taskbar, m.rect);
            if (area > best) {
                best = area;
                pBar = &m;
            }
        }
    }
    if (pBar == nullptr) return;
    const RECT& bar = *d.taskbar;
    RECT& work = pBar->work;
    switch (TaskbarEdge(bar, pBar->rect)) {
        case ABE_LEFT:
            work.left = std::min(std::max(work.left, bar.right), work.right);
            break;
        case ABE_TOP:
            work.top = std::min(std::max(work.top, bar.bottom), work.bottom);
            break;
        case ABE_RIGHT:
            work.right = std::max(std::min(work.right, bar.left), work.left);
            break;
        default:
            work.bottom = std::max(std::min(work.bottom, bar.top), work.top);
            break;
    }
}

void SetDefaultMonitors(Desktop& d) {
    d.monitors.clear();
    d.taskbar.reset();
    d.dock.reset();
    MonitorRec m;
    m.handle = reinterpret_cast<HMONITOR>(d.nextMonitor++);
    m.ordinal = d.nextMonitorOrdinal++;
    m.rect = {0, 0, 1920, 1080};
    m.primary = true;
    d.monitors.push_back(m);
    UpdateWorkAreas(d);
}

}  // namespace win32sim::detail
