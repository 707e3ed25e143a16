#include "core/pointer_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace coretest {
namespace {

const void* Ptr(std::uintptr_t n) { return reinterpret_cast<const void*>(n); }

// Random inserts and erases against std::set, over keys that crowd into
// runs (consecutive handles, addresses 16 bytes apart, a few far apart), so
// that erasing from the middle of a run and growing both happen often.
TEST(PointerSet, AgreesWithStdSetThroughInsertsAndErases) {
    const std::uintptr_t strides[] = {1, 16, 4096, 0x10001};
    for (const std::uintptr_t stride : strides) {
        std::mt19937 random(static_cast<unsigned>(stride));
        std::uniform_int_distribution<int> key(1, 300);
        PointerSet set;
        std::set<const void*> model;
        for (int step = 0; step < 20000; ++step) {
            const void* p = Ptr(0x20000 + stride * static_cast<std::uintptr_t>(key(random)));
            if (random() % 3 != 0) {
                ASSERT_EQ(set.Insert(p), model.insert(p).second) << "stride " << stride;
            } else {
                ASSERT_EQ(set.Erase(p), model.erase(p) == 1) << "stride " << stride;
            }
            ASSERT_EQ(set.size(), model.size());
            if (step % 97 == 0) {
                for (int k = 1; k <= 300; ++k) {
                    const void* q = Ptr(0x20000 + stride * static_cast<std::uintptr_t>(k));
                    ASSERT_EQ(set.Contains(q), model.count(q) == 1)
                        << "stride " << stride << " step " << step;
                }
            }
        }
    }
}

TEST(PointerSet, NullIsNeverAMemberAndClearEmpties) {
    PointerSet set;
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Erase(Ptr(8)));  // empty, never grown
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_EQ(set.size(), 0u);
    for (std::uintptr_t n = 1; n <= 100; ++n) ASSERT_TRUE(set.Insert(Ptr(n * 8)));
    EXPECT_FALSE(set.Insert(Ptr(8)));
    EXPECT_FALSE(set.Contains(nullptr));
    set.Clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.Contains(Ptr(8)));
    EXPECT_TRUE(set.Insert(Ptr(8)));
    EXPECT_TRUE(set.Contains(Ptr(8)));
}

}  // namespace
}  // namespace coretest
