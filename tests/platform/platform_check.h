// Helpers the shared platform tests use on every backend: readable RECT and
// POINT failures, rectangles of a window, the primary monitor's data, and a
// log of what hooks and window procedures hear. Win32 names only.
//
//   lkpplatform::EventLog log;           // hooks the thread; subclasses new windows
//   DestroyWindow(h);  EXPECT_EQ(log.Events(), (std::vector<std::string>{...}));
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform_fixture.h"

inline void PrintTo(const RECT& rc, std::ostream* os) {
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}
inline void PrintTo(const POINT& pt, std::ostream* os) {
    *os << "(" << pt.x << ", " << pt.y << ")";
}

namespace lkpplatform {

// Whether a creation is of the tests' own window class: the system may make
// windows of its own meanwhile (Windows adds a hidden IME window beside a
// thread's first top-level window), which the tests leave out.
inline bool IsTestClass(LPCWSTR lpszClass) {
    if (lpszClass == nullptr || reinterpret_cast<std::uintptr_t>(lpszClass) < 0x10000) {
        return false;  // an atom
    }
    const WCHAR* a = lpszClass;
    const WCHAR* b = kTestClass;
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

inline bool IsTestCreation(LPARAM lParam) {
    return IsTestClass(reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass);
}

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline RECT WindowRectOf(HWND h) {
    RECT rc{};
    GetWindowRect(h, &rc);
    return rc;
}

inline RECT ClientRectOf(HWND h) {
    RECT rc{};
    GetClientRect(h, &rc);
    return rc;
}

inline POINT ClientOrigin(HWND h) {
    POINT pt{0, 0};
    ClientToScreen(h, &pt);
    return pt;
}

// The width of the frame left of the client area.
inline LONG LeftFrameOf(HWND h) { return ClientOrigin(h).x - WindowRectOf(h).left; }

inline RECT Inflated(RECT rc, LONG d) {
    InflateRect(&rc, d, d);
    return rc;
}

inline HMONITOR Primary() { return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY); }

inline MONITORINFO InfoOf(HMONITOR hMonitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(hMonitor, &mi);
    return mi;
}

// A point right of and below every monitor.
inline POINT OffEveryMonitor() {
    return POINT{GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN) + 1000,
                 GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) + 1000};
}

inline std::string TitleOf(HWND h) {
    WCHAR buf[64] = {};
    GetWindowTextW(h, buf, 64);
    std::string out;
    for (const WCHAR* p = buf; *p != 0; ++p) out.push_back(*p < 128 ? static_cast<char>(*p) : '?');
    return out;
}

// While it lives, a CBT hook on this thread records "HCBT_CREATEWND <title>"
// (the title as the application gave it) and "HCBT_DESTROYWND <title>" for
// the windows of the tests' class created meanwhile, and gives them a
// procedure that records "WM_DESTROY <title>" and "WM_NCDESTROY <title>".
// One at a time.
class EventLog {
  public:
    EventLog() : m_hHook(SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId())) {
        Events().clear();
        Ours().clear();
    }
    ~EventLog() { UnhookWindowsHookEx(m_hHook); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }

  private:
    static std::vector<HWND>& Ours() {
        static std::vector<HWND> ours;
        return ours;
    }
    static std::string Narrow(LPCWSTR p) {
        std::string out;
        for (; p != nullptr && *p != 0; ++p) out.push_back(*p < 128 ? static_cast<char>(*p) : '?');
        return out;
    }
    static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_DESTROY) Events().push_back("WM_DESTROY " + TitleOf(h));
        if (msg == WM_NCDESTROY) Events().push_back("WM_NCDESTROY " + TitleOf(h));
        return DefWindowProcW(h, msg, wParam, lParam);
    }
    static LRESULT Hook(int nCode, WPARAM wParam, LPARAM lParam) {
        const HWND h = reinterpret_cast<HWND>(wParam);
        if (nCode == HCBT_CREATEWND && IsTestCreation(lParam)) {
            Events().push_back("HCBT_CREATEWND " +
                               Narrow(reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->lpszName));
            SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
            Ours().push_back(h);
        } else if (nCode == HCBT_DESTROYWND &&
                   std::find(Ours().begin(), Ours().end(), h) != Ours().end()) {
            Events().push_back("HCBT_DESTROYWND " + TitleOf(h));
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    HHOOK m_hHook;
};

}  // namespace lkpplatform
