// The file seam on Windows: the Windows file API with the paths' UTF-16 names,
// so that names with any letters work. A descriptor is a C runtime one that
// wraps the file's handle, so that the seam keeps one shape on both platforms.
// Where Windows differs from POSIX (see AtomicFileWriter in file_ops.h):
// - the replace is SetFileInformationByHandle(FileRenameInfoEx) with POSIX
//   semantics, which succeeds while other handles that allow deletion hold
//   the file (they keep reading the old one), then FlushFileBuffers; where
//   the system or the file system has no such rename, MoveFileExW(
//   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), which fails while
//   any other handle holds the file. Either fails, leaving the file as it
//   was, while a handle without delete sharing holds it (retried: see
//   file_retry.h) or when the file is read-only;
// - read-only is the file's read-only attribute, and the only permission a
//   replaced file keeps; permission bits read back as 0444 or 0666;
// - symbolic links are not followed (the link itself would be replaced);
// - folders cannot be flushed: MOVEFILE_WRITE_THROUGH makes the rename durable;
// - a writer's temporary file is open without FILE_SHARE_DELETE from creation
//   to rename, which stands for the POSIX build's lock: a stale one (its
//   process gone) is one that can be deleted.
#include "platform/gen/file_ops.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "platform/gen/file_retry.h"
#include "platform/gen/path_units.h"
#include "platform/gen/temp_file.h"
#include "platform/gen/utf.h"
#include "platform/gen/win_error.h"
#include "platform/wintypes.h"

namespace Gen {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

int LastErrno() { return ErrnoOfWin32Error(GetLastError()); }

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A fresh `<name>.<pid>.<random>.tmp` beside the destination.
std::filesystem::path MakeTempName(const std::filesystem::path& destination) {
    static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> s_counter{0};
    std::random_device device;
    std::wstring name =
        detail::TempPrefix(destination) + std::to_wstring(GetCurrentProcessId()) + L".";
    unsigned value = device() ^ (s_counter.fetch_add(7919) * 2654435761u);
    for (std::size_t i = 0; i < detail::kTempRandomLength; ++i) {
        name += kAlphabet[value % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)];
        value = value / 36 + device();
    }
    name += detail::kTempSuffix;
    const std::filesystem::path folder = destination.parent_path();
    return folder.empty() ? std::filesystem::path(name) : folder / name;
}

