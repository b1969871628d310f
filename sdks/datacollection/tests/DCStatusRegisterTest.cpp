// The sampling status register as the board publishes it, read and written
// through the hardware abstraction; the collection thread is started but
// stays in its starting state, so only the test touches the register.

#include "DCTestDriver.h"

#include "WinDebugOutput.h"

#include <gtest/gtest.h>

#include <string>

using namespace dctest;

namespace {

// Tests either let the simulated banks drive the register or freeze it with stallAt to present an
// exact bit pattern. Debug output is collected in debugText for the whole life of a test.
class DCStatusRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = std::make_unique<TestDriver>(0, DriverOptions {});
        configuration = makeConfiguration(1, true);
        ASSERT_EQ(1, DC_Initialise(&configuration));
        // The sink holds a pointer to this fixture, so the earlier sink is kept and must be put
        // back before the fixture goes.
        previousSink = outside::win::setDebugSink([this](std::string_view text) { debugText += text; });
    }
    void TearDown() override
    {
        // Put back first, so that output from the shutdown below no longer reaches debugText.
        outside::win::setDebugSink(previousSink);
        DC_Uninitialise();
        driver.reset();
    }
    // Makes the register plain memory holding value.
    void stallAt(std::uint32_t value)
    {
        // The stall comes first, so that the value written next stays as it is.
        driver->banks().setRegisterStalled(true);
        ASSERT_TRUE(board(0).writeWord(kStatusRegister, value));
    }

    std::unique_ptr<TestDriver> driver;
    DCConfiguration configuration {};
    outside::win::DebugSink previousSink;
    std::string debugText;
};

} // namespace

TEST_F(DCStatusRegister, StickyFlagsCollectAndAreTakenOnce)
{
    // 0x14 sets bit 4, reported as data full, and bit 2, reported as a new trigger.
    stallAt(0x14);
    std::uint32_t status = 0;
    ASSERT_EQ(1, DC_GetDataSamplingStatus(0, &status));
    EXPECT_EQ(0x14u, status);
    EXPECT_EQ("Data full error\n", debugText);
    // With the register at zero, the flags read below can come only from what the library
    // collected in the earlier read.
    ASSERT_TRUE(board(0).writeWord(kStatusRegister, 0));

    std::int32_t flag = -1;
    ASSERT_EQ(1, DC_GetDataFullError(0, &flag));
    EXPECT_EQ(1, flag);
    ASSERT_EQ(1, DC_GetDataFullError(0, &flag));
    EXPECT_EQ(0, flag) << "taken once, and the register no longer shows it";
    ASSERT_EQ(1, DC_GetNewTriggerOccured(0, &flag));
    EXPECT_EQ(1, flag);
    ASSERT_EQ(1, DC_GetDelayedTriggerOccured(0, &flag));
    EXPECT_EQ(0, flag);

    ASSERT_TRUE(board(0).writeWord(kStatusRegister, 0x08));
    ASSERT_EQ(1, DC_GetDataSamplingStatus(0, &status));
    EXPECT_NE(std::string::npos, debugText.find("Delayed trigger occured\n"));
    // Drops the collected delayed trigger before anyone took it. The register is zeroed as well,
    // or the next read would find bit 3 again.
    ASSERT_EQ(1, DC_ClearDataSamplingStatusFlags(0));
    ASSERT_TRUE(board(0).writeWord(kStatusRegister, 0));
    ASSERT_EQ(1, DC_GetDelayedTriggerOccured(0, &flag));
    EXPECT_EQ(0, flag);
}

TEST_F(DCStatusRegister, EarlySampleRequestsAreRefusedByTheBitsThatForbidThem)
{
    struct Case {
        std::uint32_t status;
        std::int32_t code;
    };
    // The cases with bit 4 report data full, and 0x13 shows that this outranks the full bank which
    // 0x03 alone reports.
    const Case cases[] = {
        { 0x11, DC_EarlyDataFullError },
        { 0x13, DC_EarlyDataFullError },
        { 0x03, DC_EarlyOneBankAlreadyFull },
        { 0x00, DC_EarlyNoEarlySampleData },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        stallAt(c.status);
        EXPECT_EQ(0, DC_SetRequestEarlySampleData(0));
        EXPECT_EQ(c.code, DC_GetLastError());
        std::uint32_t after = 0;
        board(0).readWord(kStatusRegister, after);
        // An unchanged register shows that the request was turned down before anything was written
        // to the board.
        EXPECT_EQ(c.status, after) << "nothing written";
    }
}

