// Windows: the companion lock file opened through the Windows file API and
// locked whole with LockFileEx; closing the handle releases the lock. The int
// is a C runtime descriptor wrapping the handle, as in the file seam.
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/gen/file_lock.h"
#include "platform/gen/file_retry.h"
#include "platform/gen/win_error.h"
#include "platform/wintypes.h"

namespace Gen {

FileLock::FileLock(const std::filesystem::path& file) {
    // A backup tool or virus scanner may hold the lock file for a moment.
    const std::filesystem::path lock = LockPathFor(file);
    HANDLE h = INVALID_HANDLE_VALUE;
    RetryWhileInUse(FileOps::Current(), [&] {
        h = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return true;
        errno = ErrnoOfWin32Error(GetLastError());
        return false;
    });
    if (h == INVALID_HANDLE_VALUE) return;
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(h);
        return;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return;
    }
    m_fd = fd;
}

FileLock::~FileLock() {
    if (m_fd >= 0) _close(m_fd);  // closing the handle releases the lock
}

}  // namespace Gen
