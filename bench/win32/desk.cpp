// The real desktop: the windows the benchmarks make they destroy themselves;
// the window class they are made with is registered.
#include "bench/platform.h"

namespace lkp_bench {

void ResetDesk() { RegisterFrameClass(); }

int MostWindows() { return 1000; }

}  // namespace lkp_bench
