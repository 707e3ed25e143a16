// COM's few calls and the shell's virtual desktop manager on the simulated
// desktop. Declared in shobjidl.h (the Win32 names) and desktop_shell.h (the
// desk's side).
#include <algorithm>
#include <atomic>

#include "platform/win32/desktop_state.h"

using namespace win32sim::detail;

namespace {

// How many CoInitializeEx calls of this thread CoUninitialize has not yet undone. It is per
// thread, so COM started on one thread does not let another through the check in CoCreateInstance.
thread_local int tlsComInits = 0;

// Gives end() for an unknown id. The iterator points into the shared vector, so it holds just
// while the caller keeps the lock and adds or removes no desktop.
std::vector<VirtualDesktopRec>::iterator FindDesktop(Desktop& d, REFGUID id) {
    auto& desktops = d.shell.virtualDesktops;
    return std::find_if(desktops.begin(), desktops.end(),
                        [&id](const VirtualDesktopRec& v) { return v.id == id; });
}

// The desktop holding hWnd, or end().
std::vector<VirtualDesktopRec>::iterator DesktopOf(Desktop& d, HWND hWnd) {
    auto& desktops = d.shell.virtualDesktops;
    // The first match is enough: a window is in at most one list, because moves call Leave before
    // adding it and JoinCurrentDesktop skips a window that already has a desktop.
    return std::find_if(desktops.begin(), desktops.end(), [hWnd](const VirtualDesktopRec& v) {
        return std::find(v.windows.begin(), v.windows.end(), hWnd) != v.windows.end();
    });
}

// Takes hWnd out of whichever list holds it; does nothing when it is on no desktop. Callers add it
// to its new list afterwards, in the same locked section, so no other thread that takes the lock
// sees it on two desktops or on none.
void Leave(Desktop& d, HWND hWnd) {
    for (VirtualDesktopRec& v : d.shell.virtualDesktops) {
        v.windows.erase(std::remove(v.windows.begin(), v.windows.end(), hWnd), v.windows.end());
    }
}

// Desktops hold top-level windows, so a child window is turned away here just like a dead handle.
bool IsTopLevelWindow(Desktop& d, HWND hWnd) {
    const WindowRec* p = FindLive(d, hWnd);
    return p != nullptr && p->parent == nullptr;
}

// The one manager object: its reference count is COM's business, its state
// the desktop's.
class Manager final : public IVirtualDesktopManager {
  public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IVirtualDesktopManager) {
            *ppv = static_cast<IVirtualDesktopManager*>(this);
            // By COM's rule the pointer handed out carries a reference, which the caller gives
            // back with Release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    // Reaching zero deletes nothing: the object is the static one from TheManager, and a later
    // CoCreateInstance counts up from zero again.
    ULONG Release() override { return --m_nRefs; }

    HRESULT IsWindowOnCurrentVirtualDesktop(HWND hWnd, BOOL* pOn) override {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        // Read on each call, so a refusal set after the manager was created also takes effect. It
        // comes before the argument checks: a null pointer then gives E_ACCESSDENIED, not
        // E_POINTER.
        if (d.shell.desktopService == win32sim::VirtualDesktopService::refused) {
            return E_ACCESSDENIED;
        }
        if (pOn == nullptr) return E_POINTER;
        if (!IsTopLevelWindow(d, hWnd)) return E_INVALIDARG;
        // A top-level window that is on no desktop is not an error: the answer is FALSE with S_OK.
        const auto it = DesktopOf(d, hWnd);
        *pOn = it != d.shell.virtualDesktops.end() &&
                       it - d.shell.virtualDesktops.begin() ==
                           static_cast<std::ptrdiff_t>(d.shell.currentDesktop)
                   ? TRUE
                   : FALSE;
        return S_OK;
    }
    HRESULT GetWindowDesktopId(HWND hWnd, GUID* pId) override {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        if (d.shell.desktopService == win32sim::VirtualDesktopService::refused) {
            return E_ACCESSDENIED;
        }
        if (pId == nullptr) return E_POINTER;
        if (!IsTopLevelWindow(d, hWnd)) return E_INVALIDARG;
        // A window on no desktop gives GUID_NULL with S_OK, so callers have to look at the id as
        // well as the result.
        const auto it = DesktopOf(d, hWnd);
        *pId = it != d.shell.virtualDesktops.end() ? it->id : GUID_NULL;
        return S_OK;
    }
    HRESULT MoveWindowToDesktop(HWND hWnd, REFGUID id) override {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        if (d.shell.desktopService == win32sim::VirtualDesktopService::refused) {
            return E_ACCESSDENIED;
        }
        if (!IsTopLevelWindow(d, hWnd)) return E_INVALIDARG;
        // The target is found before Leave runs, so an unknown id leaves the window where it was.
        // Leave changes the window lists but not the vector of desktops, so the iterator stays
        // valid.
        const auto it = FindDesktop(d, id);
        if (it == d.shell.virtualDesktops.end()) return TYPE_E_ELEMENTNOTFOUND;
        Leave(d, hWnd);
        it->windows.push_back(hWnd);
        return S_OK;
    }

  private:
    std::atomic<ULONG> m_nRefs{0};
};

Manager& TheManager() {
    static Manager* const pManager = new Manager;  // never destroyed: outlives every user
    return *pManager;
}

}  // namespace

