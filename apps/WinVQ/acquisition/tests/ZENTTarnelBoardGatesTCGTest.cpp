// The board's hardware gates and TCG over the simulated card: gate settings
// into the card's gate records, the flat, gradient and custom curves in
// codes, and the plain, normalised and armed loads with their block sizes.
#include "BoardInstanceTestSupport.h"
#include "BoardTestSupport.h"

#include "ZENTLogEntryCapture.h"
#include "ZENTTNDelayNormalisation.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTestThrow.h"
#include "ZENTVQGatesSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Each test drives a board object against a simulated card and checks the outcome on the card's
// side, in its gate records, its loaded TCG codes or its log of driver calls. The fixture ties the
// board to one card and one settings instance and empties the call log last. Gate tests hand a
// single setting to applyGateSetting and read the record back. TCG tests first store gain, mode
// and curve in the instance's settings and then call applyTCG, which takes the rest of the curve
// from those settings. Settings must therefore be stored before the load they are meant to affect.
constexpr std::int32_t card = 1;
constexpr std::int32_t instance = 41;

using GateRecord = std::array<std::uint32_t, TN_GATE_RECORD_WORDS>;

class ZENTTarnelBoardGatesTCG : public BoardTest::Fixture {
protected:
    // The indices are given before setUp runs. The log is cleared last, so the driver calls of the
    // set-up do not enter the counts and call lists of the tests.
    void SetUp() override
    {
        BoardTest::Fixture::SetUp();
        board.setCardIndex(card);
        board.setInstanceIndex(instance);
        board.setUp();
        zenttn::clearCallLog();
    }

    // Reads from the card, not from the board, so a test sees what really reached the driver. The
    // record starts zeroed and a failed read is reported without ending the test.
    GateRecord gate(std::uint32_t g)
    {
        GateRecord record {};
        EXPECT_EQ(1, TN_GetGate(card, g, record.data()));
        return record;
    }

    // Writes to the card behind the board's back, so values the board keeps itself, such as the
    // trigger gate, do not change. A failing assertion leaves this helper only; the calling test
    // runs on.
    void putGate(const GateRecord& record) { ASSERT_EQ(1, TN_AddGate(card, record.data())); }

    // The value keeps the type the caller passes: bool for isActive, unsigned for positions and
    // codes, double for threshold and velocity. The unit code follows from the field, with 1 for
    // the fields not named here.
    template <typename T> ZENTVQSetting gateSetting(std::int32_t g, ZENTVQGatesSettings::GateSetting field, T value)
    {
        const std::int32_t unit = field == ZENTVQGatesSettings::velocity                 ? 9
            : field == ZENTVQGatesSettings::start || field == ZENTVQGatesSettings::width ? 6
            : field == ZENTVQGatesSettings::threshold                                    ? 21
                                                                                         : 1;
        return ZENTVQSetting(instance, ZENTVQGatesSettings::gateSettingIndex(g, field), unit, value);
    }

