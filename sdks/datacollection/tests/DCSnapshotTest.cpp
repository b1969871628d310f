// Snapshot mode: the collection thread fills one bank while the test reads
// the other; swaps, gate values, selected A-scans and the direct read of
// interleaved sets.

#include "DCTestDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace dctest;

namespace {

// Each test starts its own driver through start, since the options differ, and then runs against
// the library's collection thread. The driver outlives the library in every test, because TearDown
// ends the library first.
class DCSnapshot : public ::testing::Test {
protected:
    // The driver has to exist before the library is initialised: the library leaves its
    // notification function with the driver, and start calls that function itself to play the
    // driver's part.
    void start(const DriverOptions& options = {})
    {
        driver = std::make_unique<TestDriver>(0, options);
        configuration = makeConfiguration(1, true);
        ASSERT_EQ(1, DC_SnapshotInitialise(&configuration)) << std::hex << DC_GetLastError();
        // The driver reports its settings, which sets the banks up.
        ASSERT_NE(nullptr, driver->notification());
        driver->notification()(0);
    }
    void TearDown() override
    {
        // The thread must be gone before the driver it works with is destroyed. In the last test
        // this is a second call, after the test's own.
        DC_SnapshotUninitialise();
        driver.reset();
    }
    bool acknowledged(std::uint32_t count)
    {
        // Waits for the thread, which acknowledges banks in its own time. The comparison is "at
        // least" because the counter runs on and may pass count between two looks.
        return eventually([&] { return driver->banks().getCounts().acknowledgements >= count; });
    }
    static std::int16_t amplitudeOf(std::uint32_t word)
    {
        // Takes the 12-bit signed amplitude from bits 16 to 27: the shift left pushes out the four
        // bits above it, the shift right brings the sign down. An upper half of 0x3027 gives
        // 0x0270 and then 39; 0x3FFF gives -1.
        return static_cast<std::int16_t>(static_cast<std::int16_t>((word >> 16) << 4) >> 4);
    }

    std::unique_ptr<TestDriver> driver;
    DCConfiguration configuration {};
};

} // namespace

TEST_F(DCSnapshot, ASwapReturnsTheBScansReportedSinceThePreviousSwapAndResetsTheCounter)
{
    start();
    driver->acquire(4);
    ASSERT_TRUE(acknowledged(1));
    // Starts at -1, so that a count the swap did not write cannot pass for a result.
    std::int32_t count = -1;
    ASSERT_EQ(1, DC_SwapSnapshotDataBank(0, &count)) << std::hex << DC_GetLastError();
    EXPECT_EQ(4, count);
    EXPECT_EQ(4, DC_ReturnNumberOfBScansInSnapshot(0));

    ASSERT_EQ(1, DC_SwapSnapshotDataBank(0, &count));
    EXPECT_EQ(0, count) << "nothing reported since";
    EXPECT_EQ(0, DC_ReturnNumberOfBScansInSnapshot(0));

    // A partly filled bank is fetched by the swap itself.
    driver->acquire(2);
    ASSERT_EQ(1, DC_SwapSnapshotDataBank(0, &count)) << std::hex << DC_GetLastError();
    EXPECT_EQ(2, count);
    EXPECT_EQ(2, DC_ReturnNumberOfBScansInSnapshot(0));
    EXPECT_EQ(1, DC_SwapSnapshotDataBank(0, nullptr));
}

TEST_F(DCSnapshot, GateValuesAndTheSelectedAScanComeFromTheLastBScan)
{
    start();
    driver->acquire(4);
    ASSERT_TRUE(acknowledged(1));
    ASSERT_EQ(1, DC_SwapSnapshotDataBank(0, nullptr));

    const DriverOptions& o = driver->options();
    for (std::uint32_t slot = 0; slot < o.slots; ++slot) {
        SCOPED_TRACE(slot);
        // Four samples longer than the A-scan and filled with -1, so a zero behind the last sample
        // shows that the call wrote there.
        std::vector<std::int16_t> samples(o.samples + 4, -1);
        std::int16_t amplitudes[8] = {};
        std::int16_t depths[8] = {};
        ASSERT_EQ(1,
            DC_GetAScanAndGateDataFromSnapshot(0, static_cast<std::int32_t>(slot), samples.data(),
                static_cast<std::int32_t>(samples.size()), amplitudes, depths));
        // The four B-scans are numbered 0 to 3, so values made with n = 3 belong to the last one.
        for (std::uint32_t k = 0; k < o.samples; ++k)
            ASSERT_EQ(sampleValue(3, slot, k), samples[k]) << k;
        EXPECT_EQ(0, samples[o.samples]) << "the rest of the slot's samples were cleared";
        for (std::uint32_t g = 0; g < 8; ++g) {
            // The slot stands in for the set number, which holds with one set per slot. For slot 1
            // and gate 1 the word carries amplitude 3 * 13 + 5 + 1 = 45 and time 3 * 29 + 3 + 11 +
            // 100 = 201.
            const std::uint32_t word = g < o.gateWords ? gateWordValue(3, slot, g) : 0;
            EXPECT_EQ(g < o.gateWords ? amplitudeOf(word) : 0, amplitudes[g]) << "gate " << g;
            EXPECT_EQ(g < o.gateWords ? static_cast<std::int16_t>(word & 0x3FFF) : 0, depths[g]) << "gate " << g;
        }
    }
    // Slots count from 0, so DC_SNAPSHOT_SLOTS is the first number past the end and is refused.
    EXPECT_EQ(0, DC_GetAScanAndGateDataFromSnapshot(0, DC_SNAPSHOT_SLOTS, nullptr, 0, nullptr, nullptr));
}

