#include "platform/gen/hard_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Gen::detail {

LinkResult HardLink(const std::filesystem::path& path, const std::filesystem::path& name,
                    int* pError) {
    // AT_SYMLINK_FOLLOW: a link's target is kept, not the link itself.
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return LinkResult::eLinked;
    }
    const int error = errno;
    if (error == EEXIST) return LinkResult::eExists;
    if (error == EXDEV || error == EPERM || error == ENOTSUP || error == EMLINK ||
        error == ENOSYS) {
        return LinkResult::eNotPossible;
    }
    *pError = error;
    return LinkResult::eFailed;
}

}  // namespace Gen::detail