    // The TCG load's calls, from disabling the TCG to enabling it again.
    static std::vector<zenttn::TNCall> tcgCalls()
    {
        std::vector<zenttn::TNCall> calls;
        for (const zenttn::TNCall& call : BoardTest::driverCalls()) {
            // The match is on part of the name, so it takes in setters such as TN_SetTCGEnable.
            // TN_GetNumberOfSamples has no TCG in its name and is admitted separately, as the load
            // reads the sample count too.
            if (call.function.find("TCG") != std::string::npos || call.function == "TN_GetNumberOfSamples") {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // One entry per block sent, in sending order: the vector's length is the number of blocks and
    // each value is a block's count of codes. The log must be cleared before a load, or earlier
    // blocks are counted as well.
    static std::vector<std::int64_t> blockSizes()
    {
        std::vector<std::int64_t> sizes;
        for (const zenttn::TNCall& call : zenttn::getCallLog()) {
            if (call.function == "TN_SetTCGValuesNormalised") {
                sizes.push_back(call.arguments.at(1));
            }
        }
        return sizes;
    }

    // The code of a curve level in dB as the card gets it: the curve holds
    // floats of 255/80 codes per dB, rounded half away from zero.
    static std::uint16_t code(double decibels)
    {
        // The product is narrowed to float before it is rounded, since a value near a half could
        // round the other way in double. For example 40 dB gives 127.5 and then 128.
        const float curve = float(decibels * 255.0 / 80.0);
        // Clamping comes after rounding and before the cast, so a negative level cannot wrap: -20
        // dB becomes 0, and 90 dB, which is 287 codes, becomes 255.
        return std::uint16_t(std::clamp(std::round(double(curve)), 0.0, 255.0));
    }

    // Declared before the board, so the settings exist before the board is constructed and are
    // destroyed after it.
    BoardInstance settings { instance };
    ::ZENTTarnelBoard board;
};

// --- gates -------------------------------------------------------------------

TEST_F(ZENTTarnelBoardGatesTCG, MovingAStartKeepsTheWidth)
{
    GateRecord record = gate(2);
    // Word 1 is the gate's start and word 2 its end, so this gate is 300 samples wide. The record
    // holds no width; the board has to work it out from the two.
    record[1] = 100;
    record[2] = 400;
    putGate(record);

    board.applyGateSetting(gateSetting(2, ZENTVQGatesSettings::start, 150u));
    GateRecord expected = record;
    expected[1] = 150;
    // The new start plus the old width: 150 + 300 = 450.
    expected[2] = 450;
    EXPECT_EQ(expected, gate(2));

    // The width counts from the start.
    board.applyGateSetting(gateSetting(2, ZENTVQGatesSettings::width, 64u));
    // Only the end moves: 150 + 64 = 214.
    expected[2] = 214;
    EXPECT_EQ(expected, gate(2));
}

// The value is what the setting carries, word is the index in the card's gate record, and expected
// is what that word must hold afterwards.
struct FieldCase {
    ZENTVQGatesSettings::GateSetting field;
    std::uint32_t value;
    unsigned word;
    std::uint32_t expected;
};

TEST_F(ZENTTarnelBoardGatesTCG, EachFieldWritesItsWordAndPassesTheOthersBack)
{
    // The settings count some choices differently from the driver. Trigger index 8 means no gate
    // and becomes 15. Peak 0 becomes 15 and the other peaks move down by one, so 1 gives 0 and 15
    // gives 14. Polarity goes through as it is.
    const FieldCase cases[] = {
        { ZENTVQGatesSettings::isActive, 1, 8, 1 }, { ZENTVQGatesSettings::triggeredByIndex, 5, 4, 5 },
        { ZENTVQGatesSettings::triggeredByIndex, 8, 4, 15 }, { ZENTVQGatesSettings::polarity, 2, 5, 2 },
        { ZENTVQGatesSettings::amplitudePeak, 0, 9, 15 }, { ZENTVQGatesSettings::amplitudePeak, 15, 9, 14 },
        { ZENTVQGatesSettings::depthPeak, 0, 10, 15 }, { ZENTVQGatesSettings::depthPeak, 1, 10, 0 },
        { ZENTVQGatesSettings::depthFeature, 2, 7, 2 },
        { ZENTVQGatesSettings::depthFeature, 3, 7, 9 }, // not a feature: unchanged
        { ZENTVQGatesSettings::edgeLevel, 1, 6, 1 }, { ZENTVQGatesSettings::endBy, 4, 0, 3 }, // nothing changes
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.field)) + " = " + std::to_string(c.value));
        GateRecord record {};
        // A filler of 9 in the words makes a stray write visible, because the whole record is
        // compared afterwards.
        for (unsigned w = 0; w < record.size(); ++w) {
            record[w] = 9;
        }
        // Word 0 is the gate's number and tells TN_AddGate which record to replace, so it cannot
        // keep the filler.
        record[0] = 3;
        putGate(record);

        // isActive is a bool setting while the other fields here are unsigned, and the type of the
        // argument decides which kind of setting is built.
        if (c.field == ZENTVQGatesSettings::isActive) {
            board.applyGateSetting(gateSetting(3, c.field, c.value != 0));
        } else {
            board.applyGateSetting(gateSetting(3, c.field, c.value));
        }
        GateRecord expected = record;
        expected[c.word] = c.expected;
        EXPECT_EQ(expected, gate(3));
    }
    // The later cases put 9 back into the card's trigger word, so 15 can only be the board's own
    // value, kept from the case with index 8.
    EXPECT_EQ(15u, board.getTriggerGate(3));
}

