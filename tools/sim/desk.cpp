// The desk on the simulated desktop of the Linux build.
#include "tools/desk.h"

#include <map>

#include "platform/win32/desktop.h"

namespace lkptool {

namespace {
constexpr LONG kTaskbarThickness = 40;
// Set by PrepareDemoDesk and cleared by UnplugLeftMonitor and FinishDemoDesk, so the handle is
// kept only while the demo's left monitor is on the desk.
HMONITOR g_leftMonitor = nullptr;
// The columns of each list the demo made, as the list would show them.
std::map<HWND, std::vector<ListColumn>>& Lists() {
    static std::map<HWND, std::vector<ListColumn>> lists;
    return lists;
}
}  // namespace

std::vector<DeskMonitor> DeskMonitors() {
    std::vector<DeskMonitor> out;
    for (const win32sim::MonitorState& m : win32sim::Monitors()) {
        out.push_back({m.rect, m.work, m.primary, m.dpi});
    }
    return out;
}

std::optional<RECT> DeskTaskbar() { return win32sim::Taskbar(); }

// Gives nothing when the simulator has no window for the handle, so a caller must test the result
// before using the rectangle.
std::optional<WindowPlace> PlaceOf(HWND hWnd) {
    const auto state = win32sim::Window(hWnd);
    if (!state) return std::nullopt;
    return WindowPlace{state->rect, state->maximized};
}

void PumpWindowMessages() { win32sim::PumpMessages(); }

bool DeskIsSimulated() { return true; }

void PrepareDemoDesk() {
    win32sim::Reset();
    g_leftMonitor = win32sim::UseTwoMonitors().left;
    win32sim::DockTaskbar(ABE_BOTTOM, kTaskbarThickness);
}

// The monitor's description is copied before the removal, because afterwards it can no longer be
// found in the monitor list.
std::optional<DeskMonitor> UnplugLeftMonitor() {
    std::optional<DeskMonitor> unplugged;
    for (const win32sim::MonitorState& m : win32sim::Monitors()) {
        if (m.handle == g_leftMonitor) unplugged = DeskMonitor{m.rect, m.work, m.primary, m.dpi};
    }
    // A failed removal also empties the result, so a returned monitor is one that really left the
    // desk.
    if (!unplugged || !win32sim::RemoveMonitor(g_leftMonitor)) unplugged.reset();
    g_leftMonitor = nullptr;
    return unplugged;
}

// The column lists are keyed by window handle, so they go together with the desktop; a later
// window given the same handle would otherwise show old columns.
void FinishDemoDesk() {
    g_leftMonitor = nullptr;
    Lists().clear();
    win32sim::Reset();
}

// The simulated desktop makes windows of any class name.
void RegisterDemoWindowClasses() {}

std::string PathForUser(const std::filesystem::path& path) { return path.string(); }

// The rectangle holds edges while the window call takes a size, hence the subtractions. A list
// that was created starts with no columns; a failed creation returns null and leaves no entry.
HWND CreateColumnList(HWND parent, const RECT& rect) {
    const HWND list = CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                      rect.left, rect.top, rect.right - rect.left,
                                      rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    if (list != nullptr) Lists()[list] = {};
    return list;
}

// Replaces the whole column set of the list. The rows are ignored, since only columns are kept
// here.
void ShowColumns(HWND list, const std::vector<ListColumn>& columns,
                 const std::vector<std::vector<std::string>>& /*rows*/) {
    Lists()[list] = columns;
}

// Looks the handle up with find, because indexing the map would add an entry for an unknown list;
// such a list reads as having no columns.
std::vector<ListColumn> ReadColumns(HWND list) {
    const auto found = Lists().find(list);
    return found == Lists().end() ? std::vector<ListColumn>{} : found->second;
}

}  // namespace lkptool
