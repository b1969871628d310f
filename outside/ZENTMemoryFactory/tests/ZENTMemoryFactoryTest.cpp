#include "ZENTMemoryFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

bool isAligned(const void* block)
{
    return reinterpret_cast<uintptr_t>(block) % 16 == 0;
}

TEST(MemoryFactoryPool, BlocksHoldTheAskedSizeAndAreAligned)
{
    for (uint32_t size : { 1u, 4u, 12u, 17u, 1576u, 8192u }) {
        const MemoryPoolHandle pool = MemoryFactory_AllocPool(size);
        ASSERT_NE(0u, pool);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 40; ++i) {
            auto* block = static_cast<unsigned char*>(MemoryFactory_AllocFromPool(pool));
            ASSERT_NE(nullptr, block);
            EXPECT_TRUE(isAligned(block));
            std::memset(block, i, size);
            blocks.push_back(block);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(static_cast<unsigned char>(i), blocks[i][0]);
            EXPECT_EQ(static_cast<unsigned char>(i), blocks[i][size - 1]);
            EXPECT_EQ(pool, MemoryFactory_FindPool(blocks[i]));
            MemoryFactory_FreeToPool(pool, blocks[i]);
        }
    }
}

TEST(MemoryFactoryPool, ReturnedBlocksAreHandedOutAgain)
{
    const MemoryPoolHandle pool = MemoryFactory_AllocPool(64);
    void* first = MemoryFactory_AllocFromPool(pool);
    MemoryFactory_FreeToPool(pool, first);
    EXPECT_EQ(first, MemoryFactory_AllocFromPool(pool));
    MemoryFactory_Free(first); // Free also takes pool blocks
    EXPECT_EQ(first, MemoryFactory_AllocFromPool(pool));
    MemoryFactory_FreeToPool(pool, first);
}

TEST(MemoryFactoryPool, BlockGivenToTheWrongPoolGoesBackToItsOwn)
{
    const MemoryPoolHandle small = MemoryFactory_AllocPool(8);
    const MemoryPoolHandle large = MemoryFactory_AllocPool(4096);
    void* block = MemoryFactory_AllocFromPool(small);
    MemoryFactory_FreeToPool(large, block);
    EXPECT_EQ(block, MemoryFactory_AllocFromPool(small));
    void* big = MemoryFactory_AllocFromPool(large);
    EXPECT_NE(block, big);
    std::memset(big, 0, 4096);
    MemoryFactory_FreeToPool(small, block);
    MemoryFactory_FreeToPool(large, big);
}

TEST(MemoryFactoryPlain, AllocAndFree)
{
    auto* block = static_cast<char*>(MemoryFactory_Alloc(100));
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(isAligned(block));
    std::memset(block, 1, 100);
    EXPECT_EQ(0u, MemoryFactory_FindPool(block));
    EXPECT_EQ(0u, MemoryFactory_FindPool(nullptr));
    MemoryFactory_Free(block);
    MemoryFactory_Free(nullptr);
    MemoryFactory_FreeToPool(0, MemoryFactory_Alloc(0));
}

TEST(MemoryFactoryPool, PurgeKeepsBlocksInUse)
{
    const MemoryPoolHandle pool = MemoryFactory_AllocPool(256);
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i)
        blocks.push_back(MemoryFactory_AllocFromPool(pool));
    auto* kept = static_cast<unsigned char*>(blocks[50]);
    std::memset(kept, 0xA5, 256);
    for (void* block : blocks)
        if (block != kept)
            MemoryFactory_FreeToPool(pool, block);
    MemoryFactory_PurgeMemoryPool(pool);
    MemoryFactory_PurgeMemoryPool(0);
    EXPECT_EQ(0xA5, kept[255]);
    EXPECT_EQ(pool, MemoryFactory_FindPool(kept));
    std::vector<void*> again;
    for (int i = 0; i < 100; ++i) {
        again.push_back(MemoryFactory_AllocFromPool(pool));
        ASSERT_NE(nullptr, again.back());
        EXPECT_NE(static_cast<void*>(kept), again.back());
    }
    for (void* block : again)
        MemoryFactory_FreeToPool(pool, block);
    MemoryFactory_FreeToPool(pool, kept);
}

// Blocks of a new slab are handed out a few at a time; a purge that gives
// back the slab still being handed out must leave none of its memory to be
// handed out later (the address sanitizer sees a write into it). Every count
// of blocks taken before the purge, so that the purge meets that slab at
// each stage, whatever the slab and batch sizes.
TEST(MemoryFactoryPool, PurgeGivesBackTheSlabStillBeingHandedOut)
{
    constexpr uint32_t size = 96;
    for (int taken = 1; taken <= 100; ++taken) {
        SCOPED_TRACE(taken);
        const MemoryPoolHandle pool = MemoryFactory_AllocPool(size);
        std::vector<void*> before;
        for (int i = 0; i < taken; ++i)
            before.push_back(MemoryFactory_AllocFromPool(pool));
        for (void* block : before)
            MemoryFactory_FreeToPool(pool, block);
        MemoryFactory_PurgeMemoryPool(pool);

        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 40; ++i) {
            auto* block = static_cast<unsigned char*>(MemoryFactory_AllocFromPool(pool));
            ASSERT_NE(nullptr, block);
            std::memset(block, i, size);
            EXPECT_EQ(pool, MemoryFactory_FindPool(block));
            blocks.push_back(block);
        }
        EXPECT_EQ(blocks.size(), std::set<unsigned char*>(blocks.begin(), blocks.end()).size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(static_cast<unsigned char>(i), blocks[i][0]);
            EXPECT_EQ(static_cast<unsigned char>(i), blocks[i][size - 1]);
            MemoryFactory_FreeToPool(pool, blocks[i]);
        }
        MemoryFactory_PurgeMemoryPool(pool);
    }
}

