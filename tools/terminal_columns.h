// The width of the terminal standard output goes to, as the system tells it:
// the POSIX terminal's window size here, the console's screen buffer window
// on Windows (win32/terminal_columns.cpp).
//
//   std::optional<std::size_t> columns = ConsoleColumns();   // nothing for a pipe
#pragma once

#include <cstddef>
#include <optional>

namespace lkptool {

// Nothing when standard output is no terminal or its width is unknown.
std::optional<std::size_t> ConsoleColumns();

}  // namespace lkptool
