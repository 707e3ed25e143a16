// How the simulated desktop announces a change of its monitors, as Windows
// does: WM_WINDOWPOSCHANGED to the windows the change moved, WM_DPICHANGED to
// those now on a monitor of another scale, WM_DISPLAYCHANGE to every
// top-level window. Declared in desktop_state.h; desktop.h's monitor calls
// use it.
#include <algorithm>
#include <vector>

#include "platform/win32/desktop_state.h"

namespace win32sim::detail {

std::vector<PlaceSnapshot> TopLevelPlaces(Desktop& d) {
    std::vector<PlaceSnapshot> out;
    for (const auto& [h, w] : d.windows) {
        if (w.parent == nullptr && w.life == Life::alive) out.push_back({h, w.rect, NormalRect(w)});
    }
    return out;
}

void AnnounceDisplayChange(const std::vector<PlaceSnapshot>& before) {
    Desktop& d = State();
    std::vector<std::pair<HWND, WINDOWPOS>> moved;
    std::vector<HWND> all;
    LPARAM size = 0;
    {
        std::lock_guard lock(d.mutex);
        for (const PlaceSnapshot& was : before) {
            const WindowRec* pWnd = FindLive(d, was.hWnd);
            if (pWnd == nullptr || pWnd->life != Life::alive) continue;
            if (pWnd->rect == was.rect && NormalRect(*pWnd) == was.normal) continue;
            const RECT& rc = pWnd->rect;
            moved.push_back({was.hWnd, WINDOWPOS{was.hWnd, nullptr, rc.left, rc.top, Width(rc),
                                                 Height(rc), SWP_NOZORDER | SWP_NOACTIVATE}});
        }
        for (const auto& [h, w] : d.windows) {
            if (w.parent == nullptr && w.life == Life::alive) all.push_back(h);
        }
        const MonitorRec* pPrimary = PrimaryMonitor(d);
        const RECT primary = pPrimary ? pPrimary->rect : RECT{};
        size = MAKELPARAM(static_cast<WORD>(Width(primary)), static_cast<WORD>(Height(primary)));
    }
    // Every message goes without the lock: window procedures call back.
    for (auto& [h, pos] : moved) Deliver(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    for (HWND h : all) AnnounceDpi(h);
    for (HWND h : all) Deliver(h, WM_DISPLAYCHANGE, 32, size);
}

}  // namespace win32sim::detail
