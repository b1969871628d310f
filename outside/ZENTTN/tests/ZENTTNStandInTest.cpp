// The board driver library over the simulated board: settings kept per card
// and given back, scripted failures and the error service, the driver's
// error log, the peripherals and the call log.

#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include "RawScanExtract.h"
#include "SimBoardRegistry.h"
#include "ZENTDataCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

namespace zenttn {

// googletest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of TNCall. With it a failed comparison of call logs shows readable calls, for instance
// TN_SetZeroOffset(0, -5).
void PrintTo(const TNCall& call, std::ostream* out)
{
    *out << call.function << "(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i)
        *out << (i ? ", " : "") << call.arguments[i];
    *out << ")";
}

} // namespace zenttn

namespace {

using zenttn::TNCall;

// The card, the scripted failures and both logs are reached through free functions and outlive
// each test object, so every test first puts card 0 back to a default state. Tests may therefore
// run alone or in any order.
class ZENTTNStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fatal on purpose: the next line dereferences the pointer, and a fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_NE(nullptr, zenttn::getCard(0));
        ASSERT_TRUE(zenttn::getCard(0)->reset(simboard::SimDriverState {}));
        zenttn::clearFailures();
        TN_ClearErrorLog();
        // Cleared last, so that no driver call made by the setup itself can remain in a log that a
        // test compares entry by entry.
        zenttn::clearCallLog();
    }
    // A failure scripted with a count of -1 does not wear off by itself, so it is removed here
    // even when an assertion ended the test early.
    void TearDown() override { zenttn::clearFailures(); }

    // Returns a snapshot by value. Calls made afterwards do not show in it, so take a new one
    // after each change to be checked.
    simboard::SimDriverState state() const { return zenttn::getCard(0)->getState(); }
};

TEST_F(ZENTTNStandIn, SettersComeBackThroughTheirGetters)
{
    ASSERT_EQ(1, TN_SetTriggerSelect(0, 2));
    ASSERT_EQ(1, TN_SetNumberOfSamples(0, 1024));
    ASSERT_EQ(1, TN_SetZeroOffset(0, -37));
    // The fraction has to fit its bit count: 0x2A is 42, below 2^8 = 256.
    ASSERT_EQ(1, TN_SetFractionalNumberOfEncoderClicksPerBScan(0, 0x2A, 8));
    std::uint32_t mode = 0, samples = 0, fraction = 0, bits = 0;
    std::int32_t offset = 0;
    ASSERT_EQ(1, TN_GetTriggerSelect(0, &mode));
    ASSERT_EQ(1, TN_GetNumberOfSamples(0, &samples));
    ASSERT_EQ(1, TN_GetZeroOffset(0, &offset));
    ASSERT_EQ(1, TN_GetFractionalNumberOfEncoderClicksPerBScan(0, &fraction, &bits));
    EXPECT_EQ(2u, mode);
    EXPECT_EQ(1024u, samples);
    EXPECT_EQ(-37, offset);
    EXPECT_EQ(0x2Au, fraction);
    EXPECT_EQ(8u, bits);

    // Values without a getter are kept in the card's state.
    ASSERT_EQ(1, TN_SetWaterPumpState(0, 1));
    ASSERT_EQ(1, TN_SetDIBoardState(0, 1));
    ASSERT_EQ(1, TN_SetStartDelay(0, 40));
    ASSERT_EQ(1, TN_SetRectifierMode(0, 3));
    // After the card come the element, the slot in the sequence and the A-scan position, so 9 and
    // 5 both land in pingPong[2].
    ASSERT_EQ(1, TN_SetPingPongSequenceElement(0, 9, 2, 5));
    const simboard::SimDriverState s = state();
    EXPECT_EQ(1u, s.waterPump);
    EXPECT_EQ(1u, s.diBoardState);
    EXPECT_EQ(40u, s.startDelay);
    EXPECT_EQ(3u, s.rectifierMode);
    EXPECT_EQ(9u, s.pingPong[2].element);
    EXPECT_EQ(5u, s.pingPong[2].aScanPosition);

    // The count is planted directly in the card's state, which tests the getter without having to
    // provoke four accesses.
    zenttn::getCard(0)->modify([](simboard::SimDriverState& st) { st.outOfRangeAccesses = 4; });
    std::uint32_t count = 0;
    ASSERT_EQ(1, TN_GetOutOfRangeAccessCount(0, &count));
    EXPECT_EQ(4u, count);
}

