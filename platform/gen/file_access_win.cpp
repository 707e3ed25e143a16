// Reading a whole file and judging it read-only, through the Windows file API
// with the path's UTF-16 name (so names with any letters work).
#include <cerrno>
#include <string>

#include "platform/gen/file_utils.h"
#include "platform/gen/win_error.h"
#include "platform/wintypes.h"

// *bytes is cleared only once the path has proved to be a file on disk, so an earlier failure
// leaves it as it was; a failed read leaves the part read so far. *error is written only on
// failure.
bool Gen::ReadRegularFile(const std::filesystem::path& path, std::string* bytes, int* error,
                          unsigned* mode) {
    const auto fail = [error](int code) {
        if (error != nullptr) *error = code;
        return false;
    };
    // Backup semantics, so that a folder opens too and is refused as one.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(Gen::ErrnoOfWin32Error(GetLastError()));
    int code = 0;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) {
        // Each error code is fetched right after the failing call, before CloseHandle can change
        // the thread's last error.
        code = Gen::ErrnoOfWin32Error(GetLastError());
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        code = EISDIR;
    } else if (GetFileType(h) != FILE_TYPE_DISK) {
        code = EINVAL;
    } else {
        if (mode != nullptr)
            *mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
        bytes->clear();
        // Widened before the shift, because shifting a 32-bit DWORD by 32 is undefined. High 1 and
        // low 0 give 4294967296.
        const ULONGLONG size = (ULONGLONG{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        // The size only saves reallocations; the loop reads until the end, wherever that is by
        // then.
        bytes->reserve(static_cast<std::size_t>(size));
        char buf[65536];
        for (;;) {
            DWORD n = 0;
            if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
                code = Gen::ErrnoOfWin32Error(GetLastError());
                break;
            }
            // A successful read of zero bytes marks the end of the file.
            if (n == 0) break;
            bytes->append(buf, n);
        }
    }
    CloseHandle(h);
    return code == 0 ? true : fail(code);
}

bool Gen::IsReadOnlyFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Not the negation of IsReadOnlyFile: for a folder, or a path whose attributes cannot be read,
// both return false.
bool Gen::MayWriteFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}
