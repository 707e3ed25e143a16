#include "platform/gen/file_utils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "platform/gen/file_ops.h"
#include "platform/gen/file_retry.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// errno after a failed call; never 0, so that a failure cannot pass as success.
int LastError() { return errno != 0 ? errno : EIO; }

}  // namespace

namespace Gen {

namespace {

// The buffers the whole-file reads fill: a string, and bytes not filled first.
struct StringBuffer {
    std::string* bytes;
    char* Resize(std::size_t size) {
        bytes->resize(size);
        return bytes->data();
    }
    void Finish(std::size_t size) { bytes->resize(size); }
    void Clear() { bytes->clear(); }
};

struct RawBuffer {
    std::unique_ptr<char[]>* data;
    std::size_t* size;
    std::size_t capacity = 0;
    char* Resize(std::size_t n) {
        std::unique_ptr<char[]> grown(new char[n]);
        if (*data && capacity != 0) std::memcpy(grown.get(), data->get(), std::min(n, capacity));
        *data = std::move(grown);
        capacity = n;
        return data->get();
    }
    void Finish(std::size_t n) {
        if (n == capacity) Resize(n + 1);
        (*data)[n] = '\0';
        *size = n;
    }
    void Clear() {
        data->reset();
        *size = 0;
    }
};

template <class Buffer>
bool ReadWhole(const std::filesystem::path& path, Buffer buffer, int* error, unsigned* mode,
               std::optional<FileInfo>* pInfo) {
    FileOps& ops = FileOps::Current();
    // Non-blocking, so that a FIFO or a device at the path cannot stall the
    // open; it is then refused as not a regular file. Regular files ignore it.
    const int fd =
        RetryWhileInUse(ops, [&] { return ops.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0); });
    int code = 0;
    if (fd < 0) {
        code = LastError();
    } else {
        FileInfo info;
        const bool bKnown = ops.Fstat(fd, &info);
        if (bKnown && pInfo != nullptr) *pInfo = info;
        if (!bKnown) {
            code = LastError();
        } else if (info.type != FileInfo::Type::eRegular) {
            code = info.type == FileInfo::Type::eDirectory ? EISDIR : EINVAL;
        } else {
            if (mode != nullptr) *mode = info.mode;
            // Straight into the buffer, sized as the file is, in pieces of
            // 64 KiB; a file that grows meanwhile is read to its end all the same.
            constexpr std::size_t kPiece = 65536;
            std::size_t nSize = static_cast<std::size_t>(info.size) + 1;
            char* data = buffer.Resize(nSize);
            std::size_t nRead = 0;
            for (;;) {
                if (nRead == nSize) {
                    nSize = nRead + nRead / 2 + kPiece;
                    data = buffer.Resize(nSize);
                }
                const std::size_t nRoom = std::min(kPiece, nSize - nRead);
                const std::ptrdiff_t n =
                    RetryWhileInUse(ops, [&] { return ops.Read(fd, data + nRead, nRoom); });
                if (n < 0) code = LastError();
                if (n <= 0) break;
                nRead += static_cast<std::size_t>(n);
            }
            buffer.Finish(nRead);
        }
        // What was read is in memory: a failing close of a descriptor opened
        // for reading loses nothing, so it does not fail the read.
        ops.Close(fd);
    }
    if (code == 0) return true;
    buffer.Clear();
    if (error != nullptr) *error = code;
    return false;
}

}  // namespace

bool ReadRegularFile(const std::filesystem::path& path, std::string* bytes, int* error,
                     unsigned* mode) {
    return ReadWhole(path, StringBuffer{bytes}, error, mode, nullptr);
}

bool ReadRegularFile(const std::filesystem::path& path, std::unique_ptr<char[]>* data,
                     std::size_t* size, int* error, std::optional<FileInfo>* info) {
    if (info != nullptr) info->reset();
    return ReadWhole(path, RawBuffer{data, size}, error, nullptr, info);
}

bool ReadRegularFileInfo(const std::filesystem::path& path, std::string* bytes, int* error,
                         std::optional<FileInfo>* info) {
    if (info != nullptr) info->reset();
    return ReadWhole(path, StringBuffer{bytes}, error, nullptr, info);
}

FileResult ReadRegularFileResult(const std::filesystem::path& path, std::string* bytes,
                                 unsigned* mode) {
    FileResult result;
    int error = 0;
    if (ReadRegularFile(path, bytes, &error, mode)) return result;
    if (error == ENOENT) {
        result.Add(FileProblem::eMissing, "no such file");
    } else if (error == EISDIR) {
        result.Add(FileProblem::eNotReadable, "is a folder");
    } else if (error == EINVAL) {
        result.Add(FileProblem::eNotReadable, "is not a regular file");
    } else if (error == EBUSY || error == EACCES || error == EPERM) {
        AddReadFailure(&result, error);
    } else {
        result.Add(FileProblem::eNotReadable, "cannot read").reason = ReasonText(error);
    }
    return result;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const auto n = ::write(fd, p, size);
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

}  // namespace Gen

bool KCGenFileUtils::FileExists(const std::filesystem::path& path, bool /*bRegularFile*/) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool KCGenFileUtils::Copy_File(const std::filesystem::path& from, const std::filesystem::path& to,
                               ULONGLONG /*flags*/) {
    std::string bytes;
    unsigned mode = 0;
    if (!Gen::ReadRegularFile(from, &bytes, nullptr, &mode)) return false;
    // The copy carries the source's permission bits, as a copy keeps the
    // source's attributes; callers that need it writable say so afterwards.
    return Gen::WriteFileAtomicallyWithMode(to, bytes, mode);
}

bool KCGenFileUtils::FileSetReadOnlyFlag(const std::filesystem::path& path, bool bReadOnly) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (bReadOnly) {
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
    } else {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    return !ec;
}

void KCGenFileUtils::ExtractComponents(std::u16string* drive, std::u16string* dir,
                                       std::u16string* name, std::u16string* ext,
                                       const std::u16string& path) {
    std::size_t rest = 0;
    if (path.size() >= 2 && path[1] == u':' &&
        ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'))) {
        rest = 2;
    }
    std::size_t fileStart = rest;
    for (std::size_t i = path.size(); i > rest; --i) {
        if (IsSeparator(path[i - 1])) {
            fileStart = i;
            break;
        }
    }
    // The extension starts at the last dot of the file name; a leading dot
    // (".profile") and the names "." and ".." have none.
    std::size_t extStart = path.size();
    const std::size_t dot = path.find_last_of(u'.');
    if (dot != std::u16string::npos && dot > fileStart) {
        const std::u16string_view file = std::u16string_view(path).substr(fileStart);
        if (file != u"..") extStart = dot;
    }
    if (drive) *drive = path.substr(0, rest);
    if (dir) *dir = path.substr(rest, fileStart - rest);
    if (name) *name = path.substr(fileStart, extStart - fileStart);
    if (ext) *ext = path.substr(extStart);
}

std::u16string KCGenFileUtils::MakeNamePath(const std::u16string& drive, const std::u16string& dir,
                                            const std::u16string& name, const std::u16string& ext) {
    std::u16string path = drive;
    path += dir;
    // A folder given without its trailing separator gets one in its own style.
    if (!dir.empty() && !IsSeparator(dir.back())) {
        const bool windowsStyle =
            dir.find(u'\\') != std::u16string::npos && dir.find(u'/') == std::u16string::npos;
        path += windowsStyle ? u'\\' : u'/';
    }
    path += name;
    if (!ext.empty() && ext.front() != u'.') path += u'.';
    path += ext;
    return path;
}
