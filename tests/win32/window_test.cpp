/*
 * Exercises the simulated Win32 desktop through the ordinary window functions and compares the
 * rectangles, styles, parents and visibility they report with exact values. The fixture holds a
 * ScopedDesktop for the length of each test, and its static helpers create windows and read their
 * rectangles back. Steps within a test build on each other: a window is created, changed and read
 * again, so reordering calls changes the expected numbers. Those numbers come from the win32sim
 * frame, caption and default-size constants, while the primary monitor's 1920x1080 is written out.
 * A test that needs a taskbar, a second monitor or a hook sets it up before creating the window
 * under test.
 */
#include <gtest/gtest.h>

#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

using win32sim::kCaptionHeight;
using win32sim::kFrameThickness;

class WindowTest : public ::testing::Test {
  protected:
    // As a fixture member it is built before the test body and destroyed after it, even when a
    // failed ASSERT leaves the body early.
    win32sim::ScopedDesktop desktop;

    // The result is returned unchecked, because some tests expect creation to fail with null. The
    // parent argument means a parent with WS_CHILD and an owner without it.
    static HWND Create(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr,
                       LPCWSTR title = u"") {
        return CreateWindowExW(0, u"Test", title, style, x, y, cx, cy, parent, nullptr, nullptr,
                               nullptr);
    }
    // EXPECT_TRUE is used because the ASSERT macros can only return from void functions. After a
    // failed call the test goes on with the zeroed rectangle.
    static RECT WindowRect(HWND h) {
        RECT rc{};
        EXPECT_TRUE(GetWindowRect(h, &rc));
        return rc;
    }
    static RECT ClientRectOf(HWND h) {
        RECT rc{};
        EXPECT_TRUE(GetClientRect(h, &rc));
        return rc;
    }
};

TEST_F(WindowTest, TopLevelWindowKeepsScreenRectangleAndTitle) {
    const HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 800, 600, nullptr, u"Main");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(IsWindowVisible(h));
    // Right and bottom are one past the last pixel: 100 + 800 = 900 and 50 + 600 = 650.
    EXPECT_EQ(WindowRect(h), (RECT{100, 50, 900, 650}));
    // WS_CLIPSIBLINGS was not passed to Create; creation adds it to a top-level window like this
    // one.
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE),
              static_cast<LONG>(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS));
    EXPECT_EQ(GetParent(h), nullptr);

    WCHAR buf[16];
    EXPECT_EQ(GetWindowTextLengthW(h), 4);
    EXPECT_EQ(GetWindowTextW(h, buf, 16), 4);
    EXPECT_EQ(std::u16string(buf), u"Main");
    // The size counts the terminator, so 3 leaves room for two characters, and the result counts
    // only those two.
    EXPECT_EQ(GetWindowTextW(h, buf, 3), 2);  // truncated, still terminated
    EXPECT_EQ(std::u16string(buf), u"Ma");
    ASSERT_TRUE(SetWindowTextW(h, u"Renamed"));
    EXPECT_EQ(GetWindowTextLengthW(h), 7);
}

TEST_F(WindowTest, NonClientModelSetsTheClientOrigin) {
    // The expected thickness of the non-client area on each side for one style.
    struct Case {
        DWORD style;
        LONG left, top, right, bottom;
    };
    const LONG f = kFrameThickness, c = kCaptionHeight;
    // WS_OVERLAPPEDWINDOW contains WS_THICKFRAME and so gets the full frame. WS_CAPTION contains
    // WS_BORDER, which is why the captioned popup has a border of 1 on every side as well as its
    // caption at the top.
    for (const Case& k :
         {Case{WS_OVERLAPPEDWINDOW, f, f + c, f, f}, Case{WS_POPUP, 0, 0, 0, 0},
          Case{WS_POPUP | WS_BORDER, 1, 1, 1, 1}, Case{WS_POPUP | WS_CAPTION, 1, 1 + c, 1, 1}}) {
        const HWND h = Create(k.style, 200, 100, 400, 300);
        ASSERT_NE(h, nullptr);
        // The client rectangle starts at (0, 0), so right and bottom are its size. The bordered
        // popup gives 400 - 1 - 1 = 398 by 300 - 1 - 1 = 298.
        EXPECT_EQ(ClientRectOf(h), (RECT{0, 0, 400 - k.left - k.right, 300 - k.top - k.bottom}));
        // The screen point where the client area should begin. It must map to (0, 0), and the way
        // back must give the same point again.
        POINT pt = {200 + k.left, 100 + k.top};
        ASSERT_TRUE(ScreenToClient(h, &pt));
        EXPECT_EQ(pt, (POINT{0, 0})) << "style " << std::hex << k.style;
        ClientToScreen(h, &pt);
        EXPECT_EQ(pt, (POINT{200 + k.left, 100 + k.top}));
    }
}