TEST_F(ZENTTarnelBoardGatesTCG, ThresholdIsAFractionOf2047)
{
    board.applyGateSetting(gateSetting(1, ZENTVQGatesSettings::threshold, 0.5));
    // 0.5 x 2047 is 1023.5, which is truncated and not rounded up to 1024.
    EXPECT_EQ(1023u, gate(1)[3]);
    board.applyGateSetting(gateSetting(1, ZENTVQGatesSettings::threshold, 1.0));
    EXPECT_EQ(2047u, gate(1)[3]);
}

TEST_F(ZENTTarnelBoardGatesTCG, AGateTriggeredByItselfIsLeftAlone)
{
    GateRecord record = gate(3);
    record[4] = 1;
    putGate(record);
    // putGate itself calls TN_AddGate, which would spoil the count of zero below.
    zenttn::clearCallLog();

    board.applyGateSetting(gateSetting(3, ZENTVQGatesSettings::triggeredByIndex, 3u));
    EXPECT_EQ(record, gate(3));
    EXPECT_EQ(0u, BoardTest::countCalls("TN_AddGate"));
    // Trigger 1 was written straight to the card, so the board still has its own 0; the refused
    // setting changed neither.
    EXPECT_EQ(0u, board.getTriggerGate(3));

    board.applyGateSetting(gateSetting(3, ZENTVQGatesSettings::triggeredByIndex, 8u));
    EXPECT_EQ(15u, gate(3)[4]);
    EXPECT_EQ(15u, board.getTriggerGate(3));
}

TEST_F(ZENTTarnelBoardGatesTCG, CodesOutsideTheDriversRangeAreRefused)
{
    const GateRecord before = gate(4);
    EXPECT_ZENT_THROW(board.applyGateSetting(gateSetting(4, ZENTVQGatesSettings::amplitudePeak, 16u)),
        ZENTExceptionTarnelBoardParameterConversionFail);
    EXPECT_ZENT_THROW(board.applyGateSetting(gateSetting(4, ZENTVQGatesSettings::depthPeak, 99u)),
        ZENTExceptionTarnelBoardParameterConversionFail);
    EXPECT_ZENT_THROW(board.applyGateSetting(gateSetting(4, ZENTVQGatesSettings::polarity, 3u)),
        ZENTExceptionTarnelBoardParameterConversionFail);
    // The whole record is compared after three refusals: a code is checked before anything is
    // written back.
    EXPECT_EQ(before, gate(4));
    EXPECT_EQ(15u, ::ZENTTarnelBoard::toDriverPeakCode(0));
    EXPECT_EQ(2u, ::ZENTTarnelBoard::toDriverPolarity(2));

    // Indices beside the gate settings.
    EXPECT_ZENT_THROW(
        board.applyGateSetting(ZENTVQSetting(instance, 2612, 1, 0u)), ZENTExceptionTarnelBoardInvalidGateSetting);
    // The gate settings start at 2613 with 13 for each of 8 gates, so 2613 + 104 = 2717 is the
    // first index past them, as 2612 is the last one before.
    EXPECT_ZENT_THROW(
        board.applyGateSetting(ZENTVQSetting(instance, 2717, 1, 0u)), ZENTExceptionTarnelBoardInvalidGateSetting);
}

