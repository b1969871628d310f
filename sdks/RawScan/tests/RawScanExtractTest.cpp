/*
 * Extraction of A-scans, B-scans, gate values and encoder words is run against a small record
 * built in memory, and both the data returned and the error code left by each refusal are checked.
 * The fixture fills a new record before each of its tests; a test then changes the record's own
 * fields, such as a slot map entry or a count, and extracts again. Several tests bend one record
 * step by step, so the order of their statements matters, and a list is freed last because nothing
 * can be read from it afterwards. Extraction by pointer passes ownership of the memory to the
 * test.
 */
#include "RawScanExtract.h"
#include "RawScanTestRecord.h"
#include "ZENTError.h"
#include "ZENTMemoryFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so a count, header or map entry spoilt
// in one test does not reach the next.
class RawScanExtract : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // record whose lists were not built.
        ASSERT_TRUE(test.built());
        test.fillAScans();
        test.fillGateHeaders();
    }
    RawScan* record() { return &test.record(); }

    // Expects a failure with code.
    static void expectFailure(int32_t result, int32_t code)
    {
        // The extraction has already run as the caller's argument, so the last error read here is
        // the one it left. The code is repeated in hexadecimal because the macro itself prints
        // decimal numbers.
        EXPECT_EQ(0, result);
        EXPECT_EQ(code, ZENT_GetLastError()) << std::hex << ZENT_GetLastError();
    }

    RawScanTestRecord test;
};

TEST_F(RawScanExtract, AScanCopiesTheShorterOfBodyAndBuffer)
{
    // The buffer is longer than the 16 samples of a slot, and the -1 marks places the extraction
    // did not write.
    std::array<int16_t, 20> samples;
    samples.fill(-1);
    ASSERT_EQ(1, RawScan_ExtractAScan(1, 2, record(), samples.data(), 20));
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(RawScanTestRecord::sample(1, 2, k), samples[k]);
    EXPECT_EQ(-1, samples[16]); // beyond the A-scan: untouched
    samples.fill(-1);
    // Now the buffer is the shorter side: samples 0 to 4 are copied and place 5 keeps its -1.
    ASSERT_EQ(1, RawScan_ExtractAScan(0, 0, record(), samples.data(), 5));
    EXPECT_EQ(RawScanTestRecord::sample(0, 0, 4), samples[4]);
    EXPECT_EQ(-1, samples[5]);
}

TEST_F(RawScanExtract, AScanThroughTheSlotMap)
{
    // A-scan 0 is redirected to slot 3, so the samples must come from slot 3 although A-scan 0 is
    // asked for.
    test.internal().slotOfAScan[0] = 3;
    std::array<int16_t, 16> samples {};
    ASSERT_EQ(1, RawScan_ExtractAScan(0, 0, record(), samples.data(), 16));
    EXPECT_EQ(RawScanTestRecord::sample(0, 3, 7), samples[7]);
}