TEST_F(WindowTest, ChildCoordinatesAreRelativeToTheParentClientArea) {
    const HWND parent = Create(WS_OVERLAPPEDWINDOW, 100, 100, 800, 600);
    const HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 20, 200, 100, parent);
    ASSERT_NE(child, nullptr);
    // The screen position of the parent's client origin, from which the child's place is counted.
    // With x = 10 and a width of 200 the child spans ox + 10 to ox + 210.
    const LONG ox = 100 + kFrameThickness, oy = 100 + kFrameThickness + kCaptionHeight;
    EXPECT_EQ(WindowRect(child), (RECT{ox + 10, oy + 20, ox + 210, oy + 120}));
    EXPECT_EQ(GetParent(child), parent);

    // A child's screen rectangle in its parent's client coordinates gives
    // back where it was created.
    RECT rc = WindowRect(child);
    // ScreenToClient converts one point at a time, so the two corners are mapped separately and
    // put together again.
    POINT tl = {rc.left, rc.top}, br = {rc.right, rc.bottom};
    ScreenToClient(parent, &tl);
    ScreenToClient(parent, &br);
    EXPECT_EQ((RECT{tl.x, tl.y, br.x, br.y}), (RECT{10, 20, 210, 120}));

    // Children move with their parent; MoveWindow of a child is relative too.
    ASSERT_TRUE(MoveWindow(parent, -1000, 0, 800, 600, TRUE));
    // The child was not touched; only the client origin it is measured from has moved, and its
    // offset of 10 still holds.
    EXPECT_EQ(WindowRect(child).left, -1000 + kFrameThickness + 10);
    ASSERT_TRUE(MoveWindow(child, 0, 0, 50, 60, TRUE));
    EXPECT_EQ(WindowRect(child),
              (RECT{-1000 + kFrameThickness, kFrameThickness + kCaptionHeight,
                    -1000 + kFrameThickness + 50, kFrameThickness + kCaptionHeight + 60}));

    // The child now lies at (0, 0) of the parent's client area and has no frame, so both client
    // areas share an origin and the points pass through unchanged. Mapping to null means screen
    // coordinates, and a count of 1 converts pts[0] alone.
    POINT pts[2] = {{0, 0}, {5, 5}};
    MapWindowPoints(child, parent, pts, 2);
    EXPECT_EQ(pts[1], (POINT{5, 5}));
    MapWindowPoints(child, nullptr, pts, 1);
    EXPECT_EQ(pts[0], (POINT{-1000 + kFrameThickness, kFrameThickness + kCaptionHeight}));
}

TEST_F(WindowTest, ChildNeedsALiveParent) {
    // A null parent and the handle of a destroyed window must both make creation of a child fail.
    EXPECT_EQ(Create(WS_CHILD, 0, 0, 10, 10, nullptr), nullptr);
    const HWND parent = Create(WS_POPUP, 0, 0, 100, 100);
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(Create(WS_CHILD, 0, 0, 10, 10, parent), nullptr);
}

