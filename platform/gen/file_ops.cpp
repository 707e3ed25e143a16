#include "platform/gen/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace Gen {
namespace {

FileOps& RealOps() {
    static FileOps real;
    return real;
}

FileOps* g_pCurrent = nullptr;

// A temporary file's name starts with at most this many bytes of the
// destination's, so that the name stays within NAME_MAX.
constexpr std::size_t kMaxNameStem = 200;
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kRandomLength = 6;

FileInfo::Type TypeOf(mode_t mode) {
    if (S_ISREG(mode)) return FileInfo::Type::eRegular;
    if (S_ISDIR(mode)) return FileInfo::Type::eDirectory;
    if (S_ISFIFO(mode)) return FileInfo::Type::eFifo;
    if (S_ISCHR(mode)) return FileInfo::Type::eCharDevice;
    if (S_ISBLK(mode)) return FileInfo::Type::eBlockDevice;
    if (S_ISSOCK(mode)) return FileInfo::Type::eSocket;
    return FileInfo::Type::eOther;
}

const char* TypeText(FileInfo::Type type) {
    switch (type) {
        case FileInfo::Type::eRegular:
            return "regular file";
        case FileInfo::Type::eDirectory:
            return "folder";
        case FileInfo::Type::eFifo:
            return "FIFO";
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

// "<name>." of the destination's temporary files (see AtomicFileWriter).
std::string TempPrefix(const std::filesystem::path& destination) {
    std::string stem = destination.filename().string();
    if (stem.size() > kMaxNameStem) stem.resize(kMaxNameStem);
    return stem + ".";
}

std::filesystem::path FolderOf(const std::filesystem::path& destination) {
    const std::filesystem::path folder = destination.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// A fresh `<name>.<pid>.<random>.tmp` beside the destination.
std::filesystem::path MakeTempName(const std::filesystem::path& destination) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> s_counter{0};
    unsigned char random[kRandomLength] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No entropy to be had: the clock and a counter still differ per try,
        // and O_EXCL catches the rest.
        auto seed = static_cast<unsigned long long>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) +
                    s_counter.fetch_add(7919);
        for (unsigned char& c : random) {
            c = static_cast<unsigned char>(seed);
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            seed ^= seed >> 29;
        }
    }
    std::string name = TempPrefix(destination) + std::to_string(::getpid()) + ".";
    for (unsigned char c : random) name += kAlphabet[c % (sizeof kAlphabet - 1)];
    name += kTempSuffix;
    const std::filesystem::path folder = destination.parent_path();
    return folder.empty() ? std::filesystem::path(name) : folder / name;
}

// The pid named by a temporary file of the destination whose name starts
// with `prefix`, or 0 when `name` is not of that shape.
pid_t TempFilePid(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() + kTempSuffix.size() ||
        name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) {
        return 0;
    }
    std::string_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - kTempSuffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 9 ||
        middle.size() - dot - 1 != kRandomLength) {
        return 0;
    }
    long pid = 0;
    for (const char c : middle.substr(0, dot)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : middle.substr(dot + 1)) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return 0;
    }
    return static_cast<pid_t>(pid);
}

// Follows a chain of symbolic links from `target` to the path that a write
// must replace; *error is set when a link cannot be read or the chain loops.
std::filesystem::path ResolveLinks(const std::filesystem::path& target, int* error) {
    std::filesystem::path p = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(p, ec);
        if (ec) {
            *error = ec.value();
            return p;
        }
        // Not normalised: the kernel resolves ".." after a linked folder physically.
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    *error = ELOOP;
    return p;
}

}  // namespace

FileOps::~FileOps() = default;

int FileOps::Open(const std::filesystem::path& p, int flags, unsigned mode) {
    int fd;
    do {
        fd = ::open(p.c_str(), flags, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::ptrdiff_t FileOps::Read(int fd, void* data, std::size_t size) {
    ssize_t n;
    do {
        n = ::read(fd, data, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool FileOps::Fstat(int fd, FileInfo* info) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    info->type = TypeOf(st.st_mode);
    info->mode = st.st_mode & 07777;
    info->size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool FileOps::Write(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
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
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced) errno = error;
    return synced && closed;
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
    const std::string prefix = TempPrefix(destination);
    const std::filesystem::path folder = FolderOf(destination);
    // readdir and a byte compare, not directory_iterator: a folder of
    // thousands of files is scanned on every write, and only names of the
    // destination's shape are looked at further.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const pid_t pid = TempFilePid(entry->d_name, prefix);
        // A live process (or one not ours to signal) may still be writing it.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const std::filesystem::path path = folder / entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A writer holds its file's lock from creation to rename, so a free
        // lock means that no writer (in any pid namespace) is still at it.
        const bool stale =
            ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && FileOps::Current().Remove(path)) ++removed;
        ::close(fd);
    }
    ::closedir(dir);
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
    struct stat st {};
    // Followed through links: what the bytes would reach.
    if (::stat(m_target.c_str(), &st) == 0) {
        const FileInfo::Type type = TypeOf(st.st_mode);
        if (type == FileInfo::Type::eFifo || type == FileInfo::Type::eCharDevice) {
            m_bStream = true;
            m_fd = m_ops.Open(m_target, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
            if (m_fd < 0) {
                Fail(FileProblem::eWriteFailed,
                     std::string("cannot open the ") + TypeText(type) + " for writing", errno);
                return;
            }
            // Non-blocking only so that a FIFO without a reader fails the open;
            // the writes may block like any others.
            const int flags = ::fcntl(m_fd, F_GETFL);
            if (flags >= 0) ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
            m_bOk = true;
            m_bDone = false;
            return;
        }
        if (type != FileInfo::Type::eRegular) {
            Fail(FileProblem::eNotRegular,
                 std::string("is a ") + TypeText(type) + ", not a regular file; not replaced", 0);
            return;
        }
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            Fail(FileProblem::eReadOnly, "the file is read-only (its mode has no write permission)",
                 0);
            return;
        }
        if (bKeepOldMode) mode = st.st_mode & 07777;
    }
    int error = 0;
    m_destination = ResolveLinks(m_target, &error);
    if (error != 0) {
        Fail(FileProblem::eWriteFailed, "cannot follow the symbolic link", error);
        return;
    }
    RemoveStaleTempFiles(m_destination);

    // A new file gets 0644 less the umask from open itself; a file that takes an
    // older one's place starts private and gets that file's bits once created.
    const unsigned createMode = mode ? 0600u : 0644u;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    for (int attempt = 0; attempt < 64; ++attempt) {
        m_temp = MakeTempName(m_destination);
        m_fd = m_ops.Open(m_temp, flags, createMode);
        if (m_fd >= 0 || errno != EEXIST) break;
    }
    if (m_fd < 0) {
        const int openError = errno;
        m_temp.clear();  // nothing was created, so nothing is removed
        Fail(FileProblem::eWriteFailed,
             "cannot create a temporary file in " + FolderOf(m_destination).string(), openError);
        return;
    }
    m_bDone = false;
    m_bOk = true;
    // Marks the file as live for RemoveStaleTempFiles. Without locks (some
    // network file systems) it is never judged stale, which is safe.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (mode && ::fchmod(m_fd, static_cast<mode_t>(*mode)) != 0) {
        Fail(FileProblem::eWriteFailed, "cannot set the temporary file's permissions", errno);
        Discard();
    }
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
    if (!m_temp.empty() && !m_ops.Remove(m_temp)) {
        const int error = errno;
        FileIssue& issue =
            m_result.Add(FileProblem::eWriteFailed,
                         "the temporary file " + m_temp.string() + " could not be removed");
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
