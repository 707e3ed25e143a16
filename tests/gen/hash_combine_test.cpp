// The hash-combine step that window ids and the store's key hash are built
// from: the intermediate values docs/window-ids.md gives for "abc".
#include "platform/gen/hash_combine.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(HashCombine, StepsOverAbcGiveTheDocumentedValues) {
    std::uint64_t h = Gen::HashCombine(0, 0x61);
    EXPECT_EQ(h, 0x3D38188654EF1DBFULL);
    h = Gen::HashCombine(h, 0x62);
    EXPECT_EQ(h, 0xF1B1F64C93B89EC5ULL);
    h = Gen::HashCombine(h, 0x63);
    EXPECT_EQ(h, 0x591BB2C715E44A7BULL);
}

TEST(HashCombine, ZeroIntoZeroIsTheAddedConstant) {
    EXPECT_EQ(Gen::HashCombine(0, 0), 0xE6546B64ULL);
}

// Usable where the value must be known at compile time.
static_assert(Gen::HashCombine(0, 0x61) == 0x3D38188654EF1DBFULL);

}  // namespace