TEST_F(ZENTTNStandIn, EncodersAreCountersThatResetToZero)
{
    // Six counters, one of them negative to show that the sign survives. Encoders 4 and 5 hold
    // different values, so a reset of the wrong one would be noticed.
    zenttn::getCard(0)->modify([](simboard::SimDriverState& st) { st.encoders = { -3000, 5, 0, 0, 17, 16 }; });
    std::int32_t count = 0;
    ASSERT_EQ(1, TN_GetEncoderOutput(0, 0, &count));
    EXPECT_EQ(-3000, count);
    ASSERT_EQ(1, TN_SetResetEncoderOutput(0, 4));
    ASSERT_EQ(1, TN_GetEncoderOutput(0, 4, &count));
    EXPECT_EQ(0, count);
    // The neighbour of the reset encoder must still hold its own count.
    ASSERT_EQ(1, TN_GetEncoderOutput(0, 5, &count));
    EXPECT_EQ(16, count);
}

TEST_F(ZENTTNStandIn, GateRecordsKeepTheirDefaultsAndComeBackAsWritten)
{
    // On a fresh card word 0 of each record is the gate's own number and word 4 says that no other
    // gate triggers it.
    for (std::uint32_t g = 0; g < TN_GATES; ++g) {
        std::uint32_t record[TN_GATE_RECORD_WORDS];
        ASSERT_EQ(1, TN_GetGate(0, g, record));
        EXPECT_EQ(g, record[0]);
        EXPECT_EQ(static_cast<std::uint32_t>(TN_NO_TRIGGER_GATE), record[4]);
        for (int w = 11; w < TN_GATE_RECORD_WORDS; ++w)
            EXPECT_EQ(0u, record[w]) << "word " << w;
    }

    std::uint32_t record[TN_GATE_RECORD_WORDS];
    // Starts from the card's own record, so the words not set below keep valid values and word 0
    // already holds 2. TN_AddGate takes no gate number of its own; the record carries it.
    ASSERT_EQ(1, TN_GetGate(0, 2, record));
    record[1] = 150;
    record[2] = 450;
    record[3] = 1023;
    record[4] = 1;
    record[5] = 2;
    record[8] = 1;
    // TNGateInfo is not checked for this word; only the comparison of the whole record shows that
    // it was kept.
    record[17] = 0xABCD;
    ASSERT_EQ(1, TN_AddGate(0, record));

    std::uint32_t back[TN_GATE_RECORD_WORDS];
    ASSERT_EQ(1, TN_GetGate(0, 2, back));
    // Compares all the words at once, so a word dropped or altered on the way through the card
    // fails here even if no named field covers it.
    EXPECT_EQ(0, std::memcmp(record, back, sizeof record));
    TNGateInfo info {};
    // The arguments are card, channel and gate. The named fields must agree with words 0 to 5 of
    // the record just written.
    ASSERT_EQ(1, TN_GetGate2(0, 0, 2, &info));
    EXPECT_EQ(2u, info.number);
    EXPECT_EQ(150u, info.start);
    EXPECT_EQ(450u, info.end);
    EXPECT_EQ(1023u, info.threshold);
    EXPECT_EQ(1u, info.trigger);
    EXPECT_EQ(2u, info.polarity);

    // An active gate gives the board's banks one gate word per set.
    EXPECT_EQ(1u, zenttn::getCard(0)->getBanks().getLayout().getFormat().gateWordsPerSlot.at(0));
}

TEST_F(ZENTTNStandIn, AutomaticBScanRateIsThePulseRateOverTheAScans)
{
    ASSERT_EQ(1, TN_SetRepetitionRate(0, 15000));
    ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(0, 64));
    ASSERT_EQ(1, TN_AutoSetBScanRepetitionRate(0));
    std::uint32_t rate = 0;
    ASSERT_EQ(1, TN_GetBScanRepetitionRate(0, &rate));
    // The division drops the remainder: 15000 / 64 is 234.375, and the rate read back is 234.
    EXPECT_EQ(15000u / 64u, rate);
    // An explicit rate replaces the one worked out automatically.
    ASSERT_EQ(1, TN_SetBScanRepetitionRate(0, 1)) << "a paused map runs at 1 B-scan a second";
    ASSERT_EQ(1, TN_GetBScanRepetitionRate(0, &rate));
    EXPECT_EQ(1u, rate);
}