TEST_F(ZENTTarnelBoardGatesTCG, EnabledGatesAreCountedAndSlotted)
{
    // The order of enabling does not matter. A gate's slot is the number of enabled gates below
    // it, which is why gate 5 gets slot 2 although it was enabled first.
    for (std::uint32_t g : { 5u, 0u, 2u }) {
        board.applyGateSetting(gateSetting(std::int32_t(g), ZENTVQGatesSettings::isActive, true));
    }
    EXPECT_EQ(3u, board.getEnabledGateCount());
    EXPECT_EQ(0, board.getEnabledGateSlot(0));
    EXPECT_EQ(1, board.getEnabledGateSlot(2));
    EXPECT_EQ(2, board.getEnabledGateSlot(5));
    // A disabled gate gets a number as well: gates 0, 2 and 5 lie below 7, hence 3. Only a gate
    // number out of range gives -1, so a slot alone does not show that a gate is enabled.
    EXPECT_EQ(3, board.getEnabledGateSlot(7));
    EXPECT_EQ(-1, board.getEnabledGateSlot(8));
    EXPECT_EQ(1u, gate(5)[8]);

    board.applyGateSetting(gateSetting(2, ZENTVQGatesSettings::isActive, false));
    EXPECT_EQ(2u, board.getEnabledGateCount());
    EXPECT_FALSE(board.getIsGateEnabled(2));
    // With gate 2 off, gate 5 moves from slot 2 to slot 1. Slots must be asked for again after a
    // gate is switched.
    EXPECT_EQ(1, board.getEnabledGateSlot(5));
    EXPECT_EQ(0u, gate(2)[8]);
}

TEST_F(ZENTTarnelBoardGatesTCG, VelocityGivesTheTimeOfFlightScale)
{
    const GateRecord before = gate(6);
    board.applyGateSetting(gateSetting(6, ZENTVQGatesSettings::velocity, 5920.0));
    // 0.5 x 5920 / 100 MHz x 524288 x 2048 = 31782.5...
    EXPECT_EQ(31782u, board.getTimeOfFlightMultiplier(6));
    // The multiplier is a fixed-point number: shifting right by 11 takes out the factor 2048
    // again.
    EXPECT_EQ(11u, board.getTimeOfFlightShift(6));
    // Velocity has no word in the gate record; it changes the scale kept by the board and nothing
    // on the card.
    EXPECT_EQ(before, gate(6));
}

TEST_F(ZENTTarnelBoardGatesTCG, ARefusedWriteBackIsLoggedOnly)
{
    ZENTLogEntryCapture log;
    zenttn::setFailure("TN_AddGate", 0x10010, "gate refused");
    EXPECT_NO_THROW(board.applyGateSetting(gateSetting(1, ZENTVQGatesSettings::edgeLevel, 1u)));
    EXPECT_EQ(0u, gate(1)[6]);
    bool logged = false;
    for (const auto& [level, entry] : ZENTLogEntryCapture::entries()) {
        logged = logged || (level == 5 && entry == u"TN_AddGate failed with error gate refused\n");
    }
    EXPECT_TRUE(logged);

    // A failed read throws where a failed write is logged: without the old record there are no
    // other words to pass back.
    zenttn::setFailure("TN_GetGate", 0x10011, "no gate");
    EXPECT_ZENT_THROW(board.applyGateSetting(gateSetting(1, ZENTVQGatesSettings::edgeLevel, 1u)),
        ZENTExceptionTarnelBoardTNApiCallFail);
}

// --- TCG ---------------------------------------------------------------------