TEST_F(WindowTest, GetParentGivesParentOfChildAndOwnerOfPopupOnly) {
    const HWND owner = Create(WS_OVERLAPPEDWINDOW, 0, 0, 500, 500);
    // These two differ in style but have the same owner. GetParent reports an owner only for a
    // WS_POPUP window, so the overlapped one gives null there and shows its owner through
    // GWLP_HWNDPARENT.
    const HWND popup = Create(WS_POPUP | WS_CAPTION, 10, 10, 100, 100, owner);
    const HWND owned = Create(WS_OVERLAPPEDWINDOW, 10, 10, 100, 100, owner);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetParent(owned), nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtrW(owned, GWLP_HWNDPARENT)), owner);
    // Only top-level windows own: a popup given a child window as its parent
    // is owned by that child's top-level window.
    const HWND child = Create(WS_CHILD, 0, 0, 50, 50, owner);
    const HWND grandchild = Create(WS_CHILD, 0, 0, 20, 20, child);
    // The search for an owner has to climb two levels here, from grandchild to child to owner.
    const HWND popupOfChild = Create(WS_POPUP, 10, 10, 100, 100, grandchild);
    EXPECT_EQ(GetParent(popupOfChild), owner);
    EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtrW(popupOfChild, GWLP_HWNDPARENT)), owner);
    ASSERT_TRUE(DestroyWindow(child));
    EXPECT_TRUE(IsWindow(popupOfChild));  // it goes with its owner, not with the child
    // Owned windows are screen-placed and go with their owner.
    EXPECT_EQ(WindowRect(popup), (RECT{10, 10, 110, 110}));
    ASSERT_TRUE(DestroyWindow(owner));
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTest, UseDefaultPlacesTopLevelWindowsOnThePrimaryWorkArea) {
    // The taskbar takes the top 30 rows, so the default offset is counted from (0, 30) and not
    // from the corner of the monitor.
    win32sim::DockTaskbar(ABE_TOP, 30);
    // The height of 0 is ignored because the width is CW_USEDEFAULT; the default size supplies
    // both.
    const HWND h = Create(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0);
    const LONG d = win32sim::kDefaultOffset;
    EXPECT_EQ(WindowRect(h),
              (RECT{d, 30 + d, d + win32sim::kDefaultSize.cx, 30 + d + win32sim::kDefaultSize.cy}));
    // Children have no default placement: the same request gives an empty window.
    const HWND child = Create(WS_CHILD, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, h);
    EXPECT_EQ(ClientRectOf(child), (RECT{0, 0, 0, 0}));
}

TEST_F(WindowTest, MaximiseFillsTheWorkAreaOfTheWindowsMonitorAndRestores) {
    const auto monitors = win32sim::UseTwoMonitors();
    // The bar is 1024 - 984 = 40 high, which leaves the left monitor a work area of (-1280, 0) to
    // (0, 984).
    win32sim::SetTaskbar({-1280, 984, 0, 1024});  // along the bottom of the left monitor
    // The right edge is -900 + 640 = -260, so the whole window lies on the left monitor.
    const HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, -900, 100, 640, 480);
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), monitors.left);

    // ShowWindow returns whether the window was visible before the call, not whether the call
    // succeeded.
    EXPECT_TRUE(ShowWindow(h, SW_MAXIMIZE));  // it was visible
    EXPECT_TRUE(IsZoomed(h));
    // The work area, with the sizing frame beyond it on every side.
    const LONG f = kFrameThickness;
    EXPECT_EQ(WindowRect(h), (RECT{-1280 - f, -f, f, 984 + f}));
    // The rectangle from before maximising is kept apart from the current one; the last restore
    // below depends on it.
    EXPECT_EQ(win32sim::Window(h)->normalRect, (RECT{-900, 100, -260, 580}));

    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), monitors.left);
    EXPECT_EQ(ClientRectOf(h), (RECT{0, 0, 0, 0}));  // an icon has no client area
    ShowWindow(h, SW_RESTORE);                       // back to maximised, as it was before
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(WindowRect(h), (RECT{-1280 - f, -f, f, 984 + f}));

    // A second restore starts from the maximised state and so reaches the normal rectangle. The
    // style must then have neither state bit left.
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(WindowRect(h), (RECT{-900, 100, -260, 580}));
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE) & static_cast<LONG>(WS_MAXIMIZE | WS_MINIMIZE), 0);
}

TEST_F(WindowTest, MaximisedChildFillsItsParentsClientAreaWithItsFrameOutside) {
    const HWND parent = Create(WS_OVERLAPPEDWINDOW, 100, 100, 800, 600);
    const HWND child = Create(WS_CHILD | WS_CAPTION | WS_THICKFRAME, 10, 10, 150, 100, parent);
    ShowWindow(child, SW_MAXIMIZE);
    const RECT rc = WindowRect(child);
    POINT tl = {rc.left, rc.top};
    ScreenToClient(parent, &tl);
    // The child's client area covers the parent's, which pushes its frame outside: the corner has
    // negative client coordinates.
    EXPECT_EQ(tl, (POINT{-kFrameThickness, -kFrameThickness}));
    const RECT client = ClientRectOf(parent);
    // The client rectangle starts at 0, so its right edge is its width; the child adds one frame
    // on each side.
    EXPECT_EQ(rc.right - rc.left, client.right + 2 * kFrameThickness);
    EXPECT_EQ(rc.bottom - rc.top, client.bottom + 2 * kFrameThickness);
}

