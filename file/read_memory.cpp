#include "file/read_memory.h"

#include <functional>
#include <system_error>

namespace Lkp::detail {

bool DamagedRead::IsTheFileRead(const Gen::FileInfo& now, std::string_view bytes) const {
    if (now.SameFileAs(file)) return true;
    return hash && bytes.size() == file.size && HashOf(bytes) == *hash;
}

std::size_t DamagedRead::HashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

ReadMemory& ReadMemory::Get() {
    static ReadMemory memory;
    return memory;
}

void ReadMemory::NoteDamaged(const std::filesystem::path& path, std::optional<DamagedRead> read) {
    std::filesystem::path key = Key(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (read) {
        m_damaged.insert_or_assign(std::move(key), *read);
    } else {
        m_damaged.erase(key);
    }
}

std::optional<DamagedRead> ReadMemory::FindDamaged(const std::filesystem::path& path) const {
    const std::filesystem::path key = Key(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_damaged.find(key);
    if (it == m_damaged.end()) return std::nullopt;
    return it->second;
}

void ReadMemory::NoteUnread(const std::filesystem::path& path, const void* reader, bool bUnread) {
    auto entry = std::make_pair(Key(path), reader);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bUnread) {
        m_unread.insert(std::move(entry));
    } else {
        m_unread.erase(entry);
    }
}

bool ReadMemory::IsUnread(const std::filesystem::path& path, const void* reader) const {
    const auto entry = std::make_pair(Key(path), reader);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unread.count(entry) != 0;
}

std::filesystem::path ReadMemory::Key(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
    if (ec) {
        key = std::filesystem::absolute(path, ec).lexically_normal();
    }
    return ec ? path.lexically_normal() : key;
}

}  // namespace Lkp::detail
