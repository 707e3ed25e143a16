// What the tool found out about windows opened on the desk: for each window
// its saved place, where it really opened and why, printed as a console table
// (and drawn by desktop_picture.h). `render` and `demo` share it.
//
//   std::vector<WindowReport> windows = ...;   // one per window opened
//   PrintWindowTable(windows, std::cout, "  ", 80);
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gen/file_result.h"
#include "platform/wintypes.h"

namespace lkptool {

// A monitor as a record names it: its rectangle and scale (96 dpi is 100 %).
struct MonitorOnRecord {
    RECT rect{};
    UINT dpi = 96;
};

struct WindowReport {
    std::u16string name;
    LONG id = -1;
    // The saved rectangle in the record's own coordinates (screen, or the
    // parent's client area for a child window); nothing without a record.
    std::optional<RECT> saved;
    bool savedMaximized = false;
    // `saved` is the normal rectangle of a place saved maximised.
    bool savedNormal = false;
    // Where the saved place came from when it is not the window's own
    // record, e.g. "family default" or "cascaded"; shown before it.
    std::string savedNote;
    // Where the window is, in screen coordinates, once it has opened (after a
    // posted maximise has been carried out).
    RECT opened{};
    bool maximized = false;
    // A child window: `saved` and `openedInParent` are in its parent's
    // client area.
    bool child = false;
    RECT openedInParent{};
    // Drawn as not at its saved place: with its saved outline and an arrow.
    bool moved = false;
    // The saved rectangle in screen coordinates, for the picture's outline.
    std::optional<RECT> savedOnScreen;
    std::string why;
    // A maximised window's normal-state rectangle (what restoring gives).
    std::optional<RECT> normal;
    // Monitor-aware records: the places kept for the other arrangements of
    // monitors, and every monitor the record refers to (drawn as unplugged
    // where the desk lacks it).
    std::vector<RECT> otherPlaces;
    std::vector<MonitorOnRecord> referencedMonitors;
};

// Which saved record placed a window, as known before it was created.
enum class PlaceSource {
    kNone,     // no record: the window opens where the application asks
    kOwn,      // the record of its own id
    kDefault,  // the record of its family's default id
    kCascade,  // a record cascaded from the one below its default id
};

// Fills `why` and `moved`, comparing the saved and the opened rectangle
// (for a child window, in its parent's client area).
void ExplainPlacement(WindowReport* report, PlaceSource source);

// "(200, 120) 1200x780".
std::string PlaceText(const RECT& rect);

// Within `width` terminal columns (text_table.h; kUnlimitedWidth for no limit).
void PrintWindowTable(const std::vector<WindowReport>& windows, std::ostream& out,
                      std::string_view indent, std::size_t width);

// Writes `bytes` to `path` in one step; false when that failed.
bool WriteOutputFile(const std::filesystem::path& path, const std::string& bytes);
// The same, saying which step failed and the system's reason.
Gen::FileResult WriteOutputFileResult(const std::filesystem::path& path, const std::string& bytes);

}  // namespace lkptool
