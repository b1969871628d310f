// The collection threads: one per card, woken by the board's semaphore,
// downloading each full bank with its CRC words checked, while the test
// acts as the board driver and the main program.

#include "DCTestDriver.h"

#include "WinThreads.h"
#include "ZENTError.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace dctest;

namespace {

// Gives each test simulated cards whose collection threads run for real. A test calls start
// itself, because the driver options differ from one test to the next, and TearDown stops whatever
// was started.
class DCThreads : public ::testing::Test {
protected:
    // Drivers come first because the configuration's callbacks are served by them; the memory
    // pools are allocated per card only once the library is initialised.
    void start(const DriverOptions& options = {}, int cards = 1)
    {
        for (int card = 0; card < cards; ++card)
            drivers.push_back(std::make_unique<TestDriver>(card, options));
        configuration = makeConfiguration(cards, true);
        ASSERT_EQ(1, DC_CollectInitialise(&configuration)) << std::hex << DC_GetLastError();
        for (int card = 0; card < cards; ++card)
            ASSERT_EQ(1, DC_AllocCardMemoryPools(card, 0));
    }
    // Collection stops before the drivers are destroyed, since a running thread could still call
    // back into a driver.
    void TearDown() override
    {
        DC_CollectUninitialise();
        drivers.clear();
    }
    TestDriver& driver(int card = 0) { return *drivers[static_cast<std::size_t>(card)]; }
    // Waits until the board has seen its banks acknowledged count times.
    bool acknowledged(std::uint32_t count, int card = 0)
    {
        // The count runs from the start of the test, so a test waits for 1 after its first bank
        // and 2 after its second. Comparing with >= keeps the wait from missing a value that has
        // already been passed.
        return eventually([&] { return driver(card).banks().getCounts().acknowledgements >= count; });
    }

    // Indexed by card number. Holding pointers keeps each driver at a fixed address while the
    // vector grows.
    std::vector<std::unique_ptr<TestDriver>> drivers;
    DCConfiguration configuration {};
};

// Collects bad-scan events for a test. The hook is called while a collection thread checks a bank,
// so both the hook and the test take the mutex before touching events.
struct HookCalls {
    std::mutex mutex;
    std::vector<BadScanEvent> events;
    // A static function fits the plain callback signature; user carries the HookCalls object given
    // at registration. The event is copied, so nothing depends on the pointer after the call
    // returns.
    static void record(const BadScanEvent* event, const void* cScanEvent, void* user)
    {
        auto* self = static_cast<HookCalls*>(user);
        std::lock_guard lock(self->mutex);
        EXPECT_EQ(nullptr, cScanEvent);
        self->events.push_back(*event);
    }
};

} // namespace

TEST_F(DCThreads, CollectInitialiseStartsOneThreadPerCardAndEachCollectsItsCard)
{
    // Other threads may already be counted, so the test compares against this starting value
    // rather than against a fixed number.
    const std::size_t before = outside::win::getRunningStartedThreadCount();
    start({}, 2);
    EXPECT_EQ(before + 2, outside::win::getRunningStartedThreadCount());

    // Four B-scans fill exactly one bank with the default bScansPerBank of 4, so no early request
    // is needed.
    driver(0).acquire(4);
    driver(1).acquire(4);
    // Nobody but the threads downloads: the records fill by themselves.
    ASSERT_TRUE(
        eventually([] { return DC_HaveCollectedBScansInCurrentBank(0) && DC_HaveCollectedBScansInCurrentBank(1); }));
    for (int card = 0; card < 2; ++card) {
        SCOPED_TRACE(card);
        OwnedRecord record;
        ASSERT_EQ(1, DC_GetRawScan(card, record.get())) << std::hex << DC_GetLastError();
        EXPECT_EQ(4u, record->bScanCount);
        for (std::uint32_t b = 0; b < 4; ++b)
            EXPECT_EQ(0, mismatches(record.get(), b, b, driver(card).options()));
    }
    // Called here, ahead of TearDown, so that the thread count can be checked: it must be back at
    // its starting value as soon as the call returns.
    DC_CollectUninitialise();
    EXPECT_EQ(before, outside::win::getRunningStartedThreadCount());
}

