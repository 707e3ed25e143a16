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
// Unplugs the monitor left of the primary one and says which it was;
// nothing when the desk cannot.
std::optional<DeskMonitor> UnplugLeftMonitor();
// Puts the simulated desk back as it was before the demo.
void FinishDemoDesk();

// Registers the window classes the demo's windows are made of, with a
// window procedure that paints each window's title in its client area.
void RegisterDemoWindowClasses();

// A list of columns shown in a window: on Windows a real list view
// (SysListView32 in report view), whose columns the user can widen, drag and
// hide (a width of 0); on the simulated desk a child window whose columns
// the desk keeps for it. `rect` is in the parent's client area.
struct ListColumn {
    std::string title;
    LONG width = 0;     // 0 when hidden
    LONG position = 0;  // its place from the left, from 0
};
HWND CreateColumnList(HWND parent, const RECT& rect);
// Shows `columns` (in the order of their ids) with `rows` of cells.
void ShowColumns(HWND list, const std::vector<ListColumn>& columns,
                 const std::vector<std::vector<std::string>>& rows);
// The columns as the list shows them now: widths and positions.
std::vector<ListColumn> ReadColumns(HWND list);

// A path as the user types it in a shell beside the program: the path itself
// on Linux and Windows; under Wine, where the program sees Z:\tmp\demo, the
// Linux path (/tmp/demo) when Wine tells it.
std::string PathForUser(const std::filesystem::path& path);

// "1920 x 1080 at (0, 0), 150 %" (number_text.h).
inline std::string MonitorText(const DeskMonitor& monitor) {
    return MonitorText(monitor.rect, monitor.dpi);
}

}  // namespace lkptool
