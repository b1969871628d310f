// Reshaping a held scan: resampling into another store (index maps, copies,
// releasing the source as the walk passes it, size errors), cropping,
// data bounds, mirroring and marking missing A-scans.
#include "DataStoreTestSupport.h"

#include "ZENTCScan.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A store of u x v rows from the manager, with an amplitude C-scan whose
// cell (u, v) is 1000 u + v, optionally keeping its B-scans.
struct SourceStore {
    // Members are destroyed from the last to the first, so the store goes before the manager and
    // the rows registry it was set up with.
    DataStoreRegistry rows;
    CountingMemoryManager manager;
    ZENTVQGenericDataStore store;
    // Addresses of the blocks as put, by source U and V. The tests only compare them, since the
    // store may have given the block back by then.
    std::vector<std::vector<std::int16_t*>> blocks;

    SourceStore(std::uint32_t bScans, std::uint32_t aScans, std::uint32_t samples = 8)
    {
        store.setMemoryManager(&manager);
        configureStore(store, bScans, aScans, samples, 1);
        blocks.assign(bScans, std::vector<std::int16_t*>(aScans));
        for (std::uint32_t u = 0; u < bScans; ++u) {
            for (std::uint32_t v = 0; v < aScans; ++v) {
                blocks[u][v] = putBlock(store, manager, u, v, fillOf(u, v));
            }
        }
        ZENTCScan* c = nullptr;
        store.getCScanForWritingByIndex(0, &c);
        c->setCScanParameter(ZENTCScanParameter(2, 0, 0, 0));
        c->setNumberOfFractionBits(11);
        for (std::uint32_t u = 0; u < bScans; ++u) {
            for (std::uint32_t v = 0; v < aScans; ++v) {
                // U and V can both be read back from a cell as long as V stays below 1000: 2004 is
                // U 2, V 4.
                c->setSample(u, v, std::int32_t(1000 * u + v));
            }
        }
    }

    // Gives the remaining blocks back while the manager still exists.
    ~SourceStore() { store.releaseAll(); }
};

// A destination of the given sizes, configured as a reader would.
void sizeDestination(
    ZENTVQGenericDataStore& destination, std::uint32_t bScans, std::uint32_t aScans, std::uint32_t samples = 8)
{
    destination.setNumberOfSamplesPerAScan(samples);
    destination.setNumberOfAScansPerBScan(aScans);
    destination.setNumberOfBScans(bScans);
    // The extents match the sizes, because resampleInto refuses an extent of zero or one beyond
    // the number of B-scans.
    destination.setDataExtentU(bScans);
    destination.setDataExtentV(aScans);
}

// Row (u, 0) of the destination's C-scan 0, divided back into source U.
std::vector<std::int32_t> sourceUOfCells(ZENTVQGenericDataStore& store)
{
    ZENTCScan out(ZENTCScanParameter {});
    store.getCScanByIndex(0, 0, &out, false);
    std::vector<std::int32_t> us;
    for (std::uint32_t u = 0; u < out.getNumberOfUSamples(); ++u) {
        // The division drops V and leaves the U the cell came from: 7000 / 1000 = 7.
        us.push_back(out.getSample(u, 0) / 1000);
    }
    return us;
}

} // namespace

