/*
 * Checks how a universal store composes placed generic stores into T-scans. A test fills the
 * C-scans of one or more stores, places them, and then reads cells, the z-order and the
 * composition maps, which trace a T-scan cell back to its store, column and row. Removing,
 * lifting, turning or resizing must leave the same state as composing the remaining stores anew.
 * Later tests turn to the T-scans themselves: when a client gets a fresh copy, how many are held
 * beyond those in use, and that one made but not yet reached is found empty.
 */
#include "ZENTVQUniversalDataStore.h"

#include "UniversalStoreTestSupport.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Record = ZENTVQUniversalDataStore::Record;

// With the last two arguments fixed at zero, gate and metric alone tell the parameters in these
// tests apart.
ZENTCScanParameter plain(std::int32_t gate, std::int32_t metric)
{
    return ZENTCScanParameter(gate, metric, 0, 0);
}

// A reset store of u x v T-scan cells, with n empty generic stores in use.
struct Universal {
    // Members are built in the order of declaration and destroyed in reverse, so the registry
    // exists before the store and outlives it.
    UniversalStoreRegistry rows;
    ZENTVQUniversalDataStore store;

    // Algorithm 1 is largest peak and 0 is z-order. The size is requested before reset() so that
    // the store starts at it. Asking for store n - 1 brings all n into use at once; the test for n
    // > 0 keeps 0 - 1 from wrapping round to the largest index.
    Universal(std::uint32_t u, std::uint32_t v, std::uint32_t n, std::uint32_t algorithm = 1)
    {
        store.setRequestedTScanWidth(u);
        store.setRequestedTScanHeight(v);
        store.reset();
        store.setMergeAlgorithm(algorithm);
        if (n > 0) {
            ZENTGenericDataStore* out = nullptr;
            store.getGenericDataStoreForWriting(n - 1, &out);
        }
    }

    // The cast is unchecked, so s must name a store in use. Indices shift down after a removal:
    // what was scan(2) becomes scan(1) once store 1 is gone.
    ZENTVQGenericDataStore& scan(std::uint32_t s)
    {
        return *static_cast<ZENTVQGenericDataStore*>(store.getGenericDataStore(s));
    }

    // Both sequences hold a single element, so the count passed last must stay 1.
    void place(std::uint32_t s, ZENTPoint2 at)
    {
        store.placeGenericDataStores(ZENTSequence<ZENTPoint2>(at, 1), ZENTSequence<std::uint32_t>(s, 1), 1);
    }

    // Front store first. A position whose store was removed reads 0xFFFFFFFF, so the result can be
    // longer than the number of stores in use.
    std::vector<std::uint32_t> zOrder() const
    {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p = 0; p < store.getZOrderLength(); ++p) {
            out.push_back(store.getZOrderEntry(p));
        }
        return out;
    }

    // Goes through the access meant for writing, which can bring T-scan t into use. Tests that
    // check the number of T-scans should therefore not read a cell of a higher T-scan first.
    std::int32_t cell(std::uint32_t t, std::uint32_t x, std::uint32_t y)
    {
        ZENTTScan* tScan = nullptr;
        store.getTScanForWritingByIndex(t, &tScan);
        return tScan->getSample(x, y);
    }
};

// Gives fillScan the same value for each C-scan, column and row. The value is captured by copy
// because the lambda outlives this call.
auto constant(std::int32_t value)
{
    return [value](std::uint32_t, std::uint32_t, std::uint32_t) { return value; };
}

TEST(ZENTVQUniversalDataStore, LargestPeakMakesAMapPerGateOnFirstUse)
{
    Universal u(20, 10, 1);
    fillScan(u.scan(0), 4, 3, { plain(0, 0), plain(0, 1), plain(1, 0), plain(1, 1) }, constant(50));
    EXPECT_EQ(u.store.getCompositionMap(1), nullptr);
    // The 4 x 3 scan covers columns 2 to 5 and rows 1 to 3. Cell (5, 3) is thus its last one,
    // traced to column 5 - 2 = 3 and row 3 - 1 = 2, and column 6 lies just outside.
    u.place(0, ZENTPoint2(2, 1));
    ASSERT_NE(u.store.getCompositionMap(0), nullptr);
    ASSERT_NE(u.store.getCompositionMap(1), nullptr);
    EXPECT_EQ(u.store.getNumberOfTScans(), 4u);
    EXPECT_EQ(u.store.getNumberOfCompositionMaps(), 2u);
    // Every T-scan got its C-scan; the gate-1 map traces cells to store 0.
    EXPECT_EQ(u.cell(2, 5, 3), 50);
    EXPECT_EQ(u.cell(0, 6, 3), ZENTTScan::emptyValue);
    Record entry;
    ASSERT_TRUE(u.store.getSourceCell(ZENTPoint2(5, 3), 1, entry));
    EXPECT_EQ(entry.getSource(), 0u);
    EXPECT_EQ(entry.getColumn(), 3u);
    EXPECT_EQ(entry.getRow(), 2u);
}

