/*
 * Exercises the simulated board from its raw memory up to the records written into it. The first
 * tests build boards of their own and drive window, EEPROM and DMA directly, checking refused
 * calls beside accepted ones. The registry tests share one process-wide instance, so they
 * configure it, clear its faults or switch its drivers back on rather than rely on what an earlier
 * test left there. The layout tests first compute offsets from a format, then write B-scans into a
 * board's window and read them back at those offsets, with a slow bitwise CRC as the independent
 * reference.
 */
#include "SimBoard.h"
#include "SimBoardBankLayout.h"
#include "SimBoardRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

using namespace simboard;

namespace {

// The tests' literal offsets, such as 0x2000 or 0x8000, lie within this 64 KiB window, and the
// 4096-byte buffer is small enough to overrun with one transfer. Shrinking either can turn an
// expected success into a refusal.
SimBoardConfig smallBoard(std::uint32_t cardType = 7)
{
    SimBoardConfig config;
    config.cardType = cardType;
    config.windowSize = 64 * 1024;
    config.commonBufferSize = 4096;
    return config;
}

// The CRC by its definition, one bit at a time, as the board stores it.
std::uint32_t bitByBitCrc(const std::uint8_t* bytes, std::size_t count)
{
    // The register starts at all ones and is complemented on return, so zero bytes give
    // ~0xFFFFFFFF = 0, a case the short-length test includes.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        // Each byte enters at the top of the register because the bits are taken most significant
        // first; the polynomial is then applied whenever a set bit is shifted out.
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return ~crc;
}

} // namespace

TEST(SimBoard, PowerOnMemoryDependsOnlyOnSeedAndCard)
{
    SimBoard a(0, smallBoard(), 42);
    SimBoard b(0, smallBoard(), 42);
    SimBoard otherCard(1, smallBoard(), 42);
    SimBoard otherSeed(0, smallBoard(), 43);
    // The whole window is compared, so a single byte that came from anything but seed and card
    // index would fail here.
    EXPECT_EQ(0, std::memcmp(a.getWindow(), b.getWindow(), a.getWindowSize()));
    EXPECT_NE(0, std::memcmp(a.getWindow(), otherCard.getWindow(), a.getWindowSize()));
    EXPECT_NE(0, std::memcmp(a.getWindow(), otherSeed.getWindow(), a.getWindowSize()));
}

TEST(SimBoard, EepromHoldsTheCardTypeAt0x44)
{
    SimBoard board(0, smallBoard(0x1234), 1);
    std::uint32_t word = 0;
    ASSERT_TRUE(board.readEeprom(kCardTypeEepromOffset, word));
    EXPECT_EQ(0x1234u, word);
    ASSERT_TRUE(board.writeEeprom(kCardTypeEepromOffset, 0x55));
    // The card type follows the EEPROM word, not the configuration: the board was made with 0x1234
    // and answers 0x55 after the write.
    EXPECT_EQ(0x55u, board.getCardType());
    // Two refusals: the first offset past the end, then 0x45, which lies inside the EEPROM but is
    // not on a word boundary.
    EXPECT_FALSE(board.readEeprom(kEepromSize, word));
    EXPECT_FALSE(board.readEeprom(0x45, word));

    SimBoardConfig absent = smallBoard();
    absent.eepromPresent = false;
    SimBoard noEeprom(0, absent, 1);
    EXPECT_FALSE(noEeprom.readEeprom(kCardTypeEepromOffset, word));
    EXPECT_FALSE(noEeprom.writeEeprom(kCardTypeEepromOffset, 1));
}

TEST(SimBoard, WindowWordsAreLittleEndianAndBounded)
{
    SimBoard board(0, smallBoard(), 1);
    ASSERT_TRUE(board.writeWord(8, 0x11223344));
    EXPECT_EQ(0x44, board.getWindow()[8]);
    EXPECT_EQ(0x11, board.getWindow()[11]);
    std::uint32_t value = 0;
    // The last whole word starts four bytes before the end; one byte further only three bytes are
    // left, and the read is refused.
    ASSERT_TRUE(board.readWord(board.getWindowSize() - 4, value));
    EXPECT_FALSE(board.readWord(board.getWindowSize() - 3, value));
    // Adding 4 to 0xFFFFFFFE in 32 bits wraps round to 2, so a bounds check written as offset + 4
    // <= size would let this write through.
    EXPECT_FALSE(board.writeWord(0xFFFFFFFE, 1));
    std::uint8_t bytes[8] = {};
    EXPECT_FALSE(board.readBytes(board.getWindowSize() - 4, bytes, 8));
    // An empty read exactly at the end is accepted, since it touches no byte beyond the window.
    EXPECT_TRUE(board.readBytes(board.getWindowSize(), bytes, 0));
}

