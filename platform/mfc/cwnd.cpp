// CWnd's binding to window handles. A bound window is subclassed with
// CWndAccess::WndProc, which routes its messages to the bound object and, on
// WM_NCDESTROY (the last message a window gets), unbinds it. The handle map
// keeps, per subclassed window, the bound object (null once the object is
// gone or detached) and the window procedure that was there before, so the
// window keeps working after its object has left.
//
// Every window's creation and destruction asks the map for the window's
// object (the library's handler does, for windows it never heard of), so
// looking up takes no lock: the map is an open-addressing table of atomic
// slots, changed only under its mutex and inside a Change, which makes the
// change count odd while it runs. A lookup reads the count, probes, and keeps
// what it found only when the count was even and has not moved; otherwise it
// looks again under the mutex. A table that was outgrown stays allocated (the
// map is never destroyed), so a lookup still probing it reads valid memory;
// the outgrown tables together are smaller than the current one.
#include "platform/mfc/cwnd.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace {

struct HandleEntry {
    CWnd* pWnd = nullptr;  // null: no object bound any more; messages only pass through
    WNDPROC prevProc = nullptr;
    bool bTemporary = false;  // made by FromHandle: deleted with its window
};

class HandleMap {
  public:
    // One change of the map: holds the mutex and keeps the change count odd.
    class Change {
      public:
        explicit Change(HandleMap& map) : m_map(map), m_lock(Mutex()) {
            m_map.m_nChanges.store(m_map.m_nChanges.load(std::memory_order_relaxed) + 1,
                                   std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_release);
        }
        ~Change() {
            m_map.m_nChanges.store(m_map.m_nChanges.load(std::memory_order_relaxed) + 1,
                                   std::memory_order_release);
        }
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

      private:
        HandleMap& m_map;
        std::lock_guard<std::mutex> m_lock;
    };

    // The entry of hWnd, if it has one (pEntry is left alone when there is
    // none). Takes no lock unless a change runs at the same time.
    bool Lookup(HWND hWnd, HandleEntry* pEntry) {
        if (hWnd == nullptr || hWnd == Removed()) return false;
        HandleEntry entry;
        const std::uint64_t nBefore = m_nChanges.load(std::memory_order_acquire);
        bool bFound = Read(hWnd, &entry);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((nBefore & 1) != 0 || m_nChanges.load(std::memory_order_relaxed) != nBefore) {
            std::lock_guard lock(Mutex());
            bFound = Read(hWnd, &entry);
        }
        if (bFound) *pEntry = entry;
        return bFound;
    }

    // The rest is called inside a Change.
    bool Find(HWND hWnd, HandleEntry* pEntry) const {
        return hWnd != nullptr && hWnd != Removed() && Read(hWnd, pEntry);
    }
    // Adds or replaces the entry of hWnd.
    void Set(HWND hWnd, const HandleEntry& entry) {
        Slot* pSlot = FindSlot(hWnd);
        if (pSlot == nullptr) pSlot = NewSlot(hWnd);
        pSlot->pWnd.store(entry.pWnd, std::memory_order_relaxed);
        pSlot->prevProc.store(entry.prevProc, std::memory_order_relaxed);
        pSlot->bTemporary.store(entry.bTemporary, std::memory_order_relaxed);
        pSlot->hWnd.store(hWnd, std::memory_order_relaxed);
    }
    void Erase(HWND hWnd) {
        Slot* pSlot = FindSlot(hWnd);
        if (pSlot == nullptr) return;
        Clear(*pSlot, Removed());
        --m_pTable.load(std::memory_order_relaxed)->nLive;
    }

  private:
    // The key of a slot that held an entry once; never a window handle.
    static HWND Removed() { return reinterpret_cast<HWND>(~std::uintptr_t{0}); }
    static constexpr int kMinBits = 5;
    static constexpr std::size_t kMinSlots = std::size_t{1} << kMinBits;

    struct Slot {
        std::atomic<HWND> hWnd{nullptr};  // null: never used (a probe ends here)
        std::atomic<CWnd*> pWnd{nullptr};
        std::atomic<WNDPROC> prevProc{nullptr};
        std::atomic<bool> bTemporary{false};
    };
    struct Table {
        Table(std::size_t nSlots, int nBits)
            : nMask(nSlots - 1), nShift(64 - nBits), pSlots(new Slot[nSlots]) {}
        const std::size_t nMask;  // slots - 1, a power of two less one
        const int nShift;         // 64 less the bits of a slot's index
        const std::unique_ptr<Slot[]> pSlots;
        std::size_t nUsed = 0;  // slots whose key is not null
        std::size_t nLive = 0;  // slots with an entry
        std::unique_ptr<Table> pOutgrown;
    };

