// The data store of one scan: A-scans taken over by pointer and given back
// once, B-scans along lines, direct and relative C-scans, C-scan tables,
// trigger shifts read through the settings, and the sinks' edge cases.
#include "DataStoreTestSupport.h"

#include "../../settings/tests/SettingsTestStates.h"
#include "ZENTCScan.h"
#include "ZENTPoint2.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The settings are stored under this number and ShiftStore gives the same number to its store. If
// the two differed, the store would not find the trigger settings.
constexpr std::int32_t instance = 9;

// Parameter of the direct time-of-flight C-scan of one gate. The last two arguments stay 0 here; a
// relative C-scan names its reference gate in the third and sets the fourth to 1.
ZENTCScanParameter timeOfFlight(std::int32_t gate)
{
    return ZENTCScanParameter(gate, 1, 0, 0);
}

// A store with every row filled from the manager.
struct FilledStore {
    DataStoreRegistry rows;
    // Members are destroyed in reverse order, so the store goes before the manager and the
    // registry. The store gives its blocks back while it is destroyed, which needs a living
    // manager; keep this order.
    CountingMemoryManager manager;
    std::unique_ptr<ZENTVQGenericDataStore> store;
    // The pointers as first handed in, found by blocks[u][v]. A replaced row keeps its old pointer
    // here, so a case can still ask how often that block was freed.
    std::vector<std::vector<std::int16_t*>> blocks;

    FilledStore(std::uint32_t bScans, std::uint32_t aScans, std::uint32_t samples = 8)
        : store(createFromClassFactory<ZENTVQGenericDataStore>(globalClassFactory))
    {
        // Set before the first row is put, so that the rows the store releases later go to this
        // manager.
        store->setMemoryManager(&manager);
        configureStore(*store, bScans, aScans, samples);
        blocks.assign(bScans, std::vector<std::int16_t*>(aScans));
        for (std::uint32_t u = 0; u < bScans; ++u) {
            for (std::uint32_t v = 0; v < aScans; ++v) {
                blocks[u][v] = putBlock(*store, manager, u, v, fillOf(u, v));
            }
        }
    }
};

} // namespace

TEST(ZENTVQGenericDataStore, MadeByTheFactoryEmptyAndNotLive)
{
    DataStoreRegistry rows;
    std::unique_ptr<ZENTVQGenericDataStore> store(createFromClassFactory<ZENTVQGenericDataStore>(globalClassFactory));
    EXPECT_FALSE(store->getIsLive());
    EXPECT_EQ(store->getName(), ZENTString("scan000"));
    EXPECT_EQ(store->getBScanCount(), 0u);
    EXPECT_EQ(store->getNumberOfCScans(), 0u);
    EXPECT_FALSE(store->getIsBScansAllocated());
    EXPECT_FALSE(store->getIsCScansAllocated());
    EXPECT_FALSE(store->getKeepBScans());
    EXPECT_FALSE(store->getIsScanning());
    // Both start at 7 so that a call that leaves them unwritten cannot pass for a count of 0.
    std::uint32_t b = 7;
    std::uint32_t a = 7;
    store->getAScanCounts(&b, &a);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(a, 0u);
}

TEST(ZENTVQGenericDataStore, TakesAScansByPointerAndGivesEachBlockBackOnce)
{
    // 100 lines of 64 rows make 6400 blocks, and the replacement below is one more that has to
    // come back.
    FilledStore filled(100, 64);
    ZENTVQGenericDataStore& store = *filled.store;
    EXPECT_EQ(store.getBScanCount(), 100u);
    EXPECT_EQ(rowAt(store, 42, 17), filled.blocks[42][17]);
    EXPECT_TRUE(filled.manager.freedOrder.empty());

    // Replacing a row gives the old block back at once; putting the same
    // block again gives back nothing.
    std::int16_t* replacement = putBlock(store, filled.manager, 42, 17, 5);
    EXPECT_EQ(filled.manager.getTimesFreed(filled.blocks[42][17]), 1u);
    EXPECT_EQ(rowAt(store, 42, 17), replacement);
    // This A-scan only carries the pointer. The store must notice that cell (42, 17) already holds
    // this block; releasing the old row here would leave the cell pointing at freed memory.
    ZENTAScan same(false);
    same.setNumberOfSamples(8);
    same.setSamples16(replacement);
    store.putAScan(42, 17, &same);
    EXPECT_EQ(filled.manager.getTimesFreed(replacement), 0u);

    // Destroying the store releases what it still holds, while the manager lives on in filled and
    // can be asked afterwards.
    filled.store.reset();
    EXPECT_EQ(filled.manager.freedOrder.size(), filled.manager.getHandedOut());
    // The loop also meets the block replaced at (42, 17). Its count was 1 before the reset and
    // must still be 1, so the store kept no trace of it.
    for (const auto& line : filled.blocks) {
        for (const std::int16_t* block : line) {
            EXPECT_EQ(filled.manager.getTimesFreed(block), 1u);
        }
    }
}