TEST(ZENTVQUniversalDataStore, LargestPeakKeepsTheLargerAmplitudeAndRecordsTheWinner)
{
    Universal u(30, 10, 2);
    fillScan(u.scan(0), 10, 5, { plain(0, 0), plain(0, 1) }, constant(100));
    fillScan(u.scan(1), 10, 5, { plain(0, 0), plain(0, 1) },
        [](std::uint32_t c, std::uint32_t x, std::uint32_t) { return std::int32_t(c == 0 ? 60 + 5 * x : 7); });
    u.place(0, ZENTPoint2(0, 0));
    u.place(1, ZENTPoint2(5, 0));
    // Overlap columns 5..9: store 1 holds 60..80 there (column 0..4), so
    // store 0 keeps every cell of it; beyond, store 1 alone.
    EXPECT_EQ(u.cell(0, 9, 2), 100);
    // Column 10 of the T-scan is column 10 - 5 = 5 of store 1, which gives 60 + 5 * 5 = 85.
    EXPECT_EQ(u.cell(0, 10, 2), 85);
    EXPECT_EQ(u.cell(1, 9, 2), 100);
    EXPECT_EQ(u.cell(1, 12, 2), 7);
    std::uint32_t source = 0;
    EXPECT_TRUE(u.store.getSourceStore(ZENTPoint2(9, 2), 0, &source));
    EXPECT_EQ(source, 0u);
    EXPECT_TRUE(u.store.getSourceStore(ZENTPoint2(14, 4), 0, &source));
    EXPECT_EQ(source, 1u);
    // Store 1 ends at column 14, so nothing covers column 20. The call then returns false and also
    // sets the output to 0xFFFF; it doesn't leave the earlier 1 in place.
    EXPECT_FALSE(u.store.getSourceStore(ZENTPoint2(20, 4), 0, &source));
    EXPECT_EQ(source, 0xFFFFu);
    u.store.setSourceStore(ZENTPoint2(14, 4), 0, 0x1234);
    // Overwrites the source alone. The column recorded for the cell, 14 - 5 = 9, must survive.
    Record entry;
    ASSERT_TRUE(u.store.getSourceCell(ZENTPoint2(14, 4), 0, entry));
    EXPECT_EQ(entry.getSource(), 0x1234u);
    EXPECT_EQ(entry.getColumn(), 9u);

    // Removing store 0 re-composes store 1 alone, now store 0.
    u.store.removeGenericDataStore(0);
    EXPECT_EQ(u.store.getNumberOfGenericDataStores(), 1u);
    // Column 5 now shows the first column of the former store 1, where store 0 had won with 100.
    // Column 4 was covered by the removed store only and falls back to empty. The source written
    // by hand above is replaced as well.
    EXPECT_EQ(u.cell(0, 5, 2), 60);
    EXPECT_EQ(u.cell(0, 4, 2), ZENTTScan::emptyValue);
    EXPECT_TRUE(u.store.getSourceStore(ZENTPoint2(14, 4), 0, &source));
    EXPECT_EQ(source, 0u);
}

