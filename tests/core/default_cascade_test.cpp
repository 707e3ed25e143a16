// Default ids of a numbered window family: placing a window from its default
// record, refreshing that record when the window is saved, and cascading the
// next window of the family from the one before.
#include <gtest/gtest.h>

#include <limits>

#include "core/wnd_settings.h"
#include "desk_fixture.h"

namespace coretest {
namespace {

// Tests how a window without a record of its own is placed through a default id, and how a default
// id without a record gets one from the id just below it. SetDefault turns a family and a number
// into the default id, so number 5 of family 0 is 66005, and its last argument decides whether
// saving the window refreshes the default record. It has to be called before the window is
// created, because the placement happens then. Destroying the window saves its own record first,
// and the refresh copies from that. The later tests call CascadeAndCreateNew directly to check its
// arithmetic and its refusals.
constexpr LONG kOwnId = 900;
constexpr LONG kDefaultId = 66000;  // SetDefault(0, 0, ...)

class DefaultTest : public DeskTest {};

TEST_F(DefaultTest, WindowWithoutOwnRecordOpensFromDefaultAndRefreshesIt) {
    const PersWndSetting def = WindowRecord({200, 150, 1000, 750});
    m_handler.AddWndSettings(kDefaultId, &def);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.SetDefault(0, 0, true);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    // The map has nothing under kOwnId, so the default's rectangle wins over the one asked for
    // here.
    Create(wnd, {0, 0, 100, 100});
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{200, 150, 1000, 750}));
    EXPECT_EQ(settings.GetDefaultId(), kDefaultId);  // kept for the refresh

    // MoveWindow takes a width and a height: 250 + 600 and 200 + 500 give the right 850 and bottom
    // 700 expected in both records.
    wnd.MoveWindow(250, 200, 600, 500);
    wnd.DestroyWindow();
    EXPECT_EQ(StoredWindow(m_handler, kOwnId)->m_rcWindow, (RECT{250, 200, 850, 700}));
    EXPECT_EQ(StoredWindow(m_handler, kDefaultId)->m_rcWindow, (RECT{250, 200, 850, 700}));
    // The refresh stores a copy, so the two ids never share one record object.
    EXPECT_NE(m_handler.GetWndSettings(kDefaultId), m_handler.GetWndSettings(kOwnId));
    // The default id is given up once the refresh has run; without the update flag it is kept, as
    // the next test shows.
    EXPECT_EQ(settings.GetDefaultId(), KCLkpBaseWndSettings::ms_clInvalidID);
}

TEST_F(DefaultTest, WithoutUpdateTheDefaultRecordStays) {
    const PersWndSetting def = WindowRecord({200, 150, 1000, 750});
    m_handler.AddWndSettings(kDefaultId, &def);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.SetDefault(0, 0, false);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {0, 0, 100, 100});
    wnd.MoveWindow(250, 200, 600, 500);
    wnd.DestroyWindow();
    EXPECT_EQ(StoredWindow(m_handler, kOwnId)->m_rcWindow, (RECT{250, 200, 850, 700}));
    EXPECT_EQ(StoredWindow(m_handler, kDefaultId)->m_rcWindow, (RECT{200, 150, 1000, 750}));
    EXPECT_EQ(settings.GetDefaultId(), kDefaultId);
}

TEST_F(DefaultTest, UpdateWithoutDefaultEntryCreatesNone) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.SetDefault(0, 0, true);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {100, 100, 500, 400});
    wnd.DestroyWindow();
    EXPECT_NE(m_handler.GetWndSettings(kOwnId), nullptr);
    // A refresh only overwrites an entry that is already there. The default id is given up all the
    // same.
    EXPECT_EQ(m_handler.GetWndSettings(kDefaultId), nullptr);
    EXPECT_EQ(settings.GetDefaultId(), KCLkpBaseWndSettings::ms_clInvalidID);
}

TEST_F(DefaultTest, UpdateWithoutOwnRecordCopiesNothing) {
    const PersWndSetting def = WindowRecord({200, 150, 1000, 750});
    m_handler.AddWndSettings(kDefaultId, &def);
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    settings.SetDefault(0, 0, true);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {0, 0, 100, 100});
    // Both monitors end far before 4000 (the primary one at 1920 x 1080), so the rectangle
    // overlaps no valid area and no own record is stored.
    wnd.MoveWindow(4000, 4000, 600, 500);  // not valid: not saved
    wnd.DestroyWindow();
    EXPECT_EQ(m_handler.GetWndSettings(kOwnId), nullptr);
    // The refresh has no own record to copy from, so the old default must survive even with the
    // update flag set.
    EXPECT_EQ(StoredWindow(m_handler, kDefaultId)->m_rcWindow, (RECT{200, 150, 1000, 750}));
    EXPECT_EQ(settings.GetDefaultId(), KCLkpBaseWndSettings::ms_clInvalidID);
}

TEST_F(DefaultTest, FamilyOfThreeCascadesFromTheFirst) {
    const PersWndSetting first = WindowRecord({100, 100, 900, 700});
    m_handler.AddWndSettings(kDefaultId, &first);
    CWnd wnd[3];
    KCLkpWndSettings settings[3] = {KCLkpWndSettings(&m_handler), KCLkpWndSettings(&m_handler),
                                    KCLkpWndSettings(&m_handler)};
    // The order matters: window i finds no record under kDefaultId + i and cascades from the one
    // below, which exists only because the window before it has been created.
    for (ULONG i = 0; i < 3; ++i) {
        settings[i].SetDefault(0, i, false);
        settings[i].CreateWndSetting(&wnd[i], kOwnId + static_cast<LONG>(i), false, false, false);
        Create(wnd[i], {0, 0, 100, 100});
    }
    EXPECT_EQ(WindowRect(wnd[0].m_hWnd), (RECT{100, 100, 900, 700}));
    EXPECT_EQ(WindowRect(wnd[1].m_hWnd), (RECT{130, 130, 930, 730}));
    EXPECT_EQ(WindowRect(wnd[2].m_hWnd), (RECT{160, 160, 960, 760}));
    // The windows are still open and the update flag is off, so these entries come from the
    // cascade itself and not from a save.
    EXPECT_EQ(StoredWindow(m_handler, kDefaultId + 1)->m_rcWindow, (RECT{130, 130, 930, 730}));
    EXPECT_EQ(StoredWindow(m_handler, kDefaultId + 2)->m_rcWindow, (RECT{160, 160, 960, 760}));
}

