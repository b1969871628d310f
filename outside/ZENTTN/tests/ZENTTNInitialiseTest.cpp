// Initialising a card: the self-check steps on the calling thread, the
// hardware abstraction and the data collection library started with the
// driver's callbacks, settings changes reaching the library, and calls from
// many threads at once.

#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include "RawScanExtract.h"
#include "ZENTDataCollection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Report {
    std::int32_t step;
    std::int32_t status;
    std::thread::id thread;

    // Compares the thread id too, so one comparison of two vectors checks the order, the statuses
    // and the calling thread.
    bool operator==(const Report&) const = default;
};

// Guards g_reports, which the callback fills on whichever thread the driver calls it.
std::mutex g_reportsMutex;
std::vector<Report> g_reports;

void recordStatus(std::int32_t step, std::int32_t status)
{
    std::lock_guard lock(g_reportsMutex);
    g_reports.push_back(Report { step, status, std::this_thread::get_id() });
}

class ZENTTNStandInInitialise : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The board outlives a single test, so each one starts from the default state and not from
        // the settings the last one left.
        ASSERT_TRUE(zenttn::getCard(0)->reset(simboard::SimDriverState {}));
        // The board makes B-scans only when the tests say so.
        zenttn::getCard(0)->getAcquisition().setTestClock(true);
        zenttn::clearFailures();
        std::lock_guard lock(g_reportsMutex);
        g_reports.clear();
    }
    // Without this, initialisations in later tests would go on adding to g_reports.
    void TearDown() override { TN_SetInitialisationStatusCallback(nullptr); }

    // Returns a copy, so a value kept from it stays as it was while the card moves on; call it
    // again for the present state.
    simboard::SimDriverState state() const { return zenttn::getCard(0)->getState(); }
};

