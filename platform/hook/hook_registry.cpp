// The registry's clients and their delivery, the same on every platform.
// Installing the hook, removing it and its hook procedure are the platform's
// (sim/hook_install.cpp, win32/hook_install.cpp).
#include "platform/hook/hook_registry.h"

#include <algorithm>

#include "platform/hook/hook_client.h"

namespace {

// The deliveries running on this thread, innermost first: a client being
// removed from inside its own notification must not wait for itself.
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

}  // namespace

KCHookRegistry& KCHookRegistry::Instance() {
    static KCHookRegistry* const pRegistry = new KCHookRegistry;
    return *pRegistry;
}

void KCHookRegistry::Add(KCHookClient* pClient) {
    std::lock_guard lock(m_mutex);
    m_vecEntries.push_back({m_nextSeq++, pClient, 0});
    InstallHook();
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
    if (m_vecEntries.empty()) RemoveHooks();
}

std::size_t KCHookRegistry::ClientCount() {
    std::lock_guard lock(m_mutex);
    return m_vecEntries.size();
}

// Walks the clients by construction number rather than by iterator, taking
// the lock for each step, so clients may come and go during the walk: a
// client added meanwhile is reached if it is newer than the current one, a
// removed one is skipped.
LRESULT KCHookRegistry::Dispatch(int nCode, WPARAM wParam, LPARAM lParam) {
    const DWORD dwThread = GetCurrentThreadId();
    HHOOK hHook = nullptr;
    std::uint64_t lastSeq = 0;
    for (;;) {
        KCHookClient* pClient = nullptr;
        std::uint64_t seq = 0;
        {
            std::lock_guard lock(m_mutex);
            if (hHook == nullptr) hHook = HookOfThread(dwThread);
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
