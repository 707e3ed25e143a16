// The handler's registration list and its notifications: who is told of a
// creation, who is saved at a destruction, what unregisters, what is saved
// when, and that a handler going away saves nothing.
#include <gtest/gtest.h>

#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "desk_fixture.h"

namespace coretest {
namespace {

// A docked pane of the application: its own record class, saved as the
// application likes.
class PaneSettings : public KCLkpBaseWndSettings {
  public:
    explicit PaneSettings(KCLkpLayoutkeepHandler* pHandler) : KCLkpBaseWndSettings(pHandler) {
        m_pSavedSetting = new KCLkpDockedSavedSettings();
    }
    ~PaneSettings() override { Destroy(); }

    void OnCreateWindow(HWND, CBT_CREATEWNDW*) override {}
    void SaveWindowPosition() override {
        KCLkpDockedSavedSettings rec;
        rec.m_nDockType = 3;
        rec.m_fSize1 = 0.25f;
        GetPersHandler()->AddWndSettings(GetId(), &rec);
        ++m_nSaved;
    }

    int m_nSaved = 0;
};

class HandlerTest : public DeskTest {};

TEST_F(HandlerTest, NotificationForAnUnregisteredWindowChangesNothing) {
    const PersWndSetting rec = WindowRecord({200, 150, 1000, 750});
    m_handler.AddWndSettings(1, &rec);
    CWnd registered;
    CWnd other;
    CountingSettings settings(&m_handler);
    settings.CreateWndSetting(&registered, 1, false, false, false);

    Create(other, {10, 20, 650, 500});
    EXPECT_EQ(WindowRect(other.m_hWnd), (RECT{10, 20, 650, 500}));
    other.DestroyWindow();

    EXPECT_EQ(settings.m_nCreated, 0);
    EXPECT_EQ(settings.m_nSaved, 0);
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&settings));
    EXPECT_EQ(StoredWindow(m_handler, 1)->m_rcWindow, (RECT{200, 150, 1000, 750}));
}

TEST_F(HandlerTest, TwoObjectsForOneWindowOnlyTheFirstIsToldAndSaved) {
    const PersWndSetting rec = WindowRecord({200, 150, 1000, 750});
    m_handler.AddWndSettings(1, &rec);
    m_handler.AddWndSettings(2, &rec);
    CWnd wnd;
    CountingSettings first(&m_handler);
    CountingSettings second(&m_handler);
    first.CreateWndSetting(&wnd, 1, false, false, false);
    second.CreateWndSetting(&wnd, 2, false, false, false);

    Create(wnd, {0, 0, 100, 100});
    EXPECT_EQ(first.m_nCreated, 1);
    EXPECT_EQ(second.m_nCreated, 0);

    wnd.MoveWindow(300, 300, 500, 400);
    wnd.DestroyWindow();
    EXPECT_EQ(first.m_nSaved, 1);
    EXPECT_EQ(second.m_nSaved, 0);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&first));
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&second));
    EXPECT_EQ(StoredWindow(m_handler, 1)->m_rcWindow, (RECT{300, 300, 800, 700}));
    EXPECT_EQ(StoredWindow(m_handler, 2)->m_rcWindow, (RECT{200, 150, 1000, 750}));
}

TEST_F(HandlerTest, SameObjectRegisteredTwiceLosesOneEntryPerDestruction) {
    CWnd wnd;
    CountingSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 1, false, false, false);
    settings.CreateWndSetting(&wnd, 1, false, false, false);
    Create(wnd, {100, 100, 500, 400});
    EXPECT_EQ(settings.m_nCreated, 1);  // only the first entry is told

    wnd.DestroyWindow();
    EXPECT_EQ(settings.m_nSaved, 1);
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&settings));
    settings.Destroy();
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&settings));
}

