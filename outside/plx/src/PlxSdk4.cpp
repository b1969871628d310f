// The 4.x interface of the SDK stand-in, built once per generation (4.0, 4.4).

#include "PlxSdk4.h"

#include "PlxSdkBoards.h"

#include <cstring>

using plxsim::boardOf;
using plxsim::fault;
using simboard::SimBoard;

namespace {

// The key is shared with callers as plain memory, so its size is pinned when the library is built:
// padding or a widened field would make both sides read different bytes.
static_assert(sizeof(PlxDeviceKey4) == 18, "the 4.x search key is 18 bytes");
// Selects the structure layout and read bit for this build. The functions below are not templates,
// so both branches of their `if constexpr` must still compile in either generation.
constexpr bool kIs40 = PLX_GENERATION == 40;
constexpr std::uint32_t kReadBit = kIs40 ? PLX4_DMA_READ_40 : PLX4_DMA_READ_44;

// A field that holds its wildcard accepts any board, and the fields are joined by "and". Bus and
// slot share one wildcard, vendor and device the other. A key filled with 0xFF bytes therefore
// selects all visible boards.
bool keyMatches(const PlxDeviceKey4& key, const SimBoard& board)
{
    const auto& c = board.getConfig();
    return plxsim::matches(key.bus, c.bus, PLX4_ANY_BUS) && plxsim::matches(key.slot, c.slot, PLX4_ANY_BUS)
        && plxsim::matches(key.vendorId, c.vendorId, PLX4_ANY_ID)
        && plxsim::matches(key.deviceId, c.deviceId, PLX4_ANY_ID);
}

// Keeps the order of visibleBoards, which gives the search index its meaning: index 1 is the
// second match, not the second board of the registry. The pointers are borrowed; the boards live
// in simboard.
std::vector<SimBoard*> matching(const PlxDeviceKey4& key)
{
    std::vector<SimBoard*> found;
    for (SimBoard* board : plxsim::visibleBoards())
        if (keyMatches(key, *board))
            found.push_back(board);
    return found;
}

} // namespace

