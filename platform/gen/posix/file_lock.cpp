#include "platform/gen/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/gen/file_retry.h"

namespace Gen {

FileLock::FileLock(const std::filesystem::path& file) {
    // Through the file seam, so that its tests can hold the lock file.
    const std::filesystem::path lock = LockPathFor(file);
    FileOps& ops = FileOps::Current();
    const int fd =
        RetryWhileInUse(ops, [&] { return ops.Open(lock, O_RDWR | O_CREAT | O_CLOEXEC, 0644); });
    if (fd < 0) return;
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileLock::~FileLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

}  // namespace Gen
