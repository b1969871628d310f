// Board registration and the data operations: words, DMA, chunked transfers
// and byte copies reaching the simulated board through each generation.

#include "HalTestSupport.h"
#include "PlxSdkStatus.h"
#include "ZENTError.h"

#include <cstring>
#include <numeric>
#include <string>

using namespace haltest;
using simboard::sdkBit;
using simboard::SdkGeneration;
using simboard::SimBoard;
using simboard::SimBoardRegistry;

namespace {

// The card type under test; kType + 1 is used for a board or card type that must not match it.
constexpr std::int32_t kType = 0x2A;
constexpr std::uint16_t kVendor = simboard::kBridgeVendorId;
constexpr std::uint16_t kDevice = simboard::kBridgeDeviceId;

// Describes what one SDK generation needs installed and what the simulator should see once its
// back-end has opened a DMA channel.
struct Generation {
    // Links to install; null marks an unused place. Generation 4.0 needs two, because its probe is
    // satisfied by plxapi40 but its bind looks for plxapi.
    const char* libraries[2];
    const char* name;
    // The channel the back-end is expected to open on the simulated board: 3 for the 4.x
    // generations, 0 for the 5.x ones.
    unsigned channel;
    // Compared as a whole with the descriptor the board received, so both the length and every
    // word have to agree.
    std::vector<std::uint32_t> descriptor;
};

// Tests pick rows by position (0 is 4.0, 1 is 4.4, 2 is 5.1, 3 is 5.22), so a new row belongs at
// the end.
const Generation kGenerations[] = {
    { { "plxapi40", "plxapi" }, "plxapi v4.0", 3, { 0x00040007, 0x00040000, 0 } },
    { { "plxapi44", nullptr }, "plxapi v4.4", 3, { 0x00004007, 0, 0 } },
    { { "plxapi51", nullptr }, "plxapi v5.1", 0, { 0x07, 0x40, 0x00 } },
    { { "plxapi522", nullptr }, "plxapi v5.22", 0, { 0x07, 0x40, 0x00 } },
};

// Installs one generation, with one board of kType, initialised, registered
// and with its DMA channel open.
void openOneBoard(SdkFolder& folder, const Generation& generation)
{
    for (const char* library : generation.libraries)
        if (library != nullptr)
            folder.install(library);
    // The board of another type comes first on purpose: the wanted board is then card 0 of kType
    // but position 1 in the simulator, and a search that ignored the type would count two.
    configureBoards({ board(2, kType + 1), board(6, kType) });
    ZENT_HAL_Initialise();
    std::uint32_t boards = 0;
    // The steps build on each other: the card type needs an initialised library, the card needs a
    // HAL that serves its type, and the channel needs an opened card. A failed ASSERT leaves only
    // this helper, but it is recorded and makes the child process exit with 1.
    ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
    ASSERT_EQ(1u, boards);
    ASSERT_EQ(1, ZENT_HAL_InitialiseCard(kType, 0));
    ASSERT_EQ(1, ZENT_HAL_OpenDMAChannel(kType, 0));
}

// The board opened by openOneBoard(). Position 1 depends on the order of the boards configured
// there; scenarios that configure a single board use position 0 instead.
SimBoard& simulated()
{
    return *SimBoardRegistry::getInstance().getBoard(1);
}

} // namespace