TEST(ZENTVQGenericDataStore, WithoutAMemoryManagerAReplacedRowIsFreed)
{
    // The sanitizer's leak check fails the run if the replaced row stays.
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    configureStore(store, 2, 2, 4);
    // Both rounds use cell (1, 1): the second put replaces the block of the first, and the store's
    // destructor releases the second.
    for (int i = 0; i < 2; ++i) {
        // The memory comes from malloc because the store takes it over and has to free it without
        // a manager. The samples stay unset, since only the pointer is compared.
        auto* samples = static_cast<std::int16_t*>(std::malloc(4 * sizeof(std::int16_t)));
        ZENTAScan aScan(false);
        aScan.setNumberOfSamples(4);
        aScan.setSamples16(samples);
        store.putAScan(1, 1, &aScan);
        EXPECT_EQ(rowAt(store, 1, 1), samples);
    }
}

TEST(ZENTVQGenericDataStore, PutAScanOutOfRangeThrowsAndChangesNothing)
{
    FilledStore filled(3, 4);
    ZENTAScan aScan(false);
    aScan.setNumberOfSamples(8);
    // This block lives on the stack, so the store must refuse it before taking the pointer over. A
    // pointer kept despite the exception would later be released as if it were a row.
    std::int16_t block[8] = {};
    aScan.setSamples16(block);
    // With 3 lines of 4 rows, 3 and 4 are the first indexes past the end. 0xFFFFFFFF covers
    // wrap-around: a check that added 1 to it would get 0 and let it pass.
    for (const auto& cell : { std::pair(3u, 0u), std::pair(0u, 4u), std::pair(0xFFFFFFFFu, 0u) }) {
        const std::uint32_t u = cell.first;
        const std::uint32_t v = cell.second;
        EXPECT_EQ(thrownText([&] { filled.store->putAScan(u, v, &aScan); }), u"Index out of range");
    }
    EXPECT_TRUE(filled.manager.freedOrder.empty());
}

TEST(ZENTVQGenericDataStore, ServesAScansAndBScansWithTheirRows)
{
    FilledStore filled(3, 4);
    ZENTVQGenericDataStore& store = filled.store.operator*();
    ZENTAScan aScan(false);
    // The arguments after the first are B-scan 2 and A-scan 3. Outputs the caller does not want
    // may be null.
    store.getAScan(0, 2, 3, &aScan, nullptr, nullptr, nullptr);
    EXPECT_EQ(aScan.getNumberOfSamples(), 8u);
    EXPECT_EQ(aScan.getSamples16(), filled.blocks[2][3]);

    std::int32_t shift = 5;
    std::int32_t average = 5;
    // B-scan 3 is the first one past the three held. Reading there does not throw, unlike putting:
    // the A-scan shrinks to one sample, and the shift and the average are overwritten with 0.
    store.getAScan(0, 3, 0, &aScan, nullptr, &shift, &average);
    EXPECT_EQ(aScan.getNumberOfSamples(), 1u);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(average, 0);

    ZENTBScan bScan(false);
    store.getBScan(0, 1, &bScan, nullptr, nullptr);
    ASSERT_EQ(bScan.getNumberOfAScans(), 4u);
    // The B-scan is served without copying: its row pointers are the store's own blocks, so they
    // are valid only while the store keeps those rows.
    EXPECT_EQ(bScan.getSamples16()[2], filled.blocks[1][2]);

    // Beyond the B-scans held: cleared, and the shifts are 0.
    ZENTBScan owned(4, 8, true);
    // A sample other than 0, so that the clearing can be seen.
    owned.setSample(0, 0, std::int16_t(100));
    ZENTSequence<std::int32_t> profile(2);
    profile[0] = 9;
    // The profile comes in with two entries and is resized to one per A-scan, here 4, before it is
    // filled with 0.
    store.getBScan(0, 3, &owned, &profile, &average);
    EXPECT_EQ(owned.getSamples16()[0][0], 0);
    ASSERT_EQ(profile.getSize(), 4u);
    EXPECT_EQ(profile[0], 0);
}