TEST_F(RawScanExtract, AScanRefusals)
{
    int16_t samples[16];
    // The record holds 2 B-scans of 4 A-scans, so B-scan 2 and, below, A-scan 4 are the first
    // indices out of range, each with its own code.
    expectFailure(RawScan_ExtractAScan(2, 0, record(), samples, 16), 0x95E00);
    expectFailure(RawScan_ExtractAScan(0, 4, record(), samples, 16), 0x95E01);
    *test.aScanHeader(1, 1) = RAWSCAN_ASCAN_HEADER + 2;
    // A header of the right kind that names slot 2 while it stands in slot 1 gets a different code
    // from a word that is no A-scan header at all.
    expectFailure(RawScan_ExtractAScan(1, 1, record(), samples, 16), 0x95E03);
    *test.aScanHeader(1, 1) = 0x12345678;
    expectFailure(RawScan_ExtractAScan(1, 1, record(), samples, 16), 0x95E02);
    test.internal().slotOfAScan[2] = 200; // a slot the record does not hold
    expectFailure(RawScan_ExtractAScan(0, 2, record(), samples, 16), 0x95E02);
    // The map entry is put back so that the next refusal can come only from the sample count.
    test.internal().slotOfAScan[2] = 2;
    test.record().samplesPerSlot[2] = 100000; // more than the body holds
    // The count asked for is as large as the claimed one, so taking the shorter of the two does
    // not bring it down to the 16 samples really there. The refusal must come before copying,
    // since the buffer also holds only 16.
    expectFailure(RawScan_ExtractAScan(0, 2, record(), samples, 100000), 0x95E02);
    // With a count of 3, index 2 passes the range check that gave 0x95E00 above; the list itself
    // must stop the read, with 0x95E02.
    test.record().aScanBScanCount = 3; // more B-scans than the list holds
    expectFailure(RawScan_ExtractAScan(2, 0, record(), samples, 16), 0x95E02);
    test.record().aScanBScanCount = 2;
    expectFailure(RawScan_ExtractAScan(0, 0, nullptr, samples, 16), RawScan_NullArgument);
    RawScan_FreeRawScanDataAMemoryBlockNode(record());
    expectFailure(RawScan_ExtractAScan(0, 0, record(), samples, 16), 0x95E07);
}

TEST_F(RawScanExtract, StorageModeThreeReadsBScanZeroForAnIndexOutOfRange)
{
    // In this mode B-scan 7 of a record with 2 is not refused with 0x95E00; the samples of B-scan
    // 0 are returned instead.
    test.record().storageMode = 3;
    std::array<int16_t, 16> samples {};
    ASSERT_EQ(1, RawScan_ExtractAScan(7, 1, record(), samples.data(), 16));
    EXPECT_EQ(RawScanTestRecord::sample(0, 1, 3), samples[3]);
}

TEST_F(RawScanExtract, AScanByPointerIsHandedOverAndLeftOut)
{
    int16_t* samples = nullptr;
    int32_t count = 0;
    // The caller gets the record's own body and not a copy, and the record's entry is left empty.
    // From then on both kinds of extraction refuse this A-scan with 0x95E07.
    ASSERT_EQ(1, RawScan_ExtractAScanPtr(1, 2, record(), &samples, &count));
    EXPECT_EQ(16, count);
    EXPECT_EQ(RawScanTestRecord::sample(1, 2, 9), samples[9]);
    int16_t copy[16];
    expectFailure(RawScan_ExtractAScan(1, 2, record(), copy, 16), 0x95E07);
    int16_t* again = nullptr;
    expectFailure(RawScan_ExtractAScanPtr(1, 2, record(), &again, &count), 0x95E07);
    EXPECT_EQ(nullptr, again);
    MemoryFactory_Free(samples); // the record's free skips the empty entry
}

// A record may hold fewer B-scans of A-scan data than of gate data; the
// pointer and B-scan extractions must not read past the A-scan list.
TEST(RawScanExtractCounts, BScansWithoutAScanDataAreRefused)
{
    RawScanTestLayout layout;
    // One B-scan of A-scan data stands against three of gate data, so B-scans 1 and 2 are valid by
    // bScanCount but have no A-scan entries.
    layout.aScanBScans = 1;
    layout.bScans = 3;
    RawScanTestRecord test(layout);
    ASSERT_TRUE(test.built());
    test.fillAScans();
    int16_t* samples = nullptr;
    int32_t count = 0;
    EXPECT_EQ(0, RawScan_ExtractAScanPtr(2, 0, &test.record(), &samples, &count));
    EXPECT_EQ(0x95E00, ZENT_GetLastError());
    std::vector<int16_t> row(16);
    int16_t* rows[] = { row.data() };
    EXPECT_EQ(0, RawScan_ExtractBScan(1, &test.record(), rows, 1, 16));
    EXPECT_EQ(0x95E04, ZENT_GetLastError());
    int32_t counts[1];
    EXPECT_EQ(0, RawScan_ExtractBScanPtrs(2, &test.record(), rows, 1, counts));
    EXPECT_EQ(0x95E04, ZENT_GetLastError());
    // B-scan 0 has A-scan data and still succeeds, which shows that the refusals above hang on the
    // index and not on the layout. One row for four A-scans is accepted too.
    EXPECT_EQ(1, RawScan_ExtractBScan(0, &test.record(), rows, 1, 16));
}

