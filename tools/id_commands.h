// The `id` and `default-id` commands: the window ids that the library gives a
// window name (HashID) and a member of a numbered window family (SetDefault),
// so a developer can find a window's entry in a settings file.
//
//   RunId({"Main frame", std::nullopt}, console);   // prints the id of "Main frame"
//   RunDefaultId({"1", "5"}, console);              // prints 66105 (0x00010239)
#pragma once

#include <optional>
#include <string>

#include "tools/diagnostics.h"

namespace lkptool {

struct IdOptions {
    std::string name;                   // UTF-8, as given on the command line
    std::optional<std::string> number;  // the second HashID argument, if any
};

struct DefaultIdOptions {
    std::string group;
    std::string index;
};

int RunId(const IdOptions& options, Console& console);
int RunDefaultId(const DefaultIdOptions& options, Console& console);

}  // namespace lkptool
