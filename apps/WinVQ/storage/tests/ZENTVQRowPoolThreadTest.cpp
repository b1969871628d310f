// Row pools of stores on several threads at once: the large blocks that
// pass between them through the shared reserve.
#include "ZENTVQRowPool.h"

#include "RowPoolTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using RowPoolTest::TaggedRows;

// Stores on several threads make and drop pools at once: the blocks that
// pass between them are never held by two, and every row keeps its
// samples.
TEST(ZENTVQRowPoolThreads, PoolsMadeAndDroppedOnSeveralThreadsKeepTheirRows)
{
    constexpr int threads = 4;
    constexpr int rounds = 8;
    constexpr std::size_t rowsPerPool = 3000;
    std::vector<std::size_t> spoiled(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &spoiled] {
            for (int round = 0; round < rounds; ++round) {
                ZENTVQRowPool pool;
                TaggedRows rows;
                rows.base = std::int16_t(t * 4000 + round * 100);
                const std::uint32_t samples = 900 + std::uint32_t((t * rounds + round) % 5) * 150;
                for (std::size_t i = 0; i < rowsPerPool; ++i) {
                    if (!rows.add(pool, samples)) {
                        ++spoiled[std::size_t(t)];
                        return;
                    }
                }
                if (rows.firstSpoiled() != rows.rows.size()) {
                    ++spoiled[std::size_t(t)];
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(spoiled, std::vector<std::size_t>(threads, 0));
}

} // namespace
