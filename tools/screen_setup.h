// Lays out the simulated desktop that the library sees while the tool reads
// or writes a settings file. Reading a legacy file moves rectangles that lie
// on no monitor, and writing records the primary screen's resolution, so the
// tool reads and writes on a screen of the file's own resolution.
//
//   UseScreenOf(probe.resolution);   // one primary monitor of that size
#pragma once

#include "file/screen_resolution.h"

namespace lkptool {

// Resets the simulated desktop to one primary monitor of `resolution`, or of
// the desktop's default size when the resolution is not usable.
void UseScreenOf(const Lkp::ScreenResolution& resolution);

}  // namespace lkptool