TEST_F(WindowTest, CreatedMaximisedKeepsTheRequestedNormalRectangle) {
    win32sim::DockTaskbar(ABE_BOTTOM, 40);
    const HWND h = Create(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 10, 20, 300, 200);
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_FALSE(IsWindowVisible(h));  // WS_VISIBLE was not asked for
    const LONG f = kFrameThickness;
    // The work area ends at 1080 - 40 = 1040, and the frame reaches past it on every side.
    EXPECT_EQ(WindowRect(h), (RECT{-f, -f, 1920 + f, 1040 + f}));
    // One call both restores and shows the window. The rectangle given at creation comes back: 10
    // + 300 = 310 and 20 + 200 = 220.
    ShowWindow(h, SW_SHOWNORMAL);
    EXPECT_EQ(WindowRect(h), (RECT{10, 20, 310, 220}));
    EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowTest, VisibilityFollowsTheParentChain) {
    const HWND parent = Create(WS_OVERLAPPEDWINDOW, 0, 0, 500, 500);
    const HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
    // The child has WS_VISIBLE itself, but its parent is still hidden, and a window counts as
    // visible only if its ancestors are too.
    EXPECT_FALSE(IsWindowVisible(child));
    // False reports that the parent was hidden before; the call still shows it, and the child with
    // it.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(WindowTest, SetWindowPosHonoursNoMoveAndNoSize) {
    const HWND h = Create(WS_POPUP, 10, 20, 100, 200);
    // With SWP_NOSIZE the zeros are ignored and 100 by 200 stays: 50 + 100 = 150 and 60 + 200 =
    // 260.
    ASSERT_TRUE(SetWindowPos(h, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(WindowRect(h), (RECT{50, 60, 150, 260}));
    // With SWP_NOMOVE the position stays at (50, 60), so the far corner is (80, 100).
    // SWP_SHOWWINDOW makes the window visible without a call of ShowWindow.
    ASSERT_TRUE(SetWindowPos(h, nullptr, 0, 0, 30, 40, SWP_NOMOVE | SWP_SHOWWINDOW));
    EXPECT_EQ(WindowRect(h), (RECT{50, 60, 80, 100}));
    EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowTest, InvalidHandlesFailEverywhere) {
    // The handle was valid once, so these checks cover a stale handle; null is tried at the end.
    const HWND h = Create(WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(DestroyWindow(h));
    // Distinct nonzero values, so that a failing call that still wrote to its output would be
    // noticed.
    RECT rc = {1, 2, 3, 4};
    POINT pt = {5, 6};
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_FALSE(GetWindowRect(h, &rc));
    EXPECT_FALSE(GetClientRect(h, &rc));
    EXPECT_EQ(rc, (RECT{1, 2, 3, 4}));
    EXPECT_FALSE(ScreenToClient(h, &pt));
    EXPECT_EQ(pt, (POINT{5, 6}));
    EXPECT_FALSE(MoveWindow(h, 0, 0, 1, 1, TRUE));
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE), 0);
    // No window: the fallback monitor, as on Windows.
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), win32sim::PrimaryMonitor());
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), win32sim::PrimaryMonitor());
    WCHAR text[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetWindowTextW(h, text, 4), 0);
    EXPECT_EQ(text[0], u'\0');  // terminated even so
    EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(IsWindow(nullptr));
}

TEST_F(WindowTest, ResetDestroysEveryWindowAndEnumerationListsThemInOrder) {
    const HWND a = Create(WS_POPUP, 0, 0, 10, 10, nullptr, u"a");
    const HWND b = Create(WS_CHILD, 1, 1, 5, 5, a, u"b");
    const HWND c = Create(WS_POPUP, -50, 0, 10, 10, nullptr, u"c");
    // The list holds children as well as top-level windows, here in the order of creation.
    const auto windows = win32sim::Windows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].handle, a);
    EXPECT_EQ(windows[1].handle, b);
    EXPECT_EQ(windows[1].parent, a);
    EXPECT_EQ(windows[1].title, u"b");
    EXPECT_EQ(windows[2].rect, (RECT{-50, 0, -40, 10}));
    win32sim::Reset();
    EXPECT_TRUE(win32sim::Windows().empty());
    EXPECT_FALSE(IsWindow(a) || IsWindow(b) || IsWindow(c));
}

