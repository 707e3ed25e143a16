/*
 * Looks up what stands at a path and returns the reason not to replace it, testing for a folder,
 * then for other special files, then for the write bits.
 */
#include "tools/output_target.h"

namespace lkptool {

std::optional<std::string> OutputProblem(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // This form does not throw, and ec is not read afterwards: a missing file shows in the status
    // itself.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return std::nullopt;  // a new file, or a link to where one goes
    if (fs::is_directory(status)) return "is a folder; nothing written";
    if (!fs::is_regular_file(status)) {
        const char* what = fs::is_fifo(status)             ? "a FIFO"
                           : fs::is_character_file(status) ? "a character device"
                           : fs::is_block_file(status)     ? "a block device"
                           : fs::is_socket(status)         ? "a socket"
                                                           : "not a regular file";
        return std::string("is ") + what +
               ", not a regular file; it is not replaced, nothing written";
    }
    using fs::perms;
    // One write bit of any class is enough: mode 0444 is refused, while 0464 passes even for a
    // caller who is not in the group.
    if ((status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) ==
        perms::none) {
        return "is read-only; left as it is, nothing written";
    }
    return std::nullopt;
}

}  // namespace lkptool
