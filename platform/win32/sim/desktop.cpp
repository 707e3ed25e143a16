// The test and demo API of the simulated desktop (desktop.h).
#include "platform/win32/desktop.h"

#include <algorithm>

#include "platform/win32/desktop_state.h"

namespace win32sim {

using detail::Desktop;
using detail::MonitorRec;
using detail::State;

namespace {

// The top-level windows whose owner is not a window: destroying them takes
// every other window with it.
std::vector<HWND> RootWindows() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    std::vector<HWND> roots;
    for (const auto& [h, w] : d.windows) {
        if (w.life == detail::Life::alive && w.parent == nullptr &&
            detail::FindLive(d, w.owner) == nullptr) {
            roots.push_back(h);
        }
    }
    return roots;
}

MonitorRec* FindMonitorMutable(Desktop& d, HMONITOR hMonitor) {
    return const_cast<MonitorRec*>(detail::FindMonitor(d, hMonitor));
}

// Re-docks a DockTaskbar bar to the primary monitor; drops it without one.
void Redock(Desktop& d) {
    if (d.dock) {
        const MonitorRec* p = detail::PrimaryMonitor(d);
        if (p == nullptr) {
            d.taskbar.reset();
        } else {
            d.taskbar = detail::DockedBarRect(p->rect, d.dock->edge, d.dock->thickness);
        }
    }
    detail::UpdateWorkAreas(d);
}

WindowState Describe(Desktop& d, HWND h, const detail::WindowRec& w) {
    WindowState s;
    s.handle = h;
    s.parent = w.parent;
    s.owner = w.owner;
    s.style = w.style;
    s.exStyle = w.exStyle;
    s.rect = detail::ScreenRect(d, w);
    const POINT o = detail::ClientOrigin(d, w);
    s.clientRect = detail::Offset(detail::ClientRect(w), o.x, o.y);
    s.normalRect = detail::Offset(detail::NormalRect(w), detail::Sub(s.rect.left, w.rect.left),
                                  detail::Sub(s.rect.top, w.rect.top));
    s.title = w.title;
    s.className = w.className;
    s.visible = (w.style & WS_VISIBLE) != 0;
    s.maximized = (w.style & WS_MAXIMIZE) != 0;
    s.minimized = (w.style & WS_MINIMIZE) != 0;
    s.threadId = w.threadId;
    return s;
}

}  // namespace

void Reset() {
    // Hooks may create windows while hearing of a destruction; give up after
    // a generous number of rounds rather than loop for ever.
    for (int nRound = 0; nRound < 100; ++nRound) {
        const std::vector<HWND> roots = RootWindows();
        if (roots.empty()) break;
        for (HWND h : roots) detail::DestroyWindowTree(h, false);
    }
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.queue.clear();
    d.log.clear();
    d.stacks.clear();
    d.notifyChildDestruction = false;
    d.newWindowsOnTop = true;
    detail::SetDefaultMonitors(d);
    detail::ResetShell(d);
}

void SetNotifyChildDestruction(bool bNotify) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.notifyChildDestruction = bNotify;
}

bool NotifiesChildDestruction() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    return d.notifyChildDestruction;
}

void SetNewWindowsOnTop(bool bOnTop) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.newWindowsOnTop = bOnTop;
}

bool NewWindowsOnTop() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    return d.newWindowsOnTop;
}

ScopedDesktop::ScopedDesktop() { Reset(); }
ScopedDesktop::~ScopedDesktop() { Reset(); }

void RemoveAllMonitors() {
    Desktop& d = State();
    std::vector<detail::PlaceSnapshot> before;
    {
        std::lock_guard lock(d.mutex);
        before = detail::TopLevelPlaces(d);
        d.monitors.clear();
        d.taskbar.reset();
        d.dock.reset();
    }
    detail::AnnounceDisplayChange(before);
}

namespace {

HMONITOR Add(const RECT& rect, std::optional<RECT> work, bool primary) {
    Desktop& d = State();
    std::unique_lock lock(d.mutex);
    const std::vector<detail::PlaceSnapshot> before = detail::TopLevelPlaces(d);
    MonitorRec m;
    m.handle = reinterpret_cast<HMONITOR>(d.nextMonitor++);
    m.ordinal = d.nextMonitorOrdinal++;
    m.rect = rect;
    m.baseWork = work;
    m.primary = primary || d.monitors.empty();
    if (m.primary) {
        for (MonitorRec& other : d.monitors) other.primary = false;
    }
    d.monitors.push_back(m);
    Redock(d);
    lock.unlock();
    detail::AnnounceDisplayChange(before);
    return m.handle;
}

}  // namespace