TEST(ZENTVQGenericDataStore, AStoreWithoutBScansServesAnEmptyLine)
{
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    ZENTBScan out(2, 4, true);
    out.setSample(1, 1, std::int16_t(300));
    // With no rows to point at, the output keeps its own memory and its 2 x 4 shape, and only its
    // samples are set to 0. The length of the line plays no part.
    store.getBScanAlongLine(0, ZENTPoint2(0, 0), ZENTPoint2(3, 3), &out, nullptr, nullptr);
    EXPECT_TRUE(out.getIsDataOwning());
    EXPECT_EQ(out.getNumberOfAScans(), 2u);
    EXPECT_EQ(out.getSamples16()[1][1], 0);
}

TEST(ZENTVQGenericDataStore, LinesYieldTheirCellsFromTheFromEnd)
{
    struct Case {
        ZENTPoint2 from;
        ZENTPoint2 to;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> rows; // cell of row 0, 1, ...
    };
    // Along u the higher end is left out whichever way the line runs: 5 to 2 gives 4, 3, 2 and 2
    // to 5 gives 2, 3, 4. Along v the to end is left out: 5 to 2 gives 5, 4, 3. The diagonal from
    // 0 to 3 gives 0, 1, 2. Cells outside the grid are then skipped, so 6 to 10 on 8 lines leaves
    // 6 and 7.
    const std::vector<Case> cases {
        { { 5, 3 }, { 2, 3 }, { { 4, 3 }, { 3, 3 }, { 2, 3 } } },
        { { 2, 3 }, { 5, 3 }, { { 2, 3 }, { 3, 3 }, { 4, 3 } } },
        { { 0, 0 }, { 3, 3 }, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        { { 1, 5 }, { 1, 2 }, { { 1, 5 }, { 1, 4 }, { 1, 3 } } },
        // Partly outside the 8 x 6 grid: only the inside cells, no gaps.
        { { -3, 1 }, { 3, 1 }, { { 0, 1 }, { 1, 1 }, { 2, 1 } } },
        { { 6, 4 }, { 10, 4 }, { { 6, 4 }, { 7, 4 } } },
        { { 2, -2 }, { 2, 2 }, { { 2, 0 }, { 2, 1 } } },
    };
    FilledStore filled(8, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.from.getX() << "," << c.from.getY() << " to " << c.to.getX() << "," << c.to.getY());
        ZENTBScan line(false);
        filled.store->getBScanAlongLine(0, c.from, c.to, &line, nullptr, nullptr);
        // The line borrows the store's rows. If it owned them, its destructor at the end of each
        // round would free blocks the store still holds.
        EXPECT_FALSE(line.getIsDataOwning());
        EXPECT_EQ(line.getNumberOfSamples(), 8u);
        // An assertion that stops the case, because the loop below indexes the rows by the
        // expected count.
        ASSERT_EQ(line.getNumberOfAScans(), c.rows.size());
        for (std::uint32_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(line.getSamples16()[i], filled.blocks[c.rows[i].first][c.rows[i].second]) << "row " << i;
        }
    }
    // The store still owns every row.
    EXPECT_TRUE(filled.manager.freedOrder.empty());
}

