// Extractions that read many A-scans of a B-scan in one call: the gate words
// of a run of A-scans against one call per A-scan, and the B-scan's rows when
// one of them cannot be copied part-way through.
#include "RawScanExtract.h"
#include "RawScanTestRecord.h"
#include "ZENTError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The error log's lines from the oldest.
std::vector<std::string> errorLogLines()
{
    std::vector<std::string> lines;
    const int32_t count = ZENT_ReturnNumberOfErrorLogLines();
    for (int32_t i = 0; i < count; ++i) {
        // Zeroed afresh for each line, so text from a longer earlier line cannot show through.
        char line[512] = {};
        ZENT_GetErrorLogLine(i, line, sizeof line);
        lines.emplace_back(line);
    }
    return lines;
}

// What one extraction left behind: its result, the buffer and the errors it
// recorded.
struct Outcome {
    // Neither 0 nor 1, so an outcome that was never filled in cannot be taken for a result of the
    // library.
    int32_t result = -1;
    std::vector<uint32_t> words;
    std::vector<std::string> log;
    int32_t lastError = 0;
};

// One case of the comparison: a change made to a freshly filled record, and the run of A-scans
// then read from it in both ways.
struct GateRun {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(RawScanTestRecord&)> change;
    uint32_t bScan;
    uint32_t firstAScan;
    uint32_t aScanCount;
    uint32_t wordsPerAScan;
    bool someAScanFails; // the case is one of faults
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GateRun. Without it a failing case would be printed as raw bytes.
void PrintTo(const GateRun& run, std::ostream* out)
{
    *out << run.name;
}

// Reads the same gate words from one record in two ways, with one call per A-scan as the reference
// and with a single call for the whole run. Each way starts from a fresh buffer and an empty error
// log, so the two outcomes can be compared field by field.
class RawScanGateRuns : public ::testing::TestWithParam<GateRun> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp also skips the test body, so no case runs on a record that was
        // not built.
        ASSERT_TRUE(test.built());
        test.fillAScans();
        test.fillGateHeaders();
        // Words that tell every B-scan, slot and word apart.
        for (uint32_t b = 0; b < 2; ++b)
            for (uint32_t s = 0; s < 4; ++s)
                for (uint32_t k = 0; k < 2; ++k)
                    test.setGateWord(b, s, 0, k, 0x10000u * (b + 1) + 0x100u * s + k + 1);
        // The case's change comes last, so it acts on a complete record and the headers and words
        // above are written through the unchanged layout.
        GetParam().change(test);
        ZENT_ClearErrorLog();
    }

    // The buffer starts with a pattern that no read leaves behind.
    std::vector<uint32_t> freshBuffer() const
    {
        const GateRun& run = GetParam();
        // One operand is widened first, so the product is not computed in 32 bits.
        return std::vector<uint32_t>(std::size_t(run.aScanCount) * run.wordsPerAScan, 0xA5A5A5A5u);
    }

    // The reference: a failing A-scan sets the result to 0 but the loop goes on, so later A-scans
    // are still read and every error is logged.
    Outcome onePerAScan()
    {
        const GateRun& run = GetParam();
        Outcome outcome;
        outcome.words = freshBuffer();
        ZENT_ClearErrorLog();
        outcome.result = 1;
        for (uint32_t a = 0; a < run.aScanCount; ++a) {
            // The A-scans' words lie one after another: with 3 words each, A-scan a of the run
            // starts at word 3 * a.
            if (!RawScan_ExtractGateValues(run.bScan, run.firstAScan + a, &test.record(),
                    outcome.words.data() + std::size_t(a) * run.wordsPerAScan, run.wordsPerAScan))
                outcome.result = 0;
        }
        outcome.log = errorLogLines();
        outcome.lastError = ZENT_GetLastError();
        return outcome;
    }

    // The call under test gets the same buffer layout as the reference, so the words can be
    // compared without rearranging them.
    Outcome inOneCall()
    {
        const GateRun& run = GetParam();
        Outcome outcome;
        outcome.words = freshBuffer();
        ZENT_ClearErrorLog();
        outcome.result = RawScan_ExtractGateValuesOfAScans(
            run.bScan, run.firstAScan, run.aScanCount, &test.record(), outcome.words.data(), run.wordsPerAScan);
        outcome.log = errorLogLines();
        outcome.lastError = ZENT_GetLastError();
        return outcome;
    }

    // Both ways read this one record in turn, so the comparison also needs the extractions to
    // leave it unchanged.
    RawScanTestRecord test;
};