TEST_F(DCStatusRegister, AnEarlyRequestAndAnAcknowledgementReachTheBoard)
{
    // Two B-scans leave the bank partly filled: some data are sampled, but no bank is available
    // until the early request hands it over.
    driver->acquire(2);
    std::int32_t flag = 0;
    ASSERT_EQ(1, DC_GetIsSomeDataSampled(0, &flag));
    EXPECT_EQ(1, flag);
    ASSERT_EQ(1, DC_GetIsSampleDataAvailable(0, &flag));
    EXPECT_EQ(0, flag);

    ASSERT_EQ(1, DC_SetRequestEarlySampleData(0));
    EXPECT_EQ(1u, driver->banks().getCounts().earlyRequests);
    ASSERT_EQ(1, DC_GetIsSampleDataAvailable(0, &flag));
    EXPECT_EQ(1, flag);
    EXPECT_EQ(2u, driver->banks().getWaitingBScanCount());
    ASSERT_EQ(1, DC_WaitForBankSwap(0));

    // The acknowledgement gives the bank back to the board, so no data are available after it.
    ASSERT_EQ(1, DC_IndicateSampleDataDownloaded(0));
    EXPECT_EQ(1u, driver->banks().getCounts().acknowledgements);
    ASSERT_EQ(1, DC_GetIsSampleDataAvailable(0, &flag));
    EXPECT_EQ(0, flag);
}

TEST_F(DCStatusRegister, SamplingStatusReadsEverythingAndSkipsNullOutputs)
{
    driver->acquire(1);
    driver->banks().delayedTrigger();
    // All start at -1, which no flag returns, so each 0 or 1 below was written by the call.
    std::int32_t available = -1, some = -1, newTrigger = -1, delayed = -1, full = -1;
    ASSERT_EQ(1, DC_GetSamplingStatus(0, &available, &some, &newTrigger, &delayed, &full));
    EXPECT_EQ(0, available);
    EXPECT_EQ(1, some);
    EXPECT_EQ(1, newTrigger);
    EXPECT_EQ(1, delayed);
    EXPECT_EQ(0, full);
    ASSERT_EQ(1, DC_GetSamplingStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Asks for a single output among nulls. The trigger was already taken by the calls before, and
    // no new one has come.
    ASSERT_EQ(1, DC_GetSamplingStatus(0, nullptr, nullptr, &newTrigger, nullptr, nullptr));
    EXPECT_EQ(0, newTrigger) << "seen once";
}

TEST_F(DCStatusRegister, WaitingForABankSwapThatNeverComesNamesWhatWasMissing)
{
    stallAt(0x02);
    EXPECT_EQ(0, DC_WaitForBankSwap(0));
    EXPECT_EQ(DC_WaitMissingTrigger, DC_GetLastError());
    // Differs from 0x02 by bit 2, the new trigger. With the trigger seen, the wait blames the
    // incomplete sample instead.
    ASSERT_TRUE(board(0).writeWord(kStatusRegister, 0x06));
    EXPECT_EQ(0, DC_WaitForBankSwap(0));
    EXPECT_EQ(DC_WaitSampleIncomplete, DC_GetLastError());
}

TEST_F(DCStatusRegister, AStalledRegisterTimesTheForegroundDownloadOutAndCallsRecover)
{
    // A frozen register never shows a bank swap, so the download has to run into its time limit
    // and call the driver's recover function once.
    stallAt(0x02);
    OwnedRecord record;
    EXPECT_EQ(0, DC_GetRawScan(0, record.get()));
    EXPECT_EQ(DC_TimeOutWaitingForBankSwap, DC_GetLastError());
    EXPECT_EQ(1, driver->recoverCalls());
}
