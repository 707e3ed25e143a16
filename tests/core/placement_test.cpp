// A top-level window reopening from its saved record: where it lands on the
// two-monitor desk, with the size kept or not, maximised, or falling back to
// (100, 100) when its saved place is no longer on a work area.
#include <gtest/gtest.h>

#include "core/wnd_settings.h"
#include "desk_fixture.h"

namespace coretest {
namespace {

constexpr LONG kOwnId = 4711;

struct ReopenCase {
    const char* pszName;
    RECT rcSaved;
    bool bSavePositionOnly;
    RECT rcAsked;     // what the application passes to CreateEx
    RECT rcExpected;  // where the window is created
};

void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.pszName; }

class ReopenTest : public DeskTest, public testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopenTest, WindowOpensWhereItsRecordSays) {
    const ReopenCase& c = GetParam();
    const PersWndSetting rec = WindowRecord(c.rcSaved);
    m_handler.AddWndSettings(kOwnId, &rec);

    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.SetDefault(0, 0, false);
    settings.CreateWndSetting(&wnd, kOwnId, c.bSavePositionOnly, false, false);
    Create(wnd, c.rcAsked);

    EXPECT_EQ(WindowRect(wnd.m_hWnd), c.rcExpected);
    // Placed from its own record: the default id is dropped.
    EXPECT_EQ(settings.GetDefaultId(), KCLkpBaseWndSettings::ms_clInvalidID);
    EXPECT_TRUE(MessagesTo(wnd.m_hWnd, WM_SYSCOMMAND).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Desk, ReopenTest,
    testing::Values(
        ReopenCase{
            "OnPrimary", {200, 150, 1000, 750}, false, {0, 0, 640, 480}, {200, 150, 1000, 750}},
        ReopenCase{"OnLeftMonitor",
                   {-1000, 100, -200, 700},
                   false,
                   {0, 0, 640, 480},
                   {-1000, 100, -200, 700}},
        ReopenCase{"PositionOnlyKeepsAskedSize",
                   {200, 150, 1000, 750},
                   true,
                   {10, 10, 650, 490},
                   {200, 150, 840, 630}},
        // Partly off-screen but overlapping the inner work area: kept as saved.
        ReopenCase{"StraddlingTheEdge",
                   {1700, 500, 2300, 900},
                   false,
                   {0, 0, 640, 480},
                   {1700, 500, 2300, 900}},
        ReopenCase{
            "MonitorGone", {2500, 100, 3300, 700}, false, {0, 0, 640, 480}, {100, 100, 900, 700}},
        ReopenCase{"MonitorGonePositionOnly",
                   {2500, 100, 3300, 700},
                   true,
                   {0, 0, 640, 480},
                   {100, 100, 740, 580}},
        // Overlaps the work area only inside the taskbar-thickness margin.
        ReopenCase{
            "InRightMargin", {1890, 100, 2100, 300}, false, {0, 0, 640, 480}, {100, 100, 310, 300}},
        ReopenCase{"InBottomMargin",
                   {300, 1010, 900, 1070},
                   false,
                   {0, 0, 640, 480},
                   {100, 100, 700, 160}},
        ReopenCase{"InLeftMonitorTopMargin",
                   {-900, -200, -300, 30},
                   false,
                   {0, 0, 640, 480},
                   {100, 100, 700, 330}},
        ReopenCase{"OneInnerPixelIsEnough",
                   {1879, 100, 2100, 300},
                   false,
                   {0, 0, 640, 480},
                   {1879, 100, 2100, 300}},
        // Invalid, so at (100, 100); Windows then widens the frame to its
        // smallest track width.
        ReopenCase{"ZeroWidthIsNeverValid",
                   {300, 300, 300, 500},
                   false,
                   {0, 0, 640, 480},
                   {100, 100, 100 + win32sim::kMinTrackSize.cx, 300}},
        // Sizes that Windows holds to the track sizes: at most the virtual
        // screen (3200 x 1080 here) plus 4 plus twice the sizing frame, at
        // least the smallest track size.
        ReopenCase{"LargerThanTheDeskIsHeldToTheLargestTrackSize",
                   {-100, -50, 5000, 4000},
                   false,
                   {0, 0, 640, 480},
                   {-100, -50, -100 + 3200 + 4 + 2 * win32sim::kFrameThickness,
                    -50 + 1080 + 4 + 2 * win32sim::kFrameThickness}},
        ReopenCase{"SmallerThanTheSmallestTrackSizeIsWidened",
                   {200, 200, 250, 210},
                   false,
                   {0, 0, 640, 480},
                   {200, 200, 200 + win32sim::kMinTrackSize.cx, 200 + win32sim::kMinTrackSize.cy}}),
    [](const testing::TestParamInfo<ReopenCase>& param) {
        return std::string(param.param.pszName);
    });

class PlacementTest : public DeskTest {};

TEST_F(PlacementTest, MaximisedRecordPostsMaximiseAndLeavesTheAskedRectangle) {
    const PersWndSetting rec = WindowRecord({200, 150, 1000, 750}, true);
    m_handler.AddWndSettings(kOwnId, &rec);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {10, 20, 650, 500});

    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{10, 20, 650, 500}));
    const auto posted = MessagesTo(wnd.m_hWnd, WM_SYSCOMMAND);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_TRUE(posted[0].posted);
    EXPECT_EQ(posted[0].wParam, SC_MAXIMIZE);
    EXPECT_EQ(posted[0].lParam, 0);
    // Maximised when the thread next processes its messages.
    EXPECT_FALSE(IsZoomed(wnd.m_hWnd));
    win32sim::PumpMessages();
    EXPECT_TRUE(IsZoomed(wnd.m_hWnd));
}

