// Windows destroyed with an ancestor: a frame's views, their children and the
// popups it owns go down with it, and the platform may or may not tell of each
// one (Wine tells only of the window given to DestroyWindow and the windows it
// owns). Either way every registered window is saved once, in its place, and
// unregistered. The owned windows go in the platform's Z-order (Windows: the
// newest first), which no documentation promises: the tests run with both
// orders and the result does not depend on it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "desk_fixture.h"

namespace coretest {
namespace {

struct Platform {
    bool bChildrenNotified;  // HCBT_DESTROYWND for child windows
    bool bNewestOnTop;       // new top-level windows above the others, as on Windows
};

void PrintTo(const Platform& p, std::ostream* os) {
    *os << (p.bChildrenNotified ? "children notified" : "children not notified")
        << (p.bNewestOnTop ? ", newest on top" : ", oldest on top");
}

// Run with and without HCBT_DESTROYWND for child windows, in both Z-orders.
class DestroyTreeTest : public DeskTest, public testing::WithParamInterface<Platform> {
  protected:
    void SetUp() override {
        DeskTest::SetUp();
        win32sim::SetNotifyChildDestruction(GetParam().bChildrenNotified);
        win32sim::SetNewWindowsOnTop(GetParam().bNewestOnTop);
    }
};

TEST_P(DestroyTreeTest, EveryRegisteredWindowBelowIsSavedOnceInItsPlace) {
    CWnd frame, view, pane, dialog, plain, plainsChild;
    CountingSettings frameSettings(&m_handler), viewSettings(&m_handler), paneSettings(&m_handler),
        dialogSettings(&m_handler), plainsChildSettings(&m_handler);
    frameSettings.CreateWndSetting(&frame, 1, false, false, false);
    viewSettings.CreateWndSetting(&view, 2, false, false, false);
    paneSettings.CreateWndSetting(&pane, 3, false, false, false);
    dialogSettings.CreateWndSetting(&dialog, 4, false, false, false);
    plainsChildSettings.CreateWndSetting(&plainsChild, 5, false, false, false);

    Create(frame, {100, 80, 1300, 880});
    Create(view, {10, 20, 610, 420}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);
    Create(pane, {5, 6, 205, 106}, WS_CHILD | WS_VISIBLE, view.m_hWnd);
    // A dialog given the view as its parent is owned by the frame.
    Create(dialog, {-900, 200, -300, 600}, WS_POPUP | WS_CAPTION, view.m_hWnd);
    // An unregistered child with a registered child of its own.
    Create(plain, {700, 20, 1100, 420}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);
    Create(plainsChild, {30, 40, 130, 140}, WS_CHILD | WS_VISIBLE, plain.m_hWnd);
    view.MoveWindow(15, 25, 600, 400);

    ASSERT_TRUE(frame.DestroyWindow());

    for (const CountingSettings* p :
         {&frameSettings, &viewSettings, &paneSettings, &dialogSettings, &plainsChildSettings}) {
        EXPECT_EQ(p->m_nSaved, 1) << "id " << p->GetId();
        EXPECT_FALSE(m_handler.IsRegisteredWindow(p)) << "id " << p->GetId();
    }
    struct Expected {
        LONG lId;
        RECT rc;
    };
    for (const Expected& e : {Expected{1, {100, 80, 1300, 880}},
                              Expected{2, {15, 25, 615, 425}},      // in the frame's client area
                              Expected{3, {5, 6, 205, 106}},        // in the view's
                              Expected{4, {-900, 200, -300, 600}},  // on the screen
                              Expected{5, {30, 40, 130, 140}}}) {
        const PersWndSetting* pStored = StoredWindow(m_handler, e.lId);
        ASSERT_NE(pStored, nullptr) << "id " << e.lId;
        EXPECT_EQ(pStored->m_rcWindow, e.rc) << "id " << e.lId;
    }
}

TEST_P(DestroyTreeTest, ChildOfAnUnregisteredWindowIsSavedWhenItsParentGoes) {
    CWnd frame, view;
    CountingSettings viewSettings(&m_handler);
    viewSettings.CreateWndSetting(&view, 7, false, false, false);
    Create(frame, {100, 100, 900, 700});
    Create(view, {10, 10, 300, 200}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);

    ASSERT_TRUE(frame.DestroyWindow());

    EXPECT_EQ(viewSettings.m_nSaved, 1);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&viewSettings));
    ASSERT_NE(StoredWindow(m_handler, 7), nullptr);
    EXPECT_EQ(StoredWindow(m_handler, 7)->m_rcWindow, (RECT{10, 10, 300, 200}));
}

