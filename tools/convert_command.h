// The `convert` command: any settings file the library reads (XML or legacy
// text) written as an XML settings file. The output is written by the
// library's writer, which replaces the file in one step, and is then read
// back and compared, so a reported success means OUT holds the settings. A
// damaged input would silently lose what follows the damage, so it is
// converted only when asked to (`--force`), and when OUT is IN itself the
// damaged file is first kept beside it.
//
//   RunConvert({"old-positions.txt", "positions.xml"}, console);
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/diagnostics.h"

namespace lkptool {

struct ConvertOptions {
    std::filesystem::path in;
    std::filesystem::path out;  // may be the same path as `in`
    // A damaged input is refused (OUT untouched) unless this is set; then the
    // records read before the damage are written, and an input that OUT
    // replaces is kept as `<name>.damaged` first.
    bool force = false;
    // The desk the file came from, WxH[+X+Y] each (the first is the primary):
    // a legacy file's windows that lie on none of its monitors are moved to
    // (100, 100). None: one primary monitor of the file's own resolution.
    std::vector<std::string> monitors;
    // A legacy file's windows that lie on no monitor of that desk are
    // written moved to (100, 100), as the library's legacy reading moves
    // them; without it they keep the places the file holds.
    bool fit = false;
};

int RunConvert(const ConvertOptions& options, Console& console);

}  // namespace lkptool
