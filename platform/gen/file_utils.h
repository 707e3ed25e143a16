// File utilities: reading a whole file, existence, copying, the read-only flag and splitting a path
// text into drive, folder, base name and extension.
//
//   std::u16string dir, name, ext;
//   KCGenFileUtils::ExtractComponents(nullptr, &dir, &name, &ext, u"/etc/app/Positions.xml");
//   // dir == u"/etc/app/", name == u"Positions", ext == u".xml"
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../export.h"
#include "../wintypes.h"
#include "file_ops.h"
#include "file_result.h"

namespace Gen {

// Reads the whole of a regular file into *bytes, through Gen::FileOps (open,
// fstat, read, close). Anything else at the path (a folder, a FIFO, a device)
// is refused without blocking on it. The open and each read are tried again
// while another program holds the file (Gen::RetryWhileInUse). On failure
// returns false, leaves *bytes empty and, when `error` is given, sets it to
// the errno of the failing step (EISDIR for a folder, EINVAL for another file
// that is not regular, EBUSY for a file still in use). A failed close after a
// whole read does not fail it. `mode`, when given, receives the file's
// permission bits (on Windows 0444 for a file with the read-only attribute,
// else 0666).
LKP_API bool ReadRegularFile(const std::filesystem::path& path, std::string* bytes,
                             int* error = nullptr, unsigned* mode = nullptr);

// The same into a buffer that is not filled with zeros first, which a large
// file reads faster into: *data holds the *size bytes read and a '\0' after
// them. On failure *data is null and *size 0. `info`, when given, receives
// what fstat told of the file opened at the path (its kind, identity, size
// and time) whenever that much worked, also for a file that is then refused
// as not regular; it is empty when nothing could be opened there.
LKP_API bool ReadRegularFile(const std::filesystem::path& path, std::unique_ptr<char[]>* data,
                             std::size_t* size, int* error = nullptr,
                             std::optional<FileInfo>* info = nullptr);

// The same into *bytes, with what fstat told as above.
LKP_API bool ReadRegularFileInfo(const std::filesystem::path& path, std::string* bytes, int* error,
                                 std::optional<FileInfo>* info);

// The same, saying what went wrong: eMissing for nothing at the path,
// eNotReadable for a folder, a file that is not regular or a failed step (with
// the system's text as `reason`).
LKP_API FileResult ReadRegularFileResult(const std::filesystem::path& path, std::string* bytes,
                                         unsigned* mode = nullptr);

// True when a file exists at the path and may not be written: no write
// permission bit (judged by the mode, since a process running as root may
// open such a file for writing anyway); on Windows its read-only attribute.
LKP_API bool IsReadOnlyFile(const std::filesystem::path& path);

// True when a file exists at the path, is not read-only (as above) and this
// process may open it for writing.
LKP_API bool MayWriteFile(const std::filesystem::path& path);

// Writes every byte to an open descriptor with the C library's write(),
// retrying short writes and EINTR. False on failure with errno set (EIO for a
// write that took nothing). The seam's real write on POSIX and the tool's
// standard output go through it.
LKP_API bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace Gen

class LKP_API KCGenFileUtils {
  public:
    // True when a regular file exists at the path (a folder does not count).
    // The flag is accepted for the callers' sake and does not change the answer.
    static bool FileExists(const std::filesystem::path& path, bool bRegularFile);

    // Copies `from` to `to`, replacing an existing `to` in one step (see
    // Gen::AtomicFileWriter: a link at `to` is followed, a read-only `to` is
    // refused, a FIFO or device is written into). On any failure `to` is left
    // exactly as it was and no temporary file remains. True only when `to`
    // holds the copy. The copy gets the source's permission bits (a read-only
    // source gives a read-only copy). `flags` is reserved (0).
    static bool Copy_File(const std::filesystem::path& from, const std::filesystem::path& to,
                          ULONGLONG flags);

    // bReadOnly true removes every write permission; false gives the owner write
    // permission. False when the permissions could not be changed.
    static bool FileSetReadOnlyFlag(const std::filesystem::path& path, bool bReadOnly);

    // Splits a path text; any of the outputs may be null. drive: "C:" for a
    // Windows-style text, else empty; dir: the folder part with its trailing
    // separator; name: the base name without extension; ext: the extension with
    // its dot, empty when the name has none. Both '/' and '\\' separate, and a
    // dot in a folder name is not an extension. MakeNamePath of the parts gives
    // the text back exactly. MakeNamePath also adds a separator after a folder
    // given without one and a dot before an extension given without one.
    static void ExtractComponents(std::u16string* drive, std::u16string* dir, std::u16string* name,
                                  std::u16string* ext, const std::u16string& path);
    static std::u16string MakeNamePath(const std::u16string& drive, const std::u16string& dir,
                                       const std::u16string& name, const std::u16string& ext);
};
