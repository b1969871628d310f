// Pool growth when the process's allocator fails. This program replaces the
// global operator new so that a test can make it throw on its own thread;
// the pool's slab memory comes through the aligned form, which stays as it
// is, so the failure meets the pool's own bookkeeping.

#include "ZENTMemoryFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

thread_local bool newFails = false;

// Makes operator new throw on this thread while it lives.
class FailingNew {
public:
    FailingNew() { newFails = true; }
    ~FailingNew() { newFails = false; }
    FailingNew(const FailingNew&) = delete;
    FailingNew& operator=(const FailingNew&) = delete;
};

} // namespace

void* operator new(std::size_t size)
{
    if (newFails)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (newFails)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

namespace {

// A pool whose first growth cannot note its slab gives null, and the pool
// and the factory stay usable: the same pool grows once memory is back,
// blocks taken before are untouched, and freeing the pools works.
TEST(MemoryFactoryOutOfMemory, GrowthThatFindsNoMemoryGivesNullAndThePoolStaysUsable)
{
    for (uint32_t size : { 1u, 64u, 4096u }) {
        SCOPED_TRACE(size);
        const MemoryPoolHandle pool = MemoryFactory_AllocPool(size);
        ASSERT_NE(0u, pool);
        {
            FailingNew failing;
            EXPECT_EQ(nullptr, MemoryFactory_AllocFromPool(pool));
            EXPECT_EQ(nullptr, MemoryFactory_AllocFromPool(pool));
        }
        // Enough blocks for several slabs, and a failure between two of them.
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 100; ++i) {
            if (i == 16) {
                FailingNew failing;
                EXPECT_EQ(nullptr, MemoryFactory_AllocFromPool(pool));
            }
            auto* block = static_cast<unsigned char*>(MemoryFactory_AllocFromPool(pool));
            ASSERT_NE(nullptr, block);
            std::memset(block, i, size);
            blocks.push_back(block);
        }
        // Blocks of the pool, each still holding what was written.
        std::vector<unsigned char> expected(size);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            expected.assign(size, static_cast<unsigned char>(i));
            EXPECT_EQ(0, std::memcmp(expected.data(), blocks[i], size)) << "block " << i;
            EXPECT_EQ(pool, MemoryFactory_FindPool(blocks[i]));
            MemoryFactory_FreeToPool(pool, blocks[i]);
        }
        // Every block went back: they are handed out again without growth.
        {
            FailingNew failing;
            for (std::size_t i = 0; i < blocks.size(); ++i)
                EXPECT_NE(nullptr, MemoryFactory_AllocFromPool(pool));
        }
    }
    MemoryFactory_FreePools();
}

// Freeing the pools while no memory is left to note the freed slabs for
// the next pools gives the memory back instead (LeakSanitizer sees the
// rest), and the next pools work.
TEST(MemoryFactoryOutOfMemory, FreeingThePoolsWithoutMemoryLosesNothing)
{
    const MemoryPoolHandle pool = MemoryFactory_AllocPool(256);
    ASSERT_NE(0u, pool);
    for (int i = 0; i < 40; ++i)
        ASSERT_NE(nullptr, MemoryFactory_AllocFromPool(pool));
    {
        FailingNew failing;
        MemoryFactory_FreePools();
    }
    EXPECT_EQ(nullptr, MemoryFactory_AllocFromPool(pool));
    const MemoryPoolHandle next = MemoryFactory_AllocPool(256);
    ASSERT_NE(0u, next);
    void* block = MemoryFactory_AllocFromPool(next);
    ASSERT_NE(nullptr, block);
    std::memset(block, 0x5A, 256);
    MemoryFactory_FreeToPool(next, block);
    MemoryFactory_FreePools();
}

} // namespace
