// The desk on the real screen of the Windows build.
#include "tools/desk.h"

#include <iterator>

#include "platform/win32/winuser.h"

namespace lkptool {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR hMonitor, HDC /*hdc*/, LPRECT /*rect*/, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(hMonitor, &info)) {
        UINT dpiX = 96, dpiY = 96;
        if (GetDpiForMonitor(hMonitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) dpiX = 96;
        reinterpret_cast<std::vector<DeskMonitor>*>(data)->push_back(
            {info.rcMonitor, info.rcWork, (info.dwFlags & MONITORINFOF_PRIMARY) != 0, dpiX});
    }
    return TRUE;
}

// Paints the window's title in the middle of its client area, so that a
// picture of the screen shows which window is which.
LRESULT CALLBACK DemoWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(hWnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    const HDC hdc = BeginPaint(hWnd, &ps);
    wchar_t title[256] = {};
    GetWindowTextW(hWnd, title, static_cast<int>(std::size(title)));
    RECT client{};
    GetClientRect(hWnd, &client);
    SetBkMode(hdc, TRANSPARENT);
    DrawTextW(hdc, title, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(hWnd, &ps);
    return 0;
}

}  // namespace

std::vector<DeskMonitor> DeskMonitors() {
    std::vector<DeskMonitor> out;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&out));
    return out;
}

std::optional<RECT> DeskTaskbar() {
    APPBARDATA data{};
    data.cbSize = sizeof data;
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &data) == 0) return std::nullopt;
    return data.rc;
}

std::optional<WindowPlace> PlaceOf(HWND hWnd) {
    RECT rect{};
    if (!IsWindow(hWnd) || !GetWindowRect(hWnd, &rect)) return std::nullopt;
    return WindowPlace{rect, IsZoomed(hWnd) != FALSE};
}

void PumpWindowMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool DeskIsSimulated() { return false; }

std::string PathForUser(const std::filesystem::path& path) {
    // Wine's own export, absent on Windows: the Unix path of a DOS path, on
    // the process heap.
    using UnixNameOf = char*(__cdecl*)(const wchar_t*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto unixNameOf = kernel == nullptr
                                ? nullptr
                                : reinterpret_cast<UnixNameOf>(reinterpret_cast<void*>(
                                      GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (unixNameOf != nullptr) {
        if (char* name = unixNameOf(path.wstring().c_str())) {
            std::string text(name);
            HeapFree(GetProcessHeap(), 0, name);
            return text;
        }
    }
    return path.string();
}

void PrepareDemoDesk() {}

bool UnplugLeftMonitor() { return false; }

void FinishDemoDesk() {}

void RegisterDemoWindowClasses() {
    struct Class {
        const wchar_t* name;
        int colour;
    };
    const Class classes[] = {{L"DemoFrame", COLOR_APPWORKSPACE},
                             {L"DemoPane", COLOR_WINDOW},
                             {L"DemoDialog", COLOR_BTNFACE},
                             {L"DemoDocument", COLOR_WINDOW}};
    for (const Class& c : classes) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;  // the title stays in the middle
        wc.lpfnWndProc = &DemoWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(c.colour);
        wc.lpszClassName = c.name;
        RegisterClassExW(&wc);  // fails harmlessly when already registered
    }
}

}  // namespace lkptool