TEST_F(RawScanExtract, BScanZeroesShortAndSurplusRows)
{
    // Six rows of 20 samples are offered for 4 A-scans of 16, so both the row count and the row
    // length exceed the data.
    std::vector<std::vector<int16_t>> storage(6, std::vector<int16_t>(20, -1));
    std::vector<int16_t*> rows;
    for (auto& row : storage)
        rows.push_back(row.data());
    ASSERT_EQ(1, RawScan_ExtractBScan(1, record(), rows.data(), 6, 20));
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(RawScanTestRecord::sample(1, j, 15), storage[j][15]);
        // Places 16 to 19 lie beyond the A-scan and are set to zero, unlike in the single A-scan
        // extraction, which leaves them alone.
        EXPECT_EQ(0, storage[j][16]);
        EXPECT_EQ(0, storage[j][19]);
    }
    EXPECT_EQ(std::vector<int16_t>(20, 0), storage[4]);
    EXPECT_EQ(std::vector<int16_t>(20, 0), storage[5]);
}

TEST_F(RawScanExtract, BScanStopsAtABadHeaderKeepingRowsDone)
{
    std::vector<std::vector<int16_t>> storage(4, std::vector<int16_t>(16, -1));
    std::vector<int16_t*> rows;
    for (auto& row : storage)
        rows.push_back(row.data());
    *test.aScanHeader(0, 2) = RAWSCAN_ASCAN_HEADER + 3;
    // Slot 2 carries the header of slot 3. Rows are copied in order, so rows 0 and 1 are already
    // filled when the check fails and row 2 still holds -1; a caller must expect a partly filled
    // result after a failure.
    expectFailure(RawScan_ExtractBScan(0, record(), rows.data(), 4, 16), 0x95E06);
    EXPECT_EQ(RawScanTestRecord::sample(0, 1, 0), storage[1][0]);
    EXPECT_EQ(-1, storage[2][0]);
    *test.aScanHeader(0, 2) = 0;
    // A word that is no A-scan header gives 0x95E05, as against 0x95E06 for the header of another
    // slot.
    expectFailure(RawScan_ExtractBScan(0, record(), rows.data(), 4, 16), 0x95E05);
    expectFailure(RawScan_ExtractBScan(2, record(), rows.data(), 4, 16), 0x95E04);
    RawScan_FreeRawScanDataAMemoryBlockNode(record());
    expectFailure(RawScan_ExtractBScan(0, record(), rows.data(), 4, 16), 0x95E08);
}

TEST_F(RawScanExtract, BScanByPointersHandsOverEveryBody)
{
    // Five places are offered for four A-scans; the surplus one must come back as a null pointer
    // with a count of 0, so that a caller can walk all rows.
    int16_t* rows[5];
    int32_t counts[5];
    ASSERT_EQ(1, RawScan_ExtractBScanPtrs(0, record(), rows, 5, counts));
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(16, counts[j]);
        EXPECT_EQ(RawScanTestRecord::sample(0, j, 2), rows[j][2]);
        // Each body belongs to the test once it is handed over, and the record will not free it
        // any more.
        MemoryFactory_Free(rows[j]);
    }
    EXPECT_EQ(nullptr, rows[4]);
    EXPECT_EQ(0, counts[4]);
    int16_t copy[16];
    expectFailure(RawScan_ExtractAScan(0, 0, record(), copy, 16), 0x95E07);
}