bool ProcessIsAlive(DWORD pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (h == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;  // there, not ours
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return alive;
}

// FileRenameInfoEx, which mingw-w64 declares only for newer targets than ours
// although the value is the same on every version that has it.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kRenamePosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS

bool IsHeldError(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           code == ERROR_ACCESS_DENIED || code == ERROR_USER_MAPPED_FILE;
}

// The rename that replaces `to` while other handles that allow deletion hold
// it (Windows 10 1709 and later, on NTFS). Sets *pCode and returns false when
// it failed; ERROR_INVALID_PARAMETER or ERROR_NOT_SUPPORTED (and anything
// else that is no hold) mean that this system or file system has no such
// rename, and the caller falls back to MoveFileExW.
bool RenameWithPosixSemantics(const std::filesystem::path& from, const std::filesystem::path& to,
                              DWORD* pCode) {
    // Write access, for the flush, unless the file was made read-only.
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    bool bFlush = true;
    HANDLE h = CreateFileW(from.c_str(), DELETE | GENERIC_WRITE | SYNCHRONIZE, kShare, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        bFlush = false;
        h = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShare, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE) {
        // Our own temporary file: MoveFileExW says what is wrong with it.
        *pCode = ERROR_NOT_SUPPORTED;
        return false;
    }
    std::error_code ec;
    const std::wstring name = std::filesystem::absolute(to, ec).wstring();
    const std::size_t nBytes = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(WCHAR);
    std::vector<unsigned char> buffer(nBytes, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    if (info == nullptr) {  // never: nBytes > 0; tells the optimiser so
        CloseHandle(h);
        *pCode = ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    info->Flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(WCHAR));
    std::memcpy(info->FileName, name.c_str(), name.size() * sizeof(WCHAR));
    bool bDone = !ec && SetFileInformationByHandle(h, kFileRenameInfoEx, info,
                                                   static_cast<DWORD>(nBytes)) != FALSE;
    *pCode = bDone ? ERROR_SUCCESS : (ec ? ERROR_INVALID_PARAMETER : GetLastError());
    // The rename is metadata of the file: flushing the file makes it durable,
    // as MOVEFILE_WRITE_THROUGH does for MoveFileExW.
    if (bDone && bFlush) FlushFileBuffers(h);
    CloseHandle(h);
    return bDone;
}

}  // namespace

// Another program's handle: a sharing or lock violation (EBUSY), and "access
// denied", which a file being deleted or replaced gives besides a missing
// permission.
bool IsInUse(int error) noexcept { return error == EBUSY || error == EACCES; }

namespace detail {

// Windows files have no permission bits to create a file with: the writer
// sets the read-only attribute itself (FinishTempFile).
int CreateTempFile(FileOps& ops, const std::filesystem::path& destination,
                   std::optional<unsigned> /*mode*/, std::filesystem::path* pTemp) {
    *pTemp = MakeTempName(destination);
    return ops.Open(*pTemp, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666u);
}

// In UTF-8 (path::string() would use the ANSI code page).
std::string PathText(const std::filesystem::path& p) { return Gen::Utf16ToUtf8(Gen::PathUnits(p)); }

}  // namespace detail

int FileOps::Open(const std::filesystem::path& p, int flags, unsigned mode) {
    const int access = flags & (_O_RDONLY | _O_WRONLY | _O_RDWR);
    const DWORD dwAccess = access == _O_RDONLY   ? GENERIC_READ
                           : access == _O_WRONLY ? GENERIC_WRITE
                                                 : GENERIC_READ | GENERIC_WRITE;
    DWORD dwDisposition = OPEN_EXISTING;
    if ((flags & _O_CREAT) != 0) {
        dwDisposition = (flags & _O_EXCL) != 0    ? CREATE_NEW
                        : (flags & _O_TRUNC) != 0 ? CREATE_ALWAYS
                                                  : OPEN_ALWAYS;
    } else if ((flags & _O_TRUNC) != 0) {
        dwDisposition = TRUNCATE_EXISTING;
    }
    // Windows files have no permission bits; the writer sets the read-only
    // attribute itself. A file opened for reading lets others write and
    // delete; one opened for writing lets them only read, so that nobody
    // removes a file while it is being written.
    (void)mode;
    const DWORD dwShare = access == _O_RDONLY
                              ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                              : FILE_SHARE_READ;
    // Backup semantics let a folder open too, so that Fstat can name it.
    HANDLE h = CreateFileW(p.c_str(), dwAccess, dwShare, nullptr, dwDisposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = LastErrno();
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

std::ptrdiff_t FileOps::Read(int fd, void* data, std::size_t size) {
    HANDLE h = HandleOf(fd);
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, kChunk));
    if (h == INVALID_HANDLE_VALUE || !ReadFile(h, data, chunk, &n, nullptr)) {
        errno = h == INVALID_HANDLE_VALUE ? EBADF : LastErrno();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(n);
}

bool FileOps::Fstat(int fd, FileInfo* info) {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    const DWORD kind = GetFileType(h);
    if (kind == FILE_TYPE_CHAR || kind == FILE_TYPE_PIPE) {
        info->type = kind == FILE_TYPE_CHAR ? FileInfo::Type::eCharDevice : FileInfo::Type::eFifo;
        info->mode = 0666;
        info->size = 0;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(h, &data)) {
        errno = LastErrno();
        return false;
    }
    info->type = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                     ? FileInfo::Type::eDirectory
                     : FileInfo::Type::eRegular;
    info->mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
    info->size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    info->device = data.dwVolumeSerialNumber;
    info->index = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
    info->modified =
        static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                  data.ftLastWriteTime.dwLowDateTime);
    return true;
}

bool FileOps::Write(int fd, const void* data, std::size_t size) {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, kChunk));
        DWORD n = 0;
        if (!WriteFile(h, p, chunk, &n, nullptr)) {
            errno = LastErrno();
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= n;
    }
    return true;
}

