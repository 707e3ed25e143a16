#include "tools/file_kind.h"

#include <algorithm>
#include <cstdint>

#include "file/legacy_reader.h"
#include "store/store_codec.h"
#include "store/store_file.h"

namespace lkptool {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the text (UTF-8, or UTF-16 in either order when it starts with a
// byte order mark) begins with '<' after blanks.
bool StartsWithMarkup(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // UTF-16: the interchange library reads it; look at the units' low bytes.
        const bool little = bytes[0] == '\xFF';
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const char high = little ? bytes[i + 1] : bytes[i];
            const char low = little ? bytes[i] : bytes[i + 1];
            if (high != 0) return false;
            if (low == '<') return true;
            if (!IsBlank(low)) return false;
        }
        return false;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    for (char c : bytes) {
        if (c == '<') return true;
        if (!IsBlank(c)) return false;
    }
    return false;
}

// The first blank-separated word, looked at in its first bytes only.
std::string_view FirstWord(std::string_view bytes) {
    std::size_t begin = 0;
    while (begin < bytes.size() && IsBlank(bytes[begin])) ++begin;
    std::size_t end = begin;
    while (end < bytes.size() && end - begin < 64 && !IsBlank(bytes[end])) ++end;
    return bytes.substr(begin, end - begin);
}

}  // namespace

FileKind SniffFileKind(std::string_view bytes) {
    if (bytes.empty()) return FileKind::kEmpty;
    if (std::all_of(bytes.begin(), bytes.end(), IsBlank)) return FileKind::kBlank;
    if (bytes.size() >= 4) {
        const std::uint32_t word = Lkp::detail::GetLittleEndian(bytes, 4);
        // Versions the tool does not know yet still begin this way.
        if (word >= Lkp::kStoreFileVersionBase && word - Lkp::kStoreFileVersionBase < 256) {
            return FileKind::kStore;
        }
    }
    if (StartsWithMarkup(bytes)) return FileKind::kXml;
    if (FirstWord(bytes) == Lkp::kLegacyHeader) return FileKind::kLegacy;
    return FileKind::kOther;
}

}  // namespace lkptool
