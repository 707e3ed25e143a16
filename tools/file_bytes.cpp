#include "tools/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "tools/diagnostics.h"

namespace lkptool {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::string* problem) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        *problem = "is a folder";
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        *problem = "cannot open: " + ErrnoText(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
    if (std::ferror(file.get())) {
        *problem = "cannot read: " + ErrnoText(errno);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace lkptool