HMONITOR AddMonitor(const RECT& rect, bool primary) { return Add(rect, std::nullopt, primary); }

HMONITOR AddMonitor(const RECT& rect, const RECT& work, bool primary) {
    return Add(rect, work, primary);
}

bool RemoveMonitor(HMONITOR hMonitor) {
    Desktop& d = State();
    std::unique_lock lock(d.mutex);
    const std::vector<detail::PlaceSnapshot> before = detail::TopLevelPlaces(d);
    auto it = std::find_if(d.monitors.begin(), d.monitors.end(),
                           [hMonitor](const MonitorRec& m) { return m.handle == hMonitor; });
    if (it == d.monitors.end()) return false;
    const bool bWasPrimary = it->primary;
    const RECT rcRemoved = it->rect;
    d.monitors.erase(it);
    if (bWasPrimary && !d.monitors.empty()) d.monitors.front().primary = true;
    Redock(d);
    detail::RehomeWindows(d, rcRemoved);
    lock.unlock();
    detail::AnnounceDisplayChange(before);
    return true;
}

bool SetMonitorRect(HMONITOR hMonitor, const RECT& rect, std::optional<RECT> work) {
    Desktop& d = State();
    std::unique_lock lock(d.mutex);
    const std::vector<detail::PlaceSnapshot> before = detail::TopLevelPlaces(d);
    MonitorRec* p = FindMonitorMutable(d, hMonitor);
    if (p == nullptr) return false;
    p->rect = rect;
    p->baseWork = work;
    Redock(d);
    lock.unlock();
    detail::AnnounceDisplayChange(before);
    return true;
}

bool SetPrimaryResolution(LONG cx, LONG cy) {
    Desktop& d = State();
    std::unique_lock lock(d.mutex);
    const std::vector<detail::PlaceSnapshot> before = detail::TopLevelPlaces(d);
    auto* p = const_cast<MonitorRec*>(detail::PrimaryMonitor(d));
    if (p == nullptr) return false;
    p->rect = detail::RectAt(p->rect.left, p->rect.top, cx, cy);
    p->baseWork.reset();
    Redock(d);
    lock.unlock();
    detail::AnnounceDisplayChange(before);
    return true;
}

HMONITOR PrimaryMonitor() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const MonitorRec* p = detail::PrimaryMonitor(d);
    return p ? p->handle : nullptr;
}

std::vector<MonitorState> Monitors() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    std::vector<MonitorState> out;
    for (const MonitorRec& m : d.monitors)
        out.push_back({m.handle, m.rect, m.work, m.primary, m.dpi});
    return out;
}

TwoMonitors UseTwoMonitors() {
    RemoveAllMonitors();
    const HMONITOR hPrimary = AddMonitor({0, 0, 1920, 1080}, true);
    const HMONITOR hLeft = AddMonitor({-1280, 0, 0, 1024});
    return {hPrimary, hLeft};
}

void SetTaskbar(const RECT& rect) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.dock.reset();
    d.taskbar = rect;
    detail::UpdateWorkAreas(d);
}

bool DockTaskbar(UINT uEdge, LONG thickness) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.dock.reset();
    d.taskbar.reset();
    if (uEdge > ABE_BOTTOM || thickness <= 0 || detail::PrimaryMonitor(d) == nullptr) {
        detail::UpdateWorkAreas(d);
        return false;
    }
    d.dock = detail::TaskbarDock{uEdge, thickness};
    Redock(d);
    return true;
}

void RemoveTaskbar() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.dock.reset();
    d.taskbar.reset();
    detail::UpdateWorkAreas(d);
}

std::optional<RECT> Taskbar() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    return d.taskbar;
}

std::vector<WindowState> Windows() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    std::vector<WindowState> out;
    for (const auto& [h, w] : d.windows) {
        if (w.life != detail::Life::creating) out.push_back(Describe(d, h, w));
    }
    return out;
}

std::optional<WindowState> Window(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const detail::WindowRec* p = detail::FindLive(d, hWnd);
    if (p == nullptr) return std::nullopt;
    return Describe(d, hWnd, *p);
}

std::size_t HookCount() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    return d.hooks.size();
}

ScopedHook::ScopedHook(int idHook, HOOKPROC proc, DWORD dwThreadId)
    : m_hHook(SetWindowsHookExW(idHook, proc, nullptr, dwThreadId)) {}

ScopedHook::~ScopedHook() {
    if (m_hHook != nullptr) UnhookWindowsHookEx(m_hHook);
}

}  // namespace win32sim