// A load is a sequence of calls: start, one or more blocks of values, finish. The blocks are
// appended in call order, and a block or a finish outside a started load is refused.
TEST_F(ZENTTNStandIn, TCGLoadsKeepTheirCodesFromStartToFinish)
{
    const std::uint16_t first[3] = { 10, 20, 30 };
    const std::uint16_t second[2] = { 40, 50 };
    EXPECT_EQ(0, TN_SetTCGValuesNormalised(0, first, 3)) << "values before a start";
    EXPECT_EQ(static_cast<std::uint32_t>(TN_TCGLoadNotStarted), TN_GetLastError());
    // The mode and step given here are read back from the state below as tcgMode and tcgStep.
    ASSERT_EQ(1, TN_SetTCGNormalisedStart(0, 2, 4));
    ASSERT_EQ(1, TN_SetTCGValuesNormalised(0, first, 3));
    ASSERT_EQ(1, TN_SetTCGValuesNormalised(0, second, 2));
    ASSERT_EQ(1, TN_SetTCGNormalisedFinish(0));
    const simboard::SimDriverState s = state();
    EXPECT_EQ(2u, s.tcgMode);
    EXPECT_EQ(4u, s.tcgStep);
    EXPECT_EQ((std::vector<std::uint16_t> { 10, 20, 30, 40, 50 }), s.tcgCodes);
    // Two blocks of values between one start and one finish count as a single load.
    EXPECT_EQ(1u, s.tcgLoads);
    EXPECT_EQ(0, TN_SetTCGNormalisedFinish(0)) << "a finish without a start";
}

// The calls are plain function pointers, which works because the lambdas in the table capture
// nothing. A new row must likewise keep its variables inside its lambda.
struct BadCall {
    const char* what;
    std::int32_t (*call)();
    std::uint32_t code;
};

TEST_F(ZENTTNStandIn, BadArgumentsFailWithTheDriversCodes)
{
    // Several rows sit just outside a range: with 4 bits the largest fraction is 15, so 16 is
    // refused. The last row differs in kind: 0xFFFF samples is refused for lack of board memory,
    // not as an invalid parameter. TN_Uninitialise fails because the fixture's reset leaves the
    // card uninitialised.
    const BadCall calls[] = {
        { "trigger mode 0", [] { return TN_SetTriggerSelect(0, 0); }, TN_InvalidParameter },
        { "trigger mode 4", [] { return TN_SetTriggerSelect(0, 4); }, TN_InvalidParameter },
        { "no samples", [] { return TN_SetNumberOfSamples(0, 0); }, TN_InvalidParameter },
        { "129 A-scans", [] { return TN_SetNumberOfAScansPerBScan(0, 129); }, TN_InvalidParameter },
        { "rectifier 4", [] { return TN_SetRectifierMode(0, 4); }, TN_InvalidParameter },
        { "gate 8",
            [] {
                std::uint32_t r[TN_GATE_RECORD_WORDS];
                return TN_GetGate(0, 8, r);
            },
            TN_InvalidParameter },
        { "channel 1",
            [] {
                TNGateInfo i;
                return TN_GetGate2(0, 1, 0, &i);
            },
            TN_InvalidParameter },
        { "encoder 6", [] { return TN_SetResetEncoderOutput(0, 6); }, TN_InvalidParameter },
        { "fraction beyond its bits", [] { return TN_SetFractionalNumberOfEncoderClicksPerBScan(0, 16, 4); },
            TN_InvalidParameter },
        { "B-scan rate 0", [] { return TN_SetBScanRepetitionRate(0, 0); }, TN_InvalidParameter },
        { "no card 1", [] { return TN_SetTriggerSelect(1, 1); }, TN_InvalidCardIndex },
        { "card -1", [] { return TN_SetTriggerSelect(-1, 1); }, TN_InvalidCardIndex },
        { "null output", [] { return TN_GetNumberOfSamples(0, nullptr); }, TN_NullPointer },
        { "null record", [] { return TN_AddGate(0, nullptr); }, TN_NullPointer },
        { "uninitialised card", [] { return TN_Uninitialise(0); }, TN_NotInitialised },
        { "samples beyond the board's memory", [] { return TN_SetNumberOfSamples(0, 0xFFFF); },
            TN_DoesNotFitBoardMemory },
    };
    // Non-fatal checks let the whole table run, and each message names its row. The code is read
    // straight after the call, before another driver call could replace it.
    for (const BadCall& c : calls) {
        EXPECT_EQ(0, c.call()) << c.what;
        EXPECT_EQ(c.code, TN_GetLastError()) << c.what;
        // A code without a text reads as "Unknown", so this also demands a text for every code in
        // the table.
        EXPECT_STRNE("Unknown", TN_GetCodeString(c.code)) << c.what;
    }
    std::uint32_t samples = 0;
    ASSERT_EQ(1, TN_GetNumberOfSamples(0, &samples));
    // 512 is the sample count of a fresh card; the rows that tried 0 and 0xFFFF must not have
    // touched it.
    EXPECT_EQ(512u, samples) << "refused settings leave the card as it was";
}