TEST_P(RawScanGateRuns, ReadsAndFailsAsOneCallPerAScan)
{
    const Outcome expected = onePerAScan();
    // Guards the table itself: a fault case that no longer fails, or a plain case that does, stops
    // here instead of passing because both ways agree.
    ASSERT_EQ(GetParam().someAScanFails, expected.result == 0);
    const Outcome got = inOneCall();
    EXPECT_EQ(expected.result, got.result);
    // Covers failing A-scans too: what they leave in their part of the buffer must be the same
    // either way.
    EXPECT_EQ(expected.words, got.words);
    // The same lines in the same order, so the single call has to report each failing A-scan as
    // the separate calls do, not just the first one.
    EXPECT_EQ(expected.log, got.log);
    // A run without errors records no code that could be compared.
    if (!expected.log.empty()) {
        EXPECT_EQ(expected.lastError, got.lastError) << std::hex << got.lastError;
    }
}

// The faults differ in reach. Running past the last A-scan starts at 2 and asks for 5, so A-scans
// 2 and 3 can be read while 4 to 6 fail. With the offset 4 bytes before the body's end, slot 2 has
// room for its first word but not its second. Sequenced data, a missing B-scan or missing gate
// data affects the whole run.
const GateRun gateRuns[] = {
    { "EveryAScanWithZerosPastTheSlotsWords", [](RawScanTestRecord&) {}, 1, 0, 4, 3, false },
    { "FewerWordsThanTheSlotHas", [](RawScanTestRecord&) {}, 0, 0, 4, 1, false },
    { "AMiddleRun", [](RawScanTestRecord&) {}, 1, 1, 2, 2, false },
    { "RunningPastTheLastAScan", [](RawScanTestRecord&) {}, 0, 2, 5, 2, true },
    { "ASlotWhoseWordsLeaveTheBody",
        [](RawScanTestRecord& t) { t.internal().gateOffsetPerSlot[2] = t.gateBodyBytes() - 4; }, 0, 0, 4, 2, true },
    { "ASlotOutsideTheTable", [](RawScanTestRecord& t) { t.internal().slotOfAScan[1] = 200; }, 1, 0, 4, 2, true },
    { "ASlotMapThatSwapsSlots",
        [](RawScanTestRecord& t) {
            // A-scans 0 and 3 trade slots while 1 and 2 keep theirs, so a run of A-scans cannot be
            // read as a run of neighbouring slots.
            t.internal().slotOfAScan[0] = 3;
            t.internal().slotOfAScan[3] = 0;
        },
        1, 0, 4, 2, false },
    { "SequencedData", [](RawScanTestRecord& t) { t.record().sequencedData = 1; }, 0, 0, 4, 2, true },
    { "ABScanPastTheRecord", [](RawScanTestRecord&) {}, 2, 0, 3, 2, true },
    { "NoGateData", [](RawScanTestRecord& t) { RawScan_FreeRawScanDataBMemoryBlockNode(&t.record()); }, 0, 0, 3, 2,
        true },
    { "IndicesAtTheTopOfTheRange", [](RawScanTestRecord&) {}, 0, UINT32_MAX - 1, 2, 2, true },
};

// Names each test after its case instead of its index, so adding a case does not rename the
// others.
INSTANTIATE_TEST_SUITE_P(Runs, RawScanGateRuns, ::testing::ValuesIn(gateRuns),
    [](const ::testing::TestParamInfo<GateRun>& info) { return std::string(info.param.name); });

