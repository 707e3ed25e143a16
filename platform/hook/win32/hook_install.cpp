// Windows: the clients' WH_CBT hook as the platform offers it to a DLL that
// does not inject itself into other processes, one thread hook per thread
// (SetWindowsHookExW(WH_CBT, ..., GetCurrentThreadId())). The hook of a thread
// is installed when the first client is added on that thread and all of them
// go when the last client goes. A client that hears every thread therefore
// hears the threads on which clients were added (the handler's: the user
// interface thread); the simulated desktop has one hook for all threads.
// The platform's members of KCHookRegistry (hook_registry.h).
//
// Windows creates a window from the CREATESTRUCTW as the CBT hooks left it.
// Wine does not: it hands the hooks a copy and creates the window from the
// parameters as they were passed, so a place that a client wrote into them
// would be lost. Under Wine the registry keeps the place the hooks left and,
// when the window's WM_NCCREATE shows that it was dropped, moves the window
// there before its window procedure runs, and hands the procedure the
// parameters as the hooks left them, as Windows would have done.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/hook/hook_registry.h"

namespace {

// Under Wine, the places the CBT hooks wrote into the creation parameters of
// windows whose WM_NCCREATE has not come yet, on this thread, and the
// WH_CALLWNDPROC hook that watches for it while there are any.
struct CreationPlace {
    HWND hWnd;
    int x, y, cx, cy;
};
thread_local std::vector<CreationPlace> tlsCreationPlaces;
thread_local HHOOK tlsCallWndProcHook = nullptr;

bool CreationRewriteIsDropped() {
    static const bool bDropped = [] {
        const HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
        return hNtdll != nullptr && GetProcAddress(hNtdll, "wine_get_version") != nullptr;
    }();
    return bDropped;
}

void ForgetCreationPlace(HWND hWnd) {
    auto& places = tlsCreationPlaces;
    places.erase(std::remove_if(places.begin(), places.end(),
                                [hWnd](const CreationPlace& p) { return p.hWnd == hWnd; }),
                 places.end());
    if (places.empty() && tlsCallWndProcHook != nullptr) {
        UnhookWindowsHookEx(tlsCallWndProcHook);
        tlsCallWndProcHook = nullptr;
    }
}

LRESULT CALLBACK CallWndProc(int nCode, WPARAM wParam, LPARAM lParam) {
    const HHOOK hHook = tlsCallWndProcHook;
    const auto* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode != HC_ACTION || pMsg->message != WM_NCCREATE) {
        return CallNextHookEx(hHook, nCode, wParam, lParam);
    }
    const auto it = std::find_if(tlsCreationPlaces.begin(), tlsCreationPlaces.end(),
                                 [&](const CreationPlace& p) { return p.hWnd == pMsg->hwnd; });
    if (it != tlsCreationPlaces.end()) {
        const CreationPlace place = *it;
        auto* pCs = reinterpret_cast<CREATESTRUCTW*>(pMsg->lParam);
        if (pCs != nullptr && (pCs->x != place.x || pCs->y != place.y || pCs->cx != place.cx ||
                               pCs->cy != place.cy)) {
            UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
            if (place.x == CW_USEDEFAULT) flags |= SWP_NOMOVE;
            if (place.cx == CW_USEDEFAULT) flags |= SWP_NOSIZE;
            SetWindowPos(place.hWnd, nullptr, place.x, place.y, place.cx, place.cy, flags);
            pCs->x = place.x;
            pCs->y = place.y;
            pCs->cx = place.cx;
            pCs->cy = place.cy;
        }
    }
    const LRESULT result = CallNextHookEx(hHook, nCode, wParam, lParam);
    if (it != tlsCreationPlaces.end()) ForgetCreationPlace(pMsg->hwnd);
    return result;
}

// After the CBT hooks have seen the creation of `hWnd`: keeps their place
// when they changed it and the platform would drop it.
void KeepCreationPlace(HWND hWnd, const CREATESTRUCTW& before, const CREATESTRUCTW& after) {
    if (!CreationRewriteIsDropped()) return;
    if (before.x == after.x && before.y == after.y && before.cx == after.cx &&
        before.cy == after.cy) {
        return;
    }
    if (tlsCallWndProcHook == nullptr) {
        tlsCallWndProcHook =
            SetWindowsHookExW(WH_CALLWNDPROC, &CallWndProc, nullptr, GetCurrentThreadId());
        if (tlsCallWndProcHook == nullptr) return;
    }
    tlsCreationPlaces.push_back({hWnd, after.x, after.y, after.cx, after.cy});
}

// The hook of each thread that has one. Guarded by the registry's lock.
std::unordered_map<DWORD, HHOOK>& ThreadHooks() {
    static auto* const pHooks = new std::unordered_map<DWORD, HHOOK>;
    return *pHooks;
}

}  // namespace

void KCHookRegistry::InstallHook() {
    const DWORD dwThread = GetCurrentThreadId();
    auto& hooks = ThreadHooks();
    if (hooks.find(dwThread) == hooks.end()) {
        const HHOOK hHook = SetWindowsHookExW(WH_CBT, &CbtProc, nullptr, dwThread);
        if (hHook != nullptr) hooks.emplace(dwThread, hHook);
    }
    m_hHook = hooks.empty() ? nullptr : hooks.begin()->second;
}

void KCHookRegistry::RemoveHooks() {
    for (const auto& [dwThread, hHook] : ThreadHooks()) UnhookWindowsHookEx(hHook);
    ThreadHooks().clear();
    m_hHook = nullptr;
}

HHOOK KCHookRegistry::HookOfThread(DWORD dwThread) {
    const auto it = ThreadHooks().find(dwThread);
    return it != ThreadHooks().end() ? it->second : nullptr;
}

LRESULT KCHookRegistry::CbtProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode != HCBT_CREATEWND) {
        if (nCode == HCBT_DESTROYWND && !tlsCreationPlaces.empty()) {
            ForgetCreationPlace(reinterpret_cast<HWND>(wParam));
        }
        return Instance().Dispatch(nCode, wParam, lParam);
    }
    // A handle whose creation failed after the hooks may come again; what
    // was kept for it then is not this window's.
    if (!tlsCreationPlaces.empty()) ForgetCreationPlace(reinterpret_cast<HWND>(wParam));
    CREATESTRUCTW* pCs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    const CREATESTRUCTW before = *pCs;
    const LRESULT result = Instance().Dispatch(nCode, wParam, lParam);
    if (result == 0) KeepCreationPlace(reinterpret_cast<HWND>(wParam), before, *pCs);
    return result;
}
