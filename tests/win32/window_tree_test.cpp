// What the simulated desktop adds to the shared promises of tests/platform
// about where windows lie: the switch that reverses the Z-order of new
// top-level windows, and the desktop window following the primary monitor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

class WindowTreeTest : public ::testing::Test {
  protected:
    win32sim::ScopedDesktop desktop;

    static HWND Create(DWORD style, HWND parent, LPCWSTR title) {
        return CreateWindowExW(0, u"Test", title, style, 10, 10, 100, 100, parent, nullptr, nullptr,
                               nullptr);
    }
};

std::vector<HWND> g_met;

BOOL Collect(HWND h, LPARAM) {
    g_met.push_back(h);
    return TRUE;
}

LRESULT RecordDestruction(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_DESTROYWND) g_met.push_back(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// With new top-level windows at the bottom, EnumWindows lists them and
// DestroyWindow takes the owned ones oldest first; Reset() puts the Windows
// order back.
TEST_F(WindowTreeTest, NewWindowsAtTheBottomReverseTheTopLevelOrder) {
    EXPECT_TRUE(win32sim::NewWindowsOnTop());
    win32sim::SetNewWindowsOnTop(false);
    const HWND owner = Create(WS_OVERLAPPEDWINDOW, nullptr, u"Owner");
    const HWND a = Create(WS_POPUP, owner, u"A");
    const HWND b = Create(WS_POPUP, owner, u"B");
    g_met.clear();
    EnumWindows(&Collect, 0);
    EXPECT_EQ(g_met, (std::vector<HWND>{owner, a, b}));
    {
        win32sim::ScopedHook hook(WH_CBT, &RecordDestruction);
        g_met.clear();
        ASSERT_TRUE(DestroyWindow(owner));
    }
    EXPECT_EQ(g_met, (std::vector<HWND>{owner, a, b}));

    win32sim::Reset();
    EXPECT_TRUE(win32sim::NewWindowsOnTop());
    const HWND c = Create(WS_POPUP, nullptr, u"C");
    const HWND d = Create(WS_POPUP, nullptr, u"D");
    g_met.clear();
    EnumWindows(&Collect, 0);
    EXPECT_EQ(g_met, (std::vector<HWND>{d, c}));
}

// The desktop window covers the primary monitor as it is now, and the
// desktop's list of windows says where each lies and who owns it.
TEST_F(WindowTreeTest, DesktopWindowFollowsThePrimaryMonitor) {
    RECT rc{};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &rc));
    EXPECT_EQ(rc, (RECT{0, 0, 1920, 1080}));
    ASSERT_TRUE(win32sim::SetPrimaryResolution(2560, 1440));
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &rc));
    EXPECT_EQ(rc, (RECT{0, 0, 2560, 1440}));
    EXPECT_EQ(MonitorFromWindow(GetDesktopWindow(), MONITOR_DEFAULTTONULL),
              win32sim::PrimaryMonitor());

    const HWND owner = Create(WS_OVERLAPPEDWINDOW, nullptr, u"Owner");
    const HWND child = Create(WS_CHILD, owner, u"Child");
    const HWND owned = Create(WS_POPUP, child, u"Owned");
    ASSERT_TRUE(owner && child && owned);
    EXPECT_EQ(win32sim::Window(child)->parent, owner);
    EXPECT_EQ(win32sim::Window(child)->owner, nullptr);
    EXPECT_EQ(win32sim::Window(owned)->parent, nullptr);
    EXPECT_EQ(win32sim::Window(owned)->owner, owner);
    EXPECT_FALSE(win32sim::Window(GetDesktopWindow()).has_value());  // not one of the windows
}

// A GWLP_HWNDPARENT that would make a window own itself, directly or through
// the windows it owns, is refused.
TEST_F(WindowTreeTest, AnOwnerThatWouldMakeACycleIsRefused) {
    const HWND a = Create(WS_OVERLAPPEDWINDOW, nullptr, u"A");
    const HWND b = Create(WS_OVERLAPPEDWINDOW, a, u"B");  // owned by a
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(a, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(b)), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetWindow(a, GW_OWNER), nullptr);
    EXPECT_EQ(SetWindowLongPtrW(a, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(a)), 0);
    EXPECT_EQ(GetWindow(a, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindow(b, GW_OWNER), a);
}

}  // namespace
