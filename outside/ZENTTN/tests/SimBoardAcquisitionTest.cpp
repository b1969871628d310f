// The simulated board acquiring on its own behind the driver, read through
// the data collection library: records in each trigger mode, in foreground
// and threaded collection, gate words and encoder counters in the records,
// the DMA rate and the snapshot path without a board.

#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include "RawScanExtract.h"
#include "ZENTDataCollection.h"
#include "ZENTDataCollectionSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using simboard::SimDriverState;
using simboard::SimEcho;

constexpr std::uint32_t kSamples = 256;
constexpr std::uint32_t kAScans = 4;

class SimBoardAcquisition : public ::testing::Test {
protected:
    void SetUp() override
    {
        card = zenttn::getCard(0);
        ASSERT_NE(nullptr, card);
        resetCard();
        acquisition().setTestClock(true);
        acquisition().setNoise(0);
        acquisition().setEchoModel([](std::uint32_t element, std::int64_t) {
            return std::vector<SimEcho> { { 60, 1500 }, { 150 + static_cast<std::int32_t>(element), 800 } };
        });
        zenttn::clearFailures();
        ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
    }
    void TearDown() override
    {
        DC_FreeRawScanData(&record, 0);
        RawScan_UninitialiseRawScan(&record);
        TN_Uninitialise(0);
        if (snapshot) {
            EXPECT_EQ(1, DC_SnapshotUninitialise());
        }
        acquisition().setTestClock(true);
    }

    void resetCard()
    {
        SimDriverState state;
        state.samples = kSamples;
        state.aScansPerBScan = kAScans;
        state.bScansPerBank = 4;
        ASSERT_TRUE(card->reset(state));
    }

    simboard::SimBoardAcquisition& acquisition() { return card->getAcquisition(); }
    SimDriverState state() const { return card->getState(); }

    void initialise(bool threaded)
    {
        card->modify([&](SimDriverState& s) { s.registerPresent = threaded; });
        ASSERT_EQ(1, TN_InitialiseNonSequenced(0)) << std::hex << TN_GetLastError();
        ASSERT_EQ(1, DC_AllocCardMemoryPools(0, 0));
    }

    // The next record: at once in the foreground, within a bounded wait
    // when the collection thread brings it.
    bool pull()
    {
        DC_FreeRawScanData(&record, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            if (DC_GetRawScan(0, &record) == 1)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (state().registerPresent && std::chrono::steady_clock::now() < end);
        return false;
    }

    // The A-scan of a slot in the record's last B-scan.
    std::vector<std::int16_t> lastAScan(std::uint32_t slot)
    {
        std::vector<std::int16_t> samples(kSamples);
        EXPECT_EQ(1, RawScan_ExtractAScan(record.bScanCount - 1, slot, &record, samples.data(), kSamples))
            << std::hex << TN_GetLastError();
        return samples;
    }

    // What the echo model makes for the slot's element.
    std::vector<std::int16_t> modelAScan(std::uint32_t slot)
    {
        return acquisition().makeBScan(state(), 0).samples.at(slot);
    }

    simboard::SimDriverCard* card = nullptr;
    RawScan record {};
    bool snapshot = false; // the test started the snapshot mode itself
};

std::int32_t amplitudeOf(std::uint32_t word)
{
    return static_cast<std::int16_t>(static_cast<std::int16_t>((word >> 16) << 4) >> 4);
}

TEST_F(SimBoardAcquisition, EachForcedTriggerBringsARecordOfTheEchoModelInTheForeground)
{
    ASSERT_EQ(1, TN_SetPingPongSequenceElement(0, 7, 2, 2));
    initialise(false);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(1, TN_SetForceBScanTrigger(0));
        std::int32_t sampled = 0;
        ASSERT_EQ(1, DC_GetIsSomeDataSampled(0, &sampled));
        EXPECT_NE(0, sampled);
        ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
        EXPECT_EQ(1u, record.bScanCount);
        for (std::uint32_t slot = 0; slot < kAScans; ++slot)
            EXPECT_EQ(modelAScan(slot), lastAScan(slot)) << "slot " << slot;
    }
    EXPECT_EQ(1500, lastAScan(0)[60]);
    EXPECT_EQ(800, lastAScan(2)[157]) << "the slot fires element 7";

