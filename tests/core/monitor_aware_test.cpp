// Windows placed by KCLkpMonitorAwareWndSettings across two runs on changing
// desks, each case beside what the plain KCLkpWndSettings does with the same
// user actions: maximised on either monitor, minimised at exit, a monitor
// unplugged, another scale, a place off every monitor.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../support/scratch_dir.h"
#include "../support/window_place.h"
#include "core/layoutkeep_handler.h"
#include "core/monitor_aware_wnd_settings.h"
#include "core/wnd_settings.h"
#include "model/monitor_placement.h"
#include "model/setting_map.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"

namespace {

using lkptest::MonitorOf;

constexpr LONG kId = 815;
constexpr RECT kPrimary = {0, 0, 1920, 1080};
constexpr RECT kRight = {1920, 0, 3840, 1080};
constexpr RECT kLeftAbove = {-1280, -1024, 0, 0};
constexpr RECT kAsked = {50, 50, 850, 650};  // where the application asks for the window

struct Screen {
    RECT rect;
    UINT dpi = 96;
};
using Desk = std::vector<Screen>;  // the first is the primary

const Desk kOne = {{kPrimary}};
const Desk kSideBySide = {{kPrimary}, {kRight}};
const Desk kLeftAboveDesk = {{kPrimary}, {kLeftAbove}};
const Desk kRightScaled = {{kPrimary}, {kRight, 144}};
const Desk kOneScaled = {{kPrimary, 144}};

void Lay(const Desk& desk) {
    win32sim::RemoveAllMonitors();
    for (const Screen& s : desk) {
        const HMONITOR h = win32sim::AddMonitor(s.rect, &s == &desk.front());
        ASSERT_TRUE(win32sim::SetMonitorDpi(h, s.dpi));
    }
}

enum class Exit { Normal, Maximized, Minimized, MinimizedFromMaximized };

struct Opened {
    RECT normal{};
    bool maximized = false;
    RECT monitor{};  // of the window
};

Opened Observe(HWND hWnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    EXPECT_TRUE(GetWindowPlacement(hWnd, &wp));
    return {wp.rcNormalPosition, IsZoomed(hWnd) != FALSE, MonitorOf(hWnd)};
}

// One run of an application: the window opens (placed by its settings
// object), the user puts it at `rcUser` and leaves it as `exit`, the window is
// destroyed and saved. Returns where it opened.
template <class Settings>
Opened AppRun(KCLkpLayoutkeepHandler& handler, const Desk& desk, std::optional<RECT> rcUser,
              Exit exit) {
    Lay(desk);
    CWnd wnd;
    Settings settings(&handler);
    settings.CreateWndSetting(&wnd, kId, false, false, false);
    EXPECT_TRUE(wnd.CreateEx(0, u"Frame", u"Window", WS_OVERLAPPEDWINDOW, kAsked.left, kAsked.top,
                             kAsked.right - kAsked.left, kAsked.bottom - kAsked.top, nullptr,
                             nullptr));
    win32sim::PumpMessages();
    const Opened opened = Observe(wnd.m_hWnd);
    if (rcUser) {
        ShowWindow(wnd.m_hWnd, SW_RESTORE);
        MoveWindow(wnd.m_hWnd, rcUser->left, rcUser->top, rcUser->right - rcUser->left,
                   rcUser->bottom - rcUser->top, TRUE);
    }
    switch (exit) {
        case Exit::Normal:
            break;
        case Exit::Maximized:
            ShowWindow(wnd.m_hWnd, SW_MAXIMIZE);
            break;
        case Exit::Minimized:
            ShowWindow(wnd.m_hWnd, SW_MINIMIZE);
            break;
        case Exit::MinimizedFromMaximized:
            ShowWindow(wnd.m_hWnd, SW_MAXIMIZE);
            ShowWindow(wnd.m_hWnd, SW_MINIMIZE);
            break;
    }
    DestroyWindow(wnd.m_hWnd);
    return opened;
}

struct DeskCase {
    const char* name;
    Desk saveDesk;
    RECT rcUser;  // where the user left the window's normal rectangle
    Exit exit;
    Desk openDesk;
    Opened aware;  // what the monitor-aware class opens
    Opened plain;  // what the plain class opens after the same runs
};

void PrintTo(const DeskCase& c, std::ostream* os) { *os << c.name; }

class MonitorAwareDesks : public testing::TestWithParam<DeskCase> {
  protected:
    win32sim::ScopedDesktop m_desktop;
};

void ExpectOpened(const Opened& got, const Opened& want, const char* who) {
    EXPECT_EQ(got.normal, want.normal) << who;
    EXPECT_EQ(got.maximized, want.maximized) << who;
    EXPECT_EQ(got.monitor, want.monitor) << who;
}

TEST_P(MonitorAwareDesks, OpensWhereTheUserLeftIt) {
    const DeskCase& c = GetParam();
    {
        KCLkpLayoutkeepHandler handler;
        AppRun<KCLkpMonitorAwareWndSettings>(handler, c.saveDesk, c.rcUser, c.exit);
        const Opened got =
            AppRun<KCLkpMonitorAwareWndSettings>(handler, c.openDesk, std::nullopt, Exit::Normal);
        ExpectOpened(got, c.aware, "monitor-aware");
    }
    {
        KCLkpLayoutkeepHandler handler;
        AppRun<KCLkpWndSettings>(handler, c.saveDesk, c.rcUser, c.exit);
        const Opened got =
            AppRun<KCLkpWndSettings>(handler, c.openDesk, std::nullopt, Exit::Normal);
        ExpectOpened(got, c.plain, "plain");
    }
}

constexpr RECT kOnRight = {2000, 100, 2800, 700};
constexpr RECT kOnPrimary = {300, 200, 1100, 800};

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorAwareDesks,
    testing::Values(DeskCase{"OneMonitorNormal",
                             kOne,
                             kOnPrimary,
                             Exit::Normal,
                             kOne,
                             {kOnPrimary, false, kPrimary},
                             {kOnPrimary, false, kPrimary}},
                    DeskCase{"MaximizedOnSecond",
                             kSideBySide,
                             kOnRight,
                             Exit::Maximized,
                             kSideBySide,
                             {kOnRight, true, kRight},
                             {kAsked, true, kPrimary}},
                    DeskCase{"MaximizedOnPrimary",
                             kSideBySide,
                             kOnPrimary,
                             Exit::Maximized,
                             kSideBySide,
                             {kOnPrimary, true, kPrimary},
                             {kAsked, true, kPrimary}},
                    DeskCase{"LeftAndAbove",
                             kLeftAboveDesk,
                             {-1000, -900, -200, -300},
                             Exit::Normal,
                             kLeftAboveDesk,
                             {{-1000, -900, -200, -300}, false, kLeftAbove},
                             {{-1000, -900, -200, -300}, false, kLeftAbove}},
                    DeskCase{"MaximizedLeftAndAbove",
                             kLeftAboveDesk,
                             {-1000, -900, -200, -300},
                             Exit::Maximized,
                             kLeftAboveDesk,
                             {{-1000, -900, -200, -300}, true, kLeftAbove},
                             {kAsked, true, kPrimary}},
                    // The right monitor unplugged: fitted onto the primary at the same
                    // offset from its corner, instead of (100, 100).
                    DeskCase{"SecondUnplugged",
                             kSideBySide,
                             kOnRight,
                             Exit::Normal,
                             kOne,
                             {{80, 100, 880, 700}, false, kPrimary},
                             {{100, 100, 900, 700}, false, kPrimary}},
                    DeskCase{"MaximizedOnUnpluggedSecond",
                             kSideBySide,
                             kOnRight,
                             Exit::Maximized,
                             kOne,
                             {{80, 100, 880, 700}, true, kPrimary},
                             {kAsked, true, kPrimary}},
                    // Minimised at exit: the normal place is kept (the plain class saves
                    // nothing, so the window opens where the application asks).
                    DeskCase{"Minimized",
                             kSideBySide,
                             kOnRight,
                             Exit::Minimized,
                             kSideBySide,
                             {kOnRight, false, kRight},
                             {kAsked, false, kPrimary}},
                    DeskCase{"MinimizedFromMaximized",
                             kSideBySide,
                             kOnRight,
                             Exit::MinimizedFromMaximized,
                             kSideBySide,
                             {kOnRight, true, kRight},
                             {kAsked, false, kPrimary}},
                    // The right monitor at 150 %: the size the user saw is kept.
                    DeskCase{"OtherScale",
                             kSideBySide,
                             kOnRight,
                             Exit::Normal,
                             kRightScaled,
                             {{2040, 150, 3240, 1050}, false, kRight},
                             {kOnRight, false, kRight}},
                    // Scaled to 150 % it would reach 45 pixels below the monitor: it is
                    // moved up into the work area, keeping the size the user saw.
                    DeskCase{"OtherScaleMovedIntoTheWorkArea",
                             kOne,
                             {200, 150, 1000, 750},
                             Exit::Normal,
                             kOneScaled,
                             {{300, 180, 1500, 1080}, false, kPrimary},
                             {{200, 150, 1000, 750}, false, kPrimary}},
                    // Too tall for the work area once scaled: moved to its top and
                    // sized down to it.
                    DeskCase{"OtherScaleSizedToTheWorkArea",
                             kOne,
                             {200, 100, 1000, 900},
                             Exit::Normal,
                             kOneScaled,
                             {{300, 0, 1500, 1080}, false, kPrimary},
                             {{200, 100, 1000, 900}, false, kPrimary}}));