TEST_F(ZENTTarnelBoardGatesTCG, AFlatGainIsOnePlainBlockBetweenDisablingAndEnabling)
{
    settings.set(172, 10, 40.0); // Gain
    settings.set(23954, 1, 2u); // TCGActiveState: flat
    board.applyTCG(ZENTVQSetting(instance, 172, 10, 40.0));

    using zenttn::TNCall;
    // The order matters as much as the calls: the TCG is off before the first block goes out and
    // comes on again after the finish call.
    const std::vector<TNCall> expected {
        TNCall { "TN_GetNumberOfSamples", { card } },
        TNCall { "TN_SetTCGTriggerEvent", { card, 1 } },
        TNCall { "TN_SetTCGEnable", { card, 0 } },
        TNCall { "TN_GetNumberOfSamples", { card } },
        TNCall { "TN_SetTCGNormalisedStart", { card, 0, 1 } },
        TNCall { "TN_SetTCGValuesNormalised", { card, 32767 } },
        TNCall { "TN_SetTCGNormalisedFinish", { card } },
        TNCall { "TN_SetTCGEnable", { card, 1 } },
    };
    EXPECT_EQ(expected, tcgCalls());

    // 40 dB is 127.5 codes: 128 for each of the 512 samples, then the curve
    // truncated to the end of the block.
    const LoadedTCG loaded = loadedTCG(card);
    // The iterators below reach 512 codes into the vector, so the size has to be asserted first.
    ASSERT_EQ(32767u, loaded.codes.size());
    EXPECT_EQ(1u, loaded.enable);
    EXPECT_EQ(std::vector<std::uint16_t>(512, 128),
        std::vector<std::uint16_t>(loaded.codes.begin(), loaded.codes.begin() + 512));
    // The curve rounds 127.5 to 128 and the filler truncates it to 127, so the step at index 512
    // shows where the curve ends.
    EXPECT_EQ(std::vector<std::uint16_t>(32767 - 512, 127),
        std::vector<std::uint16_t>(loaded.codes.begin() + 512, loaded.codes.end()));
}

TEST_F(ZENTTarnelBoardGatesTCG, APlainCurveOfMoreThan32768SamplesTakesEverySecond)
{
    ASSERT_TRUE(zenttn::setBScansPerDownload(card, 1));
    ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(card, 1));
    // The sample count is set last, once the download and the B-scan are down to one each, so that
    // 40000 samples fit into the card's memory.
    ASSERT_EQ(1, TN_SetNumberOfSamples(card, 40000)) << std::hex << TN_GetLastError();
    settings.set(172, 10, 40.0);
    settings.set(23954, 1, 2u);
    board.applyTCG(ZENTVQSetting(instance, 172, 10, 40.0));

    const LoadedTCG loaded = loadedTCG(card);
    EXPECT_EQ(2u, loaded.step);
    ASSERT_EQ(32767u, loaded.codes.size());
    // Taking every second of 40000 samples gives 20000 codes, so 19999 is the last code of the
    // curve and 20000 the first of the filler.
    EXPECT_EQ(128, loaded.codes[19999]);
    EXPECT_EQ(127, loaded.codes[20000]);
}

TEST_F(ZENTTarnelBoardGatesTCG, AGradientHoldsItsLimitAfterTheCrossing)
{
    settings.set(172, 10, 40.0);
    settings.set(23954, 1, 0u); // gradient
    settings.set(23952, 1, true); // TriggerPoint
    struct Case {
        double gradient; // dB/mm; 1 dB/mm is 0.0625 dB per sample
        std::uint16_t held;
    };
    // The two signs meet opposite limits: 40 dB is as far from 80 dB as from 0 dB, so both cross
    // after the same number of samples.
    for (const Case& c : { Case { 2.0, 255 }, Case { -2.0, 0 } }) {
        SCOPED_TRACE(c.gradient);
        settings.set(23955, 11, c.gradient);
        board.applyTCG(ZENTVQSetting(instance, 23955, 11, c.gradient));

        const LoadedTCG loaded = loadedTCG(card);
        // Event 0 goes with TriggerPoint on; the custom curve below turns it off and gets 1.
        EXPECT_EQ(0u, loaded.triggerEvent);
        ASSERT_EQ(32767u, loaded.codes.size());
        // 40 dB reaches the limit after 40 / 0.125 = 320 samples.
        const double slope = c.gradient / 16.0;
        for (std::uint32_t i = 0; i < 320; ++i) {
            ASSERT_EQ(code(40.0 + i * slope), loaded.codes[i]) << i;
        }
        for (std::uint32_t i = 320; i < 512; ++i) {
            ASSERT_EQ(c.held, loaded.codes[i]) << i;
        }
    }

    // A gradient that stays within the limits ramps to the end.
    settings.set(23955, 11, 0.5);
    board.applyTCG(ZENTVQSetting(instance, 23955, 11, 0.5));
    const LoadedTCG loaded = loadedTCG(card);
    // 0.5 dB/mm is 1/32 dB per sample, so sample 511 lies at about 55.97 dB, or code 178, well
    // below the limit.
    EXPECT_EQ(code(40.0 + 511 / 32.0), loaded.codes[511]);
}