// The maximum reported by the driver has to be exact: it is accepted, it leaves room for all the
// gates, and one sample more is refused.
TEST_F(ZENTTNStandIn, TheMostSamplesTheMemoryHoldsFitWithEveryGateActiveAndOneMoreDoesNot)
{
    struct Case {
        const char* what;
        std::uint32_t aScans;
        std::uint32_t activeGates;
    };
    // The order matters: the second row is compared with the answer of the first through previous,
    // so the two rows with 64 A-scans must stay next to each other.
    const Case cases[] = {
        { "64 A-scans, no gate", 64, 0 },
        { "64 A-scans, two gates", 64, 2 },
        { "57 A-scans, every gate", 57, TN_GATES },
        { "1 A-scan", 1, 0 },
    };
    // Reads the gate's record, sets its active word and writes it back, leaving the other words
    // alone. The result is 1 only if both driver calls succeed.
    const auto activate = [](std::uint32_t gate) {
        std::uint32_t record[TN_GATE_RECORD_WORDS];
        if (TN_GetGate(0, gate, record) != 1) {
            return 0;
        }
        record[8] = 1;
        return TN_AddGate(0, record);
    };
    std::uint32_t previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(zenttn::getCard(0)->reset(simboard::SimDriverState {}));
        // A small sample count comes first, to leave memory for the A-scan count and the gates
        // that are set before the maximum is asked for.
        ASSERT_EQ(1, TN_SetNumberOfSamples(0, 16));
        ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(0, c.aScans));
        for (std::uint32_t g = 0; g < c.activeGates; ++g) {
            ASSERT_EQ(1, activate(g));
        }
        std::uint32_t most = 0;
        ASSERT_EQ(1, TN_GetMaximumNumberOfSamples(0, &most));
        // A maximum above the present 16 shows that the driver did not simply return the current
        // setting.
        ASSERT_GT(most, 16u);
        // The answer is the same whichever gates are active.
        if (c.aScans == 64 && c.activeGates != 0) {
            // The room for gates is counted whether or not they are active, so two active gates
            // must give the same maximum as none.
            EXPECT_EQ(previous, most);
        }
        previous = most;
        // It fits, and so does every gate afterwards; one sample more does not.
        EXPECT_EQ(1, TN_SetNumberOfSamples(0, most));
        // Activating the gates after the samples are at their maximum proves that the answer
        // really left space for them.
        for (std::uint32_t g = 0; g < TN_GATES; ++g) {
            EXPECT_EQ(1, activate(g)) << "gate " << g;
        }
        // One sample more is tried only below 0xFFFF, where the refusal must name the board's
        // memory as the limit.
        if (most < 0xFFFF) {
            EXPECT_EQ(0, TN_SetNumberOfSamples(0, most + 1));
            EXPECT_EQ(static_cast<std::uint32_t>(TN_DoesNotFitBoardMemory), TN_GetLastError());
        }
        std::uint32_t samples = 0;
        ASSERT_EQ(1, TN_GetNumberOfSamples(0, &samples));
        // The refused attempt with one sample more must leave the accepted maximum in place.
        EXPECT_EQ(most, samples);
    }
    EXPECT_EQ(0, TN_GetMaximumNumberOfSamples(0, nullptr));
    EXPECT_EQ(static_cast<std::uint32_t>(TN_NullPointer), TN_GetLastError());
}