TEST_F(DCSnapshot, ASmallestAmplitudeGateStartsFromTheTopAndTakesTheSmallest)
{
    DriverOptions options;
    options.selectionType = 2;
    start(options);
    std::int16_t amplitudes[8] = {};
    // Read before anything is acquired, so this shows the starting value that a search for the
    // smallest needs: one that real amplitudes lie below.
    ASSERT_EQ(1, DC_GetAScanAndGateDataFromSnapshot(0, 1, nullptr, 0, amplitudes, nullptr));
    for (std::int16_t amplitude : amplitudes)
        EXPECT_EQ(4095, amplitude);

    driver->acquire(4);
    ASSERT_TRUE(acknowledged(1));
    ASSERT_EQ(1, DC_SwapSnapshotDataBank(0, nullptr));
    ASSERT_EQ(1, DC_GetAScanAndGateDataFromSnapshot(0, 1, nullptr, 0, amplitudes, nullptr));
    for (std::uint32_t g = 0; g < options.gateWords; ++g) {
        // The expected value is found the same way, over all four B-scans instead of the last
        // alone. The amplitudes of slot 1, gate 0 are 5, 18, 31 and 44, so 5 must remain.
        std::int16_t smallest = 4095;
        for (std::uint32_t n = 0; n < 4; ++n)
            smallest = std::min<std::int16_t>(
                smallest, static_cast<std::int16_t>(std::abs(amplitudeOf(gateWordValue(n, 1, g)))));
        // Magnitudes are compared, so the sign of the reported amplitude is left open.
        EXPECT_EQ(smallest, std::abs(amplitudes[g])) << "gate " << g;
    }
}

