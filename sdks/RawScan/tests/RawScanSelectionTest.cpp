/*
 * Checks how a B-scan is chosen for a gate and how amplitude and depth values are then read from
 * the chosen gate words. The fixture builds a small record and each test plants gate words, sets
 * selection types or internal settings, and calls the extract functions on slot 1. The arrays
 * passed to the value functions are both input and output: what they hold on entry is the held
 * value that new candidates must reach. The last test runs selections on two records at once.
 */
#include "RawScanSelection.h"
#include "RawScanTestRecord.h"
#include "ZENTError.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>

namespace {

using Values = std::array<int16_t, 8>;

// Two slots of three enabled gates in three B-scans.
class RawScanSelection : public ::testing::Test {
protected:
    // Replaces the fixture's record with a fresh one, so gate words and settings made before the
    // call are gone. The layout gives each set 16 bytes, a header word and three gate words.
    void build(uint32_t sets)
    {
        RawScanTestLayout layout;
        layout.aScans = 2;
        layout.gateWords = 3;
        layout.bScans = 3;
        layout.aScanBScans = 3;
        layout.sets = sets;
        test = std::make_unique<RawScanTestRecord>(layout);
        ASSERT_TRUE(test->built());
        test->fillGateHeaders();
        // Selection type 0 takes the last B-scan, index 2 here, so a test that sets no other type
        // reads its values from there.
        for (uint32_t g = 0; g < 3; ++g)
            test->record().gates[1][g].selectionType = 0;
    }
    // One set per slot is the default; a test that needs interleaved sets builds again. A fatal
    // failure here keeps the test body from running on an unbuilt record.
    void SetUp() override { build(1); }
    RawScan* record() { return &test->record(); }
    // Amplitudes of gate 0 in slot 1 for the three B-scans, time of flight 9.
    void amplitudes(int32_t a0, int32_t a1, int32_t a2)
    {
        const int32_t values[] = { a0, a1, a2 };
        for (uint32_t b = 0; b < 3; ++b)
            test->setGateWord(b, 1, 0, 0, RawScanTestRecord::gateWord(values[b], 9));
    }
    // These settings live in the record's internal part, so they hold for this record only and can
    // be changed between two calls on the same gate words.
    void spikeWindow(int32_t halfWindow, float factor)
    {
        test->internal().selectionHalfWindow = halfWindow;
        test->internal().selectionSpikeFactor = factor;
    }
    std::unique_ptr<RawScanTestRecord> test;
};

// With factor 0.5 the middle B-scan is a spike: 100 x 0.5 = 50 is still above its neighbours of
// 10. Once it is masked, B-scans 0 and 2 tie at 10 and the later one is expected. With factor
// 0.05, 100 scales to 5, so B-scan 1 stays and wins as the largest.
TEST_F(RawScanSelection, SpikeIsSkipped)
{
    amplitudes(10, 100, 10);
    spikeWindow(1, 0.5f);
    const Values held {};
    EXPECT_EQ(2, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 1, 0, held.data(), held.data()));
    spikeWindow(1, 0.05f); // 5 is below every neighbour: nothing masked
    EXPECT_EQ(1, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 1, 0, held.data(), held.data()));
}

// The same amplitudes and factor as for the spike, but with no neighbours to compare against the
// 100 stays eligible. The rest of the test varies the held value, for type 1 (largest) and type 2
// (smallest).
TEST_F(RawScanSelection, HalfWindowZeroMasksNothing)
{
    amplitudes(10, 100, 10);
    spikeWindow(0, 0.5f);
    Values held {};
    EXPECT_EQ(1, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 1, 0, held.data(), held.data()));
    // 100 is not smaller than the held 50 but both 10s are, and of these equals the later B-scan
    // is expected.
    held[0] = 50;
    EXPECT_EQ(2, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 2, 0, held.data(), held.data()));
    held[0] = 5; // the held value only moves towards smaller ones
    EXPECT_EQ(-1, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 2, 0, held.data(), held.data()));
    // An equal magnitude is enough: 100 against the held -100 still selects B-scan 1, where a
    // strict comparison would give -1.
    held[0] = -100; // compared by magnitude
    EXPECT_EQ(1, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 1, 0, held.data(), held.data()));
}

