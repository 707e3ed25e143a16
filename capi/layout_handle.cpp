#include "capi/layout_handle.h"

#include <algorithm>
#include <string>
#include <utility>

#include "capi/call_guard.h"
#include "capi/tracked_window.h"

namespace Lkp::capi {

Layout::Layout() : m_dwThread(GetCurrentThreadId()), m_handler(true) {}

Layout::~Layout() {
    // Each window forgets its registration while the handler is still there.
    m_vecTracked.clear();
}

TrackedWindow* Layout::FindTracked(LONG lId) const {
    for (const auto& pWindow : m_vecTracked) {
        if (pWindow->Id() == lId) return pWindow.get();
    }
    return nullptr;
}

TrackedWindow* Layout::FindTracked(HWND hWnd) const {
    for (const auto& pWindow : m_vecTracked) {
        if (hWnd != nullptr && pWindow->Handle() == hWnd) return pWindow.get();
    }
    return nullptr;
}

TrackedWindow& Layout::Adopt(std::unique_ptr<TrackedWindow> pWindow) {
    m_vecTracked.push_back(std::move(pWindow));
    return *m_vecTracked.back();
}

void Layout::Drop(const TrackedWindow* pWindow) {
    const auto it = std::find_if(m_vecTracked.begin(), m_vecTracked.end(),
                                 [pWindow](const auto& p) { return p.get() == pWindow; });
    if (it == m_vecTracked.end()) return;
    // Out of the list first: the window's destruction must not find itself.
    std::unique_ptr<TrackedWindow> pGone = std::move(*it);
    m_vecTracked.erase(it);
}

Layout& NeedLayout(lkp_layout* pHandle) {
    Need(pHandle, "layout");
    Layout* pLayout = Lookup<Layout>(pHandle);
    if (pLayout == nullptr) {
        Fail(LKP_ERR_HANDLE, "not an open layout (closed already, or never opened)");
    }
    if (pLayout->Thread() != GetCurrentThreadId()) {
        Fail(LKP_ERR_THREAD, "the layout belongs to thread " + std::to_string(pLayout->Thread()) +
                                 ", not to this one (" + std::to_string(GetCurrentThreadId()) +
                                 ")");
    }
    return *pLayout;
}

}  // namespace Lkp::capi
