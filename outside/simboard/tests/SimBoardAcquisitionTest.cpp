// What a simulated board acquires on its own: B-scans by trigger mode, echo
// samples, gate words, encoder motion, the sync pulse counters and their
// hook, and the same data for the same seed.

#include "SimBoardAcquisition.h"
#include "SimDriverCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

using simboard::kNoTriggerGate;
using simboard::kTestMapStepMicrometres;
using simboard::kTestPiecePeriodMicrometres;
using simboard::SimBoard;
using simboard::SimBScan;
using simboard::SimDriverCard;
using simboard::SimDriverState;
using simboard::SimEcho;
using simboard::SimEncoderMotion;
using simboard::SimGateRecord;
using simboard::testPieceEchoes;
namespace gateword = simboard::gateword;
namespace status = simboard::status;

namespace {

constexpr std::uint64_t kSeed = 77;

class SimBoardAcquisition : public ::testing::Test {
protected:
    void SetUp() override { make(kSeed); }

    void make(std::uint64_t seed)
    {
        acquisition = nullptr;
        card.reset();
        board = std::make_unique<SimBoard>(0, simboard::SimBoardConfig {}, seed);
        card = std::make_unique<SimDriverCard>(*board);
        SimDriverState state;
        state.samples = 256;
        state.aScansPerBScan = 4;
        state.bScansPerBank = 199;
        ASSERT_TRUE(card->reset(state));
        acquisition = &card->getAcquisition();
        acquisition->setTestClock(true);
    }

    void edit(const std::function<void(SimDriverState&)>& change)
    {
        ASSERT_NE(SimDriverCard::Change::Refused, card->change(change));
    }

    // One echo, no noise: the samples are the pulse shape alone.
    void oneEcho(std::int32_t time, std::int32_t amplitude)
    {
        acquisition->setNoise(0);
        acquisition->setEchoModel([=](std::uint32_t, std::int64_t) {
            return std::vector<SimEcho> { { time, amplitude } };
        });
    }

    SimBScan bScan(std::int64_t position = 0) const { return acquisition->makeBScan(card->getState(), position); }

    // Encoder triggering on input 0 at a pitch's trigger period, in
    // clicks of the simulated encoder with 16 fraction bits, as the host
    // programs it from the pitch and its encoder calibration.
    void triggerAtPitch(double millimetres)
    {
        constexpr std::uint32_t bits = 16;
        const auto period = static_cast<std::uint64_t>(std::llround(
            std::ldexp(millimetres * static_cast<double>(simboard::kEncoderClicksPerMetre) / 1000.0, bits)));
        edit([&](SimDriverState& s) {
            s.triggerSelect = 2;
            s.encoderSelect = 0;
            s.clicksPerBScan = static_cast<std::uint32_t>(period >> bits);
            s.clickFraction = static_cast<std::uint32_t>(period & ((1u << bits) - 1));
            s.clickFractionBits = bits;
        });
    }

    // Clicks input 0 on one at a time; where each B-scan made found the
    // probe on the piece, in micrometres.
    std::vector<std::int64_t> clickAlong(std::int32_t clicks)
    {
        std::vector<std::int64_t> positions;
        for (std::int32_t click = 0; click < clicks; ++click) {
            const std::uint64_t made = acquisition->getBScanCount();
            acquisition->clickEncoder(0, 1);
            if (acquisition->getBScanCount() != made)
                positions.push_back(acquisition->getPiecePosition());
        }
        return positions;
    }
    std::uint32_t filling() const { return card->getBanks().getFillingBScanCount(); }

    std::unique_ptr<SimBoard> board;
    std::unique_ptr<SimDriverCard> card;
    simboard::SimBoardAcquisition* acquisition = nullptr;
};

void enableGate(SimDriverState& state, unsigned gate, std::uint32_t start, std::uint32_t end, std::uint32_t threshold,
    std::uint32_t trigger = kNoTriggerGate)
{
    SimGateRecord& words = state.gates[gate];
    words[gateword::active] = 1;
    words[gateword::start] = start;
    words[gateword::end] = end;
    words[gateword::threshold] = threshold;
    words[gateword::trigger] = trigger;
    words[gateword::amplitudePeak] = 15; // the largest peak
    words[gateword::depthPeak] = 15;
    words[gateword::depthFeature] = 2; // the peak's position
}

std::int32_t timeOf(std::uint32_t word)
{
    return static_cast<std::int32_t>(word & 0x7FFF);
}

std::int32_t amplitudeOf(std::uint32_t word)
{
    return static_cast<std::int16_t>(static_cast<std::int16_t>((word >> 16) << 4) >> 4);
}

// The seed a board's card 0 gives its test piece.
std::uint64_t pieceSeed(std::uint64_t seed)
{
    return seed ^ 0x5A17000000000000ull;
}

bool flawAt(std::uint64_t seed, std::uint32_t element, std::int64_t micrometres)
{
    return testPieceEchoes(pieceSeed(seed), element, micrometres).size() == 3;
}

// The element through the flaw disc's centre: the one that sees it longest.
std::uint32_t flawElement(std::uint64_t seed)
{
    std::uint32_t best = 0;
    int longest = 0;
    for (std::uint32_t element = 0; element < 64; ++element) {
        int seen = 0;
        for (std::int64_t u = 0; u < kTestPiecePeriodMicrometres; u += 100)
            seen += flawAt(seed, element, u) ? 1 : 0;
        if (seen > longest) {
            longest = seen;
            best = element;
        }
    }
    return best;
}

} // namespace