// A set of one C-scan under largest peak: its gate's map is one of the maps
// in use, so lifting the set clears it there, moving it traces the cells to
// the new place only, and a new T-scan size keeps the map.
TEST(ZENTVQUniversalDataStore, ASetOfOneCScanHasItsMapClearedWhenLiftedAndKeptWhenResized)
{
    Universal u(20, 10, 1);
    fillScan(u.scan(0), 4, 3, { plain(0, 0) }, constant(40));
    u.place(0, ZENTPoint2(2, 1));
    ASSERT_EQ(u.store.getNumberOfTScans(), 1u);
    EXPECT_EQ(u.store.getNumberOfCompositionMaps(), 1u);
    std::uint32_t source = 0;
    ASSERT_TRUE(u.store.getSourceStore(ZENTPoint2(3, 2), 0, &source));
    EXPECT_EQ(source, 0u);

    // Lifted: neither the T-scan nor the map keeps it.
    u.store.removeGenericDataStoresFromTScans(ZENTSequence<std::uint32_t>(0u, 1), 1);
    EXPECT_EQ(u.cell(0, 3, 2), ZENTTScan::emptyValue);
    // These bounds are exactly the area the 4 x 3 scan covered from (2, 1), so no trace of it may
    // remain in the map.
    for (std::int32_t y = 1; y < 4; ++y) {
        for (std::int32_t x = 2; x < 6; ++x) {
            EXPECT_FALSE(u.store.getSourceStore(ZENTPoint2(x, y), 0, &source)) << x << "," << y;
        }
    }

    // Put down elsewhere: the map names the set at its new cells only.
    u.place(0, ZENTPoint2(10, 5));
    EXPECT_FALSE(u.store.getSourceStore(ZENTPoint2(3, 2), 0, &source));
    Record entry;
    ASSERT_TRUE(u.store.getSourceCell(ZENTPoint2(11, 6), 0, entry));
    EXPECT_EQ(entry.getSource(), 0u);
    // Column and row count from the new place: (11, 6) less (10, 5) is (1, 1).
    EXPECT_EQ(entry.getColumn(), 1u);
    EXPECT_EQ(entry.getRow(), 1u);

    // A new size keeps the map and re-composes the set into it.
    u.store.setTScanSize(24, 12);
    ASSERT_NE(u.store.getCompositionMap(0), nullptr);
    EXPECT_EQ(u.store.getCompositionMapSize(0), ZENTSize2(24, 12));
    EXPECT_TRUE(u.store.getSourceStore(ZENTPoint2(11, 6), 0, &source));
    EXPECT_EQ(source, 0u);
}

// One map per gate the T-scans in use reach, an odd count included: sets of
// one to four C-scans (gate 0 amplitude, gate 0 time of flight, gate 1 ...).
TEST(ZENTVQUniversalDataStore, LargestPeakNeedsOneMapPerGateReached)
{
    // The maps expected are half the C-scans, rounded up, since two metrics share the map of their
    // gate. Three C-scans reach gate 1 and so need a second map although that gate has one metric
    // only.
    const struct {
        std::uint32_t cScans;
        std::uint32_t maps;
    } cases[] = { { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cScans);
        Universal u(10, 10, 1);
        switch (c.cScans) {
        case 1:
            fillScan(u.scan(0), 2, 2, { plain(0, 0) }, constant(3));
            break;
        case 2:
            fillScan(u.scan(0), 2, 2, { plain(0, 0), plain(0, 1) }, constant(3));
            break;
        case 3:
            fillScan(u.scan(0), 2, 2, { plain(0, 0), plain(0, 1), plain(1, 0) }, constant(3));
            break;
        default:
            fillScan(u.scan(0), 2, 2, { plain(0, 0), plain(0, 1), plain(1, 0), plain(1, 1) }, constant(3));
            break;
        }
        u.place(0, ZENTPoint2(0, 0));
        EXPECT_EQ(u.store.getNumberOfTScans(), c.cScans);
        EXPECT_EQ(u.store.getNumberOfCompositionMaps(), c.maps);
        u.store.setTScanSize(12, 12);
        // After the resize the maps made must equal the maps needed: one too few would leave a
        // gate untraced, and one too many would be a map that no T-scan uses.
        EXPECT_EQ(u.store.getNumberOfCompositionMapsMade(), c.maps);
        for (std::uint32_t k = 0; k < c.maps; ++k) {
            EXPECT_EQ(u.store.getCompositionMapSize(k), ZENTSize2(12, 12)) << k;
        }
    }
}

TEST(ZENTVQUniversalDataStore, ZOrderAlgorithmLeavesMapZeroForTheFirstCScan)
{
    Universal u(20, 10, 1, 0);
    fillScan(u.scan(0), 4, 3, { plain(0, 0) }, constant(9));
    u.place(0, ZENTPoint2(1, 1));
    EXPECT_EQ(u.cell(0, 1, 1), 9);
    // The map exists but names no source, because the store placed has a single C-scan. In the
    // next test, also under algorithm 0, the stores have two C-scans and a source is found.
    EXPECT_EQ(u.store.getNumberOfCompositionMaps(), 1u);
    std::uint32_t source = 0;
    EXPECT_FALSE(u.store.getSourceStore(ZENTPoint2(1, 1), 0, &source));
}

TEST(ZENTVQUniversalDataStore, OnlyTheLowEightBitsOfAStoreIndexReachTheTScans)
{
    // 260 stores are needed for index 259 to exist. 259 is 256 + 3, so its low eight bits are 3,
    // and stores 3 and 259 can't be told apart by the source read back.
    Universal u(8, 8, 260, 0);
    for (std::uint32_t s : { 3u, 259u }) {
        SCOPED_TRACE(s);
        fillScan(u.scan(s), 2, 2, { plain(0, 0), plain(0, 1) }, constant(std::int32_t(s)));
        u.place(s, ZENTPoint2(0, 0));
        std::uint32_t source = 0;
        ASSERT_TRUE(u.store.getSourceStore(ZENTPoint2(1, 1), 0, &source));
        EXPECT_EQ(source, 3u);
    }
}

