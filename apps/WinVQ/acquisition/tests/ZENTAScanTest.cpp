// A-scans: owned and borrowed samples, growth, sample sizes and taking an
// A-scan out of a B-scan.
#include "ZENTAScan.h"
#include "ScanRecordTestSupport.h"
#include "ZENTBScan.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

using ScanRecordTest::thrownText;

// Two counts are kept apart: the samples allocated, 32000 from the start, and the samples in use,
// 0 until they are set.
TEST(ZENTAScan, DataOwningAllocates32000AndGrowsOnlyBeyondThem)
{
    ZENTAScan aScan(true);
    EXPECT_TRUE(aScan.getIsDataOwning());
    EXPECT_EQ(aScan.getSampleSize(), ZENTAScan::sampleSize16);
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 32000u);
    EXPECT_EQ(aScan.getNumberOfSamples(), 0u);
    std::int16_t* samples = aScan.getSamples16();
    ASSERT_NE(samples, nullptr);
    samples[31999] = 7; // the whole array is there

    // 100 fits in the 32000 allocated, so only the count in use changes; the array stays at the
    // same address with its contents.
    aScan.setNumberOfSamples(100);
    EXPECT_EQ(aScan.getNumberOfSamples(), 100u);
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 32000u);
    EXPECT_EQ(aScan.getSamples16(), samples);
    EXPECT_EQ(aScan.getSamples16()[31999], 7);

    // One sample more than allocated grows the array to exactly 32001, with no spare room. The
    // pointer is fetched again below because the old one need not outlive the growth.
    aScan.setNumberOfSamples(32001);
    EXPECT_EQ(aScan.getNumberOfSamples(), 32001u);
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 32001u);
    aScan.getSamples16()[32000] = 1;

    // A smaller array lowers the samples in use with it.
    aScan.allocate(10);
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 10u);
    EXPECT_EQ(aScan.getNumberOfSamples(), 10u);
}

TEST(ZENTAScan, NonOwningAllocatesNothingAndBorrows)
{
    ZENTAScan aScan(false);
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 0u);
    EXPECT_EQ(aScan.getSamples16(), nullptr);
    // Without ownership the count is simply stored, with no samples behind it, and allocate(600)
    // has no effect on either count.
    aScan.setNumberOfSamples(500);
    aScan.allocate(600);
    EXPECT_EQ(aScan.getNumberOfSamples(), 500u);
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 0u);

    std::int16_t buffer[4] = { 1, 2, 3, 4 };
    // Only the pointer is handed over, with no length, so the caller must keep the count in line
    // with the buffer and the buffer alive.
    aScan.setSamples16(buffer);
    EXPECT_EQ(aScan.getSamples16(), buffer);

    ZENTAScan owning(true);
    EXPECT_EQ(thrownText([&] { owning.setSamples16(buffer); }), u"Cannot assign to a data-owning A-scan");
}

TEST(ZENTAScan, SampleSizes)
{
    ZENTAScan aScan(true);
    // Each getter serves one sample size and throws for the other, so 16-bit samples are never
    // read as bytes.
    EXPECT_ZENT_THROW(aScan.getSamples8(), ZENTExceptionAScanInvalidSampleSize);

    aScan.setSampleSize(ZENTAScan::sampleSize8);
    EXPECT_ZENT_THROW(aScan.getSamples16(), ZENTExceptionAScanInvalidSampleSize);
    ASSERT_NE(aScan.getSamples8(), nullptr);
    // The change of sample size keeps the allocation at 32000 samples, counted in samples and not
    // in bytes.
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 32000u);

    ZENTAScan borrowing(false);
    borrowing.setSampleSize(ZENTAScan::sampleSize8);
    std::int16_t buffer[2] = {};
    EXPECT_ZENT_THROW(borrowing.setSamples16(buffer), ZENTExceptionAScanInvalidSampleSize);

    // An unknown size is accepted here and only refused when memory is needed. 40000 exceeds the
    // 32000 allocated, so setting that count has to allocate and throws; both counts keep their
    // old values.
    aScan.setSampleSize(2);
    EXPECT_ZENT_THROW(aScan.allocate(10), ZENTExceptionAScanInvalidSampleSize);
    EXPECT_ZENT_THROW(aScan.setNumberOfSamples(40000), ZENTExceptionAScanInvalidSampleSize);
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 32000u);
    EXPECT_EQ(aScan.getNumberOfSamples(), 0u);
}

TEST(ZENTAScan, DataOwningCopiesARowOfABScan)
{
    ZENTBScan bScan(3, 5, true);
    for (std::uint32_t j = 0; j < 5; ++j) {
        bScan.setSample(1, j, static_cast<std::int16_t>(100 + j));
    }
    ZENTAScan aScan(true);
    aScan.setFromBScan(bScan, 1);
    EXPECT_EQ(aScan.getNumberOfSamples(), 5u);
    // Changing the source after the copy shows that the A-scan has samples of its own: its first
    // one stays 100.
    bScan.setSample(1, 0, std::int16_t(-1));
    const std::int16_t* samples = aScan.getSamples16();
    EXPECT_NE(samples, bScan.getSamples16()[1]);
    for (std::uint32_t j = 0; j < 5; ++j) {
        EXPECT_EQ(samples[j], 100 + int(j));
    }

    // An absent row of a non-owning B-scan gives zeros.
    ZENTBScan borrowing(3, 40000, false);
    // The row has 40000 samples, so the A-scan grows past its 32000 before it is filled with zeros
    // up to the last sample.
    aScan.setFromBScan(borrowing, 2);
    EXPECT_EQ(aScan.getNumberOfSamples(), 40000u);
    EXPECT_EQ(aScan.getNumberOfAllocatedSamples(), 40000u);
    EXPECT_EQ(aScan.getSamples16()[0], 0);
    EXPECT_EQ(aScan.getSamples16()[39999], 0);
}

TEST(ZENTAScan, NonOwningPointsAtARowOfANonOwningBScan)
{
    std::int16_t row[6] = { 5, 6, 7, 8, 9, 10 };
    ZENTBScan borrowing(2, 6, false);
    borrowing.setAScan(1, row, false);
    ZENTAScan aScan(false);
    aScan.setFromBScan(borrowing, 1);
    EXPECT_EQ(aScan.getSamples16(), row);
    EXPECT_EQ(aScan.getNumberOfSamples(), 6u);

    ZENTBScan owning(2, 6, true);
    // The refusal comes before anything is changed, so the A-scan still points at the row it
    // borrowed earlier.
    EXPECT_EQ(thrownText([&] { aScan.setFromBScan(owning, 0); }),
        u"Cannot assign data-owning B-scan to a non-data-owning A-scan");
    EXPECT_EQ(aScan.getSamples16(), row);
}

TEST(ZENTAScan, SetFromBScanRefusesEightBitScansAndMissingRows)
{
    ZENTBScan eightBit(2, 6, true);
    eightBit.setSampleSize(ZENTAScan::sampleSize8);
    ZENTAScan aScan(true);
    EXPECT_ZENT_THROW(aScan.setFromBScan(eightBit, 0), ZENTExceptionBScanInvalidSampleSize);

    ZENTBScan bScan(2, 6, true);
    // With two rows, 2 is the first index out of range. Neither refusal touches the count in use,
    // which is still 0.
    EXPECT_EQ(thrownText([&] { aScan.setFromBScan(bScan, 2); }), u"Invalid a-scan index");
    EXPECT_EQ(aScan.getNumberOfSamples(), 0u);
}