    // Fibonacci hashing: the top bits of the handle times 2^64 / phi, which
    // spread handles that differ little (as handles do) over the table.
    static std::size_t Home(HWND hWnd, const Table& table) {
        const std::uint64_t nKey = reinterpret_cast<std::uintptr_t>(hWnd);
        return static_cast<std::size_t>((nKey * 0x9E3779B97F4A7C15ull) >> table.nShift);
    }
    static void Clear(Slot& slot, HWND hKey) {
        slot.pWnd.store(nullptr, std::memory_order_relaxed);
        slot.prevProc.store(nullptr, std::memory_order_relaxed);
        slot.bTemporary.store(false, std::memory_order_relaxed);
        slot.hWnd.store(hKey, std::memory_order_relaxed);
    }

    // Without the mutex these loads may see a change half made; Lookup then
    // drops what they found. The probe ends after one round in any case.
    const Slot* Probe(HWND hWnd) const {
        const Table* pTable = m_pTable.load(std::memory_order_acquire);
        if (pTable == nullptr) return nullptr;
        std::size_t i = Home(hWnd, *pTable);
        for (std::size_t n = 0; n <= pTable->nMask; ++n, i = (i + 1) & pTable->nMask) {
            const Slot& slot = pTable->pSlots[i];
            const HWND hKey = slot.hWnd.load(std::memory_order_relaxed);
            if (hKey == hWnd) return &slot;
            if (hKey == nullptr) return nullptr;
        }
        return nullptr;
    }
    bool Read(HWND hWnd, HandleEntry* pEntry) const {
        const Slot* pSlot = Probe(hWnd);
        if (pSlot == nullptr) return false;
        pEntry->pWnd = pSlot->pWnd.load(std::memory_order_relaxed);
        pEntry->prevProc = pSlot->prevProc.load(std::memory_order_relaxed);
        pEntry->bTemporary = pSlot->bTemporary.load(std::memory_order_relaxed);
        return true;
    }
    Slot* FindSlot(HWND hWnd) { return const_cast<Slot*>(Probe(hWnd)); }

    // A free slot for hWnd, which has none; makes room first when the table
    // is half used, so that probes stay short.
    Slot* NewSlot(HWND hWnd) {
        Table* pTable = m_pTable.load(std::memory_order_relaxed);
        if (pTable == nullptr || (pTable->nUsed + 1) * 2 > pTable->nMask + 1) {
            pTable = Rebuild(pTable);
        }
        std::size_t i = Home(hWnd, *pTable);
        for (;; i = (i + 1) & pTable->nMask) {
            const HWND hKey = pTable->pSlots[i].hWnd.load(std::memory_order_relaxed);
            if (hKey == nullptr) ++pTable->nUsed;
            if (hKey == nullptr || hKey == Removed()) break;
        }
        ++pTable->nLive;
        return &pTable->pSlots[i];
    }

    // Moves the entries into a table at most a quarter full: a larger new
    // one, or the same one cleared of its removed slots.
    Table* Rebuild(Table* pOld) {
        const std::size_t nLive = pOld != nullptr ? pOld->nLive : 0;
        std::size_t nSlots = kMinSlots;
        int nBits = kMinBits;
        for (; nSlots < (nLive + 1) * 4; nSlots *= 2) ++nBits;
        std::vector<std::pair<HWND, HandleEntry>> entries;
        if (pOld != nullptr) {
            entries.reserve(nLive);
            for (std::size_t i = 0; i <= pOld->nMask; ++i) {
                const Slot& slot = pOld->pSlots[i];
                const HWND hKey = slot.hWnd.load(std::memory_order_relaxed);
                if (hKey == nullptr || hKey == Removed()) continue;
                entries.emplace_back(hKey,
                                     HandleEntry{slot.pWnd.load(std::memory_order_relaxed),
                                                 slot.prevProc.load(std::memory_order_relaxed),
                                                 slot.bTemporary.load(std::memory_order_relaxed)});
            }
        }
        Table* pNew = pOld;
        if (pOld == nullptr || nSlots > pOld->nMask + 1) {
            auto pGrown = std::make_unique<Table>(nSlots, nBits);
            pGrown->pOutgrown.reset(pOld);
            pNew = pGrown.release();
        } else {
            for (std::size_t i = 0; i <= pOld->nMask; ++i) Clear(pOld->pSlots[i], nullptr);
            pOld->nUsed = 0;
            pOld->nLive = 0;
        }
        m_pTable.store(pNew, std::memory_order_release);
        for (const auto& [hKey, entry] : entries) Set(hKey, entry);
        return pNew;
    }

