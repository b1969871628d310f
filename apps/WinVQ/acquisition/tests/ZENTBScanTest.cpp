// B-scans: owned and borrowed rows, allocation, sample conversion, copies
// between B-scans and the row operations.
#include "ZENTBScan.h"
#include "ScanRecordTestSupport.h"
#include "ZENTAScan.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <functional>

using ScanRecordTest::thrownText;

namespace {

// B-scans use the sample size constants of the A-scan class.
constexpr std::uint32_t size8 = ZENTAScan::sampleSize8;
constexpr std::uint32_t size16 = ZENTAScan::sampleSize16;

// The stored sample at (a, s) as a number, whatever the sample size.
int sampleAt(const ZENTBScan& bScan, std::uint32_t a, std::uint32_t s)
{
    // The size has to be tested first, because the getter for the other size throws. Both sample
    // types are signed and widen to int, so negative samples compare as plain numbers.
    return bScan.getSampleSize() == size16 ? bScan.getSamples16()[a][s] : bScan.getSamples8()[a][s];
}

} // namespace

TEST(ZENTBScan, ConstructionAllocatesRowsOnlyWhenOwning)
{
    // Without counts there is not even a table of rows, so the getter gives null although the
    // B-scan is owning.
    ZENTBScan empty(true);
    EXPECT_EQ(empty.getNumberOfAScans(), 0u);
    EXPECT_EQ(empty.getNumberOfSamples(), 0u);
    EXPECT_EQ(empty.getSamples16(), nullptr);
    EXPECT_EQ(empty.getNumberOfPresentAScans(), 0u);

    ZENTBScan owning(4, 1000, true);
    EXPECT_EQ(owning.getSampleSize(), size16);
    EXPECT_EQ(owning.getNumberOfAScans(), 4u);
    EXPECT_EQ(owning.getNumberOfSamples(), 1000u);
    EXPECT_EQ(owning.getNumberOfPresentAScans(), 4u);
    owning.getSamples16()[3][999] = 1;

    // A non-owning B-scan has its counts and a table of row pointers from the start, but each
    // pointer is null until a row is set. Such a null row is what counts as absent.
    ZENTBScan borrowing(4, 1000, false);
    EXPECT_FALSE(borrowing.getIsDataOwning());
    EXPECT_EQ(borrowing.getNumberOfPresentAScans(), 0u);
    EXPECT_EQ(borrowing.getSamples16()[0], nullptr);
}

TEST(ZENTBScan, AllocateKeepsSamplesOnlyForTheSameCounts)
{
    ZENTBScan owning(4, 1000, true);
    owning.setSample(2, 10, std::int16_t(77));
    std::int16_t* row = owning.getSamples16()[2];
    // Asking for the counts already allocated does nothing, so both the row's address and its
    // sample survive.
    owning.allocate(4, 1000);
    EXPECT_EQ(owning.getSamples16()[2], row);
    EXPECT_EQ(owning.getSamples16()[2][10], 77);

    // Fewer rows: the counts in use follow them down.
    owning.allocate(2, 500);
    EXPECT_EQ(owning.getNumberOfAScans(), 2u);
    EXPECT_EQ(owning.getNumberOfSamples(), 500u);
    EXPECT_EQ(owning.getNumberOfPresentAScans(), 2u);

    std::int16_t samples[8] = {};
    ZENTBScan borrowing(2, 8, false);
    borrowing.setAScan(0, samples, false);
    borrowing.allocate(2, 8);
    EXPECT_EQ(borrowing.getSamples16()[0], samples);
    // A different row count makes a new table, which drops the borrowed pointer. The count in use
    // stays 2, since 3 allocated rows are enough for it.
    borrowing.allocate(3, 8);
    EXPECT_EQ(borrowing.getSamples16()[0], nullptr);
    EXPECT_EQ(borrowing.getNumberOfAScans(), 2u);
}

