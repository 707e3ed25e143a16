// The file seam on Windows: the Windows file API with the paths' UTF-16 names,
// so that names with any letters work. A descriptor is a C runtime one that
// wraps the file's handle, so that the seam keeps one shape on both platforms.
// Where Windows differs from POSIX (see AtomicFileWriter in file_ops.h):
// - the replace is MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
//   after FlushFileBuffers; it fails, leaving the file as it was, while another
//   handle holds the file open (even one that allows deletion) or when the
//   file is read-only;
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

#include "platform/gen/path_units.h"
#include "platform/gen/utf.h"
#include "platform/gen/win_error.h"
#include "platform/wintypes.h"

namespace Gen {
namespace {

FileOps& RealOps() {
    static FileOps real;
    return real;
}

FileOps* g_pCurrent = nullptr;

constexpr std::size_t kChunk = std::size_t{1} << 20;

constexpr std::size_t kMaxNameStem = 200;
constexpr std::wstring_view kTempSuffix = L".tmp";
constexpr std::size_t kRandomLength = 6;

// A path for messages, in UTF-8 (path::string() would use the ANSI code page).
std::string Text(const std::filesystem::path& p) { return Gen::Utf16ToUtf8(Gen::PathUnits(p)); }

int LastErrno() { return ErrnoOfWin32Error(GetLastError()); }

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

const char* TypeText(FileInfo::Type type) {
    switch (type) {
        case FileInfo::Type::eRegular:
            return "regular file";
        case FileInfo::Type::eDirectory:
            return "folder";
        case FileInfo::Type::eFifo:
            return "pipe";
        case FileInfo::Type::eCharDevice:
            return "character device";
        case FileInfo::Type::eBlockDevice:
            return "block device";
        case FileInfo::Type::eSocket:
            return "socket";
        case FileInfo::Type::eOther:
            break;
    }
    return "special file";
}

std::wstring TempPrefix(const std::filesystem::path& destination) {
    std::wstring stem = destination.filename().native();
    if (stem.size() > kMaxNameStem) stem.resize(kMaxNameStem);
    return stem + L".";
}

std::filesystem::path FolderOf(const std::filesystem::path& destination) {
    const std::filesystem::path folder = destination.parent_path();
    return folder.empty() ? std::filesystem::path(L".") : folder;
}

// A fresh `<name>.<pid>.<random>.tmp` beside the destination.
std::filesystem::path MakeTempName(const std::filesystem::path& destination) {
    static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> s_counter{0};
    std::random_device device;
    std::wstring name = TempPrefix(destination) + std::to_wstring(GetCurrentProcessId()) + L".";
    unsigned value = device() ^ (s_counter.fetch_add(7919) * 2654435761u);
    for (std::size_t i = 0; i < kRandomLength; ++i) {
        name += kAlphabet[value % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)];
        value = value / 36 + device();
    }
    name += kTempSuffix;
    const std::filesystem::path folder = destination.parent_path();
    return folder.empty() ? std::filesystem::path(name) : folder / name;
}

// The process id named by a temporary file of the destination whose name
// starts with `prefix`, or 0 when `name` is not of that shape.
DWORD TempFilePid(std::wstring_view name, std::wstring_view prefix) {
    if (name.size() <= prefix.size() + kTempSuffix.size() ||
        name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) {
        return 0;
    }
    std::wstring_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - kTempSuffix.size());
    const std::size_t dot = middle.find(L'.');
    if (dot == std::wstring_view::npos || dot == 0 || dot > 10 ||
        middle.size() - dot - 1 != kRandomLength) {
        return 0;
    }
    unsigned long long pid = 0;
    for (const wchar_t c : middle.substr(0, dot)) {
        if (c < L'0' || c > L'9') return 0;
        pid = pid * 10 + static_cast<unsigned>(c - L'0');
    }
    for (const wchar_t c : middle.substr(dot + 1)) {
        if (!((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))) return 0;
    }
    return pid > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(pid);
}

