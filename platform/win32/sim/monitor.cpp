// The monitor, system-metrics and taskbar calls of the simulated desktop.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <string>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

// Answers questions about monitors, system metrics and the taskbar from the desktop state,
// changing none of it. Each call that reads the state holds the desktop's mutex while it does so
// and hands back handles or copied values, so no pointer to a record leaves the lock. The lookups
// by rectangle, point and window differ in how they arrive at a position; the shared helpers then
// choose the monitor as dwFlags says. Where nothing fits, the answer is null, FALSE or 0.
HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
    if (lprc == nullptr) return nullptr;
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const MonitorRec* p = MonitorForRect(d, *lprc, dwFlags);
    return p ? p->handle : nullptr;
}

// A minimised window counts where it would be restored. A handle that is not
// a window falls back as dwFlags says, from the screen's origin.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const WindowRec* pWnd = FindReadable(d, hwnd);
    if (pWnd == nullptr) {
        // MONITOR_DEFAULTTONULL is settled here, since the origin may well lie on a monitor and
        // would then give one.
        const MonitorRec* p =
            dwFlags == MONITOR_DEFAULTTONULL ? nullptr : MonitorForPoint(d, POINT{0, 0}, dwFlags);
        return p ? p->handle : nullptr;
    }
    RECT rc = ScreenRect(d, *pWnd);
    if (pWnd->style & WS_MINIMIZE) {
        const RECT normal = NormalRect(*pWnd);
        // The restored rectangle is shifted by the same distance as the stored one is from its
        // place on the screen. With a stored left of 10 and a screen left of 110, a restored left
        // of 30 becomes 130.
        rc = Offset(normal, Sub(rc.left, pWnd->rect.left), Sub(rc.top, pWnd->rect.top));
    }
    const MonitorRec* p = MonitorForRect(d, rc, dwFlags);
    return p ? p->handle : nullptr;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const MonitorRec* p = MonitorForPoint(d, pt, dwFlags);
    return p ? p->handle : nullptr;
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi) {
    // cbSize must be set by the caller and match one of the two structures exactly. A wrong size
    // fails without setting an error; an unknown monitor sets one.
    if (lpmi == nullptr ||
        (lpmi->cbSize != sizeof(MONITORINFO) && lpmi->cbSize != sizeof(MONITORINFOEXW))) {
        return FALSE;
    }
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const MonitorRec* p = FindMonitor(d, hMonitor);
    if (p == nullptr) {
        SetError(ERROR_INVALID_MONITOR_HANDLE);
        return FALSE;
    }
    lpmi->rcMonitor = p->rect;
    lpmi->rcWork = p->work;
    lpmi->dwFlags = p->primary ? MONITORINFOF_PRIMARY : 0;
    if (lpmi->cbSize == sizeof(MONITORINFOEXW)) {
        // Ordinal 2 gives \\.\DISPLAY2. The digits are ASCII, so each can be widened on its own.
        const std::u16string name = u"\\\\.\\DISPLAY" + [](int n) {
            std::u16string s;
            for (const char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
            return s;
        }(p->ordinal);
        // Only cbSize says that the larger structure is there, so this cast must stay inside the
        // size check.
        auto* pEx = static_cast<MONITORINFOEXW*>(lpmi);
        // Clearing the whole array first supplies the terminating zero, which the copy below does
        // not write.
        std::fill(std::begin(pEx->szDevice), std::end(pEx->szDevice), u'\0');
        std::copy(name.begin(), name.end(), pEx->szDevice);
    }
    return TRUE;
}

int GetSystemMetrics(int nIndex) {
    // Fixed sizes are answered here without the lock; the second switch deals with those that
    // depend on the monitors.
    switch (nIndex) {
        case SM_CYCAPTION:
            return win32sim::kCaptionHeight;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return win32sim::kBorderThickness;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return win32sim::kFrameThickness;
        case SM_CXMINTRACK:
            return win32sim::kMinTrackSize.cx;
        case SM_CYMINTRACK:
            return win32sim::kMinTrackSize.cy;
        case SM_CXMINIMIZED:
            return win32sim::kMinimizedSize.cx;
        case SM_CYMINIMIZED:
            return win32sim::kMinimizedSize.cy;
        default:
            break;
    }
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const MonitorRec* pPrimary = PrimaryMonitor(d);
    RECT virt{};
    for (const MonitorRec& m : d.monitors) {
        // UnionRect ignores an empty rectangle, so the zero start does not pull the origin in.
        // Monitors {-1280, 0, 0, 1024} and {0, 0, 1920, 1080} give {-1280, 0, 1920, 1080}, which
        // is 3200 wide.
        UnionRect(&virt, &virt, &m.rect);
    }
    switch (nIndex) {
        case SM_CXSCREEN:
            return pPrimary ? Width(pPrimary->rect) : 0;
        case SM_CYSCREEN:
            return pPrimary ? Height(pPrimary->rect) : 0;
        case SM_XVIRTUALSCREEN:
            return virt.left;
        case SM_YVIRTUALSCREEN:
            return virt.top;
        case SM_CXVIRTUALSCREEN:
            return Width(virt);
        case SM_CYVIRTUALSCREEN:
            return Height(virt);
        case SM_CMONITORS:
            return static_cast<int>(d.monitors.size());
        case SM_CXMAXTRACK:
            return MaxTrackSize(d).cx;
        case SM_CYMAXTRACK:
            return MaxTrackSize(d).cy;
        default:
            // An unknown index cannot be told from a metric whose value is 0, such as the left of
            // a virtual screen that starts at the origin.
            return 0;
    }
}

UINT_PTR SHAppBarMessage(DWORD dwMessage, PAPPBARDATA pData) {
    if (dwMessage != ABM_GETTASKBARPOS || pData == nullptr || pData->cbSize < sizeof(APPBARDATA)) {
        return 0;
    }
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    if (!d.taskbar) return 0;
    const MonitorRec* pMon = MonitorForRect(d, *d.taskbar, MONITOR_DEFAULTTONEAREST);
    pData->rc = *d.taskbar;
    // The edge is judged against the monitor the taskbar lies on or is nearest to; without any
    // monitor the taskbar's own rectangle stands in.
    pData->uEdge = TaskbarEdge(*d.taskbar, pMon ? pMon->rect : *d.taskbar);
    return 1;
}

BOOL SystemParametersInfoW(UINT uiAction, UINT /*uiParam*/, LPVOID pvParam, UINT /*fWinIni*/) {
    if (uiAction != SPI_GETWORKAREA || pvParam == nullptr) return FALSE;
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    // The work area is that of the primary monitor alone; for another monitor, GetMonitorInfoW
    // gives it in rcWork.
    const MonitorRec* pPrimary = PrimaryMonitor(d);
    if (pPrimary == nullptr) return FALSE;
    *static_cast<RECT*>(pvParam) = pPrimary->work;
    return TRUE;
}