TEST(ZENTVQUniversalDataStore, RemovingAStoreRenumbersTheZOrder)
{
    Universal u(20, 10, 3, 0);
    // Each scan is two columns wide and starts one column after the one before, so neighbours
    // overlap in one column. The values 10, 11 and 12 show which store won it.
    for (std::uint32_t s = 0; s < 3; ++s) {
        fillScan(u.scan(s), 2, 2, { plain(0, 0) }, constant(std::int32_t(10 + s)));
    }
    u.place(0, ZENTPoint2(0, 0));
    u.place(1, ZENTPoint2(1, 0));
    u.place(2, ZENTPoint2(2, 0));
    EXPECT_EQ(u.zOrder(), (std::vector<std::uint32_t> { 2, 1, 0 }));
    EXPECT_EQ(u.cell(0, 1, 0), 11);
    u.store.removeGenericDataStore(1);
    // The stores behind the removed one move up and indices above it drop by one: { 2, 1, 0 }
    // loses the 1, and 2 becomes 1. The freed position goes to the end.
    EXPECT_EQ(u.zOrder(), (std::vector<std::uint32_t> { 1, 0, 0xFFFFFFFF }));
    EXPECT_EQ(u.store.getNumberOfGenericDataStores(), 2u);
    EXPECT_EQ(u.store.getNumberOfGenericDataStoresHeld(), 2u);
    // The former store 2 is now store 1 and still in front.
    EXPECT_EQ(u.cell(0, 2, 0), 12);
    // Column 1 belonged to the removed store, in front of store 0. With it gone, the 10 beneath
    // comes back.
    EXPECT_EQ(u.cell(0, 1, 0), 10);
    EXPECT_EQ(u.cell(0, 3, 0), 12);
    // Index 2 was valid until the removal and is now one past the end.
    EXPECT_ZENT_THROW(u.store.removeGenericDataStore(2), ZENTExceptionVQUniversalDataStoreInvalidGenericDataStoreIndex);
}

TEST(ZENTVQUniversalDataStore, PlacingBringsAStoreToTheFront)
{
    Universal u(20, 10, 4, 0);
    // Starts from a known order, 0 to 3, so the result shows that store 2 moves to the front while
    // the others keep their order among themselves.
    for (std::uint32_t p = 0; p < 4; ++p) {
        u.store.setZOrderEntry(p, p);
    }
    fillScan(u.scan(2), 2, 2, { plain(0, 0) }, constant(1));
    u.place(2, ZENTPoint2(0, 0));
    EXPECT_EQ(u.zOrder(), (std::vector<std::uint32_t> { 2, 0, 1, 3 }));
    ZENTPoint2 at;
    u.store.getPosition(2, at);
    EXPECT_EQ(at, ZENTPoint2(0, 0));
    EXPECT_ZENT_THROW(u.place(4, ZENTPoint2(0, 0)), ZENTExceptionVQUniversalDataStoreInvalidGenericDataStoreIndex);
}

TEST(ZENTVQUniversalDataStore, PlacedRectIsCutToTheTScan)
{
    Universal u(12, 20, 1);
    fillScan(u.scan(0), 10, 5, { plain(0, 0) }, constant(1));
    u.place(0, ZENTPoint2(4, 2));
    // Ten columns from column 4 would end at 14, but the T-scan has 12, which leaves 8. The 5 rows
    // from row 2 fit and stay whole.
    const ZENTRect2 placed = u.store.getPlacedRect(0);
    EXPECT_EQ(placed.getPoint(), ZENTPoint2(4, 2));
    EXPECT_EQ(placed.getdX(), 8);
    EXPECT_EQ(placed.getdY(), 5);

    // A quarter turn about the origin of the scan.
    u.store.setAngle(0, 2048);
    const ZENTRect2 turned = u.store.getPlacedRect(0);
    // On a quarter turn the scan's 5 rows become its width. Bounds are checked in place of exact
    // numbers, and the right edge must still not pass column 12.
    EXPECT_GE(turned.getdX(), 5);
    EXPECT_LE(turned.getPoint().getX() + turned.getdX(), 12);
}

