// Windows: the hard link made by CreateHardLinkW (the path's UTF-16 name).
#include <cerrno>

#include "platform/gen/hard_link.h"
#include "platform/gen/win_error.h"
#include "platform/wintypes.h"

namespace Gen::detail {

// `*pError` is written only for eFailed; the other results leave it untouched.
LinkResult HardLink(const std::filesystem::path& path, const std::filesystem::path& name,
                    int* pError) {
    // The new name goes first, the existing file second.
    if (CreateHardLinkW(name.c_str(), path.c_str(), nullptr)) {
        return LinkResult::eLinked;
    }
    const DWORD code = GetLastError();
    const int error = ErrnoOfWin32Error(code);
    if (error == EEXIST) return LinkResult::eExists;
    // Tested on the raw code: ErrnoOfWin32Error turns the first four into EIO, the same as codes
    // it does not list.
    if (code == ERROR_NOT_SAME_DEVICE || code == ERROR_INVALID_FUNCTION ||
        code == ERROR_NOT_SUPPORTED || code == ERROR_TOO_MANY_LINKS ||
        code == ERROR_ACCESS_DENIED) {
        return LinkResult::eNotPossible;
    }
    *pError = error;
    return LinkResult::eFailed;
}

}  // namespace Gen::detail
