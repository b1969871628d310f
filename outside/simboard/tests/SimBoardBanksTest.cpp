/*
 * Checks the simulated board and its banks from the host's side, using GoogleTest. Each test
 * builds its own SimBoard, places banks or read faults on it, and drives it with triggers,
 * register accesses or DMA blocks. Triggers fill a bank until it holds the configured number of
 * B-scans; it then waits for the host, while the next triggers go to the other bank. The host
 * frees a waiting bank by an acknowledgement, either written to the status register or made by a
 * direct call. The remaining tests cover corrupted reads and a change of format.
 */
#include "SimBoardBanks.h"

#include "WinSemaphore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace simboard;

namespace {

// Two slots of four samples and two B-scans per bank keep the counting short: the second trigger
// fills a bank, the fourth fills both, and a fifth finds no room.
SimBankConfig smallBanks(const char* semaphore = "")
{
    SimBankConfig config;
    config.format.samplesPerSlot = { 4, 4 };
    config.format.gateWordsPerSlot = { 1, 1 };
    config.format.crcWords = true;
    config.format.trailerWords = 2;
    config.bScansPerBank = 2;
    config.wakeSemaphore = semaphore;
    return config;
}

SimBoardConfig boardConfig()
{
    SimBoardConfig config;
    config.windowSize = 64 * 1024;
    config.commonBufferSize = 4096;
    return config;
}

// The host's view: a read or a write of the register, each under its own
// taking of the card lock, as the data collection library does.
std::uint32_t hostRead(SimBoardBanks& banks)
{
    banks.lock();
    std::uint32_t value = 0;
    banks.getBoard().readWord(banks.getConfig().statusRegisterOffset, value);
    banks.unlock();
    return value;
}

void hostWrite(SimBoardBanks& banks, std::uint32_t value)
{
    banks.lock();
    banks.getBoard().writeWord(banks.getConfig().statusRegisterOffset, value);
    banks.unlock();
}

} // namespace

TEST(SimBoardBanks, FullBanksAreHandedOverSignalledAndAcknowledgedThroughTheRegister)
{
    SimBoard board(0, boardConfig(), 1);
    // The count starts at 0, so the wait(0) below, which polls without blocking, succeeds only if
    // filling the bank has released the semaphore.
    auto wake = outside::win::createSemaphore(0, 1, "SimBoardBanksTest_Wake");
    SimBoardBanks banks(board, smallBanks("SimBoardBanksTest_Wake"));
    ASSERT_TRUE(banks.getIsValid());
    EXPECT_EQ(0u, hostRead(banks) & 0x1F);

    // An empty B-scan is accepted and counted like one with samples, so tests of the handover need
    // no sample data.
    EXPECT_TRUE(banks.trigger({}));
    EXPECT_EQ(status::someSampled | status::newTrigger, hostRead(banks) & 0x1F);
    EXPECT_EQ(status::someSampled, hostRead(banks) & 0x1F) << "an event is shown to one access";
    EXPECT_TRUE(banks.trigger({}));
    EXPECT_EQ(outside::win::WaitResult::Signalled, wake->wait(0));
    EXPECT_TRUE(banks.getIsBankWaiting());
    EXPECT_EQ(2u, banks.getWaitingBScanCount());
    EXPECT_EQ(1u, banks.getFillingBank());

    EXPECT_TRUE(banks.trigger({}));
    EXPECT_TRUE(banks.trigger({}));
    EXPECT_FALSE(banks.trigger({})) << "both banks full: lost";
    const std::uint32_t full = hostRead(banks);
    EXPECT_EQ(status::available | status::dataFull, full & (status::available | status::dataFull));

    // The host acknowledges by writing back what it read with bit 0 set.
    hostWrite(banks, full | status::available);
    EXPECT_EQ(1u, banks.getCounts().acknowledgements);
    EXPECT_TRUE(banks.getIsBankWaiting()) << "the second full bank follows at once";
    EXPECT_EQ(0u, hostRead(banks) & status::dataFull);
    EXPECT_EQ(1u, banks.getCounts().lostBScans);
}

