// What the shared platform tests (tests/platform/*_test.cpp) need from the
// backend they run on, for the simulated desktop. A build for another backend
// puts its own platform_fixture.h with the same names first on the include
// path; the tests themselves use Win32 and MFC names only.
//
//   class WindowPromises : public lkpplatform::PlatformTest {};
//   HWND h = lkpplatform::MakeWindow(TEXT("Main"), WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"

#ifndef TEXT
#define TEXT(quote) u##quote  // a WCHAR literal
#endif

namespace lkpplatform {

inline constexpr const WCHAR* kTestClass = TEXT("LkpPlatformTest");

// Each test starts on the backend's plain desktop (here: one primary
// 1920 x 1080 monitor, no taskbar, no windows) and leaves no window behind.
class PlatformTest : public ::testing::Test {
  protected:
    win32sim::ScopedDesktop m_desktop;
};

// A window of the tests' class; its procedure is DefWindowProcW until a test
// subclasses it.
inline HWND MakeWindow(LPCWSTR title, DWORD style, int x, int y, int cx, int cy,
                       HWND parent = nullptr, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, kTestClass, title, style, x, y, cx, cy, parent, nullptr,
                           nullptr, nullptr);
}

// Delivers the calling thread's posted messages; how many.
inline std::size_t Pump() { return win32sim::PumpMessages(); }

// A taskbar `thickness` pixels thick along edge `uEdge` (ABE_*) of the
// primary monitor, for the tests of the taskbar's report; false where the
// backend cannot make one (the test then checks whatever taskbar there is).
inline bool MakeTaskbar(UINT uEdge, LONG thickness) {
    return win32sim::DockTaskbar(uEdge, thickness);
}

// Differences of this backend from Windows that platform/README.md lists;
// a test that meets one says so and skips that part.
// Whether a HCBT_CREATEWND hook's changes to the CREATESTRUCTW place the window.
inline bool HookRewritePlacesTheWindow() { return true; }

}  // namespace lkpplatform