TEST(ZENTBScan, CountsGrowTheAllocationOnlyBeyondIt)
{
    ZENTBScan bScan(4, 1000, true);
    // The samples in use fall to 500 while 1000 stay allocated; this difference matters when rows
    // are added below.
    bScan.setNumberOfSamples(500);
    EXPECT_EQ(bScan.getNumberOfSamples(), 500u);
    EXPECT_EQ(bScan.getNumberOfAllocatedSamples(), 1000u);
    bScan.setNumberOfAScans(3);
    EXPECT_EQ(bScan.getNumberOfAllocatedAScans(), 4u);

    // Six rows exceed the four allocated, so everything is allocated anew with the samples in use,
    // not those allocated before: the rows shrink from 1000 to 500 samples.
    bScan.setNumberOfAScans(6);
    EXPECT_EQ(bScan.getNumberOfAScans(), 6u);
    EXPECT_EQ(bScan.getNumberOfAllocatedAScans(), 6u);
    EXPECT_EQ(bScan.getNumberOfAllocatedSamples(), 500u);
    // 2000 exceeds the 500 now allocated, so all six rows are made longer; the write to the last
    // sample of the last row uses the full size.
    bScan.setNumberOfSamples(2000);
    EXPECT_EQ(bScan.getNumberOfAllocatedSamples(), 2000u);
    EXPECT_EQ(bScan.getNumberOfPresentAScans(), 6u);
    bScan.getSamples16()[5][1999] = 1;
}

TEST(ZENTBScan, SetSampleOutsideTheCountsInUseThrows)
{
    ZENTBScan bScan(4, 1000, true);
    // Both indices are checked against the counts in use. Row 4 and sample 1000 are each the first
    // one out of range, and the unsigned char overload checks in the same way.
    EXPECT_ZENT_THROW(bScan.setSample(2, 5000, std::int16_t(1)), ZENTExceptionBScanInvalidSampleIndex);
    EXPECT_ZENT_THROW(bScan.setSample(4, 0, std::int16_t(1)), ZENTExceptionBScanInvalidSampleIndex);
    EXPECT_ZENT_THROW(bScan.setSample(0, 1000, (unsigned char)1), ZENTExceptionBScanInvalidSampleIndex);
    // The highest valid pair of indices, one below both counts.
    bScan.setSample(3, 999, std::int16_t(5));
    EXPECT_EQ(bScan.getSamples16()[3][999], 5);

    // A row a non-owning B-scan was never given is not written through.
    ZENTBScan borrowing(4, 1000, false);
    // Both indices are in range here, so the exception names the missing row and not a bad index.
    EXPECT_ZENT_THROW(borrowing.setSample(1, 1, std::int16_t(1)), ZENTExceptionBScanMissingAScanRow);
}

