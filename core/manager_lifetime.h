// Lifetime of the process-wide manager, for objects that may be used before it
// exists or after it is gone. A window-settings object that is a static of the
// application is destroyed at exit after the library's own statics, manager
// included; it asks here instead of calling KCLkpLayoutkeepManager::Instance(),
// which would hand out the destroyed object.
//
//   if (Lkp::detail::GetManagerState() == Lkp::detail::ManagerState::eAlive) { ... }
//
// Internal to the library: not exported. The state lives in constant-
// initialised atomics, which need no construction and are never destroyed, so
// it can be read at any point of start-up or exit.
#pragma once

namespace Lkp::detail {

enum class ManagerState : int {
    eNotCreated,  // Instance() has not been called yet
    eAlive,       // constructed and not destroyed
    eGone,        // destroyed; it is never built again
};

ManagerState GetManagerState();
void SetManagerState(ManagerState eState);

}  // namespace Lkp::detail
