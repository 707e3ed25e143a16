#include "core/window_ancestry.h"

namespace {

// Deeper than any real window tree; a cycle in a broken tree ends here.
constexpr std::size_t kMaxDepth = 64;

// The window above hWnd: the parent of a child window, else the owner.
HWND Above(HWND hWnd) {
    const DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE));
    return (dwStyle & WS_CHILD) != 0 ? GetParent(hWnd) : GetWindow(hWnd, GW_OWNER);
}

}  // namespace

void WindowAncestry::Record(const KCLkpBaseWndSettings* pSettings, HWND hParentOrOwner) {
    Drop(pSettings);
    std::vector<HWND> chain;
    for (HWND h = hParentOrOwner; h != nullptr && chain.size() < kMaxDepth; h = Above(h)) {
        chain.push_back(h);
    }
    if (chain.empty()) return;
    for (HWND h : chain) {
        m_setBelow.Insert(h);
        ++m_mapBelow[h];
    }
    m_mapChains.emplace(pSettings, std::move(chain));
}

void WindowAncestry::Drop(const KCLkpBaseWndSettings* pSettings) {
    const auto found = m_mapChains.find(pSettings);
    if (found == m_mapChains.end()) return;
    for (HWND h : found->second) {
        const auto below = m_mapBelow.find(h);
        if (below != m_mapBelow.end() && --below->second == 0) {
            m_mapBelow.erase(below);
            m_setBelow.Erase(h);
        }
    }
    m_mapChains.erase(found);
}

void WindowAncestry::Clear() {
    m_mapBelow.clear();
    m_setBelow.Clear();
    m_mapChains.clear();
}