    // Never destroyed, as the map.
    static std::mutex& Mutex() {
        static std::mutex* const pMutex = new std::mutex;
        return *pMutex;
    }

    std::atomic<std::uint64_t> m_nChanges{0};
    std::atomic<Table*> m_pTable{nullptr};  // owned: released into the newest table
};

// Constant-initialised and never destroyed (nothing to destroy: the tables
// are leaked on purpose), so it serves at any time, also CWnd objects
// destroyed at exit; and a lookup reaches it without a guard.
constinit HandleMap g_handles;
static_assert(std::is_trivially_destructible_v<HandleMap>);

HandleMap& Handles() { return g_handles; }

// The object whose CreateEx runs on this thread and is not bound yet, and
// where that CreateEx wants to hear which handle the object was bound to.
thread_local CWnd* tlsCreating = nullptr;
thread_local HWND* tlsBoundTo = nullptr;

}  // namespace

struct CWndAccess {
    // Binds pWnd to hWnd, subclassing the window unless it already is.
    // False for a handle the desktop does not know or a window bound to
    // another object. Called inside a change of the map.
    static bool Bind(HandleMap& map, HWND hWnd, CWnd* pWnd, bool bTemporary);
    static LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CreationHook(int nCode, WPARAM wParam, LPARAM lParam);
};

bool CWndAccess::Bind(HandleMap& map, HWND hWnd, CWnd* pWnd, bool bTemporary) {
    HandleEntry entry;
    if (map.Find(hWnd, &entry)) {
        if (entry.pWnd != nullptr) return false;
        map.Set(hWnd, HandleEntry{pWnd, entry.prevProc, bTemporary});
    } else {
        const LONG_PTR prev =
            SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc));
        if (prev == 0) return false;
        map.Set(hWnd, HandleEntry{pWnd, reinterpret_cast<WNDPROC>(prev), bTemporary});
    }
    pWnd->m_hWnd = hWnd;
    return true;
}

LRESULT CWndAccess::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HandleMap& map = Handles();
    HandleEntry entry{nullptr, ::DefWindowProcW, false};
    map.Lookup(hWnd, &entry);
    CWnd* pWnd = entry.pWnd;
    const WNDPROC prev = entry.prevProc;
    const LRESULT result = pWnd ? pWnd->WindowProc(msg, wParam, lParam)
                                : CallWindowProcW(prev, hWnd, msg, wParam, lParam);
    if (msg != WM_NCDESTROY) return result;

    // The window is going: unbind whoever is bound now (the object may have
    // changed while the message ran).
    bool bTemporary = false;
    {
        HandleMap::Change change(map);
        if (!map.Find(hWnd, &entry)) return result;
        pWnd = entry.pWnd;
        bTemporary = entry.bTemporary;
        map.Erase(hWnd);
        if (pWnd != nullptr) pWnd->m_hWnd = nullptr;
    }
    if (pWnd != nullptr) {
        if (bTemporary) {
            delete pWnd;
        } else {
            pWnd->PostNcDestroy();
        }
    }
    return result;
}