class MonitorAwareTest : public testing::Test {
  protected:
    win32sim::ScopedDesktop m_desktop;
    KCLkpLayoutkeepHandler m_handler;
};

// Unplug, reopen (fitted), close untouched, replug, reopen: the first place
// comes back. A window the user moves while fitted saves its new place.
TEST_F(MonitorAwareTest, UnplugAndReplugGivesTheFirstPlaceBack) {
    using S = KCLkpMonitorAwareWndSettings;
    AppRun<S>(m_handler, kSideBySide, kOnRight, Exit::Normal);
    EXPECT_EQ(AppRun<S>(m_handler, kOne, std::nullopt, Exit::Normal).normal,
              (RECT{80, 100, 880, 700}));
    EXPECT_EQ(AppRun<S>(m_handler, kSideBySide, std::nullopt, Exit::Normal).normal, kOnRight);

    // This time the user moves it while the monitor is away.
    AppRun<S>(m_handler, kOne, RECT{500, 500, 1300, 1100 - 100}, Exit::Normal);
    EXPECT_EQ(AppRun<S>(m_handler, kOne, std::nullopt, Exit::Normal).normal,
              (RECT{500, 500, 1300, 1000}));
    // Back on the two-monitor desk its place there still wins.
    EXPECT_EQ(AppRun<S>(m_handler, kSideBySide, std::nullopt, Exit::Normal).normal, kOnRight);
}

