// kstlex::ihash: a hash of UTF-16 text that ignores letter case, for maps
// whose keys compare with kstringutil::equal_icase. Both fold each unit with
// CaseFolder::Lower, so keys that compare equal always hash alike.
//
//   std::unordered_map<std::u16string, int, kstlex::ihash, KCLkpSettingsStore::iequal_to> m;
//   kstlex::ihash{}(u"Pane") == kstlex::ihash{}(u"PANE");  // true
//
// Each folded unit is mixed in with the 64-bit step of boost::hash_combine
// (MurmurHash2's), so the value is the same on every platform and run; the
// empty text hashes to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../platform/gen/string_util.h"

namespace kstlex {

struct ihash {
    std::size_t operator()(std::u16string_view key) const {
        constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
        const kstringutil::CaseFolder fold;
        std::uint64_t h = 0;
        for (char16_t c : key) {
            std::uint64_t k = fold.Lower(c);
            k *= m;
            k ^= k >> 47;
            k *= m;
            h ^= k;
            h *= m;
            h += 0xe6546b64;
        }
        return static_cast<std::size_t>(h);
    }
};

}  // namespace kstlex
