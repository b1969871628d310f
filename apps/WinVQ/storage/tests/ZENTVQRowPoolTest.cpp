#include "ZENTVQRowPool.h"

#include "RowPoolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#if defined(WINVQ_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using RowPoolTest::TaggedRows;

std::uintptr_t addressOf(const void* row)
{
    return reinterpret_cast<std::uintptr_t>(row);
}

// Rows of several lengths, odd ones among them, across many blocks: each on
// a 16-byte boundary, none overlapping another, each keeping its own
// samples while the others are written.
TEST(ZENTVQRowPool, RowsOfMixedLengthsAreAlignedAndKeepTheirSamples)
{
    ZENTVQRowPool pool;
    const std::vector<std::uint32_t> lengths { 1, 7, 999, 1000, 4096, 70001 };
    std::vector<std::pair<std::int16_t*, std::uint32_t>> rows;
    for (int round = 0; round < 300; ++round) {
        for (const std::uint32_t samples : lengths) {
            std::int16_t* row = pool.allocate(samples);
            ASSERT_NE(row, nullptr);
            ASSERT_EQ(addressOf(row) % 16, 0u) << samples;
            const auto tag = std::int16_t(rows.size() * 31);
            std::fill(row, row + samples, tag);
            rows.emplace_back(row, samples);
        }
    }
    std::map<std::uintptr_t, std::uintptr_t> spans;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto [row, samples] = rows[i];
        const auto tag = std::int16_t(i * 31);
        ASSERT_TRUE(std::all_of(row, row + samples, [&](std::int16_t s) { return s == tag; })) << "row " << i;
        spans[addressOf(row)] = addressOf(row + samples);
    }
    for (auto it = spans.begin(); std::next(it) != spans.end(); ++it) {
        ASSERT_LE(it->second, std::next(it)->first) << "rows overlap";
    }
    EXPECT_GE(pool.getReservedBytes(), 300u * (1 + 7 + 999 + 1000 + 4096 + 70001) * 2);
}

// A released row is the next one of its length; another length never gets
// it; releasing what the pool did not give changes nothing; clear gives
// every block back.
TEST(ZENTVQRowPool, ReleasedRowsAreReusedByTheirLengthOnly)
{
    ZENTVQRowPool pool;
    std::int16_t* a = pool.allocate(1000);
    std::int16_t* b = pool.allocate(1000);
    std::int16_t* c = pool.allocate(500);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(pool.release(a));
    EXPECT_NE(pool.allocate(500), a);
    EXPECT_EQ(pool.allocate(1000), a);

    std::int16_t outside[8] {};
    EXPECT_FALSE(pool.release(outside));
    EXPECT_FALSE(pool.release(nullptr));
    EXPECT_FALSE(pool.release(b + 1)) << "not the start of a row";

    const std::size_t reserved = pool.getReservedBytes();
    EXPECT_GT(reserved, 0u);
    for (int i = 0; i < 100; ++i) {
        std::int16_t* again = pool.allocate(1000);
        ASSERT_NE(again, nullptr);
        pool.release(again);
    }
    EXPECT_EQ(pool.getReservedBytes(), reserved) << "a released row is taken again, no block added";
    pool.clear();
    EXPECT_EQ(pool.getReservedBytes(), 0u);
    EXPECT_FALSE(pool.release(b)) << "cleared";
    EXPECT_NE(pool.allocate(1000), nullptr);
}

// A row taken back twice, or a row never given out, is refused the second
// time: it goes on no free list twice, so no two rows given out share memory.
TEST(ZENTVQRowPool, ARowReleasedTwiceOrNeverGivenOutIsRefused)
{
    ZENTVQRowPool pool;
    std::vector<std::int16_t*> rows;
    // Across a block's first 64 rows and into later blocks.
    for (int i = 0; i < 200; ++i) {
        rows.push_back(pool.allocate(300));
        ASSERT_NE(rows.back(), nullptr);
    }
    EXPECT_EQ(pool.getRowsGivenOut(), 200u);
    for (const std::size_t i : { std::size_t(0), std::size_t(63), std::size_t(64), std::size_t(199) }) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pool.release(rows[i]));
        EXPECT_FALSE(pool.release(rows[i])) << "released twice";
    }
    EXPECT_EQ(pool.getRowsGivenOut(), 196u);
    std::int16_t* again[4] = { pool.allocate(300), pool.allocate(300), pool.allocate(300), pool.allocate(300) };
    std::int16_t* fresh = pool.allocate(300);
    for (std::int16_t* row : again) {
        EXPECT_NE(row, fresh);
        EXPECT_EQ(std::count(std::begin(again), std::end(again), row), 1) << "each freed row given out once";
    }
    EXPECT_EQ(pool.getRowsGivenOut(), 201u);
    // The next row of the block (rows are carved one after another) was
    // never given out.
    std::int16_t* next = pool.allocate(300);
    ASSERT_EQ(pool.getRowsGivenOut(), 202u);
    EXPECT_FALSE(pool.release(next + (next - fresh)));
    EXPECT_EQ(pool.getRowsGivenOut(), 202u);
    pool.clear();
    EXPECT_EQ(pool.getRowsGivenOut(), 0u);
}

