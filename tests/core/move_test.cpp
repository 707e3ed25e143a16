// Moving an existing window back to its saved place.
#include <gtest/gtest.h>

#include "core/wnd_settings.h"
#include "desk_fixture.h"

namespace coretest {
namespace {

class MoveTest : public DeskTest {
  protected:
    // A window placed from a record at rcSaved, then moved away by the user.
    void OpenAndMoveAway(KCLkpWndSettings& settings, CWnd& wnd, RECT rcSaved, bool bPositionOnly) {
        const PersWndSetting rec = WindowRecord(rcSaved);
        m_handler.AddWndSettings(3, &rec);
        settings.CreateWndSetting(&wnd, 3, bPositionOnly, false, false);
        Create(wnd, {0, 0, 500, 400});
        wnd.MoveWindow(600, 500, 300, 200);
        win32sim::ClearMessageLog();
    }
};

TEST_F(MoveTest, MovesToTheSavedRectangleAndPacksWmMove) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    OpenAndMoveAway(settings, wnd, {-1000, 100, -200, 700}, false);

    settings.MoveToSavedPosition();
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{-1000, 100, -200, 700}));
    const auto moves = MessagesTo(wnd.m_hWnd, WM_MOVE);
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_FALSE(moves[0].posted);
    EXPECT_EQ(moves[0].wParam, 0U);
    // -1000 travels as its low 16 bits, 0xFC18; the top, 100, in the high word.
    EXPECT_EQ(moves[0].lParam, static_cast<LPARAM>(0x0064FC18));
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -1000);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 100);
}

TEST_F(MoveTest, PositionOnlyKeepsTheCurrentSize) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    OpenAndMoveAway(settings, wnd, {200, 150, 1000, 750}, true);
    settings.MoveToSavedPosition();
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{200, 150, 500, 350}));
}

// A minimised or maximised window stays so; restored, it is at the saved
// place (moving it would have moved its icon, or taken it off its maximised
// place, and restoring would give the old place back).
TEST_F(MoveTest, AMinimisedOrMaximisedWindowIsRestoredToTheSavedPlace) {
    struct Case {
        const char* what;
        int nShow;
        bool bPositionOnly;
        bool bTaskbarOnTop;  // workspace coordinates differ from the screen's
        RECT rcRestored;
    };
    for (const Case& c :
         {Case{"minimised", SW_MINIMIZE, false, false, {-1000, 100, -200, 700}},
          Case{"maximised", SW_MAXIMIZE, false, false, {-1000, 100, -200, 700}},
          Case{"minimised, position only", SW_MINIMIZE, true, false, {-1000, 100, -700, 300}},
          Case{"maximised, taskbar on top", SW_MAXIMIZE, false, true, {-1000, 100, -200, 700}}}) {
        SCOPED_TRACE(c.what);
        if (c.bTaskbarOnTop) {
            ASSERT_TRUE(win32sim::DockTaskbar(ABE_TOP, kTaskbar));
        }
        CWnd wnd;
        KCLkpWndSettings settings(&m_handler);
        OpenAndMoveAway(settings, wnd, {-1000, 100, -200, 700}, c.bPositionOnly);
        ShowWindow(wnd.m_hWnd, c.nShow);
        const RECT rcNow = WindowRect(wnd.m_hWnd);

        settings.MoveToSavedPosition();
        EXPECT_EQ(WindowRect(wnd.m_hWnd), rcNow);
        EXPECT_EQ(IsIconic(wnd.m_hWnd) != FALSE, c.nShow == SW_MINIMIZE);
        EXPECT_EQ(IsZoomed(wnd.m_hWnd) != FALSE, c.nShow == SW_MAXIMIZE);
        EXPECT_EQ(MessagesTo(wnd.m_hWnd, WM_MOVE).size(), 1U);
        ShowWindow(wnd.m_hWnd, SW_RESTORE);
        EXPECT_EQ(WindowRect(wnd.m_hWnd), c.rcRestored);
        wnd.DestroyWindow();
    }
}

TEST_F(MoveTest, NothingHappensWithoutAValidPlacement) {
    CWnd wnd;
    CWnd other;
    KCLkpWndSettings settings(&m_handler);
    // Registered but never placed from a record or saved.
    settings.CreateWndSetting(&wnd, 3, false, false, false);
    Create(wnd, {0, 0, 500, 400});
    settings.MoveToSavedPosition();
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{0, 0, 500, 400}));

    // Placed, but the saved rectangle's monitor was unplugged since.
    KCLkpWndSettings placed(&m_handler);
    OpenAndMoveAway(placed, other, {-1000, 100, -200, 700}, false);
    ASSERT_TRUE(win32sim::RemoveMonitor(m_monitors.left));
    placed.MoveToSavedPosition();
    EXPECT_EQ(WindowRect(other.m_hWnd), (RECT{600, 500, 900, 700}));
    EXPECT_TRUE(MessagesTo(other.m_hWnd, WM_MOVE).empty());
}

}  // namespace
}  // namespace coretest