// The type of the argument decides how the value is read. Unsigned char is centred on 128 and
// unsigned short on 2048; signed char and short are already centred on zero. A 16-bit sample has
// 16 times the scale of an 8-bit one.
TEST(ZENTBScan, SetSampleConvertsToTheSampleSize)
{
    struct Case {
        const char* what;
        // A lambda fixes the setSample overload, because the argument type is what each case is
        // about.
        std::function<void(ZENTBScan&)> store;
        int stored16;
        int stored8;
    };
    // Worked cases: unsigned char 255 gives 255 - 128 = 127, stored as 127 in 8 bits and 127 * 16
    // = 2032 in 16. Unsigned short 4095 gives 4095 - 2048 = 2047, and 2047 / 16 rounded down is
    // 127. Rounding goes downwards for negative values too, so -1 stays -1 in 8 bits and does not
    // become 0.
    const Case cases[] = {
        { "unsigned char 0", [](ZENTBScan& b) { b.setSample(0, 0, (unsigned char)0); }, -2048, -128 },
        { "unsigned char 255", [](ZENTBScan& b) { b.setSample(0, 0, (unsigned char)255); }, 2032, 127 },
        { "unsigned char 128", [](ZENTBScan& b) { b.setSample(0, 0, (unsigned char)128); }, 0, 0 },
        { "signed char -5", [](ZENTBScan& b) { b.setSample(0, 0, (signed char)-5); }, -80, -5 },
        { "signed char 127", [](ZENTBScan& b) { b.setSample(0, 0, (signed char)127); }, 2032, 127 },
        { "unsigned short 4095", [](ZENTBScan& b) { b.setSample(0, 0, std::uint16_t(4095)); }, 2047, 127 },
        { "unsigned short 0", [](ZENTBScan& b) { b.setSample(0, 0, std::uint16_t(0)); }, -2048, -128 },
        { "unsigned short 2047", [](ZENTBScan& b) { b.setSample(0, 0, std::uint16_t(2047)); }, -1, -1 },
        { "short -2048", [](ZENTBScan& b) { b.setSample(0, 0, std::int16_t(-2048)); }, -2048, -128 },
        { "short 100", [](ZENTBScan& b) { b.setSample(0, 0, std::int16_t(100)); }, 100, 6 },
        { "short -1", [](ZENTBScan& b) { b.setSample(0, 0, std::int16_t(-1)); }, -1, -1 },
    };
    for (const Case& c : cases) {
        ZENTBScan wide(1, 4, true);
        c.store(wide);
        EXPECT_EQ(sampleAt(wide, 0, 0), c.stored16) << c.what;

        // The same store runs again on a fresh 8-bit B-scan, so no case sees a sample left by
        // another.
        ZENTBScan narrow(1, 4, true);
        narrow.setSampleSize(size8);
        c.store(narrow);
        EXPECT_EQ(sampleAt(narrow, 0, 0), c.stored8) << c.what;
    }

    ZENTBScan invalid(1, 4, true);
    // Any size can be set, but each later call that depends on it throws, whether it stores,
    // allocates or reads.
    invalid.setSampleSize(2);
    EXPECT_ZENT_THROW(invalid.setSample(0, 0, std::int16_t(1)), ZENTExceptionBScanInvalidSampleSize);
    EXPECT_ZENT_THROW(invalid.allocate(2, 4), ZENTExceptionBScanInvalidSampleSize);
    EXPECT_ZENT_THROW(invalid.getSamples16(), ZENTExceptionBScanInvalidSampleSize);
    EXPECT_ZENT_THROW(invalid.getSamples8(), ZENTExceptionBScanInvalidSampleSize);
}

// Only the pointers in the table change places, 0 with 4 and 1 with 3, while row 2 stays. The
// samples are not moved, so a row pointer taken earlier then belongs to another index.
TEST(ZENTBScan, ReverseAScanOrderSwapsRowPointers)
{
    ZENTBScan bScan(5, 2, true);
    std::int16_t* before[5];
    for (std::uint32_t i = 0; i < 5; ++i) {
        before[i] = bScan.getSamples16()[i];
    }
    bScan.reverseAScanOrder();
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bScan.getSamples16()[i], before[4 - i]) << i;
    }
}

TEST(ZENTBScan, ClearZeroesThePresentRowsInUse)
{
    std::int16_t borrowed[3] = { 4, 5, 6 };
    ZENTBScan bScan(3, 3, false);
    bScan.setAScan(1, borrowed, false);
    bScan.setSample(1, 2, std::int16_t(9));
    EXPECT_EQ(borrowed[2], 9); // the owner's samples are written
    // The third sample is now out of use, so clear leaves the 9 in it. Rows 0 and 2 are absent;
    // clear skips them and makes no rows for them.
    bScan.setNumberOfSamples(2);
    bScan.clear();
    EXPECT_EQ(borrowed[0], 0);
    EXPECT_EQ(borrowed[1], 0);
    EXPECT_EQ(borrowed[2], 9);
    EXPECT_EQ(bScan.getNumberOfPresentAScans(), 1u);
}

