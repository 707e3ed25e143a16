#include "core/manager_lifetime.h"

#include <atomic>

namespace Lkp::detail {
namespace {

// Constant-initialised and trivially destructible: valid before the library's
// statics are built and after they are destroyed.
constinit std::atomic<int> g_nManagerState{static_cast<int>(ManagerState::eNotCreated)};
constinit std::atomic<int> g_nManagerConstructions{0};

}  // namespace

ManagerState GetManagerState() {
    return static_cast<ManagerState>(g_nManagerState.load(std::memory_order_acquire));
}

void SetManagerState(ManagerState eState) {
    g_nManagerState.store(static_cast<int>(eState), std::memory_order_release);
}

int ManagerConstructionCount() { return g_nManagerConstructions.load(); }

void CountManagerConstruction() { g_nManagerConstructions.fetch_add(1); }

}  // namespace Lkp::detail