TEST_F(RawScanExtract, GateValuesOfTheFirstSet)
{
    test.setGateWord(1, 3, 0, 0, 0x11);
    test.setGateWord(1, 3, 0, 1, 0x22);
    std::array<uint32_t, 4> words;
    words.fill(0xFFFFFFFF);
    ASSERT_EQ(1, RawScan_ExtractGateValues(1, 3, record(), words.data(), 4));
    EXPECT_EQ((std::array<uint32_t, 4> { 0x11, 0x22, 0, 0 }), words);
    // With room for one word only the first of the slot's two is copied; the call still succeeds.
    ASSERT_EQ(1, RawScan_ExtractGateValues(1, 3, record(), words.data(), 1));
    EXPECT_EQ(0x11u, words[0]);
}

TEST_F(RawScanExtract, GateValueRefusals)
{
    uint32_t words[2];
    expectFailure(RawScan_ExtractGateValues(2, 0, record(), words, 2), 0x96100);
    expectFailure(RawScan_ExtractGateValues(0, 4, record(), words, 2), 0x96101);
    test.record().gateWordsPerSlot[3] = 1000; // words beyond the gate body
    // Both the slot's word count and the count asked for are 1000, so the limit of the gate body
    // is what has to stop the read.
    expectFailure(RawScan_ExtractGateValues(0, 3, record(), words, 1000), RawScan_BlockOverrun);
    test.record().bScanCount = 3; // more B-scans than the gate list holds
    expectFailure(RawScan_ExtractGateValues(2, 0, record(), words, 2), 0x96100);
    test.record().bScanCount = 2;
    test.record().sequencedData = 1;
    // The plain reader refuses sequenced data with the same code as a B-scan index out of range.
    // The flag is reset afterwards so that the last refusal comes from the freed list.
    expectFailure(RawScan_ExtractGateValues(0, 0, record(), words, 2), 0x96100);
    test.record().sequencedData = 0;
    RawScan_FreeRawScanDataBMemoryBlockNode(record());
    expectFailure(RawScan_ExtractGateValues(0, 0, record(), words, 2), 0x96102);
}

TEST_F(RawScanExtract, EncoderWrapReadsTheFirstWordForTheLast)
{
    for (uint32_t k = 0; k < 7; ++k)
        test.setTrailerWord(1, k, 100 + k);
    int32_t value = 0;
    // The trailer holds 100 to 106. With encoderWrap set, asking for the last word, index 6, gives
    // word 0 and so 100, while index 5 is read in place as 105.
    ASSERT_EQ(1, RawScan_ExtractEncoderValue(1, 6, record(), &value));
    EXPECT_EQ(100, value);
    ASSERT_EQ(1, RawScan_ExtractEncoderValue(1, 5, record(), &value));
    EXPECT_EQ(105, value);
    expectFailure(RawScan_ExtractEncoderValue(1, 7, record(), &value), 0x96202);
    // Without the wrap the same index gives the last word itself, 106.
    test.internal().encoderWrap = 0;
    ASSERT_EQ(1, RawScan_ExtractEncoderValue(1, 6, record(), &value));
    EXPECT_EQ(106, value);
    expectFailure(RawScan_ExtractEncoderValue(2, 0, record(), &value), 0x96201);
    test.internal().trailerWords = 0;
    expectFailure(RawScan_ExtractEncoderValue(1, 0, record(), &value), 0x96202);
    test.internal().trailerWords = 50; // more words than the trailer holds
    // Index 40 is below the claimed 50 words and so passes the check that gives 0x96202; the real
    // size of the trailer refuses it with 0x96203.
    expectFailure(RawScan_ExtractEncoderValue(1, 40, record(), &value), 0x96203);
    test.internal().trailerWords = 7;
    RawScan_FreeRawScanDataBMemoryBlockNode(record());
    expectFailure(RawScan_ExtractEncoderValue(0, 0, record(), &value), 0x96203);
}

