// GetWindowPlacement / SetWindowPlacement, EnumDisplayMonitors and the
// per-monitor scale of the simulated desktop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

// GoogleTest builds a new fixture object for each test, so a test body runs between the
// construction and destruction of its own ScopedDesktop.
class PlacementTest : public ::testing::Test {
  protected:
    // CreateWindowExW takes a position and a size, so edges {100, 50, 900, 650} go in as 100, 50
    // and 800 x 600.
    HWND Create(RECT rc) {
        return CreateWindowExW(0, u"Frame", u"W", WS_OVERLAPPEDWINDOW, rc.left, rc.top,
                               rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, nullptr,
                               nullptr);
    }
    static WINDOWPLACEMENT Placement(HWND h) {
        WINDOWPLACEMENT wp{};
        // The length must be filled in before the call, because GetWindowPlacement refuses a
        // structure with the wrong one.
        wp.length = sizeof(wp);
        EXPECT_TRUE(GetWindowPlacement(h, &wp));
        return wp;
    }

    win32sim::ScopedDesktop desktop;
};

TEST_F(PlacementTest, ShowStateAndNormalRectangle) {
    const RECT rc = {100, 50, 900, 650};
    const HWND h = Create(rc);
    EXPECT_EQ(Placement(h).showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // With no taskbar docked, workspace and screen coordinates coincide, so the rectangle comes
    // back as it went in.
    EXPECT_EQ(Placement(h).rcNormalPosition, rc);

    ShowWindow(h, SW_MAXIMIZE);
    EXPECT_EQ(Placement(h).showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(Placement(h).rcNormalPosition, rc);

    ShowWindow(h, SW_MINIMIZE);
    const WINDOWPLACEMENT wp = Placement(h);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The window was maximized before it was minimized, and this flag is what records that.
    EXPECT_EQ(wp.flags & WPF_RESTORETOMAXIMIZED, WPF_RESTORETOMAXIMIZED);
    EXPECT_EQ(wp.rcNormalPosition, rc);

    WINDOWPLACEMENT bad{};
    bad.length = sizeof(bad) - 1;
    EXPECT_FALSE(GetWindowPlacement(h, &bad));
    DestroyWindow(h);
    // With the length now right, only the destroyed handle can make the second call fail.
    bad.length = sizeof(bad);
    EXPECT_FALSE(GetWindowPlacement(h, &bad));
}

// Workspace coordinates: a taskbar along the primary monitor's left edge
// moves their origin to the work area's corner.
TEST_F(PlacementTest, NormalRectangleIsInWorkspaceCoordinates) {
    ASSERT_TRUE(win32sim::DockTaskbar(ABE_LEFT, 40));
    const HWND h = Create({300, 200, 700, 500});
    // The work area now starts at x = 40, so screen edges 300 and 700 read as 260 and 660.
    EXPECT_EQ(Placement(h).rcNormalPosition, (RECT{260, 200, 660, 500}));

    WINDOWPLACEMENT wp = Placement(h);
    wp.rcNormalPosition = {0, 0, 400, 300};
    wp.showCmd = SW_SHOWNORMAL;
    ASSERT_TRUE(SetWindowPlacement(h, &wp));
    RECT now{};
    GetWindowRect(h, &now);
    // Setting converts the other way: 0 and 400 become screen edges 40 and 440.
    EXPECT_EQ(now, (RECT{40, 0, 440, 300}));

    wp.showCmd = SW_SHOWMAXIMIZED;
    wp.rcNormalPosition = {100, 100, 500, 400};
    ASSERT_TRUE(SetWindowPlacement(h, &wp));
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(Placement(h).rcNormalPosition, (RECT{100, 100, 500, 400}));
}

TEST_F(PlacementTest, MonitorsAreEnumeratedWithTheirScale) {
    const auto [primary, left] = win32sim::UseTwoMonitors();
    ASSERT_TRUE(win32sim::SetMonitorDpi(left, 144));
    EXPECT_FALSE(win32sim::SetMonitorDpi(left, 0));
    std::vector<std::pair<HMONITOR, RECT>> seen;
    // A lambda used as a plain callback cannot capture, so the vector travels through the LPARAM.
    // Returning TRUE keeps the enumeration going.
    EXPECT_TRUE(EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR m, HDC, LPRECT rc, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<std::pair<HMONITOR, RECT>>*>(data)->emplace_back(m, *rc);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair{primary, RECT{0, 0, 1920, 1080}}));
    EXPECT_EQ(seen[1], (std::pair{left, RECT{-1280, 0, 0, 1024}}));

    UINT x = 0, y = 0;
    EXPECT_EQ(GetDpiForMonitor(left, MDT_EFFECTIVE_DPI, &x, &y), S_OK);
    EXPECT_EQ(x, 144u);
    EXPECT_EQ(y, 144u);
    EXPECT_EQ(GetDpiForMonitor(primary, MDT_EFFECTIVE_DPI, &x, &y), S_OK);
    // Scaling the left monitor leaves the primary at 96.
    EXPECT_EQ(x, 96u);
    EXPECT_EQ(GetDpiForMonitor(nullptr, MDT_EFFECTIVE_DPI, &x, &y), E_INVALIDARG);

    const HWND h = Create({-1000, 100, -500, 400});
    EXPECT_EQ(GetDpiForWindow(h), 144u);
    EXPECT_EQ(GetDpiForWindow(nullptr), 0u);
}

}  // namespace

namespace {

// Unplugging a monitor moves the windows left on no monitor onto the primary.
TEST_F(PlacementTest, UnpluggingAMonitorMovesItsWindowsOntoThePrimary) {
    const auto [primary, left] = win32sim::UseTwoMonitors();
    const HWND onLeft = Create({-1000, 100, -200, 700});
    const HWND maximized = Create({-1200, 50, -400, 650});
    ShowWindow(maximized, SW_MAXIMIZE);
    // This one covers x from -100 to 500, so part of it is still on the primary after the removal.
    const HWND straddling = Create({-100, 100, 500, 500});
    const HWND onPrimary = Create({300, 300, 700, 700});
    ASSERT_TRUE(win32sim::RemoveMonitor(left));

    RECT rc{};
    GetWindowRect(onLeft, &rc);
    // The left monitor's corner was at x = -1280, so -1000 is an offset of 280, and the width of
    // 800 is kept.
    EXPECT_EQ(rc, (RECT{280, 100, 1080, 700}));  // same offset from the monitor's corner
    EXPECT_TRUE(IsZoomed(maximized));
    EXPECT_EQ(MonitorFromWindow(maximized, MONITOR_DEFAULTTONULL), primary);
    // The saved rectangle moves too (-1200 + 1280 = 80), or a later restore would put the window
    // off the desktop.
    EXPECT_EQ(Placement(maximized).rcNormalPosition, (RECT{80, 50, 880, 650}));
    GetWindowRect(straddling, &rc);
    EXPECT_EQ(rc, (RECT{-100, 100, 500, 500}));  // still partly on a monitor: left alone
    GetWindowRect(onPrimary, &rc);
    EXPECT_EQ(rc, (RECT{300, 300, 700, 700}));
}

}  // namespace