TEST(ZENTBScan, AssignmentCopiesIntoOwnedRowsAndReferencesOtherwise)
{
    std::int16_t borrowed[4] = { 1, 2, 3, 4 };
    ZENTBScan source(3, 4, false);
    source.setAScan(0, borrowed, false);

    // An owning target copies; the absent source row gives zeros.
    ZENTBScan owningTarget(1, 1, true);
    // The 1 by 1 target takes over the counts of the source, 3 by 4, and has every row present
    // afterwards, even where the source has none.
    owningTarget = source;
    EXPECT_EQ(owningTarget.getNumberOfAScans(), 3u);
    EXPECT_EQ(owningTarget.getNumberOfSamples(), 4u);
    EXPECT_EQ(owningTarget.getNumberOfPresentAScans(), 3u);
    EXPECT_NE(owningTarget.getSamples16()[0], borrowed);
    EXPECT_EQ(owningTarget.getSamples16()[0][3], 4);
    EXPECT_EQ(owningTarget.getSamples16()[1][0], 0);
    EXPECT_EQ(owningTarget.getSamples16()[2][3], 0);

    // A non-owning target references the same rows.
    ZENTBScan borrowingTarget(false);
    borrowingTarget = source;
    EXPECT_EQ(borrowingTarget.getSamples16()[0], borrowed);
    EXPECT_EQ(borrowingTarget.getSamples16()[1], nullptr);
    // The refused assignment leaves the target as it was, still with the borrowed row.
    EXPECT_EQ(thrownText([&] { borrowingTarget = owningTarget; }),
        u"Cannot assign data-owning B-scan to a non-data-owning B-scan");
    EXPECT_EQ(borrowingTarget.getSamples16()[0], borrowed);

    // The sample size comes with the samples, 8-bit rows as bytes.
    ZENTBScan narrow(2, 3, true);
    narrow.setSampleSize(size8);
    narrow.setSample(1, 2, (signed char)-7);
    ZENTBScan wide(2, 3, true);
    // The target changes to 8-bit samples; the source is not converted to the target's size.
    wide = narrow;
    EXPECT_EQ(wide.getSampleSize(), size8);
    EXPECT_EQ(wide.getSamples8()[1][2], -7);
    // ... and back to 16 bits, into rows wide enough for them.
    ZENTBScan wideSource(2, 3, true);
    wideSource.setSample(1, 2, std::int16_t(-2000));
    // -2000 does not fit in a byte, so it would be damaged if the rows were still 8 bits wide.
    wide = wideSource;
    EXPECT_EQ(wide.getSampleSize(), size16);
    EXPECT_EQ(wide.getSamples16()[1][2], -2000);

    ZENTBScan invalid(1, 1, false);
    invalid.setSampleSize(3);
    // The source's size is checked before the target is touched, so the target keeps its 16-bit
    // size.
    EXPECT_ZENT_THROW(wide = invalid, ZENTExceptionBScanInvalidSampleSize);
    EXPECT_EQ(wide.getSampleSize(), size16);
}

TEST(ZENTBScan, SetAScanStoresOrCopies)
{
    std::int16_t samples[4] = { 10, 20, 30, 40 };
    ZENTBScan borrowing(2, 4, false);
    // With two rows the valid indices are 0 and 1.
    EXPECT_EQ(thrownText([&] { borrowing.setAScan(2, samples, false); }), u"Invalid a-scan index");
    borrowing.setAScan(1, samples, false);
    EXPECT_EQ(borrowing.getSamples16()[1], samples);
    // Copying needs a row to copy into.
    EXPECT_ZENT_THROW(borrowing.setAScan(0, samples, true), ZENTExceptionBScanMissingAScanRow);

    ZENTBScan owning(2, 3, true);
    // An owning B-scan copies even when the last argument is false, so its rows never point at
    // outside memory. It takes as many samples as its rows hold, here the first three of four.
    owning.setAScan(0, samples, false);
    EXPECT_NE(owning.getSamples16()[0], samples);
    EXPECT_EQ(owning.getSamples16()[0][2], 30);

    // Unlike setSample, setAScan does not convert: 16-bit samples are refused for 8-bit rows.
    owning.setSampleSize(size8);
    EXPECT_ZENT_THROW(owning.setAScan(0, samples, true), ZENTExceptionBScanInvalidSampleSize);
}

