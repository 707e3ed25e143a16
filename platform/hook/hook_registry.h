// The hook library's one WH_CBT hook and the clients it serves. Internal to
// platform/hook: clients reach it through their KCHookClient base.
//
//   KCHookRegistry::Instance().Add(pClient);     // installs the hook if first
//   KCHookRegistry::Instance().Remove(pClient);  // removes it if last
//
// Delivery never holds the registry's lock while a client runs, so clients
// may create and destroy windows and clients from their notifications.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win32/winuser.h"
#include "platform/wintypes.h"

class KCHookClient;

class KCHookRegistry {
  public:
    // Lives for the whole process (never destroyed), so clients destroyed at
    // exit can still remove themselves.
    static KCHookRegistry& Instance();

    void Add(KCHookClient* pClient);
    // After it returns no notification reaches the client; waits for
    // deliveries to it that are running on other threads.
    void Remove(KCHookClient* pClient);
    std::size_t ClientCount();

  private:
    struct Entry {
        std::uint64_t seq;  // construction order
        KCHookClient* pClient;
        unsigned nBusy;  // deliveries running now, on any thread
    };

    KCHookRegistry() = default;
    LRESULT Dispatch(int nCode, WPARAM wParam, LPARAM lParam);
    // Ends one delivery to the client with this construction number.
    void Release(std::uint64_t seq);

    // The platform's part (sim/hook_install.cpp, win32/hook_install.cpp). The hook
    // procedure, which hands each notification to Dispatch:
    static LRESULT CbtProc(int nCode, WPARAM wParam, LPARAM lParam);
    // With the lock held: makes the hook serve the calling thread (Add);
    void InstallHook();
    // removes every hook, once the last client is gone (Remove);
    void RemoveHooks();
    // the hook that Dispatch passes a notification on from on `dwThread`.
    HHOOK HookOfThread(DWORD dwThread);

    std::mutex m_mutex;
    std::condition_variable m_cvIdle;
    std::vector<Entry> m_vecEntries;  // ascending seq
    std::uint64_t m_nextSeq = 1;
    HHOOK m_hHook = nullptr;  // null while no hook is installed
};
