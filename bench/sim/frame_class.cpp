// The simulated desktop makes a window of any class name: nothing to register.
#include "bench/platform.h"

namespace lkp_bench {

void RegisterFrameClass() {}

}  // namespace lkp_bench
