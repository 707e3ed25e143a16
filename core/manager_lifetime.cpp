#include "core/manager_lifetime.h"

#include <atomic>

namespace Lkp::detail {
namespace {

// Constant-initialised and trivially destructible: valid before the library's
// statics are built and after they are destroyed.
constinit std::atomic<int> g_nManagerState{static_cast<int>(ManagerState::eNotCreated)};

}  // namespace

ManagerState GetManagerState() {
    return static_cast<ManagerState>(g_nManagerState.load(std::memory_order_acquire));
}

void SetManagerState(ManagerState eState) {
    g_nManagerState.store(static_cast<int>(eState), std::memory_order_release);
}

}  // namespace Lkp::detail
