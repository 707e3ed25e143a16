// Scales of windows on the simulated desktop: a top-level window has the
// scale of the monitor it was created on, and hears WM_DPICHANGED when it
// comes to lie on a monitor of another scale. Declared in desktop_shell.h
// (the promise) and desktop_state.h (the helpers).
#include <algorithm>
#include <vector>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// The windows handling a WM_DPICHANGED on this thread: a window that moves
// in answer to one does not hear another until it has returned.
thread_local std::vector<HWND> tlsAnnouncing;

}  // namespace

namespace win32sim::detail {

void NoteNewWindow(Desktop& d, HWND hWnd, WindowRec& w) {
    if (w.parent != nullptr) return;
    const MonitorRec* pMon = MonitorForRect(d, w.rect, MONITOR_DEFAULTTONEAREST);
    w.dpi = pMon ? pMon->dpi : USER_DEFAULT_SCREEN_DPI;
    JoinCurrentDesktop(d, hWnd);
}

void AnnounceDpi(HWND hWnd) {
    if (std::find(tlsAnnouncing.begin(), tlsAnnouncing.end(), hWnd) != tlsAnnouncing.end()) return;
    UINT dpi = 0;
    RECT suggested{};
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        WindowRec* pWnd = FindLive(d, hWnd);
        // A minimised window hears of its scale once it is restored.
        if (pWnd == nullptr || pWnd->parent != nullptr || pWnd->life != Life::alive ||
            pWnd->dpi == 0 || (pWnd->style & WS_MINIMIZE)) {
            return;
        }
        const MonitorRec* pMon = MonitorForRect(d, pWnd->rect, MONITOR_DEFAULTTONEAREST);
        if (pMon == nullptr || pMon->dpi == pWnd->dpi) return;
        const UINT old = pWnd->dpi;
        dpi = pWnd->dpi = pMon->dpi;
        const RECT& rc = pWnd->rect;
        suggested = (pWnd->style & WS_MAXIMIZE)
                        ? rc
                        : RectAt(rc.left, rc.top,
                                 MulDiv(Width(rc), static_cast<int>(dpi), static_cast<int>(old)),
                                 MulDiv(Height(rc), static_cast<int>(dpi), static_cast<int>(old)));
    }
    tlsAnnouncing.push_back(hWnd);
    Deliver(hWnd, WM_DPICHANGED, MAKEWPARAM(static_cast<WORD>(dpi), static_cast<WORD>(dpi)),
            reinterpret_cast<LPARAM>(&suggested));
    tlsAnnouncing.erase(std::find(tlsAnnouncing.begin(), tlsAnnouncing.end(), hWnd));
}

}  // namespace win32sim::detail