TEST(ZENTVQGenericDataStoreReshaping, ResamplingMapsToTheNearestLowerSourceIndex)
{
    struct Case {
        std::uint32_t sourceU;
        std::uint32_t newU;
        std::vector<std::int32_t> uMap;
    };
    // Destination index i takes source index i * sourceU / newU, rounded down. For 10 into 4 the
    // step is 2.5, so index 3 takes 7.5, that is 7; for 3 into 6 each source index serves twice.
    const std::vector<Case> cases {
        { 10, 4, { 0, 2, 5, 7 } }, // step 163840 in 16.16
        { 3, 6, { 0, 0, 1, 1, 2, 2 } },
        { 5, 5, { 0, 1, 2, 3, 4 } },
        { 7, 1, { 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceU << " into " << c.newU);
        SourceStore source(c.sourceU, 3);
        ZENTVQGenericDataStore destination;
        sizeDestination(destination, c.newU, 3);
        source.store.resampleInto(destination, false);
        EXPECT_EQ(sourceUOfCells(destination), c.uMap);
        ASSERT_EQ(destination.getBScanCount(), c.newU);
        for (std::uint32_t b = 0; b < c.newU; ++b) {
            const std::int16_t* row = rowAt(destination, b, 2);
            ASSERT_NE(row, nullptr);
            // A different address with the same contents: rows are copied, not shared, so source
            // and destination can be released independently.
            EXPECT_NE(row, source.blocks[std::uint32_t(c.uMap[b])][2]);
            EXPECT_EQ(row[7], fillOf(std::uint32_t(c.uMap[b]), 2));
        }
        // With false as the second argument the source keeps its rows.
        EXPECT_TRUE(source.manager.freedOrder.empty());
        EXPECT_EQ(destination.getName(), source.store.getName());
    }
}

TEST(ZENTVQGenericDataStoreReshaping, ResamplingCopiesCellsParameterAndFractionBits)
{
    SourceStore source(4, 6);
    ZENTVQGenericDataStore destination;
    // Both directions halve, so destination (1, 2) comes from source (2, 4).
    sizeDestination(destination, 2, 3);
    source.store.setName(ZENTString("Z:\\a\\b"));
    source.store.resampleInto(destination, false);
    ZENTCScan out(ZENTCScanParameter {});
    destination.getCScanByIndex(0, 0, &out, false);
    EXPECT_EQ(out.getNumberOfUSamples(), 2u);
    EXPECT_EQ(out.getNumberOfVSamples(), 3u);
    EXPECT_EQ(out.getCScanParameter(), ZENTCScanParameter(2, 0, 0, 0));
    EXPECT_EQ(out.getNumberOfFractionBits(), 11u);
    EXPECT_EQ(out.getSample(1, 2), 2004); // source (2, 4)
    EXPECT_EQ(destination.getName(), ZENTString("Z:\\a\\b"));
    // A source row that is missing leaves the destination row missing.
    ZENTAScan none(false);
    none.setNumberOfSamples(8);
    source.store.putAScan(2, 4, &none);
    // The destination is used a second time on purpose: row (1, 2) was filled by the first pass,
    // so the null shows that a missing source row also clears what was there.
    source.store.resampleInto(destination, false);
    EXPECT_EQ(rowAt(destination, 1, 2), nullptr);
}

TEST(ZENTVQGenericDataStoreReshaping, ReleasingTheSourceFollowsTheWalk)
{
    SourceStore source(10, 2);
    ZENTVQGenericDataStore destination;
    sizeDestination(destination, 4, 2);
    // For each block given back: the source B-scan it belonged to and how
    // many destination B-scans had been written by then.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> released;
    // Looks only at the row at V 0 of each B-scan, so ten entries are recorded for twenty blocks
    // freed. The callback refers to locals that are destroyed before the source, so the source
    // must have nothing left to free by then; the checks below confirm it.
    source.manager.onFree = [&](void* block) {
        for (std::uint32_t u = 0; u < 10; ++u) {
            if (source.blocks[u][0] == block) {
                released.emplace_back(u, destination.getBScanCount());
            }
        }
    };
    source.store.resampleInto(destination, true);
    // The map is 0, 2, 5, 7. A source B-scan goes only after a later one has been copied: 2 stays
    // while destination 1 is filled from it and leaves once 5 is in destination 2. Nothing follows
    // 7, so it waits for the end together with 8 and 9.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected {
        { 0, 2 }, { 1, 2 }, // after source 2 went into destination 1
        { 2, 3 }, { 3, 3 }, { 4, 3 }, // after source 5 (destination 2)
        { 5, 4 }, { 6, 4 }, // after source 7 (destination 3)
        { 7, 4 }, { 8, 4 }, { 9, 4 }, // at the end
    };
    EXPECT_EQ(released, expected);
    EXPECT_EQ(source.store.getBScanCount(), 0u);
    EXPECT_EQ(source.manager.freedOrder.size(), 20u);
    // The copied row still reads correctly although its source block has been freed.
    EXPECT_EQ(rowAt(destination, 3, 1)[0], fillOf(7, 1));
}

