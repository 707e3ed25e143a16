// Internal to the document interchange library (no part of its interface):
// element and attribute names as documents pass them (UTF-16) and as the XML
// holds them (UTF-8), converted once per distinct name and address.
//
//   NameCache names;
//   const std::string* p = names.Get(u"LKP_SETTING");  // same pointer for the same text
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

namespace DI::detail {

class NameCache {
  public:
    // The UTF-8 form of `text`. Two calls give the same pointer exactly when
    // the texts are equal; it stays valid as long as the cache.
    const std::string* Get(std::u16string_view text) {
        // Callers mostly pass the same constants: try the slot last used for
        // this address before hashing the text.
        const auto address = reinterpret_cast<std::uintptr_t>(text.data());
        Recent& recent = m_aRecent[(address * 0x9E3779B97F4A7C15ull) >> (64 - kRecentBits)];
        if (recent.key == text.data() && recent.slot && recent.slot->Is(text)) {
            return recent.slot->utf8;
        }
        Slot& slot = Lookup(text);
        recent.key = text.data();
        recent.slot = &slot;
        return slot.utf8;
    }
    // A name already in UTF-8.
    const std::string* Intern(std::string_view utf8) { return &*m_setNames.emplace(utf8).first; }

  private:
    struct Slot {
        std::u16string text;
        const std::string* utf8 = nullptr;
        bool Is(std::u16string_view t) const {
            // An empty view may have no data pointer, which memcmp must not get.
            return utf8 && text.size() == t.size() &&
                   (t.empty() ||
                    std::memcmp(text.data(), t.data(), t.size() * sizeof(char16_t)) == 0);
        }
    };
    struct Recent {
        const char16_t* key = nullptr;
        const Slot* slot = nullptr;
    };

    Slot& Lookup(std::u16string_view text);

    // Large enough that the few dozen names of a format rarely share a slot.
    static constexpr std::size_t kSlots = 256, kRecentBits = 8,
                                 kRecent = std::size_t{1} << kRecentBits;
    Slot m_aSlots[kSlots];
    Recent m_aRecent[kRecent];
    std::unordered_set<std::string> m_setNames;  // node-based: addresses are stable
};

}  // namespace DI::detail