TEST(ZENTVQGenericDataStore, RelativeTimeOfFlightIsTheAbsoluteDifference)
{
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    store.setDataExtentU(3);
    store.setDataExtentV(2);
    ZENTCScan* gate1 = nullptr;
    ZENTCScan* gate0 = nullptr;
    // Asking for a parameter the store does not hold creates its C-scan. gate1 is still written
    // after gate0 is created, so adding a C-scan must not move an earlier one.
    store.getCScanForWriting(timeOfFlight(1), &gate1);
    store.getCScanForWriting(timeOfFlight(0), &gate0);
    for (std::uint32_t u = 0; u < 3; ++u) {
        for (std::uint32_t v = 0; v < 2; ++v) {
            // The difference is 10 * u - 15, which is -15, -5 and 5 for u of 0, 1 and 2. Both
            // signs occur, so a result without the absolute value would fail.
            gate1->setSample(u, v, std::int32_t(10 * u + v + 5));
            gate0->setSample(u, v, std::int32_t(20 + v));
        }
    }
    ZENTCScan out(ZENTCScanParameter {});
    // Time of flight of gate 1 relative to gate 0. The store holds no such C-scan; it is worked
    // out from the two direct ones on reading.
    const ZENTCScanParameter relative(1, 1, 0, 1);
    store.getCScan(0, relative, &out, 0, nullptr, nullptr);
    EXPECT_EQ(out.getCScanParameter(), relative);
    for (std::uint32_t u = 0; u < 3; ++u) {
        for (std::uint32_t v = 0; v < 2; ++v) {
            EXPECT_EQ(out.getSample(u, v), std::abs(std::int32_t(10 * u + v + 5) - std::int32_t(20 + v)));
        }
    }

    // A direct one is the stored copy.
    store.getCScan(0, timeOfFlight(1), &out, 0, nullptr, nullptr);
    // 10 * 2 + 1 + 5 is 26.
    EXPECT_EQ(out.getSample(2, 1), 26);

    // Gate 1 is there but its reference gate 5 is not, and both are needed. Unlike
    // getCScanForWriting, reading does not create what is missing.
    EXPECT_ZENT_THROW(store.getCScan(0, ZENTCScanParameter(1, 1, 5, 1), &out, 0, nullptr, nullptr),
        ZENTExceptionVQGenericDataStoreMissingCScanParameters);
    EXPECT_ZENT_THROW(store.getCScan(0, timeOfFlight(4), &out, 0, nullptr, nullptr),
        ZENTExceptionVQGenericDataStoreMissingCScanParameters);
}

TEST(ZENTVQGenericDataStore, CScansByParameterTakeTheShapeOfTheFirst)
{
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    store.setDataExtentU(5);
    store.setDataExtentV(4);
    ZENTCScan* first = nullptr;
    store.getCScanForWriting(timeOfFlight(0), &first);
    // The first C-scan is narrowed from 5 to 3 after it was made. The next one must take 3 from it
    // and not 5 from the data extent.
    first->setNumberOfUSamples(3);
    ZENTCScan* amplitude = nullptr;
    store.getCScanForWriting(ZENTCScanParameter(2, 0, 0, 0), &amplitude);
    EXPECT_EQ(store.getNumberOfCScans(), 2u);
    EXPECT_EQ(amplitude->getNumberOfUSamples(), 3u);
    EXPECT_EQ(amplitude->getNumberOfVSamples(), 4u);
    // The fraction bits follow the second argument of the parameter: 0 gives 11 here, and 1 gives
    // 19 for the time of flight below.
    EXPECT_EQ(amplitude->getNumberOfFractionBits(), 11u);
    // New cells hold noData and not 0, so a cell never written can be told from a measured value.
    EXPECT_EQ(amplitude->getSample(2, 3), ZENTVQGenericDataStore::noData);
    ZENTCScan* again = nullptr;
    // The same parameter finds the C-scan already made, so the pointer is the same and the count
    // does not grow.
    store.getCScanForWriting(ZENTCScanParameter(2, 0, 0, 0), &again);
    EXPECT_EQ(again, amplitude);
    ZENTCScan* time = nullptr;
    store.getCScanForWriting(timeOfFlight(3), &time);
    EXPECT_EQ(time->getNumberOfFractionBits(), 19u);
    EXPECT_EQ(store.getCScanNumberOfUSamples(2), 3u);
    // Index 3 is one past the last C-scan. This query answers 0 for it, without an exception and
    // without creating a C-scan, as the count after it shows.
    EXPECT_EQ(store.getCScanNumberOfBScans(3), 0u);
    EXPECT_EQ(store.getNumberOfCScans(), 3u);
}