TEST(ZENTVQGenericDataStoreReshaping, ResamplingRefusesBadSizesBeforeChangingAnything)
{
    SourceStore source(4, 3);
    struct Case {
        const char* what;
        std::uint32_t bScans, aScans, extentU, extentV;
        bool keep;
    };
    // keep: the source keeps its B-scans (configureStore leaves it kept).
    const std::vector<Case> newSize {
        { "no U", 4, 3, 0, 3, false },
        { "no V", 4, 3, 4, 0, false },
        { "no B-scans kept", 0, 3, 4, 3, true },
        { "no A-scans kept", 4, 0, 4, 3, true },
    };
    for (const Case& c : newSize) {
        SCOPED_TRACE(c.what);
        // Setting the flag empties the table, which is why the count at the end of the loop is 0
        // when nothing is kept.
        source.store.setKeepBScans(c.keep);
        if (c.keep) {
            // Setting the flag made an empty table: fill it again.
            source.store.resizeBScans(4);
        }
        ZENTVQGenericDataStore destination;
        destination.setNumberOfBScans(c.bScans);
        destination.setNumberOfAScansPerBScan(c.aScans);
        destination.setDataExtentU(c.extentU);
        destination.setDataExtentV(c.extentV);
        EXPECT_ZENT_THROW(
            source.store.resampleInto(destination, true), ZENTExceptionVQGenericDataStoreInvalidNewScanSize);
        // The name is still the default, so the sizes are checked before the source's name is
        // copied.
        EXPECT_EQ(destination.getName(), ZENTString("scan000"));
        // Releasing was asked for, yet the table keeps its size: the refusal comes before the
        // walk.
        EXPECT_EQ(source.store.getBScanCount(), c.keep ? 4u : 0u);
    }

    ZENTVQGenericDataStore destination;
    destination.setNumberOfBScans(4);
    destination.setNumberOfAScansPerBScan(3);
    // Five is one more than the four B-scans the destination has.
    destination.setDataExtentU(5);
    destination.setDataExtentV(3);
    EXPECT_ZENT_THROW(source.store.resampleInto(destination, true), ZENTExceptionVQGenericDataStoreInvalidDataExtents);
    EXPECT_EQ(source.store.getBScanCount(), 4u);

    // 70000 is beyond 65535, the largest whole part a 16.16 number can hold. The destination still
    // has its bad extent of 5, so the other exception also shows that the existing size is checked
    // first.
    source.store.setDataExtentU(70000);
    EXPECT_ZENT_THROW(source.store.resampleInto(destination, true), ZENTExceptionVQGenericDataStoreInvalidExistingSize);
}

TEST(ZENTVQGenericDataStoreReshaping, CropOverTheWholeStoreChangesNoBScan)
{
    SourceStore source(5, 4);
    ZENTCScan* c = nullptr;
    source.store.getCScanForWritingByIndex(0, &c);
    // The bounds are inclusive: 0 to 4 covers all five B-scans and 0 to 3 all four A-scans. False
    // says that nothing had to be cut.
    EXPECT_FALSE(source.store.crop(0, 4, 0, 3, true));
    // Bounds beyond the store leave the B-scans too; the C-scan refuses a
    // clipping rectangle outside itself.
    EXPECT_ZENT_THROW(source.store.crop(0, 100, 0, 50, true), ZENTException);
    EXPECT_EQ(rowAt(source.store, 4, 3), source.blocks[4][3]);
    EXPECT_EQ(source.store.getBScanCount(), 5u);
    EXPECT_TRUE(source.manager.freedOrder.empty());
}