// Random allocations and releases of two lengths, checked against a record
// of the rows given out: a row given out twice at once would be caught.
TEST(ZENTVQRowPool, NoRowIsGivenOutTwice)
{
    std::mt19937 random(42);
    ZENTVQRowPool pool;
    std::set<std::int16_t*> held;
    for (int step = 0; step < 20000; ++step) {
        if (!held.empty() && random() % 3 == 0) {
            auto it = held.begin();
            std::advance(it, random() % held.size());
            ASSERT_TRUE(pool.release(*it));
            held.erase(it);
        } else {
            std::int16_t* row = pool.allocate(random() % 2 == 0 ? 512 : 2000);
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(held.insert(row).second) << "step " << step;
        }
    }
}

// The large blocks of a pool that is gone serve the pools made after it,
// whose rows may be of another length: two pools alive at once never share
// memory, and every row keeps its samples, whatever block it came from.
TEST(ZENTVQRowPool, PoolsAliveTogetherNeverShareTheBlocksOfPoolsThatAreGone)
{
    // Enough rows of each length for blocks of several megabytes.
    constexpr std::size_t rowsPerPool = 6000;
    const std::vector<std::uint32_t> lengths { 1000, 1500, 999, 2048, 1001, 777 };
    auto older = std::make_unique<ZENTVQRowPool>();
    TaggedRows olderRows;
    for (std::size_t i = 0; i < rowsPerPool; ++i) {
        ASSERT_TRUE(olderRows.add(*older, lengths[0]));
    }
    for (std::size_t round = 1; round < lengths.size(); ++round) {
        auto newer = std::make_unique<ZENTVQRowPool>();
        TaggedRows newerRows;
        newerRows.base = std::int16_t(round * 1000);
        for (std::size_t i = 0; i < rowsPerPool; ++i) {
            ASSERT_TRUE(newerRows.add(*newer, lengths[round]));
        }
        ASSERT_EQ(olderRows.firstSpoiled(), olderRows.rows.size()) << "round " << round;
        ASSERT_EQ(newerRows.firstSpoiled(), newerRows.rows.size()) << "round " << round;
        std::map<std::uintptr_t, std::uintptr_t> spans;
        for (const TaggedRows* rows : { &olderRows, &newerRows }) {
            for (const auto& [row, samples] : rows->rows) {
                spans[addressOf(row)] = addressOf(row + samples);
            }
        }
        ASSERT_EQ(spans.size(), 2 * rowsPerPool) << "round " << round;
        for (auto it = spans.begin(); std::next(it) != spans.end(); ++it) {
            ASSERT_LE(it->second, std::next(it)->first) << "rows overlap in round " << round;
        }
        older = std::move(newer);
        olderRows = std::move(newerRows);
    }
}

#if defined(WINVQ_ADDRESS_SANITIZER)
// A row of a pool that is gone is still reported when used, whether its
// block went back to the system or waits for another pool.
TEST(ZENTVQRowPool, TheRowsOfAClearedPoolArePoisoned)
{
    ZENTVQRowPool pool;
    std::vector<std::int16_t*> rows;
    for (int i = 0; i < 4000; ++i) {
        rows.push_back(pool.allocate(1000));
        ASSERT_NE(rows.back(), nullptr);
    }
    pool.clear();
    for (std::int16_t* row : { rows.front(), rows[rows.size() / 2], rows.back() }) {
        EXPECT_NE(__asan_address_is_poisoned(row), 0);
    }
}

// The sanitizer still sees an overrun: the bytes after a row and a released
// row are poisoned.
TEST(ZENTVQRowPool, TheGapAfterARowAndAReleasedRowArePoisoned)
{
    ZENTVQRowPool pool;
    std::int16_t* row = pool.allocate(100);
    std::int16_t* next = pool.allocate(100);
    ASSERT_TRUE(row && next);
    EXPECT_EQ(__asan_address_is_poisoned(row + 99), 0);
    EXPECT_NE(__asan_address_is_poisoned(row + 100), 0);
    pool.release(next);
    EXPECT_NE(__asan_address_is_poisoned(next), 0);
}
#endif

} // namespace
