// Reading a whole file and judging it read-only, with POSIX calls
// (file_access_win.cpp is the Windows one).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/gen/file_utils.h"

bool Gen::ReadRegularFile(const std::filesystem::path& path, std::string* bytes, int* error,
                          unsigned* mode) {
    const auto fail = [error](int code) {
        if (error != nullptr) *error = code;
        return false;
    };
    // Non-blocking, so that a FIFO or a device at the path cannot stall the
    // open; it is then refused as not a regular file. Regular files ignore it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    struct stat st {};
    int code = 0;
    if (::fstat(fd, &st) != 0) {
        code = errno;
    } else if (!S_ISREG(st.st_mode)) {
        code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else {
        if (mode != nullptr) *mode = st.st_mode & 07777;
        bytes->clear();
        bytes->reserve(static_cast<std::size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) code = errno;
            if (n <= 0) break;
            bytes->append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return code == 0 ? true : fail(code);
}

bool Gen::IsReadOnlyFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool Gen::MayWriteFile(const std::filesystem::path& path) {
    return !Gen::IsReadOnlyFile(path) && ::access(path.c_str(), W_OK) == 0;
}