TEST(ZENTVQUniversalDataStore, RotatedPlacementAndRemovalRecomposeInZOrder)
{
    Universal u(40, 40, 3, 0);
    for (std::uint32_t s = 0; s < 3; ++s) {
        fillScan(u.scan(s), 6, 4, { plain(0, 0) }, constant(std::int32_t(20 + s)));
    }
    u.place(0, ZENTPoint2(10, 10));
    // Same position as store 0, but turned by 2048, a quarter turn, about the scan's own point (0,
    // 0). The two therefore overlap only in part, which the cell counts below depend on.
    u.store.placeRotatedGenericDataStores(ZENTSequence<ZENTPoint2>(ZENTPoint2(10, 10), 1),
        ZENTSequence<std::uint32_t>(1u, 1), ZENTSequence<std::uint32_t>(2048u, 1),
        ZENTSequence<ZENTPoint2>(ZENTPoint2(0, 0), 1), 1);
    u.place(2, ZENTPoint2(12, 10));
    EXPECT_EQ(u.store.getAngle(1), 2048u);
    EXPECT_EQ(u.zOrder(), (std::vector<std::uint32_t> { 2, 1, 0 }));
    EXPECT_EQ(u.cell(0, 12, 10), 22);
    // Copies the T-scan row by row, so cell (x, y) is found at y * 40 + x. It must be taken before
    // recompose(), which writes to the same T-scan.
    const std::vector<std::int32_t> before = [&] {
        std::vector<std::int32_t> cells;
        for (std::uint32_t y = 0; y < 40; ++y) {
            for (std::uint32_t x = 0; x < 40; ++x) {
                cells.push_back(u.cell(0, x, y));
            }
        }
        return cells;
    }();
    // Re-composing from scratch gives the same T-scan.
    u.store.recompose();
    for (std::uint32_t y = 0; y < 40; ++y) {
        for (std::uint32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(u.cell(0, x, y), before[y * 40 + x]) << x << "," << y;
        }
    }
    // Taking store 2 out leaves 1 over 0 where they overlap: every cell of
    // store 0's rectangle is store 0's or the rotated store 1's.
    u.store.removeGenericDataStoresFromTScans(ZENTSequence<std::uint32_t>(2u, 1), 1);
    std::int32_t rotatedCells = 0, plainCells = 0;
    for (std::uint32_t y = 0; y < 40; ++y) {
        for (std::uint32_t x = 0; x < 40; ++x) {
            const std::int32_t value = u.cell(0, x, y);
            rotatedCells += value == 21;
            EXPECT_NE(value, 22);
            // Store 0 is 6 x 4 at (10, 10), hence columns 10 to 15 and rows 10 to 13.
            if (x >= 10 && x < 16 && y >= 10 && y < 14) {
                plainCells += value == 20;
                EXPECT_TRUE(value == 20 || value == 21) << x << "," << y;
            }
        }
    }
    // Without these two counts the test would also pass if one of the stores had vanished from the
    // T-scan altogether.
    EXPECT_GT(rotatedCells, 0);
    EXPECT_GT(plainCells, 0);
    // A store taken out of the T-scans goes to the back of the order but stays in it. That differs
    // from removeGenericDataStore, which drops the store and renumbers the rest.
    EXPECT_EQ(u.zOrder(), (std::vector<std::uint32_t> { 1, 0, 2 }));
}

TEST(ZENTVQUniversalDataStore, SettingTheSameSizeWithAllMapsChangesNothing)
{
    Universal u(10, 10, 1);
    fillScan(u.scan(0), 3, 3, { plain(0, 0), plain(0, 1) }, constant(5));
    u.place(0, ZENTPoint2(0, 0));
    ZENTTScan* tScan = nullptr;
    u.store.getTScanForWritingByIndex(0, &tScan);
    // Cell (8, 8) lies outside the 3 x 3 scan, so composing again would never write 77 there. As
    // long as the value stands, nothing was re-composed.
    tScan->setSample(8, 8, 77);
    u.store.setTScanSize(10, 10);
    EXPECT_EQ(u.cell(0, 8, 8), 77);
    // Another size re-composes: the hand-made cell goes.
    u.store.setTScanSize(12, 11);
    EXPECT_EQ(u.store.getTScanSize(), ZENTSize2(12, 11));
    EXPECT_EQ(u.cell(0, 8, 8), ZENTTScan::emptyValue);
    EXPECT_EQ(u.cell(0, 2, 2), 5);
}