TEST_F(SimBoardAcquisition, AnEchoShowsAtItsTimeWithItsAmplitudeWithinTwelveBits)
{
    oneEcho(100, 1000);
    const SimBScan made = bScan();
    ASSERT_EQ(4u, made.samples.size());
    const std::vector<std::int16_t>& a = made.samples[2];
    ASSERT_EQ(256u, a.size());
    EXPECT_EQ(1000, a[100]);
    EXPECT_LT(a[104], 0) << "half a cycle later the pulse swings the other way";
    EXPECT_EQ(0, a[50]);
    EXPECT_EQ(0, a[200]);
    const auto peak = std::max_element(a.begin(), a.end(), [](auto x, auto y) { return std::abs(x) < std::abs(y); });
    EXPECT_EQ(100, peak - a.begin());

    // A too strong echo is clipped at the converter's range.
    oneEcho(100, 6000);
    const std::vector<std::int16_t> clipped = bScan().samples[0];
    EXPECT_EQ(2047, clipped[100]);
    EXPECT_EQ(-2048, *std::min_element(clipped.begin(), clipped.end()));
}

TEST_F(SimBoardAcquisition, StartDelayRectifierAndSignAndMagnitudeAreApplied)
{
    oneEcho(100, 1000);
    const std::vector<std::int16_t> raw = bScan().samples[0];
    const std::int16_t low = *std::min_element(raw.begin(), raw.end());
    ASSERT_LT(low, 0);
    const auto lowAt = static_cast<std::size_t>(std::min_element(raw.begin(), raw.end()) - raw.begin());

    struct Case {
        std::uint32_t rectifier;
        std::int16_t atPeak;
        std::int16_t atLow;
    };
    for (const Case& c : { Case { 0, 1000, low }, Case { 1, 1000, static_cast<std::int16_t>(-low) },
             Case { 2, 1000, 0 }, Case { 3, 0, static_cast<std::int16_t>(-low) } }) {
        edit([&](SimDriverState& s) { s.rectifierMode = c.rectifier; });
        const std::vector<std::int16_t> a = bScan().samples[1];
        EXPECT_EQ(c.atPeak, a[100]) << "rectifier " << c.rectifier;
        EXPECT_EQ(c.atLow, a[lowAt]) << "rectifier " << c.rectifier;
    }

    edit([](SimDriverState& s) {
        s.rectifierMode = 0;
        s.startDelay = 40;
    });
    EXPECT_EQ(1000, bScan().samples[0][60]) << "sample k lies at the start delay plus k";

    edit([](SimDriverState& s) {
        s.startDelay = 0;
        s.signMagnitude = 1;
    });
    const std::vector<std::int16_t> coded = bScan().samples[0];
    EXPECT_EQ(1000, coded[100]);
    EXPECT_EQ(static_cast<std::int16_t>(0x8000 | -low), coded[lowAt]);
}

TEST_F(SimBoardAcquisition, FreeRunningMakesOneBScanPerForcedTriggerOnly)
{
    acquisition->advance(1000);
    acquisition->clickEncoder(0, 500);
    EXPECT_EQ(0u, filling()) << "neither time nor encoder clicks trigger in free running";
    for (std::uint32_t n = 1; n <= 3; ++n) {
        EXPECT_TRUE(acquisition->forceTrigger());
        EXPECT_EQ(n, filling());
        EXPECT_NE(0u, card->getBanks().getStatus() & status::someSampled);
    }
    EXPECT_EQ(3u, acquisition->getBScanCount());
}