TEST_F(DefaultTest, NoCascadeWithoutTheRecordBelow) {
    CWnd wnd;
    KCLkpWndSettings settings(&m_handler);
    // Number 5 gives default id 66005; neither it nor 66004 has a record, so the window opens
    // exactly where the application asks.
    settings.SetDefault(0, 5, false);
    settings.CreateWndSetting(&wnd, kOwnId, false, false, false);
    Create(wnd, {10, 20, 650, 500});
    EXPECT_EQ(WindowRect(wnd.m_hWnd), (RECT{10, 20, 650, 500}));
    EXPECT_EQ(m_handler.GetWndSettings(66005), nullptr);
    EXPECT_FALSE(settings.CascadeAndCreateNew(66005));
}

// One cascade from id 41 to id 42: the record below, its maximized flag and the rectangle expected
// in the copy.
struct CascadeCase {
    // Also used as the suffix of the test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* pszName;
    RECT rcPrevious;
    bool bMaximized;
    RECT rcExpected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.pszName; }

class CascadeTest : public DeskTest, public testing::WithParamInterface<CascadeCase> {};

// The record under id - 1 is copied 30 pixels down and right onto id, pulled
// back inside the primary screen (1920 x 1080 less 100) when it passes it.
TEST_P(CascadeTest, CopiesTheRecordBelowOntoTheId) {
    const CascadeCase& c = GetParam();
    const PersWndSetting previous = WindowRecord(c.rcPrevious, c.bMaximized, u"Doc");
    m_handler.AddWndSettings(41, &previous);
    KCLkpWndSettings settings(&m_handler);

    ASSERT_TRUE(settings.CascadeAndCreateNew(42));
    const PersWndSetting* pMade = StoredWindow(m_handler, 42);
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->m_rcWindow, c.rcExpected);
    EXPECT_EQ(pMade->m_bMaximized, c.bMaximized);
    EXPECT_EQ(pMade->m_strWindowName, u"Doc");
    // The cascade works on a copy, so the source record must come out unshifted.
    EXPECT_EQ(StoredWindow(m_handler, 41)->m_rcWindow, c.rcPrevious);
}

// The limits are 1820 and 980. PulledBackToOrigin shifts to {1530, 730, 1930, 1030}, which passes
// them, so its own left and top are taken off and {0, 0, 400, 300} remains, the size unchanged.
// InvertedGetsZeroWidth has its right below its left, so the width counts as 0 while the height of
// 200 is kept. In NoOverflowNearTheLimit the shift of 30 and the pull back of 30 cancel out.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, CascadeTest,
    testing::Values(
        CascadeCase{"Plain", {0, 0, 400, 300}, false, {30, 30, 430, 330}},
        CascadeCase{"PulledBackToOrigin", {1500, 700, 1900, 1000}, false, {0, 0, 400, 300}},
        // left 1880 passes limX 1820: dx = 1820; top 130 does not: dy = 130.
        CascadeCase{"LeftBeyondLimit", {1850, 100, 2250, 400}, false, {60, 0, 460, 300}},
        CascadeCase{"OnLeftMonitor", {-1000, 100, -200, 700}, false, {-970, 130, -170, 730}},
        CascadeCase{"InvertedGetsZeroWidth", {500, 100, 400, 300}, false, {530, 130, 530, 330}},
        CascadeCase{"MaximisedUnchanged", {1500, 700, 1900, 1000}, true, {1500, 700, 1900, 1000}},
        // right + 30 would overflow 32 bits on the way.
        CascadeCase{
            "NoOverflowNearTheLimit", {0, 0, 2147483647, 100}, false, {0, 0, 2147483647, 100}}),
    [](const testing::TestParamInfo<CascadeCase>& param) {
        return std::string(param.param.pszName);
    });

TEST_F(DeskTest, CascadeReplacesAnExistingRecordAndRefusesOtherTypes) {
    const PersWndSetting previous = WindowRecord({0, 0, 400, 300});
    const PersWndSetting old = WindowRecord({700, 700, 800, 800});
    m_handler.AddWndSettings(41, &previous);
    m_handler.AddWndSettings(42, &old);
    KCLkpWndSettings settings(&m_handler);
    ASSERT_TRUE(settings.CascadeAndCreateNew(42));
    // Derived from id 41, not from the old entry, which would have given {730, 730, 830, 830}.
    EXPECT_EQ(StoredWindow(m_handler, 42)->m_rcWindow, (RECT{30, 30, 430, 330}));

    const KCLkpDockedSavedSettings pane;
    m_handler.AddWndSettings(50, &pane);
    // The record below is a docked one, so nothing is copied and no entry appears under 51.
    EXPECT_FALSE(settings.CascadeAndCreateNew(51));
    EXPECT_EQ(m_handler.GetWndSettings(51), nullptr);
    // The smallest LONG has no id below it; taking one off would overflow.
    EXPECT_FALSE(settings.CascadeAndCreateNew(std::numeric_limits<LONG>::min()));
}

}  // namespace
}  // namespace coretest
