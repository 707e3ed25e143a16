#include "tools/screen_setup.h"

#include "platform/win32/desktop.h"
#include "tools/desktop_layout.h"
#include "tools/settings_source.h"

namespace lkptool {

void UseScreenOf(const Lkp::ScreenResolution& resolution) {
    win32sim::Reset();
    if (IsUsableResolution(resolution)) {
        win32sim::SetPrimaryResolution(resolution.m_lX, resolution.m_lY);
    }
}

std::optional<std::string> UseDesk(const std::vector<std::string>& monitors,
                                   const std::optional<std::string>& taskbarText,
                                   const Lkp::ScreenResolution& resolution) {
    std::vector<MonitorSpec> specs;
    for (const std::string& text : monitors) {
        const std::optional<MonitorSpec> spec = ParseMonitorSpec(text);
        if (!spec)
            return "--monitor: expected " + std::string(kMonitorSyntax) + ", got '" + text + "'";
        specs.push_back(*spec);
    }
    std::optional<TaskbarSpec> taskbar;
    if (taskbarText) {
        taskbar = ParseTaskbarSpec(*taskbarText);
        if (!taskbar) {
            return "--taskbar: expected " + std::string(kTaskbarSyntax) + ", got '" + *taskbarText +
                   "'";
        }
    }
    if (specs.empty()) {
        const bool usable = IsUsableResolution(resolution);
        specs.push_back(
            {usable ? resolution.m_lX : 1920, usable ? resolution.m_lY : 1080, POINT{0, 0}});
    }

    win32sim::Reset();
    win32sim::RemoveAllMonitors();
    const std::vector<RECT> rects = LayOutMonitors(specs);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        win32sim::AddMonitor(rects[i], i == 0);
    }
    if (taskbar) {
        if (taskbar->rect) {
            win32sim::SetTaskbar(*taskbar->rect);
        } else {
            static constexpr UINT kEdges[] = {ABE_BOTTOM, ABE_TOP, ABE_LEFT, ABE_RIGHT};
            win32sim::DockTaskbar(kEdges[static_cast<int>(*taskbar->edge)], taskbar->thickness);
        }
    }
    return std::nullopt;
}

}  // namespace lkptool
