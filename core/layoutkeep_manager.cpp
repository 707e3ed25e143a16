// KCLkpLayoutkeepManager, the process-wide handler. It is declared beside its
// base in layoutkeep_handler.h, which applications include for both.
#include "core/layoutkeep_handler.h"
#include "core/manager_lifetime.h"

KCLkpLayoutkeepManager::KCLkpLayoutkeepManager() {
    Lkp::detail::SetManagerState(Lkp::detail::ManagerState::eAlive);
}

KCLkpLayoutkeepManager::~KCLkpLayoutkeepManager() {
    // From here on window-settings objects that outlive the manager (statics
    // of the application) leave it alone, and Instance() answers null.
    Lkp::detail::SetManagerState(Lkp::detail::ManagerState::eGone);
}

KCLkpLayoutkeepManager* KCLkpLayoutkeepManager::Instance() {
    // The language's thread-safe initialisation of local statics makes the
    // first construction safe under concurrent first use; the destruction is
    // registered for exit.
    static KCLkpLayoutkeepManager s_manager;
    if (Lkp::detail::GetManagerState() == Lkp::detail::ManagerState::eGone) {
        return nullptr;
    }
    return &s_manager;
}
