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

struct DemoOptions {
    // Where the files and pictures go; a new folder under the system's
    // temporary folder when not given.
    std::optional<std::filesystem::path> dir;
    // After each run's windows have opened (and before run 1 exits), makes
    // <dir>/<picture>.ready and waits until it is removed, so that a script
    // can take a screenshot of the screen (scripts/demo under Wine, which
    // asks for it with the environment variable kDemoScreenshotsVariable=1;
    // not a command-line option, as users have no use for it).
    bool pauseForScreenshots = false;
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

// Runs the three runs in `dir` (which must exist), printing as it goes within
// `width` terminal columns (text_table.h); on a desk whose monitors the demo
// cannot unplug (the real screen), runs 1 and 2. The problem, when a file
// could not be written, else nothing.
std::optional<std::string> RunDemoScenario(const std::filesystem::path& dir, std::ostream& out,
                                           DemoResult* result, bool bPauseForScreenshots = false,
                                           std::size_t width = 0);

int RunDemo(const DemoOptions& options, Console& console);

// The demo's one-line summary and the footer of its help, for the desk this
// build runs on.
std::string DemoSummary();
std::string DemoFooter();

// The file names the demo writes in its folder.
inline constexpr const char* kDemoSettingsFile = "demo-settings.xml";
inline constexpr const char* kDemoStoreFile = "demo-docking.dat";
inline constexpr const char* kDemoScreenshotsVariable = "LKP_DEMO_SCREENSHOTS";

}  // namespace lkptool
