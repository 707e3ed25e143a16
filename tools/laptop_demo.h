// The second part of the `demo` command: three windows kept by the
// monitor-aware window class (KCLkpMonitorAwareWndSettings) on a laptop that
// is docked to an external monitor and undocked again, four runs in a row.
// Undocking unplugs the external monitor; docking plugs it back in.
//
//   std::vector<LaptopRun> runs;
//   RunLaptopDemo("/tmp/demo", std::cout, &runs);   // runs[2].opened ...
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/window_report.h"

namespace lkptool {

struct LaptopRun {
    bool docked = false;
    std::vector<WindowReport> opened;
};

// Prints within `width` terminal columns (text_table.h). The problem, when a
// file could not be written, else nothing.
std::optional<std::string> RunLaptopDemo(const std::filesystem::path& dir, std::ostream& out,
                                         std::vector<LaptopRun>* runs, std::size_t width);

inline constexpr const char* kLaptopSettingsFile = "laptop-settings.xml";

// The desk: the laptop's own screen (primary, 150 %) and, docked, an external
// monitor to its right (100 %).
inline constexpr RECT kLaptopScreen = {0, 0, 1920, 1080};
inline constexpr RECT kExternalMonitor = {1920, 0, 4480, 1440};

}  // namespace lkptool