bool ProcessIsAlive(DWORD pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (h == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;  // there, not ours
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return alive;
}

}  // namespace

FileOps::~FileOps() = default;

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
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    errno = LastErrno();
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

FileOps& FileOps::Current() { return g_pCurrent ? *g_pCurrent : RealOps(); }

FileOps* FileOps::SetCurrent(FileOps* ops) {
    FileOps* previous = g_pCurrent;
    g_pCurrent = ops;
    return previous;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    return WriteFileAtomicallyResult(target, bytes).ok();
}

FileResult WriteFileAtomicallyResult(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFileWriter out(target);
    if (out.Append(bytes)) out.Commit();
    return out.Result();
}

bool WriteFileAtomicallyWithMode(const std::filesystem::path& target, std::string_view bytes,
                                 std::optional<unsigned> mode) {
    return WriteFileAtomicallyWithModeResult(target, bytes, mode).ok();
}

FileResult WriteFileAtomicallyWithModeResult(const std::filesystem::path& target,
                                             std::string_view bytes, std::optional<unsigned> mode) {
    AtomicFileWriter out(target, mode);
    if (out.Append(bytes)) out.Commit();
    return out.Result();
}

int RemoveStaleTempFiles(const std::filesystem::path& destination) {
    const std::wstring prefix = TempPrefix(destination);
    int removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(FolderOf(destination), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const DWORD pid = TempFilePid(it->path().filename().native(), prefix);
        if (pid == 0 || ProcessIsAlive(pid)) continue;
        // A writer keeps its file open without FILE_SHARE_DELETE until the
        // rename, so the delete fails while any writer is still at it.
        if (FileOps::Current().Remove(it->path())) ++removed;
    }
    return removed;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target)
    : m_target(target), m_destination(target), m_ops(FileOps::Current()) {
    Start(std::nullopt, true);
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target,
                                   std::optional<unsigned> mode)
    : m_target(target), m_destination(target), m_ops(FileOps::Current()) {
    Start(mode, false);
}

void AtomicFileWriter::Start(std::optional<unsigned> mode, bool bKeepOldMode) {
    // Nothing is open yet: a failure from here on leaves nothing to discard.
    m_bDone = true;
    const DWORD attributes = GetFileAttributesW(m_target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            Fail(FileProblem::eNotRegular,
                 std::string("is a ") + TypeText(FileInfo::Type::eDirectory) +
                     ", not a regular file; not replaced",
                 0);
            return;
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            Fail(FileProblem::eReadOnly, "the file is read-only (its read-only attribute is set)",
                 0);
            return;
        }
        if (bKeepOldMode) mode = 0666u;
    }
    m_mode = mode;
    m_destination = m_target;
    RemoveStaleTempFiles(m_destination);

    const int flags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
    for (int attempt = 0; attempt < 64; ++attempt) {
        m_temp = MakeTempName(m_destination);
        m_fd = m_ops.Open(m_temp, flags, 0666u);
        if (m_fd >= 0 || errno != EEXIST) break;
    }
    if (m_fd < 0) {
        const int openError = errno;
        m_temp.clear();  // nothing was created, so nothing is removed
        Fail(FileProblem::eWriteFailed,
             "cannot create a temporary file in " + Text(FolderOf(m_destination)), openError);
        return;
    }
    m_bDone = false;
    m_bOk = true;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Commit() {
    if (m_bDone) return false;
    if (!m_buffer.empty()) WriteOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    if (!m_bStream && m_bOk && !m_ops.Sync(m_fd)) {
        Fail(FileProblem::eWriteFailed, "cannot flush the temporary file to disk", errno);
    }
    // The descriptor is released whatever happened before.
    const bool closed = m_ops.Close(m_fd);
    const int closeError = errno;
    m_fd = -1;
    if (m_bOk && !closed) {
        Fail(FileProblem::eWriteFailed,
             m_bStream ? "cannot close" : "cannot close the temporary file", closeError);
    }
    if (m_bStream) {
        m_bDone = true;
        return m_bOk;
    }
    // Windows keeps only the read-only part of the permission bits; set last,
    // since a read-only file cannot be written.
    if (m_bOk && m_mode && (*m_mode & 0222u) == 0 &&
        !SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_READONLY)) {
        Fail(FileProblem::eWriteFailed, "cannot make the temporary file read-only",
             ErrnoOfWin32Error(GetLastError()));
    }
    if (m_bOk && !m_ops.Rename(m_temp, m_destination)) {
        Fail(FileProblem::eWriteFailed, "cannot rename the temporary file over the file", errno);
    }
    if (!m_bOk) {
        Discard();
        return false;
    }
    m_temp.clear();
    m_bDone = true;
    // The rename is done: the destination holds the new bytes in full. A failed
    // folder sync still means they may not survive a power loss, so it is
    // reported.
    if (!m_ops.SyncDir(m_destination.parent_path())) {
        return Fail(FileProblem::eWriteFailed,
                    "the file is replaced, but its folder could not be flushed to disk", errno);
    }
    return true;
}