    // No trigger at all: the download still finds a B-scan, never an empty bank.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
        EXPECT_EQ(1u, record.bScanCount);
    }
}

TEST_F(SimBoardAcquisition, SignAndMagnitudeSamplesComeBackAsTheModelMadeThem)
{
    ASSERT_EQ(1, TN_SetSignAndMagnitudeMode(0, 1));
    initialise(false);
    ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
    card->modify([](SimDriverState& s) { s.signMagnitude = 0; });
    const std::vector<std::int16_t> expected = modelAScan(1);
    ASSERT_LT(*std::min_element(expected.begin(), expected.end()), 0);
    EXPECT_EQ(expected, lastAScan(1));
}

TEST_F(SimBoardAcquisition, TheClockAndTheEncoderTriggerAsSet)
{
    ASSERT_TRUE(zenttn::setBScansPerDownload(0, 500));
    EXPECT_EQ(zenttn::kMaxBScansPerDownload, state().bScansPerBank) << "records stay below 200 B-scans";
    ASSERT_EQ(1, TN_SetTriggerSelect(0, 3));
    ASSERT_EQ(1, TN_SetBScanRepetitionRate(0, 100));
    initialise(false);
    acquisition().advance(500);
    ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
    EXPECT_EQ(50u, record.bScanCount);
    acquisition().advance(250);
    ASSERT_TRUE(pull());
    EXPECT_EQ(25u, record.bScanCount);

    // Encoder 2 at 12.5 clicks per B-scan.
    ASSERT_EQ(1, TN_SetTriggerSelect(0, 2));
    ASSERT_EQ(1, TN_SetEncoderSelect(0, 2));
    ASSERT_EQ(1, TN_SetNumberOfEncoderClicksPerBScan(0, 12));
    ASSERT_EQ(1, TN_SetFractionalNumberOfEncoderClicksPerBScan(0, 1, 1));
    acquisition().advance(1000);
    acquisition().clickEncoder(2, 100);
    ASSERT_TRUE(pull());
    EXPECT_EQ(8u, record.bScanCount);
    std::int32_t position = 0;
    ASSERT_EQ(1, RawScan_ExtractEncoderValue(7, 2, &record, &position));
    EXPECT_EQ(100, position) << "the eighth B-scan came with the hundredth click";
    std::int32_t count = 0;
    ASSERT_EQ(1, TN_GetEncoderOutput(0, 2, &count));
    EXPECT_EQ(100, count);
}

TEST_F(SimBoardAcquisition, GateWordsOfTheRecordCarryTheEchoesOfTheEnabledWindows)
{
    std::uint32_t record2[18] = {};
    ASSERT_EQ(1, TN_GetGate(0, 2, record2));
    record2[1] = 120; // start
    record2[2] = 200; // end
    record2[3] = 400; // threshold
    record2[8] = 1; // active
    record2[9] = 15; // amplitude: the largest peak
    record2[10] = 15;
    record2[7] = 2; // depth: the peak's position
    ASSERT_EQ(1, TN_AddGate(0, record2));
    std::uint32_t record5[18] = {};
    ASSERT_EQ(1, TN_GetGate(0, 5, record5));
    record5[1] = 300;
    record5[2] = 400;
    record5[3] = 400;
    record5[8] = 1;
    ASSERT_EQ(1, TN_AddGate(0, record5));
    initialise(false);
    ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
    for (std::uint32_t slot = 0; slot < kAScans; ++slot) {
        std::uint32_t words[32] = {};
        ASSERT_EQ(1, RawScan_ExtractGateValues(record.bScanCount - 1, slot, &record, words, 32))
            << std::hex << TN_GetLastError();
        EXPECT_EQ(2u, words[0] >> 30);
        EXPECT_EQ(3u, (words[0] >> 28) & 3) << "an echo in gate 2's window";
        EXPECT_EQ(150 + slot, words[0] & 0x7FFF);
        EXPECT_EQ(800, amplitudeOf(words[0]));
        EXPECT_EQ(2u, words[1] >> 30);
        EXPECT_EQ(0u, (words[1] >> 28) & 3) << "gate 5's window holds no echo";
        EXPECT_EQ(0u, words[2]) << "two enabled gates";
    }
}