TEST_F(ZENTTarnelBoardGatesTCG, ACustomCurveIsClippedToTheLimits)
{
    settings.set(172, 10, 40.0);
    settings.set(23954, 1, 1u); // custom points
    settings.set(23952, 1, false);
    settings.set(23962, 1, 3u);
    // (sample, dB): (0, 90), (100, 30), (200, -20); 1 m is 32000 samples.
    const double depths[] = { 0.0, 100.0 / 32000.0, 200.0 / 32000.0 };
    // The levels are relative to the gain of 40 dB: 40 + 50 = 90, 40 - 10 = 30 and 40 - 60 = -20.
    const double deltas[] = { 50.0, -10.0, -60.0 };
    // The points are stored as pairs from 23963 on, depth first and then level, so point 1 uses
    // 23965 and 23966.
    for (int p = 0; p < 3; ++p) {
        settings.set(23963 + 2 * p, 7, depths[p]);
        settings.set(23964 + 2 * p, 10, deltas[p]);
    }
    board.applyTCG(ZENTVQSetting(instance, 23962, 1, 3u));

    // The first segment falls through 80 dB at 0 + 100 x (80 - 90) / (30 - 90)
    // = 16 (truncated) and runs from there to sample 100: 85 values from 80
    // towards 30 dB. The second falls through 0 dB at 100 + 100 x (0 - 30) /
    // (-20 - 30) = 160: 61 values from 30 towards 0 dB. The rest holds 0 dB.
    std::vector<std::uint16_t> expected;
    // Both ends count, hence 100 - 16 + 1 = 85. The fraction j / 85 stops short of 1, so 30 dB
    // itself first appears as the start of the second segment.
    for (int j = 0; j < 85; ++j) {
        expected.push_back(code((j / 85.0) * (30.0 - 80.0) + 80.0));
    }
    for (int j = 0; j < 61; ++j) {
        expected.push_back(code((j / 61.0) * (0.0 - 30.0) + 30.0));
    }
    expected.resize(32767, 0);

    const LoadedTCG loaded = loadedTCG(card);
    EXPECT_EQ(1u, loaded.triggerEvent);
    EXPECT_EQ(expected, loaded.codes);
}

TEST_F(ZENTTarnelBoardGatesTCG, ACustomCurveRisingThroughBothLimits)
{
    // With a gain of 0 the stored levels are the curve's levels in dB.
    settings.set(172, 10, 0.0);
    settings.set(23954, 1, 1u);
    settings.set(23962, 1, 2u);
    // (0, -20) to (100, 100): crosses 0 dB at 16 and 80 dB at 83; the rest
    // holds 80 dB.
    settings.set(23963, 7, 0.0);
    settings.set(23964, 10, -20.0);
    settings.set(23965, 7, 100.0 / 32000.0);
    settings.set(23966, 10, 100.0);
    board.applyTCG(ZENTVQSetting(instance, 23962, 1, 2u));

    std::vector<std::uint16_t> expected;
    // From sample 16 to sample 83 with both ends counted makes 68 values; the remaining 444 of the
    // 512 hold 255.
    for (int j = 0; j < 68; ++j) {
        expected.push_back(code((j / 68.0) * 80.0));
    }
    expected.resize(512, 255);
    const LoadedTCG loaded = loadedTCG(card);
    EXPECT_EQ(expected, std::vector<std::uint16_t>(loaded.codes.begin(), loaded.codes.begin() + 512));
}

