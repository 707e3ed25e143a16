// Snapped windows of the simulated desktop: the shell's arrangement of a
// window into a half or a quarter of its monitor's work area, and
// IsWindowArranged. Declared in winuser.h and desktop_shell.h.
#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// The part of `work` that `area` names; halves of an odd size give the
// first part the smaller share.
RECT AreaOf(const RECT& work, win32sim::SnapArea area) {
    using win32sim::SnapArea;
    const LONG midX = Add(work.left, Width(work) / 2);
    const LONG midY = Add(work.top, Height(work) / 2);
    const bool bLeft =
        area == SnapArea::left || area == SnapArea::topLeft || area == SnapArea::bottomLeft;
    const bool bRight =
        area == SnapArea::right || area == SnapArea::topRight || area == SnapArea::bottomRight;
    const bool bTop =
        area == SnapArea::top || area == SnapArea::topLeft || area == SnapArea::topRight;
    const bool bBottom =
        area == SnapArea::bottom || area == SnapArea::bottomLeft || area == SnapArea::bottomRight;
    return {bRight ? midX : work.left, bBottom ? midY : work.top, bLeft ? midX : work.right,
            bTop ? midY : work.bottom};
}

}  // namespace

BOOL IsWindowArranged(HWND hwnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* pWnd = FindLive(d, hwnd);
    return pWnd != nullptr && pWnd->arranged ? TRUE : FALSE;
}

namespace win32sim {

bool SnapWindow(HWND hWnd, SnapArea area) {
    bool bSnapped = false;
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        WindowRec* pWnd = FindLive(d, hWnd);
        if (pWnd == nullptr || pWnd->parent != nullptr || pWnd->life != Life::alive ||
            (pWnd->style & WS_MINIMIZE)) {
            return false;
        }
        const MonitorRec* pMon = MonitorForRect(d, pWnd->rect, MONITOR_DEFAULTTONEAREST);
        if (pMon == nullptr) return false;
        // A maximised window keeps the rectangle it would be restored to.
        if (!(pWnd->style & WS_MAXIMIZE) && !pWnd->arranged) pWnd->normal = pWnd->rect;
        pWnd->style &= ~WS_MAXIMIZE;
        const RECT visible = AreaOf(pMon->work, area);
        const RECT b = InvisibleBorderOf(d, *pWnd);
        pWnd->rect = {Sub(visible.left, b.left), Sub(visible.top, b.top),
                      Add(visible.right, b.right), Add(visible.bottom, b.bottom)};
        pWnd->arranged = true;
        bSnapped = true;
    }
    if (bSnapped) AnnounceDpi(hWnd);
    return bSnapped;
}

}  // namespace win32sim
