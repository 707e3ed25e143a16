// COM as far as the library uses it, and the shell's virtual desktop
// manager, with their Windows names, layouts and values. Served by the
// simulated desktop (virtual_desktop.cpp); a Windows build gets them from
// <objbase.h> and <shobjidl.h>.
//
//   IVirtualDesktopManager* pManager = nullptr;
//   CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
//                    IID_IVirtualDesktopManager, reinterpret_cast<void**>(&pManager));
//
// What the desktop promises:
// - CoInitializeEx counts per thread (S_OK the first time, S_FALSE after);
//   each success wants its CoUninitialize. CoCreateInstance needs it
//   (CO_E_NOTINITIALIZED otherwise), knows only the virtual desktop manager
//   (REGDB_E_CLASSNOTREG for any other class, and for it too when the desk
//   has no such service, as under Wine) and hands out a new reference.
// - The manager: GetWindowDesktopId gives the desktop a top-level window is
//   on; MoveWindowToDesktop moves it to a desktop that exists
//   (TYPE_E_ELEMENTNOTFOUND otherwise); IsWindowOnCurrentVirtualDesktop.
//   A handle that is no top-level window gives E_INVALIDARG. A desk whose
//   service refuses answers E_ACCESSDENIED to every call
//   (win32sim::SetVirtualDesktopService).
#pragma once

#if defined(_WIN32)
#include "win32/shobjidl.h"
#else

#include <cstdint>

#include "../export.h"
#include "../wintypes.h"
#include "winuser.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr CLSID CLSID_VirtualDesktopManager = {
    0xaa509086, 0x5ca9, 0x4c25, {0x8f, 0x95, 0x58, 0x9d, 0x3c, 0x07, 0xb4, 0x8a}};
inline constexpr IID IID_IVirtualDesktopManager = {
    0xa5cd92ff, 0x29be, 0x454c, {0x8d, 0x04, 0xd8, 0x28, 0x79, 0xfb, 0x3f, 0x1b}};
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802B);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_ALL = 0x17;

// The interfaces keep COM's shape: reference counted, released with
// Release(), never deleted by their users.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    ~IUnknown() = default;
};

struct IVirtualDesktopManager : IUnknown {
    virtual HRESULT IsWindowOnCurrentVirtualDesktop(HWND topLevelWindow,
                                                    BOOL* onCurrentDesktop) = 0;
    virtual HRESULT GetWindowDesktopId(HWND topLevelWindow, GUID* desktopId) = 0;
    virtual HRESULT MoveWindowToDesktop(HWND topLevelWindow, REFGUID desktopId) = 0;

  protected:
    ~IVirtualDesktopManager() = default;
};

LKP_API HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit);
LKP_API void CoUninitialize();
LKP_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext,
                                 REFIID riid, void** ppv);

#endif
