// The desk on the real screen of the Windows build.
#include "tools/desk.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/gen/utf.h"
#include "platform/rect_equality.h"
#include "platform/win32/winuser.h"

// After <windows.h>, which it needs.
#include <commctrl.h>

namespace lkptool {

namespace {

// EnumDisplayMonitors calls this once per monitor; `data` carries the address of the vector in
// DeskMonitors, so both casts must name the same type. A monitor whose info cannot be read is left
// out, and TRUE lets the enumeration go on to the next.
BOOL CALLBACK AddMonitor(HMONITOR hMonitor, HDC /*hdc*/, LPRECT /*rect*/, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(hMonitor, &info)) {
        UINT dpiX = 96, dpiY = 96;
        // 96 dpi is 100 % scale. Only the horizontal value is stored, so only dpiX is put back on
        // failure.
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
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    const HDC hdc = BeginPaint(hWnd, &ps);
    wchar_t title[256] = {};
    GetWindowTextW(hWnd, title, static_cast<int>(std::size(title)));
    RECT client{};
    GetClientRect(hWnd, &client);
    SetBkMode(hdc, TRANSPARENT);
    // DT_VCENTER works only together with DT_SINGLELINE. The buffer cuts the title at 255
    // characters.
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
    // A taskbar takes its share of a work area; Wine without a desktop shell
    // answers with a strip of 1 pixel that takes none, which is no taskbar.
    const std::vector<DeskMonitor> monitors = DeskMonitors();
    // One reserved strip on one monitor is enough: a 1920x1080 monitor with a 1920x1040 work area
    // counts, while work areas equal to the full rectangles everywhere give nothing.
    const bool takesRoom = std::any_of(monitors.begin(), monitors.end(),
                                       [](const DeskMonitor& m) { return !(m.work == m.rect); });
    if (!takesRoom) return std::nullopt;
    return data.rc;
}

// The rectangle is the current one in screen coordinates, so for a maximised window it is not the
// one that restoring gives. A null or destroyed handle gives nothing.
std::optional<WindowPlace> PlaceOf(HWND hWnd) {
    RECT rect{};
    if (!IsWindow(hWnd) || !GetWindowRect(hWnd, &rect)) return std::nullopt;
    return WindowPlace{rect, IsZoomed(hWnd) != FALSE};
}

// Empties the calling thread's queue and returns without waiting. Messages posted while others are
// being dispatched are handled in the same call, so a posted maximise has been carried out
// afterwards.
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
        // The text is copied before the buffer is freed. A null answer falls through to the path
        // as it stands.
        if (char* name = unixNameOf(path.wstring().c_str())) {
            std::string text(name);
            HeapFree(GetProcessHeap(), 0, name);
            return text;
        }
    }
    return path.string();
}

void PrepareDemoDesk() {}

std::optional<DeskMonitor> UnplugLeftMonitor() { return std::nullopt; }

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
        // GetSysColorBrush takes the plain colour index, without the + 1 needed when an index
        // itself is cast to a brush. The system owns the brush, so nothing deletes it.
        wc.hbrBackground = GetSysColorBrush(c.colour);
        wc.lpszClassName = c.name;
        RegisterClassExW(&wc);  // fails harmlessly when already registered
    }
}

HWND CreateColumnList(HWND parent, const RECT& rect) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    // The list view class must be registered by the call above before this one can find it. `rect`
    // is in the parent's client area, and LVS_REPORT is the view that shows the columns
    // ShowColumns sets.
    return CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT,
                           rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void ShowColumns(HWND list, const std::vector<ListColumn>& columns,
                 const std::vector<std::vector<std::string>>& rows) {
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // Deletes column 0 again and again, the others moving down, until the message fails because
    // none is left.
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0) != FALSE) {
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::wstring title = Gen::Utf16ToWide(Gen::Utf8ToUtf16(columns[i].title));
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = columns[i].width;
        column.pszText = title.data();
        column.iSubItem = static_cast<int>(i);
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    // The order from the left: the index of the column at each place.
    std::vector<int> order(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) order[i] = static_cast<int>(i);
    // Positions 2, 0, 1 give the order 1, 2, 0, so column 1 is leftmost. Equal positions keep the
    // order of `columns`.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return columns[a].position < columns[b].position; });
    SendMessageW(list, LVM_SETCOLUMNORDERARRAY, order.size(),
                 reinterpret_cast<LPARAM>(order.data()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size() && c < columns.size(); ++c) {
            std::wstring text = Gen::Utf16ToWide(Gen::Utf8ToUtf16(rows[r][c]));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = text.data();
            // The first cell creates the row and the later ones fill it, so cell 0 must come
            // first. The insert takes its row from iItem, the text message from wParam.
            SendMessageW(list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, c == 0 ? 0 : r,
                         reinterpret_cast<LPARAM>(&item));
        }
    }
}

std::vector<ListColumn> ReadColumns(HWND list) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // Without a header window, or when the count fails with -1, the result is an empty list.
    const int count =
        header == nullptr ? 0 : static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    std::vector<ListColumn> columns(static_cast<std::size_t>(std::max(count, 0)));
    std::vector<int> order(columns.size());
    if (!order.empty()) {
        SendMessageW(list, LVM_GETCOLUMNORDERARRAY, order.size(),
                     reinterpret_cast<LPARAM>(order.data()));
    }
    // Reverses what ShowColumns does: the order 1, 2, 0 gives columns 0, 1, 2 the positions 2, 0,
    // 1. The cast turns a negative index into a huge one, so the check below rejects that too.
    for (std::size_t place = 0; place < order.size(); ++place) {
        const auto index = static_cast<std::size_t>(order[place]);
        if (index < columns.size()) columns[index].position = static_cast<LONG>(place);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        wchar_t title[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = static_cast<int>(std::size(title));
        // The control writes the title into the local buffer, cut at 63 characters.
        SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        columns[i].width = column.cx;
        columns[i].title = Gen::Utf16ToUtf8(Gen::WideToUtf16(title));
    }
    return columns;
}

}  // namespace lkptool