TEST_F(ZENTTNStandIn, AScriptedFailureReturnsZeroWithItsCodeAndText)
{
    // Without further arguments the failure applies to one call. The driver returns 0 before
    // changing anything, and the scripted text then belongs to the code.
    zenttn::setFailure("TN_SetNumberOfSamples", 0x10042, "sampler offline");
    EXPECT_EQ(0, TN_SetNumberOfSamples(0, 1024));
    EXPECT_EQ(0x10042u, TN_GetLastError());
    EXPECT_STREQ("sampler offline", TN_GetCodeString(0x10042));
    std::uint32_t samples = 0;
    ASSERT_EQ(1, TN_GetNumberOfSamples(0, &samples));
    EXPECT_EQ(512u, samples) << "a failed call changes nothing";
    EXPECT_EQ(1, TN_SetNumberOfSamples(0, 1024)) << "a failure scripted once";
}

TEST_F(ZENTTNStandIn, AFailureScriptedFromAGivenCallOnKeepsFailing)
{
    // The last two arguments mean no limit on the number of failures and two calls let through
    // first, which gives the results 1, 1, 0, 0, 0.
    zenttn::setFailure("TN_SetForceBScanTrigger", 0x30005, "no data yet", -1, 2);
    std::vector<std::int32_t> results;
    for (int i = 0; i < 5; ++i)
        results.push_back(TN_SetForceBScanTrigger(0));
    EXPECT_EQ((std::vector<std::int32_t> { 1, 1, 0, 0, 0 }), results);
    EXPECT_EQ(0x30005u, TN_GetLastError());
    // Only the two calls that succeeded may have forced a trigger; the three failing ones leave
    // the state alone.
    EXPECT_EQ(2u, state().forcedTriggers);
    EXPECT_EQ(1, TN_SetTriggerSelect(0, 1)) << "other functions run";
}

TEST_F(ZENTTNStandIn, TheLastErrorIsTheCallingThreadsWhicheverLibraryRecordedIt)
{
    RawScan record {};
    std::int16_t samples[4];
    // The zeroed record has nothing to extract, so the extraction library fails on this thread and
    // leaves the error checked below.
    ASSERT_EQ(0, RawScan_ExtractAScan(0, 0, &record, samples, 4));
    // A driver failure on another thread leaves this thread's error alone.
    std::thread other([] { EXPECT_EQ(0, TN_SetTriggerSelect(0, 9)); });
    // Joining first ensures that the other thread's failure has already happened when this
    // thread's error is read.
    other.join();
    EXPECT_EQ(0x95E07u, TN_GetLastError());
    // Both libraries must give the same text for a code that the extraction library recorded.
    EXPECT_STREQ(RawScan_GetCodeString(0x95E07), TN_GetCodeString(0x95E07));
    // The trailing space belongs to the text and is compared exactly.
    EXPECT_STREQ("DC_NoDataAvailable ", TN_GetCodeString(0x30005));
    EXPECT_STREQ("Unknown", TN_GetCodeString(0x7F0001));
}

TEST_F(ZENTTNStandIn, ErrorLogLinesAreCutTo499BytesAndAZero)
{
    zenttn::addErrorLogLine(std::string(700, 'x'));
    zenttn::addErrorLogLine("short");
    ASSERT_EQ(2, TN_ReturnNumberOfErrorLogLines());
    // The buffer is longer than a log line and filled with a marker, so a write past the end of
    // the line can be seen.
    char buffer[TN_ERROR_LOG_LINE_SIZE + 200];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(1, TN_GetErrorLogLine(0, buffer, TN_ERROR_LOG_LINE_SIZE));
    EXPECT_EQ(499u, std::strlen(buffer));
    // The 499 characters take indices 0 to 498 and the zero takes 499, so index 500 is the first
    // that must keep its marker.
    EXPECT_EQ('#', buffer[500]) << "nothing written past the line's zero";
    ASSERT_EQ(1, TN_GetErrorLogLine(0, buffer, sizeof buffer));
    EXPECT_EQ(499u, std::strlen(buffer)) << "a bigger buffer gets no more";
    // The caller's size includes the zero: 10 bytes give 9 characters.
    ASSERT_EQ(1, TN_GetErrorLogLine(0, buffer, 10));
    EXPECT_STREQ("xxxxxxxxx", buffer);
    ASSERT_EQ(1, TN_GetErrorLogLine(1, buffer, TN_ERROR_LOG_LINE_SIZE));
    EXPECT_STREQ("short", buffer);
    // Two lines have indices 0 and 1, so index 2 is refused; so is a size of 0, which has no room
    // even for the zero.
    EXPECT_EQ(0, TN_GetErrorLogLine(2, buffer, TN_ERROR_LOG_LINE_SIZE));
    EXPECT_EQ(0, TN_GetErrorLogLine(0, buffer, 0));
    ASSERT_EQ(1, TN_ClearErrorLog());
    EXPECT_EQ(0, TN_ReturnNumberOfErrorLogLines());
}

