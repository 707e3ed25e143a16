// Judging a file read-only or writable, through the Windows file API
// with the path's UTF-16 name (so names with any letters work).
#include <cerrno>
#include <string>

#include "platform/gen/file_utils.h"
#include "platform/gen/win_error.h"
#include "platform/wintypes.h"

bool Gen::IsReadOnlyFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool Gen::MayWriteFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}
