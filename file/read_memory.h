// What this process read at a settings path, kept for the rest of the process
// so that a later write to the path can tell what it would replace: a damaged
// file, which is kept beside it first if it is still there (known for the
// path, whichever map writes it); or a file that a map could not read at all,
// whose records that map's writes must not lose (known for the path and the
// map). Internal to the file layer (persistence_strategy.cpp).
//
//   Lkp::detail::ReadMemory::Get().NoteDamaged(path, read);
//   if (Lkp::detail::ReadMemory::Get().IsUnread(path, &map)) ...
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/gen/file_ops.h"

namespace Lkp::detail {

// A file that read as damaged or in part.
struct DamagedRead {
    Gen::FileInfo file;               // the file that was read
    std::optional<std::size_t> hash;  // of its bytes, when they could be had

    // Whether `now`, holding `bytes`, is that file: the same file unchanged
    // since (identity, size and time), or the same bytes (size and hash).
    bool IsTheFileRead(const Gen::FileInfo& now, std::string_view bytes) const;
    static std::size_t HashOf(std::string_view bytes);
};

// Thread-safe; one per process. Paths are known by their canonical form, so
// two names of one file are one entry.
class ReadMemory {
  public:
    static ReadMemory& Get();

    // Remembers the damaged file read at the path, or forgets it (nullopt).
    void NoteDamaged(const std::filesystem::path& path, std::optional<DamagedRead> read);
    std::optional<DamagedRead> FindDamaged(const std::filesystem::path& path) const;

    // Whether `reader` (a map, known by its address only) found a file at the
    // path that it could not read, since it last read the path.
    void NoteUnread(const std::filesystem::path& path, const void* reader, bool bUnread);
    bool IsUnread(const std::filesystem::path& path, const void* reader) const;

  private:
    static std::filesystem::path Key(const std::filesystem::path& path);

    mutable std::mutex m_mutex;
    std::map<std::filesystem::path, DamagedRead> m_damaged;
    std::set<std::pair<std::filesystem::path, const void*>> m_unread;
};

}  // namespace Lkp::detail