// A saved place at the 32-bit limits (a damaged or hand-edited settings file)
// must not overflow the desktop's arithmetic: the far edges stop at the limit.
TEST_F(WindowTest, PlacesAtTheCoordinateLimitsSaturate) {
    // The minimum is written as a subtraction because 2147483648 does not fit in a 32-bit signed
    // literal before the minus sign is applied.
    constexpr LONG kMax = 2147483647, kMin = -2147483647 - 1;
    // The right edge would be 50 past the limit and stops at kMax; the bottom, kMin + 100, fits
    // and is exact.
    const HWND h = Create(WS_OVERLAPPEDWINDOW, kMax - 50, kMin, 100, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WindowRect(h), (RECT{kMax - 50, kMin, kMax, kMin + 100}));
    EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), nullptr);

    // Only 10 units remain in each direction, so the window shrinks to 10 by 10 and its frame
    // leaves no client area.
    ASSERT_TRUE(MoveWindow(h, kMax - 10, kMax - 10, 600, 400, TRUE));
    EXPECT_EQ(WindowRect(h), (RECT{kMax - 10, kMax - 10, kMax, kMax}));
    EXPECT_EQ(ClientRectOf(h), (RECT{0, 0, 0, 0}));
    const HWND child = Create(WS_CHILD, 100, 100, 50, 50, h);
    ASSERT_NE(child, nullptr);
    // The child would start beyond the limit, so all four edges stop at kMax and it is empty.
    EXPECT_EQ(WindowRect(child), (RECT{kMax, kMax, kMax, kMax}));
    // Subtracting a client origin near kMax from kMin would overflow; the result stays at kMin.
    POINT pt = {kMin, kMin};
    ASSERT_TRUE(ScreenToClient(h, &pt));
    EXPECT_EQ(pt, (POINT{kMin, kMin}));
    // The window lay on no monitor, and maximising brings it to the primary one, whose work area
    // is the full 1920 by 1080 here.
    ShowWindow(h, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(h));
    EXPECT_EQ(WindowRect(h), (RECT{-kFrameThickness, -kFrameThickness, 1920 + kFrameThickness,
                                   1080 + kFrameThickness}));
}