// The receiver's gain is the TCG curve the driver loads, 255 codes over
// 80 dB; the echo model gives what the receiver makes at 50 dB (code 159).
constexpr std::uint16_t kReferenceCode = 159;
constexpr int kSixDecibels = 19; // 5.96 dB

// Loads a curve: mode 0 with one block for every A-scan, or a normalised
// mode with one block per A-scan.
void loadCurve(std::uint32_t mode, const std::vector<std::uint16_t>& codes, std::uint32_t step = 1)
{
    ASSERT_EQ(1, TN_SetTCGEnable(0, 0));
    ASSERT_EQ(1, TN_SetTCGNormalisedStart(0, mode, step));
    ASSERT_EQ(1, TN_SetTCGValuesNormalised(0, codes.data(), static_cast<std::uint32_t>(codes.size())));
    ASSERT_EQ(1, TN_SetTCGNormalisedFinish(0));
    ASSERT_EQ(1, TN_SetTCGEnable(0, 1));
}

TEST_F(SimBoardAcquisition, TheLoadedGainCurveAmplifiesEachEchoAtItsDepthUpToFullScale)
{
    // A-scan samples hold the model's echoes at 60 (1500) and 150 + element
    // (800); their peaks are what the gain makes of the amplitudes.
    initialise(false);
    const auto peaksAt = [&](std::uint32_t slot) {
        EXPECT_EQ(1, TN_SetForceBScanTrigger(0));
        EXPECT_TRUE(pull()) << std::hex << TN_GetLastError();
        const std::vector<std::int16_t> samples = lastAScan(slot);
        const auto peak = [&](std::size_t from, std::size_t to) {
            return *std::max_element(
                samples.begin() + static_cast<std::ptrdiff_t>(from), samples.begin() + static_cast<std::ptrdiff_t>(to));
        };
        return std::pair<std::int32_t, std::int32_t>(peak(40, 80), peak(130, 180));
    };
    const std::pair<std::int32_t, std::int32_t> unloaded = peaksAt(1);
    EXPECT_NEAR(1500, unloaded.first, 2) << "no curve loaded: the reference gain";
    EXPECT_NEAR(800, unloaded.second, 2);

    // The linear factor of a code difference.
    const auto factor = [](int codes) { return std::pow(10.0, codes * 80.0 / 255.0 / 20.0); };
    struct Case {
        const char* what;
        int codes; // from the reference
    };
    for (const Case& c : { Case { "reference", 0 }, Case { "+6 dB", kSixDecibels }, Case { "-6 dB", -kSixDecibels },
             Case { "-20 dB", -64 } }) {
        SCOPED_TRACE(c.what);
        loadCurve(0, std::vector<std::uint16_t>(kSamples, std::uint16_t(kReferenceCode + c.codes)));
        const std::pair<std::int32_t, std::int32_t> peaks = peaksAt(1);
        EXPECT_NEAR(std::min(2047.0, 1500 * factor(c.codes)), peaks.first, 1.0);
        EXPECT_NEAR(800 * factor(c.codes), peaks.second, 1.0);
    }
    // +6 dB doubles an echo below full scale (the stronger one saturated).
    EXPECT_NEAR(1.986, factor(kSixDecibels), 0.001);

    // A curve that rises by 6 dB after sample 100, two samples a code: the
    // first echo keeps the reference, the second is doubled.
    std::vector<std::uint16_t> rising(kSamples / 2, kReferenceCode);
    std::fill(rising.begin() + 50, rising.end(), std::uint16_t(kReferenceCode + kSixDecibels));
    loadCurve(0, rising, 2);
    std::pair<std::int32_t, std::int32_t> peaks = peaksAt(1);
    EXPECT_NEAR(1500, peaks.first, 1);
    EXPECT_NEAR(800 * factor(kSixDecibels), peaks.second, 1.0);

    // Normalised: each A-scan its own block of 8192 codes.
    std::vector<std::uint16_t> blocks(std::size_t(kAScans) * 8192, kReferenceCode);
    std::fill(blocks.begin() + 2 * 8192, blocks.begin() + 3 * 8192, std::uint16_t(kReferenceCode - kSixDecibels));
    loadCurve(1, blocks);
    EXPECT_NEAR(800, peaksAt(1).second, 1);
    EXPECT_NEAR(800 * factor(-kSixDecibels), peaksAt(2).second, 1.0);

    // Switched off, the receiver is back at the reference.
    ASSERT_EQ(1, TN_SetTCGEnable(0, 0));
    peaks = peaksAt(2);
    EXPECT_NEAR(1500, peaks.first, 2);
    EXPECT_NEAR(800, peaks.second, 2);
}