TEST_F(SimBoardAcquisition, ClockedModeMakesTheRateTimesTheTime)
{
    edit([](SimDriverState& s) {
        s.triggerSelect = 3;
        s.bScanRate = 100;
    });
    acquisition->advance(500);
    EXPECT_EQ(50u, filling());
    acquisition->advance(5);
    acquisition->advance(4);
    EXPECT_EQ(50u, filling()) << "9 ms at 100 per second is not a whole period";
    acquisition->advance(1);
    EXPECT_EQ(51u, filling());

    // One per second, as a paused scan sets it.
    edit([](SimDriverState& s) { s.bScanRate = 1; });
    const std::uint32_t before = filling();
    acquisition->advance(2500);
    EXPECT_EQ(before + 2, filling());
}

// With both banks of 4 full, 100 ms of the clock at 1000 B-scans a second:
// a board that waits for the host keeps what fits and holds the rest back
// (none lost, the clock counted as waiting) and, once the host makes room,
// goes on with the next running number at once; one that cannot wait loses
// the rest (data full).
TEST_F(SimBoardAcquisition, WhileBothBanksAreFullTheClockWaitsForTheHostOrLosesBScans)
{
    struct Case {
        bool waits;
        std::uint32_t lost;
        std::uint64_t made;
    };
    for (const Case c : { Case { true, 0, 8 }, Case { false, 92, 100 } }) {
        SCOPED_TRACE(c.waits);
        make(kSeed);
        edit([&](SimDriverState& s) {
            s.bScansPerBank = 4;
            s.triggerSelect = 3;
            s.bScanRate = 1000;
            s.waitsForHost = c.waits;
        });
        acquisition->advance(100);
        simboard::SimBoardBanks& banks = card->getBanks();
        EXPECT_EQ(4u, banks.getWaitingBScanCount());
        EXPECT_EQ(4u, filling());
        EXPECT_FALSE(banks.getHasRoom());
        EXPECT_EQ(c.lost, banks.getCounts().lostBScans);
        EXPECT_EQ(c.made, acquisition->getBScanCount());
        EXPECT_EQ(c.waits, (banks.getStatus() & status::dataFull) == 0);
        EXPECT_EQ(c.waits ? 92000u : 0u, acquisition->getWaitedMicroseconds()) << "from the 9th millisecond on";

        // The host takes the waiting bank: the full one is handed over, and
        // the B-scan held back goes out with the next millisecond's.
        banks.acknowledge();
        EXPECT_TRUE(banks.getHasRoom());
        acquisition->advance(1);
        EXPECT_EQ(c.waits ? 2u : 1u, filling());
        EXPECT_EQ(c.made + filling(), acquisition->getBScanCount());
        EXPECT_EQ(c.lost, banks.getCounts().lostBScans);
    }
}

TEST_F(SimBoardAcquisition, EncoderModeTriggersEveryWholeAndFractionOfClicks)
{
    struct Case {
        std::uint32_t whole, fraction, bits;
        std::int32_t clicks;
        std::uint32_t bScans;
    };
    for (const Case& c :
        { Case { 12, 1, 1, 100, 8 }, Case { 10, 0, 0, -100, 10 }, Case { 0, 3, 2, 30, 40 }, Case { 0, 0, 0, 50, 0 } }) {
        make(kSeed);
        edit([&](SimDriverState& s) {
            s.triggerSelect = 2;
            s.encoderSelect = 1;
            s.clicksPerBScan = c.whole;
            s.clickFraction = c.fraction;
            s.clickFractionBits = c.bits;
        });
        acquisition->clickEncoder(0, 1000);
        EXPECT_EQ(0u, filling()) << "another encoder than the selected one";
        acquisition->clickEncoder(1, c.clicks);
        EXPECT_EQ(c.bScans, filling()) << c.whole << " + " << c.fraction << "/2^" << c.bits;
        EXPECT_EQ(c.clicks, card->getState().encoders[1]);
    }
}