// The comparison above holds only if the calls per A-scan read something:
// the words are the slots' own, in the A-scans' order.
TEST(RawScanGateRunWords, AreTheSlotsWordsInAScanOrder)
{
    RawScanTestRecord test;
    ASSERT_TRUE(test.built());
    test.fillGateHeaders();
    test.setGateWord(1, 0, 0, 0, 0x11);
    test.setGateWord(1, 0, 0, 1, 0x12);
    test.setGateWord(1, 3, 0, 0, 0x31);
    test.setGateWord(1, 3, 0, 1, 0x32);
    // A-scan 1 now reads slot 3, so its words must be 0x31 and 0x32. Three words are asked for
    // where a slot has two, which puts a zero at the end of each group.
    test.internal().slotOfAScan[1] = 3;
    std::vector<uint32_t> words(6, 0xFFFFFFFFu);
    ASSERT_EQ(1, RawScan_ExtractGateValuesOfAScans(1, 0, 2, &test.record(), words.data(), 3));
    EXPECT_EQ((std::vector<uint32_t> { 0x11, 0x12, 0, 0x31, 0x32, 0 }), words);
}

// Every count of words past a slot's own, from none to more than a slot can
// have: they are zero, and nothing past an A-scan's words is written.
TEST(RawScanGateRunWords, WordsPastTheSlotsOwnAreZeroForEveryCount)
{
    RawScanTestRecord test;
    ASSERT_TRUE(test.built());
    test.fillGateHeaders();
    for (uint32_t slot = 0; slot < 4; ++slot) {
        test.setGateWord(1, slot, 0, 0, 0x100 + slot);
        test.setGateWord(1, slot, 0, 1, 0x200 + slot);
    }
    for (uint32_t perAScan = 0; perAScan <= 14; ++perAScan) {
        SCOPED_TRACE(perAScan);
        // The one extra element is a sentinel just past the last A-scan's words. It also keeps the
        // buffer from being empty when the count is 0.
        std::vector<uint32_t> words(3 * perAScan + 1, 0xFFFFFFFFu);
        ASSERT_EQ(1, RawScan_ExtractGateValuesOfAScans(1, 1, 3, &test.record(), words.data(), perAScan));
        for (uint32_t a = 0; a < 3; ++a) {
            for (uint32_t k = 0; k < perAScan; ++k) {
                // The run starts at A-scan 1, hence the 0x101 and 0x201. With three words each,
                // the A-scan at a = 1 gets 0x102, 0x202, 0.
                const uint32_t expected = k == 0 ? 0x101 + a : k == 1 ? 0x201 + a : 0;
                EXPECT_EQ(expected, words[a * perAScan + k]) << "A-scan " << a + 1 << " word " << k;
            }
        }
        EXPECT_EQ(0xFFFFFFFFu, words.back());
    }
}

TEST(RawScanGateRunWords, ARunPastTheTopIndexDoesNotWrapToTheFirstAScan)
{
    RawScanTestRecord test;
    ASSERT_TRUE(test.built());
    test.fillGateHeaders();
    // A marker in A-scan 0: UINT32_MAX + 1 wraps to 0 in 32 bits, so a wrapped index would bring
    // 0x77 into the buffer.
    test.setGateWord(0, 0, 0, 0, 0x77);
    std::vector<uint32_t> words(3, 0xFFFFFFFFu);
    EXPECT_EQ(0, RawScan_ExtractGateValuesOfAScans(0, UINT32_MAX, 3, &test.record(), words.data(), 1));
    EXPECT_EQ(RawScan_GateValuesInvalidAScanIndex, ZENT_GetLastError());
    // No A-scan of the run exists, so not one element may change, not even to zero.
    EXPECT_EQ(std::vector<uint32_t>(3, 0xFFFFFFFFu), words);
}

