#include "platform/hook/hook_client.h"

#include "platform/hook/hook_registry.h"

KCHookClient::KCHookClient(bool bCurrentThreadOnly)
    : m_dwThreadId(bCurrentThreadOnly ? GetCurrentThreadId() : 0) {
    KCHookRegistry::Instance().Add(this);
}

KCHookClient::~KCHookClient() { KCHookRegistry::Instance().Remove(this); }

LRESULT KCHookClient::OnProc(int /*nCode*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }

KCHookCbtClient::KCHookCbtClient(bool bCurrentThreadOnly) : KCHookClient(bCurrentThreadOnly) {}

// Removed here already, before this class's part is torn down: a delivery
// running on another thread still finds OnCreateWindow and OnDestroyWindow in
// place until the removal has waited for it. Removal again in the base
// destructor then finds nothing to do.
KCHookCbtClient::~KCHookCbtClient() { KCHookRegistry::Instance().Remove(this); }

LRESULT KCHookCbtClient::OnProc(int nCode, WPARAM wParam, LPARAM lParam) {
    switch (nCode) {
        case HCBT_CREATEWND:
            OnCreateWindow(reinterpret_cast<HWND>(wParam),
                           reinterpret_cast<CBT_CREATEWNDW*>(lParam));
            break;
        case HCBT_DESTROYWND:
            OnDestroyWindow(reinterpret_cast<HWND>(wParam));
            break;
        default:
            break;
    }
    return 0;
}

void KCHookCbtClient::OnCreateWindow(HWND /*hWnd*/, CBT_CREATEWNDW* /*pCreate*/) {}

void KCHookCbtClient::OnDestroyWindow(HWND /*hWnd*/) {}
