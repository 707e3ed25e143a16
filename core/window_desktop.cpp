#include "core/window_desktop.h"

#include <algorithm>

#include "platform/win32/shobjidl.h"

namespace Lkp::detail {

namespace {

GUID ToGuid(const DesktopId& id) {
    GUID g{};
    g.Data1 = id.m_dwData1;
    g.Data2 = id.m_wData2;
    g.Data3 = id.m_wData3;
    std::copy(id.m_abData4.begin(), id.m_abData4.end(), std::begin(g.Data4));
    return g;
}

DesktopId FromGuid(const GUID& g) {
    DesktopId id;
    id.m_dwData1 = g.Data1;
    id.m_wData2 = g.Data2;
    id.m_wData3 = g.Data3;
    std::copy(std::begin(g.Data4), std::end(g.Data4), id.m_abData4.begin());
    return id;
}

// The manager for the life of the object, or null; COM ready meanwhile.
class Manager {
  public:
    Manager() {
        const HRESULT hrInit = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_OK and S_FALSE each want their CoUninitialize; RPC_E_CHANGED_MODE
        // says COM is there already, in another apartment, which serves too.
        m_bUninit = SUCCEEDED(hrInit);
        if (FAILED(hrInit) && hrInit != RPC_E_CHANGED_MODE) return;
        void* pv = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                                       IID_IVirtualDesktopManager, &pv))) {
            m_p = static_cast<IVirtualDesktopManager*>(pv);
        }
    }
    ~Manager() {
        if (m_p != nullptr) m_p->Release();
        if (m_bUninit) CoUninitialize();
    }
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    IVirtualDesktopManager* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

  private:
    IVirtualDesktopManager* m_p = nullptr;
    bool m_bUninit = false;
};

}  // namespace

std::optional<DesktopId> DesktopOfWindow(HWND hWnd) {
    const Manager manager;
    GUID id{};
    if (!manager || FAILED(manager->GetWindowDesktopId(hWnd, &id))) return std::nullopt;
    const DesktopId out = FromGuid(id);
    if (out == DesktopId{}) return std::nullopt;  // GUID_NULL: on no desktop (yet)
    return out;
}

bool MoveWindowToDesktop(HWND hWnd, const DesktopId& id) {
    const Manager manager;
    return manager && SUCCEEDED(manager->MoveWindowToDesktop(hWnd, ToGuid(id)));
}

}  // namespace Lkp::detail