// With a 4096-byte common buffer, 10240 bytes must split into 4096, 4096 and 2048, the last block
// starting at 0x3000 + 8192 = 0x5000. The byte pattern repeats every 256 bytes, so both full
// blocks hold the same data; the log is therefore checked for sizes and for the last address as
// well. The final argument 1 asks for a read, which the log shows as a transfer not going to the
// board.
TEST(ZENTHALPerformDMATransfer, ReadingTwoAndAHalfBuffersRunsThreeBlockTransfers)
{
    // Each generation runs in its own child process, so the libraries and board counts held by one
    // back-end do not reach the next row.
    for (const Generation& generation : kGenerations) {
        SCOPED_TRACE(generation.name);
        IN_FRESH_PROCESS({
            SdkFolder folder;
            openOneBoard(folder, generation);
            ZENTHAL* hal = nullptr;
            ASSERT_EQ(1, ZENT_HAL_GetHALData(kType, 0, &hal, nullptr));
            EXPECT_STREQ(generation.name, hal->description.name);
            EXPECT_TRUE(simulated().getIsDmaChannelOpen(generation.channel));
            EXPECT_EQ(generation.descriptor, simulated().getDmaDescriptor(generation.channel));

            void* common = nullptr;
            std::uint32_t size = 0;
            ASSERT_EQ(1, ZENT_HAL_GetCommonBufferInfo(kType, 0, &common, &size));
            EXPECT_EQ(simulated().getCommonBuffer(), common);
            ASSERT_EQ(4096u, size);

            const std::uint32_t count = size * 5 / 2;
            std::vector<std::uint8_t> expected(count);
            std::iota(expected.begin(), expected.end(), 1);
            ASSERT_TRUE(simulated().writeBytes(0x3000, expected.data(), count));
            std::vector<std::uint8_t> read(count);
            ASSERT_EQ(1, ZENT_HAL_PerformDMATransfer(kType, 0, read.data(), 0x3000, count, 1));
            EXPECT_EQ(expected, read);

            const auto log = simulated().getDmaLog();
            ASSERT_EQ(3u, log.size());
            EXPECT_EQ(size, log[0].byteCount);
            EXPECT_EQ(size, log[1].byteCount);
            EXPECT_EQ(size / 2, log[2].byteCount);
            EXPECT_EQ(0x3000u + 2 * size, log[2].localAddress);
            for (const auto& transfer : log)
                EXPECT_FALSE(transfer.toBoard);
        });
    }
}

// The final argument 0 makes this a write. 6000 bytes do not fit one 4096-byte buffer, so a second
// block of 1904 bytes must follow. The log is cleared just before the call so that it holds this
// transfer alone, and the window is read directly to show that the bytes arrived at offset 0x100.
TEST(ZENTHALPerformDMATransfer, WritingPutsTheBytesOnTheBoard)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        openOneBoard(folder, kGenerations[3]);
        std::vector<std::uint8_t> bytes(6000);
        std::iota(bytes.begin(), bytes.end(), 7);
        simulated().clearDmaLog();
        ASSERT_EQ(1, ZENT_HAL_PerformDMATransfer(kType, 0, bytes.data(), 0x100, 6000, 0));
        EXPECT_EQ(0, std::memcmp(simulated().getWindow() + 0x100, bytes.data(), 6000));
        const auto log = simulated().getDmaLog();
        ASSERT_EQ(2u, log.size());
        EXPECT_TRUE(log[0].toBoard);
        EXPECT_EQ(6000u - 4096, log[1].byteCount);
    });
}

// The window is 65536 bytes, so last is 65436 and a 200-byte read would end 100 bytes past it. The
// second case calls the single-block write directly, where nothing splits the request, so 4097
// bytes are one too many for the 4096-byte buffer. Reads and writes report different codes,
// 0x50E00 and 0x50F00.
TEST(ZENTHALPerformDMATransfer, ATransferBeyondTheBoardFails)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        openOneBoard(folder, kGenerations[0]);
        std::vector<std::uint8_t> bytes(4096);
        const std::uint32_t last = simulated().getWindowSize() - 100;
        EXPECT_EQ(0, ZENT_HAL_PerformDMATransfer(kType, 0, bytes.data(), last, 200, 1));
        EXPECT_EQ(0x50E00, ZENT_GetLastError());
        EXPECT_EQ(0, ZENT_HAL_PerformDMAWrite(kType, 0, 0, 4097)) << "larger than the common buffer";
        EXPECT_EQ(0x50F00, ZENT_GetLastError());
    });
}