TEST(RawScanGateRunWords, NoAScansReadNothingButABadRecordStillFails)
{
    RawScanTestRecord test;
    ASSERT_TRUE(test.built());
    ZENT_ClearErrorLog();
    // With no A-scans nothing is written, so a null buffer is accepted and no error is logged.
    EXPECT_EQ(1, RawScan_ExtractGateValuesOfAScans(0, 0, 0, &test.record(), nullptr, 2));
    EXPECT_EQ(0, ZENT_ReturnNumberOfErrorLogLines());
    EXPECT_EQ(0, RawScan_ExtractGateValuesOfAScans(2, 0, 0, &test.record(), nullptr, 2));
    EXPECT_EQ(RawScan_GateValuesInvalidBScanIndex, ZENT_GetLastError());
    // Still the count since the clearing above: the accepted call added nothing and the refused
    // one added exactly one line.
    EXPECT_EQ(1, ZENT_ReturnNumberOfErrorLogLines());
    EXPECT_EQ(0, RawScan_ExtractGateValuesOfAScans(0, 0, 0, nullptr, nullptr, 2));
    EXPECT_EQ(RawScan_NullArgument, ZENT_GetLastError());
    uint32_t words[2] = {};
    // The null buffer is refused as soon as one A-scan has to be written; the last call shows that
    // the same request with a buffer succeeds.
    EXPECT_EQ(0, RawScan_ExtractGateValuesOfAScans(0, 0, 1, &test.record(), nullptr, 2));
    EXPECT_EQ(RawScan_NullArgument, ZENT_GetLastError());
    EXPECT_EQ(1, RawScan_ExtractGateValuesOfAScans(0, 0, 1, &test.record(), words, 2));
}

// --- B-scan rows ----------------------------------------------------------------

class RawScanBScanRows : public ::testing::Test {
protected:
    static constexpr uint32_t aScans = 5;
    static constexpr uint32_t samples = 12;

    void SetUp() override
    {
        ASSERT_TRUE(test.built());
        test.fillAScans();
        // Each row is three samples longer than an A-scan and filled with -1, leaving room for
        // zero padding and for untouched samples behind it.
        for (auto& row : storage)
            row.assign(samples + 3, -1);
    }

    std::vector<int16_t*> rowPointers()
    {
        std::vector<int16_t*> rows;
        // The pointers go into the fixture's own rows, so they hold only while no row reallocates.
        for (auto& row : storage)
            rows.push_back(row.data());
        return rows;
    }

    // Row j holds slot j's samples of B-scan b, then rowSamples - samples
    // zeros.
    void expectCopied(uint32_t j, uint32_t bScan, uint32_t rowSamples) const
    {
        // With rowSamples 14 the row splits into samples 0 to 11 copied, 12 and 13 zero, and 14
        // still -1.
        for (uint32_t k = 0; k < samples; ++k)
            ASSERT_EQ(RawScanTestRecord::sample(bScan, j, k), storage[j][k]) << j << " " << k;
        for (uint32_t k = samples; k < rowSamples; ++k)
            ASSERT_EQ(0, storage[j][k]) << j << " " << k;
        for (uint32_t k = rowSamples; k < storage[j].size(); ++k)
            ASSERT_EQ(-1, storage[j][k]) << j << " " << k;
    }
    void expectUntouched(uint32_t j) const { EXPECT_EQ(std::vector<int16_t>(samples + 3, -1), storage[j]) << j; }
    // Rows 0 to copiedRows - 1 copied, the record's other rows untouched.
    void expectFirstRowsOnly(uint32_t copiedRows, uint32_t bScan, uint32_t rowSamples) const
    {
        // Stops at the record's A-scans; the spare row behind them is left for the test that uses
        // it.
        for (uint32_t j = 0; j < copiedRows; ++j)
            expectCopied(j, bScan, rowSamples);
        for (uint32_t j = copiedRows; j < aScans; ++j)
            expectUntouched(j);
    }

    RawScanTestRecord test { RawScanTestLayout { aScans, 2, 2, samples, 2, 1, 7, 0, 0 } };
    // One row more than the record has A-scans, for a call that asks for too many rows.
    std::vector<int16_t> storage[aScans + 1];
};