TEST_F(ZENTTNStandIn, TheButtonReadsReleasedUnlessPressed)
{
    std::vector<std::uint32_t> seen;
    // The press lasts for two reads of the port, after which the button reads as released again.
    zenttn::pressButton(0, 2);
    for (int poll = 0; poll < 4; ++poll) {
        std::uint32_t bits = 0;
        ASSERT_EQ(1, TN_GetPeripheralIOBank0(0, &bits));
        // The bit is set while the button is up, so a pressed button reads as 0. The mask removes
        // the other bits of the port.
        seen.push_back(bits & TN_WATER_PUMP_BUTTON_RELEASED);
    }
    EXPECT_EQ(
        (std::vector<std::uint32_t> { 0, 0, TN_WATER_PUMP_BUTTON_RELEASED, TN_WATER_PUMP_BUTTON_RELEASED }), seen);
}

TEST_F(ZENTTNStandIn, TheCallLogHoldsEveryCallWithItsArgumentsInOrder)
{
    // The words after the third are zero, which the padding of the expected arguments below relies
    // on.
    std::uint32_t record[TN_GATE_RECORD_WORDS] = { 3, 10, 20 };
    std::uint32_t count = 0;
    // Makes one call in the sequence fail, to show that the log records calls and not just
    // successes.
    zenttn::setFailure("TN_SetStartDelay", 0x10002, "bad");
    TN_SetNumberOfSamples(0, 256);
    TN_SetZeroOffset(0, -5);
    TN_AddGate(0, record);
    TN_SetStartDelay(0, 7);
    // The log entry for this call has no arguments: the output pointer is not recorded.
    TN_PCIEnumerate(&count);
    TN_SetPingPongSequenceElement(0, 4, 1, 2);

    std::vector<std::int64_t> gate { 0, 3, 10, 20 };
    // A gate call logs the card number followed by every word of its record, hence one entry more
    // than the record has words.
    gate.resize(1 + TN_GATE_RECORD_WORDS);
    const std::vector<TNCall> expected {
        { "TN_SetNumberOfSamples", { 0, 256 } },
        { "TN_SetZeroOffset", { 0, -5 } },
        { "TN_AddGate", gate },
        { "TN_SetStartDelay", { 0, 7 } },
        { "TN_PCIEnumerate", {} },
        { "TN_SetPingPongSequenceElement", { 0, 4, 1, 2 } },
    };
    EXPECT_EQ(expected, zenttn::getCallLog()) << "failed calls are logged too";
    zenttn::clearCallLog();
    EXPECT_TRUE(zenttn::getCallLog().empty());
}

// A full log drops its oldest calls and still lists the rest oldest first,
// also after a clear.
TEST_F(ZENTTNStandIn, AFullCallLogKeepsTheNewestCallsInOrder)
{
    // The second round starts after a clear and overfills the log by 1003 calls instead of 3, so
    // the order is checked with the oldest entry at another place.
    for (int round = 0; round < 2; ++round) {
        const std::size_t extra = 3 + std::size_t(round) * 1000;
        for (std::size_t i = 0; i < zenttn::kCallLogCapacity + extra; ++i) {
            // The argument is derived from the call's number, so an entry tells which call it came
            // from. The result is not checked, since refused calls are logged as well.
            TN_SetNumberOfSamples(0, std::int32_t(i % 4096 + 16));
        }
        const std::vector<TNCall> log = zenttn::getCallLog();
        ASSERT_EQ(zenttn::kCallLogCapacity, log.size());
        for (std::size_t k = 0; k < log.size(); k += 997) {
            // The first extra calls have been dropped, so entry k is call extra + k. In the first
            // round entry 0 is call 3, with the argument 3 + 16 = 19.
            const std::size_t call = extra + k;
            ASSERT_EQ((std::vector<std::int64_t> { 0, std::int64_t(call % 4096 + 16) }), log[k].arguments) << k;
        }
        EXPECT_EQ((std::vector<std::int64_t> { 0, std::int64_t((zenttn::kCallLogCapacity + extra - 1) % 4096 + 16) }),
            log.back().arguments);
        zenttn::clearCallLog();
        EXPECT_TRUE(zenttn::getCallLog().empty());
    }
}

