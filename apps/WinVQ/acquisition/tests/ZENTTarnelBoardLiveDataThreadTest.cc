// The live data path on a card that runs as the program runs it: with its
// sampling status register and the data collection library's collection
// thread. A card whose register stalls never reports sampled data (the
// request gives up within its bound) or never swaps its bank (the download
// runs out and the next request tries again); and a caller that holds the
// board lock keeps another thread's request waiting.
#include "BoardInstanceTestSupport.h"
#include "BoardTestSupport.h"

#include "ZENTAScan.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Card 0 decides whether the data collection library runs a collection
// thread per card.
constexpr std::int32_t card = 0;
constexpr std::int32_t instance = 49;
constexpr std::uint32_t samples = 512;

class ZENTTarnelBoardLiveData : public BoardTest::Fixture {
protected:
    void SetUp() override
    {
        BoardTest::Fixture::SetUp();
        for (std::int32_t c = 0; c < std::int32_t(BoardTest::cards); ++c) {
            simboard::SimDriverState state;
            state.registerPresent = true;
            ASSERT_TRUE(zenttn::getCard(c)->reset(state));
        }
        board.setCardIndex(card);
        board.setInstanceIndex(instance);
        board.setUp();
        board.accept(ZENTVQSetting(instance, 173, 6, samples)); // Range
        client = static_cast<ZENTAScanDataSource&>(board).addClient();
        board.setAScanClientSuspended(client, false);
        zenttn::clearCallLog();
    }

    void TearDown() override
    {
        banks().setRegisterStalled(false);
        board.shutDown();
        BoardTest::Fixture::TearDown();
    }

    static simboard::SimBoardBanks& banks() { return zenttn::getCard(card)->getBanks(); }

    std::uint32_t readSamples()
    {
        ZENTAScan aScan(true);
        board.getAScan(client, 0, 0, &aScan, nullptr, nullptr, nullptr);
        return aScan.getNumberOfSamples();
    }

    BoardInstance settings { instance };
    ::ZENTTarnelBoard board;
    std::uint32_t client = 0;
};

TEST_F(ZENTTarnelBoardLiveData, ThreadedCardServesRecords)
{
    EXPECT_EQ(samples, readSamples());
    EXPECT_EQ(samples, readSamples());
    EXPECT_EQ(2u, BoardTest::countCalls("TN_SetForceBScanTrigger"));
}

TEST_F(ZENTTarnelBoardLiveData, ACardThatNeverSamplesFailsTheRequestWithinTheBound)
{
    EXPECT_EQ(::ZENTTarnelBoard::defaultSampledDataTimeout, board.getSampledDataTimeout());
    board.setSampledDataTimeout(200ms);
    banks().setRegisterStalled(true); // nothing sampled, and it stays so

    const auto start = std::chrono::steady_clock::now();
    const WinVQTest::CaughtException caught
        = WinVQTest::runExpectingThrow<ZENTExceptionTarnelBoardTNApiCallFail>([&] { readSamples(); });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(caught.matches) << caught.description;
    EXPECT_NE(std::string::npos, caught.description.find("0x3060c")) << "the text names the wait's time-out";
    EXPECT_GE(elapsed, 200ms);
    EXPECT_LT(elapsed, 10s) << "bounded";
    EXPECT_FALSE(board.getIsRawScanDataReady());

    // The board lock was given back: once the card samples again the next
    // request is served.
    banks().setRegisterStalled(false);
    EXPECT_EQ(samples, readSamples());
    EXPECT_TRUE(board.getIsRawScanDataReady());
}

TEST_F(ZENTTarnelBoardLiveData, AStalledBankSwapIsLoggedLeavesNoDataAndTheNextRequestPullsAgain)
{
    // Something was sampled and shows so, then the register stalls: the
    // card asks for no bank swap that ever comes.
    ASSERT_EQ(1, TN_SetForceBScanTrigger(card));
    std::int32_t sampled = 0;
    ASSERT_EQ(1, DC_GetIsSomeDataSampled(card, &sampled));
    ASSERT_EQ(1, sampled);
    banks().setRegisterStalled(true);

    {
        ZENTLogEntryCapture log;
        ZENTAScan aScan(true);
        board.getAScan(client, 0, 0, &aScan, nullptr, nullptr, nullptr);
        EXPECT_EQ(0u, aScan.getNumberOfSamples());
        EXPECT_FALSE(board.getIsRawScanDataReady());
        bool reported = false;
        for (const ZENTLogEntryCapture::Entry& entry : ZENTLogEntryCapture::entries()) {
            reported = reported
                || (entry.first == 4
                    && entry.second
                        == u"ZENTTarnelBoard SDK failure: DC_BankSwapAndUpdate_TimeOutWaitingForBankSwap\n");
        }
        EXPECT_TRUE(reported);
    }
    EXPECT_EQ(2u, BoardTest::countCalls("TN_SetForceBScanTrigger"));

    banks().setRegisterStalled(false);
    EXPECT_EQ(samples, readSamples());
    EXPECT_EQ(3u, BoardTest::countCalls("TN_SetForceBScanTrigger")) << "no data: the next request pulled";
    EXPECT_TRUE(board.getIsRawScanDataReady());
}

TEST_F(ZENTTarnelBoardLiveData, AHeldLockKeepsOtherThreadsRequestsWaitingAndIsReentrant)
{
    std::future<std::uint32_t> other;
    {
        const ZENTCriticalSectionLock lock = board.getLock();
        // The holder's own requests go through.
        EXPECT_EQ(samples, readSamples());
        EXPECT_EQ(samples, readSamples());
        other = std::async(std::launch::async, [this] { return readSamples(); });
        EXPECT_EQ(std::future_status::timeout, other.wait_for(100ms));
    }
    EXPECT_EQ(samples, other.get());
}

} // namespace
