/*
 * The reset comes first, so an unusable resolution leaves the simulated desktop just as the reset
 * makes it.
 */
#include "tools/screen_setup.h"

#include "platform/win32/desktop.h"
#include "tools/settings_file_probe.h"

namespace lkptool {

void UseScreenOf(const Lkp::ScreenResolution& resolution) {
    win32sim::Reset();
    if (IsUsableResolution(resolution)) {
        win32sim::SetPrimaryResolution(resolution.m_lX, resolution.m_lY);
    }
}

}  // namespace lkptool
