// The `convert` command: any settings file the library reads (XML or legacy
// text) written as an XML settings file. The output is written by the
// library's writer, which replaces the file in one step, and is then read
// back and compared, so a reported success means OUT holds the settings. A
// legacy file that is damaged partway would silently lose its later windows,
// so it is converted only when asked to (`--partial`).
//
//   RunConvert({"old-positions.txt", "positions.xml"}, console);
#pragma once

#include <filesystem>

#include "tools/diagnostics.h"

namespace lkptool {

struct ConvertOptions {
    std::filesystem::path in;
    std::filesystem::path out;  // may be the same path as `in`
    // A legacy file damaged partway is refused (OUT untouched) unless this is
    // set; then the windows read before the damage are written.
    bool partial = false;
};

int RunConvert(const ConvertOptions& options, Console& console);

}  // namespace lkptool
