// The desk the tool lays windows out on, whichever backend it runs on: the
// simulated desktop of the Linux build (two monitors and a taskbar that the
// demo sets up and rearranges) or the real screen of the Windows build.
//
//   PrepareDemoDesk();                       // the demo's monitors, if it can
//   for (const DeskMonitor& m : DeskMonitors()) ...
//   std::optional<WindowPlace> place = PlaceOf(hWnd);
//   PumpWindowMessages();                    // posted maximise commands run
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "tools/number_text.h"

namespace lkptool {

struct DeskMonitor {
    RECT rect{};
    RECT work{};  // less the taskbar
    bool primary = false;
    UINT dpi = 96;  // its scale: 96 is 100 %
};

// The monitors in the platform's order.
std::vector<DeskMonitor> DeskMonitors();
// The taskbar's rectangle, if the desk has one.
std::optional<RECT> DeskTaskbar();

struct WindowPlace {
    RECT rect{};  // on the screen
    bool maximized = false;
};
// Where a window is now; nothing when the handle is no window.
std::optional<WindowPlace> PlaceOf(HWND hWnd);

// Delivers the thread's queued messages (painting, posted commands).
void PumpWindowMessages();

// Whether the desk is the simulated one, which the demo may rearrange
// (monitors unplugged, a laptop docked).
bool DeskIsSimulated();
// The demo's desk: two monitors (the second left of the primary) and a
// 40-pixel taskbar along the primary's bottom on the simulated desk; the real
// screen is left as it is.
void PrepareDemoDesk();
// Unplugs the monitor left of the primary one; false when the desk cannot.
bool UnplugLeftMonitor();
// Puts the simulated desk back as it was before the demo.
void FinishDemoDesk();

// Registers the window classes the demo's windows are made of, with a
// window procedure that paints each window's title in its client area.
void RegisterDemoWindowClasses();

// A path as the user types it in a shell beside the program: the path itself
// on Linux and Windows; under Wine, where the program sees Z:\tmp\demo, the
// Linux path (/tmp/demo) when Wine tells it.
std::string PathForUser(const std::filesystem::path& path);

// "1920 x 1080 at (0, 0), 150 %" (number_text.h).
inline std::string MonitorText(const DeskMonitor& monitor) {
    return MonitorText(monitor.rect, monitor.dpi);
}

}  // namespace lkptool