extern "C" {

uint32_t PlxSdkVersion(uint8_t* major, uint8_t* minor, uint8_t* revision)
{
    // The fault switch is asked before anything else, here and in the other exports, so a switched
    // fault answers even for null arguments and leaves the outputs untouched.
    if (std::uint32_t status = fault("PlxSdkVersion"))
        return status;
    if (major == nullptr || minor == nullptr || revision == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    *major = plxsim::kMajor;
    *minor = plxsim::kMinor;
    *revision = plxsim::kRevision;
    return PLX_STATUS_SUCCESS;
}

// Works in two ways, chosen by the value the caller puts in `number`: the count request returns
// how many boards match the key, and any other value is a zero-based index among those matches.
uint32_t PlxPciDeviceFind(PlxDeviceKey4* key, uint32_t* number)
{
    if (std::uint32_t status = fault("PlxPciDeviceFind"))
        return status;
    if (key == nullptr || number == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    if (!plxsim::driverActive())
        return PLX4_STATUS_NO_DRIVER;
    const auto found = matching(*key);
    // Counting leaves the key as it was, so the same key can serve for the indexed search that
    // follows. No match is a success with count 0.
    if (*number == PLX4_FIND_COUNT_REQUEST) {
        *number = static_cast<uint32_t>(found.size());
        return PLX_STATUS_SUCCESS;
    }
    // Also covers an empty list, where even index 0 is out of range.
    if (*number >= found.size())
        return PLX_STATUS_NO_DEVICE;
    const auto& c = found[*number]->getConfig();
    // The key now names this one board. A caller that goes on to the next index must restore the
    // wildcards first, or the search would match only the board just found.
    key->bus = c.bus;
    key->slot = c.slot;
    key->vendorId = c.vendorId;
    key->deviceId = c.deviceId;
    return PLX_STATUS_SUCCESS;
}

// Opens the first match, so a key narrowed by PlxPciDeviceFind opens exactly the board found,
// while one with wildcards takes whichever comes first.
uint32_t PlxPciDeviceOpen(PlxDeviceKey4* key, PlxHandle4* handle)
{
    if (std::uint32_t status = fault("PlxPciDeviceOpen"))
        return status;
    if (key == nullptr || handle == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    const auto found = matching(*key);
    if (found.empty())
        return PLX_STATUS_NO_DEVICE;
    // The handle is of use only while the board's open count is above zero, because boardOf turns
    // away a board that is not open.
    found.front()->open();
    *handle = plxsim::registry().getHandle(*found.front());
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPciDeviceClose(PlxHandle4 handle)
{
    if (std::uint32_t status = fault("PlxPciDeviceClose"))
        return status;
    SimBoard* board = boardOf(handle);
    // boardOf gives null for an unknown handle, a board this generation does not see, or one no
    // longer open. A second close after the last open was undone thus answers invalid handle.
    return board != nullptr && board->close() ? PLX_STATUS_SUCCESS : PLX_STATUS_INVALID_HANDLE;
}

uint32_t PlxSerialEepromPresent(PlxHandle4 handle, uint8_t* present)
{
    if (std::uint32_t status = fault("PlxSerialEepromPresent"))
        return status;
    // The handle is judged before the output pointer, so a call with both wrong answers invalid
    // handle. The other calls that take a handle and a pointer keep this order.
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (present == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    *present = board->getIsEepromPresent() ? 1 : 0;
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxSerialEepromReadByOffset(PlxHandle4 handle, uint16_t offset, uint32_t* value)
{
    if (std::uint32_t status = fault("PlxSerialEepromReadByOffset"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (value == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    // A refused read is reported as a missing EEPROM, whatever made the board refuse it.
    return board->readEeprom(offset, *value) ? PLX_STATUS_SUCCESS : PLX_STATUS_NO_EEPROM;
}

uint32_t PlxSerialEepromWriteByOffset(PlxHandle4 handle, uint16_t offset, uint32_t value)
{
    if (std::uint32_t status = fault("PlxSerialEepromWriteByOffset"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    return board->writeEeprom(offset, value) ? PLX_STATUS_SUCCESS : PLX_STATUS_NO_EEPROM;
}

uint32_t PlxPciBarMap(PlxHandle4 handle, uint8_t bar, void** address, uint32_t* size)
{
    if (std::uint32_t status = fault("PlxPciBarMap"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (address == nullptr || size == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    // Only BAR 2 leads to the board's window; BAR 0, for example, is refused and leaves both
    // outputs unchanged.
    if (bar != 2)
        return PLX_STATUS_INVALID_ADDRESS;
    *address = board->getWindow();
    *size = board->getWindowSize();
    return PLX_STATUS_SUCCESS;
}

// A test build leaves this one out, to stand for an incomplete installation.
#ifndef PLX_LEAVE_OUT_BAR_UNMAP
uint32_t PlxPciBarUnmap(PlxHandle4 handle, void** address)
{
    if (std::uint32_t status = fault("PlxPciBarUnmap"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    // Takes only the address that PlxPciBarMap gave out, not one further inside the window. On
    // success just the caller's variable is cleared; the board's window stays as it is.
    if (address == nullptr || *address != board->getWindow())
        return PLX_STATUS_INVALID_ADDRESS;
    *address = nullptr;
    return PLX_STATUS_SUCCESS;
}
#endif

uint32_t PlxPciCommonBufferProperties(PlxHandle4 handle, PlxBufferInfo4* info)
{
    if (std::uint32_t status = fault("PlxPciCommonBufferProperties"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (info == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    // The two generations' layouts share this structure, so it is cleared whole before one is
    // filled, and bytes outside the chosen layout do not carry old contents.
    std::memset(info, 0, sizeof *info);
    if constexpr (kIs40) {
        // The cast keeps the low 32 bits: a bus address of 0x123450000 would be reported as
        // 0x23450000. The 4.4 branch passes the address on without a cast.
        info->v40.busAddress = static_cast<uint32_t>(board->getCommonBufferBusAddress());
        info->v40.size = board->getCommonBufferSize();
    } else {
        info->v44.busAddress = board->getCommonBufferBusAddress();
        info->v44.size = board->getCommonBufferSize();
    }
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPciCommonBufferMap(PlxHandle4 handle, void** address)
{
    if (std::uint32_t status = fault("PlxPciCommonBufferMap"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (address == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    *address = board->getCommonBuffer();
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxDmaBlockChannelOpen(PlxHandle4 handle, uint32_t channel, const PlxDmaDescriptor4* descriptor)
{
    if (std::uint32_t status = fault("PlxDmaBlockChannelOpen"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (descriptor == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    // Checked before the board is asked, so the board sees only channel numbers below
    // kDmaChannels.
    if (channel >= simboard::kDmaChannels)
        return PLX_STATUS_INVALID_CHANNEL;
    // Copies the three descriptor words, so the caller's structure need not outlive the call.
    const std::vector<std::uint32_t> words(descriptor->words, descriptor->words + 3);
    return board->openDmaChannel(channel, words) ? PLX_STATUS_SUCCESS : PLX_STATUS_CHANNEL_BUSY;
}

uint32_t PlxDmaBlockChannelClose(PlxHandle4 handle, uint32_t channel)
{
    if (std::uint32_t status = fault("PlxDmaBlockChannelClose"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (channel >= simboard::kDmaChannels)
        return PLX_STATUS_INVALID_CHANNEL;
    // Closing a channel that the board does not hold open is an error, not a silent success.
    return board->closeDmaChannel(channel) ? PLX_STATUS_SUCCESS : PLX_STATUS_CHANNEL_CLOSED;
}

uint32_t PlxDmaBlockTransfer(PlxHandle4 handle, uint32_t channel, const PlxDmaBlock4* block, uint8_t noWait)
{
    if (std::uint32_t status = fault("PlxDmaBlockTransfer"))
        return status;
    SimBoard* board = boardOf(handle);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (block == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    if (channel >= simboard::kDmaChannels)
        return PLX_STATUS_INVALID_CHANNEL;
    // A channel must first be opened with PlxDmaBlockChannelOpen; this test follows the range
    // check so that the lookup gets a valid number.
    if (!board->getIsDmaChannelOpen(channel))
        return PLX_STATUS_CHANNEL_CLOSED;
    std::uint64_t bus = 0;
    std::uint32_t local = 0, count = 0, flags = 0;
    // Brings the generation's own block layout into common variables, so the transfer below is
    // written once.
    if constexpr (kIs40) {
        bus = block->v40.busAddress, local = block->v40.localAddress;
        count = block->v40.byteCount, flags = block->v40.flags;
    } else {
        bus = block->v44.busAddress, local = block->v44.localAddress;
        count = block->v44.byteCount, flags = block->v44.flags;
    }
    // "Read" is seen from the host: with the bit set, data goes from the board's local address to
    // the bus address; with it clear, the other way.
    const bool toBoard = (flags & kReadBit) == 0;
    return board->dmaBlock(channel, bus, local, count, toBoard) ? PLX_STATUS_SUCCESS : PLX_STATUS_INVALID_ADDRESS;
}

} // extern "C"
