/*
 * The tables that keep one memory pool per card, or per card and slot for A-scan bodies, are
 * checked through their request and lookup functions. A request makes a new pool only when the
 * size differs from the one noted, and a lookup gives 0 where nothing was requested. The tables
 * are shared by the whole process, so the tests that make A-scan body pools each use a card of
 * their own. The later tests empty the tables, once after the memory factory has freed its pools
 * and once while other threads are asking for handles.
 */
#include "RawScanMemoryPools.h"
#include "ZENTError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(RawScanMemoryPools, UnchangedSizeMakesNoNewPool)
{
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(2, 5, 64));
    const MemoryPoolHandle first = RawScan_ReturnRawScanAScanBodyMemoryPool(2, 5);
    ASSERT_NE(0u, first);
    // The block is taken before the size changes, so that it can show below that replacing a pool
    // in the table does not end the old pool.
    auto* block = static_cast<char*>(MemoryFactory_AllocFromPool(first));
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(2, 5, 64));
    EXPECT_EQ(first, RawScan_ReturnRawScanAScanBodyMemoryPool(2, 5));
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(2, 5, 128));
    const MemoryPoolHandle second = RawScan_ReturnRawScanAScanBodyMemoryPool(2, 5);
    EXPECT_NE(first, second);
    std::memset(block, 3, 64); // blocks of the old pool stay valid
    // The factory still knows the block's pool although the table has moved on to the second one,
    // so the block can go back where it came from.
    EXPECT_EQ(first, MemoryFactory_FindPool(block));
    MemoryFactory_FreeToPool(first, block);
    // Slot 6 was never asked for: pools are noted per slot, and a request for slot 5 does not
    // serve its neighbour.
    EXPECT_EQ(0u, RawScan_ReturnRawScanAScanBodyMemoryPool(2, 6));
}

TEST(RawScanMemoryPools, AllSlotsShareOnePoolOfTheNewSize)
{
    // Slot 7 gets a pool of 256 bytes of its own first, so the request for all slots finds one
    // slot that already fits.
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(3, 7, 256));
    const MemoryPoolHandle own = RawScan_ReturnRawScanAScanBodyMemoryPool(3, 7);
    ASSERT_EQ(1, RawScan_AllocRawScanAllAScanBodyMemoryPool(3, 256));
    const MemoryPoolHandle shared = RawScan_ReturnRawScanAScanBodyMemoryPool(3, 0);
    EXPECT_NE(0u, shared);
    // Slot 127 is the last of the table, so the shared pool reaches both ends.
    EXPECT_EQ(shared, RawScan_ReturnRawScanAScanBodyMemoryPool(3, 127));
    EXPECT_EQ(own, RawScan_ReturnRawScanAScanBodyMemoryPool(3, 7)); // already that size
    // Every slot has the size already: no pool is made that nobody would use.
    ASSERT_EQ(1, RawScan_AllocRawScanAllAScanBodyMemoryPool(3, 256));
    EXPECT_EQ(shared, RawScan_ReturnRawScanAScanBodyMemoryPool(3, 0));
    // No slot has 512 bytes yet, so every slot is given the new pool, and slot 7 gives up its own
    // and shares with slot 0.
    ASSERT_EQ(1, RawScan_AllocRawScanAllAScanBodyMemoryPool(3, 512));
    EXPECT_NE(shared, RawScan_ReturnRawScanAScanBodyMemoryPool(3, 0));
    EXPECT_EQ(RawScan_ReturnRawScanAScanBodyMemoryPool(3, 0), RawScan_ReturnRawScanAScanBodyMemoryPool(3, 7));
}

TEST(RawScanMemoryPools, CardPoolsOfTrailersAndGateData)
{
    ASSERT_EQ(1, RawScan_AllocRawScanBScanTrailerMemoryPool(1, 32));
    ASSERT_EQ(1, RawScan_AllocRawScanGateValuesBodyMemoryPool(1, 400));
    ASSERT_EQ(1, RawScan_AllocRawScanGateValuesTrailerMemoryPool(1, 28));
    const MemoryPoolHandle trailer = RawScan_ReturnRawScanBScanTrailerMemoryPool(1);
    const MemoryPoolHandle body = RawScan_ReturnRawScanGateValuesBodyMemoryPool(1);
    const MemoryPoolHandle gateTrailer = RawScan_ReturnRawScanGateValuesTrailerMemoryPool(1);
    EXPECT_NE(0u, trailer);
    EXPECT_NE(trailer, body);
    EXPECT_NE(body, gateTrailer);
    // Card 4 is a valid index without a request, so the lookup gives 0.
    EXPECT_EQ(0u, RawScan_ReturnRawScanGateValuesBodyMemoryPool(4));
}