TEST_F(SimBoardAcquisition, ArmPulseCountersWaitForBothCallsAndFollowTheHook)
{
    std::atomic<int> pulses { 0 };
    std::vector<std::uint64_t> times;
    acquisition().setPulseHook([&](unsigned, std::int32_t pulse, std::uint64_t microseconds) {
        ++pulses;
        times.push_back(microseconds);
        return pulse % 2 == 1; // the arm answers every other pulse
    });
    ASSERT_EQ(1, TN_SetTriggerSelect(0, 3));
    ASSERT_TRUE(zenttn::setBScansPerDownload(0, 50));
    initialise(false);
    const auto counters = [&] {
        std::int32_t sent = -1, replies = -1;
        EXPECT_EQ(1, TN_GetEncoderOutput(0, 4, &sent));
        EXPECT_EQ(1, TN_GetEncoderOutput(0, 5, &replies));
        return std::pair { sent, replies };
    };
    acquisition().advance(100);
    ASSERT_EQ(1, TN_SetSyncPulseMode(0, 1));
    acquisition().advance(100);
    EXPECT_EQ(std::pair(0, 0), counters());
    ASSERT_EQ(1, TN_SetSyncPulseMode(0, 0));
    ASSERT_EQ(1, TN_ConnectEncoderCounters4And5ToIO(0, 1));
    acquisition().advance(100);
    EXPECT_EQ(std::pair(0, 0), counters());
    EXPECT_EQ(0, pulses.load());

    ASSERT_EQ(1, TN_SetSyncPulseMode(0, 1));
    ASSERT_TRUE(pull());
    acquisition().advance(30);
    EXPECT_EQ(std::pair(3, 2), counters());
    EXPECT_EQ((std::vector<std::uint64_t> { 310000, 320000, 330000 }), times) << "at 100 B-scans per second";
    ASSERT_TRUE(pull());
    ASSERT_EQ(3u, record.bScanCount);
    std::int32_t sent = 0, replies = 0;
    ASSERT_EQ(1, RawScan_ExtractEncoderValue(2, 4, &record, &sent));
    ASSERT_EQ(1, RawScan_ExtractEncoderValue(2, 5, &record, &replies));
    EXPECT_EQ(3, sent);
    EXPECT_EQ(2, replies);
}

TEST_F(SimBoardAcquisition, OneSeedGivesTheSameRecords)
{
    acquisition().setNoise(20);
    acquisition().setEchoModel(nullptr); // the virtual test piece
    ASSERT_EQ(1, TN_SetTriggerSelect(0, 3));
    ASSERT_TRUE(zenttn::setBScansPerDownload(0, 10));
    initialise(false);
    const auto run = [&] {
        std::vector<std::vector<std::int16_t>> aScans;
        for (int download = 0; download < 3; ++download) {
            acquisition().advance(100);
            EXPECT_TRUE(pull());
            for (std::uint32_t b = 0; b < record.bScanCount; ++b)
                for (std::uint32_t slot = 0; slot < kAScans; ++slot) {
                    std::vector<std::int16_t> samples(kSamples);
                    RawScan_ExtractAScan(b, slot, &record, samples.data(), kSamples);
                    aScans.push_back(samples);
                }
        }
        return aScans;
    };
    const auto first = run();
    ASSERT_EQ(30u * kAScans, first.size());
    acquisition().restart();
    acquisition().setNoise(20);
    EXPECT_EQ(first, run());
}

