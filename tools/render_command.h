// The `render` command: a picture of a desktop (monitors, work areas, the
// taskbar) with every saved top-level window of a settings file drawn where
// it would open there. Each window is really created on the simulated desktop
// through a registered KCLkpWndSettings, so the library's own placement rules
// decide; a window that would not open at its saved place is drawn where it
// opens instead, with its saved outline, and marked.
//
//   RunRender({"settings.xml", {"1920x1080"}, "bottom:40", "desk.svg"}, console);
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/diagnostics.h"

namespace lkptool {

struct RenderOptions {
    std::filesystem::path file;
    // WxH[+X+Y] each; the first is the primary monitor. None: one primary
    // monitor of the file's own resolution.
    std::vector<std::string> monitors;
    std::optional<std::string> taskbar;
    std::filesystem::path output;
};

int RunRender(const RenderOptions& options, Console& console);

}  // namespace lkptool