// The word 0x12345678 lies in the window as 78 56 34 12, so three bytes copied from the odd offset
// 0x81 are 56 34 12. At the end of the window, size - 4 is the last offset with room for a whole
// word, and size - 2 is refused. Offset 0xFFFFFFFF guards the bounds check against wrapping:
// adding 4 in 32 bits would give 3, which looks like a small valid offset.
TEST(ZENTHALWords, GetAndSetWordReachTheBoardsMemoryWindow)
{
    // One generation from each family, 4.4 for 4.x and 5.1 for 5.x.
    for (const Generation& generation : { kGenerations[1], kGenerations[2] }) {
        SCOPED_TRACE(generation.name);
        IN_FRESH_PROCESS({
            SdkFolder folder;
            openOneBoard(folder, generation);
            ASSERT_EQ(1, ZENT_HAL_SetWord(kType, 0, 0x40, 0xCAFEF00D));
            std::uint32_t word = 0;
            ASSERT_TRUE(simulated().readWord(0x40, word));
            EXPECT_EQ(0xCAFEF00Du, word);

            ASSERT_TRUE(simulated().writeWord(0x80, 0x12345678));
            ASSERT_EQ(1, ZENT_HAL_GetWord(kType, 0, 0x80, &word));
            EXPECT_EQ(0x12345678u, word);

            std::uint8_t bytes[5] = {};
            ASSERT_EQ(1, ZENT_HAL_BoardByteCopy(kType, 0, 0x81, bytes, 3));
            EXPECT_EQ(0x56, bytes[0]);
            EXPECT_EQ(0x12, bytes[2]);

            const std::uint32_t size = simulated().getWindowSize();
            EXPECT_EQ(1, ZENT_HAL_GetWord(kType, 0, size - 4, &word));
            EXPECT_EQ(0, ZENT_HAL_GetWord(kType, 0, size - 2, &word));
            EXPECT_EQ(0, ZENT_HAL_SetWord(kType, 0, 0xFFFFFFFF, 1));
            EXPECT_EQ(0, ZENT_HAL_BoardByteCopy(kType, 0, size - 2, bytes, 3));
            EXPECT_EQ(0x51200, ZENT_GetLastError()) << "outside the window";
            EXPECT_STREQ("Unknown", ZENT_HAL_GetCodeString(0x51200));
        });
    }
}

// A board of type kType + 1 does exist in the simulator, but no HAL was initialised for that type,
// hence 0x50100. Under kType a HAL exists but card 1 does not, hence 0x50200, and setting up card
// 5 fails in the same way.
TEST(ZENTHALWords, UnknownCardsAndCardTypesAreRefused)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        openOneBoard(folder, kGenerations[2]);
        std::uint32_t word = 0;
        EXPECT_EQ(0, ZENT_HAL_GetWord(kType + 1, 0, 0, &word));
        EXPECT_EQ(0x50100, ZENT_GetLastError());
        EXPECT_EQ(0, ZENT_HAL_GetWord(kType, 1, 0, &word));
        EXPECT_EQ(0x50200, ZENT_GetLastError());
        EXPECT_EQ(0, ZENT_HAL_InitialiseCard(kType, 5));
        EXPECT_EQ(0x50200, ZENT_GetLastError());
    });
}