TEST(MemoryFactoryFreePools, VoidsEveryPool)
{
    const MemoryPoolHandle a = MemoryFactory_AllocPool(32);
    const MemoryPoolHandle b = MemoryFactory_AllocPool(48);
    ASSERT_NE(nullptr, MemoryFactory_AllocFromPool(a)); // freed with its pool
    MemoryFactory_FreePools();
    EXPECT_EQ(nullptr, MemoryFactory_AllocFromPool(a));
    EXPECT_EQ(nullptr, MemoryFactory_AllocFromPool(b));
    MemoryFactory_PurgeMemoryPool(a);
    const MemoryPoolHandle c = MemoryFactory_AllocPool(32);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    void* block = MemoryFactory_AllocFromPool(c);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(c, MemoryFactory_FindPool(block));
    MemoryFactory_FreeToPool(c, block);
}

// A scan frees every pool and makes its pools again: the new pools get the
// freed memory (still mapped) instead of fresh pages, and their blocks are
// clean, whole and of the new pool.
TEST(MemoryFactoryFreePools, TheNextPoolsGetTheFreedMemory)
{
    constexpr uint32_t size = 65011; // slabs beyond what malloc keeps; a size no other test uses
    const MemoryPoolHandle first = MemoryFactory_AllocPool(size);
    std::vector<unsigned char*> old;
    for (int i = 0; i < 48; ++i) // two slabs: 16, then 32 blocks
        old.push_back(static_cast<unsigned char*>(MemoryFactory_AllocFromPool(first)));
    const auto lowest = reinterpret_cast<uintptr_t>(*std::min_element(old.begin(), old.end()));
    const auto highest = reinterpret_cast<uintptr_t>(*std::max_element(old.begin(), old.end()));
    MemoryFactory_FreePools();

    const MemoryPoolHandle second = MemoryFactory_AllocPool(size);
    std::set<unsigned char*> handedOut;
    int reused = 0;
    for (int i = 0; i < 48; ++i) {
        auto* block = static_cast<unsigned char*>(MemoryFactory_AllocFromPool(second));
        ASSERT_NE(nullptr, block);
        EXPECT_TRUE(isAligned(block));
        EXPECT_TRUE(handedOut.insert(block).second) << "a block handed out twice";
        EXPECT_EQ(second, MemoryFactory_FindPool(block));
        std::memset(block, 0xA5, size);
        const auto address = reinterpret_cast<uintptr_t>(block);
        reused += address >= lowest && address <= highest ? 1 : 0;
    }
    EXPECT_GE(reused, 16) << "the freed slabs were not used again";
    for (unsigned char* block : handedOut)
        MemoryFactory_FreeToPool(second, block);
}