TEST(ZENTVQGenericDataStoreReshaping, CroppingVKeepsTheSameBlocks)
{
    SourceStore source(3, 8);
    // Keeps V 2 to 5, four rows of eight. Row r afterwards is the old row r + 2, by the same
    // address, so the samples are not copied.
    EXPECT_TRUE(source.store.crop(0, 2, 2, 5, true));
    EXPECT_EQ(source.store.getAScansPerBScan(), 4u);
    EXPECT_EQ(source.store.getNumberOfAScansPerBScan(), 4u);
    for (std::uint32_t u = 0; u < 3; ++u) {
        ZENTBScan out(false);
        source.store.getBScan(0, u, &out, nullptr, nullptr);
        ASSERT_EQ(out.getNumberOfAScans(), 4u);
        for (std::uint32_t r = 0; r < 4; ++r) {
            EXPECT_EQ(out.getSamples16()[r], source.blocks[u][r + 2]);
        }
        for (std::uint32_t v : { 0u, 1u, 6u, 7u }) {
            EXPECT_EQ(source.manager.getTimesFreed(source.blocks[u][v]), 1u);
        }
    }
    // Four rows cut from each of three B-scans.
    EXPECT_EQ(source.manager.freedOrder.size(), 12u);
    ZENTCScan out(ZENTCScanParameter {});
    source.store.getCScanByIndex(0, 0, &out, false);
    EXPECT_EQ(out.getNumberOfVSamples(), 4u);
    // The C-scan moves along with the rows: its V 0 is the old V 2.
    EXPECT_EQ(out.getSample(1, 0), 1002);
}

TEST(ZENTVQGenericDataStoreReshaping, CroppingUMovesTheKeptBScansDown)
{
    SourceStore source(6, 2);
    EXPECT_TRUE(source.store.crop(2, 3, 0, 1, true));
    EXPECT_EQ(source.store.getBScanCount(), 2u);
    // The configured and the expected number have to follow the table, or the store would still
    // describe six B-scans.
    EXPECT_EQ(source.store.getConfiguredNumberOfBScans(), 2u);
    EXPECT_EQ(source.store.getExpectedCScanNumberOfBScans(), 2u);
    EXPECT_EQ(rowAt(source.store, 0, 1), source.blocks[2][1]);
    EXPECT_EQ(rowAt(source.store, 1, 0), source.blocks[3][0]);
    // Four B-scans of two rows go; the two kept change place without being freed.
    EXPECT_EQ(source.manager.freedOrder.size(), 8u);
    EXPECT_EQ(sourceUOfCells(source.store), (std::vector<std::int32_t> { 2, 3 }));

    // Without cropBScans only the C-scans are clipped.
    SourceStore other(4, 2);
    // Still true, since the C-scans were cut, though the table keeps its four B-scans.
    EXPECT_TRUE(other.store.crop(1, 2, 0, 1, false));
    EXPECT_EQ(other.store.getBScanCount(), 4u);
    EXPECT_TRUE(other.manager.freedOrder.empty());
}

TEST(ZENTVQGenericDataStoreReshaping, DataExtentsOfRowsAndCScans)
{
    DataStoreRegistry rows;
    CountingMemoryManager manager;
    ZENTVQGenericDataStore store;
    store.setMemoryManager(&manager);
    configureStore(store, 6, 5, 4);
    // 99 lies outside the store, so finding it unchanged shows that the outputs are not written
    // when there is no data.
    std::uint32_t u0 = 99, u1 = 99, v0 = 99, v1 = 99;
    EXPECT_FALSE(store.getBScanDataExtent(&u0, &u1, &v0, &v1));
    EXPECT_FALSE(store.getCScanDataExtent(&u0, &u1, &v0, &v1));
    EXPECT_EQ(u0, 99u);
    EXPECT_EQ(v1, 99u);

    // Put out of order, so the extent must come from the smallest and largest indices and not from
    // the first and last put: U 1 to 4, V 1 to 4, both ends included.
    putBlock(store, manager, 3, 4, 1);
    putBlock(store, manager, 1, 2, 1);
    putBlock(store, manager, 4, 1, 1);
    ASSERT_TRUE(store.getBScanDataExtent(&u0, &u1, &v0, &v1));
    EXPECT_EQ(std::vector<std::uint32_t>({ u0, u1, v0, v1 }), std::vector<std::uint32_t>({ 1, 4, 1, 4 }));

    ZENTCScan* a = nullptr;
    ZENTCScan* b = nullptr;
    store.getCScanForWritingByIndex(0, &a);
    store.getCScanForWritingByIndex(1, &b);
    // One cell in each of two C-scans. The extent spans both, U 2 to 5 and V 0 to 3, and neither
    // gives it alone.
    a->setSample(2, 3, 10);
    b->setSample(5, 0, 10);
    ASSERT_TRUE(store.getCScanDataExtent(&u0, &u1, &v0, &v1));
    EXPECT_EQ(std::vector<std::uint32_t>({ u0, u1, v0, v1 }), std::vector<std::uint32_t>({ 2, 5, 0, 3 }));
    // This store has no SourceStore around it to give its blocks back, so it is done by hand while
    // the manager is alive.
    store.releaseAll();
}