// Pulls a record, waiting a bounded time for the board's bank to arrive.
bool pull(RawScan& record)
{
    // The steady clock keeps the five-second limit independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (DC_GetRawScan(0, &record) == 1)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(ZENTTNStandInInitialise, StepsAreReportedOnTheCallingThreadAndCollectionIsReady)
{
    ASSERT_EQ(1, TN_SetInitialisationStatusCallback(&recordStatus));
    ASSERT_EQ(1, TN_InitialiseNonSequenced(0));
    std::vector<Report> expected;
    // Nine steps with two reports each make 18 entries, status 0 directly before status 1 for the
    // same step.
    for (std::int32_t step = 0; step <= 8; ++step) {
        expected.push_back(Report { step, 0, std::this_thread::get_id() });
        expected.push_back(Report { step, 1, std::this_thread::get_id() });
    }
    {
        // The lock ends with this block because recordStatus takes the same mutex on this thread;
        // holding it over the later initialisations, with the callback still set, would deadlock.
        std::lock_guard lock(g_reportsMutex);
        EXPECT_EQ(expected, g_reports);
    }

    RawScan record {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
    EXPECT_EQ(0, DC_GetRawScan(0, &record));
    EXPECT_EQ(static_cast<std::uint32_t>(DC_NoDataAvailable), TN_GetLastError()) << "collection runs, without data";
    ASSERT_EQ(1, RawScan_UninitialiseRawScan(&record));

    // Initialisations are not counted: after this second one, a single TN_Uninitialise stops the
    // library and the next returns 0.
    EXPECT_EQ(1, TN_InitialiseNonSequenced(0)) << "a second initialisation of the card";
    ASSERT_EQ(1, TN_Uninitialise(0));
    EXPECT_EQ(nullptr, pThreadStates) << "the last card stops the data collection library";
    EXPECT_EQ(0, TN_Uninitialise(0));
    EXPECT_EQ(static_cast<std::uint32_t>(TN_NotInitialised), TN_GetLastError());

    // It starts again.
    ASSERT_EQ(1, TN_InitialiseNonSequenced(0));
    EXPECT_NE(nullptr, pThreadStates);
    ASSERT_EQ(1, TN_Uninitialise(0));
}

TEST_F(ZENTTNStandInInitialise, AScriptedInitialisationFailureStopsTheSetUp)
{
    // The failure is set by function name; its text then comes back through TN_GetCodeString for
    // the last error.
    zenttn::setFailure("TN_InitialiseNonSequenced", 0x10005, "no answer from the card");
    EXPECT_EQ(0, TN_InitialiseNonSequenced(0));
    EXPECT_STREQ("no answer from the card", TN_GetCodeString(TN_GetLastError()));
    EXPECT_EQ(nullptr, pThreadStates);
    EXPECT_EQ(0, TN_InitialiseNonSequenced(3)) << "no such card";
    EXPECT_EQ(static_cast<std::uint32_t>(TN_InvalidCardIndex), TN_GetLastError());
}

TEST_F(ZENTTNStandInInitialise, ChangingTheSamplesWhileCollectingNotifiesOnceAndResizesTheNextBank)
{
    ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(0, 2));
    ASSERT_EQ(1, TN_SetNumberOfSamples(0, 8));
    ASSERT_EQ(1, TN_InitialiseNonSequenced(0));
    ASSERT_EQ(1, DC_AllocCardMemoryPools(0, 0));

    // The checks are relative to this count, so notifications made during the set-up above do not
    // matter.
    const std::uint32_t before = state().notifications;
    ASSERT_EQ(1, TN_SetNumberOfSamples(0, 48));
    EXPECT_EQ(before + 1, state().notifications);
    ASSERT_EQ(1, TN_SetNumberOfSamples(0, 48));
    ASSERT_EQ(1, TN_SetTriggerSelect(0, 3));
    EXPECT_EQ(before + 1, state().notifications) << "no change, no notification";

    simboard::SimBScan bScan;
    for (std::uint32_t slot = 0; slot < 2; ++slot) {
        std::vector<std::int16_t> samples(48);
        // The sum is unsigned, so slot 0 wraps below zero for k under 20, and the cast brings it
        // back to -20 and up. Slot 1 runs from 100 + 0 - 20 = 80 to 100 + 47 - 20 = 127, the two
        // ends checked below.
        for (std::uint32_t k = 0; k < samples.size(); ++k)
            samples[k] = static_cast<std::int16_t>(100 * slot + k - 20);
        bScan.samples.push_back(samples);
    }
    bScan.trailer = { 1, 2, 3, 4, 5, 6, 7 };
    // With the test clock on, this is the one B-scan made, hence the count of 1 in the record.
    ASSERT_TRUE(zenttn::getCard(0)->getBanks().trigger(bScan));

    RawScan record {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
    ASSERT_TRUE(pull(record)) << std::hex << TN_GetLastError();
    EXPECT_EQ(1u, record.bScanCount);
    EXPECT_EQ(48u, record.samplesPerSlot[1]);
    std::int16_t samples[48] = {};
    ASSERT_EQ(1, RawScan_ExtractAScan(0, 1, &record, samples, 48)) << std::hex << TN_GetLastError();
    EXPECT_EQ(80, samples[0]);
    EXPECT_EQ(127, samples[47]);
    // The caller's record reads its last encoder word as the first.
    for (std::uint32_t w = 0; w < 7; ++w) {
        std::int32_t encoder = 0;
        ASSERT_EQ(1, RawScan_ExtractEncoderValue(0, w, &record, &encoder));
        // Words 0 to 5 give 1 to 6 as in the trailer; word 6 gives 1 where the trailer holds 7.
        EXPECT_EQ(w < 6 ? static_cast<std::int32_t>(w + 1) : 1, encoder) << "encoder word " << w;
    }
    DC_FreeRawScanData(&record, 0);
    RawScan_UninitialiseRawScan(&record);
    ASSERT_EQ(1, TN_Uninitialise(0));
}

TEST_F(ZENTTNStandInInitialise, CallsFromManyThreadsKeepTheStateWhole)
{
    ASSERT_EQ(1, TN_InitialiseNonSequenced(0));
    // Drops the entries made by the initialisation, so the log holds the threads' calls alone when
    // it is counted.
    zenttn::clearCallLog();
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kRounds; ++i) {
                // Rounds stay below 1000, so no two calls set the same offset: thread 3 in round 7
                // sets 3007.
                TN_SetZeroOffset(0, t * 1000 + i);
                std::int32_t offset = 0;
                TN_GetZeroOffset(0, &offset);
                // Cycles through 64, 128, 192 and 256, so the setting differs from one round to
                // the next within a thread.
                TN_SetNumberOfSamples(0, 64 + static_cast<std::uint32_t>(i % 4) * 64);
                TN_SetForceBScanTrigger(0);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // 4 threads of 200 rounds make 800 triggers, and four calls a round make 3200 log entries; an
    // update lost between threads would leave either short. Both are read after the joins, when
    // nothing is still adding to them.
    EXPECT_EQ(static_cast<std::uint32_t>(kThreads * kRounds), state().forcedTriggers);
    EXPECT_EQ(static_cast<std::size_t>(kThreads * kRounds * 4), zenttn::getCallLog().size());
    std::uint32_t samples = 0;
    ASSERT_EQ(1, TN_GetNumberOfSamples(0, &samples));
    // Each thread ends on round 199, and 199 % 4 = 3, so the last setting is 256 whichever thread
    // finishes last. The check compares the driver's value with the banks' layout, so it holds for
    // other round counts too.
    EXPECT_EQ(samples, zenttn::getCard(0)->getBanks().getLayout().getFormat().samplesPerSlot.at(0))
        << "the banks follow the last setting";
    ASSERT_EQ(1, TN_Uninitialise(0));
}

} // namespace