TEST_F(DCThreads, GetRawScanBeforeAnySamplingFailsWithNoDataAvailable)
{
    start();
    OwnedRecord record;
    EXPECT_EQ(0, DC_GetRawScan(0, record.get()));
    EXPECT_EQ(DC_NoDataAvailable, DC_GetLastError());
    EXPECT_EQ(0, DC_HaveCollectedBScansInCurrentBank(0));
}

TEST_F(DCThreads, AFilledBankComesBackWithTheSamplesTheBoardWrote)
{
    DriverOptions options;
    // Slots, samples and gate words all differ from the defaults and the slot and sample counts
    // differ from each other, so a mixed-up dimension shows as mismatches.
    options.slots = 3;
    options.samples = 40;
    options.gateWords = 3;
    start(options);
    driver().acquire(4);
    ASSERT_TRUE(acknowledged(1));
    EXPECT_EQ(1, driver().prepareCalls()) << "one download, by the thread";

    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
    EXPECT_EQ(4u, record->bScanCount);
    EXPECT_EQ(4u, record->aScanBScanCount);
    EXPECT_EQ(0u, record->cardIndex);
    for (std::uint32_t b = 0; b < 4; ++b)
        EXPECT_EQ(0, mismatches(record.get(), b, b, options)) << "B-scan " << b;
    EXPECT_EQ(0, DC_HaveCollectedBScansInCurrentBank(0)) << "the collect record was handed over";

    // A partly filled bank is asked for early and downloaded by the caller.
    driver().acquire(2);
    OwnedRecord second;
    ASSERT_EQ(1, DC_GetRawScan(0, second.get())) << std::hex << DC_GetLastError();
    EXPECT_EQ(2u, second->bScanCount);
    // The first bank took B-scans 0 to 3, so this record holds 4 and 5, and its index 1 is board
    // number 5.
    EXPECT_EQ(0, mismatches(second.get(), 1, 5, options));
    EXPECT_EQ(1u, driver().banks().getCounts().earlyRequests);
}

TEST_F(DCThreads, BanksCollectedBeforeTheyAreTakenOverFormOneRecord)
{
    start();
    // Waiting for each acknowledgement makes the two banks separate downloads. No record is taken
    // in between, so 4 + 4 B-scans gather in one, and index b still equals board number b.
    driver().acquire(4);
    ASSERT_TRUE(acknowledged(1));
    driver().acquire(4);
    ASSERT_TRUE(acknowledged(2));

    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    ASSERT_EQ(8u, record->bScanCount);
    for (std::uint32_t b = 0; b < 8; ++b)
        EXPECT_EQ(0, mismatches(record.get(), b, b, driver().options())) << "B-scan " << b;
}

TEST_F(DCThreads, ABodyCorruptedOnceIsRecoveredByASecondCopy)
{
    start();
    HookCalls hook;
    ASSERT_EQ(1, DC_SetCRCBadScanHook(0, &HookCalls::record, &hook));
    auto& banks = driver().banks();
    // Read before acquiring, because filling the bank moves the board on to another one.
    const std::uint32_t bank = banks.getFillingBank();
    banks.corruptBody(bank, 1, 2, simboard::SimReadFault::Once);
    driver().acquire(4);
    ASSERT_TRUE(acknowledged(1));

    DCCRCStatistics statistics {};
    ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    EXPECT_EQ(1u, statistics.counters[DC_CRC_RECOVERED]);
    EXPECT_EQ(0u, statistics.counters[DC_CRC_PSEUDO_RECOVERED]);
    EXPECT_EQ(0u, statistics.counters[DC_CRC_UNRECOVERED]);
    {
        std::lock_guard lock(hook.mutex);
        ASSERT_EQ(1u, hook.events.size());
        const BadScanEvent& event = hook.events[0];
        EXPECT_EQ(1u, event.bScan);
        EXPECT_EQ(2u, event.slot);
        EXPECT_EQ(DC_BAD_SCAN_RECOVERED, static_cast<int>(event.kind));
        // Offsets are in bytes from the start of the bank's A-scan data. Samples are two bytes
        // wide, so the default 16 samples make the end 32 bytes past the start.
        const std::uint32_t start = banks.getBodyAddress(bank, 1, 2) - banks.getAScanDataAddress(bank);
        EXPECT_EQ(start, event.startOffset);
        EXPECT_EQ(start + 2 * driver().options().samples, event.endOffset);
    }
    // The faulty download and the one good copy make two reads.
    EXPECT_EQ(2u, board(0).getFaultyReadCount(banks.getBodyAddress(bank, 1, 2)));

    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    for (std::uint32_t b = 0; b < 4; ++b)
        EXPECT_EQ(0, mismatches(record.get(), b, b, driver().options())) << "the copy put the body right";
}

