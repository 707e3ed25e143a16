// Desktop layouts given on the command line: monitors as WxH[+X+Y] and the
// taskbar as an edge of the primary monitor or a rectangle. The first monitor
// is the primary one. A monitor without a position is put to the right of the
// one before it (the first at 0,0). Offsets carry their own signs, so a
// monitor left of the primary is 1920x1080-1920+0.
//
//   std::optional<MonitorSpec> m = ParseMonitorSpec("1920x1080-1920+0");
//   std::vector<RECT> rects = LayOutMonitors({*m});
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace lkptool {

struct MonitorSpec {
    LONG width = 0;
    LONG height = 0;
    std::optional<POINT> origin;
};

enum class TaskbarEdge { kBottom, kTop, kLeft, kRight };

// A taskbar along an edge of the primary monitor, `thickness` pixels thick,
// or at an explicit rectangle.
struct TaskbarSpec {
    std::optional<TaskbarEdge> edge;
    LONG thickness = 40;
    std::optional<RECT> rect;
};

// Nothing when the text is not WxH[(+|-)X(+|-)Y] with W and H from 1 to
// 100000 and offsets within +-1000000.
std::optional<MonitorSpec> ParseMonitorSpec(std::string_view text);

// "bottom", "top", "left" or "right", optionally ":THICKNESS" (1 to 1000), or
// a rectangle WxH(+|-)X(+|-)Y.
std::optional<TaskbarSpec> ParseTaskbarSpec(std::string_view text);

// Monitor rectangles in screen coordinates, in the order given.
std::vector<RECT> LayOutMonitors(const std::vector<MonitorSpec>& monitors);

// The taskbar rectangle on a desktop whose primary monitor is `primary`.
RECT TaskbarRect(const TaskbarSpec& spec, const RECT& primary);

// The syntax, for error messages.
inline constexpr const char* kMonitorSyntax = "WxH[+X+Y], e.g. 1920x1080 or 1920x1080-1920+0";
inline constexpr const char* kTaskbarSyntax =
    "bottom|top|left|right[:THICKNESS] or WxH+X+Y, e.g. bottom:40";

}  // namespace lkptool