TEST_F(SimBoardAcquisition, TheDmaRateIsWorkedOutAfterFiftyMebibytes)
{
    // 64 A-scans of 4096 samples: half a mebibyte a B-scan.
    ASSERT_TRUE(zenttn::setBScansPerDownload(0, 3));
    ASSERT_EQ(1, TN_SetNumberOfSamples(0, 4096));
    ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(0, 64));
    acquisition().setEchoModel(nullptr);
    initialise(false);
    ASSERT_EQ(1, DC_SetDoTimeAScanDMAs(0, 1));
    std::int32_t rate = -1;
    std::uint64_t bytes = 0;
    while (bytes <= (50u << 20)) {
        ASSERT_EQ(1, DC_GetAScanDMARate(0, &rate));
        EXPECT_EQ(0, rate) << "after " << bytes << " bytes";
        acquisition().forceTrigger();
        acquisition().forceTrigger();
        acquisition().forceTrigger();
        ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
        bytes += static_cast<std::uint64_t>(record.bScanCount) * 64 * 4096 * 2;
    }
    ASSERT_EQ(1, DC_GetAScanDMARate(0, &rate));
    EXPECT_GT(rate, 0);
}

TEST_F(SimBoardAcquisition, TheSnapshotPathWithoutABoardCountsTheBankAndAsksTheDriverFirst)
{
    card->modify([](SimDriverState& s) { s.registerPresent = false; });
    ASSERT_TRUE(zenttn::readyHardware(0));
    const DCConfiguration configuration = zenttn::makeDataCollectionConfiguration(1, false);
    ASSERT_NE(nullptr, configuration.beforeSnapshotDownload);
    ASSERT_EQ(1, DC_SnapshotInitialise(&configuration)) << std::hex << DC_GetLastError();
    snapshot = true;
    ASSERT_EQ(1, TN_SetNumberOfSamples(0, 128)) << "the settings reach the snapshot banks";

    acquisition().forceTrigger();
    acquisition().forceTrigger();
    std::int32_t count = -1;
    ASSERT_EQ(1, DC_SwapSnapshotDataBank(0, &count)) << std::hex << DC_GetLastError();
    EXPECT_EQ(2, count);
    EXPECT_EQ(2, DC_ReturnNumberOfBScansInSnapshot(0));
    EXPECT_EQ(1u, state().snapshotDownloads);

    ASSERT_EQ(1, DC_SwapSnapshotDataBank(0, &count));
    EXPECT_EQ(1, count) << "the board hands over at least one B-scan";
    EXPECT_EQ(2u, state().snapshotDownloads);
}