TEST_F(ZENTTNStandIn, RecordsAreDescribedFromTheDriversSettings)
{
    ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(0, 4));
    ASSERT_EQ(1, TN_SetNumberOfSamples(0, 100));
    ASSERT_EQ(1, TN_SetSignAndMagnitudeMode(0, 1));
    // Slot 0 makes A-scan 2 and slot 2 makes A-scan 0.
    ASSERT_EQ(1, TN_SetPingPongSequenceElement(0, 7, 0, 2));
    ASSERT_EQ(1, TN_SetPingPongSequenceElement(0, 5, 2, 0));
    // Two active gates make two gate words in every slot, as checked below.
    for (std::uint32_t g : { 1u, 3u }) {
        std::uint32_t record[TN_GATE_RECORD_WORDS];
        ASSERT_EQ(1, TN_GetGate(0, g, record));
        record[8] = 1;
        record[11] = 4; // selection type
        ASSERT_EQ(1, TN_AddGate(0, record));
    }

    const DCConfiguration c = zenttn::makeDataCollectionConfiguration(1, true);
    RawScanInternal internal {};
    RawScan record {};
    // The slot order, trailer and block sizes are written through this pointer, so it must be set
    // before fillRecord is called.
    record.internal = &internal;
    ASSERT_EQ(1, c.fillRecord(0, &record, 0));
    EXPECT_EQ(4u, record.aScansPerBScan);
    EXPECT_EQ(0u, record.bScanCount) << "no bank is waiting";
    EXPECT_EQ(2u, record.storageMode);
    EXPECT_EQ(7u, internal.trailerWords);
    // This is the ping-pong sequence inverted: A-scan 0 comes from slot 2 and A-scan 2 from slot
    // 0, while slots 1 and 3 keep their own positions.
    const std::uint16_t slots[4] = { 2, 1, 0, 3 };
    for (std::uint32_t a = 0; a < 4; ++a) {
        EXPECT_EQ(100u, record.samplesPerSlot[a]);
        EXPECT_EQ(2u, record.gateWordsPerSlot[a]);
        EXPECT_EQ(slots[a], internal.slotOfAScan[a]) << "A-scan " << a;
        for (int g = 0; g < TN_GATES; ++g)
            EXPECT_EQ(g == 1 || g == 3 ? 1 : 0, record.gates[a][g].enabled) << "gate " << g;
    }
    // The offsets handed to the data collection must be those by which the simulated board lays
    // out its banks, or samples and gate words would be read from the wrong places.
    const simboard::SimBoardBankLayout& layout = zenttn::getCard(0)->getBanks().getLayout();
    EXPECT_EQ(layout.getGateBlockSize(), internal.gateBlockSize);
    EXPECT_EQ(static_cast<std::int32_t>(layout.getAScanOffset(3)), c.getAScanOffset(0, 3));
    EXPECT_EQ(static_cast<std::int32_t>(layout.getGateOffset(2)), c.getGateOffset(0, 2));
    EXPECT_EQ(static_cast<std::int32_t>(layout.getAScanBlockSize()), c.getAScanBlockSize(0));
    EXPECT_EQ(100, c.getSamplesPerSlot(0, 1));
    EXPECT_EQ(1, c.isSignMagnitude(0));
    EXPECT_EQ(4, c.getGateSelectionType(0, 0, 3));
    EXPECT_EQ(0, c.getGateSelectionType(0, 0, 2));

    // The card lock may be taken again by the thread that holds it.
    c.lock(0);
    c.lock(0);
    c.unlock(0);
    c.unlock(0);
    std::thread other([&] {
        // This thread gets the lock only if the two unlocks above released both holds; otherwise
        // the join below would never return.
        c.lock(0);
        c.unlock(0);
    });
    other.join();
}