TEST(ZENTVQGenericDataStore, PutCScanAtZeroLeavesTheCountAtOneWithoutLeaking)
{
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    store.setDataExtentU(4);
    store.setDataExtentV(2);
    ZENTCScan* c = nullptr;
    // Asking for index 2 of an empty store makes C-scans 0, 1 and 2, hence the count of 3.
    store.getCScanForWritingByIndex(2, &c);
    c->setSample(1, 1, 77);
    ASSERT_EQ(store.getNumberOfCScans(), 3u);

    // The image differs from the store's 4 x 2 extent and from the parameter of C-scan 0, so
    // reading cell (5, 2) back proves that the shape, the samples and the parameter were all taken
    // over.
    ZENTCScan image(6, 3, timeOfFlight(1));
    image.clear();
    image.setSample(5, 2, 12);
    store.putCScan(0, image);
    // Putting at index 0 sets the count to the index plus 1, even when more C-scans were there: 3
    // becomes 1. C-scans therefore have to be put in rising order to be kept.
    EXPECT_EQ(store.getNumberOfCScans(), 1u);
    ZENTCScan out(ZENTCScanParameter {});
    store.getCScanByIndex(0, 0, &out, false);
    EXPECT_EQ(out.getSample(5, 2), 12);
    EXPECT_EQ(out.getCScanParameter(), timeOfFlight(1));
    EXPECT_ZENT_THROW(store.getCScanByIndex(0, 1, &out, false), ZENTExceptionSequenceInvalidIndex);

    // C-scan 2 comes back new and empty, not as the one the count dropped.
    store.getCScanForWritingByIndex(2, &c);
    // This cell held 77 before the count fell. c was fetched again just above, because the earlier
    // pointer belonged to a dropped C-scan.
    EXPECT_EQ(c->getSample(1, 1), ZENTVQGenericDataStore::noData);
}

TEST(ZENTVQGenericDataStore, HasCScanOnAnEmptyStoreCreatesCScanZero)
{
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    store.setDataExtentU(2);
    store.setDataExtentV(2);
    EXPECT_FALSE(store.hasCScan(timeOfFlight(0)));
    // The query changes the store: it answered false and yet left one C-scan behind. That one has
    // the default parameter, which is why the next query finds it.
    EXPECT_EQ(store.getNumberOfCScans(), 1u);
    EXPECT_TRUE(store.hasCScan(ZENTCScanParameter {}));
    ZENTCScan* c = nullptr;
    store.getCScanForWriting(timeOfFlight(3), &c);
    EXPECT_TRUE(store.hasCScan(timeOfFlight(3)));
}

TEST(ZENTVQGenericDataStore, AllocateMakesTheTablesOnceAndLaterDropsTheCScans)
{
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    store.setNumberOfSamplesPerAScan(4);
    store.setNumberOfAScansPerBScan(3);
    store.setNumberOfBScans(5);
    store.setNumberOfCScans(2);
    store.setDataExtentU(5);
    store.setDataExtentV(3);
    // The sizes above have to be set first, as allocate builds the tables from them. The two
    // C-scans exist at once with 5 x 3 cells of noData, while the B-scan count stays 0 until a
    // line is used.
    store.allocate();
    EXPECT_TRUE(store.getIsBScansAllocated());
    EXPECT_TRUE(store.getIsCScansAllocated());
    EXPECT_TRUE(store.getKeepBScans());
    EXPECT_EQ(store.getBScanCount(), 0u);
    ASSERT_EQ(store.getNumberOfCScans(), 2u);
    ZENTCScan out(ZENTCScanParameter {});
    store.getCScanByIndex(0, 1, &out, false);
    EXPECT_EQ(out.getNumberOfUSamples(), 5u);
    EXPECT_EQ(out.getSample(4, 2), ZENTVQGenericDataStore::noData);

    // B-scans appear on first use; capacity grows in powers of two.
    ZENTBScan* bScan = nullptr;
    // Index 6 lies past the 5 lines configured and is still served: the count becomes 7, the
    // highest index used plus 1.
    store.getBScanForWriting(6, &bScan);
    EXPECT_EQ(store.getBScanCount(), 7u);
    EXPECT_EQ(bScan->getNumberOfAScans(), 3u);
    EXPECT_FALSE(bScan->getIsDataOwning());

    store.setNumberOfBScans(4);
    store.setNumberOfAScansPerBScan(2);
    // A second call fits the B-scans to the new number, so 7 lines become 4. The C-scans are
    // dropped and not rebuilt, although 2 were configured, so a pointer to one must not be kept
    // across this call.
    store.allocate();
    EXPECT_EQ(store.getBScanCount(), 4u);
    EXPECT_EQ(store.getNumberOfCScans(), 0u);
    EXPECT_EQ(store.getExpectedCScanNumberOfBScans(), 4u);
    EXPECT_EQ(store.getNumberOfAScansPerBScan(), 2u);
}

