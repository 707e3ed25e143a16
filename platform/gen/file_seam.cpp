// The parts of the file seam that are the same on every platform: which
// FileOps is in force, and the FailingFileOps test double. The real
// operations are the platform's (posix/file_ops.cpp, win32/file_ops.cpp).
#include <cerrno>
#include <thread>

#include "platform/gen/file_ops.h"

namespace Gen {
namespace {

// Built on the first call, so it is ready even for code that runs during static initialization.
FileOps& RealOps() {
    static FileOps real;
    return real;
}

// Null selects RealOps. The pointer is neither owned nor locked: the object set must outlive its
// use here.
FileOps* g_pCurrent = nullptr;

}  // namespace

FileOps::~FileOps() = default;

void FileOps::Pause(std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); }

FileOps& FileOps::Current() { return g_pCurrent ? *g_pCurrent : RealOps(); }

// Hand the returned pointer back to a later call to restore the earlier state; null restores the
// real operations.
FileOps* FileOps::SetCurrent(FileOps* ops) {
    FileOps* previous = g_pCurrent;
    g_pCurrent = ops;
    return previous;
}

bool FailingFileOps::ShouldFail(Kind kind) {
    // Both counters advance on each call, whether or not it is to fail.
    const int ofKind = ++m_aiCalls[static_cast<int>(kind)];
    const int ofAny = ++m_aiCalls[static_cast<int>(Kind::Any)];
    // A call of another kind gets 0, which cannot match because m_iFailAt must be above 0 to fail
    // anything.
    const int n = m_kind == Kind::Any ? ofAny : (kind == m_kind ? ofKind : 0);
    // With m_iFailAt 2 and m_iTimes 3, calls 2, 3 and 4 fail and call 5 goes through.
    if (m_iFailAt > 0 && n >= m_iFailAt && n < m_iFailAt + m_iTimes) {
        m_bFailed = true;
        ++m_iFailures;
        errno = m_iError;
        return true;
    }
    return false;
}

// Only records the wait and does not sleep; it bypasses ShouldFail, so pauses do not shift the
// call counts.
void FailingFileOps::Pause(std::chrono::milliseconds delay) {
    ++m_iPauses;
    m_paused += delay;
}

int FailingFileOps::Open(const std::filesystem::path& p, int flags, unsigned mode) {
    // A planned failure skips the real operation, with errno already set by ShouldFail.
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
    // The real close runs even when a failure is planned, so the descriptor does not leak; errno
    // is set again afterwards because that close may have changed it.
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