TEST(ZENTVQUniversalDataStore, ClientsAreServedOncePerChange)
{
    Universal u(6, 6, 1);
    fillScan(u.scan(0), 3, 3, { plain(0, 0), plain(0, 1) }, constant(5));
    u.place(0, ZENTPoint2(0, 0));
    const std::uint32_t first = u.store.addClient();
    const std::uint32_t second = u.store.addClient();
    ZENTTScan out(plain(0, 0), 1);
    // Whether a call copies is seen by setting a cell of out to 0 beforehand: 5 afterwards means
    // the T-scan was copied, 0 means the call left out alone.
    u.store.getTScan(first, plain(0, 0), &out);
    EXPECT_EQ(out.getSample(1, 1), 5);
    // The second client is not served yet: the first copies again.
    out.setSample(1, 1, 0);
    u.store.getTScan(first, plain(0, 0), &out);
    EXPECT_EQ(out.getSample(1, 1), 5);
    // Now both clients have been served, so the next request of the first copies nothing and the 0
    // stays. The order matters: with this call missing, the first would be given another copy.
    u.store.getTScan(second, plain(0, 0), &out);
    out.setSample(1, 1, 0);
    u.store.getTScan(first, plain(0, 0), &out);
    EXPECT_EQ(out.getSample(1, 1), 0);
    // Marks the T-scans as changed, after which a client is served again, here by index and no
    // longer by parameter.
    u.store.notifyTScanClients();
    u.store.getTScanByIndex(first, 0, &out);
    EXPECT_EQ(out.getSample(1, 1), 5);
    // Neither gate 3 nor index 2 exists, as the store placed has two C-scans. Both calls throw and
    // don't hand back an empty T-scan.
    EXPECT_ZENT_THROW(u.store.getTScan(first, plain(3, 0), &out), ZENTExceptionTScanSourceInvalidCScanParameter);
    EXPECT_ZENT_THROW(u.store.getTScanByIndex(first, 2, &out), ZENTExceptionTScanSourceInvalidCScanParameter);
    EXPECT_TRUE(u.store.hasTScan(plain(0, 1)));
    EXPECT_FALSE(u.store.hasTScan(plain(1, 1)));
}

TEST(ZENTVQUniversalDataStore, WritingAnUnheldParameterResizesTheTScans)
{
    // A parameter not yet present takes one more T-scan into use and sets the number held to the
    // former number in use plus two: 2 + 2 = 4 in the first case, 3 + 2 = 5 in the second.
    struct Case {
        std::uint32_t held, inUse, heldAfter, inUseAfter;
    };
    for (const Case& c : { Case { 2, 2, 4, 3 }, Case { 4, 3, 5, 4 } }) {
        SCOPED_TRACE(c.held);
        Universal u(4, 4, 0);
        ZENTTScan* tScan = nullptr;
        if (c.held == c.inUse) {
            // By index, exactly as many are made as are needed to reach it, with no spare, so held
            // equals in use. Asking by parameter in the other branch leaves one spare: three gates
            // give 4 held and 3 in use.
            u.store.getTScanForWritingByIndex(c.inUse - 1, &tScan);
        } else {
            for (std::int32_t g = 0; g < std::int32_t(c.inUse); ++g) {
                u.store.getTScanForWriting(plain(g, 0), &tScan);
            }
        }
        ASSERT_EQ(u.store.getNumberOfTScansHeld(), c.held);
        ASSERT_EQ(u.store.getNumberOfTScans(), c.inUse);
        u.store.getTScanForWriting(plain(7, 1), &tScan);
        EXPECT_EQ(u.store.getNumberOfTScansHeld(), c.heldAfter);
        EXPECT_EQ(u.store.getNumberOfTScans(), c.inUseAfter);
        EXPECT_EQ(tScan->getCScanParameter(), plain(7, 1));
        ZENTTScan* again = nullptr;
        u.store.getTScanForWriting(plain(7, 1), &again);
        // A second request for the same parameter must find the T-scan just made. Another pointer
        // would mean that a duplicate had been added.
        EXPECT_EQ(again, tScan);
    }
    // Cutting back by index drops the held T-scans beyond it.
    Universal u(4, 4, 0);
    ZENTTScan* tScan = nullptr;
    u.store.getTScanForWritingByIndex(5, &tScan);
    EXPECT_EQ(u.store.getNumberOfTScansHeld(), 6u);
    EXPECT_EQ(u.store.getNumberOfTScans(), 6u);
}

TEST(ZENTVQUniversalDataStore, UnsupportedMergeAlgorithmIsRefused)
{
    Universal u(4, 4, 1);
    EXPECT_ZENT_THROW(u.store.setMergeAlgorithm(2), ZENTExceptionVQUniversalDataStoreUnsupportedMergeAlgorithm);
    // The refused value must not be stored; the algorithm stays the one set by the constructor.
    EXPECT_EQ(u.store.getMergeAlgorithm(), 1u);
    ZENTVQGenericDataStore target;
    EXPECT_ZENT_THROW(u.store.getGenericDataStore(0, 1, &target),
        ZENTExceptionGenericDataSourceDataSourceInvalidGenericDataSourceIndex);
}