TEST_F(SimBoardAcquisition, EncoderTriggersStayOnTheirCountsWhenTheCounterIsZeroedMidPeriod)
{
    // 2 1/8 clicks a B-scan. The host zeroes the counter a few clicks into
    // a period, as at a scan's start while the probe already moves; the
    // B-scans that follow, each put in the cell nearest its count, fill
    // every cell once.
    constexpr std::int64_t eighthsPerBScan = 17;
    for (const std::int32_t clicksBeforeZero : { 1, 3, 6 }) {
        SCOPED_TRACE(clicksBeforeZero);
        make(kSeed);
        edit([](SimDriverState& s) {
            s.triggerSelect = 2;
            s.encoderSelect = 1;
            s.clicksPerBScan = 2;
            s.clickFraction = 1;
            s.clickFractionBits = 3;
        });
        acquisition->clickEncoder(1, clicksBeforeZero);
        edit([](SimDriverState& s) { s.encoders[1] = 0; });
        const std::uint32_t before = filling();
        std::vector<std::int64_t> cells;
        for (std::int32_t click = 0; click < 136; ++click) {
            const std::uint32_t had = filling();
            acquisition->clickEncoder(1, 1);
            ASSERT_LE(filling(), had + 1u);
            if (filling() > had) {
                const std::int64_t count = card->getState().encoders[1];
                cells.push_back((count * 8 + eighthsPerBScan / 2) / eighthsPerBScan);
            }
        }
        EXPECT_EQ(64u, filling() - before);
        std::vector<std::int64_t> expected(64);
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(expected, cells);
    }
}

TEST_F(SimBoardAcquisition, TheFlawIsARoundDiscInMillimetresAlongAndAcrossTheScan)
{
    // Along the centre element, finely, and across the elements at the
    // flaw's centre: the same diameter, in micrometres.
    const std::uint32_t element = flawElement(kSeed);
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::int64_t u = 0; u < kTestPiecePeriodMicrometres; u += 100) {
        if (flawAt(kSeed, element, u)) {
            first = first < 0 ? u : first;
            last = u;
        }
    }
    ASSERT_GE(first, 0);
    const std::int64_t centre = (first + last) / 2;
    std::int64_t across = -1;
    std::int64_t lastElement = -1;
    for (std::uint32_t e = 0; e < 64; ++e) {
        if (flawAt(kSeed, e, centre)) {
            across = across < 0 ? e : across;
            lastElement = e;
        }
    }
    const std::int64_t diameter = 2 * simboard::kFlawRadiusMicrometres;
    EXPECT_NEAR(static_cast<double>(diameter), static_cast<double>(last - first), 100.0);
    EXPECT_EQ(diameter, (lastElement - across) * simboard::kElementSpacingMicrometres);
}

TEST_F(SimBoardAcquisition, InEncoderModeTheFlawSpansItsDiameterAtAnyPitch)
{
    // The host's trigger period follows its pitch; the piece stays where
    // the encoder's counts put it. Along the element through the flaw's
    // centre, the B-scans that see the flaw span its diameter to within one
    // pitch, and follow each other a pitch apart to within a click.
    const std::uint32_t element = flawElement(kSeed);
    const double click = 1e6 / static_cast<double>(simboard::kEncoderClicksPerMetre);
    for (const double pitch : { 0.5, 0.8, 1.3 }) {
        SCOPED_TRACE(pitch);
        make(kSeed);
        triggerAtPitch(pitch);
        const std::vector<std::int64_t> positions
            = clickAlong(static_cast<std::int32_t>(kTestPiecePeriodMicrometres / click));
        ASSERT_GT(positions.size(), 100u);
        for (std::size_t b = 1; b < positions.size(); ++b)
            ASSERT_NEAR(pitch * 1000.0, static_cast<double>(positions[b] - positions[b - 1]), click + 1.0);
        const auto seen = std::count_if(
            positions.begin(), positions.end(), [&](std::int64_t u) { return flawAt(kSeed, element, u); });
        EXPECT_NEAR(2 * simboard::kFlawRadiusMicrometres / 1000.0, static_cast<double>(seen) * pitch, pitch);
    }
}

TEST_F(SimBoardAcquisition, OutsideEncoderModeEachBScanMovesTheProbeOneTestMapStep)
{
    edit([](SimDriverState& s) { s.triggerSelect = 3; });
    for (std::int64_t b = 0; b < 3; ++b) {
        EXPECT_EQ(b * kTestMapStepMicrometres, acquisition->getPiecePosition());
        ASSERT_TRUE(acquisition->forceTrigger());
    }
}

TEST_F(SimBoardAcquisition, TheSameSeedAndStepsGiveTheSameSamplesWhateverTheBoardMadeBefore)
{
    // A live view triggers the board freely before a scan, for as long as
    // it happens to run: the scan's samples, noise and all, must not
    // depend on how many B-scans it made.
    constexpr std::uint32_t scanned = 20;
    const auto scan = [&](std::uint32_t before) {
        make(kSeed);
        for (std::uint32_t n = 0; n < before; ++n)
            EXPECT_TRUE(acquisition->forceTrigger());
        triggerAtPitch(0.8);
        acquisition->clickEncoder(0, static_cast<std::int32_t>(scanned * 13));
        EXPECT_EQ(before + scanned, filling());
        const std::uint32_t block = card->getBanks().getLayout().getAScanBlockSize();
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(block) * scanned);
        board->readBytes(card->getBanks().getAScanDataAddress(0) + before * block, bytes.data(),
            static_cast<std::uint32_t>(bytes.size()));
        return bytes;
    };
    const std::vector<std::uint8_t> first = scan(0);
    EXPECT_EQ(first, scan(7));
    EXPECT_EQ(first, scan(1));
}