TEST(ZENTVQGenericDataStore, CompleteBScansFillsUpToTheDataExtent)
{
    FilledStore filled(2, 2, 4);
    filled.store->setDataExtentU(5);
    filled.store->completeBScans();
    EXPECT_EQ(filled.store->getBScanCount(), 5u);
    EXPECT_EQ(filled.store->getConfiguredNumberOfBScans(), 5u);
    // An added line has row pointers but no samples. Code that walks the rows has to expect null.
    EXPECT_EQ(rowAt(*filled.store, 4, 1), nullptr);

    DataStoreRegistry rows;
    ZENTVQGenericDataStore empty;
    empty.setDataExtentU(5);
    // Without a first B-scan nothing is added, whatever the extent says.
    empty.completeBScans();
    EXPECT_EQ(empty.getBScanCount(), 0u);
}

TEST(ZENTVQGenericDataStore, CopyPointersToHandsCopiesThatEachStoreReleases)
{
    FilledStore filled(3, 2, 4);
    ZENTCScan* c = nullptr;
    // The extents come before the C-scan is requested, since the first C-scan takes its size from
    // them.
    filled.store->setDataExtentU(3);
    filled.store->setDataExtentV(2);
    filled.store->getCScanForWriting(timeOfFlight(0), &c);
    c->setSample(2, 1, 99);

    ZENTVQGenericDataStore other;
    // Despite its name the call copies the samples: the other store gets rows at new addresses
    // with equal content. Sharing the pointers would have both stores release the same block.
    filled.store->copyPointersTo(other);
    ASSERT_EQ(other.getBScanCount(), 3u);
    const std::int16_t* copied = rowAt(other, 2, 1);
    EXPECT_NE(copied, filled.blocks[2][1]);
    // Index 3 is the last of the 4 samples, so the whole row was copied.
    EXPECT_EQ(copied[3], fillOf(2, 1));
    ZENTCScan out(ZENTCScanParameter {});
    other.getCScanByIndex(0, 0, &out, false);
    EXPECT_EQ(out.getSample(2, 1), 99);

    // The copies are the other store's: releasing it gives nothing to the
    // board's manager, which still gets every block back from the source.
    other.releaseAll();
    EXPECT_TRUE(filled.manager.freedOrder.empty());
    filled.store.reset();
    // 3 lines of 2 rows are 6 blocks, each from the source store and none from the copy.
    EXPECT_EQ(filled.manager.freedOrder.size(), 6u);
}

TEST(ZENTVQGenericDataStore, OwnRowsAreNotGivenToTheMemoryManager)
{
    FilledStore filled(2, 2, 4);
    // The row the store allocates itself takes the place of the manager's block, which goes back
    // at once. From then on the store must remember that this row is its own.
    filled.store->allocateAScanRow(1, 1);
    EXPECT_EQ(filled.manager.getTimesFreed(filled.blocks[1][1]), 1u);
    filled.store.reset();
    // The manager saw only its own blocks (it fails the test otherwise).
    EXPECT_EQ(filled.manager.freedOrder.size(), 4u);
}

TEST(ZENTVQGenericDataStore, NamesLockAndRequirements)
{
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    ZENTString shown;
    store.getDisplayName(shown);
    EXPECT_EQ(shown, ZENTString("scan000"));
    // The display name is what follows the last backslash. The default name has none and is shown
    // whole.
    store.setName(ZENTString("Z:\\scans\\plate 4"));
    store.getDisplayName(shown);
    EXPECT_EQ(shown, ZENTString("plate 4"));

    {
        // The inner block ends this lock before releaseAll and the second getLock run.
        ZENTCriticalSectionLock lock = store.getLock();
        EXPECT_TRUE(lock.getIsLocked());
    }
    store.releaseAll();
    // releaseAll empties the store but leaves its lock usable.
    ZENTCriticalSectionLock after = store.getLock();
    EXPECT_TRUE(after.getIsLocked());

    // The store is three sinks at once, each with its own requirements. Calling through a
    // reference to one base picks that sink's answer; the flag is false for A-scans and true for
    // the other two.
    ZENTAScanDataSink& aSink = store;
    ZENTBScanDataSink& bSink = store;
    ZENTCScanDataSink& cSink = store;
    EXPECT_FALSE(aSink.getRequirements().flag);
    EXPECT_TRUE(aSink.getRequirements().takesAnySize);
    EXPECT_TRUE(bSink.getRequirements().flag);
    EXPECT_TRUE(cSink.getRequirements().flag);
    EXPECT_EQ(cSink.getRequirements().sizes[0], 0u);
}

