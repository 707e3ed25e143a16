// Windows: the console window's width; nothing when standard output is a
// file or a pipe (also a Unix pipe under Wine).
#include "tools/terminal_columns.h"

#include "platform/win32/winuser.h"

namespace lkptool {

std::optional<std::size_t> ConsoleColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr || !GetConsoleScreenBufferInfo(out, &info)) {
        return std::nullopt;
    }
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (columns <= 0) return std::nullopt;
    return static_cast<std::size_t>(columns);
}

}  // namespace lkptool