TEST_F(RawScanExtract, EncoderValuesZeroTheRest)
{
    for (uint32_t k = 0; k < 7; ++k)
        test.setTrailerWord(0, k, 10 + k);
    std::array<int32_t, 9> values;
    values.fill(-1);
    // encoderWrap is still set in this record, yet the last word comes back as 16 and not as 10:
    // the wrap applies to the single value reader and not to this one.
    ASSERT_EQ(1, RawScan_ExtractEncoderValues(0, record(), values.data(), 9));
    EXPECT_EQ((std::array<int32_t, 9> { 10, 11, 12, 13, 14, 15, 16, 0, 0 }), values);
    values.fill(-1);
    ASSERT_EQ(1, RawScan_ExtractEncoderValuesProtected(0, record(), values.data(), 3));
    EXPECT_EQ(12, values[2]);
    EXPECT_EQ(-1, values[3]);
    expectFailure(RawScan_ExtractEncoderValues(2, record(), values.data(), 9), 0x96201);
    expectFailure(RawScan_ExtractEncoderValuesProtected(5, record(), values.data(), 9), 0x96201);
}

TEST_F(RawScanExtract, SequencedReaders)
{
    test.setGateWord(0, 1, 0, 0, 0xA);
    test.setGateWord(0, 1, 0, 1, 0xB);
    test.setGateWord(0, 3, 0, 1, 0xC);
    std::array<uint32_t, 15> all;
    all.fill(0xFFFFFFFF);
    // The result is a table of 5 A-scans by 3 words. A-scan 1 starts at place 3, word 1 of A-scan
    // 3 is at 3 x 3 + 1 = 10, and A-scan 4, which the record lacks, starts at 12.
    ASSERT_EQ(1, RawScan_ExtractFullBScanGateValuesSequenced(0, record(), all.data(), 5, 3));
    EXPECT_EQ(0xAu, all[3]);
    EXPECT_EQ(0xBu, all[4]);
    EXPECT_EQ(0u, all[5]); // beyond the slot's words
    EXPECT_EQ(0xCu, all[10]);
    EXPECT_EQ(0u, all[12]); // beyond the record's A-scans
    std::array<uint32_t, 3> one;
    ASSERT_EQ(1, RawScan_ExtractOneStepGateValuesSequenced(0, 1, record(), one.data(), 3));
    EXPECT_EQ((std::array<uint32_t, 3> { 0xA, 0xB, 0 }), one);
    // An A-scan index beyond the record succeeds and gives zeros; only the B-scan index, tried
    // further down, is refused.
    ASSERT_EQ(1, RawScan_ExtractOneStepGateValuesSequenced(0, 9, record(), one.data(), 3));
    EXPECT_EQ((std::array<uint32_t, 3> { 0, 0, 0 }), one);
    std::array<uint64_t, 3> pairs;
    ASSERT_EQ(1, RawScan_ExtractOneStepLargeGateValuesSequenced(0, 1, record(), pairs.data(), 3));
    // Entry k joins word k in the low half with word k + 1 in the high half, so neighbouring
    // entries overlap: 0xB is the high half of entry 0 and the low half of entry 1.
    EXPECT_EQ(0xA | (uint64_t { 0xB } << 32), pairs[0]);
    EXPECT_EQ(0xBu, pairs[1] & 0xFFFFFFFF);
    EXPECT_EQ(uint64_t { RAWSCAN_GATE_HEADER + 2 } << 32, pairs[1] & 0xFFFFFFFF00000000ull); // next slot's header
    EXPECT_EQ(0u, pairs[2]);
    expectFailure(RawScan_ExtractOneStepGateValuesSequenced(2, 0, record(), one.data(), 3), 0x96100);
    // The offset is far larger than the gate body, and both the one step reader and the full
    // B-scan reader must check it before they read.
    test.internal().gateOffsetPerSlot[1] = 1u << 30; // outside the gate body
    expectFailure(RawScan_ExtractOneStepGateValuesSequenced(0, 1, record(), one.data(), 3), RawScan_BlockOverrun);
    expectFailure(RawScan_ExtractFullBScanGateValuesSequenced(0, record(), all.data(), 5, 3), RawScan_BlockOverrun);
}

} // namespace