// Two desks alternating (a laptop docked and undocked): each keeps its place.
TEST_F(MonitorAwareTest, EachArrangementKeepsItsPlace) {
    using S = KCLkpMonitorAwareWndSettings;
    const RECT rcDocked = {2500, 300, 3300, 900};
    const RECT rcUndocked = {100, 50, 700, 500};
    AppRun<S>(m_handler, kSideBySide, rcDocked, Exit::Normal);
    AppRun<S>(m_handler, kOne, rcUndocked, Exit::Normal);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AppRun<S>(m_handler, kSideBySide, std::nullopt, Exit::Normal).normal, rcDocked);
        EXPECT_EQ(AppRun<S>(m_handler, kOne, std::nullopt, Exit::Normal).normal, rcUndocked);
    }
    const auto* pRec =
        dynamic_cast<const KCLkpMonitorPlacedSettings*>(m_handler.GetWndSettings(kId));
    ASSERT_NE(pRec, nullptr);
    EXPECT_EQ(pRec->m_vecPlaces.size(), 2u);
}

TEST_F(MonitorAwareTest, KeepsTheMostRecentEightArrangements) {
    KCLkpMonitorPlacedSettings rec;
    for (LONG i = 0; i < 10; ++i) {
        const Lkp::Arrangement desk = {{{0, 0, 1000 + i, 800}, 96}};
        rec.Remember(desk, {{i, i, 100 + i, 100 + i}, false, desk[0]});
    }
    ASSERT_EQ(rec.m_vecPlaces.size(), Lkp::kMaxArrangements);
    EXPECT_EQ(rec.m_vecPlaces.front().m_place.m_rcNormal.left, 9);
    EXPECT_EQ(rec.m_vecPlaces.back().m_place.m_rcNormal.left, 2);
    // Remembering an arrangement again makes it the most recent, not a copy.
    const Lkp::Arrangement desk5 = {{{0, 0, 1005, 800}, 96}};
    rec.Remember(desk5, {{55, 55, 155, 155}, false, desk5[0]});
    EXPECT_EQ(rec.m_vecPlaces.size(), Lkp::kMaxArrangements);
    EXPECT_EQ(rec.MostRecent()->m_rcNormal.left, 55);
}