// A closed channel has its own codes, 0x50E01 and 0x50F01, distinct from those of a transfer that
// was tried and failed. Closing a second time is an error too, not a silent success. The fault is
// set last, while the channel is closed, so that the reopening reaches the SDK call which is made
// to fail. Channel 3 is the one generation 4.0 uses.
TEST(ZENTHALDMAChannel, DmaNeedsAnOpenChannel)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        openOneBoard(folder, kGenerations[0]);
        ASSERT_EQ(1, ZENT_HAL_CloseDMAChannel(kType, 0));
        EXPECT_FALSE(simulated().getIsDmaChannelOpen(3));
        EXPECT_EQ(0, ZENT_HAL_PerformDMARead(kType, 0, 0, 16));
        EXPECT_EQ(0x50E01, ZENT_GetLastError());
        EXPECT_EQ(0, ZENT_HAL_PerformDMAWrite(kType, 0, 0, 16));
        EXPECT_EQ(0x50F01, ZENT_GetLastError());
        EXPECT_EQ(0, ZENT_HAL_CloseDMAChannel(kType, 0));
        EXPECT_EQ(0x50D00, ZENT_GetLastError());
        SimBoardRegistry::getInstance().setFault("PlxDmaBlockChannelOpen", PLX_STATUS_FAILED);
        EXPECT_EQ(0, ZENT_HAL_OpenDMAChannel(kType, 0));
        EXPECT_EQ(0x50C00, ZENT_GetLastError());
    });
}

// Initialising the same card type twice with two generations installed leaves two HALs claiming
// it, and a card of that type is then refused with 0x50501. The board itself must stay
// unregistered after the refusal. The last part passes hand-made structures to reach the opposite
// conflict, 0x50500: a board of type kType + 1 offered to a HAL already tied to kType.
TEST(ZENTHALRegisterBoard, ACardTypeServedByAnotherHalIsRefused)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        folder.install("plxapi51");
        folder.install("plxapi522");
        configureBoards({ board(1, kType), board(2, kType) });
        ZENT_HAL_Initialise();
        std::uint32_t boards = 0;
        ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
        ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
        ZENTHAL* second = nullptr;
        // Both HALs serve kType now; neither can register.
        ASSERT_EQ(0, ZENT_HAL_InitialiseCard(kType, 0));
        EXPECT_EQ(0x50501, ZENT_GetLastError());
        EXPECT_EQ(0, ZENT_HAL_GetHALData(kType, 0, &second, nullptr));

        ZENTHALBoard other = {};
        other.cardType = kType + 1;
        ZENTHALBoard* first = nullptr;
        ASSERT_EQ(1, ZENT_HAL_GetBoardsIDs(0, kVendor, kDevice, kType, &first, 1, &boards));
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(0u, first->registered);
        ZENTHAL hal = {};
        hal.cardType = kType;
        EXPECT_EQ(0, ZENT_HAL_RegisterBoard(&other, &hal));
        EXPECT_EQ(0x50500, ZENT_GetLastError());
    });
}

// The fault strikes when the BAR is mapped, after the device has been opened, so an open count of
// 0 proves that the failed attempt undid its earlier step. The second attempt must end with a
// registered count of 1, which shows that the first one left nothing behind in the count.
TEST(ZENTHALRegisterBoard, ABoardThatCannotBeOpenedIsNeitherRegisteredNorCounted)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        folder.install("plxapi44");
        configureBoards({ board(1, kType) });
        ZENT_HAL_Initialise();
        std::uint32_t boards = 0;
        ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
        SimBoardRegistry::getInstance().setFault("PlxPciBarMap", PLX_STATUS_FAILED);
        EXPECT_EQ(0, ZENT_HAL_InitialiseCard(kType, 0));
        EXPECT_EQ(0x50A06, ZENT_GetLastError());
        EXPECT_EQ(0u, SimBoardRegistry::getInstance().getBoard(0)->getOpenCount()) << "the device was closed again";
        ZENTHAL* hal = nullptr;
        EXPECT_EQ(0, ZENT_HAL_GetHALData(kType, 0, &hal, nullptr));
        EXPECT_EQ(0x50200, ZENT_GetLastError());

        // The fault was for one call: a second try opens it.
        ASSERT_EQ(1, ZENT_HAL_InitialiseCard(kType, 0));
        ASSERT_EQ(1, ZENT_HAL_GetHALData(kType, 0, &hal, nullptr));
        EXPECT_EQ(1u, hal->boards[0]->registered);
        EXPECT_EQ(1u, hal->registeredCount);
    });
}

