#include "core/window_ancestry.h"

namespace {

// Deeper than any real window tree; a cycle in a broken tree ends here.
constexpr std::size_t kMaxDepth = 64;

}  // namespace

// By where the window lies, not by its style: a window whose WS_CHILD was
// taken away still lies in its parent and goes with it.
HWND WindowAbove(HWND hWnd) {
    const HWND hParent = GetAncestor(hWnd, GA_PARENT);
    if (hParent != nullptr && hParent != GetDesktopWindow()) return hParent;
    return GetWindow(hWnd, GW_OWNER);
}

bool IsWindowBelow(HWND hWnd, HWND hAncestor) {
    std::size_t nDepth = 0;
    for (HWND h = WindowAbove(hWnd); h != nullptr && nDepth < kMaxDepth;
         h = WindowAbove(h), ++nDepth) {
        if (h == hAncestor) return true;
    }
    return false;
}

void WindowAncestry::Record(const KCLkpBaseWndSettings* pSettings, HWND hParentOrOwner) {
    Drop(pSettings);
    std::vector<HWND> chain;
    for (HWND h = hParentOrOwner; h != nullptr && chain.size() < kMaxDepth; h = WindowAbove(h)) {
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
