// CWnd's binding to window handles. A bound window is subclassed with
// CWndAccess::WndProc, which routes its messages to the bound object and, on
// WM_NCDESTROY (the last message a window gets), unbinds it. The handle map
// keeps, per subclassed window, the bound object (null once the object is
// gone or detached) and the window procedure that was there before, so the
// window keeps working after its object has left.
#include "platform/mfc/cwnd.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

struct HandleEntry {
    CWnd* pWnd;  // null: no object bound any more; messages only pass through
    WNDPROC prevProc;
    bool bTemporary;  // made by FromHandle: deleted with its window
};

struct HandleMap {
    std::mutex mutex;
    std::unordered_map<HWND, HandleEntry> entries;
};

// Never destroyed: CWnd objects destroyed at exit still unbind through it.
HandleMap& Handles() {
    static HandleMap* const pMap = new HandleMap;
    return *pMap;
}

// The object whose CreateEx runs on this thread and is not bound yet, and
// where that CreateEx wants to hear which handle the object was bound to.
thread_local CWnd* tlsCreating = nullptr;
thread_local HWND* tlsBoundTo = nullptr;

}  // namespace

struct CWndAccess {
    // Binds pWnd to hWnd, subclassing the window unless it already is.
    // False for a handle the desktop does not know or a window bound to
    // another object. The caller holds the map's lock.
    static bool Bind(HandleMap& map, HWND hWnd, CWnd* pWnd, bool bTemporary);
    static LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CreationHook(int nCode, WPARAM wParam, LPARAM lParam);
};

bool CWndAccess::Bind(HandleMap& map, HWND hWnd, CWnd* pWnd, bool bTemporary) {
    auto it = map.entries.find(hWnd);
    if (it != map.entries.end()) {
        if (it->second.pWnd != nullptr) return false;
        it->second.pWnd = pWnd;
        it->second.bTemporary = bTemporary;
    } else {
        const LONG_PTR prev =
            SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc));
        if (prev == 0) return false;
        map.entries.emplace(hWnd, HandleEntry{pWnd, reinterpret_cast<WNDPROC>(prev), bTemporary});
    }
    pWnd->m_hWnd = hWnd;
    return true;
}

LRESULT CWndAccess::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HandleMap& map = Handles();
    CWnd* pWnd = nullptr;
    WNDPROC prev = ::DefWindowProcW;
    {
        std::lock_guard lock(map.mutex);
        auto it = map.entries.find(hWnd);
        if (it != map.entries.end()) {
            pWnd = it->second.pWnd;
            prev = it->second.prevProc;
        }
    }
    const LRESULT result = pWnd ? pWnd->WindowProc(msg, wParam, lParam)
                                : CallWindowProcW(prev, hWnd, msg, wParam, lParam);
    if (msg != WM_NCDESTROY) return result;

    // The window is going: unbind whoever is bound now (the object may have
    // changed while the message ran).
    bool bTemporary = false;
    {
        std::lock_guard lock(map.mutex);
        auto it = map.entries.find(hWnd);
        if (it == map.entries.end()) return result;
        pWnd = it->second.pWnd;
        bTemporary = it->second.bTemporary;
        map.entries.erase(it);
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
        std::lock_guard lock(map.mutex);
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
    std::lock_guard lock(map.mutex);
    auto it = map.entries.find(hWnd);
    if (it != map.entries.end() && it->second.pWnd != nullptr) return it->second.pWnd;
    auto* pTemp = new CWnd;
    if (!CWndAccess::Bind(map, hWnd, pTemp, true)) {
        delete pTemp;
        return nullptr;
    }
    return pTemp;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    HandleMap& map = Handles();
    std::lock_guard lock(map.mutex);
    auto it = map.entries.find(hWnd);
    return (it != map.entries.end() && !it->second.bTemporary) ? it->second.pWnd : nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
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
        std::lock_guard lock(map.mutex);
        auto it = map.entries.find(hBound);
        if (it == map.entries.end()) return FALSE;
        if (it->second.pWnd == this) m_hWnd = nullptr;
        map.entries.erase(it);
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
    std::lock_guard lock(map.mutex);
    return CWndAccess::Bind(map, hWndNew, this, false) ? TRUE : FALSE;
}

HWND CWnd::Detach() {
    const HWND hWnd = m_hWnd;
    if (hWnd == nullptr) return nullptr;
    HandleMap& map = Handles();
    std::lock_guard lock(map.mutex);
    auto it = map.entries.find(hWnd);
    if (it != map.entries.end() && it->second.pWnd == this) it->second.pWnd = nullptr;
    m_hWnd = nullptr;
    m_bOwnsWindow = false;
    return hWnd;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC prev = ::DefWindowProcW;
    {
        HandleMap& map = Handles();
        std::lock_guard lock(map.mutex);
        auto it = map.entries.find(m_hWnd);
        if (it != map.entries.end()) prev = it->second.prevProc;
    }
    return CallWindowProcW(prev, m_hWnd, message, wParam, lParam);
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

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }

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
