// kstlex::ihash: a hash of UTF-16 text that ignores letter case, for maps
// whose keys compare with kstringutil::equal_icase. Both fold each unit with
// CaseFolder::Lower, so keys that compare equal always hash alike.
//
//   std::unordered_map<std::u16string, int, kstlex::ihash, KCLkpSettingsStore::iequal_to> m;
//   kstlex::ihash{}(u"Pane") == kstlex::ihash{}(u"PANE");  // true
//
// Each folded unit is mixed in with Gen::HashCombine, so the value is the
// same on every platform and run; the empty text hashes to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../platform/gen/hash_combine.h"
#include "../platform/gen/string_util.h"

namespace kstlex {

struct ihash {
    std::size_t operator()(std::u16string_view key) const {
        const kstringutil::CaseFolder fold;
        std::uint64_t h = 0;
        for (char16_t c : key) {
            h = Gen::HashCombine(h, fold.Lower(c));
        }
        return static_cast<std::size_t>(h);
    }
};

}  // namespace kstlex
