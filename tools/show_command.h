// The `show` command: lists the screen resolution and every saved window of
// a settings file, XML or legacy text.
//
//   RunShow({"settings.xml", /*tables=*/true, /*json=*/false}, console);
#pragma once

#include <filesystem>

#include "tools/diagnostics.h"

namespace lkptool {

struct ShowOptions {
    std::filesystem::path file;
    bool tables = false;  // every saved column and row
    bool json = false;
};

int RunShow(const ShowOptions& options, Console& console);

}  // namespace lkptool
