#include "RawScanExtract.h"
#include "RawScanTestRecord.h"
#include "ZENTError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A grid of rows x columns cells, all -7 to start with.
struct Grid {
    Grid(uint32_t rows, uint32_t columns)
        : cells(rows, std::vector<int32_t>(columns, -7))
    {
        for (auto& row : cells)
            pointers.push_back(row.data());
        grid.rows = pointers.data();
    }
    std::vector<std::vector<int32_t>> cells;
    std::vector<int32_t*> pointers;
    CScanGrid grid {};
};

class RawScanExtractCScan : public ::testing::Test {
protected:
    RawScanExtractCScan()
    {
        RawScanTestLayout layout;
        layout.aScans = 3;
        layout.bScans = 4;
        layout.aScanBScans = 4;
        test = std::make_unique<RawScanTestRecord>(layout);
    }
    void SetUp() override
    {
        ASSERT_TRUE(test->built());
        test->fillGateHeaders();
        // Gate 0: time of flight 100 + 10b + s, amplitude s + b (0 for the
        // first cell); gate 1: time of flight 5.
        for (uint32_t b = 0; b < 4; ++b) {
            for (uint32_t s = 0; s < 3; ++s) {
                test->setGateWord(b, s, 0, 0, RawScanTestRecord::gateWord(s + b, 100 + 10 * b + s));
                test->setGateWord(b, s, 0, 1, RawScanTestRecord::gateWord(-3, 5));
            }
        }
    }
    int32_t run(const std::vector<int32_t>& program, Grid& grid, uint32_t first = 0, uint32_t count = 0,
        uint32_t maxA = 3, uint32_t maxB = 4)
    {
        return RawScan_ExtractCScan(program.data(), first, count, &test->record(), &grid.grid, maxA, maxB);
    }
    static void expectFailure(int32_t result, int32_t code)
    {
        EXPECT_EQ(0, result);
        EXPECT_EQ(code, ZENT_GetLastError()) << std::hex << ZENT_GetLastError();
    }
    std::unique_ptr<RawScanTestRecord> test;
};

TEST_F(RawScanExtractCScan, TimeOfFlightOverAmplitudeWithFifteenFractionBits)
{
    Grid grid(3, 4);
    ASSERT_EQ(1, run({ 258, 259, 2, -1 }, grid));
    EXPECT_EQ(32768u, grid.grid.scale);
    EXPECT_EQ(3u, grid.grid.aScans);
    EXPECT_EQ(4u, grid.grid.bScans);
    for (uint32_t s = 0; s < 3; ++s) {
        for (uint32_t b = 0; b < 4; ++b) {
            const int32_t tof = 100 + 10 * b + s;
            const int32_t amplitude = s + b;
            EXPECT_EQ(amplitude == 0 ? 0 : (tof << 15) / amplitude, grid.cells[s][b]) << s << " " << b;
        }
    }
}

TEST_F(RawScanExtractCScan, ProgramsWithoutDivideKeepScaleOne)
{
    Grid grid(3, 4);
    ASSERT_EQ(1, run({ 258, 260, 1, -1 }, grid)); // gate 0 minus gate 1 times of flight
    EXPECT_EQ(1u, grid.grid.scale);
    EXPECT_EQ(100 + 10 * 2 + 1 - 5, grid.cells[1][2]);
    ASSERT_EQ(1, run({ 261, -1 }, grid)); // gate 1 amplitude, sign-extended
    EXPECT_EQ(-3, grid.cells[2][3]);
    ASSERT_EQ(1, run({ 259, 261, 3, -1 }, grid));
    EXPECT_EQ(0, grid.cells[0][0]); // an operand of 0 gives 0
    EXPECT_EQ(-3 * 5, grid.cells[2][3]);
}

TEST_F(RawScanExtractCScan, InvalidBitsReadAsZero)
{
    test->setGateWord(1, 1, 0, 0, 0x0FFF0064); // neither valid bit
    Grid grid(3, 4);
    ASSERT_EQ(1, run({ 258, -1 }, grid));
    EXPECT_EQ(0, grid.cells[1][1]);
    test->setGateWord(1, 1, 0, 0, (1u << 28) | 0x7FFF); // time of flight -1
    ASSERT_EQ(1, run({ 258, -1 }, grid));
    EXPECT_EQ(-1, grid.cells[1][1]);
}

TEST_F(RawScanExtractCScan, CellsBeyondTheRecordAreZeroed)
{
    Grid grid(5, 6);
    ASSERT_EQ(1, run({ 258, -1 }, grid, 1, 2, 5, 6));
    EXPECT_EQ(100 + 10 * 2 + 2, grid.cells[2][1]); // B-scan 1 + 1
    EXPECT_EQ(0, grid.cells[0][2]);
    EXPECT_EQ(0, grid.cells[2][5]);
    EXPECT_EQ(std::vector<int32_t>(6, 0), grid.cells[3]);
    EXPECT_EQ(std::vector<int32_t>(6, 0), grid.cells[4]);
}

TEST_F(RawScanExtractCScan, OneBScanAtATime)
{
    Grid grid(3, 1);
    ASSERT_EQ(1, run({ 258, -1 }, grid, 3, 1, 3, 1));
    EXPECT_EQ(100 + 30 + 2, grid.cells[2][0]);
}

