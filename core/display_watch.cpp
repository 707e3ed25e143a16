#include "core/display_watch.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/monitor_aware_wnd_settings.h"
#include "core/window_frame.h"
#include "platform/rect_equality.h"

namespace Lkp::detail {

namespace {

struct Mark {
    HWND hWnd;
    RECT rcNormal;  // the restored rectangle the system gave it, screen coordinates
    bool bIconic;   // minimised when it heard of the change
};

// One thread's watch.
struct Watch {
    int nUsers = 0;
    HHOOK hHook = nullptr;
    std::optional<ULONGLONG> lastChange;
    Lkp::Arrangement monitors;  // as last seen
    std::vector<Mark> marks;
};

thread_local Watch tlsWatch;

bool Settling(const Watch& w) {
    return w.lastChange && GetTickCount64() - *w.lastChange < DisplayWatch::kSettleMs;
}

void NoteChange(Watch& w) {
    w.lastChange = GetTickCount64();
    w.monitors = KCLkpMonitorAwareWndSettings::CurrentArrangement();
    w.marks.erase(std::remove_if(w.marks.begin(), w.marks.end(),
                                 [](const Mark& m) { return IsWindow(m.hWnd) == FALSE; }),
                  w.marks.end());
}

// Whether the displays are changing now: within the settle time, or the
// monitors are no longer those last seen (a move heard before the change).
bool Changing(Watch& w) {
    if (Settling(w)) return true;
    Lkp::Arrangement now = KCLkpMonitorAwareWndSettings::CurrentArrangement();
    if (now == w.monitors) return false;
    NoteChange(w);
    return true;
}

void SetMark(Watch& w, HWND hWnd) {
    const auto wp = ScreenPlacement(hWnd);
    if (!wp) return;
    const Mark mark{hWnd, wp->rcNormalPosition, IsIconic(hWnd) != FALSE};
    const auto it = std::find_if(w.marks.begin(), w.marks.end(),
                                 [hWnd](const Mark& m) { return m.hWnd == hWnd; });
    if (it != w.marks.end()) {
        *it = mark;
    } else {
        w.marks.push_back(mark);
    }
}

// A move outside a display change: the user's, unless the window is still
// at the restored rectangle the system gave it (shown, hidden, restored or
// raised there).
void UserMove(Watch& w, HWND hWnd) {
    const auto it = std::find_if(w.marks.begin(), w.marks.end(),
                                 [hWnd](const Mark& m) { return m.hWnd == hWnd; });
    if (it == w.marks.end()) return;
    const auto wp = ScreenPlacement(hWnd);
    if (!wp || !(wp->rcNormalPosition == it->rcNormal)) w.marks.erase(it);
}

bool IsTopLevel(HWND hWnd) {
    return (static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE)) & WS_CHILD) == 0;
}

LRESULT CALLBACK CallWndProc(int nCode, WPARAM wParam, LPARAM lParam) {
    Watch& w = tlsWatch;
    if (nCode == HC_ACTION && lParam != 0) {
        const auto* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (pMsg->message == WM_DISPLAYCHANGE) {
            NoteChange(w);
            if (IsIconic(pMsg->hwnd) != FALSE) SetMark(w, pMsg->hwnd);
        } else if (pMsg->message == WM_WINDOWPOSCHANGED && IsTopLevel(pMsg->hwnd)) {
            if (Changing(w)) {
                SetMark(w, pMsg->hwnd);
            } else {
                UserMove(w, pMsg->hwnd);
            }
        }
    }
    return CallNextHookEx(w.hHook, nCode, wParam, lParam);
}

}  // namespace

void DisplayWatch::Join() {
    Watch& w = tlsWatch;
    if (w.nUsers++ == 0) {
        w.hHook = SetWindowsHookExW(WH_CALLWNDPROC, &CallWndProc, nullptr, GetCurrentThreadId());
        w.monitors = KCLkpMonitorAwareWndSettings::CurrentArrangement();
    }
}

void DisplayWatch::Leave() {
    Watch& w = tlsWatch;
    if (w.nUsers > 0 && --w.nUsers == 0) {
        if (w.hHook != nullptr) UnhookWindowsHookEx(w.hHook);
        w = Watch{};
    }
}

bool DisplayWatch::InSettle() { return Settling(tlsWatch); }

bool DisplayWatch::IsSystemPlace(HWND hWnd, const RECT& rcNormal, bool bMinimized) {
    const Watch& w = tlsWatch;
    if (Settling(w)) return true;
    const auto it = std::find_if(w.marks.begin(), w.marks.end(),
                                 [hWnd](const Mark& m) { return m.hWnd == hWnd; });
    if (it == w.marks.end()) return false;
    return (it->bIconic && bMinimized) || it->rcNormal == rcNormal;
}

}  // namespace Lkp::detail