// A place that is on no monitor at all (its monitor far away and gone) goes
// to the nearest monitor, sized down to its work area.
TEST_F(MonitorAwareTest, PlaceOffEveryMonitorIsFittedOntoTheNearest) {
    Lay(kLeftAboveDesk);
    const Lkp::Placement far{{-9000, 200, -4000, 3000}, false, {{-10000, 0, -3000, 4000}, 96}};
    const auto opening = KCLkpMonitorAwareWndSettings::PlaceOnDesk(far);
    EXPECT_TRUE(opening.bFitted);
    // Moved to the left-above monitor's corner offset, then clamped to its work area.
    EXPECT_EQ(opening.rcNormal, (RECT{-1280, -1024, 0, 0}));
}

// A record without placements (written by the plain class) opens as the plain
// class opens it, also where that is (100, 100).
TEST_F(MonitorAwareTest, PlainRecordOpensAsThePlainClassOpensIt) {
    Lay(kOne);
    PersWndSetting rec;
    rec.m_rcWindow = {5000, 100, 5600, 500};
    m_handler.AddWndSettings(kId, &rec);
    const Opened got =
        AppRun<KCLkpMonitorAwareWndSettings>(m_handler, kOne, std::nullopt, Exit::Normal);
    EXPECT_EQ(got.normal, (RECT{100, 100, 700, 500}));
}

}  // namespace

