/*
 * Converts names on a miss in a table where the hash of the text picks the one slot it may use;
 * another text found there is overwritten.
 */
#include "platform/di/name_cache.h"

#include <cstdint>
#include <cstring>

#include "platform/gen/utf.h"

namespace DI::detail {
namespace {

std::size_t Hash(std::u16string_view text) {
    std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    }
    for (; i < text.size(); ++i) h = (h ^ text[i]) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

NameCache::Slot& NameCache::Lookup(std::u16string_view text) {
    Slot& slot = m_aSlots[Hash(text) % kSlots];
    if (slot.Is(text)) return slot;
    slot.text.assign(text);
    // Overwriting loses no name: the set keeps each UTF-8 string, so a text converted again gets
    // the same pointer.
    slot.utf8 = Intern(Gen::Utf16ToUtf8(text));
    return slot;
}

}  // namespace DI::detail