TEST_P(DestroyTreeTest, DestroyingAChildLeavesItsParentAndSiblingsRegistered) {
    CWnd frame, left, right;
    CountingSettings frameSettings(&m_handler), leftSettings(&m_handler), rightSettings(&m_handler);
    frameSettings.CreateWndSetting(&frame, 1, false, false, false);
    leftSettings.CreateWndSetting(&left, 2, false, false, false);
    rightSettings.CreateWndSetting(&right, 3, false, false, false);
    Create(frame, {100, 100, 900, 700});
    Create(left, {0, 0, 300, 200}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);
    Create(right, {300, 0, 600, 200}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);

    ASSERT_TRUE(left.DestroyWindow());

    EXPECT_EQ(leftSettings.m_nSaved, 1);
    EXPECT_EQ(frameSettings.m_nSaved, 0);
    EXPECT_EQ(rightSettings.m_nSaved, 0);
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&frameSettings));
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&rightSettings));
}

// A window id kept by a default: the default update runs for a window that
// goes down with its parent, as for one destroyed on its own.
TEST_P(DestroyTreeTest, DefaultUpdateRunsForAWindowDestroyedWithItsParent) {
    CWnd frame, view;
    CountingSettings viewSettings(&m_handler);
    viewSettings.CreateWndSetting(&view, 8, false, false, false);
    viewSettings.SetDefault(0, 0, true);
    Create(frame, {100, 100, 900, 700});
    Create(view, {10, 10, 300, 200}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);
    const PersWndSetting oldDefault = WindowRecord({1, 2, 3, 4});
    m_handler.AddWndSettings(66000, &oldDefault);  // only an existing default is refreshed

    ASSERT_TRUE(frame.DestroyWindow());

    ASSERT_NE(StoredWindow(m_handler, 66000), nullptr);
    EXPECT_EQ(StoredWindow(m_handler, 66000)->m_rcWindow, (RECT{10, 10, 300, 200}));
    EXPECT_EQ(viewSettings.GetDefaultId(), KCLkpBaseWndSettings::ms_clInvalidID);
}

// Two dialogs of the frame saved under one id: the one registered later wins,
// as in the save pass, whichever the platform destroys first.
TEST_P(DestroyTreeTest, OfTwoOwnedWindowsUnderOneIdTheOneRegisteredLaterWins) {
    CWnd frame, first, second;
    CountingSettings secondSettings(&m_handler), firstSettings(&m_handler);
    // Registered in the other order than the windows are created.
    secondSettings.CreateWndSetting(&second, 4, false, false, false);
    firstSettings.CreateWndSetting(&first, 4, false, false, false);
    Create(frame, {100, 100, 900, 700});
    Create(first, {200, 200, 600, 500}, WS_POPUP | WS_CAPTION, frame.m_hWnd);
    Create(second, {300, 300, 700, 600}, WS_POPUP | WS_CAPTION, frame.m_hWnd);

    ASSERT_TRUE(frame.DestroyWindow());

    EXPECT_EQ(firstSettings.m_nSaved, 1);
    EXPECT_EQ(secondSettings.m_nSaved, 1);
    ASSERT_NE(StoredWindow(m_handler, 4), nullptr);
    EXPECT_EQ(StoredWindow(m_handler, 4)->m_rcWindow, (RECT{200, 200, 600, 500}));
}

// A view whose WS_CHILD was taken away still lies in the frame and goes down
// with it, so it is saved with it too.
TEST_P(DestroyTreeTest, AWindowThatLostWsChildIsSavedWithItsParent) {
    CWnd frame, view;
    CountingSettings viewSettings(&m_handler);
    viewSettings.CreateWndSetting(&view, 9, false, false, false);
    Create(frame, {100, 100, 900, 700});
    Create(view, {10, 10, 300, 200}, WS_CHILD | WS_VISIBLE, frame.m_hWnd);
    SetWindowLongW(view.m_hWnd, GWL_STYLE, static_cast<LONG>(WS_VISIBLE));

    ASSERT_TRUE(frame.DestroyWindow());

    EXPECT_EQ(viewSettings.m_nSaved, 1);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&viewSettings));
}

INSTANTIATE_TEST_SUITE_P(Platform, DestroyTreeTest,
                         testing::Values(Platform{false, true}, Platform{true, true},
                                         Platform{false, false}, Platform{true, false}),
                         [](const testing::TestParamInfo<Platform>& param) {
                             return std::string(param.param.bChildrenNotified
                                                    ? "ChildrenNotified"
                                                    : "ChildrenNotNotified") +
                                    (param.param.bNewestOnTop ? "NewestOnTop" : "OldestOnTop");
                         });

}  // namespace
}  // namespace coretest
