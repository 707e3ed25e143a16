// The promises of window places, parents and owners, titles, size limits and
// the show states (platform/README.md, "Windows"). Frame and caption sizes
// are each backend's own: the tests read them from the windows.
#include <string>
#include <utility>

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

// At the smallest height it can be given, a window's client area still
// starts inside it (above its bottom edge), however tall its caption.
TEST_F(WindowPromises, ClientAreaStartsInsideAWindowOfTheSmallestHeight) {
    const HWND h = MakeWindow(TEXT("Small"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(MoveWindow(h, 10, 10, 50, 5, TRUE));
    const RECT rc = WindowRectOf(h);
    EXPECT_EQ(rc.bottom - rc.top, GetSystemMetrics(SM_CYMINTRACK));
    const POINT o = ClientOrigin(h);
    const RECT client = ClientRectOf(h);
    EXPECT_GE(o.y, rc.top);
    EXPECT_LE(o.y + client.bottom, rc.bottom);
    EXPECT_LE(o.x + client.right, rc.right);
}

WINDOWPLACEMENT PlacementOf(HWND h) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    EXPECT_TRUE(GetWindowPlacement(h, &wp));
    return wp;
}

// SetWindowPlacement brings a restored rectangle that lies wholly beyond a
// side of every monitor back to the nearest monitor's work area (a rectangle
// partly on a monitor stays) and holds its size to the track sizes.
TEST_F(WindowPromises, SetWindowPlacementBringsTheRectangleOntoAMonitor) {
    const HWND h = MakeWindow(TEXT("Placed"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND popup = MakeWindow(TEXT("Popup"), WS_POPUP, 100, 50, 800, 600);
    ASSERT_TRUE(h && popup);
    const POINT off = OffEveryMonitor();
    const RECT m = InfoOf(Primary()).rcMonitor;
    struct Case {
        const char* what;
        HWND h;
        RECT set;
        bool bAdjusted;  // onto the nearest work area's corner beyond which it lies
    };
    for (const Case& c : {Case{"below and right of every monitor",
                               h,
                               {off.x, off.y, off.x + 400, off.y + 300},
                               true},
                          Case{"above and left of every monitor",
                               h,
                               {-off.x - 400, -off.y - 300, -off.x, -off.y},
                               true},
                          Case{"partly on the primary",
                               h,
                               {m.right - 100, m.top + 100, m.right + 300, m.top + 400},
                               false}}) {
        SCOPED_TRACE(c.what);
        WINDOWPLACEMENT wp = PlacementOf(c.h);
        wp.rcNormalPosition = c.set;
        wp.showCmd = SW_SHOWNORMAL;
        ASSERT_TRUE(SetWindowPlacement(c.h, &wp));
        RECT want = c.set;
        if (c.bAdjusted) {
            const RECT work = InfoOf(MonitorFromRect(&c.set, MONITOR_DEFAULTTONEAREST)).rcWork;
            const bool bBeyond = c.set.left >= work.right;
            const LONG dx = bBeyond ? work.right - c.set.right : work.left - c.set.left;
            const LONG dy = bBeyond ? work.bottom - c.set.bottom : work.top - c.set.top;
            OffsetRect(&want, dx, dy);
        }
        EXPECT_TRUE(SameRect(PlacementOf(c.h).rcNormalPosition, want))
            << testing::PrintToString(PlacementOf(c.h).rcNormalPosition);
        EXPECT_TRUE(SameRect(WindowRectOf(c.h), want));
    }
    const auto sizeSetTo = [](HWND w, LONG cx, LONG cy) {
        WINDOWPLACEMENT wp = PlacementOf(w);
        wp.rcNormalPosition = {100, 100, 100 + cx, 100 + cy};
        SetWindowPlacement(w, &wp);
        const RECT rc = PlacementOf(w).rcNormalPosition;
        return std::pair<LONG, LONG>{rc.right - rc.left, rc.bottom - rc.top};
    };
    using Size = std::pair<LONG, LONG>;
    EXPECT_EQ(sizeSetTo(h, 10, 10),
              (Size{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}));
    EXPECT_EQ(sizeSetTo(popup, 10, 10), (Size{10, 10}));
    WINDOWPLACEMENT bad = PlacementOf(h);
    bad.length = 0;
    SetLastError(0);
    EXPECT_FALSE(SetWindowPlacement(h, &bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Minimised, a window's icon is its rectangle: ptMinPosition says where it
// is; moving it moves the icon, which keeps its size, and leaves the restored
// rectangle; minimised again, it goes where its icon was; WPF_SETMINPOSITION
// puts the icon elsewhere. A window never minimised has no icon place.
TEST_F(WindowPromises, AMinimisedWindowMovesItsIconNotItsRestoredRectangle) {
    const HWND h = MakeWindow(TEXT("Icon"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 800, 600);
    ASSERT_NE(h, nullptr);
    const RECT normal{100, 50, 900, 650};
    EXPECT_EQ(PlacementOf(h).ptMinPosition.x, -1);
    EXPECT_EQ(PlacementOf(h).ptMinPosition.y, -1);
    ShowWindow(h, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(h));
    const RECT icon = WindowRectOf(h);
    const LONG cx = icon.right - icon.left, cy = icon.bottom - icon.top;
    EXPECT_EQ(PlacementOf(h).ptMinPosition.x, icon.left);
    EXPECT_EQ(PlacementOf(h).ptMinPosition.y, icon.top);
    EXPECT_EQ(cx, GetSystemMetrics(SM_CXMINIMIZED));
    EXPECT_EQ(cy, GetSystemMetrics(SM_CYMINIMIZED));

    ASSERT_TRUE(MoveWindow(h, 200, 300, 500, 400, TRUE));
    EXPECT_TRUE(SameRect(WindowRectOf(h), RECT{200, 300, 200 + cx, 300 + cy}));
    EXPECT_TRUE(SameRect(PlacementOf(h).rcNormalPosition, normal));
    ASSERT_TRUE(SetWindowPos(h, nullptr, 250, 350, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(PlacementOf(h).ptMinPosition.x, 250);
    EXPECT_EQ(PlacementOf(h).ptMinPosition.y, 350);
    EXPECT_TRUE(SameRect(PlacementOf(h).rcNormalPosition, normal));
    ShowWindow(h, SW_SHOWNORMAL);
    EXPECT_TRUE(SameRect(WindowRectOf(h), normal));
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(SameRect(WindowRectOf(h), RECT{250, 350, 250 + cx, 350 + cy}));

    WINDOWPLACEMENT wp = PlacementOf(h);
    wp.flags = WPF_SETMINPOSITION;
    wp.ptMinPosition = {40, 50};
    ASSERT_TRUE(SetWindowPlacement(h, &wp));
    EXPECT_TRUE(IsIconic(h));
    EXPECT_TRUE(SameRect(WindowRectOf(h), RECT{40, 50, 40 + cx, 50 + cy}));
    EXPECT_TRUE(SameRect(PlacementOf(h).rcNormalPosition, normal));
}

// SPI_GETWORKAREA is the primary monitor's work area.
TEST_F(WindowPromises, WorkAreaIsThePrimaryMonitors) {
    RECT rc{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0));
    EXPECT_TRUE(SameRect(rc, InfoOf(Primary()).rcWork));
}

// A call that fails for a handle that is no window says so in the last error;
// so do the other documented failures.
TEST_F(WindowPromises, FailuresSetTheLastError) {
    const HWND gone = MakeWindow(TEXT("Gone"), WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(DestroyWindow(gone));
    RECT rc{};
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    struct Case {
        const char* what;
        bool (*call)(HWND, RECT*, WINDOWPLACEMENT*);
        DWORD error;
    };
    for (const Case& c : {
             Case{"GetWindowRect",
                  [](HWND h, RECT*r, WINDOWPLACEMENT*) { return GetWindowRect(h, r) == FALSE; },
                  ERROR_INVALID_WINDOW_HANDLE},
             Case{"IsWindow", [](HWND h, RECT*, WINDOWPLACEMENT*) { return IsWindow(h) == FALSE; },
                  ERROR_INVALID_WINDOW_HANDLE},
             Case{"GetParent",
                  [](HWND h, RECT*, WINDOWPLACEMENT*) { return GetParent(h) == nullptr; },
                  ERROR_INVALID_WINDOW_HANDLE},
             Case{"MoveWindow",
                  [](HWND h, RECT*, WINDOWPLACEMENT*) {
                      return MoveWindow(h, 0, 0, 10, 10, TRUE) == FALSE;
                  },
                  ERROR_INVALID_WINDOW_HANDLE},
             Case{"PostMessageW",
                  [](HWND h, RECT*, WINDOWPLACEMENT*) {
                      return PostMessageW(h, WM_USER, 0, 0) == FALSE;
                  },
                  ERROR_INVALID_WINDOW_HANDLE},
             Case{
                 "GetWindowPlacement",
                 [](HWND h, RECT*, WINDOWPLACEMENT*p) { return GetWindowPlacement(h, p) == FALSE; },
                 ERROR_INVALID_WINDOW_HANDLE},
             Case{"GetAncestor",
                  [](HWND h, RECT*, WINDOWPLACEMENT*) {
                      return GetAncestor(h, GA_PARENT) == nullptr;
                  },
                  ERROR_INVALID_WINDOW_HANDLE},
             Case{"GetMonitorInfoW",
                  [](HWND, RECT*, WINDOWPLACEMENT*) {
                      MONITORINFO mi{};
                      mi.cbSize = sizeof(mi);
                      return GetMonitorInfoW(nullptr, &mi) == FALSE;
                  },
                  ERROR_INVALID_MONITOR_HANDLE},
             Case{"UnhookWindowsHookEx",
                  [](HWND, RECT*, WINDOWPLACEMENT*) {
                      const HHOOK hHook = SetWindowsHookExW(
                          WH_CBT,
                          [](int n, WPARAM w, LPARAM l) {
                              return CallNextHookEx(nullptr, n, w, l);
                          },
                          nullptr, GetCurrentThreadId());
                      UnhookWindowsHookEx(hHook);
                      SetLastError(0);
                      return UnhookWindowsHookEx(hHook) == FALSE;  // a second time
                  },
                  ERROR_INVALID_HOOK_HANDLE},
         }) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_TRUE(c.call(gone, &rc, &wp));
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(1234);
    EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
}  // namespace lkpplatform
