// The desk on the simulated desktop of the Linux build.
#include "tools/desk.h"

#include "platform/win32/desktop.h"

namespace lkptool {

namespace {
constexpr LONG kTaskbarThickness = 40;
HMONITOR g_leftMonitor = nullptr;
}  // namespace

std::vector<DeskMonitor> DeskMonitors() {
    std::vector<DeskMonitor> out;
    for (const win32sim::MonitorState& m : win32sim::Monitors()) {
        out.push_back({m.rect, m.work, m.primary, m.dpi});
    }
    return out;
}

std::optional<RECT> DeskTaskbar() { return win32sim::Taskbar(); }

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

bool UnplugLeftMonitor() {
    const bool bDone = g_leftMonitor != nullptr && win32sim::RemoveMonitor(g_leftMonitor);
    g_leftMonitor = nullptr;
    return bDone;
}

void FinishDemoDesk() {
    g_leftMonitor = nullptr;
    win32sim::Reset();
}

// The simulated desktop makes windows of any class name.
void RegisterDemoWindowClasses() {}

std::string PathForUser(const std::filesystem::path& path) { return path.string(); }

}  // namespace lkptool
