#include "platform/gen/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

int FileOps::Open(const std::filesystem::path& p, int flags, unsigned mode) {
    int fd;
    do {
        fd = ::open(p.c_str(), flags, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool FileOps::Write(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileOps::Sync(int fd) { return ::fsync(fd) == 0; }

// A close that fails with EINTR has still released the descriptor on Linux, so
// it is not retried.
bool FileOps::Close(int fd) { return ::close(fd) == 0; }

bool FileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileOps::Remove(const std::filesystem::path& p) { return ::unlink(p.c_str()) == 0; }

bool FileOps::SyncDir(const std::filesystem::path& dir) {
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return synced && closed;
}

FileOps& FileOps::Current() { return g_pCurrent ? *g_pCurrent : RealOps(); }

FileOps* FileOps::SetCurrent(FileOps* ops) {
    FileOps* previous = g_pCurrent;
    g_pCurrent = ops;
    return previous;
}

namespace {

std::optional<unsigned> ModeOf(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    return std::nullopt;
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
    // A new file gets 0644 less the umask from open itself; a file that takes an
    // older one's place starts private and gets that file's bits once created.
    const unsigned createMode = mode ? 0600u : 0644u;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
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
    m_bOk = !mode || ::fchmod(m_fd, static_cast<mode_t>(*mode)) == 0;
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