// Threads take blocks, fill them with their own mark, hand half of them to a
// neighbour to give back, and check that no block is ever held twice. In the
// end every block ever handed out must be handed out again before the pool
// needs new memory: none was lost.
TEST(MemoryFactoryThreads, SeveralThreadsTakeAndGiveBackWithoutLoss)
{
    constexpr int threadCount = 4;
    constexpr int rounds = 300;
    constexpr uint32_t size = 40;
    const MemoryPoolHandle pool = MemoryFactory_AllocPool(size);
    std::mutex seenMutex;
    std::set<void*> seen;
    std::vector<std::vector<void*>> handOver(threadCount);
    std::vector<std::mutex> handOverMutex(threadCount);
    std::atomic<int> failures { 0 };

    auto work = [&](int self) {
        std::vector<void*> mine;
        for (int round = 0; round < rounds; ++round) {
            for (int k = 0; k < 8; ++k) {
                auto* block = static_cast<unsigned char*>(MemoryFactory_AllocFromPool(pool));
                if (!block) {
                    ++failures;
                    continue;
                }
                std::memset(block, self + 1, size);
                mine.push_back(block);
                std::lock_guard lock(seenMutex);
                seen.insert(block);
            }
            for (void* block : mine) {
                const auto* bytes = static_cast<unsigned char*>(block);
                if (bytes[0] != self + 1 || bytes[size - 1] != self + 1)
                    ++failures; // someone else holds this block too
            }
            {
                std::lock_guard lock(handOverMutex[(self + 1) % threadCount]);
                auto& theirs = handOver[(self + 1) % threadCount];
                theirs.insert(theirs.end(), mine.begin(), mine.begin() + mine.size() / 2);
            }
            for (std::size_t i = mine.size() / 2; i < mine.size(); ++i)
                MemoryFactory_FreeToPool(pool, mine[i]);
            mine.clear();
            std::vector<void*> given;
            {
                std::lock_guard lock(handOverMutex[self]);
                given.swap(handOver[self]);
            }
            for (void* block : given)
                MemoryFactory_Free(block);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back(work, i);
    for (auto& t : threads)
        t.join();
    for (auto& left : handOver)
        for (void* block : left)
            MemoryFactory_FreeToPool(pool, block);

    EXPECT_EQ(0, failures.load());
    std::vector<void*> all;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        void* block = MemoryFactory_AllocFromPool(pool);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(1u, seen.count(block)) << "a block was lost and new memory taken instead";
        all.push_back(block);
    }
    EXPECT_EQ(seen.size(), std::set<void*>(all.begin(), all.end()).size());
    for (void* block : all)
        MemoryFactory_FreeToPool(pool, block);
}

TEST(MemoryFactoryThreads, PoolsMadeAndUsedFromSeveralThreads)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&failures, i] {
            for (int k = 0; k < 50; ++k) {
                const MemoryPoolHandle pool = MemoryFactory_AllocPool(static_cast<uint32_t>(16 * (i + 1)));
                void* block = MemoryFactory_AllocFromPool(pool);
                if (!block || MemoryFactory_FindPool(block) != pool)
                    ++failures;
                MemoryFactory_FreeToPool(pool, block);
                MemoryFactory_PurgeMemoryPool(pool);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0, failures.load());
}

} // namespace

namespace {

// Pools made after the pools were freed take over the freed pools' records;
// a handle made before still takes nothing, even from a pool that now has the
// record it had and that is found the same way.
TEST(MemoryFactoryFreePools, AVoidedHandleTakesNothingFromThePoolsMadeAfter)
{
    constexpr uint32_t size = 24;
    const MemoryPoolHandle old = MemoryFactory_AllocPool(size);
    void* oldBlock = MemoryFactory_AllocFromPool(old);
    ASSERT_NE(nullptr, oldBlock);
    MemoryFactory_FreePools();

    std::vector<MemoryPoolHandle> made;
    std::vector<void*> blocks;
    for (int i = 0; i < 130; ++i) {
        const MemoryPoolHandle pool = MemoryFactory_AllocPool(size);
        ASSERT_NE(0u, pool);
        void* block = MemoryFactory_AllocFromPool(pool);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(pool, MemoryFactory_FindPool(block));
        made.push_back(pool);
        blocks.push_back(block);
        EXPECT_EQ(nullptr, MemoryFactory_AllocFromPool(old)) << "after " << i + 1 << " new pools";
    }
    // Every new pool still hands out its own blocks, once each.
    for (std::size_t i = 0; i < made.size(); ++i) {
        void* block = MemoryFactory_AllocFromPool(made[i]);
        ASSERT_NE(nullptr, block);
        EXPECT_NE(block, blocks[i]);
        EXPECT_EQ(made[i], MemoryFactory_FindPool(block));
        MemoryFactory_FreeToPool(made[i], block);
        MemoryFactory_FreeToPool(made[i], blocks[i]);
    }
}

} // namespace

namespace {

// Threads take blocks by a handle while another thread frees every pool and
// makes a new one, over and over: the pool records are voided and taken over
// while the takers find them without the factory's lock. A handle of a freed
// pool takes nothing; the last pool works.
TEST(MemoryFactoryThreads, TakingWhilePoolsAreFreedAndMadeAgain)
{
    constexpr int takers = 3;
    constexpr int rounds = 200;
    std::atomic<MemoryPoolHandle> current { MemoryFactory_AllocPool(64) };
    std::atomic<bool> stop { false };
    std::atomic<int> taken { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < takers; ++i)
        threads.emplace_back([&] {
            while (!stop.load()) {
                // The block goes with its pool; it is not touched here, as
                // the pools may be freed at any moment.
                if (MemoryFactory_AllocFromPool(current.load()))
                    ++taken;
            }
        });
    // The takers are at work before the first pool goes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (taken.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    std::vector<MemoryPoolHandle> freed;
    for (int round = 0; round < rounds; ++round) {
        freed.push_back(current.load());
        MemoryFactory_FreePools();
        current.store(MemoryFactory_AllocPool(64));
        ASSERT_NE(0u, current.load());
    }
    stop.store(true);
    for (auto& t : threads)
        t.join();
    EXPECT_GT(taken.load(), 0);
    for (const MemoryPoolHandle handle : freed)
        EXPECT_EQ(nullptr, MemoryFactory_AllocFromPool(handle));
    void* block = MemoryFactory_AllocFromPool(current.load());
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(current.load(), MemoryFactory_FindPool(block));
    MemoryFactory_FreeToPool(current.load(), block);
}

} // namespace
