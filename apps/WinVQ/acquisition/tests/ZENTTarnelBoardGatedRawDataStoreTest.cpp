// The grid of raw gate words: sized and zeroed, the layout of cells and
// words, releasing it, and sizes that do not fit.
#include "ZENTTarnelBoardGatedRawDataStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

namespace {

constexpr std::uint32_t most = 0xFFFFFFFFu;

// A word of the written kind (tag bits binary 10) that names its place.
std::uint32_t wordFor(std::uint32_t u, std::uint32_t v, std::uint32_t k)
{
    return 0x80000000u | (u << 16) | (v << 8) | k;
}

} // namespace

TEST(ZENTTarnelBoardGatedRawDataStore, NewStoreIsEmpty)
{
    const ZENTTarnelBoardGatedRawDataStore store;
    EXPECT_EQ(store.getNumberOfGates(), 0u);
    EXPECT_EQ(store.getNumberOfUCells(), 0u);
    EXPECT_EQ(store.getNumberOfVCells(), 0u);
}

TEST(ZENTTarnelBoardGatedRawDataStore, AllocatedWordsAreZeroAndCellsOfOneUAreConsecutive)
{
    ZENTTarnelBoardGatedRawDataStore store;
    store.allocate(3, 2, 4);
    EXPECT_EQ(store.getNumberOfGates(), 4u);
    for (std::uint32_t u = 0; u < 3; ++u) {
        for (std::uint32_t v = 0; v < 2; ++v) {
            for (std::uint32_t k = 0; k < 4; ++k) {
                EXPECT_EQ(store.getWord(u, v, k), 0u) << u << "," << v << "," << k;
            }
        }
    }
    EXPECT_EQ(store.getCell(1, 0) - store.getCell(0, 0), 8);
    EXPECT_EQ(store.getCell(0, 1) - store.getCell(0, 0), 4);
    EXPECT_EQ(store.getCell(2, 1) - store.getCell(0, 0), 20);
}

TEST(ZENTTarnelBoardGatedRawDataStore, CellWritesAndWordReadsMeet)
{
    ZENTTarnelBoardGatedRawDataStore store;
    store.allocate(3, 2, 4);
    // Whole cells written through their first word, as the raw scan library
    // does, read back word by word, and the other way round.
    for (std::uint32_t u = 0; u < 3; ++u) {
        std::uint32_t* cell = store.getCell(u, 1);
        for (std::uint32_t k = 0; k < 4; ++k) {
            cell[k] = wordFor(u, 1, k);
        }
        for (std::uint32_t k = 0; k < 4; ++k) {
            store.setWord(u, 0, k, wordFor(u, 0, k));
        }
    }
    for (std::uint32_t u = 0; u < 3; ++u) {
        for (std::uint32_t v = 0; v < 2; ++v) {
            const std::uint32_t* cell = store.getCell(u, v);
            for (std::uint32_t k = 0; k < 4; ++k) {
                EXPECT_EQ(store.getWord(u, v, k), wordFor(u, v, k));
                EXPECT_EQ(cell[k], wordFor(u, v, k));
            }
        }
    }
}

TEST(ZENTTarnelBoardGatedRawDataStore, AllocatingAgainStartsAFreshGrid)
{
    ZENTTarnelBoardGatedRawDataStore store;
    store.allocate(2, 2, 2);
    store.setWord(1, 1, 1, wordFor(1, 1, 1));
    store.allocate(2, 2, 2);
    EXPECT_EQ(store.getWord(1, 1, 1), 0u);

    store.allocate(4, 3, 1);
    EXPECT_EQ(store.getNumberOfGates(), 1u);
    EXPECT_EQ(store.getCell(1, 0) - store.getCell(0, 0), 3);
    store.setWord(3, 2, 0, 0x80000001u);
    EXPECT_EQ(store.getWord(3, 2, 0), 0x80000001u);

    // At the end of a scan the memory goes.
    store.allocate(0, 0, 0);
    EXPECT_EQ(store.getNumberOfGates(), 0u);
    EXPECT_EQ(store.getNumberOfUCells(), 0u);
    EXPECT_EQ(store.getNumberOfVCells(), 0u);
}

TEST(ZENTTarnelBoardGatedRawDataStore, SizesBeyondTheAddressSpaceAreRefused)
{
    struct Case {
        std::uint32_t u, v, g;
    };
    // Words that wrap the count, and words that fit as a count but not as
    // bytes.
    const Case cases[] = { { most, most, most }, { most, most, 2 }, { most, most, 1 }, { 2, most, most } };
    for (const Case& c : cases) {
        ZENTTarnelBoardGatedRawDataStore store;
        store.allocate(2, 3, 4);
        store.setWord(1, 2, 3, 0x80000007u);
        try {
            store.allocate(c.u, c.v, c.g);
            ADD_FAILURE() << c.u << " x " << c.v << " x " << c.g << " was accepted";
        } catch (const std::bad_alloc& e) {
            EXPECT_NE(dynamic_cast<const ZENTTarnelBoardGatedRawDataStore::SizeTooLarge*>(&e), nullptr);
            EXPECT_NE(std::string(e.what()).find("gate words"), std::string::npos) << e.what();
        }
        // The store it was is still there.
        EXPECT_EQ(store.getNumberOfGates(), 4u);
        EXPECT_EQ(store.getNumberOfUCells(), 2u);
        EXPECT_EQ(store.getWord(1, 2, 3), 0x80000007u);
    }
}