TEST_F(DCThreads, ABodyCorruptedOnEveryCopyIsUnrecoveredAfterTwelveCopies)
{
    start();
    HookCalls hook;
    ASSERT_EQ(1, DC_SetCRCBadScanHook(0, &HookCalls::record, &hook));
    auto& banks = driver().banks();
    const std::uint32_t bank = banks.getFillingBank();
    // The fault persists over every read, so retrying ends only at the library's limit: 1 + 1 + 10
    // = 12 reads.
    banks.corruptBody(bank, 3, 0, simboard::SimReadFault::Always);
    driver().acquire(4);
    ASSERT_TRUE(acknowledged(1));

    // The download, one copy and ten retries.
    EXPECT_EQ(12u, board(0).getFaultyReadCount(banks.getBodyAddress(bank, 3, 0)));
    DCCRCStatistics statistics {};
    ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    EXPECT_EQ(0u, statistics.counters[DC_CRC_RECOVERED]);
    EXPECT_EQ(0u, statistics.counters[DC_CRC_PSEUDO_RECOVERED]);
    EXPECT_EQ(1u, statistics.counters[DC_CRC_UNRECOVERED]);
    {
        std::lock_guard lock(hook.mutex);
        ASSERT_EQ(1u, hook.events.size());
        EXPECT_EQ(DC_BAD_SCAN_UNRECOVERED, static_cast<int>(hook.events[0].kind));
        EXPECT_EQ(3u, hook.events[0].bScan);
        EXPECT_EQ(0u, hook.events[0].slot);
    }
    // The bank still arrives; only that body is wrong.
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    EXPECT_EQ(4u, record->bScanCount);
    EXPECT_EQ(0, mismatches(record.get(), 2, 2, driver().options()));
    EXPECT_GT(mismatches(record.get(), 3, 3, driver().options()), 0);

    // With the hook switched off the next bad body is only counted.
    ASSERT_EQ(1, DC_SetCRCBadScanHook(0, nullptr, nullptr));
    // The counters were not reset, but the earlier body counted as unrecovered, so the recovered
    // counter goes from 0 to 1 while the hook's list stays at one event.
    banks.corruptBody(banks.getFillingBank(), 0, 0, simboard::SimReadFault::Once);
    driver().acquire(4);
    ASSERT_TRUE(acknowledged(2));
    ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    EXPECT_EQ(1u, statistics.counters[DC_CRC_RECOVERED]);
    std::lock_guard lock(hook.mutex);
    EXPECT_EQ(1u, hook.events.size());
}