TEST_F(SimBoardAcquisition, EncoderMotionIsScripted)
{
    SimEncoderMotion motion;
    motion.kind = SimEncoderMotion::Kind::Constant;
    motion.clicksPerSecond = { 1000, -200, 0, 0 };
    acquisition->setMotion(motion);
    acquisition->advance(250);
    EXPECT_EQ(250, card->getState().encoders[0]);
    EXPECT_EQ(-50, card->getState().encoders[1]);

    acquisition->setMotionRunning(false);
    acquisition->advance(250);
    EXPECT_EQ(250, card->getState().encoders[0]) << "a stopped motion holds";
    acquisition->setMotionRunning(true);

    // Encoder mode on the moving encoder: 1000 clicks per second at 25 clicks per B-scan.
    edit([](SimDriverState& s) {
        s.triggerSelect = 2;
        s.clicksPerBScan = 25;
        s.encoders = {};
    });
    acquisition->advance(100);
    EXPECT_EQ(4u, filling());

    // A raster: the line runs 0 to 10 and back, the step encoder moves 5 at each end.
    make(kSeed);
    motion = SimEncoderMotion {};
    motion.kind = SimEncoderMotion::Kind::Raster;
    motion.clicksPerSecond = { 1000, 0, 0, 0 };
    motion.lineLength = 10;
    motion.stepClicks = 5;
    acquisition->setMotion(motion);
    acquisition->advance(10);
    EXPECT_EQ(10, card->getState().encoders[0]);
    EXPECT_EQ(0, card->getState().encoders[1]);
    acquisition->advance(4);
    EXPECT_EQ(6, card->getState().encoders[0]);
    EXPECT_EQ(5, card->getState().encoders[1]);
    acquisition->advance(6);
    EXPECT_EQ(0, card->getState().encoders[0]);
    EXPECT_EQ(5, card->getState().encoders[1]);
    acquisition->advance(1);
    EXPECT_EQ(1, card->getState().encoders[0]);
    EXPECT_EQ(10, card->getState().encoders[1]);
}

TEST_F(SimBoardAcquisition, SyncPulseCountersCountOnlyWithBothSwitchesAndTheHookAnswers)
{
    std::vector<std::int32_t> pulses;
    bool reply = true;
    acquisition->setPulseHook([&](unsigned cardIndex, std::int32_t pulse, std::uint64_t) {
        EXPECT_EQ(0u, cardIndex);
        pulses.push_back(pulse);
        return reply;
    });
    const auto counters = [&] {
        const SimDriverState s = card->getState();
        return std::pair { s.encoders[4], s.encoders[5] };
    };
    acquisition->forceTrigger();
    edit([](SimDriverState& s) { s.syncPulseMode = 1; });
    acquisition->forceTrigger();
    edit([](SimDriverState& s) {
        s.syncPulseMode = 0;
        s.encoders4And5ToIO = 1;
    });
    acquisition->forceTrigger();
    EXPECT_EQ(std::pair(0, 0), counters());
    EXPECT_TRUE(pulses.empty());

    edit([](SimDriverState& s) { s.syncPulseMode = 1; });
    acquisition->forceTrigger();
    acquisition->forceTrigger();
    reply = false;
    acquisition->forceTrigger();
    EXPECT_EQ(std::pair(3, 2), counters()) << "the arm missed the last pulse";
    EXPECT_EQ((std::vector<std::int32_t> { 1, 2, 3 }), pulses);

    // The trailer words carry the counters as they were after the pulse.
    edit([](SimDriverState& s) { s.encoders[0] = -7; });
    const SimBScan made = bScan();
    ASSERT_EQ(7u, made.trailer.size());
    EXPECT_EQ(static_cast<std::uint32_t>(-7), made.trailer[0]);
    EXPECT_EQ(3u, made.trailer[4]);
    EXPECT_EQ(2u, made.trailer[5]);
    EXPECT_EQ(0u, made.trailer[6]);
}