TEST(SimBoard, BlockDmaMovesBytesBothWaysOnAnOpenChannel)
{
    SimBoard board(0, smallBoard(), 1);
    std::vector<std::uint8_t> pattern(256);
    // The bytes run from 0 to 255, each value once, so a shifted or reordered copy cannot compare
    // equal.
    std::iota(pattern.begin(), pattern.end(), 0);
    ASSERT_TRUE(board.writeBytes(0x1000, pattern.data(), 256));
    const std::uint64_t bus = board.getCommonBufferBusAddress();

    EXPECT_FALSE(board.dmaBlock(3, bus, 0x1000, 256, false)) << "channel not open";
    ASSERT_TRUE(board.openDmaChannel(3, { 0x00040007, 0x00040000, 0 }));
    EXPECT_FALSE(board.openDmaChannel(3, {})) << "already open";
    EXPECT_EQ((std::vector<std::uint32_t> { 0x00040007, 0x00040000, 0 }), board.getDmaDescriptor(3));

    // The target starts 16 bytes into the common buffer, which shows that the bus address is
    // translated to an offset and not just taken as the buffer's start.
    ASSERT_TRUE(board.dmaBlock(3, bus + 16, 0x1000, 256, false));
    EXPECT_EQ(0, std::memcmp(board.getCommonBuffer() + 16, pattern.data(), 256));

    std::memset(board.getCommonBuffer(), 0xAB, 64);
    // The last argument gives the direction: true copies from the common buffer to the window. The
    // 64 bytes end at 0x203F, so the first and last byte are both checked.
    ASSERT_TRUE(board.dmaBlock(3, bus, 0x2000, 64, true));
    EXPECT_EQ(0xAB, board.getWindow()[0x2000]);
    EXPECT_EQ(0xAB, board.getWindow()[0x203F]);

    const auto log = board.getDmaLog();
    // Only the two completed transfers are logged; the one refused before the channel was opened
    // left no entry.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(256u, log[0].byteCount);
    EXPECT_FALSE(log[0].toBoard);
    EXPECT_TRUE(log[1].toBoard);

    EXPECT_TRUE(board.closeDmaChannel(3));
    EXPECT_FALSE(board.closeDmaChannel(3));
}

TEST(SimBoard, BlockDmaRefusesAddressesOutsideEitherMemory)
{
    SimBoard board(2, smallBoard(), 1);
    ASSERT_TRUE(board.openDmaChannel(0, {}));
    const std::uint64_t bus = board.getCommonBufferBusAddress();
    const std::uint32_t size = board.getCommonBufferSize();
    // One bound is broken at a time: a start below the common buffer, an end 8 bytes past it, an
    // end 4 bytes past the window, and a channel number one past the last.
    EXPECT_FALSE(board.dmaBlock(0, bus - 4, 0, 8, false));
    EXPECT_FALSE(board.dmaBlock(0, bus + 8, 0, size, false));
    EXPECT_FALSE(board.dmaBlock(0, bus, board.getWindowSize() - 4, 8, false));
    EXPECT_FALSE(board.dmaBlock(kDmaChannels, bus, 0, 8, false));
    // A transfer of exactly the buffer's size still fits, so the limit is inclusive, and it is the
    // only one that reaches the log.
    EXPECT_TRUE(board.dmaBlock(0, bus, 0, size, false));
    EXPECT_TRUE(board.getDmaLog().size() == 1);
}