// The boards in slots 1 and 3 are cards 0 and 1. Setting up card 1 first leaves a gap at card 0,
// and a lookup that stopped at the first unregistered card would miss card 1. Setting up card 0
// afterwards must not displace it.
TEST(ZENTHALRegisterBoard, ACardSetUpBeforeALowerNumberedOneIsFound)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        folder.install("plxapi522");
        configureBoards({ board(1, kType), board(3, kType) });
        ZENT_HAL_Initialise();
        std::uint32_t boards = 0;
        ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
        ASSERT_EQ(2u, boards);
        ASSERT_EQ(1, ZENT_HAL_InitialiseCard(kType, 1));
        ZENTHAL* hal = nullptr;
        EXPECT_EQ(1, ZENT_HAL_GetHALData(kType, 1, &hal, nullptr));
        std::uint32_t word = 0;
        EXPECT_EQ(1, ZENT_HAL_GetWord(kType, 1, 0, &word));
        ASSERT_EQ(1, ZENT_HAL_InitialiseCard(kType, 0));
        EXPECT_EQ(1, ZENT_HAL_GetHALData(kType, 0, &hal, nullptr));
        EXPECT_EQ(1, ZENT_HAL_GetHALData(kType, 1, &hal, nullptr));
    });
}

// The two codes tell the stages apart. After the card alone is closed its HAL still serves kType,
// so a word access fails for want of state with 0x51002; after the whole library is uninitialised
// there is no HAL left, and the same call gives 0x50100.
TEST(ZENTHALRegisterBoard, UninitialisingACardClosesItAndLeavesNoState)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        openOneBoard(folder, kGenerations[3]);
        EXPECT_EQ(1u, simulated().getOpenCount());
        ASSERT_EQ(1, ZENT_HAL_UninitialiseCard(kType, 0));
        EXPECT_EQ(0u, simulated().getOpenCount());
        std::uint32_t word = 0;
        EXPECT_EQ(0, ZENT_HAL_GetWord(kType, 0, 0, &word));
        EXPECT_EQ(0x51002, ZENT_GetLastError());
        EXPECT_EQ(1, ZENT_HAL_Uninitialise());
        EXPECT_EQ(0, ZENT_HAL_GetWord(kType, 0, 0, &word));
        EXPECT_EQ(0x50100, ZENT_GetLastError());
    });
}

// The first write fails with 0x50100 because no HAL is initialised yet. Initialising the any-type
// HAL is enough for the second; no card has to be set up. The result is read from the simulated
// board itself, and slot 9, where no board was configured, gives 0x51100.
TEST(ZENTHALWriteSecondaryDeviceID, WritesTheCardTypeWordThroughTheAnyTypeHal)
{
    // The folder is filled here and not by openOneBoard(), which would configure boards that
    // already have a type and open one of them.
    for (const Generation& generation : { kGenerations[0], kGenerations[3] }) {
        SCOPED_TRACE(generation.name);
        IN_FRESH_PROCESS({
            SdkFolder folder;
            for (const char* library : generation.libraries)
                if (library != nullptr)
                    folder.install(library);
            configureBoards({ board(4, 0xFFFFFFFF) });
            ZENT_HAL_Initialise();
            EXPECT_EQ(0, ZENT_HAL_WriteSecondaryDeviceID(1, 4, kType));
            EXPECT_EQ(0x50100, ZENT_GetLastError());

            std::uint32_t boards = 0;
            ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, ZENT_HAL_ANY_CARD_TYPE, &boards));
            ASSERT_EQ(1, ZENT_HAL_WriteSecondaryDeviceID(1, 4, kType));
            EXPECT_EQ(static_cast<std::uint32_t>(kType), SimBoardRegistry::getInstance().getBoard(0)->getCardType());
            EXPECT_EQ(0, ZENT_HAL_WriteSecondaryDeviceID(1, 9, kType));
            EXPECT_EQ(0x51100, ZENT_GetLastError());
        });
    }
}