TEST_F(SimBoardAcquisition, ClockedPulsesGoOutWhenTheirPeriodEndsNotAtTheStepsEnd)
{
    std::vector<std::uint64_t> times;
    acquisition->setPulseHook([&](unsigned, std::int32_t, std::uint64_t microseconds) {
        times.push_back(microseconds);
        return true;
    });
    edit([](SimDriverState& s) {
        s.syncPulseMode = 1;
        s.encoders4And5ToIO = 1;
        s.triggerSelect = 3;
        s.bScanRate = 150;
    });
    acquisition->advance(100);
    // 150 a second: every 6666.7 microseconds, whatever the clock's steps.
    ASSERT_EQ(15u, times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        EXPECT_NEAR(double(k + 1) * 1000000.0 / 150.0, double(times[k]), 1.0) << k;
    }
}

TEST_F(SimBoardAcquisition, GateWordsCarryTheEchoOfEachEnabledWindow)
{
    acquisition->setNoise(0);
    acquisition->setEchoModel([](std::uint32_t, std::int64_t) {
        return std::vector<SimEcho> { { 60, 1500 }, { 200, 900 } };
    });
    edit([](SimDriverState& s) {
        enableGate(s, 0, 40, 80, 500); // the interface
        enableGate(s, 2, 150, 250, 300); // the back wall
        enableGate(s, 3, 90, 140, 300); // nothing there
        enableGate(s, 5, 120, 160, 300, 0); // from the interface's crossing: the back wall
        s.setsPerSlot = 2;
    });
    const SimBScan made = bScan();
    ASSERT_EQ(8u, made.gateWords.size()) << "four slots of two sets";
    const std::vector<std::uint32_t>& words = made.gateWords[5];
    ASSERT_EQ(4u, words.size());
    for (const std::uint32_t word : words)
        EXPECT_EQ(2u, word >> 30) << std::hex << word;

    // The interface gate: the first sample at or above the threshold, and
    // the largest of that run.
    const std::vector<std::int16_t>& a = made.samples[2];
    std::int32_t crossing = 40;
    while (a[static_cast<std::size_t>(crossing)] < 500)
        ++crossing;
    EXPECT_EQ(crossing, timeOf(words[0]));
    EXPECT_EQ(1500, amplitudeOf(words[0]));
    EXPECT_EQ(3u, (words[0] >> 28) & 3);

    EXPECT_EQ(200, timeOf(words[1]));
    EXPECT_EQ(900, amplitudeOf(words[1]));
    EXPECT_EQ(3u, (words[1] >> 28) & 3);

    EXPECT_EQ(0u, (words[2] >> 28) & 3) << "no echo: both valid bits clear";
    EXPECT_EQ(0, amplitudeOf(words[2]));

    EXPECT_EQ(200, timeOf(words[3])) << "the window moves with the triggering gate";
    EXPECT_EQ(900, amplitudeOf(words[3]));
    EXPECT_EQ(made.gateWords[4], made.gateWords[5]) << "each set of a slot";

    // Negative polarity finds the inverted echo's trough.
    edit([](SimDriverState& s) {
        s.gates[3][gateword::start] = 150;
        s.gates[3][gateword::end] = 250;
        s.gates[3][gateword::polarity] = 2;
    });
    const SimBScan inverted = bScan();
    const std::vector<std::int16_t>& b = inverted.samples[0];
    const std::uint32_t negative = inverted.gateWords[0][2];
    const auto trough = std::min_element(b.begin() + 150, b.begin() + 250);
    EXPECT_EQ(trough - b.begin(), timeOf(negative));
    EXPECT_EQ(*trough, amplitudeOf(negative));
    EXPECT_EQ(3u, (negative >> 28) & 3);
}