bool FileOps::Sync(int fd) {
    HANDLE h = HandleOf(fd);
    if (h != INVALID_HANDLE_VALUE && FlushFileBuffers(h)) return true;
    errno = h == INVALID_HANDLE_VALUE ? EBADF : LastErrno();
    return false;
}

bool FileOps::Close(int fd) { return _close(fd) == 0; }

bool FileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    DWORD code = ERROR_SUCCESS;
    if (RenameWithPosixSemantics(from, to, &code)) return true;
    if (!IsHeldError(code)) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        code = GetLastError();
    }
    // Replacing a file that another handle holds gives "access denied" as
    // well as a sharing violation; a file we could not replace for want of
    // permission was refused before (read-only), so here it is in use.
    const DWORD attributes = GetFileAttributesW(to.c_str());
    const bool bHeldTarget =
        code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
    errno = bHeldTarget ? EBUSY : ErrnoOfWin32Error(code);
    return false;
}

bool FileOps::Remove(const std::filesystem::path& p) {
    if (DeleteFileW(p.c_str())) return true;
    errno = LastErrno();
    return false;
}

// FlushFileBuffers refuses a folder's handle; MOVEFILE_WRITE_THROUGH already
// made the rename durable. Only a folder that is not there fails.
bool FileOps::SyncDir(const std::filesystem::path& dir) {
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(L".") : dir;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return true;
    }
    errno = attributes == INVALID_FILE_ATTRIBUTES ? LastErrno() : ENOTDIR;
    return false;
}

int RemoveStaleTempFiles(const std::filesystem::path& destination) {
    const std::wstring prefix = detail::TempPrefix(destination);
    int removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(detail::FolderOf(destination), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // At most 10 digits, then within a DWORD.
        const std::uint64_t id = detail::TempFilePid(it->path().filename().native(), prefix, 10);
        const DWORD pid = id > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(id);
        if (pid == 0 || ProcessIsAlive(pid)) continue;
        // A writer keeps its file open without FILE_SHARE_DELETE until the
        // rename, so the delete fails while any writer is still at it.
        if (FileOps::Current().Remove(it->path())) ++removed;
    }
    return removed;
}

// The writer's steps on Windows; the sequence is in atomic_writer.cpp.

bool AtomicFileWriter::CheckTarget(std::optional<unsigned>* pMode, bool bKeepOldMode) {
    const DWORD attributes = GetFileAttributesW(m_target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            Fail(FileProblem::eNotRegular, "is a folder, not a regular file; not replaced", 0);
            return false;
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            Fail(FileProblem::eReadOnly, "the file is read-only (its read-only attribute is set)",
                 0);
            return false;
        }
        if (bKeepOldMode) *pMode = 0666u;
    }
    m_mode = *pMode;
    m_destination = m_target;
    return true;
}

// Nothing to set while the file is open: see FinishTempFile.
bool AtomicFileWriter::PrepareTempFile(std::optional<unsigned> /*mode*/) { return true; }

// Windows keeps only the read-only part of the permission bits; set last,
// since a read-only file cannot be written.
void AtomicFileWriter::FinishTempFile() {
    if (m_mode && (*m_mode & 0222u) == 0 &&
        !SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_READONLY)) {
        Fail(FileProblem::eWriteFailed, "cannot make the temporary file read-only",
             ErrnoOfWin32Error(GetLastError()));
    }
}

// A read-only file cannot be deleted; FinishTempFile may have made it so.
void AtomicFileWriter::MakeTempFileRemovable() {
    SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace Gen