TEST(ZENTBScan, CopyAScanChecksLengthAndSampleSize)
{
    ZENTBScan source(2, 6, true);
    for (std::uint32_t j = 0; j < 6; ++j) {
        source.setSample(1, j, std::int16_t(j * 3));
    }
    ZENTBScan target(3, 5, true);
    // The source row may be longer than the target's. Five of its six samples are copied, and the
    // last of them is 4 * 3 = 12.
    target.copyAScan(2, source, 1);
    EXPECT_EQ(target.getSamples16()[2][4], 12);

    // Four samples cannot fill a row of five, so a shorter source is refused and the rest is not
    // padded.
    ZENTBScan shorter(2, 4, true);
    EXPECT_ZENT_THROW(target.copyAScan(0, shorter, 0), ZENTExceptionBScanInvalidAScanLength);
    // Six samples would be long enough, so it is the sample size alone that is refused here.
    ZENTBScan narrow(2, 6, true);
    narrow.setSampleSize(size8);
    EXPECT_ZENT_THROW(target.copyAScan(0, narrow, 0), ZENTExceptionBScanInvalidSampleSize);
    // The source index is checked against the source's two rows, and on the next line the target
    // index against the target's three.
    EXPECT_EQ(thrownText([&] { target.copyAScan(0, source, 2); }), u"Invalid a-scan index");
    EXPECT_EQ(thrownText([&] { target.copyAScan(3, source, 0); }), u"Invalid a-scan index");

    // 8-bit rows are copied as bytes; an absent source row gives zeros.
    ZENTBScan narrowTarget(1, 6, true);
    narrowTarget.setSampleSize(size8);
    narrow.setSample(0, 5, (signed char)-3);
    narrowTarget.copyAScan(0, narrow, 0);
    EXPECT_EQ(narrowTarget.getSamples8()[0][5], -3);
    const unsigned char bytes[6] = { 1, 2, 3, 4, 5, 0xFF };
    // The samples are passed as a 16-bit and an 8-bit pointer, and the one that does not apply is
    // null. The bytes keep their bits, so 0xFF reads back as the signed value -1.
    narrowTarget.copyAScanSamples(0, nullptr, bytes);
    EXPECT_EQ(narrowTarget.getSamples8()[0][5], -1);
    // This source has the right length and sample size but no row, so the checks pass and the 1
    // copied before is overwritten with zero.
    ZENTBScan absent(1, 6, false);
    absent.setSampleSize(size8);
    narrowTarget.copyAScan(0, absent, 0);
    EXPECT_EQ(narrowTarget.getSamples8()[0][0], 0);
}

TEST(ZENTBScan, OwnershipChangesFreeOrMakeRows)
{
    ZENTBScan bScan(3, 8, true);
    // Giving up ownership drops the owned rows but keeps the counts of 3 by 8, from which the rows
    // are made again below.
    bScan.setIsDataOwning(false);
    EXPECT_EQ(bScan.getNumberOfPresentAScans(), 0u);
    std::int16_t samples[8] = {};
    bScan.setAScan(0, samples, false);

    // The borrowed pointer is replaced by a row of the B-scan's own, and rows 1 and 2, absent
    // until now, are made as well. The array belongs to the test, so the B-scan must not free it.
    bScan.setIsDataOwning(true);
    EXPECT_EQ(bScan.getNumberOfPresentAScans(), 3u);
    EXPECT_NE(bScan.getSamples16()[0], samples);
    bScan.setSample(2, 7, std::int16_t(1));
}