TEST_F(SimBoardAcquisition, TheTestPieceVariesWithPositionAndOneSeedGivesTheSameData)
{
    // The flaw disc shadows the back wall somewhere along the scan.
    bool shadowed = false;
    for (std::uint32_t element = 0; element < 64 && !shadowed; ++element)
        for (std::int64_t u = 0; u < kTestPiecePeriodMicrometres && !shadowed; u += kTestMapStepMicrometres)
            shadowed = testPieceEchoes(kSeed, element, u).size() == 3;
    EXPECT_TRUE(shadowed);

    const auto run = [&](std::uint64_t seed) {
        make(seed);
        edit([](SimDriverState& s) { s.triggerSelect = 3; });
        acquisition->advance(100);
        std::vector<std::uint8_t> bytes(card->getBanks().getLayout().getAScanBlockSize() * 10);
        board->readBytes(
            card->getBanks().getAScanDataAddress(0), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return bytes;
    };
    const std::vector<std::uint8_t> first = run(kSeed);
    EXPECT_EQ(first, run(kSeed));

    // The stored B-scans are the made ones, written by the plain writer.
    const simboard::SimBoardBankLayout& layout = card->getBanks().getLayout();
    SimBoard copy(1, simboard::SimBoardConfig {}, kSeed);
    for (std::uint32_t b = 0; b < 10; ++b) {
        const SimBScan made = acquisition->makeBScan(card->getState(), b * kTestMapStepMicrometres);
        ASSERT_TRUE(layout.writeAScanBScan(copy, 0, b, made.samples, made.trailer));
    }
    std::vector<std::uint8_t> written(first.size());
    copy.readBytes(0, written.data(), static_cast<std::uint32_t>(written.size()));
    EXPECT_EQ(first, written);
    EXPECT_NE(first, run(kSeed + 1)) << "the noise follows the seed";
}

TEST_F(SimBoardAcquisition, EachStoredBScanIsTheMadeOneWhateverChangedSinceTheLast)
{
    // The board keeps encoded A-scans between B-scans; every B-scan in the
    // banks must still be the one made for its settings, noise and number.
    struct Case {
        const char* name;
        std::int32_t noiseBefore;
        std::int32_t noiseAfter;
        std::function<void(SimDriverState&)> midway;
    };
    const Case cases[] = {
        { "noise, the start delay moves", 6, 6, [](SimDriverState& s) { s.startDelay += 9; } },
        { "no noise, a gate's threshold moves", 0, 0,
            [](SimDriverState& s) { s.gates[1][gateword::threshold] = 150; } },
        { "the noise comes on", 0, 6, [](SimDriverState&) {} },
        { "the noise goes off", 6, 0, [](SimDriverState&) {} },
        { "the noise grows", 6, 40, [](SimDriverState&) {} },
        { "a slot fewer", 6, 6, [](SimDriverState& s) { s.aScansPerBScan = 3; } },
        { "slots fire other elements", 0, 0,
            [](SimDriverState& s) { std::swap(s.pingPong[0].element, s.pingPong[3].element); } },
        { "sign and magnitude and a rectifier", 6, 6,
            [](SimDriverState& s) {
                s.signMagnitude = 1;
                s.rectifierMode = 1;
            } },
        { "no CRC words", 0, 0, [](SimDriverState& s) { s.crcWords = false; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(kSeed);
        edit([](SimDriverState& s) {
            s.samples = 400;
            s.startDelay = simboard::kDefaultDelayLine;
            s.setsPerSlot = 2;
            enableGate(s, 0, 20, 120, 500);
            enableGate(s, 1, 150, 390, 300);
            enableGate(s, 4, 30, 260, 200, 0);
        });
        acquisition->setNoise(c.noiseBefore);
        for (std::uint64_t b = 0; b < 8; ++b) {
            if (b == 4) {
                edit(c.midway);
                acquisition->setNoise(c.noiseAfter);
            }
            ASSERT_TRUE(acquisition->forceTrigger());
            const SimDriverState state = card->getState();
            const SimBScan made = acquisition->makeBScan(state, static_cast<std::int64_t>(b) * kTestMapStepMicrometres);
            const simboard::SimBoardBankLayout& layout = card->getBanks().getLayout();
            const std::uint32_t bank = card->getBanks().getFillingBank();
            const std::uint32_t n = filling() - 1;

            SimBoard copy(1, simboard::SimBoardConfig {}, kSeed);
            ASSERT_TRUE(layout.writeAScanBScan(copy, 0, 0, made.samples, made.trailer));
            std::vector<std::uint8_t> expected(layout.getAScanBlockSize());
            std::vector<std::uint8_t> stored(expected.size());
            copy.readBytes(0, expected.data(), layout.getAScanBlockSize());
            board->readBytes(card->getBanks().getAScanDataAddress(bank) + n * layout.getAScanBlockSize(), stored.data(),
                layout.getAScanBlockSize());
            ASSERT_EQ(expected, stored) << "A-scans of B-scan " << b;

            // The gate block, put together word by word.
            std::vector<std::uint8_t> gate;
            const auto put = [&](std::uint32_t word) {
                for (int i = 0; i < 4; ++i)
                    gate.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
            };
            ASSERT_EQ(state.aScansPerBScan * state.setsPerSlot, made.gateWords.size());
            for (std::uint32_t set = 0; set < made.gateWords.size(); ++set) {
                put(simboard::kGateHeaderBase + set);
                ASSERT_EQ(3u, made.gateWords[set].size());
                for (const std::uint32_t word : made.gateWords[set])
                    put(word);
            }
            if (state.crcWords)
                put(simboard::SimBoardBankLayout::boardCrc(gate.data(), gate.size()));
            for (const std::uint32_t word : made.trailer)
                put(word);
            ASSERT_EQ(layout.getGateBlockSize(), gate.size());
            stored.resize(gate.size());
            board->readBytes(card->getBanks().getGateDataAddress(bank) + n * layout.getGateBlockSize(), stored.data(),
                layout.getGateBlockSize());
            ASSERT_EQ(gate, stored) << "gate words of B-scan " << b;
        }
    }
}

TEST_F(SimBoardAcquisition, TheProbesDelayLinePutsTheTestPieceBehindTheStartDelayItNeeds)
{
    // The interface echo of the default test piece, at its time after the
    // sound reaches the piece.
    const std::int32_t interfaceTime = testPieceEchoes(kSeed, 0, 0).front().time;
    const auto peakAt = [&](std::uint32_t startDelay) {
        acquisition->setNoise(0);
        edit([&](SimDriverState& s) { s.startDelay = startDelay; });
        const SimBScan made = bScan();
        const std::vector<std::int16_t>& a = made.samples[0];
        return std::max_element(a.begin(), a.end()) - a.begin();
    };
    // The default board's probe: its delay line is the program's default
    // probe delay, so that start delay shows the interface echo.
    ASSERT_EQ(2666u, simboard::SimBoardConfig {}.delayLine);
    EXPECT_EQ(interfaceTime, peakAt(2666));
    EXPECT_EQ(interfaceTime - 20, peakAt(2686));

    // Without a delay line the piece starts at the pulse.
    acquisition = nullptr;
    card.reset();
    board = std::make_unique<SimBoard>(0, simboard::SimBoardConfig { .delayLine = 0 }, kSeed);
    card = std::make_unique<SimDriverCard>(*board);
    SimDriverState state;
    state.samples = 256;
    state.aScansPerBScan = 4;
    ASSERT_TRUE(card->reset(state));
    acquisition = &card->getAcquisition();
    acquisition->setTestClock(true);
    EXPECT_EQ(interfaceTime, peakAt(0));

    // A model of the test's own is where it says, whatever the delay line.
    make(kSeed);
    oneEcho(100, 1000);
    EXPECT_EQ(1000, bScan().samples[0][100]);
}

TEST_F(SimBoardAcquisition, OutsideEncoderModeTheProbeStartsAtThePiecesEdgeWhenTheTriggerModeChanges)
{
    // The positions the echo model is asked for, in the order of the
    // B-scans (every slot of a B-scan asks for the same one).
    std::vector<std::int64_t> positions;
    acquisition->setEchoModel([&](std::uint32_t, std::int64_t position) {
        if (positions.empty() || positions.back() != position)
            positions.push_back(position);
        return std::vector<simboard::SimEcho> { { 100, 1000 + static_cast<std::int32_t>(position) } };
    });
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(acquisition->forceTrigger());
    ASSERT_EQ((std::vector<std::int64_t> { 0, 1, 2 }), positions);
    // A scan starts: forced triggers in the new mode see the piece from
    // its edge again, whatever ran before.
    positions.clear();
    edit([](SimDriverState& s) { s.triggerSelect = 3; });
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(acquisition->forceTrigger());
    EXPECT_EQ((std::vector<std::int64_t> { 0, 1 }), positions);
    EXPECT_EQ(5u, acquisition->getBScanCount()) << "the running number goes on";
}

TEST_F(SimBoardAcquisition, OnDemandTimeCountsOnlyTheBScansEnsureDataMakes)
{
    EXPECT_EQ(0, acquisition->getOnDemandTime().count());
    ASSERT_TRUE(acquisition->forceTrigger());
    EXPECT_EQ(0, acquisition->getOnDemandTime().count()) << "a trigger's B-scan is not made on demand";
    acquisition->ensureData();
    EXPECT_EQ(1u, acquisition->getBScanCount()) << "the filling bank held a B-scan already";
    EXPECT_EQ(0, acquisition->getOnDemandTime().count());

    make(kSeed);
    acquisition->ensureData();
    EXPECT_EQ(1u, acquisition->getBScanCount());
    EXPECT_EQ(1u, filling());
    const auto spent = acquisition->getOnDemandTime();
    EXPECT_GT(spent.count(), 0);
    acquisition->ensureData();
    EXPECT_EQ(1u, acquisition->getBScanCount());
    EXPECT_EQ(spent, acquisition->getOnDemandTime());
}
