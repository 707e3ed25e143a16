// One step of a 64-bit hash combine: mixes the value c into the hash h. It is
// the step older Boost releases used for boost::hash_combine on 64-bit
// platforms (MurmurHash2-64's multiplier and mixing), spelled out because
// newer Boost computes something else, while window ids in stored files and
// the store's key hash depend on exactly this value on every platform.
//
//   std::uint64_t h = 0;
//   for (char16_t c : text) h = Gen::HashCombine(h, c);
#pragma once

#include <cstdint>

namespace Gen {

constexpr std::uint64_t HashCombine(std::uint64_t h, std::uint64_t c) {
    constexpr std::uint64_t kMul = 0xC6A4A7935BD1E995ULL;
    std::uint64_t k = c * kMul;
    k ^= k >> 47;
    k *= kMul;
    h ^= k;
    h *= kMul;
    h += 0xE6546B64ULL;
    return h;
}

}  // namespace Gen
