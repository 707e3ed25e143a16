// Windows only: the errno value that stands for a Win32 error code, so the
// Windows file functions report failures as the POSIX ones do (callers print
// them with Gen::ReasonText). A sharing or lock violation, another program
// holding the file, is EBUSY ("in use by another program", retried by
// Gen::RetryWhileInUse); "access denied" is EACCES, retried too on Windows.
//
//   if (h == INVALID_HANDLE_VALUE) *error = Gen::ErrnoOfWin32Error(GetLastError());
#pragma once

#include <cerrno>

#include "platform/wintypes.h"

namespace Gen {

inline int ErrnoOfWin32Error(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return EBUSY;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

}  // namespace Gen