namespace {

class MonitorAwareFileTest : public testing::Test {
  protected:
    win32sim::ScopedDesktop m_desktop;
    lkptest::ScratchDir m_dir;
    std::filesystem::path m_file = m_dir.path() / "settings.xml";
};

// A run of its own: reads the file, opens and saves the window, writes the file.
template <class Settings>
Opened RunThroughFile(const std::filesystem::path& file, const Desk& desk,
                      std::optional<RECT> rcUser, Exit exit) {
    KCLkpLayoutkeepHandler handler;
    handler.ReadSettingsFile(file);
    const Opened opened = AppRun<Settings>(handler, desk, rcUser, exit);
    handler.WriteSettingsFile(file);
    return opened;
}

TEST_F(MonitorAwareFileTest, PlacesTravelThroughTheFile) {
    using S = KCLkpMonitorAwareWndSettings;
    RunThroughFile<S>(m_file, kSideBySide, kOnRight, Exit::Maximized);
    EXPECT_EQ(RunThroughFile<S>(m_file, kOne, std::nullopt, Exit::Normal).normal,
              (RECT{80, 100, 880, 700}));
    const Opened back = RunThroughFile<S>(m_file, kSideBySide, std::nullopt, Exit::Normal);
    EXPECT_EQ(back.normal, kOnRight);
    EXPECT_TRUE(back.maximized);
    EXPECT_EQ(back.monitor, kRight);

    KCLkpSettingMap map;
    map.ReadSettingsFile(m_file);
    const auto* pRec = dynamic_cast<const KCLkpMonitorPlacedSettings*>(map.GetWndSettings(kId));
    ASSERT_NE(pRec, nullptr);
    ASSERT_EQ(pRec->m_vecPlaces.size(), 1u);  // the fitted, untouched run kept no place of its own
    EXPECT_EQ(pRec->m_vecPlaces[0].m_place, (Lkp::Placement{kOnRight, true, {kRight, 96}}));
    EXPECT_EQ(pRec->m_vecPlaces[0].m_arrangement, (Lkp::Arrangement{{kPrimary, 96}, {kRight, 96}}));
}

// Written with the monitor-aware class, read through the plain one: the window
// records are exactly what the plain class keeps, and it places from them as
// from any window record.
TEST_F(MonitorAwareFileTest, PlainClassReadsTheFileAsToday) {
    RunThroughFile<KCLkpMonitorAwareWndSettings>(m_file, kSideBySide, kOnRight, Exit::Normal);
    KCLkpSettingMap map;
    map.ReadSettingsFile(m_file);
    const auto* pRec = dynamic_cast<const PersWndSetting*>(map.GetWndSettings(kId));
    ASSERT_NE(pRec, nullptr);
    EXPECT_EQ(pRec->m_rcWindow, kOnRight);
    EXPECT_FALSE(pRec->m_bMaximized);
    EXPECT_EQ(pRec->m_strWindowName, u"Window");

    EXPECT_EQ(
        RunThroughFile<KCLkpWndSettings>(m_file, kSideBySide, std::nullopt, Exit::Normal).normal,
        kOnRight);
    // Saved by the plain class, the record is a plain one again: the stale
    // placements are not written back.
    KCLkpSettingMap after;
    after.ReadSettingsFile(m_file);
    EXPECT_EQ(dynamic_cast<const KCLkpMonitorPlacedSettings*>(after.GetWndSettings(kId)), nullptr);
}

// A damaged place is left out; the window record itself reads whole.
TEST_F(MonitorAwareFileTest, UnreadablePlaceIsLeftOut) {
    RunThroughFile<KCLkpMonitorAwareWndSettings>(m_file, kSideBySide, kOnRight, Exit::Normal);
    std::string xml = lkptest::ReadAll(m_file);
    const auto at = xml.find("<LKP_DPI>96</LKP_DPI>");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 21, "<LKP_DPI>abc</LKP_DPI>");
    lkptest::WriteAll(m_file, xml);
    KCLkpSettingMap map;
    map.ReadSettingsFile(m_file);
    const KCLkpBaseSavedSettings* pRec = map.GetWndSettings(kId);
    ASSERT_NE(pRec, nullptr);
    EXPECT_EQ(pRec->m_rcWindow, kOnRight);
    EXPECT_EQ(dynamic_cast<const KCLkpMonitorPlacedSettings*>(pRec), nullptr);
}

}  // namespace

namespace {

// The monitor is unplugged while the window is open: Windows moves it onto
// the laptop, the window is saved there for the one-monitor desk, and the
// place on the two-monitor desk comes back when the monitor does.
TEST_F(MonitorAwareTest, UnpluggedWhileOpenComesBackWithTheMonitor) {
    using S = KCLkpMonitorAwareWndSettings;
    AppRun<S>(m_handler, kSideBySide, kOnRight, Exit::Normal);
    {
        Lay(kSideBySide);
        CWnd wnd;
        S settings(&m_handler);
        settings.CreateWndSetting(&wnd, kId, false, false, false);
        ASSERT_TRUE(wnd.CreateEx(0, u"Frame", u"Window", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr));
        win32sim::PumpMessages();
        ASSERT_EQ(MonitorOf(wnd.m_hWnd), kRight);
        HMONITOR hRight = MonitorFromWindow(wnd.m_hWnd, MONITOR_DEFAULTTONULL);
        ASSERT_TRUE(win32sim::RemoveMonitor(hRight));
        EXPECT_EQ(MonitorOf(wnd.m_hWnd), kPrimary);
        DestroyWindow(wnd.m_hWnd);
    }
    EXPECT_EQ(AppRun<S>(m_handler, kSideBySide, std::nullopt, Exit::Normal).normal, kOnRight);
}

}  // namespace