// Every cell in use of image is empty, but for the cells of the rectangle
// (x, y, dx, dy), which hold value.
void expectEmptyBesides(const ZENTImageScan& image, std::uint32_t x, std::uint32_t y, std::uint32_t dx,
    std::uint32_t dy, std::int32_t value)
{
    for (std::uint32_t v = 0; v < image.getNumberOfVSamples(); ++v) {
        for (std::uint32_t c = 0; c < image.getNumberOfUSamples(); ++c) {
            const bool inside = c >= x && c < x + dx && v >= y && v < y + dy;
            ASSERT_EQ(image.getSample(c, v), inside ? value : ZENTTScan::emptyValue) << c << "," << v;
        }
    }
}

// T-scan k of the store, as a caller that asks for it by index has it.
ZENTTScan& byIndex(Universal& u, std::uint32_t k)
{
    ZENTTScan* tScan = nullptr;
    u.store.getTScanForWritingByIndex(k, &tScan);
    return *tScan;
}

TEST(ZENTVQUniversalDataStore, TheTScanMadeBesideTheOneAskedForIsEmptyHoweverItIsReached)
{
    // Asking for a parameter makes its T-scan and one more, which is
    // emptied only when something reaches it: each way must find it empty.
    struct Case {
        const char* way;
        // Reaches T-scan 1 (or, for the client cases, the one named) and
        // gives a copy of what it then holds.
        void (*reach)(Universal&, ZENTTScan& out);
        // Rectangle and value that T-scan should hold after being reached; the remaining cells
        // must be empty.
        std::uint32_t x, y, dx, dy;
        std::int32_t value;
    };
    const Case cases[] = {
        { "by index", [](Universal& u, ZENTTScan& out) { out = byIndex(u, 1); }, 0, 0, 0, 0, 0 },
        { "for another parameter",
            [](Universal& u, ZENTTScan& out) {
                ZENTTScan* tScan = nullptr;
                u.store.getTScanForWriting(plain(3, 1), &tScan);
                // The parameter has to take over the T-scan already made beside the first. If it
                // got another one, this case would not test the spare at all.
                ASSERT_EQ(tScan, &byIndex(u, 1));
                out = *tScan;
            },
            0, 0, 0, 0, 0 },
        { "by a placed store",
            [](Universal& u, ZENTTScan& out) {
                fillScan(u.scan(0), 2, 2, { plain(0, 0), plain(0, 1) }, constant(50));
                // The 2 x 2 scan at (1, 2) fills columns 1 and 2 of rows 2 and 3, the last two
                // rows of the 5 x 4 T-scan. The cells around it must have been emptied before the
                // scan was composed in.
                u.place(0, ZENTPoint2(1, 2));
                out = byIndex(u, 1);
            },
            1, 2, 2, 2, 50 },
        { "by a smaller T-scan put over it",
            [](Universal& u, ZENTTScan& out) {
                ZENTTScan small(2, 3, plain(0, 1), 1);
                for (std::uint32_t v = 0; v < 3; ++v) {
                    for (std::uint32_t c = 0; c < 2; ++c) {
                        small.setSample(c, v, 7);
                    }
                }
                u.store.putTScan(1, small);
                ZENTTScan& tScan = byIndex(u, 1);
                // The cells beyond the copy come back into use.
                tScan.setNumberOfUSamples(tScan.getUCapacity());
                tScan.setNumberOfVSamples(tScan.getVCapacity());
                out = tScan;
            },
            0, 0, 2, 3, 7 },
        { "after a new size",
            [](Universal& u, ZENTTScan& out) {
                u.store.setTScanSize(6, 5);
                out = byIndex(u, 1);
            },
            0, 0, 0, 0, 0 },
        { "by a client, by index, once a later T-scan is in use",
            [](Universal& u, ZENTTScan& out) {
                // Puts T-scans up to 3 in use without touching T-scan 2 itself. The client, which
                // only reads, is then the first to reach it and must still find it empty.
                byIndex(u, 3);
                u.store.getTScanByIndex(u.store.addClient(), 2, &out);
            },
            0, 0, 0, 0, 0 },
        { "by a client, by parameter, once a later T-scan is in use",
            [](Universal& u, ZENTTScan& out) {
                byIndex(u, 3);
                // T-scan 2 holds gate 1, amplitude.
                u.store.getTScan(u.store.addClient(), plain(1, 0), &out);
            },
            0, 0, 0, 0, 0 },
        { "by a client, after the T-scans were composed again",
            [](Universal& u, ZENTTScan& out) {
                byIndex(u, 3);
                // Composing again with no store placed must not make T-scan 2 count as emptied
                // unless its cells really are.
                u.store.recompose();
                u.store.getTScanByIndex(u.store.addClient(), 2, &out);
            },
            0, 0, 0, 0, 0 },
        { "by a client, after a store was taken out of the T-scans",
            [](Universal& u, ZENTTScan& out) {
                byIndex(u, 3);
                // This store has C-scans for gate 0 only, so neither placing it nor taking it out
                // writes to T-scan 2, the one the client then reads.
                fillScan(u.scan(0), 2, 2, { plain(0, 0), plain(0, 1) }, constant(50));
                u.place(0, ZENTPoint2(1, 2));
                u.store.removeGenericDataStoresFromTScans(ZENTSequence<std::uint32_t>(0u, 1), 1);
                u.store.getTScanByIndex(u.store.addClient(), 2, &out);
            },
            0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Universal u(5, 4, 1);
        ZENTTScan* first = nullptr;
        u.store.getTScanForWriting(plain(0, 0), &first);
        ASSERT_EQ(u.store.getNumberOfTScansHeld(), 2u);
        // Fills T-scan 0 with 9, a value no case expects, so cells that strayed from it into its
        // neighbour would be noticed.
        for (std::uint32_t v = 0; v < 4; ++v) {
            for (std::uint32_t x = 0; x < 5; ++x) {
                first->setSample(x, v, 9);
            }
        }
        ZENTTScan out(plain(0, 0), 1);
        c.reach(u, out);
        // An image without cells in use would pass the check below without a single comparison.
        // This also catches a case that returned early and left out unfilled.
        ASSERT_GT(out.getNumberOfUSamples(), 0u);
        ASSERT_GT(out.getNumberOfVSamples(), 0u);
        expectEmptyBesides(out, c.x, c.y, c.dx, c.dy, c.value);
    }
}

TEST(ZENTVQUniversalDataStore, AFillWritesTheTScanWholeAndOneInterruptedEmptiesATScanMadeForIt)
{
    Universal u(4, 3, 0);
    // A fill sizes the T-scan (here to w x h) and writes cells until stop
    // of them are written, when it throws.
    const auto fillOf = [](std::uint32_t w, std::uint32_t h, std::uint32_t stop) {
        return [w, h, stop](ZENTTScan& tScan) {
            tScan.allocate(w, h, false);
            tScan.setNumberOfUSamples(w);
            tScan.setNumberOfVSamples(h);
            for (std::uint32_t n = 0; n < w * h; ++n) {
                if (n == stop) {
                    throw new ZENTException("the fill stops");
                }
                tScan.setSample(n % w, n / w, std::int32_t(10 * (n / w) + n % w + 100 * stop));
            }
        };
    };
    // With stop at 12, equal to 4 x 3, the loop ends before it can throw. Cell (3, 2) then holds
    // 20 + 3 + 1200 = 1223.
    u.store.fillTScan(plain(1, 0), fillOf(4, 3, 12));
    EXPECT_EQ(u.store.getNumberOfTScans(), 1u);
    EXPECT_EQ(u.store.getNumberOfTScansHeld(), 2u);
    ZENTTScan* filled = nullptr;
    u.store.getTScanForWriting(plain(1, 0), &filled);
    EXPECT_EQ(filled->getCScanParameter(), plain(1, 0));
    EXPECT_EQ(filled->getSize(), ZENTSize2(4, 3));
    EXPECT_EQ(filled->getSample(3, 2), 1223);
    EXPECT_EQ(filled->getSample(0, 0), 1200);

    // A fill that stops part way: a T-scan made for it gets the store's size
    // and every cell empty; one already in use keeps what was written.
    EXPECT_ZENT_THROW(u.store.fillTScan(plain(2, 1), fillOf(2, 2, 3)), ZENTException);
    EXPECT_ZENT_THROW(u.store.fillTScan(plain(1, 0), fillOf(4, 3, 6)), ZENTException);
    // The failed fill still leaves its new T-scan in use, so the count goes from 1 to 2.
    EXPECT_EQ(u.store.getNumberOfTScans(), 2u);
    ZENTTScan* made = nullptr;
    u.store.getTScanForWriting(plain(2, 1), &made);
    EXPECT_EQ(made->getSize(), ZENTSize2(4, 3));
    expectEmptyBesides(*made, 0, 0, 0, 0, 0);
    // The second fill stopped after six cells, row 0 and two cells of row 1. So (1, 1) holds the
    // new 10 + 1 + 600 = 611, while (2, 1) keeps 10 + 2 + 1200 = 1212 from the first fill. The
    // pointer was fetched before another T-scan was added, so it must stay valid across that.
    EXPECT_EQ(filled->getSample(1, 1), 611);
    EXPECT_EQ(filled->getSample(2, 1), 1212);
}

} // namespace