TEST_F(HandlerTest, DestroyedObjectLeavesNoEntryBehind) {
    // An object registered twice is destroyed before its window: its
    // destructor saves through one entry and drops the other, so the window's
    // destruction and later notifications never reach the freed object.
    {
        CWnd wnd;
        KCLkpWndSettings settings(&m_handler);
        settings.CreateWndSetting(&wnd, 1, false, false, false);
        settings.CreateWndSetting(&wnd, 1, false, false, false);
        Create(wnd, {100, 100, 500, 400});
    }  // ~KCLkpWndSettings, then ~CWnd destroys the window
    CWnd other;
    Create(other, {10, 10, 200, 200});
    other.DestroyWindow();
    const PersWndSetting* pStored = StoredWindow(m_handler, 1);
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_rcWindow, (RECT{100, 100, 500, 400}));
}

TEST_F(HandlerTest, RemoveOfAnUnregisteredObjectSavesNothing) {
    CWnd wnd;
    CountingSettings settings(&m_handler);
    Create(wnd, {100, 100, 500, 400});
    m_handler.Remove(&settings);
    settings.Destroy();
    EXPECT_EQ(settings.m_nSaved, 0);
    EXPECT_EQ(m_handler.GetWndSettings(KCLkpBaseWndSettings::ms_clInvalidID), nullptr);
}

TEST_F(HandlerTest, NullRegistrationIsRefusedSoRemoveOfNullSavesNothing) {
    // A null entry in the list used to be found by Remove(nullptr) and saved
    // through: a call on a null object.
    m_handler.RegisterWindow(nullptr);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(nullptr));
    m_handler.Remove(nullptr);

    CWnd wnd;
    CountingSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 5, false, false, false);
    Create(wnd, {100, 100, 500, 400});
    m_handler.SaveDockedWndSettings();
    wnd.DestroyWindow();
    EXPECT_EQ(settings.m_nSaved, 1);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&settings));
}

TEST_F(HandlerTest, DestroyOfARegisteredObjectSavesAndUnregisters) {
    CWnd wnd;
    CountingSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 5, false, false, false);
    Create(wnd, {100, 100, 500, 400});
    settings.Destroy();
    EXPECT_EQ(settings.m_nSaved, 1);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&settings));
    EXPECT_EQ(StoredWindow(m_handler, 5)->m_rcWindow, (RECT{100, 100, 500, 400}));
    wnd.DestroyWindow();  // no longer registered: not saved again
    EXPECT_EQ(settings.m_nSaved, 1);
}

TEST_F(HandlerTest, ObjectDestroyedBeforeItsWindowSavesIt) {
    CWnd wnd;
    {
        KCLkpWndSettings settings(&m_handler);
        settings.CreateWndSetting(&wnd, 5, false, false, false);
        Create(wnd, {100, 100, 500, 400});
        wnd.MoveWindow(120, 130, 400, 300);
    }
    EXPECT_EQ(StoredWindow(m_handler, 5)->m_rcWindow, (RECT{120, 130, 520, 430}));
}

TEST_F(HandlerTest, SaveDockedWndSettingsSavesAndUnregistersOnlyPanes) {
    CWnd paneWnd;
    CWnd frameWnd;
    PaneSettings pane(&m_handler);
    CountingSettings frame(&m_handler);
    pane.CreateWndSetting(&paneWnd, 30, false, false, false);
    frame.CreateWndSetting(&frameWnd, 31, false, false, false);
    pane.SetDefault(0, 0, true);
    const KCLkpDockedSavedSettings oldDefault;
    m_handler.AddWndSettings(66000, &oldDefault);
    Create(frameWnd, {100, 100, 500, 400});

    m_handler.SaveDockedWndSettings();

    EXPECT_EQ(pane.m_nSaved, 1);
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&pane));
    const auto* pStored =
        dynamic_cast<const KCLkpDockedSavedSettings*>(m_handler.GetWndSettings(30));
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_nDockType, 3);
    // No default update on this path.
    EXPECT_EQ(pane.GetDefaultId(), 66000);
    EXPECT_EQ(
        dynamic_cast<const KCLkpDockedSavedSettings*>(m_handler.GetWndSettings(66000))->m_nDockType,
        0);

    EXPECT_EQ(frame.m_nSaved, 0);
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&frame));
}

}  // namespace
}  // namespace coretest
