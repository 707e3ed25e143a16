// Windows: the clients' WH_CBT hook as the platform offers it to a DLL that
// does not inject itself into other processes, one thread hook per thread
// (SetWindowsHookExW(WH_CBT, ..., GetCurrentThreadId())). The hook of a thread
// is installed when the first client is added on that thread and all of them
// go when the last client goes. A client that hears every thread therefore
// hears the threads on which clients were added (the handler's: the user
// interface thread); the simulated desktop has one hook for all threads.
#include <algorithm>
#include <unordered_map>

#include "platform/hook/hook_client.h"
#include "platform/hook/hook_registry.h"

namespace {

struct Delivery {
    KCHookClient* pClient;
    Delivery* pOuter;
};
thread_local Delivery* tlsDelivery = nullptr;

unsigned DeliveriesOnThisThread(const KCHookClient* pClient) {
    unsigned n = 0;
    for (const Delivery* p = tlsDelivery; p != nullptr; p = p->pOuter) {
        if (p->pClient == pClient) ++n;
    }
    return n;
}

// The hook of each thread that has one. Guarded by the registry's lock.
std::unordered_map<DWORD, HHOOK>& ThreadHooks() {
    static auto* const pHooks = new std::unordered_map<DWORD, HHOOK>;
    return *pHooks;
}

}  // namespace

KCHookRegistry& KCHookRegistry::Instance() {
    static KCHookRegistry* const pRegistry = new KCHookRegistry;
    return *pRegistry;
}

void KCHookRegistry::Add(KCHookClient* pClient) {
    std::lock_guard lock(m_mutex);
    m_vecEntries.push_back({m_nextSeq++, pClient, 0});
    const DWORD dwThread = GetCurrentThreadId();
    auto& hooks = ThreadHooks();
    if (hooks.find(dwThread) == hooks.end()) {
        const HHOOK hHook = SetWindowsHookExW(WH_CBT, &CbtProc, nullptr, dwThread);
        if (hHook != nullptr) hooks.emplace(dwThread, hHook);
    }
    m_hHook = hooks.empty() ? nullptr : hooks.begin()->second;
}

void KCHookRegistry::Remove(KCHookClient* pClient) {
    std::unique_lock lock(m_mutex);
    auto find = [this, pClient] {
        return std::find_if(m_vecEntries.begin(), m_vecEntries.end(),
                            [pClient](const Entry& e) { return e.pClient == pClient; });
    };
    if (find() == m_vecEntries.end()) return;
    const unsigned nOwn = DeliveriesOnThisThread(pClient);
    m_cvIdle.wait(lock, [&] { return find()->nBusy <= nOwn; });
    m_vecEntries.erase(find());
    if (m_vecEntries.empty()) {
        for (const auto& [dwThread, hHook] : ThreadHooks()) UnhookWindowsHookEx(hHook);
        ThreadHooks().clear();
        m_hHook = nullptr;
    }
}

std::size_t KCHookRegistry::ClientCount() {
    std::lock_guard lock(m_mutex);
    return m_vecEntries.size();
}

LRESULT KCHookRegistry::CbtProc(int nCode, WPARAM wParam, LPARAM lParam) {
    return Instance().Dispatch(nCode, wParam, lParam);
}

// As on Linux: the clients by construction number, the lock taken per step,
// so clients may come and go during the walk.
LRESULT KCHookRegistry::Dispatch(int nCode, WPARAM wParam, LPARAM lParam) {
    const DWORD dwThread = GetCurrentThreadId();
    HHOOK hHook = nullptr;
    std::uint64_t lastSeq = 0;
    for (;;) {
        KCHookClient* pClient = nullptr;
        std::uint64_t seq = 0;
        {
            std::lock_guard lock(m_mutex);
            if (hHook == nullptr) {
                const auto it = ThreadHooks().find(dwThread);
                if (it != ThreadHooks().end()) hHook = it->second;
            }
            // Codes below zero go straight on, as the platform asks of hooks.
            if (nCode < 0) break;
            for (Entry& e : m_vecEntries) {
                if (e.seq > lastSeq &&
                    (e.pClient->m_dwThreadId == 0 || e.pClient->m_dwThreadId == dwThread)) {
                    ++e.nBusy;
                    pClient = e.pClient;
                    seq = e.seq;
                    break;
                }
            }
        }
        if (pClient == nullptr) break;
        lastSeq = seq;
        Delivery delivery{pClient, tlsDelivery};
        tlsDelivery = &delivery;
        LRESULT result = 0;
        try {
            result = pClient->OnProc(nCode, wParam, lParam);
        } catch (...) {
            tlsDelivery = delivery.pOuter;
            Release(seq);
            throw;
        }
        tlsDelivery = delivery.pOuter;
        Release(seq);
        if (result != 0) return result;
    }
    return CallNextHookEx(hHook, nCode, wParam, lParam);
}

void KCHookRegistry::Release(std::uint64_t seq) {
    {
        std::lock_guard lock(m_mutex);
        for (Entry& e : m_vecEntries) {
            if (e.seq == seq) {
                --e.nBusy;
                break;
            }
        }
    }
    m_cvIdle.notify_all();
}
