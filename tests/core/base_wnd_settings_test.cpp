// The window-settings base: its initial state, binding to a window and an id,
// and which records it takes over into the record it holds.
#include <gtest/gtest.h>

#include "core/base_wnd_settings.h"
#include "core/wnd_settings.h"
#include "desk_fixture.h"

namespace coretest {
namespace {

// Checks a window-settings object against a handler's map and the simulated desktop. A record goes
// into the map, CreateWndSetting binds the object to a CWnd and an id and registers it, and
// creating the real window then places it from that record. Map, caller and object each have their
// own copy of a record, so the tests compare addresses as well as rectangles. A record taken over
// at registration becomes a placement only when the window is created, which decides whether
// OffsetPos has an effect.
class BaseSettingsTest : public DeskTest {};

TEST_F(BaseSettingsTest, NewObjectHasNoIdsFlagsOrWindow) {
    KCLkpWndSettings settings(&m_handler);
    EXPECT_EQ(settings.GetId(), -1);
    EXPECT_EQ(settings.GetDefaultId(), -1);
    EXPECT_FALSE(settings.IsDefaultUpdate());
    EXPECT_FALSE(settings.SavePositonOnly());
    EXPECT_EQ(settings.GetHandle(), nullptr);
    // A held record exists from construction on, before any binding; IsDefault tells it from one
    // that was taken over.
    const PersWndSetting* pHeld = settings.GetOwnSavedWndSetting();
    ASSERT_NE(pHeld, nullptr);
    EXPECT_EQ(pHeld->GetType(), Lkp::eWindow);
    EXPECT_TRUE(pHeld->IsDefault());
    // Passing the handler to the constructor does not register the object; CreateWndSetting does.
    EXPECT_FALSE(m_handler.IsRegisteredWindow(&settings));
}

TEST_F(BaseSettingsTest, CreateWndSettingTakesACloneOfTheMatchingRecord) {
    const PersWndSetting rec = WindowRecord({200, 150, 1000, 750}, false, u"Main");
    m_handler.AddWndSettings(7, &rec);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 7, true, false, false);

    EXPECT_EQ(settings.GetId(), 7);
    EXPECT_TRUE(settings.SavePositonOnly());
    EXPECT_EQ(settings.GetHandle(), nullptr);  // no window yet
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&settings));
    const PersWndSetting* pHeld = settings.GetOwnSavedWndSetting();
    ASSERT_NE(pHeld, nullptr);
    // Another address with equal contents: the object holds a copy, so a later change of the map's
    // entry does not reach it.
    EXPECT_NE(pHeld, m_handler.GetWndSettings(7));
    EXPECT_EQ(pHeld->m_rcWindow, rec.m_rcWindow);
    EXPECT_EQ(pHeld->m_strWindowName, u"Main");
    // Taken over at registration, not yet a placement: nothing to move or offset.
    EXPECT_FALSE(settings.HasValidSavedPosition());
    // If applied, this offset would give {210, 160, 1010, 760}; the rectangle has to stay as it
    // was.
    settings.OffsetPos({10, 10});
    EXPECT_EQ(settings.GetOwnSavedWndSetting()->m_rcWindow, rec.m_rcWindow);

    Create(wnd, {0, 0, 100, 100});
    EXPECT_EQ(settings.GetHandle(), wnd.m_hWnd);
}

TEST_F(BaseSettingsTest, CreateWndSettingIgnoresMissingAndOtherTypeRecords) {
    // The entry under id 8 exists but is of another type, so the object must keep the record it
    // was built with; the unchanged pointer shows that nothing was replaced.
    KCLkpDockedSavedSettings pane;
    pane.m_rcWindow = {1, 2, 3, 4};
    m_handler.AddWndSettings(8, &pane);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    const KCLkpBaseSavedSettings* pBefore = settings.GetSavedWndSetting();
    settings.CreateWndSetting(&wnd, 8, false, false, false);
    EXPECT_EQ(settings.GetSavedWndSetting(), pBefore);
    EXPECT_TRUE(settings.GetOwnSavedWndSetting()->IsDefault());

    // The same object is bound a second time, to another id. A missing record does not prevent
    // registration.
    settings.CreateWndSetting(&wnd, 9, false, false, false);  // no record at all
    EXPECT_EQ(settings.GetSavedWndSetting(), pBefore);
    EXPECT_TRUE(m_handler.IsRegisteredWindow(&settings));
}