TEST_F(RawScanExtractCScan, ProgramRefusals)
{
    struct Case {
        std::vector<int32_t> program;
        int32_t code;
    };
    const std::vector<Case> cases {
        { { 0, -1 }, 0x95F03 }, // operator with an empty stack
        { { 258, 0, -1 }, 0x95F03 }, // one operand
        { { 258, 258, 4, -1 }, 0x95F03 }, // operator 4
        { { 258, 5, -1 }, 0x95F03 }, // unknown token
        { { -1 }, 0x95F03 }, // leaves nothing
        { { 256, -1 }, 0x95F02 }, // names no gate
        { { 275, -1 }, 0x95F02 }, { { 262, -1 }, 0x95F02 }, // gate 2 is not enabled
    };
    for (const Case& c : cases) {
        Grid grid(3, 4);
        expectFailure(run(c.program, grid), c.code);
        EXPECT_EQ(-7, grid.cells[0][0]);
    }
    // 256 tokens without an end are a whole program; the scale scan stops there too.
    std::vector<int32_t> longest(256, 258);
    for (uint32_t i = 1; i < 256; i += 2)
        longest[i] = 260;
    for (uint32_t i = 2; i < 256; i += 2)
        longest[i] = 0;
    longest.resize(256);
    Grid grid(3, 4);
    ASSERT_EQ(1, RawScan_ExtractCScan(longest.data(), 0, 0, &test->record(), &grid.grid, 3, 4));
}

TEST_F(RawScanExtractCScan, RecordRefusals)
{
    Grid grid(3, 4);
    expectFailure(run({ 258, -1 }, grid, 3, 2), 0x95F00);
    test->record().gates[0][5].ownValidity = 0;
    expectFailure(run({ 258, -1 }, grid), 0x95F02);
    test->record().gates[0][5].ownValidity = 1;
    test->record().storageMode = 0;
    expectFailure(run({ 258, -1 }, grid), 0x95F01);
    test->record().storageMode = 2;
    test->record().sequencedData = 1;
    expectFailure(run({ 258, -1 }, grid), 0x95F08);
    test->record().sequencedData = 0;

    test->setGateHeader(2, 1, 0, RAWSCAN_GATE_HEADER + 2); // header of another slot
    expectFailure(run({ 258, -1 }, grid), 0x95F06);
    EXPECT_EQ(100 + 10 + 1, grid.cells[1][1]); // cells before stay written
    test->setGateHeader(2, 1, 0, 0xDEADBEEF);
    expectFailure(run({ 258, -1 }, grid), 0x95F07);
    test->setGateHeader(2, 1, 0, RAWSCAN_GATE_HEADER + 1);

    test->record().bScanCount = 5; // more B-scans than the list holds
    expectFailure(run({ 258, -1 }, grid, 0, 5, 3, 5), 0x95F00);
    test->record().bScanCount = 4;
    test->internal().gateOffsetPerSlot[2] = 1u << 20;
    expectFailure(run({ 258, -1 }, grid), 0x95F07);
    test->internal().gateOffsetPerSlot[2] = test->gateOffset(2);
    test->record().gateWordsPerSlot[2] = 1; // gate 1 has no word in slot 2
    expectFailure(run({ 260, -1 }, grid), 0x95F02);
    RawScan_FreeRawScanDataBMemoryBlockNode(&test->record());
    expectFailure(run({ 258, -1 }, grid), 0x95F05);
}

// A lone operand whose word lies past the end of the gate body, the slot's
// header being the body's last word: an overrun, the cells before written.
TEST_F(RawScanExtractCScan, LoneOperandPastTheBodyIsAnOverrun)
{
    MemoryBlock* entries = nullptr;
    ASSERT_EQ(1, RawScan_GetRawScanGateValuesBody(&test->record(), 3, &entries));
    const uint32_t end = entries[0].size;
    const uint32_t header = RAWSCAN_GATE_HEADER + 2;
    std::memcpy(static_cast<unsigned char*>(entries[0].pointer) + end - 4, &header, 4);
    test->internal().gateOffsetPerSlot[2] = end;
    Grid grid(3, 1);
    expectFailure(run({ 258, -1 }, grid, 3, 1, 3, 1), RawScan_BlockOverrun);
    EXPECT_EQ(100 + 30 + 1, grid.cells[1][0]);
    EXPECT_EQ(-7, grid.cells[2][0]);
}

// A grid of no columns has no cells: its rows are not looked at, and may be
// missing.
TEST_F(RawScanExtractCScan, AGridOfNoColumnsNeedsNoRows)
{
    CScanGrid grid {};
    const std::vector<int32_t> program { 258, -1 };
    ASSERT_EQ(1, RawScan_ExtractCScan(program.data(), 0, 0, &test->record(), &grid, 3, 0));
    EXPECT_EQ(3u, grid.aScans);
    EXPECT_EQ(4u, grid.bScans);
    EXPECT_EQ(1u, grid.scale);
    ASSERT_EQ(1, RawScan_ExtractCScan(program.data(), 0, 0, &test->record(), &grid, 5, 0));
}

} // namespace