TEST(SimBoard, DmaTimeCountsOnlyTheTransfersMade)
{
    SimBoard board(0, smallBoard(), 1);
    const std::uint64_t bus = board.getCommonBufferBusAddress();
    const std::uint32_t size = board.getCommonBufferSize();
    EXPECT_EQ(0, board.getDmaTime().count());
    EXPECT_FALSE(board.dmaBlock(0, bus, 0, size, false)) << "channel not open";
    ASSERT_TRUE(board.openDmaChannel(0, {}));
    EXPECT_FALSE(board.dmaBlock(0, bus + 8, 0, size, false)) << "beyond the common buffer";
    EXPECT_EQ(0, board.getDmaTime().count()) << "a refused transfer moves nothing";

    ASSERT_TRUE(board.dmaBlock(0, bus, 0, size, false));
    // The time is a running total, so the second transfer is judged by its growth over this
    // reading and not by an absolute duration.
    const auto once = board.getDmaTime();
    EXPECT_GT(once.count(), 0);
    ASSERT_TRUE(board.dmaBlock(0, bus, 0, size, true));
    EXPECT_GT(board.getDmaTime(), once) << "transfers to the board count too";
}

TEST(SimBoard, OpenCountFollowsOpenAndClose)
{
    SimBoard board(0, smallBoard(), 1);
    // Closing a board that is not open is refused, which keeps the unsigned count from dropping
    // below zero.
    EXPECT_FALSE(board.close());
    board.open();
    board.open();
    EXPECT_EQ(2u, board.getOpenCount());
    EXPECT_TRUE(board.close());
    EXPECT_EQ(1u, board.getOpenCount());
}

TEST(SimBoardRegistry, StartsWithOneDefaultBoard)
{
    auto& registry = SimBoardRegistry::getInstance();
    // At least one, not exactly one: another test in the same process may have configured more
    // boards before this one runs.
    ASSERT_GE(registry.getBoardCount(), 1u);
    registry.configure({ SimBoardConfig {} });
    SimBoard* board = registry.getBoard(0);
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(kBridgeVendorId, board->getConfig().vendorId);
    EXPECT_EQ(kDefaultCardType, board->getCardType());
    EXPECT_EQ(nullptr, registry.getBoard(1));
}

TEST(SimBoardRegistry, VisibilityAndHandlesFollowTheConfiguration)
{
    auto& registry = SimBoardRegistry::getInstance();
    SimBoardConfig only40 = smallBoard(1);
    only40.visibleTo = sdkBit(SdkGeneration::V40);
    SimBoardConfig every = smallBoard(2);
    registry.configure({ only40, every });

    EXPECT_EQ(2u, registry.getBoardsVisibleTo(SdkGeneration::V40).size());
    const auto seen522 = registry.getBoardsVisibleTo(SdkGeneration::V522);
    ASSERT_EQ(1u, seen522.size());
    // The index is the board's place in the configured set, not in the filtered list: the only
    // board V522 sees is still number 1.
    EXPECT_EQ(1u, seen522[0]->getIndex());

    SimBoard* first = registry.getBoard(0);
    const std::uint64_t handle = registry.getHandle(*first);
    EXPECT_EQ(first, registry.findByHandle(handle));
    EXPECT_EQ(nullptr, registry.findByHandle(0));
    EXPECT_EQ(nullptr, registry.findByHandle(handle + 5));

    registry.configure({ every });
    EXPECT_EQ(nullptr, registry.findByHandle(handle)) << "a handle of an earlier set finds nothing";
    // The pointer was taken before the set was replaced and is used afterwards, so the registry
    // has to keep retired boards allocated although their handles no longer resolve.
    EXPECT_EQ(1u, first->getCardType()) << "retired boards stay alive";
}

TEST(SimBoardRegistry, FaultsAnswerForTheirCountThenStop)
{
    auto& registry = SimBoardRegistry::getInstance();
    registry.clearFaults();
    registry.setFault("PlxPciDeviceOpen", 513, 2);
    // Asking for another call's fault returns 0 and uses up none of the two answers stored for
    // PlxPciDeviceOpen.
    EXPECT_EQ(0u, registry.takeFault("PlxPciDeviceClose"));
    EXPECT_EQ(513u, registry.takeFault("PlxPciDeviceOpen"));
    EXPECT_EQ(513u, registry.takeFault("PlxPciDeviceOpen"));
    EXPECT_EQ(0u, registry.takeFault("PlxPciDeviceOpen"));

    // A count of -1 does not run out; the fault answers until clearFaults removes it.
    registry.setFault("PlxPci_VpdRead", 600, -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(600u, registry.takeFault("PlxPci_VpdRead"));
    registry.clearFaults();
    EXPECT_EQ(0u, registry.takeFault("PlxPci_VpdRead"));
}

TEST(SimBoardRegistry, FaultsCanWaitForAGivenCallAndCarryAText)
{
    auto& registry = SimBoardRegistry::getInstance();
    registry.clearFaults();
    // The final 2 is the number of calls let through first: calls one and two return 0, and from
    // the third on each returns 0x10042 with its text.
    registry.setFault("TN_SetNumberOfSamples", 0x10042, -1, "sampler offline", 2);
    std::vector<std::uint32_t> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.push_back(registry.takeFaultWithText("TN_SetNumberOfSamples").status);
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 0, 0x10042, 0x10042 }), statuses);
    EXPECT_EQ("sampler offline", registry.takeFaultWithText("TN_SetNumberOfSamples").text);
    registry.clearFaults();
}

