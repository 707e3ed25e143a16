// The names of AtomicFileWriter's temporary files, the same on every platform
// (temp_file.h).
#include "platform/gen/temp_file.h"

#include <mutex>
#include <set>
#include <utility>

namespace Gen::detail {

bool FirstWriteOf(const std::filesystem::path& destination) {
    static std::mutex s_mutex;
    static std::set<std::filesystem::path> s_written;
    std::filesystem::path key = destination.lexically_normal();
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_written.insert(std::move(key)).second;
}

std::filesystem::path FolderOf(const std::filesystem::path& destination) {
    const std::filesystem::path folder = destination.parent_path();
    // A bare name such as "a.xml" has an empty parent path, which means the current folder.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

NameUnits TempPrefix(const std::filesystem::path& destination) {
    NameUnits stem = destination.filename().native();
    if (stem.size() > kTempNameStem) stem.resize(kTempNameStem);
    return stem + std::filesystem::path::value_type('.');
}

std::uint64_t TempFilePid(NameView name, NameView prefix, std::size_t maxDigits) {
    const NameView suffix(kTempSuffix);
    // The length test comes first: it keeps the substr calls in range, stops prefix and suffix
    // from overlapping and leaves at least one unit between them.
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix) {
        return 0;
    }
    const NameView middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    // With prefix "a.xml." the name "a.xml.123.k3x9ab.tmp" leaves "123.k3x9ab": dot is 3, and 10 -
    // 3 - 1 = 6 units follow it.
    if (dot == NameView::npos || dot == 0 || dot > maxDigits ||
        middle.size() - dot - 1 != kTempRandomLength) {
        return 0;
    }
    std::uint64_t pid = 0;
    for (const auto c : middle.substr(0, dot)) {
        if (c < '0' || c > '9') return 0;
        // Nothing here checks for overflow; maxDigits bounds the length, and up to 19 digits fit
        // in 64 bits.
        pid = pid * 10 + static_cast<unsigned>(c - '0');
    }
    for (const auto c : middle.substr(dot + 1)) {
        // A second dot or an upper-case letter is refused here as well.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return 0;
    }
    return pid;
}

}  // namespace Gen::detail