TEST(SimBoardBanks, EarlyRequestsDropsAndAStalledRegister)
{
    SimBoard board(0, boardConfig(), 1);
    SimBoardBanks banks(board, smallBanks());
    banks.trigger({});
    // The argument is evaluated first, so hostRead has released the card lock before hostWrite
    // takes it. Writing someSampled asks for the bank before it is full: after one trigger out of
    // two it is handed over holding a single B-scan.
    hostWrite(banks, hostRead(banks) | status::someSampled);
    EXPECT_EQ(1u, banks.getCounts().earlyRequests);
    EXPECT_EQ(1u, banks.getWaitingBScanCount());
    banks.acknowledge();

    // The drop applies to a bank that fills normally: the two triggers complete it, but it never
    // becomes a waiting bank and shows up only in droppedBanks.
    banks.dropNextBank();
    banks.trigger({});
    banks.trigger({});
    EXPECT_FALSE(banks.getIsBankWaiting());
    EXPECT_EQ(1u, banks.getCounts().droppedBanks);

    banks.setRegisterStalled(true);
    hostWrite(banks, 0x12);
    // Sampling goes on behind the stalled register. This B-scan is not visible in the 0x12 read
    // next, but someSampled reports it once the stall ends.
    banks.trigger({});
    EXPECT_EQ(0x12u, hostRead(banks)) << "the register stands still";
    EXPECT_EQ(1u, banks.getCounts().earlyRequests) << "and takes no commands";
    banks.setRegisterStalled(false);
    EXPECT_EQ(status::someSampled, hostRead(banks) & 0x1F);
}