// MFC's creation hook: the newest hook, so it binds the object before any
// older hook hears of the window.
LRESULT CWndAccess::CreationHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && tlsCreating != nullptr) {
        CWnd* pWnd = tlsCreating;
        tlsCreating = nullptr;
        HandleMap& map = Handles();
        HandleMap::Change change(map);
        const HWND hWnd = reinterpret_cast<HWND>(wParam);
        if (CWndAccess::Bind(map, hWnd, pWnd, false) && tlsBoundTo != nullptr) {
            *tlsBoundTo = hWnd;
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

CWnd::CWnd() : m_hWnd(nullptr), m_bOwnsWindow(false) {}

CWnd::~CWnd() {
    if (m_hWnd != nullptr && m_bOwnsWindow) ::DestroyWindow(m_hWnd);
    if (m_hWnd != nullptr) Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    HandleMap& map = Handles();
    HandleEntry entry;
    if (map.Lookup(hWnd, &entry) && entry.pWnd != nullptr) return entry.pWnd;
    HandleMap::Change change(map);
    if (map.Find(hWnd, &entry) && entry.pWnd != nullptr) return entry.pWnd;
    auto* pTemp = new CWnd;
    if (!CWndAccess::Bind(map, hWnd, pTemp, true)) {
        delete pTemp;
        return nullptr;
    }
    return pTemp;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    HandleEntry entry;
    return Handles().Lookup(hWnd, &entry) && !entry.bTemporary ? entry.pWnd : nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    if (m_hWnd != nullptr) return FALSE;
    const HHOOK hHook =
        SetWindowsHookExW(WH_CBT, &CWndAccess::CreationHook, nullptr, GetCurrentThreadId());
    CWnd* const pOuter = tlsCreating;  // a creation nested in another's hooks
    HWND* const pOuterBound = tlsBoundTo;
    HWND hBound = nullptr;
    tlsCreating = this;
    tlsBoundTo = &hBound;
    const HWND hWnd = CreateWindowExW(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y,
                                      nWidth, nHeight, hWndParent, nIDorHMenu, nullptr, lpParam);
    tlsCreating = pOuter;
    tlsBoundTo = pOuterBound;
    UnhookWindowsHookEx(hHook);
    if (hWnd == nullptr) {
        // A window that got as far as WM_CREATE had its WM_NCDESTROY, which
        // unbound this object (and PostNcDestroy may have deleted it): touch
        // nothing then. A creation that a hook vetoed sends no message: the
        // handle is gone, but the object is still bound to it.
        if (hBound == nullptr) return FALSE;
        HandleMap& map = Handles();
        HandleMap::Change change(map);
        HandleEntry entry;
        if (!map.Find(hBound, &entry)) return FALSE;
        if (entry.pWnd == this) m_hWnd = nullptr;
        map.Erase(hBound);
        return FALSE;
    }
    m_bOwnsWindow = true;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    // After the call this object may be gone (a temporary, or PostNcDestroy).
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (m_hWnd != nullptr || hWndNew == nullptr || !::IsWindow(hWndNew)) return FALSE;
    HandleMap& map = Handles();
    HandleMap::Change change(map);
    return CWndAccess::Bind(map, hWndNew, this, false) ? TRUE : FALSE;
}

HWND CWnd::Detach() {
    const HWND hWnd = m_hWnd;
    if (hWnd == nullptr) return nullptr;
    HandleMap& map = Handles();
    {
        HandleMap::Change change(map);
        HandleEntry entry;
        if (map.Find(hWnd, &entry) && entry.pWnd == this) {
            map.Set(hWnd, HandleEntry{nullptr, entry.prevProc, entry.bTemporary});
        }
    }
    m_hWnd = nullptr;
    m_bOwnsWindow = false;
    return hWnd;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HandleEntry entry{nullptr, ::DefWindowProcW, false};
    Handles().Lookup(m_hWnd, &entry);
    return CallWindowProcW(entry.prevProc, m_hWnd, message, wParam, lParam);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

void CWnd::GetWindowText(CString& rString) const {
    const int nLength = ::GetWindowTextLengthW(m_hWnd);
    std::u16string text(static_cast<std::size_t>(nLength) + 1, u'\0');
    const int nCopied = ::GetWindowTextW(m_hWnd, LkpAsWide(text.data()), nLength + 1);
    rString.SetString(LkpAsWide(text.data()), nCopied);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

void CWnd::ScreenToClient(LPRECT lpRect) const {
    if (lpRect == nullptr) return;
    POINT tl{lpRect->left, lpRect->top}, br{lpRect->right, lpRect->bottom};
    if (!::ScreenToClient(m_hWnd, &tl) || !::ScreenToClient(m_hWnd, &br)) return;
    *lpRect = {tl.x, tl.y, br.x, br.y};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

void CWnd::ClientToScreen(LPRECT lpRect) const {
    if (lpRect == nullptr) return;
    POINT tl{lpRect->left, lpRect->top}, br{lpRect->right, lpRect->bottom};
    if (!::ClientToScreen(m_hWnd, &tl) || !::ClientToScreen(m_hWnd, &br)) return;
    *lpRect = {tl.x, tl.y, br.x, br.y};
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    if (lpRect == nullptr) return;
    // Sizes of rectangles at the 32-bit limits stop there rather than overflow.
    const auto size = [](LONG from, LONG to) {
        return static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{to} - from, INT32_MIN, INT32_MAX));
    };
    MoveWindow(lpRect->left, lpRect->top, size(lpRect->left, lpRect->right),
               size(lpRect->top, lpRect->bottom), bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy,
                          nFlags);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
