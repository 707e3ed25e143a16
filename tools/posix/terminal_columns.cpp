/*
 * Reports the terminal's width in columns, or nothing when standard output is no terminal or its
 * width is zero.
 */
#include "tools/terminal_columns.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace lkptool {

std::optional<std::size_t> ConsoleColumns() {
    winsize size{};
    if (::isatty(STDOUT_FILENO) == 0 || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 ||
        size.ws_col == 0) {
        return std::nullopt;
    }
    return size.ws_col;
}

}  // namespace lkptool