TEST(RawScanMemoryPools, IndicesOutsideTheTableAreRefused)
{
    // The table has cards 0 to 7 and slots 0 to 127; 8 and 128 are the first values outside.
    EXPECT_EQ(0, RawScan_AllocRawScanAScanBodyMemoryPool(8, 0, 64));
    EXPECT_EQ(RawScan_PoolTableIndex, ZENT_GetLastError());
    EXPECT_EQ(0, RawScan_AllocRawScanAScanBodyMemoryPool(0, 128, 64));
    EXPECT_EQ(0, RawScan_AllocRawScanAllAScanBodyMemoryPool(8, 64));
    EXPECT_EQ(0, RawScan_AllocRawScanBScanTrailerMemoryPool(100, 4));
    EXPECT_EQ(0, RawScan_AllocRawScanGateValuesBodyMemoryPool(8, 4));
    EXPECT_EQ(0, RawScan_AllocRawScanGateValuesTrailerMemoryPool(8, 4));
    // A lookup outside the table gives 0, the same answer as for a slot without a pool.
    EXPECT_EQ(0u, RawScan_ReturnRawScanAScanBodyMemoryPool(0, 128));
    EXPECT_EQ(0u, RawScan_ReturnRawScanAScanBodyMemoryPool(8, 0));
    EXPECT_EQ(0u, RawScan_ReturnRawScanBScanTrailerMemoryPool(8));
    EXPECT_EQ(0u, RawScan_ReturnRawScanGateValuesTrailerMemoryPool(8));
    EXPECT_EQ(RawScan_PoolTableIndex, ZENT_GetLastError());
}

// After the factory frees every pool the tables are zeroed; shared pools are
// then made again on first use, and card pools on the next request.
TEST(RawScanMemoryPools, FreshPoolsAfterTheFactoryFreedThemAll)
{
    ASSERT_EQ(1, RawScan_AllocRawScanStaticMemoryPools());
    const MemoryPoolHandle nodes = RawScan_ReturnRawScanMemoryBlockNodeMemoryPool();
    ASSERT_NE(0u, nodes);
    EXPECT_NE(0u, RawScan_ReturnRawScanProtectedMemoryPool());
    EXPECT_NE(0u, RawScan_ReturnRawScanDataAHeaderMemoryPool());
    EXPECT_NE(0u, RawScan_ReturnRawScanDataBHeaderMemoryPool());
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(0, 0, 64));
    // The factory frees the pools first, which leaves dead handles in the tables; the
    // initialisation then zeroes them so that none is handed out again.
    MemoryFactory_FreePools();
    ASSERT_EQ(1, RawScan_InitRawScanMemoryPools());
    EXPECT_EQ(0u, RawScan_ReturnRawScanAScanBodyMemoryPool(0, 0));
    // No request is made before this lookup: asking for the shared node pool creates it, unlike
    // the card pool above, which stays 0 until it is requested.
    const MemoryPoolHandle again = RawScan_ReturnRawScanMemoryBlockNodeMemoryPool();
    EXPECT_NE(0u, again);
    EXPECT_NE(nodes, again);
    EXPECT_NE(nullptr, MemoryFactory_AllocFromPool(again));
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(0, 0, 64));
    EXPECT_NE(0u, RawScan_ReturnRawScanAScanBodyMemoryPool(0, 0));
}

// Threads ask for the shared pools, read without the tables' lock once made,
// while another thread forgets them over and over: every answer is a pool
// that hands out blocks (a forgotten pool stays with the memory factory).
TEST(RawScanMemoryPools, SharedPoolsAskedForWhileTheTablesAreReset)
{
    std::atomic<bool> stop { false };
    std::atomic<int> failures { 0 };
    std::atomic<int> asked { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            while (!stop.load()) {
                const MemoryPoolHandle pool = RawScan_ReturnRawScanMemoryBlockNodeMemoryPool();
                // Taking a block tests the handle itself; a number other than 0 would not show
                // that the pool works.
                void* block = MemoryFactory_AllocFromPool(pool);
                if (!block || RawScan_ReturnRawScanDataAHeaderMemoryPool() == 0)
                    ++failures;
                MemoryFactory_Free(block);
                ++asked;
            }
        });
    for (int round = 0; round < 300; ++round) {
        ASSERT_EQ(1, RawScan_InitRawScanMemoryPools());
        std::this_thread::yield();
    }
    // The 300 resets can be over before the threads have done much, so the test waits for 100
    // answers and cannot pass with nothing asked.
    while (asked.load() < 100)
        std::this_thread::yield();
    stop.store(true);
    // The threads use the counters by reference, so they must end before the counters are judged
    // and go out of scope.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0, failures.load());
}

} // namespace
