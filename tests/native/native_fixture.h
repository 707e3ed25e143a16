// Helpers of the tests that run only on the Windows build (under Wine in
// scripts/test): real windows of one class, the thread's message pump, a CBT
// hook that records the creation parameters as they reach it.
//
//   lkpnative::CreationSpy spy;          // installed before the library's hook
//   ... create a window ...;  spy.Seen() // CREATESTRUCTW as the next hook got it
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "platform/rect_equality.h"
#include "platform/win32/winuser.h"

inline void PrintTo(const RECT& rc, std::ostream* os) {
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

namespace lkpnative {

inline constexpr const wchar_t* kFrameClass = L"LkpNativeFrame";

inline void RegisterFrameClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kFrameClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
}

inline void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

inline RECT WindowRect(HWND h) {
    RECT rc{};
    GetWindowRect(h, &rc);
    return rc;
}

inline bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A thread CBT hook that records the CREATESTRUCTW of each window of the
// frame class as it reaches this hook. Made before the library's handler, it
// is the older hook and runs after the library's.
class CreationSpy {
  public:
    CreationSpy() {
        s_pSpy = this;
        m_hHook = SetWindowsHookExW(WH_CBT, &Proc, nullptr, GetCurrentThreadId());
    }
    ~CreationSpy() {
        UnhookWindowsHookEx(m_hHook);
        s_pSpy = nullptr;
    }
    CreationSpy(const CreationSpy&) = delete;
    CreationSpy& operator=(const CreationSpy&) = delete;

    bool Installed() const { return m_hHook != nullptr; }
    // x, y, cx, cy of the last frame-class window created, as seen here.
    std::optional<RECT> Seen() const { return m_seen; }

  private:
    static LRESULT CALLBACK Proc(int nCode, WPARAM wParam, LPARAM lParam) {
        if (nCode == HCBT_CREATEWND && s_pSpy != nullptr) {
            const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            const auto cls = reinterpret_cast<std::uintptr_t>(cs->lpszClass);
            if (cls > 0xFFFF && std::wstring_view(cs->lpszClass) == kFrameClass) {
                s_pSpy->m_seen = RECT{cs->x, cs->y, cs->cx, cs->cy};
            }
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static inline CreationSpy* s_pSpy = nullptr;
    HHOOK m_hHook = nullptr;
    std::optional<RECT> m_seen;
};

}  // namespace lkpnative
