// The platform's part of AtomicFileWriter's temporary file. Internal to
// platform/gen: atomic_writer.cpp uses it; file_ops.cpp and file_ops_win.cpp
// define it.
//
//   int fd = Gen::detail::CreateTempFile(ops, destination, mode, &temp);
//   if (fd < 0 && errno == EEXIST) { /* the name was taken: try again */ }
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Gen {

class FileOps;

namespace detail {

// One try at a temporary file of a fresh name beside `destination`, created
// for writing only if the name is free: sets *pTemp and returns the
// descriptor, or -1 with errno (EEXIST: the name was taken). `mode` is the
// permission bits the writer will give it, when set.
int CreateTempFile(FileOps& ops, const std::filesystem::path& destination,
                   std::optional<unsigned> mode, std::filesystem::path* pTemp);

// A path as the writer's messages show it.
std::string PathText(const std::filesystem::path& p);

// The folder a destination's temporary files go in.
inline std::filesystem::path FolderOf(const std::filesystem::path& destination) {
    const std::filesystem::path folder = destination.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace detail
}  // namespace Gen