TEST_F(ZENTTarnelBoardGatesTCG, NormalisedLoadsOneBlockPerAScanOrOneWhileArmed)
{
    settings.set(172, 10, 40.0);
    settings.set(23954, 1, 2u);
    settings.set(21, 1, true); // Normalise
    settings.set(28, 1, 5u); // AScanIndex
    settings.setProbe(33);

    board.applyTCG(ZENTVQSetting(instance, 21, 1, true));
    LoadedTCG loaded = loadedTCG(card);
    EXPECT_EQ(2u, loaded.mode);
    EXPECT_EQ(1u, loaded.step);
    // One block for each of the 33 A-scans, all of the same size whatever the curve's length.
    EXPECT_EQ(std::vector<std::int64_t>(33, 4096), blockSizes());
    ASSERT_EQ(33u * 4096u, loaded.codes.size());
    // Factors of 1 add nothing: every block is the plain curve.
    for (std::size_t b = 0; b < 33; ++b) {
        EXPECT_EQ(128, loaded.codes[b * 4096]);
        EXPECT_EQ(128, loaded.codes[b * 4096 + 511]);
        EXPECT_EQ(127, loaded.codes[b * 4096 + 512]);
    }

    board.startMonitoring();
    board.getDelayNormalisation()->arm();
    // Cleared after monitoring and arming, so that blockSizes sees the blocks of the next load
    // alone.
    zenttn::clearCallLog();
    board.applyTCG(ZENTVQSetting(instance, 21, 1, true));
    loaded = loadedTCG(card);
    EXPECT_EQ(0u, loaded.mode);
    EXPECT_EQ(1u, loaded.step);
    // While armed there is a single block, its size taken from the 512 samples plus 8 at a step of
    // 1 and not from the number of A-scans.
    EXPECT_EQ(std::vector<std::int64_t>(1, 520), blockSizes());
    board.stopMonitoring();
}

TEST_F(ZENTTarnelBoardGatesTCG, TheModeFollowsTheAScansPerBScan)
{
    settings.set(23954, 1, 2u);
    settings.set(21, 1, true);
    struct Case {
        std::uint32_t elements;
        std::uint32_t mode;
        std::int64_t blockSize;
    };
    // The counts lie on both sides of the limits at 32 and 64. Block size halves as the A-scan
    // limit doubles: 32 x 8192 and 64 x 4096 are both 262144 codes.
    for (const Case& c : { Case { 32, 1, 8192 }, Case { 33, 2, 4096 }, Case { 64, 2, 4096 }, Case { 65, 3, 2048 } }) {
        SCOPED_TRACE(c.elements);
        settings.setProbe(c.elements);
        zenttn::clearCallLog();
        board.applyTCG(ZENTVQSetting(instance, 21, 1, true));
        EXPECT_EQ(c.mode, loadedTCG(card).mode);
        EXPECT_EQ(std::vector<std::int64_t>(c.elements, c.blockSize), blockSizes());
        // The count comes from the tables built for this load.
        EXPECT_EQ(std::int32_t(c.elements), board.getPingPong().getNumberOfAScansPerBScan());
    }
}

