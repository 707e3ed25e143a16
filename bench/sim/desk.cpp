// The simulated desktop: emptied of every window, its monitors and taskbar
// back to the default desk.
#include "bench/platform.h"
#include "platform/win32/desktop.h"

namespace lkp_bench {

void ResetDesk() { win32sim::Reset(); }

int MostWindows() { return 16000; }

}  // namespace lkp_bench
