// The simulated boards are reached from several threads at once (the SDK
// stand-ins on the caller's threads, later the driver's own threads).

#include "SimBoard.h"
#include "SimBoardRegistry.h"
#include "SimDriverCard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace simboard;

// One thread per DMA channel transfers while another keeps setting a fault in the registry. The
// workers count failures in an atomic, and the totals are asserted only after all have been
// joined.
TEST(SimBoardThreads, ChannelsAndTheRegistryServeSeveralThreadsAtOnce)
{
    auto& registry = SimBoardRegistry::getInstance();
    SimBoardConfig config;
    config.windowSize = 64 * 1024;
    config.commonBufferSize = 8192;
    registry.configure({ config, config });
    SimBoard* board = registry.getBoard(0);
    for (unsigned channel = 0; channel < kDmaChannels; ++channel)
        ASSERT_TRUE(board->openDmaChannel(channel, {}));

    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (unsigned channel = 0; channel < kDmaChannels; ++channel) {
        threads.emplace_back([&, channel] {
            // Each thread has its own part of the window and of the buffer.
            const std::uint32_t local = 0x1000 * channel;
            // The shares must not overlap: with four channels, 0x800 bytes each fill the 8192-byte
            // buffer exactly, and the last one starts at 0x1800.
            const std::uint64_t bus = board->getCommonBufferBusAddress() + 0x800 * channel;
            for (int i = 0; i < 200; ++i) {
                if (!board->writeWord(local, static_cast<std::uint32_t>(i))
                    || !board->dmaBlock(channel, bus, local, 64, false))
                    ++failures;
                // The result is dropped because it depends on timing whether the fault is set at
                // this moment; the call is here only to contend with the setter.
                registry.takeFault("PlxPci_DeviceFind");
                if (registry.getBoardsVisibleTo(SdkGeneration::V51).size() != 2)
                    ++failures;
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            registry.setFault("PlxPci_DeviceFind", 513, 1);
            (void)board->getDmaLog();
        }
    });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    // Each of the four channels made 200 transfers, so a smaller log would mean that concurrent
    // appends lost entries.
    EXPECT_EQ(4u * 200, board->getDmaLog().size());
    // The setter may have stored its last fault after the final take, and it would otherwise
    // answer in a later test.
    registry.clearFaults();
}

TEST(SimBoardThreads, DriverCardsAreFoundWhileTheBoardSetIsReplaced)
{
    // Lookups of a card run without the registry's lock once the card is
    // made; a set replaced meanwhile must never hand out a half-made card.
    auto& registry = SimBoardRegistry::getInstance();
    const SimBoardConfig config { .windowSize = 64 * 1024, .commonBufferSize = 8192 };
    registry.configure({ config, config });

    std::atomic<bool> replacing { true };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < 2; ++index) {
        threads.emplace_back([&, index] {
            while (replacing.load()) {
                SimDriverCard* card = registry.getDriverCard(index);
                // The card may already belong to a replaced set when it is used here, so this
                // relies on retired cards staying alive. A wrong index or a sample count of 0
                // would reveal a card handed out too early.
                if (card == nullptr || card->getBoard().getIndex() != index || card->getState().samples == 0)
                    ++failures;
                // Each set has two boards, so index 2 must find nothing, even in the middle of a
                // replacement.
                if (registry.getDriverCard(2) != nullptr)
                    ++failures;
            }
        });
    }
    std::vector<SimDriverCard*> firstOfEachSet;
    for (int i = 0; i < 50; ++i) {
        registry.configure({ config, config });
        firstOfEachSet.push_back(registry.getDriverCard(0));
    }
    // The readers loop until this is cleared, so it has to come before the joins, or they would
    // never return.
    replacing = false;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    for (std::size_t index = 0; index < 2; ++index) {
        SimDriverCard* card = registry.getDriverCard(index);
        ASSERT_NE(nullptr, card);
        EXPECT_EQ(registry.getBoard(index), &card->getBoard()) << "the current set's card";
        EXPECT_EQ(card, registry.getDriverCard(index)) << "made once";
    }
    // Comparing addresses is meaningful because old cards are kept: a freed card's address could
    // be reused by the next set.
    for (std::size_t i = 1; i < firstOfEachSet.size(); ++i)
        EXPECT_NE(firstOfEachSet[i - 1], firstOfEachSet[i]) << "each set has cards of its own";
    registry.configure({ SimBoardConfig {} });
}
