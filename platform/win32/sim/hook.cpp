// The hook chain. Hooks are kept in installation order; a notification runs
// the newest hook that applies to the calling thread, and CallNextHookEx
// continues with the next older one. The position in the chain is kept per
// thread (a stack, since a hook may create windows of its own), so the chain
// survives hooks being installed or removed while it runs: the next hook is
// looked up by installation number each time, under the lock, never through
// a stored iterator.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/win32/desktop_state.h"

namespace win32sim::detail {

namespace {

struct ChainFrame {
    std::uint64_t seq;
    int idHook;
    ChainFrame* pPrev;
};

thread_local ChainFrame* tlsChain = nullptr;

// Calls the newest hook of idHook that is older than `belowSeq` and applies
// to this thread.
LRESULT RunBelow(int idHook, std::uint64_t belowSeq, int nCode, WPARAM wParam, LPARAM lParam) {
    const DWORD dwThread = GetCurrentThreadId();
    HOOKPROC proc = nullptr;
    std::uint64_t seq = 0;
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        for (auto it = d.hooks.rbegin(); it != d.hooks.rend(); ++it) {
            if (it->seq < belowSeq && it->idHook == idHook &&
                (it->threadId == 0 || it->threadId == dwThread)) {
                proc = it->proc;
                seq = it->seq;
                break;
            }
        }
    }
    if (proc == nullptr) return 0;
    ChainFrame frame{seq, idHook, tlsChain};
    tlsChain = &frame;
    struct Pop {
        ChainFrame* pPrev;
        ~Pop() { tlsChain = pPrev; }
    } pop{frame.pPrev};
    return proc(nCode, wParam, lParam);
}

}  // namespace

LRESULT RunHooks(int idHook, int nCode, WPARAM wParam, LPARAM lParam) {
    return RunBelow(idHook, std::numeric_limits<std::uint64_t>::max(), nCode, wParam, lParam);
}

void RunCallWndProcHooks(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWPSTRUCT cwp{lParam, wParam, msg, hWnd};
    // wParam: non-zero, the message comes from the calling thread.
    RunHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp));
}

}  // namespace win32sim::detail

using namespace win32sim::detail;

DWORD GetCurrentThreadId() {
    static std::atomic<DWORD> next{1};
    thread_local const DWORD id = next.fetch_add(1);
    return id;
}

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE /*hmod*/, DWORD dwThreadId) {
    if (lpfn == nullptr) {
        SetError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    if (idHook != WH_CBT && idHook != WH_CALLWNDPROC) return nullptr;
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    HookRec rec;
    rec.seq = d.nextHookSeq++;
    rec.handle = reinterpret_cast<HHOOK>(d.nextHook++);
    rec.idHook = idHook;
    rec.proc = lpfn;
    rec.threadId = dwThreadId;
    d.hooks.push_back(rec);
    return rec.handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    auto it = std::find_if(d.hooks.begin(), d.hooks.end(),
                           [hhk](const HookRec& h) { return h.handle == hhk; });
    if (hhk == nullptr || it == d.hooks.end()) {
        SetError(hhk == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    d.hooks.erase(it);
    return TRUE;
}

// As on current Windows, hhk is not needed to find the next hook: the chain
// position of the running notification is.
LRESULT CallNextHookEx(HHOOK /*hhk*/, int nCode, WPARAM wParam, LPARAM lParam) {
    if (tlsChain == nullptr) return 0;
    return RunBelow(tlsChain->idHook, tlsChain->seq, nCode, wParam, lParam);
}
