// AtomicFileWriter's temporary files: their names, `<name>.<pid>.<random>.tmp`
// beside the destination, and the platform's way of creating one. Internal to
// platform/gen. The names are made the same way everywhere (temp_file.cpp);
// the fresh name, its creation and PathText are the platform's
// (posix/file_ops.cpp, win32/file_ops.cpp).
//
//   int fd = Gen::detail::CreateTempFile(ops, destination, mode, &temp);
//   if (fd < 0 && errno == EEXIST) { /* the name was taken: try again */ }
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Gen {

class FileOps;

namespace detail {

// A path's name in the platform's own units (bytes on POSIX, UTF-16 on Windows).
using NameUnits = std::filesystem::path::string_type;
using NameView = std::basic_string_view<std::filesystem::path::value_type>;

// <name> is at most this many units of the destination's name, so that the
// whole name stays within the platforms' limit; <random> is this many
// letters and digits.
inline constexpr std::size_t kTempNameStem = 200;
inline constexpr std::size_t kTempRandomLength = 6;
inline constexpr std::filesystem::path::value_type kTempSuffix[] = {'.', 't', 'm', 'p', '\0'};

// One try at a temporary file of a fresh name beside `destination`, created
// for writing only if the name is free: sets *pTemp and returns the
// descriptor, or -1 with errno (EEXIST: the name was taken). `mode` is the
// permission bits the writer will give it, when set.
int CreateTempFile(FileOps& ops, const std::filesystem::path& destination,
                   std::optional<unsigned> mode, std::filesystem::path* pTemp);

// A path as the writer's messages show it.
std::string PathText(const std::filesystem::path& p);

// The folder a destination's temporary files go in.
std::filesystem::path FolderOf(const std::filesystem::path& destination);

// "<name>." of the destination's temporary files.
NameUnits TempPrefix(const std::filesystem::path& destination);

// True the first time it is asked for a destination in this process, and
// then never again for it: a writer removes the stale temporary files of its
// destination (RemoveStaleTempFiles lists the whole folder) once per process.
// A leftover can only come from a writer killed in the middle, and that is
// for the next process to clean up. Thread-safe.
bool FirstWriteOf(const std::filesystem::path& destination);

// The process id in `name` when it is a temporary file's name that starts
// with `prefix` (TempPrefix), or 0 when it is not of that shape or the id has
// more than `maxDigits` digits.
std::uint64_t TempFilePid(NameView name, NameView prefix, std::size_t maxDigits);

}  // namespace detail
}  // namespace Gen