TEST_F(ZENTTNStandIn, EverySlotDescribesEveryGateAsItsRecordSays)
{
    ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(0, 6));
    struct GateChange {
        std::uint32_t gate, active, trigger, selection, peak;
    };
    // Words 4, 8, 11 and 12 of a record: trigger, active, selection type and
    // peak mode; an inactive gate keeps its other words in its description.
    for (const GateChange& change : { GateChange { 1, 1, 15, 4, 1 }, GateChange { 3, 1, 1, 2, 0 },
             GateChange { 6, 0, 3, 5, 1 }, GateChange { 7, 1, 6, 0, 1 } }) {
        std::uint32_t record[TN_GATE_RECORD_WORDS];
        ASSERT_EQ(1, TN_GetGate(0, change.gate, record));
        record[4] = change.trigger;
        record[8] = change.active;
        record[11] = change.selection;
        record[12] = change.peak;
        ASSERT_EQ(1, TN_AddGate(0, record)) << "gate " << change.gate;
    }
    // The expectation is built from the records read back from the driver, so it also covers the
    // gates that were left at their defaults.
    GateDescription expected[TN_GATES] = {};
    for (int g = 0; g < TN_GATES; ++g) {
        std::uint32_t record[TN_GATE_RECORD_WORDS];
        ASSERT_EQ(1, TN_GetGate(0, std::uint32_t(g), record));
        expected[g].enabled = record[8] != 0 ? 1 : 0;
        expected[g].peakMode = record[12] != 0 ? 1 : 0;
        expected[g].ownValidity = 1;
        // Trigger words above the extraction library's no-trigger value are brought down to it,
        // because the driver's own no-trigger word may be larger.
        expected[g].triggerGate = std::int32_t(std::min<std::uint32_t>(record[4], RAWSCAN_NO_TRIGGER_GATE));
        expected[g].selectionType = std::int32_t(record[11]);
    }
    // These checks guard the expectation itself: if the changed records had not been kept, the
    // comparison below could pass on defaults alone.
    ASSERT_EQ(1, expected[1].enabled);
    ASSERT_EQ(1, expected[3].triggerGate);
    ASSERT_EQ(0, expected[6].enabled);
    ASSERT_EQ(1, expected[6].peakMode);

    const DCConfiguration c = zenttn::makeDataCollectionConfiguration(1, true);
    RawScanInternal internal {};
    RawScan record {};
    record.internal = &internal;
    // What an earlier record left must not show through.
    std::memset(record.gates, 0x5A, sizeof record.gates);
    ASSERT_EQ(1, c.fillRecord(0, &record, 0));
    ASSERT_EQ(6u, record.aScansPerBScan);
    // Only the slots in use are compared. Gate settings belong to the card, so all six slots must
    // describe the same eight gates alike.
    for (std::uint32_t a = 0; a < record.aScansPerBScan; ++a) {
        for (int g = 0; g < TN_GATES; ++g) {
            const GateDescription& d = record.gates[a][g];
            EXPECT_EQ(expected[g].enabled, d.enabled) << "slot " << a << " gate " << g;
            EXPECT_EQ(expected[g].peakMode, d.peakMode) << "slot " << a << " gate " << g;
            EXPECT_EQ(expected[g].ownValidity, d.ownValidity) << "slot " << a << " gate " << g;
            EXPECT_EQ(expected[g].triggerGate, d.triggerGate) << "slot " << a << " gate " << g;
            EXPECT_EQ(expected[g].selectionType, d.selectionType) << "slot " << a << " gate " << g;
        }
    }
}

// With no cards the enumeration still succeeds and overwrites the 7 with 0, while a setter on card
// 0 fails. With three cards the highest index, 2, must accept a setting.
TEST_F(ZENTTNStandIn, EnumerationReportsTheSimulatedBoards)
{
    std::uint32_t count = 0;
    ASSERT_EQ(1, TN_PCIEnumerate(&count));
    EXPECT_EQ(1u, count);
    // Other numbers of cards replace the boards: in a child process.
    EXPECT_EXIT(
        {
            zenttn::setNumberOfCards(0);
            std::uint32_t none = 7;
            const bool empty = TN_PCIEnumerate(&none) == 1 && none == 0 && TN_SetTriggerSelect(0, 1) == 0;
            zenttn::setNumberOfCards(3);
            std::uint32_t three = 0;
            const bool many = TN_PCIEnumerate(&three) == 1 && three == 3 && TN_SetTriggerSelect(2, 1) == 1;
            std::exit(empty && many ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