TEST(ZENTVQGenericDataStoreReshaping, MirroringMovesBScansOnlyWhenKept)
{
    SourceStore source(3, 2);
    source.store.setKeepBScans(false);
    ASSERT_EQ(source.store.getBScanCount(), 0u);
    // With no B-scans held the call must still turn the C-scans round.
    source.store.mirrorU();
    EXPECT_EQ(sourceUOfCells(source.store), (std::vector<std::int32_t> { 2, 1, 0 }));

    SourceStore kept(3, 2);
    kept.store.mirrorU();
    // B-scans 0 and 2 change places and the middle one stays.
    EXPECT_EQ(rowAt(kept.store, 0, 1), kept.blocks[2][1]);
    EXPECT_EQ(rowAt(kept.store, 1, 1), kept.blocks[1][1]);
    EXPECT_EQ(sourceUOfCells(kept.store), (std::vector<std::int32_t> { 2, 1, 0 }));
    kept.store.mirrorV();
    // After both mirrorings, (0, 0) holds what was at (2, 1), and the C-scan agrees with 2001.
    EXPECT_EQ(rowAt(kept.store, 0, 0), kept.blocks[2][1]);
    ZENTCScan out(ZENTCScanParameter {});
    kept.store.getCScanByIndex(0, 0, &out, false);
    EXPECT_EQ(out.getSample(0, 0), 2001);
    // Mirrors both directions at once and so undoes the two calls above, which brings the first
    // block back to (0, 0).
    kept.store.mirror();
    EXPECT_EQ(rowAt(kept.store, 0, 0), kept.blocks[0][0]);
    EXPECT_TRUE(kept.manager.freedOrder.empty());
}

TEST(ZENTVQGenericDataStoreReshaping, MissingAScansMarkEveryCScan)
{
    SourceStore source(3, 2);
    ZENTCScan* second = nullptr;
    source.store.getCScanForWritingByIndex(1, &second);
    // Gives the cell a value of its own, so the mark found there later must have been written by
    // markMissingAScans.
    second->setSample(1, 0, 4);
    ZENTAScan none(false);
    none.setNumberOfSamples(8);
    source.store.putAScan(1, 0, &none);
    source.store.markMissingAScans();
    ZENTCScan out(ZENTCScanParameter {});
    source.store.getCScanByIndex(0, 0, &out, false);
    EXPECT_EQ(out.getSample(1, 0), ZENTVQGenericDataStore::noData);
    // The neighbouring row is present, so its cell keeps its value.
    EXPECT_EQ(out.getSample(1, 1), 1001);
    EXPECT_EQ(second->getSample(1, 0), ZENTVQGenericDataStore::noData);

    // C-scans smaller than the B-scans held throw at the first cell outside.
    source.store.putAScan(2, 1, &none);
    // C-scan 0 now covers U 0 and 1 only, while the row just removed is at U 2. Marking it would
    // fall outside, and the call throws instead of skipping the cell.
    source.store.allocateCScan(0, 2, 2);
    EXPECT_ZENT_THROW(source.store.markMissingAScans(), ZENTExceptionImageScanInvalidSampleIndex);
}