TEST(SimBoardBanks, ReadFaultsCorruptOnceOrEveryRead)
{
    SimBoard board(0, boardConfig(), 1);
    ASSERT_TRUE(board.openDmaChannel(0, {}));
    std::uint8_t pattern[32];
    for (int i = 0; i < 32; ++i)
        pattern[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(board.writeBytes(0x2000, pattern, 32));
    // The two faults cover bytes 8 to 15 and 16 to 23 of the block, leaving bytes 0 to 7 as a
    // control that must arrive unchanged.
    board.setReadFault(0x2008, 8, SimReadFault::Once);
    board.setReadFault(0x2010, 8, SimReadFault::Always);

    ASSERT_TRUE(board.dmaBlock(0, board.getCommonBufferBusAddress(), 0x2000, 32, false));
    const std::uint8_t* first = board.getCommonBuffer();
    EXPECT_EQ(0, std::memcmp(first, pattern, 8));
    EXPECT_NE(pattern[8], first[8]);
    EXPECT_NE(pattern[16], first[16]);

    std::uint8_t copy[32];
    std::uint8_t again[32];
    std::memcpy(copy, board.getWindow() + 0x2000, 32);
    // The memory in the window keeps the right bytes; the fault is applied to the copy. The filter
    // needs the source pointer to tell which board addresses were read, so it must be called after
    // each memcpy with that same source and size.
    board.filterProcessorRead(board.getWindow() + 0x2000, copy, 32);
    std::memcpy(again, board.getWindow() + 0x2000, 32);
    board.filterProcessorRead(board.getWindow() + 0x2000, again, 32);
    EXPECT_EQ(pattern[8], copy[8]) << "once only";
    EXPECT_NE(pattern[16], copy[16]);
    EXPECT_NE(copy[16], again[16]) << "every read differs";
    // One DMA block and two filtered processor reads make three. The plain memcpy calls add
    // nothing to the count.
    EXPECT_EQ(3u, board.getFaultyReadCount(0x2010));
    std::uint8_t outside[4] = {};
    board.filterProcessorRead(pattern, outside, 4);
    EXPECT_EQ(3u, board.getFaultyReadCount(0x2010)) << "a source outside the window is not a board read";
}

TEST(SimBoardBanks, ANewFormatStartsTheBanksOverOrIsRefusedWhenTooBig)
{
    SimBoard board(0, boardConfig(), 1);
    SimBoardBanks banks(board, smallBanks());
    SimBScan bScan;
    bScan.samples = { { 1, 2, 3, 4 }, { 5, 6, 7, 8 } };
    ASSERT_TRUE(banks.trigger(bScan));
    ASSERT_TRUE(banks.trigger(bScan));
    ASSERT_TRUE(banks.getIsBankWaiting());
    // Stalling first lets the check below show that a new format also ends a stall.
    banks.setRegisterStalled(true);

    SimBankFormat wider = smallBanks().format;
    wider.samplesPerSlot = { 16, 16, 16 };
    ASSERT_TRUE(banks.setFormat(wider, 3));
    EXPECT_EQ(3u, banks.getLayout().getSlotCount());
    EXPECT_EQ(3u, banks.getConfig().bScansPerBank);
    EXPECT_FALSE(banks.getIsBankWaiting());
    EXPECT_EQ(0u, banks.getCounts().triggers);
    EXPECT_EQ(0u, hostRead(banks) & 0x1F) << "the register runs again, showing empty banks";

    SimBankFormat huge = wider;
    // 64 slots of 4096 samples are 262144 samples for one B-scan. Even at one byte each that is
    // four times the 64 KiB window, so no bank could fit.
    huge.samplesPerSlot.assign(64, 4096);
    EXPECT_FALSE(banks.setFormat(huge, 4));
    EXPECT_EQ(3u, banks.getLayout().getSlotCount()) << "a refused format changes nothing";
    EXPECT_TRUE(banks.getIsValid());
}

TEST(SimBoardBanks, TheNumberedHandoverReadsWrongOnceWhateverFormatCameBetween)
{
    SimBoard board(0, boardConfig(), 1);
    SimBankConfig banksConfig = smallBanks();
    // With one B-scan per bank each trigger completes a bank, so trigger numbers and handover
    // numbers run together, provided the bank is acknowledged in between.
    banksConfig.bScansPerBank = 1;
    SimBoardBanks banks(board, banksConfig);
    ASSERT_TRUE(banks.getIsValid());
    banks.corruptHandover(2);

    ASSERT_TRUE(board.openDmaChannel(0, {}));
    // Reads a body over DMA; true when it came out as stored.
    const auto readsRight = [&board](std::uint32_t body, std::uint32_t size) {
        std::vector<std::uint8_t> stored(size);
        EXPECT_TRUE(board.readBytes(body, stored.data(), size));
        EXPECT_TRUE(board.dmaBlock(0, board.getCommonBufferBusAddress(), body, size, false));
        return std::memcmp(board.getCommonBuffer(), stored.data(), size) == 0;
    };

    banks.trigger({}); // handover 1
    const std::uint32_t firstBody = banks.getBodyAddress(banks.getWaitingBank(), 0, 0);
    EXPECT_TRUE(readsRight(firstBody, banks.getLayout().getAScanBodySize(0))) << "the first handover is left alone";
    EXPECT_EQ(0u, board.getFaultyReadCount(firstBody));
    banks.acknowledge();
    // A new format does not start the count again.
    SimBankFormat wider = banks.getLayout().getFormat();
    wider.samplesPerSlot = { 8, 8 };
    ASSERT_TRUE(banks.setFormat(wider, 1));
    banks.trigger({}); // handover 2
    const std::uint32_t bank = banks.getWaitingBank();
    const std::uint32_t body = banks.getBodyAddress(bank, 0, 0);
    // Taken after setFormat, since the body size follows the format and slot 0 has grown from four
    // samples to eight.
    const std::uint32_t size = banks.getLayout().getAScanBodySize(0);
    EXPECT_FALSE(readsRight(body, size)) << "the first read is wrong";
    EXPECT_TRUE(readsRight(body, size)) << "a retry reads it right";
    // Both DMA reads count, including the retry that came out right; the readBytes calls do not.
    EXPECT_EQ(2u, board.getFaultyReadCount(body));
    banks.acknowledge();
    banks.trigger({}); // handover 3
    // The body address is asked for again because the waiting bank can be a different one after
    // each handover; the size still holds, as the format has not changed.
    EXPECT_TRUE(readsRight(banks.getBodyAddress(banks.getWaitingBank(), 0, 0), size)) << "one bank only";
}
