// The Desktop Window Manager call the library makes, with its Windows name
// and values: the visible frame of a window, without the invisible resize
// border that Windows 10 and 11 draw around it. Served by the simulated
// desktop (dwm.cpp); a Windows build gets it from <dwmapi.h>.
//
//   RECT rcVisible;
//   DwmGetWindowAttribute(hWnd, DWMWA_EXTENDED_FRAME_BOUNDS, &rcVisible, sizeof(rcVisible));
//
// What the desktop promises: for a top-level window with WS_THICKFRAME in
// its normal state, the window rectangle less the invisible border on its
// left, right and bottom (win32sim::SetInvisibleBorder, scaled to the
// window's scale); maximised, the rectangle less its frame on every side;
// any other window, its rectangle. E_HANDLE for a handle that is no window,
// E_INVALIDARG for another attribute or a size other than sizeof(RECT).
// Load it with GetProcAddress: dwmapi.dll may lack it (and Wine answers
// E_NOTIMPL).
#pragma once

#if defined(_WIN32)
#include "win32/dwmapi.h"
#else

#include "../export.h"
#include "../wintypes.h"
#include "winuser.h"

using PVOID = void*;

inline constexpr DWORD DWMWA_EXTENDED_FRAME_BOUNDS = 9;

inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006);

LKP_API HRESULT DwmGetWindowAttribute(HWND hwnd, DWORD dwAttribute, PVOID pvAttribute,
                                      DWORD cbAttribute);

#endif