TEST(SimBoardRegistry, DriverCardsBelongToTheCurrentBoards)
{
    auto& registry = SimBoardRegistry::getInstance();
    registry.configure({ SimBoardConfig {}, SimBoardConfig {} });
    SimDriverCard* first = registry.getDriverCard(1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, registry.getDriverCard(1)) << "made once";
    EXPECT_EQ(registry.getBoard(1), &first->getBoard());
    EXPECT_EQ(nullptr, registry.getDriverCard(2));
    // A changed setting marks the old card, so the checks below can tell a fresh card from one
    // carried over.
    first->modify([](SimDriverState& state) { state.zeroOffset = 9; });
    registry.configure({ SimBoardConfig {}, SimBoardConfig {} });
    SimDriverCard* second = registry.getDriverCard(1);
    EXPECT_NE(first, second) << "a new board set starts with new cards";
    EXPECT_EQ(0, second->getState().zeroOffset);
    EXPECT_EQ(9, first->getState().zeroOffset) << "the old card stays alive";
    registry.configure({ SimBoardConfig {} });
}

TEST(SimBoardRegistry, DriversCanBeSwitchedOffPerGeneration)
{
    auto& registry = SimBoardRegistry::getInstance();
    registry.setDriverActive(SdkGeneration::V51, false);
    EXPECT_FALSE(registry.getIsDriverActive(SdkGeneration::V51));
    EXPECT_TRUE(registry.getIsDriverActive(SdkGeneration::V522));
    // The switch lives in the shared registry, so it is turned on again for the tests that follow.
    registry.setDriverActive(SdkGeneration::V51, true);
    EXPECT_TRUE(registry.getIsDriverActive(SdkGeneration::V51));
}

TEST(SimBoardBankLayout, OffsetsFollowTheRecordLayout)
{
    SimBankFormat format;
    format.samplesPerSlot = { 10, 20 };
    format.crcWords = true;
    format.trailerWords = 7;
    format.gateWordsPerSlot = { 2, 3 };
    format.setsPerSlot = { 2, 1 };
    const SimBoardBankLayout layout(format);

    // Samples take two bytes: slot 0 has a 4-byte header, 20 bytes of body and a 4-byte CRC, so
    // the body of slot 1 starts at 28 + 4 = 32.
    EXPECT_EQ(4u, layout.getAScanOffset(0));
    EXPECT_EQ(4u + 20 + 4 + 4, layout.getAScanOffset(1));
    // two slots of header, body and CRC, then CRC room and 7 trailer words
    EXPECT_EQ((4u + 20 + 4) + (4 + 40 + 4) + 4 + 28, layout.getAScanBlockSize());

    EXPECT_EQ(4u, layout.getGateOffset(0));
    // Gates repeat per set and carry no CRC of their own: slot 0 holds two sets of 4 + 2 * 4 = 12
    // bytes, which puts the first body of slot 1 at 24 + 4 = 28.
    EXPECT_EQ(2u * (4 * 2 + 4) + 4, layout.getGateOffset(1));
    // Slot 1 adds one set of 4 + 3 * 4 = 16 bytes, making 40; one CRC word and seven trailer words
    // then bring the block to 72.
    EXPECT_EQ(2u * 12 + 16, layout.getGateBodySize());
    EXPECT_EQ(layout.getGateBodySize() + 4 + 28, layout.getGateBlockSize());
    EXPECT_EQ(3u, layout.getSetCount());
}