TEST_F(PlacementTest, WindowSavedOnAnUnpluggedMonitorFallsBackWithItsSize) {
    {
        CWnd wnd;
        KCLkpWndSettings settings(&m_handler);
        settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
        Create(wnd, {-1000, 100, -200, 700});
    }  // saved on the left monitor
    ASSERT_NE(StoredWindow(m_handler, kOwnId), nullptr);
    ASSERT_TRUE(win32sim::RemoveMonitor(m_monitors.left));

    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {10, 20, 650, 500});
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{100, 100, 900, 700}));
}

TEST_F(PlacementTest, WindowWithoutAnyRecordOpensWhereAsked) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.SetDefault(3, 0, true);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {10, 20, 650, 500});

    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{10, 20, 650, 500}));
    EXPECT_EQ(settings.GetDefaultId(), 66300);
    EXPECT_EQ(m_handler.GetWndSettings(66300), nullptr);
}

// A docked pane's record under the frame's own id (or its default id) is no
// record for it: the window stays where the application created it, with the
// size it asked for, instead of (100, 100) with no size. A window record under
// the default id still places it, and the docked record is left as it was.
TEST_F(PlacementTest, RecordOfAnotherKindCountsAsNoRecord) {
    KCLkpDockedSavedSettings docked;
    docked.m_nDockType = 2;
    docked.m_rcWindow = {0, 0, 300, 800};
    m_handler.AddWndSettings(kOwnId, &docked);
    {
        CWnd wnd;
        KCLkpWndSettings settings(&m_handler);
        settings.SetDefault(3, 0, true);
        settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
        Create(wnd, {10, 20, 650, 500});
        EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{10, 20, 650, 500}));
        EXPECT_EQ(settings.GetDefaultId(), 66300);  // not placed from its own id
    }
    const PersWndSetting byDefault = WindowRecord({200, 150, 1000, 750});
    m_handler.AddWndSettings(66300, &byDefault);
    {
        CWnd wnd;
        KCLkpWndSettings settings(&m_handler);
        settings.SetDefault(3, 0, false);
        settings.CreateWndSetting(&wnd, 98, false, false, false);
        Create(wnd, {10, 20, 650, 500});
        EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{200, 150, 1000, 750}));
    }
    m_handler.AddWndSettings(66300, &docked);
    {
        CWnd wnd;
        KCLkpWndSettings settings(&m_handler);
        settings.SetDefault(3, 0, false);
        settings.CreateWndSetting(&wnd, 99, false, false, false);
        Create(wnd, {10, 20, 650, 500});
        EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{10, 20, 650, 500}));
    }
    ASSERT_NE(m_handler.GetWndSettings(66300), nullptr);
    EXPECT_EQ(m_handler.GetWndSettings(66300)->GetType(), Lkp::eDocked);
}

