// The simulated desktop: one WH_CBT hook for every thread of the process,
// installed with the first client and removed with the last. The platform's
// members of KCHookRegistry (hook_registry.h).
#include "platform/hook/hook_registry.h"

void KCHookRegistry::InstallHook() {
    if (m_hHook == nullptr) m_hHook = SetWindowsHookExW(WH_CBT, &CbtProc, nullptr, 0);
}

void KCHookRegistry::RemoveHooks() {
    if (m_hHook != nullptr) {
        UnhookWindowsHookEx(m_hHook);
        m_hHook = nullptr;
    }
}

HHOOK KCHookRegistry::HookOfThread(DWORD /*dwThread*/) { return m_hHook; }

LRESULT KCHookRegistry::CbtProc(int nCode, WPARAM wParam, LPARAM lParam) {
    return Instance().Dispatch(nCode, wParam, lParam);
}
