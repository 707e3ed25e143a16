/*
 * Tests monitor lookup, monitor information, the taskbar's effect on work areas and changes to the
 * set of monitors. Two parameterised suites run tables of rectangles and taskbar places against a
 * fixed two-monitor desk, and single tests start from the default one-monitor desktop and alter
 * it. Coordinates are virtual-screen pixels, so the monitor to the left of the primary has
 * negative x values. Rectangles are half-open: right and bottom lie just outside.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

// The case tables are built before a desktop exists, so they name a monitor by role; the fixture
// turns the role into a handle when the test runs.
enum class Expect { none, primary, left };

struct MonitorCase {
    const char* name;
    RECT rc;
    DWORD flags;
    Expect expected;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

// The two-monitor desk: primary (0, 0, 1920, 1080), left (-1280, 0, 0, 1024).
class MonitorFromRectTest : public ::testing::TestWithParam<MonitorCase> {
  protected:
    win32sim::ScopedDesktop desktop;
    // Must follow the desktop member, because it sets up the monitors on the desktop created
    // there.
    win32sim::TwoMonitors monitors = win32sim::UseTwoMonitors();

    HMONITOR Expected(Expect e) const {
        switch (e) {
            case Expect::primary:
                return monitors.primary;
            case Expect::left:
                return monitors.left;
            // Covers Expect::none, for which the lookup is expected to return null.
            default:
                return nullptr;
        }
    }
};

// The flags matter only when the rectangle meets no monitor: they then pick null, the nearest
// monitor or the primary.
TEST_P(MonitorFromRectTest, PicksLargestIntersectionThenFallsBack) {
    const MonitorCase& c = GetParam();
    EXPECT_EQ(MonitorFromRect(&c.rc, c.flags), Expected(c.expected));
}

constexpr DWORD kNull = MONITOR_DEFAULTTONULL;
constexpr DWORD kNearest = MONITOR_DEFAULTTONEAREST;
constexpr DWORD kPrimary = MONITOR_DEFAULTTOPRIMARY;

// "straddle_below_left" has 60 x 124 = 7440 pixels on the left monitor, which ends at 1024, and 50
// x 170 = 8500 on the primary, so the primary wins although the top-left corner is on the left.
// "one_pixel_overlap" shares just the pixel (1919, 1079), which is enough. "touching_right_edge"
// starts at 1920, the first column outside, and so shares nothing. The far cases use the same
// rectangle with different flags to show that the fallback alone changes the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorFromRectTest,
    ::testing::Values(
        MonitorCase{"on_primary", {100, 100, 900, 700}, kNull, Expect::primary},
        MonitorCase{"on_left_negative", {-1200, 50, -400, 650}, kNull, Expect::left},
        MonitorCase{"straddle_mostly_left", {-700, 100, 100, 700}, kNull, Expect::left},
        MonitorCase{"straddle_mostly_primary", {-100, 100, 700, 700}, kNull, Expect::primary},
        // Taller on the primary side only: the area decides, not the corner.
        MonitorCase{"straddle_below_left", {-60, 900, 50, 1070}, kNull, Expect::primary},
        MonitorCase{"one_pixel_overlap", {1919, 1079, 2500, 1500}, kNull, Expect::primary},
        MonitorCase{"touching_right_edge", {1920, 0, 2500, 500}, kNull, Expect::none},
        // An empty or inverted rectangle is on the monitor of its top-left
        // point, as on Windows.
        MonitorCase{"empty_inside", {500, 500, 500, 800}, kNull, Expect::primary},
        MonitorCase{"empty_inside_nearest", {500, 500, 500, 800}, kNearest, Expect::primary},
        MonitorCase{"inverted_inside", {800, 500, 100, 900}, kNull, Expect::primary},
        MonitorCase{"inverted_corner_on_left", {-5, 500, -900, 100}, kNull, Expect::left},
        MonitorCase{"empty_off_every_monitor", {3000, 3000, 3000, 3000}, kNull, Expect::none},
        MonitorCase{"empty_off_nearest", {3000, 500, 3000, 500}, kNearest, Expect::primary},
        MonitorCase{"off_every_monitor", {5000, 5000, 5800, 5600}, kNull, Expect::none},
        MonitorCase{"off_to_primary", {5000, 5000, 5800, 5600}, kPrimary, Expect::primary},
        MonitorCase{"far_right_nearest", {5000, 100, 5800, 600}, kNearest, Expect::primary},
        MonitorCase{"far_left_nearest", {-5000, 100, -4200, 600}, kNearest, Expect::left},
        MonitorCase{"far_left_to_primary", {-5000, 100, -4200, 600}, kPrimary, Expect::primary},
        // Under the shorter left monitor: 26 pixels below it, 50 left of the primary.
        MonitorCase{"below_left_nearest", {-100, 1050, -50, 1070}, kNearest, Expect::left},
        MonitorCase{"below_left_null", {-100, 1050, -50, 1070}, kNull, Expect::none}),
    [](const auto& p) { return std::string(p.param.name); });

class MonitorTest : public ::testing::Test {
  protected:
    win32sim::ScopedDesktop desktop;
};

// x = 0 is the left monitor's excluded right edge and the primary's first column, so neighbouring
// monitors never both claim a point. In the same way y = 1024 is the first row below the left
// monitor.
TEST_F(MonitorTest, PointsBelongToHalfOpenMonitorRectangles) {
    const auto [hPrimary, hLeft] = win32sim::UseTwoMonitors();
    EXPECT_EQ(MonitorFromPoint({0, 0}, kNull), hPrimary);
    EXPECT_EQ(MonitorFromPoint({-1, 0}, kNull), hLeft);
    EXPECT_EQ(MonitorFromPoint({-1, 1024}, kNull), nullptr);
    EXPECT_EQ(MonitorFromPoint({1920, 10}, kNull), nullptr);
    EXPECT_EQ(MonitorFromPoint({1920, 10}, kNearest), hPrimary);
    EXPECT_EQ(MonitorFromPoint({-3000, 10}, kNearest), hLeft);
    EXPECT_EQ(MonitorFromPoint({-3000, 10}, kPrimary), hPrimary);
}

TEST_F(MonitorTest, DefaultDesktopIsOnePrimaryFullHdMonitor) {
    const auto monitors = win32sim::Monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].rect, (RECT{0, 0, 1920, 1080}));
    // With no taskbar nothing is taken off the monitor, so both rectangles agree.
    EXPECT_EQ(monitors[0].work, monitors[0].rect);
    EXPECT_FALSE(win32sim::Taskbar().has_value());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
}

TEST_F(MonitorTest, GetMonitorInfoFillsOrFails) {
    const auto [hPrimary, hLeft] = win32sim::UseTwoMonitors();
    MONITORINFO mi{};
    // The size must be set before the call, since the call uses it to tell which structure it was
    // given and refuses other values.
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(hLeft, &mi));
    EXPECT_EQ(mi.rcMonitor, (RECT{-1280, 0, 0, 1024}));
    EXPECT_EQ(mi.rcWork, mi.rcMonitor);
    EXPECT_EQ(mi.dwFlags, 0u);
    ASSERT_TRUE(GetMonitorInfoW(hPrimary, &mi));
    EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);

    MONITORINFOEXW mix{};
    mix.cbSize = sizeof(mix);
    ASSERT_TRUE(GetMonitorInfoW(hLeft, &mix));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the name begins with this prefix.
    EXPECT_EQ(std::u16string(mix.szDevice).rfind(u"\\\\.\\DISPLAY", 0), 0u);

    MONITORINFO small{};
    small.cbSize = sizeof(small) - 1;
    EXPECT_FALSE(GetMonitorInfoW(hPrimary, &small));
    // Exactly the two documented sizes: a larger one fails too.
    MONITORINFOEXW large{};
    // Lies between the two accepted sizes, so a check that merely asked for a minimum would let it
    // through.
    large.cbSize = sizeof(MONITORINFO) + 4;
    EXPECT_FALSE(GetMonitorInfoW(hPrimary, &large));
    // A refused call leaves the caller's structure untouched.
    EXPECT_EQ(large.rcMonitor, (RECT{0, 0, 0, 0}));
    EXPECT_FALSE(GetMonitorInfoW(nullptr, &mi));
    EXPECT_FALSE(GetMonitorInfoW(hPrimary, nullptr));

    ASSERT_TRUE(win32sim::RemoveMonitor(hLeft));
    EXPECT_FALSE(GetMonitorInfoW(hLeft, &mi));
    // The handle went stale with the first removal, so a second one reports failure.
    EXPECT_FALSE(win32sim::RemoveMonitor(hLeft));
}

TEST_F(MonitorTest, ExplicitWorkAreaIsReported) {
    win32sim::RemoveAllMonitors();
    // The second rectangle is the work area, here 30 pixels short at the top without a taskbar
    // being set.
    const HMONITOR h = win32sim::AddMonitor({0, 0, 1600, 900}, {0, 30, 1600, 900});
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(h, &mi));
    EXPECT_EQ(mi.rcWork, (RECT{0, 30, 1600, 900}));
    EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);  // the first monitor is primary
}

// `bar` is the input; `edge`, `onLeftMonitor` and `work` are what the desktop should work out from
// it.
struct TaskbarCase {
    const char* name;
    RECT bar;
    UINT edge;
    bool onLeftMonitor;
    RECT work;
};

void PrintTo(const TaskbarCase& c, std::ostream* os) { *os << c.name; }

class TaskbarTest : public ::testing::TestWithParam<TaskbarCase> {
  protected:
    win32sim::ScopedDesktop desktop;
    win32sim::TwoMonitors monitors = win32sim::UseTwoMonitors();
};

TEST_P(TaskbarTest, ShrinksTheWorkAreaOfItsMonitorOnly) {
    const TaskbarCase& c = GetParam();
    // Passes just the rectangle, so the edge checked below has to be derived from where the bar
    // lies.
    win32sim::SetTaskbar(c.bar);

    APPBARDATA abd{};
    abd.cbSize = sizeof(abd);
    ASSERT_NE(SHAppBarMessage(ABM_GETTASKBARPOS, &abd), 0u);
    EXPECT_EQ(abd.rc, c.bar);
    EXPECT_EQ(abd.uEdge, c.edge);

    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(c.onLeftMonitor ? monitors.left : monitors.primary, &mi));
    EXPECT_EQ(mi.rcWork, c.work);
    // The condition is swapped here to fetch the other monitor, whose work area must remain its
    // full rectangle.
    ASSERT_TRUE(GetMonitorInfoW(c.onLeftMonitor ? monitors.primary : monitors.left, &mi));
    EXPECT_EQ(mi.rcWork, mi.rcMonitor);
}

// The work area ends where the bar begins: a bar from 1040 to 1080 at the bottom leaves 0 to 1040,
// and one from -1280 to -1220 on the left monitor moves its left side to -1220.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskbarTest,
    ::testing::Values(
        TaskbarCase{"bottom", {0, 1040, 1920, 1080}, ABE_BOTTOM, false, {0, 0, 1920, 1040}},
        TaskbarCase{"top", {0, 0, 1920, 30}, ABE_TOP, false, {0, 30, 1920, 1080}},
        TaskbarCase{"right", {1860, 0, 1920, 1080}, ABE_RIGHT, false, {0, 0, 1860, 1080}},
        TaskbarCase{
            "left_monitor_left", {-1280, 0, -1220, 1024}, ABE_LEFT, true, {-1220, 0, 0, 1024}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MonitorTest, TaskbarQueryFailsWithoutTaskbarOrWithShortStruct) {
    APPBARDATA abd{};
    abd.cbSize = sizeof(abd);
    EXPECT_EQ(SHAppBarMessage(ABM_GETTASKBARPOS, &abd), 0u);
    ASSERT_TRUE(win32sim::DockTaskbar(ABE_BOTTOM, 40));
    // The taskbar exists by now, so a failure here can come only from the size being one byte
    // short.
    abd.cbSize = sizeof(abd) - 1;
    EXPECT_EQ(SHAppBarMessage(ABM_GETTASKBARPOS, &abd), 0u);
    abd.cbSize = sizeof(abd);
    EXPECT_NE(SHAppBarMessage(ABM_GETTASKBARPOS, &abd), 0u);
    win32sim::RemoveTaskbar();
    EXPECT_EQ(SHAppBarMessage(ABM_GETTASKBARPOS, &abd), 0u);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(win32sim::PrimaryMonitor(), &mi));
    // Removing the taskbar gives its strip back to the work area.
    EXPECT_EQ(mi.rcWork, mi.rcMonitor);
}

TEST_F(MonitorTest, ResolutionChangeMovesTheDockedTaskbar) {
    ASSERT_TRUE(win32sim::DockTaskbar(ABE_BOTTOM, 40));
    ASSERT_TRUE(win32sim::SetPrimaryResolution(1280, 1024));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    // The docked bar keeps its thickness of 40 and follows the new bottom edge: 1024 - 40 = 984,
    // at the new width of 1280.
    EXPECT_EQ(win32sim::Taskbar(), (RECT{0, 984, 1280, 1024}));
    const auto monitors = win32sim::Monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].work, (RECT{0, 0, 1280, 984}));
}

TEST_F(MonitorTest, UnpluggingThePrimaryPromotesTheNextAndNoneLeavesZeroMetrics) {
    const auto [hPrimary, hLeft] = win32sim::UseTwoMonitors();
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    // The virtual screen runs from -1280 to 1920, which is 3200 wide.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    ASSERT_TRUE(win32sim::RemoveMonitor(hPrimary));
    EXPECT_EQ(win32sim::PrimaryMonitor(), hLeft);
    // The screen size now comes from the promoted monitor: 0 - (-1280) = 1280.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    const RECT onOldPrimary = {100, 100, 500, 500};
    // The rectangle lay wholly on the removed monitor, so it now meets none and depends on the
    // fallback flag.
    EXPECT_EQ(MonitorFromRect(&onOldPrimary, kNull), nullptr);
    EXPECT_EQ(MonitorFromRect(&onOldPrimary, kNearest), hLeft);

    win32sim::RemoveAllMonitors();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 0);
    // With no monitors left even the two fallback flags have nothing to return, so callers must
    // expect null in spite of them.
    EXPECT_EQ(MonitorFromRect(&onOldPrimary, kNearest), nullptr);
    EXPECT_EQ(MonitorFromRect(&onOldPrimary, kPrimary), nullptr);
    EXPECT_FALSE(win32sim::SetPrimaryResolution(800, 600));
}

TEST_F(MonitorTest, MakingAnotherMonitorPrimaryDemotesTheFirst) {
    const HMONITOR hFirst = win32sim::PrimaryMonitor();
    // The flag makes the new monitor primary although it starts at x = 1920 and not at the origin.
    const HMONITOR hSecond = win32sim::AddMonitor({1920, 0, 3840, 1080}, true);
    EXPECT_EQ(win32sim::PrimaryMonitor(), hSecond);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(hFirst, &mi));
    // The old primary must lose its flag, otherwise two monitors would claim the role.
    EXPECT_EQ(mi.dwFlags, 0u);
}

}  // namespace
