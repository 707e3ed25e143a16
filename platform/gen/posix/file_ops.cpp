// The file seam on POSIX: the real operations, the temporary files' names and
// their stale-file cleanup, and the steps of AtomicFileWriter that are
// POSIX's own (the rest is in atomic_writer.cpp and file_seam.cpp).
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

#include "platform/gen/file_retry.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/temp_file.h"

namespace Gen {
namespace {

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

// A fresh `<name>.<pid>.<random>.tmp` beside the destination.
std::filesystem::path MakeTempName(const std::filesystem::path& destination) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> s_counter{0};
    unsigned char random[detail::kTempRandomLength] = {};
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
    std::string name = detail::TempPrefix(destination) + std::to_string(::getpid()) + ".";
    for (unsigned char c : random) name += kAlphabet[c % (sizeof kAlphabet - 1)];
    name += detail::kTempSuffix;
    const std::filesystem::path folder = destination.parent_path();
    return folder.empty() ? std::filesystem::path(name) : folder / name;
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

// No other program holds a POSIX file against us: only EBUSY, which the file
// seam's tests give for a Windows sharing violation, is retried.
bool IsInUse(int error) noexcept { return error == EBUSY; }

namespace detail {

int CreateTempFile(FileOps& ops, const std::filesystem::path& destination,
                   std::optional<unsigned> mode, std::filesystem::path* pTemp) {
    // A new file gets 0644 less the umask from open itself; a file that takes an
    // older one's place starts private and gets that file's bits once created.
    *pTemp = MakeTempName(destination);
    return ops.Open(*pTemp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600u : 0644u);
}

std::string PathText(const std::filesystem::path& p) { return p.string(); }

}  // namespace detail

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
    info->device = static_cast<std::uint64_t>(st.st_dev);
    info->index = static_cast<std::uint64_t>(st.st_ino);
    info->modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool FileOps::Write(int fd, const void* data, std::size_t size) { return WriteAll(fd, data, size); }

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

int RemoveStaleTempFiles(const std::filesystem::path& destination) {
    const std::string prefix = detail::TempPrefix(destination);
    const std::filesystem::path folder = detail::FolderOf(destination);
    // readdir and a byte compare, not directory_iterator: a folder of
    // thousands of files is scanned on every write, and only names of the
    // destination's shape are looked at further.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        // At most 9 digits, so that the id fits a pid_t.
        const auto pid = static_cast<pid_t>(detail::TempFilePid(entry->d_name, prefix, 9));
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

// The writer's steps on POSIX; the sequence is in atomic_writer.cpp.

bool AtomicFileWriter::CheckTarget(std::optional<unsigned>* pMode, bool bKeepOldMode) {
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
                return false;
            }
            // Non-blocking only so that a FIFO without a reader fails the open;
            // the writes may block like any others.
            const int flags = ::fcntl(m_fd, F_GETFL);
            if (flags >= 0) ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
            m_bOk = true;
            m_bDone = false;
            return false;
        }
        if (type != FileInfo::Type::eRegular) {
            Fail(FileProblem::eNotRegular,
                 std::string("is a ") + TypeText(type) + ", not a regular file; not replaced", 0);
            return false;
        }
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            Fail(FileProblem::eReadOnly, "the file is read-only (its mode has no write permission)",
                 0);
            return false;
        }
        if (bKeepOldMode) *pMode = st.st_mode & 07777;
    }
    int error = 0;
    m_destination = ResolveLinks(m_target, &error);
    if (error != 0) {
        Fail(FileProblem::eWriteFailed, "cannot follow the symbolic link", error);
        return false;
    }
    return true;
}

bool AtomicFileWriter::PrepareTempFile(std::optional<unsigned> mode) {
    // Marks the file as live for RemoveStaleTempFiles. Without locks (some
    // network file systems) it is never judged stale, which is safe.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (mode && ::fchmod(m_fd, static_cast<mode_t>(*mode)) != 0) {
        return Fail(FileProblem::eWriteFailed, "cannot set the temporary file's permissions",
                    errno);
    }
    return true;
}

// The permission bits were set at creation (PrepareTempFile).
void AtomicFileWriter::FinishTempFile() {}

void AtomicFileWriter::MakeTempFileRemovable() {}

}  // namespace Gen
