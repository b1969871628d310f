#include "ZENTVQRowAddressSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

const void* addressOf(std::uintptr_t n)
{
    return reinterpret_cast<const void*>(n);
}

// Random inserts and removals, checked after each against an ordered set:
// removals shift probe runs back, also across the table's end, and every
// address still held must stay findable.
TEST(ZENTVQRowAddressSet, RandomInsertsAndRemovalsMatchAnOrderedSet)
{
    std::mt19937_64 random(137);
    ZENTVQRowAddressSet set;
    std::set<std::uintptr_t> expected;
    // Row-like addresses (16-byte aligned, close together) and scattered
    // ones, so that runs of colliding slots form.
    std::vector<std::uintptr_t> pool;
    for (std::uintptr_t i = 1; i <= 600; ++i) {
        pool.push_back(0x10000 + 16 * i);
        pool.push_back((random() | 1) & 0xFFFFFFFFFFF0ull);
    }
    for (int step = 0; step < 40000; ++step) {
        const std::uintptr_t key = pool[random() % pool.size()];
        if (random() % 3 == 0) {
            ASSERT_EQ(set.erase(addressOf(key)), expected.erase(key) != 0) << "step " << step;
        } else {
            set.insert(addressOf(key));
            expected.insert(key);
        }
        ASSERT_EQ(set.getCount(), expected.size()) << "step " << step;
    }
    for (const std::uintptr_t key : pool) {
        // A held address is removed once; a second removal finds nothing.
        const bool held = expected.count(key) != 0;
        ASSERT_EQ(set.erase(addressOf(key)), held);
        expected.erase(key);
        ASSERT_FALSE(set.erase(addressOf(key)));
    }
    EXPECT_TRUE(set.isEmpty());
}

TEST(ZENTVQRowAddressSet, NullIsNeverHeldAndAnAddressIsHeldOnce)
{
    ZENTVQRowAddressSet set;
    set.insert(nullptr);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_FALSE(set.erase(nullptr));
    int row = 0;
    set.insert(&row);
    set.insert(&row);
    EXPECT_EQ(set.getCount(), 1u);
    EXPECT_TRUE(set.erase(&row));
    EXPECT_FALSE(set.erase(&row));
    set.insert(&row);
    set.clear();
    EXPECT_FALSE(set.erase(&row));
}

} // namespace