TEST_F(PlacementTest, SavedAtDestructionWithRectangleTitleAndState) {
    KCLkpWndSettings settings(&m_handler);
    {
        CWnd wnd;
        settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
        Create(wnd, {-1100, 50, -300, 650}, WS_OVERLAPPEDWINDOW, nullptr, u"Report");
        wnd.MoveWindow(-1000, 60, 700, 500);
    }  // ~CWnd destroys the window
    const PersWndSetting* pStored = StoredWindow(m_handler, kOwnId);
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_rcWindow, (RECT{-1000, 60, -300, 560}));
    EXPECT_EQ(pStored->m_strWindowName, u"Report");
    EXPECT_FALSE(pStored->m_bMaximized);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&settings));
}

TEST_F(PlacementTest, MaximisedWindowIsSavedWithItsMaximisedRectangle) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {200, 150, 1000, 750});
    wnd.ShowWindow(SW_MAXIMIZE);
    const RECT rcMaximised = WindowRect(wnd.m_hWnd);
    wnd.DestroyWindow();

    const PersWndSetting* pStored = StoredWindow(m_handler, kOwnId);
    ASSERT_NE(pStored, nullptr);
    EXPECT_TRUE(pStored->m_bMaximized);
    EXPECT_EQ(pStored->m_rcWindow, rcMaximised);
}

TEST_F(PlacementTest, EmptyTitleKeepsTheHeldName) {
    const PersWndSetting rec = WindowRecord({200, 150, 1000, 750}, false, u"Saved name");
    m_handler.AddWndSettings(kOwnId, &rec);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {0, 0, 100, 100}, WS_OVERLAPPEDWINDOW, nullptr, u"");
    wnd.DestroyWindow();

    const PersWndSetting* pStored = StoredWindow(m_handler, kOwnId);
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_strWindowName, u"Saved name");
}

TEST_F(PlacementTest, WindowInAnInvalidPlaceIsNotSaved) {
    const PersWndSetting rec = WindowRecord({200, 150, 1000, 750}, false, u"Before");
    m_handler.AddWndSettings(kOwnId, &rec);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {0, 0, 100, 100});
    wnd.MoveWindow(3000, 100, 400, 300);  // beyond every monitor
    wnd.DestroyWindow();

    const PersWndSetting* pStored = StoredWindow(m_handler, kOwnId);
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_rcWindow, (RECT{200, 150, 1000, 750}));
    EXPECT_EQ(pStored->m_strWindowName, u"Before");
}

TEST_F(PlacementTest, SavingAWindowThatIsGoneChangesNothing) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    settings.SaveWindowPosition();  // never created
    EXPECT_EQ(m_handler.GetWndSettings(kOwnId), nullptr);
}

TEST_F(PlacementTest, PopupIsSavedInScreenCoordinatesWhenAnyMonitorShowsIt) {
    CWnd frame;
    Create(frame, {100, 100, 900, 700});
    CWnd dialog;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&dialog, kOwnId, false, false, false);
    // Owned popup lying mostly in the taskbar margin: still saved, because a
    // monitor shows part of it.
    Create(dialog, {300, 1020, 700, 1300}, WS_POPUP | WS_CAPTION, frame.m_hWnd);
    dialog.DestroyWindow();

    const PersWndSetting* pStored = StoredWindow(m_handler, kOwnId);
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_rcWindow, (RECT{300, 1020, 700, 1300}));
}

