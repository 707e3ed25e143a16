// What the shared platform tests (tests/platform/*_test.cpp) need from the
// backend they run on, for real Win32 (the Windows build, tested under Wine):
// the same names as tests/platform/sim/platform_fixture.h.
//
//   class WindowPromises : public lkpplatform::PlatformTest {};
//   HWND h = lkpplatform::MakeWindow(TEXT("Main"), WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/win32/winuser.h"

namespace lkpplatform {

inline constexpr const wchar_t* kTestClass = L"LkpPlatformTest";

// Each test starts with the tests' window class registered (a plain
// DefWindowProcW class) and leaves none of its thread's windows behind.
class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kTestClass;
        RegisterClassExW(&wc);  // fails harmlessly when already registered
    }
    void TearDown() override {
        std::vector<HWND> left;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND h, LPARAM p) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&left));
        for (HWND h : left) {
            if (IsWindow(h)) DestroyWindow(h);
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

// A window of the tests' class; its procedure is DefWindowProcW until a test
// subclasses it.
inline HWND MakeWindow(LPCWSTR title, DWORD style, int x, int y, int cx, int cy,
                       HWND parent = nullptr, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, kTestClass, title, style, x, y, cx, cy, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Delivers the calling thread's posted messages; how many.
inline std::size_t Pump() {
    std::size_t n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++n;
    }
    return n;
}

// Windows' own taskbar cannot be made by a test.
inline bool MakeTaskbar(UINT /*uEdge*/, LONG /*thickness*/) { return false; }

// Whether a HCBT_CREATEWND hook's changes to the CREATESTRUCTW place the
// window: on Windows yes; Wine 8 creates the window from the parameters as
// they were (the next hook of the chain still sees the changes).
inline bool HookRewritePlacesTheWindow() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
}

}  // namespace lkpplatform
