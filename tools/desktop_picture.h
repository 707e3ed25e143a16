// The SVG picture of the desk with the windows of a run drawn where they
// opened: the monitors (each labelled with its size, place and scale), their
// work areas and the taskbar, every monitor a record names that the desk does
// not have now (greyed, labelled "unplugged"), each window with a numbered
// badge, the saved place of a window that did not open there (with an arrow
// to it), a maximised window's normal rectangle and a window's places on
// other desks, as the monitor-aware class keeps them. Below the desk, a
// legend: one row per window under its badge's number, and a key of every
// outline and fill the picture uses. Labels and badges are laid out so that
// none is printed over another and no arrow runs through one; monitor labels
// sit on a plate above the windows, so window edges do not cross them.
//
//   std::string svg = DrawDesktopPicture(windows, u"Run 3", {{{-1280, 0, 0, 1024}, 96}});
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/window_report.h"

namespace lkptool {

// The picture of the desktop as it is now. `away` are monitors the caller
// knows to be unplugged (the demo's, before its third run), drawn as the
// unplugged monitors that the windows' records name are.
std::string DrawDesktopPicture(const std::vector<WindowReport>& windows, std::u16string_view title,
                               const std::vector<MonitorOnRecord>& away = {});

}  // namespace lkptool