TEST(ZENTVQGenericDataStore, PutSampleOfAllCScansWritesEachItsValue)
{
    DataStoreRegistry rows;
    ZENTVQGenericDataStore store;
    store.setDataExtentU(2);
    store.setDataExtentV(2);
    ZENTCScan* c = nullptr;
    store.getCScanForWritingByIndex(1, &c);
    // One value per C-scan in index order. The call gets no length, so the array must hold at
    // least as many values as the store has C-scans, here 2.
    const std::int32_t values[] = { -5, 0x7FFFFFF0 };
    store.putSampleOfAllCScans(1, 0, values);
    ZENTCScan out(ZENTCScanParameter {});
    store.getCScanByIndex(0, 0, &out, false);
    EXPECT_EQ(out.getSample(1, 0), -5);
    EXPECT_EQ(c->getSample(1, 0), 0x7FFFFFF0);
    // The extent is 2, so u of 2 is the first index outside.
    EXPECT_ZENT_THROW(store.putSampleOfAllCScans(2, 0, values), ZENTExceptionImageScanInvalidSampleIndex);

    // The first argument is the index: allocating C-scan 3 raises the count from 2 to 4, so index
    // 2 comes into being as well.
    store.allocateCScan(3, 4, 5);
    EXPECT_EQ(store.getNumberOfCScans(), 4u);
}

// Trigger shifts -------------------------------------------------------------

namespace {

// The settings the trigger shifts read, in an instance of their own: the
// Shared sampling frequency, the B-scan trigger gate and the gates'
// velocities. The sphere states are built elsewhere; these hold only what
// the store reads.
class TriggerSettings {
public:
    // Each setting index stored below lies between the two numbers of its state: 4 in Shared, 2508
    // in BScan and 2614 to 2705 in Gates.
    TriggerSettings()
        : m_shared(instance, "Shared", 1, 810)
        , m_bScan(instance, "BScan", 2479, 2592)
        , m_gates(instance, "Gates", 2593, 2964)
    {
        m_shared.init();
        m_bScan.init();
        m_gates.init();
        // Each call stores three settings of the same index: the value, then a lower and an upper
        // one that enclose it.
        m_shared.store(ZENTVQSetting(instance, 4, 4, 50.0), ZENTVQSetting(instance, 4, 4, 40.0),
            ZENTVQSetting(instance, 4, 4, 100.0));
        setTriggerGate(0);
        for (std::int32_t g = 0; g < 8; ++g) {
            setVelocity(g, 6250.0);
        }
    }

    // Gates count from 0 to 7, and 8 means that no trigger gate is chosen. The upper setting is
    // therefore 8 and not 7.
    void setTriggerGate(std::uint32_t gate)
    {
        m_bScan.store(ZENTVQSetting(instance, 2508, 1, gate), ZENTVQSetting(instance, 2508, 1, 0u),
            ZENTVQSetting(instance, 2508, 1, 8u));
    }
    void setVelocity(std::int32_t gate, double velocity)
    {
        // The velocities of neighbouring gates lie 13 indexes apart: 2614 for gate 0, 2627 for
        // gate 1 and 2705 for gate 7.
        const std::int32_t index = 2614 + 13 * gate;
        m_gates.store(ZENTVQSetting(instance, index, 9, velocity), ZENTVQSetting(instance, index, 9, 1.0),
            ZENTVQSetting(instance, index, 9, 20000.0));
    }

private:
    TestState m_shared;
    TestState m_bScan;
    TestState m_gates;
};

// 50 MHz at 6250 m/s: a factor of 8000 / 2^18, so 32768 is 1000 samples.
struct ShiftStore : FilledStore {
    // Built after the base has filled the store and destroyed before it, so neither filling nor
    // releasing rows may depend on these settings. They are read when shifts are asked for.
    TriggerSettings settings;

    ShiftStore()
        : FilledStore(2, 4)
    {
        store->setInstanceSpecifier(instance);
        ZENTCScan* amplitude = nullptr;
        ZENTCScan* trigger = nullptr;
        // This C-scan comes first so that the time of flight is not C-scan 0. The store has to
        // find the trigger C-scan by its parameter and not by position.
        store->getCScanForWriting(ZENTCScanParameter(0, 0, 0, 0), &amplitude);
        store->getCScanForWriting(timeOfFlight(0), &trigger);
        // In samples these are 1000, no data, 2000 and 3000. The three valid cells average 2000,
        // which is also the shift the empty cell gets.
        const std::int32_t line0[] = { 32768, ZENTVQGenericDataStore::noData, 65536, 98304 };
        // The last cell is 0, which counts as no data just like noData. It takes the average of
        // the other three; counted as a value, it would pull that average down by a quarter.
        const std::int32_t line1[] = { 65536, 65536, 65536, 0 };
        for (std::uint32_t v = 0; v < 4; ++v) {
            trigger->setSample(0, v, line0[v]);
            trigger->setSample(1, v, line1[v]);
        }
    }

