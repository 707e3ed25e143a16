#include "platform/gen/file_ops.h"

// The file-operations seam on Windows: the Windows file API with UTF-16 names.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace

FileOps::~FileOps() = default;

// The descriptor is a C runtime one wrapping the file's handle, so that the
// seam keeps one shape on both platforms; Close releases the handle with it.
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
    (void)mode;  // Windows files have no permission bits; see AtomicFileWriter
    HANDLE h = CreateFileW(p.c_str(), dwAccess, FILE_SHARE_READ, nullptr, dwDisposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfWin32Error(GetLastError());
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

bool FileOps::Write(int fd, const void* data, std::size_t size) {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, kChunk));
        DWORD n = 0;
        if (!WriteFile(h, p, chunk, &n, nullptr)) {
            errno = ErrnoOfWin32Error(GetLastError());
            return false;
        }
        if (n == 0) return false;
        p += n;
        size -= n;
    }
    return true;
}

bool FileOps::Sync(int fd) {
    HANDLE h = HandleOf(fd);
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) != FALSE;
}

bool FileOps::Close(int fd) { return _close(fd) == 0; }

// MoveFileExW replaces the target in one step where POSIX rename would; write
// through, so the rename is on the disk when it returns. It fails while another
// handle holds the target open (even one that allows deletion) or when the
// target is read-only: the target then stays as it was.
bool FileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    errno = ErrnoOfWin32Error(GetLastError());
    return false;
}

bool FileOps::Remove(const std::filesystem::path& p) {
    if (DeleteFileW(p.c_str())) return true;
    errno = ErrnoOfWin32Error(GetLastError());
    return false;
}

// A folder cannot be flushed on Windows (FlushFileBuffers refuses a folder
// handle); MOVEFILE_WRITE_THROUGH already made the rename durable. Only a
// folder that is not there fails.
bool FileOps::SyncDir(const std::filesystem::path& dir) {
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(L".") : dir;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileOps& FileOps::Current() { return g_pCurrent ? *g_pCurrent : RealOps(); }

FileOps* FileOps::SetCurrent(FileOps* ops) {
    FileOps* previous = g_pCurrent;
    g_pCurrent = ops;
    return previous;
}

namespace {

// Permission bits as Windows has them: 0444 with the read-only attribute,
// else 0666.
std::optional<unsigned> ModeOf(const std::filesystem::path& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const std::filesystem::path& temp) {
    AtomicFileWriter out(target, temp);
    return out.Append(bytes) && out.Commit();
}

bool WriteFileAtomicallyWithMode(const std::filesystem::path& target, std::string_view bytes,
                                 const std::filesystem::path& temp, std::optional<unsigned> mode) {
    AtomicFileWriter out(target, temp, mode);
    return out.Append(bytes) && out.Commit();
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target,
                                   const std::filesystem::path& temp)
    : AtomicFileWriter(target, temp, ModeOf(target)) {}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target,
                                   const std::filesystem::path& temp, std::optional<unsigned> mode)
    : m_target(target), m_temp(temp), m_ops(FileOps::Current()) {
    // Windows keeps only the read-only attribute of `mode`; it is set after
    // the last write (Commit), since a read-only file cannot be written.
    m_mode = mode;
    const unsigned createMode = 0666u;
    const int flags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
    m_fd = m_ops.Open(temp, flags, createMode);
    if (m_fd < 0 && errno == EEXIST) {
        // Left by an earlier run that was interrupted: it is ours to replace.
        if (!m_ops.Remove(temp)) {
            m_bDone = true;
            return;
        }
        m_fd = m_ops.Open(temp, flags, createMode);
    }
    if (m_fd < 0) {
        m_bDone = true;  // nothing was created, so nothing is removed
        return;
    }
    m_bOk = true;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::WriteOut(const char* data, std::size_t size) {
    m_bOk = m_bOk && m_ops.Write(m_fd, data, size);
    return m_bOk;
}

bool AtomicFileWriter::Append(std::string_view bytes) {
    if (!m_bOk || m_bDone) return false;
    if (!m_buffer.empty()) {
        const std::size_t n = std::min(kChunk - m_buffer.size(), bytes.size());
        m_buffer.append(bytes.data(), n);
        bytes.remove_prefix(n);
        if (m_buffer.size() < kChunk) return true;
        if (!WriteOut(m_buffer.data(), m_buffer.size())) return false;
        m_buffer.clear();
    }
    while (bytes.size() >= kChunk) {
        if (!WriteOut(bytes.data(), kChunk)) return false;
        bytes.remove_prefix(kChunk);
    }
    if (!bytes.empty()) {
        if (m_buffer.capacity() < kChunk) m_buffer.reserve(kChunk);
        m_buffer.append(bytes.data(), bytes.size());
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (m_bDone) return false;
    if (!m_buffer.empty()) WriteOut(m_buffer.data(), m_buffer.size());
    m_bOk = m_bOk && m_ops.Sync(m_fd);
    // The descriptor is released whatever happened before.
    m_bOk = m_ops.Close(m_fd) && m_bOk;
    m_fd = -1;
    if (m_bOk && m_mode && (*m_mode & 0222u) == 0) {
        m_bOk = SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
    }
    m_bOk = m_bOk && m_ops.Rename(m_temp, m_target);
    if (!m_bOk) {
        Discard();
        return false;
    }
    m_bDone = true;
    // The rename is done: the target holds the new bytes in full. A failed
    // folder sync still means they may not survive a power loss, so it is
    // reported.
    return m_ops.SyncDir(m_target.parent_path());
}

void AtomicFileWriter::Discard() {
    if (m_bDone) return;
    m_bDone = true;
    m_bOk = false;
    if (m_fd >= 0) m_ops.Close(m_fd);
    m_fd = -1;
    // A read-only file cannot be deleted; Commit may have made it so.
    SetFileAttributesW(m_temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    m_ops.Remove(m_temp);
}

bool FailingFileOps::ShouldFail(Kind kind) {
    const int ofKind = ++m_aiCalls[static_cast<int>(kind)];
    const int ofAny = ++m_aiCalls[static_cast<int>(Kind::Any)];
    const int n = m_kind == Kind::Any ? ofAny : (kind == m_kind ? ofKind : 0);
    if (m_iFailAt > 0 && n == m_iFailAt) {
        m_bFailed = true;
        errno = EIO;
        return true;
    }
    return false;
}

int FailingFileOps::Open(const std::filesystem::path& p, int flags, unsigned mode) {
    return ShouldFail(Kind::Open) ? -1 : FileOps::Open(p, flags, mode);
}

bool FailingFileOps::Write(int fd, const void* data, std::size_t size) {
    return !ShouldFail(Kind::Write) && FileOps::Write(fd, data, size);
}

bool FailingFileOps::Sync(int fd) { return !ShouldFail(Kind::Sync) && FileOps::Sync(fd); }

bool FailingFileOps::Close(int fd) {
    const bool fail = ShouldFail(Kind::Close);
    const bool closed = FileOps::Close(fd);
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
