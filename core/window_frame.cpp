#include "core/window_frame.h"

#include "platform/rect_equality.h"
#include "platform/win32/dwmapi.h"

namespace Lkp::detail {

namespace {

using IsWindowArrangedFn = BOOL(WINAPI*)(HWND);
using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

// A call of a module, by name, or null where the system lacks it. Looked up
// each time: a desk may gain or lose it (the simulated one does in tests).
template <class Fn>
Fn Find(HMODULE hModule, const char* pszName) {
    if (hModule == nullptr) return nullptr;
    const FARPROC proc = GetProcAddress(hModule, pszName);
    // Through void (*)(), which every function pointer type converts to and back.
    return proc ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc)) : nullptr;
}

HMODULE DwmModule() {
    // Loaded once from the system folder and kept for the process.
    static const HMODULE hDwm =
        LoadLibraryExW(TEXT("dwmapi.dll"), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return hDwm;
}

// The workspace's offset from the screen: the primary monitor's work area
// corner less its own.
POINT WorkspaceOffset() {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    const HMONITOR hPrimary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (hPrimary == nullptr || GetMonitorInfoW(hPrimary, &mi) == FALSE) return {0, 0};
    return {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
}

}  // namespace

RECT FrameInset(HWND hWnd) {
    const auto pfn = Find<DwmGetWindowAttributeFn>(DwmModule(), "DwmGetWindowAttribute");
    RECT rcWindow{}, rcVisible{};
    if (pfn == nullptr || GetWindowRect(hWnd, &rcWindow) == FALSE ||
        pfn(hWnd, DWMWA_EXTENDED_FRAME_BOUNDS, &rcVisible, sizeof(rcVisible)) != S_OK) {
        return {0, 0, 0, 0};
    }
    const RECT inset = {rcVisible.left - rcWindow.left, rcVisible.top - rcWindow.top,
                        rcWindow.right - rcVisible.right, rcWindow.bottom - rcVisible.bottom};
    for (const LONG side : {inset.left, inset.top, inset.right, inset.bottom}) {
        if (side < 0 || side > kMaxFrameInset) return {0, 0, 0, 0};
    }
    return inset;
}

bool IsArranged(HWND hWnd, const RECT& rcWindow, const RECT& rcNormal) {
    if (IsZoomed(hWnd) != FALSE || IsIconic(hWnd) != FALSE) return false;
    if (const auto pfn =
            Find<IsWindowArrangedFn>(GetModuleHandleW(TEXT("user32.dll")), "IsWindowArranged")) {
        return pfn(hWnd) != FALSE;
    }
    return !(rcWindow == rcNormal);
}

bool IsFullscreen(HWND hWnd, const RECT& rcWindow, const RECT& rcMonitor) {
    if (IsZoomed(hWnd) != FALSE || IsIconic(hWnd) != FALSE) return false;
    const DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE));
    return (dwStyle & WS_CAPTION) != WS_CAPTION && rcWindow.left <= rcMonitor.left &&
           rcWindow.top <= rcMonitor.top && rcWindow.right >= rcMonitor.right &&
           rcWindow.bottom >= rcMonitor.bottom;
}

std::optional<WINDOWPLACEMENT> ScreenPlacement(HWND hWnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (GetWindowPlacement(hWnd, &wp) == FALSE) return std::nullopt;
    if ((static_cast<DWORD>(GetWindowLongW(hWnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW) == 0) {
        const POINT off = WorkspaceOffset();
        OffsetRect(&wp.rcNormalPosition, off.x, off.y);
    }
    return wp;
}

}  // namespace Lkp::detail