TEST(SimBoardBankLayout, WrittenBScansCarryHeadersSamplesAndCrcWords)
{
    SimBoard board(0, smallBoard(), 1);
    SimBankFormat format;
    format.samplesPerSlot = { 4, 4 };
    format.crcWords = true;
    format.trailerWords = 2;
    format.gateWordsPerSlot = { 1, 1 };
    const SimBoardBankLayout layout(format);

    const std::uint32_t base = 0x100;
    ASSERT_TRUE(layout.writeAScanBScan(board, base, 1, { { 1, 2, 3, 4 }, { -1, -2 } }, { 99, 100 }));
    // B-scan 1 is the second block. Each slot takes 4 + 8 + 4 = 16 bytes, and with 4 bytes of CRC
    // room and two trailer words a block is 44 bytes, so this is 0x100 + 44.
    const std::uint32_t at = base + layout.getAScanBlockSize();
    std::uint32_t word = 0;
    ASSERT_TRUE(board.readWord(at + layout.getAScanOffset(1) - 4, word));
    EXPECT_EQ(kAScanHeaderBase + 1, word);
    std::int16_t samples[4] = {};
    ASSERT_TRUE(board.readBytes(at + layout.getAScanOffset(1), samples, 8));
    EXPECT_EQ(-2, samples[1]);
    // Slot 1 was given two samples for four places; the rest must be written as zeros instead of
    // keeping what the window held at power-on.
    EXPECT_EQ(0, samples[2]);
    // The body of slot 0 is 4 samples of 2 bytes, so its CRC word follows 8 bytes after the body's
    // start and covers the body without the header.
    ASSERT_TRUE(board.readWord(at + layout.getAScanOffset(0) + 8, word));
    EXPECT_EQ(SimBoardBankLayout::boardCrc(board.getWindow() + at + layout.getAScanOffset(0), 8), word);
    ASSERT_TRUE(board.readWord(at + layout.getAScanBlockSize() - 4, word));
    EXPECT_EQ(100u, word);

    ASSERT_TRUE(layout.writeGateBScan(board, 0x8000, 0, { { 0x11 }, { 0x22 } }, { 5, 6 }));
    ASSERT_TRUE(board.readWord(0x8000 + layout.getGateOffset(1) - 4, word));
    EXPECT_EQ(kGateHeaderBase + 1, word);
    ASSERT_TRUE(board.readWord(0x8000 + layout.getGateOffset(1), word));
    EXPECT_EQ(0x22u, word);

    // Only 8 bytes remain there for a 44-byte block, so the write is refused even though no
    // samples or trailer words are passed.
    EXPECT_FALSE(layout.writeAScanBScan(board, board.getWindowSize() - 8, 0, {}, {}));
}

TEST(SimBoardBankLayout, BoardCrcIsTheComplementOfMsbFirstCrc32)
{
    // CRC-32/MPEG-2 of "123456789" is 0x0376E6E7; the board stores its complement.
    const char* text = "123456789";
    EXPECT_EQ(~0x0376E6E7u, SimBoardBankLayout::boardCrc(reinterpret_cast<const std::uint8_t*>(text), 9));

    // Long blocks of every length modulo 8 give what the bit by bit
    // definition gives.
    std::vector<std::uint8_t> bytes(1000);
    // The i >> 3 term keeps the pattern from repeating every 256 bytes, so a block folded in from
    // the wrong place would show.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 3));
    // 992 is a multiple of 8, so the nine lengths up to 1000 leave every remainder from 0 to 7 and
    // then 0 again.
    for (std::size_t count = 992; count <= bytes.size(); ++count)
        EXPECT_EQ(bitByBitCrc(bytes.data(), count), SimBoardBankLayout::boardCrc(bytes.data(), count))
            << count << " bytes";
}

TEST(SimBoardBankLayout, BoardCrcOfEveryShortLengthAndStartGivesTheBitByBitCrc)
{
    // Blocks are folded sixteen bytes at a time, then eight, then one: every
    // length up to a few steps of each, from starts of any alignment.
    std::vector<std::uint8_t> bytes(64 + 8);
    // The extra 8 bytes leave room for the latest start: 7 + 64 = 71 stays within the 72.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 97 + 13);
    for (std::size_t start = 0; start < 8; ++start)
        for (std::size_t count = 0; count <= 64; ++count)
            EXPECT_EQ(
                bitByBitCrc(bytes.data() + start, count), SimBoardBankLayout::boardCrc(bytes.data() + start, count))
                << count << " bytes from " << start;
}
