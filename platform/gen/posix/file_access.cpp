// Judging a file read-only or writable, with POSIX calls
// (win32/file_access.cpp is the Windows one).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/gen/file_utils.h"

bool Gen::IsReadOnlyFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool Gen::MayWriteFile(const std::filesystem::path& path) {
    return !Gen::IsReadOnlyFile(path) && ::access(path.c_str(), W_OK) == 0;
}