TEST_F(DCThreads, StatisticsCountAScansAndHeadersPerBank)
{
    DriverOptions options;
    options.bScansPerBank = 2;
    options.slots = 4;
    options.sets = 2;
    start(options);
    driver().acquire(2);
    ASSERT_TRUE(acknowledged(1));

    DCCRCStatistics statistics {};
    ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    DCCRCStatistics expected {};
    // 2 B-scans of 4 slots give 8 A-scans, each with one header. Counters left at zero in expected
    // are compared too, so any CRC error would fail the test.
    expected.counters[DC_CRC_ASCANS] = 8;
    expected.counters[DC_CRC_ASCAN_HEADERS_RIGHT] = 8;
    expected.counters[DC_CRC_GATE_HEADERS_RIGHT] = 16; // 2 B-scans of 4 slots of 2 sets
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected.counters[i], statistics.counters[i]) << "counter " << i;

    ASSERT_EQ(1, DC_ResetCRCStatistics(0));
    ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0u, statistics.counters[i]);

    // Read after the reset on purpose: clearing the CRC counters must leave the B-scan rate
    // standing.
    std::int32_t perSecond = 0;
    ASSERT_EQ(1, DC_GetBScansPerSecond(0, &perSecond));
    EXPECT_GT(perSecond, 0);
}

TEST_F(DCThreads, ADataFullBoardIsReportedAndItsBanksStillArrive)
{
    start();
    // With the thread idle both banks fill and the next B-scan is lost.
    ASSERT_EQ(1, DC_SetThreadState(0, DC_STATE_IDLE));
    // Two banks of 4 hold 8 B-scans, so the ninth finds no room.
    EXPECT_EQ(8u, driver().acquire(9));
    EXPECT_EQ(1u, driver().banks().getCounts().lostBScans);

    ASSERT_EQ(1, DC_SetThreadState(0, DC_STATE_COLLECTING));
    // Both banks filled while the thread was idle, so resuming must yield two acknowledgements
    // without any new sampling.
    ASSERT_TRUE(acknowledged(2));
    EXPECT_GE(driver().dataFullCalls(), 1);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    ASSERT_EQ(8u, record->bScanCount);
    for (std::uint32_t b = 0; b < 8; ++b)
        EXPECT_EQ(0, mismatches(record.get(), b, b, driver().options()));
}

TEST_F(DCThreads, ADroppedBankNeverArrivesAndCollectionGoesOn)
{
    start();
    // The drop takes the first bank, B-scans 0 to 3. Only the second is acknowledged, hence a wait
    // for 1 after 8 B-scans, and record index b holds board number b + 4.
    driver().banks().dropNextBank();
    driver().acquire(8);
    ASSERT_TRUE(acknowledged(1));
    EXPECT_EQ(1u, driver().banks().getCounts().droppedBanks);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    ASSERT_EQ(4u, record->bScanCount);
    for (std::uint32_t b = 0; b < 4; ++b)
        EXPECT_EQ(0, mismatches(record.get(), b, b + 4, driver().options()));
}

TEST_F(DCThreads, ThreadStatesChangeOnRequestAndAShutDownThreadStaysDown)
{
    start();
    EXPECT_EQ(0, DC_SetThreadState(0, 5));
    EXPECT_EQ(DC_InvalidState, DC_GetLastError());
    ASSERT_EQ(1, DC_SetThreadState(0, DC_STATE_IDLE));
    driver().acquire(4);
    // An idle thread leaves the bank on the board.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // That nothing happens cannot be waited for with eventually, so the fixed pause gives a thread
    // that wrongly kept collecting time to show itself.
    EXPECT_EQ(0, DC_HaveCollectedBScansInCurrentBank(0));
    ASSERT_EQ(1, DC_SetThreadState(0, DC_STATE_COLLECTING));
    ASSERT_TRUE(acknowledged(1));

    // Shutting down is final, unlike idling. Even the bank acknowledged above, which no record has
    // taken over yet, can no longer be fetched afterwards.
    ASSERT_EQ(1, DC_SetThreadState(0, DC_STATE_SHUT_DOWN));
    EXPECT_EQ(0, DC_SetThreadState(0, DC_STATE_COLLECTING));
    EXPECT_EQ(DC_ThreadHasShutdown, DC_GetLastError());
    OwnedRecord record;
    EXPECT_EQ(0, DC_GetRawScan(0, record.get()));
    EXPECT_EQ(DC_ThreadHasShutdown, DC_GetLastError());
}