    std::vector<std::int32_t> shifts(std::uint32_t bScan, std::int32_t* average)
    {
        ZENTSequence<std::int32_t> profile(0);
        ZENTBScan out(false);
        store->getBScan(0, bScan, &out, &profile, average);
        // Returns a copy, so a result kept from one call can be compared with a later one. Taking
        // the address of element 0 needs a profile that is not empty; each line here has 4 shifts.
        return std::vector<std::int32_t>(&profile[0], &profile[0] + profile.getSize());
    }
};

} // namespace

TEST(ZENTVQGenericDataStore, TriggerShiftsReplaceCellsWithoutDataByTheAverage)
{
    ShiftStore shiftStore;
    std::int32_t average = -1;
    EXPECT_EQ(shiftStore.shifts(0, &average), (std::vector<std::int32_t> { 1000, 2000, 2000, 3000 }));
    EXPECT_EQ(average, 2000);

    ZENTAScan aScan(false);
    std::int32_t shift = -1;
    // A single A-scan gets its own entry of the line's shifts, 98304 or 3000 samples, together
    // with the average of the whole line.
    shiftStore.store->getAScan(0, 0, 3, &aScan, nullptr, &shift, &average);
    EXPECT_EQ(shift, 3000);
    EXPECT_EQ(average, 2000);
}

TEST(ZENTVQGenericDataStore, TriggerShiftsOfTheSameBScanAndGateAreReadOnce)
{
    ShiftStore shiftStore;
    std::int32_t average = 0;
    const std::vector<std::int32_t> first = shiftStore.shifts(0, &average);
    // A new velocity is not read while the B-scan and the gate stay.
    shiftStore.settings.setVelocity(0, 12500.0);
    // Read anew at the doubled velocity, the shifts would be halved to 500, 1000, 1000 and 1500.
    // Equal results show that the kept ones were served.
    EXPECT_EQ(shiftStore.shifts(0, &average), first);
    // Another B-scan is computed with it.
    EXPECT_EQ(shiftStore.shifts(1, &average), (std::vector<std::int32_t> { 1000, 1000, 1000, 1000 }));
    // At 12500 m/s the factor is 4000 / 2^18, so 65536 becomes 1000. The cell holding 0 takes the
    // average.
    EXPECT_EQ(average, 1000);
}

TEST(ZENTVQGenericDataStore, WithoutATriggerGateTheShiftsStayAsTheyWere)
{
    ShiftStore shiftStore;
    std::int32_t average = 0;
    const std::vector<std::int32_t> first = shiftStore.shifts(0, &average);
    shiftStore.settings.setTriggerGate(8);
    EXPECT_EQ(shiftStore.shifts(1, &average), first);
    EXPECT_EQ(average, 2000);

    // A trigger gate without a time-of-flight C-scan leaves them too.
    shiftStore.settings.setTriggerGate(5);
    // Only gate 0 has a time-of-flight C-scan in this store, so there is nothing to compute from
    // for gate 5.
    EXPECT_EQ(shiftStore.shifts(1, &average), first);
}

TEST(ZENTVQGenericDataStore, HugeShiftsAreClampedToThirtyTwoBits)
{
    ShiftStore shiftStore;
    // At 1 m/s the factor is 50000000 / 2^18, about 190, so samples near the 32-bit limits land
    // far outside the range.
    shiftStore.settings.setVelocity(0, 1.0);
    ZENTCScan* trigger = nullptr;
    shiftStore.store->getCScanForWriting(timeOfFlight(0), &trigger);
    trigger->setSample(0, 0, 0x7FFFFFEF);
    trigger->setSample(0, 1, -0x7FFFFFFF);
    std::int32_t average = 0;
    const std::vector<std::int32_t> shifts = shiftStore.shifts(0, &average);
    // The limit has to be applied before the conversion to an integer, as C++ leaves converting a
    // floating-point value outside the range undefined.
    EXPECT_EQ(shifts[0], INT32_MAX);
    EXPECT_EQ(shifts[1], INT32_MIN);
}
