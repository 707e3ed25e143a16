/*
 * Reads a whole file through Gen::ReadRegularFile and turns the error number it leaves into a
 * short phrase for an error message.
 */
#include "tools/file_bytes.h"

#include <cerrno>

#include "platform/gen/file_utils.h"

#include "tools/diagnostics.h"

namespace lkptool {

// *problem is written only on failure, and without a null check, so callers must pass a valid
// pointer.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::string* problem) {
    std::string bytes;
    int error = 0;
    if (Gen::ReadRegularFile(path, &bytes, &error)) {
        return bytes;
    }
    if (error == EISDIR) {
        *problem = "is a folder";
    } else if (error == EINVAL) {
        *problem = "is not a regular file";
    } else if (error == EBUSY) {
        *problem = "in use by another program";
    } else if (error == EACCES || error == EPERM) {
        *problem = "no permission to read it";
    } else {
        *problem = "cannot open: " + ErrnoText(error);
    }
    return std::nullopt;
}

}  // namespace lkptool
