// Replacing the simulated boards inside one process: once the driver has
// let go of the cards it opened, initialising a card reaches the board there
// is now, whether the new boards look the same to the bus search or not.

#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include "RawScanExtract.h"
#include "SimBoardRegistry.h"
#include "ZENTDataCollection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kForgetSamples = 8;

// Initialises the card (two A-scans of kForgetSamples, the board's clock the
// test's), makes the board trigger one B-scan whose second A-scan starts at
// first, and gives back the first sample of that A-scan as collected; -1
// when no record came within a bounded time.
std::int32_t collectFirstSample(std::int32_t card, std::int16_t first)
{
    simboard::SimDriverCard* driverCard = zenttn::getCard(card);
    if (driverCard == nullptr || !driverCard->reset(simboard::SimDriverState {}))
        return -1;
    driverCard->getAcquisition().setTestClock(true);
    if (TN_SetNumberOfAScansPerBScan(card, 2) != 1 || TN_SetNumberOfSamples(card, kForgetSamples) != 1
        || TN_InitialiseNonSequenced(card) != 1 || DC_AllocCardMemoryPools(card, 0) != 1)
        return -1;
    simboard::SimBScan bScan;
    for (std::int16_t slot = 0; slot < 2; ++slot) {
        std::vector<std::int16_t> samples(kForgetSamples);
        for (std::uint32_t k = 0; k < kForgetSamples; ++k)
            samples[k] = static_cast<std::int16_t>(slot == 1 ? first + std::int16_t(k) : 0);
        bScan.samples.push_back(samples);
    }
    bScan.trailer = { 1, 2, 3, 4, 5, 6, 7 };
    if (!driverCard->getBanks().trigger(bScan))
        return -1;

    RawScan record {};
    RawScan_InitialiseRawScan(&record);
    bool pulled = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pulled && std::chrono::steady_clock::now() < end) {
        pulled = DC_GetRawScan(card, &record) == 1;
        if (!pulled)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::int16_t samples[kForgetSamples] = {};
    const bool extracted = pulled && RawScan_ExtractAScan(0, 1, &record, samples, kForgetSamples) == 1;
    if (pulled)
        DC_FreeRawScanData(&record, 0);
    RawScan_UninitialiseRawScan(&record);
    return extracted ? samples[0] : -1;
}

class ZENTTNForgetCards : public ::testing::Test {
protected:
    void SetUp() override { zenttn::clearFailures(); }

    // The other tests of the program run on the one default board.
    void TearDown() override
    {
        zenttn::forgetCards();
        simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });
        ASSERT_TRUE(zenttn::readyHardware(0)) << std::hex << TN_GetLastError();
    }
};

TEST_F(ZENTTNForgetCards, ABoardLikeTheOldOneIsReachedOnceTheOpenedCardsAreForgotten)
{
    ASSERT_EQ(10, collectFirstSample(0, 10)) << std::hex << TN_GetLastError();
    simboard::SimDriverCard* old = zenttn::getCard(0);

    // Forgotten while still initialised: the collection threads stop and the
    // card counts as uninitialised.
    zenttn::forgetCards();
    EXPECT_EQ(nullptr, pThreadStates) << "the data collection library stopped";
    EXPECT_EQ(0, TN_Uninitialise(0));
    EXPECT_EQ(static_cast<std::uint32_t>(TN_NotInitialised), TN_GetLastError());

    simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });
    ASSERT_NE(old, zenttn::getCard(0));
    EXPECT_EQ(40, collectFirstSample(0, 40)) << std::hex << TN_GetLastError();
    EXPECT_EQ(1, TN_Uninitialise(0));

    // Forgetting again, with nothing initialised, and once more on top.
    zenttn::forgetCards();
    zenttn::forgetCards();
    simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });
    EXPECT_EQ(50, collectFirstSample(0, 50)) << std::hex << TN_GetLastError();
    EXPECT_EQ(1, TN_Uninitialise(0));
}

TEST_F(ZENTTNForgetCards, OtherBoardsAreSearchedForAfresh)
{
    ASSERT_EQ(20, collectFirstSample(0, 20)) << std::hex << TN_GetLastError();
    ASSERT_EQ(1, TN_Uninitialise(0));

    // Two cards, each in a slot of its own: the first search found one.
    zenttn::forgetCards();
    std::vector<simboard::SimBoardConfig> boards(2);
    boards[1].slot = 1;
    simboard::SimBoardRegistry::getInstance().configure(boards);
    // The cards open in order, as the program opens them.
    EXPECT_EQ(30, collectFirstSample(0, 30)) << std::hex << TN_GetLastError();
    EXPECT_EQ(60, collectFirstSample(1, 60)) << std::hex << TN_GetLastError();
    EXPECT_EQ(1, TN_Uninitialise(1));
    EXPECT_EQ(1, TN_Uninitialise(0));
    EXPECT_EQ(nullptr, pThreadStates);
}

TEST_F(ZENTTNForgetCards, ANewNumberOfCardsForgetsTheOpenedOnes)
{
    ASSERT_EQ(25, collectFirstSample(0, 25)) << std::hex << TN_GetLastError();
    zenttn::setNumberOfCards(1);
    EXPECT_EQ(nullptr, pThreadStates);
    EXPECT_EQ(35, collectFirstSample(0, 35)) << std::hex << TN_GetLastError();
    EXPECT_EQ(1, TN_Uninitialise(0));
}

} // namespace