// These types ignore the amplitudes, which is why no gate words are planted. Type 0 gives the last
// B-scan, type 5 uses the gate number itself as the B-scan index, and type 9 gives the first. Only
// the types that compare gate values, such as 1 and 4, count as gate dependent.
TEST_F(RawScanSelection, FixedSelectionTypes)
{
    const Values held {};
    EXPECT_EQ(2, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 0, 0, held.data(), held.data()));
    EXPECT_EQ(1, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 5, 1, held.data(), held.data()));
    EXPECT_EQ(0, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 9, 1, held.data(), held.data()));
    // Type 5 for a gate number beyond the record's B-scans selects nothing.
    EXPECT_EQ(-1, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 5, 4, held.data(), held.data()));
    EXPECT_EQ(1, RawScan_ReturnIsSelectionGateDependent(1));
    EXPECT_EQ(1, RawScan_ReturnIsSelectionGateDependent(4));
    EXPECT_EQ(0, RawScan_ReturnIsSelectionGateDependent(0));
    EXPECT_EQ(0, RawScan_ReturnIsSelectionGateDependent(5));
}

// A refused index is reported twice, through the return value (-1 for an index, 0 for the value
// functions) and through the last error. Slot 32 and gate 8 are refused whatever the selection
// type.
TEST_F(RawScanSelection, BadSlotsAndGatesAreRefused)
{
    const Values held {};
    EXPECT_EQ(-1, RawScan_ExtractSelectSpecificBScanIndex(record(), 32, 0, 0, held.data(), held.data()));
    EXPECT_EQ(RawScan_IndexOutsideRecord, ZENT_GetLastError());
    EXPECT_EQ(-1, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 0, 8, held.data(), held.data()));
    EXPECT_EQ(RawScan_IndexOutsideRecord, ZENT_GetLastError());
    Values a {}, d {};
    EXPECT_EQ(0, RawScan_ExtractGateDepthValues(record(), 40, a.data(), d.data()));
    // The gate body is only 2 x 16 = 32 bytes, so this offset must be caught by the bounds check
    // before a word is read.
    test->internal().gateOffsetPerSlot[1] = 1u << 24; // words outside the gate body
    test->record().gates[1][0].selectionType = 1;
    EXPECT_EQ(0, RawScan_ExtractGateAmplitudeValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(RawScan_BlockOverrun, ZENT_GetLastError());
}