TEST_F(PlacementTest, PopupBeyondEveryMonitorIsNotSaved) {
    CWnd dialog;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&dialog, kOwnId, false, false, false);
    Create(dialog, {2500, 100, 2900, 400}, WS_POPUP | WS_CAPTION);
    dialog.DestroyWindow();
    EXPECT_EQ(m_handler.GetWndSettings(kOwnId), nullptr);
}

TEST_F(PlacementTest, ChildIsSavedAndReopenedRelativeToItsParent) {
    CWnd frame;
    Create(frame, {300, 200, 1100, 800});
    const LONG lChildId = 17;
    {
        CWnd child;
        KCLkpWndSettings settings(&m_handler);
        settings.CreateWndSetting(&child, lChildId, false, false, false);
        // A strip along the top of the parent's client area: within the
        // monitor's taskbar margin if it were taken as screen coordinates.
        Create(child, {0, 0, 20, 20}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);
        child.MoveWindow(0, 0, 300, 20);
        child.DestroyWindow();
    }
    const PersWndSetting* pStored = StoredWindow(m_handler, lChildId);
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_rcWindow, (RECT{0, 0, 300, 20}));

    // The parent elsewhere, the child at the same place within it.
    frame.MoveWindow(-1200, 100, 800, 600);
    CWnd child;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&child, lChildId, false, false, false);
    Create(child, {50, 50, 60, 60}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);
    RECT rcInParent = WindowRect(child.m_hWnd);
    POINT ptTopLeft{rcInParent.left, rcInParent.top};
    ScreenToClient(frame.m_hWnd, &ptTopLeft);
    EXPECT_EQ(ptTopLeft, (POINT{0, 0}));
    EXPECT_EQ(rcInParent.right - rcInParent.left, 300);
    EXPECT_EQ(rcInParent.bottom - rcInParent.top, 20);
}

// An owned overlapped window is created with its owner as parent but is no
// child: it keeps screen coordinates when saved and when placed, so it opens
// at its saved place though that lies outside its owner's client area.
TEST_F(PlacementTest, OwnedOverlappedWindowKeepsScreenCoordinates) {
    CWnd owner;
    Create(owner, {100, 100, 500, 400});
    const LONG lOwnedId = 18;
    const RECT rcSaved{1200, 300, 1700, 700};
    {
        CWnd owned;
        KCLkpWndSettings settings(&m_handler);
        settings.CreateWndSetting(&owned, lOwnedId, false, false, false);
        Create(owned, rcSaved, WS_OVERLAPPEDWINDOW, owner.m_hWnd);
        owned.DestroyWindow();
    }
    const PersWndSetting* pStored = StoredWindow(m_handler, lOwnedId);
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_rcWindow, rcSaved);

    CWnd owned;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&owned, lOwnedId, false, false, false);
    Create(owned, {10, 10, 50, 50}, WS_OVERLAPPEDWINDOW, owner.m_hWnd);
    EXPECT_EQ(WindowRect(owned.m_hWnd), rcSaved);
    EXPECT_TRUE(settings.HasValidSavedPosition());
}

TEST_F(PlacementTest, ChildOutsideItsParentsClientAreaIsNotSaved) {
    CWnd frame;
    Create(frame, {300, 200, 1100, 800});
    CWnd child;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&child, 17, false, false, false);
    Create(child, {0, 0, 100, 100}, WS_CHILD, frame.m_hWnd);
    child.MoveWindow(5000, 10, 100, 100);
    child.DestroyWindow();
    EXPECT_EQ(m_handler.GetWndSettings(17), nullptr);
}

}  // namespace
}  // namespace coretest
