// The promises of window places, parents and owners, titles, size limits and
// the show states (platform/README.md, "Windows"). Frame and caption sizes
// are each backend's own: the tests read them from the windows.
#include <string>

#include "platform_check.h"

namespace lkpplatform {
namespace {

class WindowPromises : public PlatformTest {};

// Screen rectangles, client rectangles at (0, 0), child places relative to
// the parent's client area, and the point conversions agree.
TEST_F(WindowPromises, CoordinatesOfTopLevelAndChildWindows) {
    const HWND top = MakeWindow(TEXT("Top"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND child =
        MakeWindow(TEXT("Child"), WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 200, 100, top);
    ASSERT_TRUE(top && child);
    EXPECT_TRUE(SameRect(WindowRectOf(top), RECT{100, 50, 900, 650}));
    const RECT client = ClientRectOf(top);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    const POINT o = ClientOrigin(top);
    EXPECT_TRUE(SameRect(WindowRectOf(child), RECT{o.x + 10, o.y + 20, o.x + 210, o.y + 120}));
    POINT tl{WindowRectOf(child).left, WindowRectOf(child).top};
    ASSERT_TRUE(ScreenToClient(top, &tl));
    EXPECT_EQ(tl.x, 10);
    EXPECT_EQ(tl.y, 20);
    ASSERT_TRUE(MoveWindow(child, 5, 6, 50, 40, TRUE));
    EXPECT_TRUE(SameRect(WindowRectOf(child), RECT{o.x + 5, o.y + 6, o.x + 55, o.y + 46}));
    POINT pt{0, 0};
    const int packed = MapWindowPoints(top, nullptr, &pt, 1);
    EXPECT_EQ(pt.x, o.x);
    EXPECT_EQ(pt.y, o.y);
    EXPECT_EQ(packed, static_cast<int>(MAKELONG(static_cast<WORD>(o.x), static_cast<WORD>(o.y))));
}

// GetParent: a child's parent, a popup's owner, nothing for an owned
// overlapped window; only top-level windows own, so a popup given a child
// is owned by the child's top-level window. GWLP_HWNDPARENT gives the owner
// of a top-level window and the parent of a child.
TEST_F(WindowPromises, ParentsAndOwners) {
    const HWND top = MakeWindow(TEXT("Top"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD, 10, 20, 200, 100, top);
    const HWND pop = MakeWindow(TEXT("Pop"), WS_POPUP | WS_CAPTION, 300, 300, 200, 100, top);
    const HWND popOfChild = MakeWindow(TEXT("PopOfChild"), WS_POPUP, 300, 300, 200, 100, child);
    const HWND ownedOv =
        MakeWindow(TEXT("OwnedOverlapped"), WS_OVERLAPPED | WS_CAPTION, 300, 300, 200, 100, top);
    const HWND lone = MakeWindow(TEXT("Lone"), WS_POPUP, 300, 300, 200, 100);
    ASSERT_TRUE(top && child && pop && popOfChild && ownedOv && lone);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(pop), top);
    EXPECT_EQ(GetParent(popOfChild), top);
    EXPECT_EQ(GetParent(ownedOv), nullptr);
    EXPECT_EQ(GetParent(lone), nullptr);
    EXPECT_EQ(GetParent(top), nullptr);
    const auto hwndParent = [](HWND h) {
        return reinterpret_cast<HWND>(GetWindowLongPtrW(h, GWLP_HWNDPARENT));
    };
    EXPECT_EQ(hwndParent(popOfChild), top);
    EXPECT_EQ(hwndParent(ownedOv), top);
    EXPECT_EQ(hwndParent(child), top);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(pop, GWL_STYLE)) & (WS_POPUP | WS_CAPTION),
              WS_POPUP | WS_CAPTION);
}

TEST_F(WindowPromises, TitlesAreReadTruncatedAndTerminated) {
    const HWND h = MakeWindow(TEXT("Main"), WS_POPUP, 0, 0, 100, 100);
    ASSERT_NE(h, nullptr);
    WCHAR buf[16] = {};
    EXPECT_EQ(GetWindowTextLengthW(h), 4);
    EXPECT_EQ(GetWindowTextW(h, buf, 16), 4);
    EXPECT_EQ(TitleOf(h), "Main");
    EXPECT_EQ(GetWindowTextW(h, buf, 3), 2);
    EXPECT_EQ(buf[2], WCHAR{0});
    ASSERT_TRUE(SetWindowTextW(h, TEXT("Renamed")));
    EXPECT_EQ(GetWindowTextLengthW(h), 7);
}

// A window with a sizing frame, or an overlapped one, is held to the track
// sizes on creation and on sizing; a popup without one keeps any size, a
// negative size becoming 0.
TEST_F(WindowPromises, SizesAreHeldToTheTrackSizes) {
    const int minX = GetSystemMetrics(SM_CXMINTRACK), minY = GetSystemMetrics(SM_CYMINTRACK);
    const int maxX = GetSystemMetrics(SM_CXMAXTRACK), maxY = GetSystemMetrics(SM_CYMAXTRACK);
    ASSERT_GT(minX, 10);
    ASSERT_GT(minY, 10);
    ASSERT_GE(maxX, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    ASSERT_GE(maxY, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    const auto size = [](HWND h) {
        const RECT rc = WindowRectOf(h);
        return std::pair<LONG, LONG>{rc.right - rc.left, rc.bottom - rc.top};
    };
    using Size = std::pair<LONG, LONG>;
    const HWND tiny = MakeWindow(TEXT("Tiny"), WS_OVERLAPPEDWINDOW, 100, 100, 10, 10);
    EXPECT_EQ(size(tiny), (Size{minX, minY}));
    const HWND huge = MakeWindow(TEXT("Huge"), WS_OVERLAPPEDWINDOW, 0, 0, 5000, 4000);
    EXPECT_EQ(size(huge), (Size{maxX, maxY}));
    const HWND sizable = MakeWindow(TEXT("Sizable"), WS_POPUP | WS_THICKFRAME, 0, 0, 5000, 4000);
    EXPECT_EQ(size(sizable), (Size{maxX, maxY}));
    const HWND tinyPopup = MakeWindow(TEXT("TinyPopup"), WS_POPUP, 100, 100, 10, 10);
    EXPECT_EQ(size(tinyPopup), (Size{10, 10}));
    const HWND negChild = MakeWindow(TEXT("NegChild"), WS_CHILD, 1, 2, -30, -40, huge);
    EXPECT_EQ(size(negChild), (Size{0, 0}));

    const HWND top = MakeWindow(TEXT("Top"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    ASSERT_TRUE(MoveWindow(top, 10, 10, 50, 20, TRUE));
    EXPECT_TRUE(SameRect(WindowRectOf(top), RECT{10, 10, 10 + minX, 10 + minY}));
    ASSERT_TRUE(MoveWindow(top, -100, -100, 5000, 5000, TRUE));
    EXPECT_TRUE(SameRect(WindowRectOf(top), RECT{-100, -100, -100 + maxX, -100 + maxY}));
    ASSERT_TRUE(SetWindowPos(top, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(WindowRectOf(top).left, 30);
    ASSERT_TRUE(SetWindowPos(top, nullptr, 0, 0, -5, -5, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_TRUE(SameRect(WindowRectOf(top), RECT{30, 40, 30 + minX, 40 + minY}));
}

LRESULT LimitedProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETMINMAXINFO) {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        mmi->ptMinTrackSize.x = 300;
        mmi->ptMinTrackSize.y = 200;
        mmi->ptMaxTrackSize.x = 640;
        mmi->ptMaxTrackSize.y = 480;
        return 0;
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

// The window procedure's answer to WM_GETMINMAXINFO sets the limits, from
// the creation on.
TEST_F(WindowPromises, WindowProcedureSetsItsTrackSizes) {
    const HHOOK hHook = SetWindowsHookExW(
        WH_CBT,
        [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
            if (nCode == HCBT_CREATEWND && IsTestCreation(l)) {
                SetWindowLongPtrW(reinterpret_cast<HWND>(w), GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(&LimitedProc));
            }
            return CallNextHookEx(nullptr, nCode, w, l);
        },
        nullptr, GetCurrentThreadId());
    const HWND h = MakeWindow(TEXT("Limited"), WS_OVERLAPPEDWINDOW, 0, 0, 100, 5000);
    UnhookWindowsHookEx(hHook);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(SameRect(WindowRectOf(h), RECT{0, 0, 300, 480}));
    ASSERT_TRUE(MoveWindow(h, 0, 0, 1000, 10, TRUE));
    EXPECT_TRUE(SameRect(WindowRectOf(h), RECT{0, 0, 640, 200}));
}

// Maximised, a top-level window covers its monitor's work area with its
// frame beyond it, a child its parent's client area; restored, it is back.
TEST_F(WindowPromises, MaximisedWindowsCoverTheirAreaWithTheFrameOutside) {
    const HWND h = MakeWindow(TEXT("Max"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 800, 600);
    ASSERT_NE(h, nullptr);
    const LONG frame = LeftFrameOf(h);
    SendMessageW(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(h));
    const RECT work = InfoOf(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST)).rcWork;
    EXPECT_TRUE(SameRect(WindowRectOf(h), Inflated(work, frame)))
        << testing::PrintToString(WindowRectOf(h));
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), Primary());
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_TRUE(SameRect(WindowRectOf(h), RECT{100, 50, 900, 650}));

    const HWND child = MakeWindow(TEXT("MaxChild"), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 10,
                                  10, 150, 100, h);
    ASSERT_NE(child, nullptr);
    const LONG childFrame = LeftFrameOf(child);
    SendMessageW(child, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(child));
    const POINT o = ClientOrigin(h);
    const RECT client = ClientRectOf(h);
    EXPECT_TRUE(
        SameRect(WindowRectOf(child),
                 Inflated(RECT{o.x, o.y, o.x + client.right, o.y + client.bottom}, childFrame)))
        << testing::PrintToString(WindowRectOf(child));
}

// Minimised, a window is iconic and counts on the monitor of its restored
// place; restored, it is back.
TEST_F(WindowPromises, MinimisedWindowKeepsItsMonitorAndComesBack) {
    const HWND h = MakeWindow(TEXT("Min"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 800, 600);
    ASSERT_NE(h, nullptr);
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), Primary());
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_TRUE(SameRect(WindowRectOf(h), RECT{100, 50, 900, 650}));
}

}  // namespace
}  // namespace lkpplatform