// Each gate of the slot follows its own selection type within one call, so the three enabled gates
// read from different B-scans.
TEST_F(RawScanSelection, AmplitudeValuesOfEachGate)
{
    amplitudes(10, 100, -20);
    test->setGateWord(2, 1, 0, 1, RawScanTestRecord::gateWord(33, 4));
    test->record().gates[1][0].selectionType = 1; // largest so far
    test->record().gates[1][1].selectionType = 0; // the last B-scan
    test->record().gates[1][2].selectionType = 5; // B-scan 2
    test->record().gates[1][3].selectionType = 0; // not enabled
    Values a {}, d {};
    // The -9 serves as marker and as held value. Gate 0 passes it because 100 exceeds its
    // magnitude of 9, and gates 2 and 3 must overwrite it with 0 instead of leaving it.
    a.fill(-9);
    ASSERT_EQ(1, RawScan_ExtractGateAmplitudeValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(100, a[0]);
    EXPECT_EQ(33, a[1]);
    EXPECT_EQ(0, a[2]); // B-scan 2 holds no valid word for gate 2
    EXPECT_EQ(0, a[3]);
    a[0] = 500; // nothing reaches the held value: it is kept
    ASSERT_EQ(1, RawScan_ExtractGateAmplitudeValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(500, a[0]);
}

// With two sets the depth is sets x (time of flight + 1) - set - 1. For time of flight 7 that is 2
// x 8 - 0 - 1 = 15 in set 0 and 2 x 8 - 1 - 1 = 14 in set 1.
TEST_F(RawScanSelection, DepthOfInterleavedSets)
{
    build(2);
    for (uint32_t b = 0; b < 3; ++b) {
        test->setGateWord(b, 1, 0, 0, RawScanTestRecord::gateWord(20, 7));
        test->setGateWord(b, 1, 1, 0, RawScanTestRecord::gateWord(30, 7));
    }
    Values a {}, d {};
    ASSERT_EQ(1, RawScan_ExtractGateDepthValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(14, d[0]); // set 0 gives 15, set 1 gives 14: the earlier wins
    EXPECT_EQ(0, d[4]);
    // Set 1 is lowered to 10 below so that set 0 has the larger amplitude. The expected depth then
    // moves from 14 to 15, which tells peak mode apart from taking the earlier set.
    test->record().gates[1][0].peakMode = 1; // the larger amplitude wins
    for (uint32_t b = 0; b < 3; ++b)
        test->setGateWord(b, 1, 1, 0, RawScanTestRecord::gateWord(10, 7));
    ASSERT_EQ(1, RawScan_ExtractGateDepthValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(15, d[0]);
    ASSERT_EQ(1, RawScan_ExtractGateAmplitudeValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(20, a[0]);
}

// A gate without validity of its own takes it from the gate its triggerGate names, and so on along
// the chain. Amplitude and time of flight are judged by separate bits, 29 and 28, so one can be
// valid without the other.
TEST_F(RawScanSelection, ValidityFollowsTheTriggerChain)
{
    // Gate 1 has no valid bits of its own.
    for (uint32_t b = 0; b < 3; ++b) {
        test->setGateWord(b, 1, 0, 0, RawScanTestRecord::gateWord(1, 1) & ~(1u << 29));
        test->setGateWord(b, 1, 0, 1, (44u << 16) | 3);
    }
    GateDescription& gate1 = test->record().gates[1][1];
    gate1.ownValidity = 0;
    gate1.triggerGate = RAWSCAN_NO_TRIGGER_GATE; // empty chain: valid in every set
    Values a {}, d {};
    ASSERT_EQ(1, RawScan_ExtractGateAmplitudeValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(44, a[1]);
    gate1.triggerGate = 0; // gate 0's amplitude bit is clear
    // The array still holds the 44 of the first call and would go in as the held value.
    a = {};
    ASSERT_EQ(1, RawScan_ExtractGateAmplitudeValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(0, a[1]);
    ASSERT_EQ(1, RawScan_ExtractGateDepthValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(3, d[1]); // its time-of-flight bit is set: 1 x (3 + 1) - 0 - 1
    GateDescription& gate2 = test->record().gates[1][2];
    gate2.ownValidity = 0;
    // Gates 1 and 2 now name each other and neither has validity of its own, so following the
    // chain must stop by itself or the call would never return.
    gate1.triggerGate = 2;
    gate2.triggerGate = 1; // a circle ends, as invalid
    ASSERT_EQ(1, RawScan_ExtractGateAmplitudeValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(0, a[1]);
    gate1.triggerGate = 12; // not a gate
    ASSERT_EQ(1, RawScan_ExtractGateAmplitudeValues(record(), 1, a.data(), d.data()));
    EXPECT_EQ(0, a[1]);
}

// The mask is library-wide: selections on two threads must not disturb
// each other.
TEST_F(RawScanSelection, SelectionsOnSeveralThreads)
{
    amplitudes(10, 100, 10);
    spikeWindow(1, 0.5f);
    RawScanTestLayout layout;
    layout.aScans = 2;
    layout.gateWords = 3;
    layout.bScans = 40;
    layout.aScanBScans = 1;
    RawScanTestRecord other(layout);
    ASSERT_TRUE(other.built());
    other.fillGateHeaders();
    for (uint32_t b = 0; b < 40; ++b)
        other.setGateWord(b, 1, 0, 0, RawScanTestRecord::gateWord(static_cast<int32_t>(b), 1));
    other.internal().selectionHalfWindow = 0;
    // A plain int is enough because only the worker writes it and the main thread reads it after
    // the join.
    int failures = 0;
    std::thread worker([&] {
        const Values held {};
        for (int i = 0; i < 200; ++i)
            failures
                += RawScan_ExtractSelectSpecificBScanIndex(&other.record(), 1, 1, 0, held.data(), held.data()) != 39;
    });
    const Values held {};
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(2, RawScan_ExtractSelectSpecificBScanIndex(record(), 1, 1, 0, held.data(), held.data()));
    worker.join();
    EXPECT_EQ(0, failures);
    // The join comes first, so no selection is running while the library is taken down and brought
    // up again.
    EXPECT_EQ(1, RawScan_Uninitialise());
    EXPECT_EQ(1, RawScan_Initialise());
}

} // namespace