namespace win32sim::detail {

void JoinCurrentDesktop(Desktop& d, HWND hWnd) {
    auto& desktops = d.shell.virtualDesktops;
    // Moved to a desktop while its creation hooks ran: it stays there.
    if (desktops.empty() || DesktopOf(d, hWnd) != desktops.end()) return;
    // The index is held to the last desktop: with two desktops and a current index of 5, the
    // window would go to index 1.
    desktops[std::min(d.shell.currentDesktop, desktops.size() - 1)].windows.push_back(hWnd);
}

}  // namespace win32sim::detail

HRESULT CoInitializeEx(void* /*pvReserved*/, DWORD /*dwCoInit*/) {
    // The first call on a thread gives S_OK and nested ones S_FALSE; both count, so each needs its
    // own CoUninitialize.
    return tlsComInits++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    // A surplus call is ignored; a negative count would make the next CoInitializeEx answer
    // S_FALSE and let CoCreateInstance through.
    if (tlsComInits > 0) --tlsComInits;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD /*dwClsContext*/, REFIID riid,
                         void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (tlsComInits == 0) return CO_E_NOTINITIALIZED;
    if (pUnkOuter != nullptr) return E_NOINTERFACE;  // no aggregation
    {
        Desktop& d = State();
        std::lock_guard lock(d.mutex);
        // An absent service looks the same as an unknown class. A refused one passes: the object
        // is created and its calls fail instead.
        if (!(rclsid == CLSID_VirtualDesktopManager) ||
            d.shell.desktopService == win32sim::VirtualDesktopService::absent) {
            return REGDB_E_CLASSNOTREG;
        }
    }
    // QueryInterface takes the caller's reference; for an interface it does not know it takes none
    // and leaves *ppv null.
    return TheManager().QueryInterface(riid, ppv);
}

namespace win32sim {

void SetVirtualDesktopService(VirtualDesktopService service) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    d.shell.desktopService = service;
}

GUID CurrentVirtualDesktop() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    // With no desktops, at() throws std::out_of_range rather than reading past the end.
    return d.shell.virtualDesktops.at(d.shell.currentDesktop).id;
}

GUID AddVirtualDesktop() {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    VirtualDesktopRec v;
    // The ids differ in their first field alone: a counter of 3 gives 0x4c4b5003. The counter does
    // not go down when a desktop is removed, so a stale id does not come to mean a newer desktop.
    v.id = {0x4c4b5000u + d.shell.nextDesktop++, 0x5644, 0x4553, {0x4b, 0, 0, 0, 0, 0, 0, 1}};
    d.shell.virtualDesktops.push_back(v);
    return v.id;
}

bool RemoveVirtualDesktop(REFGUID id) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    auto& desktops = d.shell.virtualDesktops;
    const auto it = FindDesktop(d, id);
    // The last desktop stays, so there is one left to take the windows.
    if (it == desktops.end() || desktops.size() == 1) return false;
    const std::size_t index = static_cast<std::size_t>(it - desktops.begin());
    // Taken out before erase destroys the record and its list.
    std::vector<HWND> orphans = std::move(it->windows);
    desktops.erase(it);
    if (d.shell.currentDesktop == index) {
        d.shell.currentDesktop = 0;
    } else if (d.shell.currentDesktop > index) {
        // Keeps the index on the same desktop after the shift: with A, B, C and C current (2),
        // removing A makes it 1, still C. When the current desktop itself goes, the first one left
        // becomes current.
        --d.shell.currentDesktop;
    }
    auto& home = desktops[d.shell.currentDesktop].windows;
    home.insert(home.end(), orphans.begin(), orphans.end());
    return true;
}

bool SwitchVirtualDesktop(REFGUID id) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const auto it = FindDesktop(d, id);
    if (it == d.shell.virtualDesktops.end()) return false;
    // Just the index changes; no window is shown, hidden or told.
    d.shell.currentDesktop = static_cast<std::size_t>(it - d.shell.virtualDesktops.begin());
    return true;
}

// Does what Manager::MoveWindowToDesktop does but does not ask desktopService, so it works while
// the service is refused or absent.
bool MoveWindowToVirtualDesktop(HWND hWnd, REFGUID id) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    const auto it = FindDesktop(d, id);
    if (it == d.shell.virtualDesktops.end() || !IsTopLevelWindow(d, hWnd)) return false;
    Leave(d, hWnd);
    it->windows.push_back(hWnd);
    return true;
}

// No value means either that hWnd is no live top-level window or that it is on no desktop.
std::optional<GUID> VirtualDesktopOf(HWND hWnd) {
    Desktop& d = State();
    std::lock_guard lock(d.mutex);
    if (!IsTopLevelWindow(d, hWnd)) return std::nullopt;
    const auto it = DesktopOf(d, hWnd);
    if (it == d.shell.virtualDesktops.end()) return std::nullopt;
    return it->id;
}

}  // namespace win32sim