void AtomicFileWriter::Discard() {
    if (m_bDone) return;
    m_bDone = true;
    m_bOk = false;
    if (m_fd >= 0) m_ops.Close(m_fd);
    m_fd = -1;
    // A read-only file cannot be deleted; Commit may have made it so.
    if (!m_temp.empty()) SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!m_temp.empty() && !m_ops.Remove(m_temp)) {
        const int error = errno;
        FileIssue& issue =
            m_result.Add(FileProblem::eWriteFailed,
                         "the temporary file " + Text(m_temp) + " could not be removed");
        issue.reason = std::strerror(error);
    }
    m_temp.clear();
}

bool FailingFileOps::ShouldFail(Kind kind) {
    const int ofKind = ++m_aiCalls[static_cast<int>(kind)];
    const int ofAny = ++m_aiCalls[static_cast<int>(Kind::Any)];
    const int n = m_kind == Kind::Any ? ofAny : (kind == m_kind ? ofKind : 0);
    if (m_iFailAt > 0 && n == m_iFailAt) {
        m_bFailed = true;
        errno = m_iError;
        return true;
    }
    return false;
}

int FailingFileOps::Open(const std::filesystem::path& p, int flags, unsigned mode) {
    return ShouldFail(Kind::Open) ? -1 : FileOps::Open(p, flags, mode);
}

std::ptrdiff_t FailingFileOps::Read(int fd, void* data, std::size_t size) {
    return ShouldFail(Kind::Read) ? -1 : FileOps::Read(fd, data, size);
}

bool FailingFileOps::Fstat(int fd, FileInfo* info) {
    return !ShouldFail(Kind::Fstat) && FileOps::Fstat(fd, info);
}

bool FailingFileOps::Write(int fd, const void* data, std::size_t size) {
    return !ShouldFail(Kind::Write) && FileOps::Write(fd, data, size);
}

bool FailingFileOps::Sync(int fd) { return !ShouldFail(Kind::Sync) && FileOps::Sync(fd); }

bool FailingFileOps::Close(int fd) {
    const bool fail = ShouldFail(Kind::Close);
    const bool closed = FileOps::Close(fd);
    if (fail) errno = m_iError;
    return !fail && closed;
}

bool FailingFileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return !ShouldFail(Kind::Rename) && FileOps::Rename(from, to);
}

bool FailingFileOps::Remove(const std::filesystem::path& p) {
    return !ShouldFail(Kind::Remove) && FileOps::Remove(p);
}

bool FailingFileOps::SyncDir(const std::filesystem::path& dir) {
    return !ShouldFail(Kind::SyncDir) && FileOps::SyncDir(dir);
}

}  // namespace Gen