TEST_F(BaseSettingsTest, SetSavedWndSettingTakesOnlyItsOwnType) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 7, false, false, false);
    Create(wnd, {0, 0, 100, 100});
    const KCLkpBaseSavedSettings* pBefore = settings.GetSavedWndSetting();

    const KCLkpDockedSavedSettings pane;
    settings.SetSavedWndSetting(&pane);
    settings.SetSavedWndSetting(nullptr);
    EXPECT_EQ(settings.GetSavedWndSetting(), pBefore);
    // Creating the window with no record under id 7 does not turn the default record into a
    // placement, and neither do the two refused calls.
    EXPECT_FALSE(settings.HasValidSavedPosition());

    PersWndSetting rec = WindowRecord({300, 300, 700, 600});
    settings.SetSavedWndSetting(&rec);
    // Overwritten after the call, so the old values found below can only come from a copy.
    rec.m_rcWindow = {0, 0, 0, 0};  // the caller keeps its record
    ASSERT_NE(settings.GetOwnSavedWndSetting(), nullptr);
    EXPECT_NE(settings.GetSavedWndSetting(), &rec);
    EXPECT_EQ(settings.GetOwnSavedWndSetting()->m_rcWindow, (RECT{300, 300, 700, 600}));
    EXPECT_TRUE(settings.HasValidSavedPosition());

    // Taking over the held record itself keeps it intact.
    settings.SetSavedWndSetting(settings.GetSavedWndSetting());
    EXPECT_EQ(settings.GetOwnSavedWndSetting()->m_rcWindow, (RECT{300, 300, 700, 600}));
}

TEST_F(BaseSettingsTest, BaseRecordOfWindowTypeIsReadAsAWindowRecord) {
    // A base-class copy of a window record still says eWindow: it is accepted
    // and its rectangle used, but it is no PersWndSetting.
    const PersWndSetting window = WindowRecord({200, 150, 1000, 750}, true);
    // Copying into the base class keeps the type value but not the dynamic type, which is why
    // GetOwnSavedWndSetting gives null below.
    const KCLkpBaseSavedSettings sliced(window);
    m_handler.AddWndSettings(7, &sliced);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 7, false, false, false);
    EXPECT_EQ(settings.GetOwnSavedWndSetting(), nullptr);
    Create(wnd, {0, 0, 100, 100});
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{200, 150, 1000, 750}));
    wnd.MoveWindow(300, 300, 400, 300);
    wnd.DestroyWindow();
    // The save on destruction puts a full PersWndSetting in place of the base record; 300 + 400
    // and 300 + 300 give its right and bottom.
    const PersWndSetting* pStored = StoredWindow(m_handler, 7);
    ASSERT_NE(pStored, nullptr);
    EXPECT_EQ(pStored->m_rcWindow, (RECT{300, 300, 700, 600}));
}

TEST_F(BaseSettingsTest, OffsetPosShiftsOnlyAPlacementAndLeavesTheMap) {
    const PersWndSetting rec = WindowRecord({200, 150, 1000, 750});
    m_handler.AddWndSettings(7, &rec);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.CreateWndSetting(&wnd, 7, false, false, false);
    Create(wnd, {0, 0, 100, 100});  // placed: the held record is a placement now
    settings.OffsetPos({-30, 40});
    // Left and right move by -30, top and bottom by 40: 200 becomes 170 and 750 becomes 790. The
    // map's entry is a separate copy and stays.
    EXPECT_EQ(settings.GetOwnSavedWndSetting()->m_rcWindow, (RECT{170, 190, 970, 790}));
    EXPECT_EQ(StoredWindow(m_handler, 7)->m_rcWindow, (RECT{200, 150, 1000, 750}));
}

}  // namespace
}  // namespace coretest