// Windows holds the size of a window with a sizing frame, or of an
// overlapped window, to its track sizes (WM_GETMINMAXINFO) when it is
// created, moved or sized; popups and children without a frame keep theirs.
TEST_F(WindowTest, SizesAreHeldToTheTrackSizes) {
    const LONG minX = win32sim::kMinTrackSize.cx, minY = win32sim::kMinTrackSize.cy;
    // The upper limits exceed the screen plus two frames, so a window maximised on this monitor
    // stays within them.
    const LONG maxX = 1920 + 4 + 2 * kFrameThickness, maxY = 1080 + 4 + 2 * kFrameThickness;
    EXPECT_EQ(GetSystemMetrics(SM_CXMINTRACK), minX);
    EXPECT_EQ(GetSystemMetrics(SM_CYMINTRACK), minY);
    EXPECT_EQ(GetSystemMetrics(SM_CXMAXTRACK), maxX);
    EXPECT_EQ(GetSystemMetrics(SM_CYMAXTRACK), maxY);
    struct Case {
        const char* what;
        DWORD style;
        int cx, cy;
        LONG wantX, wantY;
    };
    // WS_CAPTION alone has neither WS_POPUP nor WS_CHILD, so that case is an overlapped window and
    // is limited even without a sizing frame.
    for (const Case& c :
         {Case{"tiny overlapped", WS_OVERLAPPEDWINDOW, 10, 10, minX, minY},
          Case{"huge overlapped", WS_OVERLAPPEDWINDOW, 5000, 4000, maxX, maxY},
          Case{"captioned overlapped", WS_CAPTION, 5, 5000, minX, maxY},
          // Without a border: at least its frame on both sides.
          Case{"sizable popup", WS_POPUP | WS_THICKFRAME, 5, 5000, 2 * kFrameThickness, maxY},
          Case{"tiny popup", WS_POPUP, 10, 10, 10, 10},
          Case{"captioned popup", WS_POPUP | WS_CAPTION, 5000, 10, 5000, 10},
          Case{"child", WS_CHILD, 5000, 5000, 5000, 5000}}) {
        SCOPED_TRACE(c.what);
        const HWND parent = Create(WS_POPUP, 0, 0, 100, 100);
        const HWND h = Create(c.style, 10, 20, c.cx, c.cy, c.style & WS_CHILD ? parent : nullptr);
        ASSERT_NE(h, nullptr);
        RECT rc = WindowRect(h);
        EXPECT_EQ(rc.right - rc.left, c.wantX);
        EXPECT_EQ(rc.bottom - rc.top, c.wantY);
        // Asking for the same size again must give the same rectangle, which shows that moving
        // applies the same limits as creation.
        ASSERT_TRUE(MoveWindow(h, 10, 20, c.cx, c.cy, TRUE));
        EXPECT_EQ(WindowRect(h), rc);
    }
    const HWND h = Create(WS_OVERLAPPEDWINDOW, 30, 40, 800, 600);
    // Negative sizes are raised to the minimum like any other size that is too small.
    ASSERT_TRUE(SetWindowPos(h, nullptr, 0, 0, -5, -5, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(WindowRect(h), (RECT{30, 40, 30 + minX, 40 + minY}));
    // Only the size is cut; the requested corner stays, so the far edges are counted from -100.
    ASSERT_TRUE(MoveWindow(h, -100, -100, 5000, 5000, TRUE));
    EXPECT_EQ(WindowRect(h), (RECT{-100, -100, -100 + maxX, -100 + maxY}));
}

// The window procedure's answer to WM_GETMINMAXINFO sets the limits.
TEST_F(WindowTest, WindowProcedureChoosesItsTrackSizes) {
    // Static because a lambda without captures, as a plain function pointer needs, cannot reach an
    // ordinary local. It is set to 0 on each run so that repeating the test in one process starts
    // afresh.
    static int s_asked = 0;
    s_asked = 0;
    win32sim::ScopedHook hook(WH_CBT, [](int nCode, WPARAM w, LPARAM l) -> LRESULT {
        if (nCode == HCBT_CREATEWND) {
            // The procedure is replaced while the window is still being created, early enough to
            // answer the size query of creation itself. The unary plus turns the lambda into a
            // function pointer that can be cast to LONG_PTR.
            SetWindowLongPtrW(
                reinterpret_cast<HWND>(w), GWLP_WNDPROC,
                reinterpret_cast<LONG_PTR>(+[](HWND hh, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                    if (m == WM_GETMINMAXINFO) {
                        ++s_asked;
                        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
                        mmi->ptMinTrackSize = {300, 200};
                        mmi->ptMaxTrackSize = {640, 480};
                        return 0;
                    }
                    return DefWindowProcW(hh, m, wp, lp);
                }));
        }
        // The hook's result is passed on because a nonzero answer to HCBT_CREATEWND would cancel
        // the creation.
        return CallNextHookEx(nullptr, nCode, w, l);
    });
    // The width of 100 is raised to 300 and the height of 5000 cut to 480, with a single query for
    // both.
    const HWND h = Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 5000);
    EXPECT_EQ(WindowRect(h), (RECT{0, 0, 300, 480}));
    EXPECT_EQ(s_asked, 1);
    // The other way round: 1000 is cut to 640 and 10 raised to 200.
    ASSERT_TRUE(MoveWindow(h, 0, 0, 1000, 10, TRUE));
    EXPECT_EQ(WindowRect(h), (RECT{0, 0, 640, 200}));
    EXPECT_EQ(s_asked, 2);
    ASSERT_TRUE(SetWindowPos(h, nullptr, 5, 5, 0, 0, SWP_NOSIZE));
    EXPECT_EQ(s_asked, 2);  // only sizing asks
}

TEST_F(WindowTest, HandlesAreNeverReused) {
    const HWND first = Create(WS_POPUP, 0, 0, 10, 10);
    // Destroyed before the next creation, so that its value would be free to be given out again.
    DestroyWindow(first);
    const HWND second = Create(WS_POPUP, 0, 0, 10, 10);
    EXPECT_NE(first, second);
}

}  // namespace