TEST_F(DCSnapshot, FullAScanCaptureOpensTheRecordReaders)
{
    start();
    EXPECT_EQ(0, DC_ReturnNumberOfAScanSamples(0, 1));
    EXPECT_EQ(DC_NotInDoFullACaptureMode, DC_GetLastError());
    std::int16_t samples[16] = {};
    EXPECT_EQ(0, DC_GetFullAScanDataFromSnapshot(0, 0, 0, samples, 16));
    EXPECT_EQ(DC_NotInDoFullACaptureMode, DC_GetLastError());

    // Switched on before the B-scans are acquired, so that they are captured in full; the readers
    // refused above now answer.
    ASSERT_EQ(1, DC_SetFullAScanCapture(0, 1));
    driver->acquire(4);
    ASSERT_TRUE(acknowledged(1));
    ASSERT_EQ(1, DC_SwapSnapshotDataBank(0, nullptr));
    EXPECT_EQ(16, DC_ReturnNumberOfAScanSamples(0, 1));
    ASSERT_EQ(1, DC_GetFullAScanDataFromSnapshot(0, 2, 1, samples, 16));
    for (std::uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(sampleValue(2, 1, k), samples[k]);
    std::uint32_t words[2] = {};
    ASSERT_EQ(1, DC_GetOneStepGateDataFromSnapshot(0, 2, 1, words, 2));
    EXPECT_EQ(gateWordValue(2, 1, 0), words[0]);
    EXPECT_EQ(gateWordValue(2, 1, 1), words[1]);
    std::uint64_t pairs[8] = {};
    // Asks for three gates although two deliver words. The gate word sits in the low half of each
    // 64-bit entry, which the cast below picks out.
    ASSERT_EQ(1, DC_GetOneStepLargeUnPackedGateDataFromSnapshot(0, 2, 1, pairs, 3));
    EXPECT_EQ(gateWordValue(2, 1, 0), static_cast<std::uint32_t>(pairs[0]));
    EXPECT_EQ(0u, pairs[2]) << "gate 2 is not enabled";
    std::int32_t encoders[7] = {};
    ASSERT_EQ(1, DC_GetEncoderDataFromSnapshot(0, 2, encoders, 7));
    // Trailer word 4 of B-scan 2 holds 2 * 10 + 4 = 24.
    EXPECT_EQ(static_cast<std::int32_t>(trailerValue(2, 4)), encoders[4]);
}

TEST_F(DCSnapshot, AnAScanOfTwoInterleavedSetsReadsLastSetFirst)
{
    DriverOptions options;
    options.sets = 2;
    options.samples = 6;
    start(options);
    auto& banks = driver->banks();
    const std::uint32_t slot = 2;
    const std::uint32_t bScan = 1;
    // The place of one A-scan on the board: start of the waiting bank's data, plus the slot's
    // offset, plus one block per B-scan before it. Nothing is acquired here; the test writes the
    // samples there itself.
    const std::uint32_t at = banks.getAScanDataAddress(banks.getWaitingBank()) + banks.getLayout().getAScanOffset(slot)
        + bScan * banks.getLayout().getAScanBlockSize();
    // Set 0: a0 a1 a2, two values apart from set 1: b0 b1 b2.
    const std::int16_t board[8] = { 10, 11, 12, -1, -1, 20, 21, 22 };
    // Six samples in two sets make three per set, so set 1 begins at index 3 + 2 = 5. The two -1
    // values fill the gap and must not turn up in the result.
    ASSERT_TRUE(dctest::board(0).writeBytes(at, board, sizeof board));

    std::int16_t samples[8];
    // Filled with 99, so that the two zeros expected at the end must have been written by the
    // call.
    std::fill(std::begin(samples), std::end(samples), std::int16_t { 99 });
    ASSERT_EQ(1, DC_GetAScanNoBankSwap(0, samples, 8, slot, bScan));
    const std::int16_t expected[8] = { 20, 10, 21, 11, 22, 12, 0, 0 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], samples[i]) << i;
}

TEST_F(DCSnapshot, SwapsRacingTheCollectionThreadAccountForEveryBScan)
{
    start();
    constexpr std::uint32_t kTriggers = 120;
    std::atomic<bool> acquiring { true };
    // The short pause after every eighth trigger varies the timing between board, collection
    // thread and swaps.
    std::thread board([&] {
        for (std::uint32_t i = 0; i < kTriggers; ++i) {
            driver->acquire(1);
            if (i % 8 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        acquiring = false;
    });
    std::int32_t total = 0;
    std::vector<std::int16_t> samples(16);
    std::int16_t amplitudes[8];
    std::int16_t depths[8];
    // A deadline, so that a B-scan gone missing ends in a failed comparison rather than an endless
    // loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        // Read before the swap: if it is true, every trigger came before this swap. Read
        // afterwards, it could hide B-scans acquired in between.
        const bool last = !acquiring.load();
        std::int32_t count = 0;
        if (DC_SwapSnapshotDataBank(0, &count))
            total += count;
        EXPECT_LE(DC_ReturnNumberOfBScansInSnapshot(0), static_cast<std::int32_t>(kTriggers));
        DC_GetAScanAndGateDataFromSnapshot(0, 0, samples.data(), 16, amplitudes, depths);
        // B-scans the board itself lost can never arrive and are taken off. While the board is
        // still acquiring this number can shrink, so it counts only together with last.
        const std::uint32_t kept = kTriggers - driver->banks().getCounts().lostBScans;
        if ((last && static_cast<std::uint32_t>(total) >= kept) || std::chrono::steady_clock::now() > end)
            break;
        // A display swaps at its own pace, not in a tight loop.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    board.join();
    // Compared after the join, when the lost count is final. Equality catches both a B-scan missed
    // and one counted twice across a swap.
    EXPECT_EQ(kTriggers - driver->banks().getCounts().lostBScans, static_cast<std::uint32_t>(total));
}

TEST_F(DCSnapshot, UninitialisingWhileTheBoardKeepsFillingBanksIsSafe)
{
    start();
    std::atomic<bool> stop { false };
    std::thread board([&] {
        while (!stop.load()) {
            driver->acquire(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Two acknowledgements prove that the collection thread is at work when it is shut down.
    ASSERT_TRUE(acknowledged(2));
    // The banks go while the thread is still being woken for new ones.
    EXPECT_EQ(1, DC_SnapshotUninitialise());
    EXPECT_EQ(nullptr, pThreadStates);
    // The board stops only after the library has gone, so triggers go on all through the shutdown.
    // The join comes before TearDown destroys the driver that the board thread uses.
    stop = true;
    board.join();
}
