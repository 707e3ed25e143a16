// Lays out the simulated desktop that the library sees while the tool reads
// or writes a settings file. Reading a legacy file moves rectangles that lie
// on no monitor, and writing records the primary screen's resolution, so the
// tool reads and writes on a screen of the file's own resolution, or on the
// desk the command line describes.
//
//   UseScreenOf(source.resolution);   // one primary monitor of that size
//   UseDesk({"1920x1080", "1280x1024-1280+0"}, "bottom:40", source.resolution);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file/screen_resolution.h"

namespace lkptool {

// Resets the simulated desktop to one primary monitor of `resolution`, or of
// the desktop's default size when the resolution is not usable.
void UseScreenOf(const Lkp::ScreenResolution& resolution);

// Resets the simulated desktop to the monitors given as WxH[+X+Y] (the first
// is the primary) and the taskbar, if any (tools/desktop_layout.h). Without
// monitors: one primary monitor of `resolution`, or 1920 x 1080 when it is not
// usable. The problem, naming the option, when a text is not a layout; the
// desktop is then untouched.
std::optional<std::string> UseDesk(const std::vector<std::string>& monitors,
                                   const std::optional<std::string>& taskbar,
                                   const Lkp::ScreenResolution& resolution);

}  // namespace lkptool
