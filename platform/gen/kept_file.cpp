#include "platform/gen/kept_file.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/gen/file_ops.h"
#include "platform/gen/file_retry.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/hard_link.h"

namespace Gen {
namespace {

// Enough for any folder that people keep damaged files in.
constexpr int kMaxNames = 1000;

std::filesystem::path KeptName(const std::filesystem::path& path, std::string_view suffix, int n) {
    std::filesystem::path name = path;
    name += std::string(suffix);
    if (n > 0) {
        // Appended piece by piece: GCC 12 at -O3 takes a temporary
        // concatenation here for an overlapping copy (-Wrestrict).
        name += ".";
        name += std::to_string(n);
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

bool FindKeptCopy(const std::filesystem::path& path, std::string_view suffix, const FileInfo& file,
                  std::string_view bytes, std::filesystem::path* pKeptAs) {
    for (int n = 0; n < kMaxNames; ++n) {
        const std::filesystem::path name = KeptName(path, suffix, n);
        std::string kept;
        int error = 0;
        std::optional<FileInfo> info;
        const bool bRead = ReadRegularFileInfo(name, &kept, &error, &info);
        if (!info) {
            if (error == ENOENT || error == ENOTDIR) return false;  // the first free name
            continue;
        }
        const bool bSameFile = (info->device != 0 || info->index != 0) &&
                               info->device == file.device && info->index == file.index;
        if (bSameFile || (bRead && kept == bytes)) {
            *pKeptAs = name;
            return true;
        }
    }
    return false;
}

bool KeepFileBeside(const std::filesystem::path& path, std::string_view suffix,
                    std::filesystem::path* pKeptAs, int* pError) {
    for (int n = 0; n < kMaxNames; ++n) {
        const std::filesystem::path name = KeptName(path, suffix, n);
        // A program holding the file may stop the link for a moment.
        detail::LinkResult linked = detail::LinkResult::eFailed;
        RetryWhileInUse(FileOps::Current(), [&] {
            linked = detail::HardLink(path, name, pError);
            if (linked != detail::LinkResult::eFailed) return true;
            errno = *pError;
            return false;
        });
        switch (linked) {
            case detail::LinkResult::eLinked:
                if (!SyncFolderOf(name, pError)) {
                    return false;
                }
                *pKeptAs = name;
                return true;
            case detail::LinkResult::eExists:
                continue;
            case detail::LinkResult::eNotPossible:
                // No hard link possible here: a copy does the same job.
                return KeepCopyBeside(path, suffix, pKeptAs, pError);
            case detail::LinkResult::eFailed:
                return false;
        }
    }
    *pError = EEXIST;
    return false;
}

}  // namespace Gen