TEST_F(RawScanBScanRows, AShortBodyPartWayThroughKeepsTheRowsBeforeItDoneAndTheRestUntouched)
{
    std::vector<int16_t*> rows = rowPointers();
    // Slot 3 claims more samples than its block holds.
    test.record().samplesPerSlot[3] = 4 * samples;
    // Rows of 14 want more than the 12 samples a block holds, and the claim of 48 says they are
    // there, so only a check against the block's real size can stop the copy at row 3.
    ASSERT_EQ(0, RawScan_ExtractBScan(1, &test.record(), rows.data(), aScans, samples + 2));
    EXPECT_EQ(RawScan_BScanFormatError, ZENT_GetLastError());
    expectFirstRowsOnly(3, 1, samples + 2);
}

TEST_F(RawScanBScanRows, ANullRowPartWayThroughKeepsTheRowsBeforeItDone)
{
    std::vector<int16_t*> rows = rowPointers();
    rows[2] = nullptr;
    ASSERT_EQ(0, RawScan_ExtractBScan(0, &test.record(), rows.data(), aScans, samples));
    EXPECT_EQ(RawScan_NullArgument, ZENT_GetLastError());
    // Rows are handled in order and an error does not undo them: 0 and 1 stay complete, 3 and 4
    // are never reached.
    expectFirstRowsOnly(2, 0, samples);
    // No samples per row: a null row takes nothing.
    for (auto& row : storage)
        row.assign(samples + 3, -1);
    // Row 2 is still null here. Assigning the same length again reuses each row's storage, so the
    // other pointers remain valid.
    ASSERT_EQ(1, RawScan_ExtractBScan(0, &test.record(), rows.data(), aScans, 0));
    for (uint32_t j = 0; j < aScans; ++j)
        expectUntouched(j);
}

TEST_F(RawScanBScanRows, FewerRowsThanAScansTakeTheFirstAScansOnly)
{
    std::vector<int16_t*> rows = rowPointers();
    // All the row pointers are there, but only three are announced, so rows 3 and 4 must stay as
    // they were.
    ASSERT_EQ(1, RawScan_ExtractBScan(1, &test.record(), rows.data(), 3, samples + 1));
    expectFirstRowsOnly(3, 1, samples + 1);
}

TEST_F(RawScanBScanRows, RowsShorterThanTheAScansTakeTheirFirstSamples)
{
    std::vector<int16_t*> rows = rowPointers();
    // An odd number of samples: no row is a whole number of vectors long.
    ASSERT_EQ(1, RawScan_ExtractBScan(0, &test.record(), rows.data(), aScans + 1, 7));
    for (uint32_t j = 0; j < aScans; ++j) {
        for (uint32_t k = 0; k < 7; ++k)
            ASSERT_EQ(RawScanTestRecord::sample(0, j, k), storage[j][k]) << j << " " << k;
        // The rest of the A-scan exists in the record but must not spill past the 7 samples asked
        // for.
        for (uint32_t k = 7; k < storage[j].size(); ++k)
            ASSERT_EQ(-1, storage[j][k]) << j << " " << k;
    }
    // The row past the record's A-scans is zeroed for its length.
    EXPECT_EQ(std::vector<int16_t>(7, 0), std::vector<int16_t>(storage[aScans].begin(), storage[aScans].begin() + 7));
    // Zeroing a row without an A-scan also has to end at the requested length.
    EXPECT_EQ(-1, storage[aScans][7]);
}

TEST_F(RawScanBScanRows, ASlotMapReordersTheRows)
{
    std::vector<int16_t*> rows = rowPointers();
    // Reverses the order: A-scan 0 reads slot 4, A-scan 1 slot 3, and A-scan 2 keeps its own slot.
    for (uint32_t j = 0; j < aScans; ++j)
        test.internal().slotOfAScan[j] = static_cast<uint16_t>(aScans - 1 - j);
    ASSERT_EQ(1, RawScan_ExtractBScan(0, &test.record(), rows.data(), aScans, samples));
    // Rows follow the A-scans, not the order of the blocks in the record, so row j must hold the
    // samples of slot 4 - j.
    for (uint32_t j = 0; j < aScans; ++j)
        for (uint32_t k = 0; k < samples; ++k)
            ASSERT_EQ(RawScanTestRecord::sample(0, aScans - 1 - j, k), storage[j][k]) << j << " " << k;
}

} // namespace
