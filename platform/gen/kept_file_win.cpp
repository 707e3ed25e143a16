// Windows: as kept_file.cpp, with the hard link made by CreateHardLinkW
// (the path's UTF-16 name).
#include "platform/gen/kept_file.h"

#include <cerrno>
#include <string>

#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/win_error.h"
#include "platform/wintypes.h"

namespace Gen {
namespace {

// Enough for any folder that people keep damaged files in.
constexpr int kMaxNames = 1000;

std::filesystem::path KeptName(const std::filesystem::path& path, std::string_view suffix, int n) {
    std::filesystem::path name = path;
    name += std::string(suffix);
    if (n > 0) {
        name += "." + std::to_string(n);
    }
    return name;
}

// Makes the new name `kept` durable; when that fails the name is removed again,
// so that a failed keep leaves nothing behind.
bool SyncFolderOf(const std::filesystem::path& kept, int* pError) {
    FileOps& ops = FileOps::Current();
    errno = 0;
    if (ops.SyncDir(kept.parent_path())) {
        return true;
    }
    *pError = errno != 0 ? errno : EIO;
    ops.Remove(kept);
    return false;
}

// Writes the bytes into a new file named `name`; false (errno kept) when the
// name is taken or a step fails, and then no file of that name is left.
bool WriteNew(const std::filesystem::path& name, const std::string& bytes, int* pError) {
    FileOps& ops = FileOps::Current();
    const int fd = ops.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *pError = errno != 0 ? errno : EIO;
        return false;
    }
    const bool bWritten = ops.Write(fd, bytes.data(), bytes.size()) && ops.Sync(fd);
    const int writeError = errno;
    const bool bClosed = ops.Close(fd);
    if (bWritten && bClosed) {
        return true;
    }
    *pError = !bWritten && writeError != 0 ? writeError : (errno != 0 ? errno : EIO);
    ops.Remove(name);
    return false;
}

}  // namespace

bool KeepCopyBeside(const std::filesystem::path& path, std::string_view suffix,
                    std::filesystem::path* pKeptAs, int* pError) {
    std::string bytes;
    if (!ReadRegularFile(path, &bytes, pError)) {
        return false;
    }
    for (int n = 0; n < kMaxNames; ++n) {
        const std::filesystem::path name = KeptName(path, suffix, n);
        errno = 0;
        if (WriteNew(name, bytes, pError)) {
            if (!SyncFolderOf(name, pError)) {
                return false;
            }
            *pKeptAs = name;
            return true;
        }
        if (*pError != EEXIST) {
            return false;
        }
    }
    *pError = EEXIST;
    return false;
}

bool KeepFileBeside(const std::filesystem::path& path, std::string_view suffix,
                    std::filesystem::path* pKeptAs, int* pError) {
    for (int n = 0; n < kMaxNames; ++n) {
        const std::filesystem::path name = KeptName(path, suffix, n);
        if (CreateHardLinkW(name.c_str(), path.c_str(), nullptr)) {
            if (!SyncFolderOf(name, pError)) {
                return false;
            }
            *pKeptAs = name;
            return true;
        }
        const DWORD code = GetLastError();
        const int error = ErrnoOfWin32Error(code);
        if (error == EEXIST) {
            continue;
        }
        // No hard link possible here (another volume, a file system without
        // them, too many links): a copy does the same job.
        if (code == ERROR_NOT_SAME_DEVICE || code == ERROR_INVALID_FUNCTION ||
            code == ERROR_NOT_SUPPORTED || code == ERROR_TOO_MANY_LINKS ||
            code == ERROR_ACCESS_DENIED) {
            return KeepCopyBeside(path, suffix, pKeptAs, pError);
        }
        *pError = error;
        return false;
    }
    *pError = EEXIST;
    return false;
}

}  // namespace Gen