TEST_F(ZENTTarnelBoardGatesTCG, AnArmedLongCurveStaysWithinItsBlock)
{
    // A gradient from 20 dB to 57.5 dB over the 30001 samples, so that every
    // code tells where in the curve it was taken.
    settings.set(172, 10, 20.0);
    settings.set(23954, 1, 0u);
    settings.set(23955, 11, 0.02);
    settings.set(21, 1, true);
    settings.setProbe(100);
    // A card memory that holds B-scans of that length.
    ASSERT_TRUE(zenttn::setBScansPerDownload(card, 1));
    ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(card, 1));
    ASSERT_EQ(1, TN_SetNumberOfSamples(card, 30001)) << std::hex << TN_GetLastError();

    board.startMonitoring();
    board.getDelayNormalisation()->arm();
    zenttn::clearCallLog();
    board.applyTCG(ZENTVQSetting(instance, 21, 1, true));

    // 2048-code blocks make a step of 15; the curve gives 2001 codes, one
    // more than (30001 + 8) / 15.
    const LoadedTCG loaded = loadedTCG(card);
    EXPECT_EQ(0u, loaded.mode);
    // 30001 / 2048 is about 14.6, so 15 is the smallest whole step that fits the curve into one
    // block.
    EXPECT_EQ(15u, loaded.step);
    EXPECT_EQ(std::vector<std::int64_t>(1, 2001), blockSizes());
    ASSERT_EQ(2001u, loaded.codes.size());
    const double slope = 0.02 / 16.0;
    EXPECT_EQ(code(20.0), loaded.codes[0]);
    // Code 1000 is taken at sample 1000 x 15 = 15000, halfway up the ramp at 38.75 dB.
    EXPECT_EQ(code(20.0 + 15000 * slope), loaded.codes[1000]);
    EXPECT_EQ(code(20.0 + 30000 * slope), loaded.codes[2000]);
    // Stopping the monitoring also ends the armed state, which the next load depends on.
    board.stopMonitoring();

    // Not armed: 100 blocks of 2048, the curve's 2001 codes and 47 of its
    // last sample.
    zenttn::clearCallLog();
    board.applyTCG(ZENTVQSetting(instance, 21, 1, true));
    EXPECT_EQ(std::vector<std::int64_t>(100, 2048), blockSizes());
    const LoadedTCG all = loadedTCG(card);
    ASSERT_EQ(100u * 2048u, all.codes.size());
    EXPECT_EQ(std::uint16_t(std::trunc(float((20.0 + 30000 * slope) * 255.0 / 80.0))), all.codes[2047]);
}

TEST_F(ZENTTarnelBoardGatesTCG, WithoutATCGStateTheGainIsFlat)
{
    ::ZENTTarnelBoard other;
    other.setCardIndex(card);
    // The second board shares the card but reads its settings from an instance of its own, so
    // nothing stored for the fixture's board reaches this load.
    other.setInstanceIndex(instance + 1);
    BoardInstance bare(instance + 1);
    // An instance of Shared settings only would do; this one has a TCG state
    // in gradient mode, so the flat load shows the mode was read.
    bare.set(23954, 1, 0u);
    bare.set(23955, 11, 1.0);
    // 80 dB is already the upper limit and the gradient rises, so the curve stays at 255 from the
    // first sample on.
    bare.set(172, 10, 80.0);
    other.applyTCG(ZENTVQSetting(instance + 1, 172, 10, 80.0));
    const LoadedTCG loaded = loadedTCG(card);
    EXPECT_EQ(255, loaded.codes[0]);
    EXPECT_EQ(255, loaded.codes[511]);
}

TEST_F(ZENTTarnelBoardGatesTCG, AFailingDriverCallStopsTheLoad)
{
    settings.set(23954, 1, 2u);
    // The first TN_SetTCGEnable of a load is the one that disables the TCG, so the failure strikes
    // before a block is started.
    zenttn::setFailure("TN_SetTCGEnable", 0x10012, "busy");
    EXPECT_ZENT_THROW(board.applyTCG(ZENTVQSetting(instance, 172, 10, 40.0)), ZENTExceptionTarnelBoardTNApiCallFail);
    EXPECT_EQ(0u, BoardTest::countCalls("TN_SetTCGNormalisedStart"));
}

} // namespace