TEST_F(SimBoardAcquisition, ThreadedCollectionRunsOnTheBoardsOwnClock)
{
    initialise(true);
    // Free running: a forced trigger shows as sampled data, and asking for
    // it early brings the record.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(1, TN_SetForceBScanTrigger(0));
        std::int32_t sampled = 0;
        ASSERT_EQ(1, DC_GetIsSomeDataSampled(0, &sampled));
        EXPECT_NE(0, sampled);
        ASSERT_EQ(1, DC_SetRequestEarlySampleData(0)) << std::hex << TN_GetLastError();
        ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
        EXPECT_EQ(modelAScan(3), lastAScan(3));
    }

    // Clocked in real time while another thread drives the card.
    ASSERT_EQ(1, TN_SetBScanRepetitionRate(0, 400));
    ASSERT_EQ(1, TN_SetTriggerSelect(0, 3));
    acquisition().setTestClock(false);
    acquisition().start();
    std::atomic<bool> done { false };
    std::thread driver([&] {
        for (std::uint32_t i = 0; !done.load(); ++i) {
            TN_SetZeroOffset(0, static_cast<std::int32_t>(i));
            std::uint32_t rate = 0;
            TN_GetBScanRepetitionRate(0, &rate);
            std::int32_t count = 0;
            TN_GetEncoderOutput(0, 0, &count);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::uint32_t bScans = 0;
    for (int n = 0; n < 10; ++n) {
        ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
        bScans += record.bScanCount;
        EXPECT_EQ(modelAScan(0), lastAScan(0));
    }
    done.store(true);
    driver.join();
    acquisition().stop();
    EXPECT_GE(bScans, 10u);
}

// A host held back on purpose, as a loaded machine holds it: a consumer
// that takes the card lock and sleeps 30 ms with it, every 40 ms, so that
// neither the collection thread nor the board's clock thread gets on
// meanwhile and the clock then makes up for the time.
class HeldBackHost {
public:
    explicit HeldBackHost(simboard::SimDriverCard& card)
        : m_thread([this, &card] {
            while (!m_done.load()) {
                card.lock();
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                card.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    {
    }
    ~HeldBackHost() { stop(); }
    void stop()
    {
        m_done.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_done { false };
    std::thread m_thread;
};

// The board's clock at 1000 B-scans a second while the host is held back: a board that waits
// for the host delivers every B-scan in running order and loses none; one
// that cannot wait loses B-scans, and each lost one reaches the driver's
// count through the data-full reports of the collection thread.
TEST_F(SimBoardAcquisition, AHeldBackHostLosesNoBScanOfAWaitingBoardAndEveryLostOneIsCounted)
{
    constexpr std::size_t kWanted = 200;
    constexpr std::int32_t kNumbers = 1500; // running numbers told apart by the echo
    for (const bool waits : { true, false }) {
        SCOPED_TRACE(waits);
        resetCard();
        card->modify([&](SimDriverState& s) { s.waitsForHost = waits; });
        initialise(true);
        acquisition().setNoise(0);
        // The echo's amplitude tells the B-scan's running number.
        acquisition().setEchoModel([](std::uint32_t, std::int64_t position) {
            return std::vector<SimEcho> { { 60, 100 + static_cast<std::int32_t>(position % kNumbers) } };
        });
        ASSERT_EQ(1, TN_SetBScanRepetitionRate(0, 1000));
        ASSERT_EQ(1, TN_SetTriggerSelect(0, 3));
        acquisition().setTestClock(false);
        acquisition().start();
        HeldBackHost host(*card);
        std::vector<std::int32_t> numbers;
        while (numbers.size() < kWanted) {
            ASSERT_TRUE(pull()) << std::hex << TN_GetLastError();
            for (std::uint32_t b = 0; b < record.bScanCount; ++b) {
                std::vector<std::int16_t> samples(kSamples);
                ASSERT_EQ(1, RawScan_ExtractAScan(b, 0, &record, samples.data(), kSamples));
                numbers.push_back(samples[60] - 100);
            }
        }
        host.stop();
        acquisition().stop();
        const std::uint32_t lost = card->getBanks().getCounts().lostBScans;
        // The last losses reach the count with the next look at the register.
        std::uint32_t counted = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (TN_GetLostBScanCount(0, &counted) == 1 && counted != lost && std::chrono::steady_clock::now() < end) {
            pull();
        }
        EXPECT_EQ(lost, counted);
        std::uint32_t skipped = 0;
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            const std::int32_t step = (numbers[i] - numbers[i - 1] + kNumbers) % kNumbers;
            ASSERT_GT(step, 0) << i;
            skipped += static_cast<std::uint32_t>(step - 1);
        }
        if (waits) {
            EXPECT_EQ(0u, lost);
            EXPECT_EQ(0, numbers.front());
            EXPECT_EQ(0u, skipped) << "every running number in order";
            EXPECT_GT(acquisition().getWaitedMicroseconds(), 0u) << "the board waited for the host";
        } else {
            EXPECT_GT(skipped, 0u);
            EXPECT_GE(lost, skipped) << "every running number missing was lost and counted";
        }
        // A record of the next card set-up's pools.
        DC_FreeRawScanData(&record, 0);
        RawScan_UninitialiseRawScan(&record);
        TN_Uninitialise(0);
        ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
        acquisition().setTestClock(true);
    }
}

} // namespace
