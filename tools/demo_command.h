// The `demo` command: the example application of demo_app.h started three
// times on a simulated desktop (on the Windows build: twice, on the real
// screen, with real windows) with two monitors (the second left of the
// primary, at negative coordinates) and a taskbar. Run 1 starts with nothing
// saved, and its user moves, resizes and maximises windows; run 2 finds every
// window where it was left; before run 3 the second monitor is unplugged, and
// the windows that were on it open at (100, 100). Each run prints a table and
// writes a picture. Then a laptop is docked and undocked four times with the
// monitor-aware window class (laptop_demo.h).
//
//   DemoResult result;
//   RunDemoScenario("/tmp/demo", std::cout, &result);   // result.runs[2].opened ...
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/docking_state.h"
#include "tools/demo_app.h"
#include "tools/diagnostics.h"
#include "tools/laptop_demo.h"
#include "tools/window_report.h"

namespace lkptool {

// How the runs go, beyond the folder. scripts/wine-demo sets the last three
// through environment variables (kDemoScreenshotsVariable=1,
// kDemoRunsVariable=1-2 or 3, kDemoUnpluggedVariable=WxH+X+Y), not through
// options: users have no use for them.
struct DemoPlan {
    // After each run's windows have opened (and before run 1 exits), makes
    // <dir>/<picture>.ready and waits until it is removed, so that a script
    // can take a screenshot of the screen.
    bool pauseForScreenshots = false;
    // The terminal columns the output fits (text_table.h); 0 for no limit.
    std::size_t width = 0;
    // The runs to do, from 1 to 3. A plan that starts after run 1 goes on
    // from the files the runs before it left in the folder, as a later start
    // of the application does; the laptop runs and the closing hints come
    // with run 3.
    int firstRun = 1;
    int lastRun = 3;
    // The monitor a script unplugged before these runs, on a desk the demo
    // cannot unplug itself (Wine restarted with one head fewer): run 3 then
    // goes ahead, and the pictures draw that monitor as unplugged.
    std::optional<RECT> unplugged;
};

struct DemoOptions {
    // Where the files and pictures go; a new folder under the system's
    // temporary folder when not given.
    std::optional<std::filesystem::path> dir;
    DemoPlan plan;
};

struct DemoRunResult {
    std::vector<WindowReport> opened;
    std::vector<DemoColumn> columns;
    std::optional<DockingLayout> docking;
};

struct DemoResult {
    std::vector<DemoRunResult> runs;
    std::vector<LaptopRun> laptopRuns;  // the monitor-aware part (laptop_demo.h)
};

// Runs the plan's runs in `dir` (which must exist), printing as it goes; on
// a desk whose monitors the demo cannot unplug (the real screen), run 3 only
// when the plan names the monitor unplugged before it. The problem, when a
// file could not be written, else nothing.
std::optional<std::string> RunDemoScenario(const std::filesystem::path& dir, std::ostream& out,
                                           DemoResult* result, const DemoPlan& plan = {});

int RunDemo(const DemoOptions& options, Console& console);

// The demo's one-line summary and the footer of its help, for the desk this
// build runs on.
std::string DemoSummary();
std::string DemoFooter();

// The file names the demo writes in its folder.
inline constexpr const char* kDemoSettingsFile = "demo-settings.xml";
inline constexpr const char* kDemoStoreFile = "demo-docking.dat";
inline constexpr const char* kDemoScreenshotsVariable = "LKP_DEMO_SCREENSHOTS";
inline constexpr const char* kDemoRunsVariable = "LKP_DEMO_RUNS";
inline constexpr const char* kDemoUnpluggedVariable = "LKP_DEMO_UNPLUGGED";

// The plan's runs and unplugged monitor from the environment variables'
// texts (null when unset); the problem when one does not parse.
std::optional<std::string> ReadDemoPlan(const char* runs, const char* unplugged, DemoPlan* plan);

}  // namespace lkptool
