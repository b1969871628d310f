// The 5.x interface of the SDK stand-in, built once per generation (5.1, 5.22).

#include "PlxSdk5.h"

#include "PlxSdkBoards.h"

#include <cstring>

using plxsim::fault;
using simboard::SimBoard;

namespace {

// Both key sizes are checked in either build. The functions below take the PlxDeviceKey5 that the
// two types hold, so one set of code serves both generations.
static_assert(sizeof(PlxDeviceKey51) == 20, "the 5.1 search key is 20 bytes");
static_assert(sizeof(PlxDeviceKey522) == 60, "the 5.22 search key is 60 bytes");

// The stand-in's boards all sit on function 0, revision 1, with no sub-IDs.
constexpr std::uint8_t kFunction = 0;
// The boards' revision, not the library's version number, which is plxsim::kRevision. Importing
// the whole plxsim namespace here would make the plain name ambiguous.
constexpr std::uint8_t kRevision = 1;
constexpr std::uint16_t kSubId = 0;

// All eight fields must match or hold their wildcard. Since function, revision and sub-IDs are
// constants here, a key cleared to zero finds nothing: revision 0 is neither the wildcard nor 1.
// Unknown fields have to be set to the wildcard.
bool keyMatches(const PlxDeviceKey5& key, const SimBoard& board)
{
    const auto& c = board.getConfig();
    return plxsim::matches(key.bus, c.bus, PLX5_ANY_BYTE) && plxsim::matches(key.slot, c.slot, PLX5_ANY_BYTE)
        && plxsim::matches(key.function, kFunction, PLX5_ANY_BYTE)
        && plxsim::matches(key.revision, kRevision, PLX5_ANY_BYTE)
        && plxsim::matches(key.vendorId, c.vendorId, PLX5_ANY_ID)
        && plxsim::matches(key.deviceId, c.deviceId, PLX5_ANY_ID)
        && plxsim::matches(key.subVendorId, kSubId, PLX5_ANY_ID)
        && plxsim::matches(key.subDeviceId, kSubId, PLX5_ANY_ID);
}

// The position in this list is the device number PlxPci_DeviceFind takes, so it depends on the key
// as well as on the boards this generation sees.
std::vector<SimBoard*> matching(const PlxDeviceKey5& key)
{
    std::vector<SimBoard*> found;
    for (SimBoard* board : plxsim::visibleBoards())
        if (keyMatches(key, *board))
            found.push_back(board);
    return found;
}

// Replaces every field that keyMatches looks at, wildcards included, so the resulting key matches
// the board it was made from.
void describe(const SimBoard& board, PlxDeviceKey5& key)
{
    const auto& c = board.getConfig();
    key.bus = c.bus;
    key.slot = c.slot;
    key.function = kFunction;
    key.revision = kRevision;
    key.vendorId = c.vendorId;
    key.deviceId = c.deviceId;
    key.subVendorId = kSubId;
    key.subDeviceId = kSubId;
}

// Turns a caller's device object into its board, or null. The object's own flag is tested first,
// then plxsim::boardOf checks visibility and the open count. A copy of the object keeps its flag
// after the original is closed, so for a copy only the second test counts.
SimBoard* boardOf(const PlxDevice5* device)
{
    return device != nullptr && device->open != 0 ? plxsim::boardOf(device->handle) : nullptr;
}

} // namespace

extern "C" {

uint32_t PlxPci_ApiVersion(uint8_t* major, uint8_t* minor, uint8_t* revision)
{
    if (std::uint32_t status = fault("PlxPci_ApiVersion"))
        return status;
    // All three pointers are checked before the first write, so a refused call leaves no partly
    // filled version.
    if (major == nullptr || minor == nullptr || revision == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    *major = plxsim::kMajor;
    *minor = plxsim::kMinor;
    *revision = plxsim::kRevision;
    return PLX_STATUS_SUCCESS;
}

// There is no count request as in the 4.x interface: a caller counts by raising deviceNumber from
// 0 until it gets PLX_STATUS_NO_DEVICE, refilling the key each time.
uint32_t PlxPci_DeviceFind(PlxDeviceKey5* key, uint16_t deviceNumber)
{
    if (std::uint32_t status = fault("PlxPci_DeviceFind"))
        return status;
    if (key == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    if (!plxsim::driverActive())
        return PLX5_STATUS_NO_DRIVER;
    const auto found = matching(*key);
    if (deviceNumber >= found.size())
        return PLX_STATUS_NO_DEVICE;
    // Overwrites the caller's search key with the found board's values, which makes it fit for
    // PlxPci_DeviceOpen but too narrow for a further search.
    describe(*found[deviceNumber], *key);
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPci_DeviceOpen(PlxDeviceKey5* key, PlxDevice5* device)
{
    if (std::uint32_t status = fault("PlxPci_DeviceOpen"))
        return status;
    if (key == nullptr || device == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    // The key is read only here, before the device object is cleared, so it may even be the key
    // inside that object.
    const auto found = matching(*key);
    if (found.empty())
        return PLX_STATUS_NO_DEVICE;
    found.front()->open();
    // Clearing comes before the fields are filled; later it would wipe the key, the handle and the
    // open flag.
    std::memset(device, 0, sizeof *device);
    describe(*found.front(), device->key);
    device->handle = plxsim::registry().getHandle(*found.front());
    // Without this flag boardOf would refuse the object in every later call.
    device->open = 1;
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPci_DeviceClose(PlxDevice5* device)
{
    if (std::uint32_t status = fault("PlxPci_DeviceClose"))
        return status;
    SimBoard* board = boardOf(device);
    // The null test has to come first, as close is called on the board. When either part fails,
    // the device object keeps its flag.
    if (board == nullptr || !board->close())
        return PLX_STATUS_INVALID_HANDLE;
    device->open = 0;
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPci_VpdRead(PlxDevice5* device, uint16_t offset, uint32_t* value)
{
    if (std::uint32_t status = fault("PlxPci_VpdRead"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (value == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    // Reads the same board EEPROM that PlxPci_EepromWriteByOffset writes, so a value written there
    // is seen here at the same offset.
    return board->readEeprom(offset, *value) ? PLX_STATUS_SUCCESS : PLX_STATUS_NO_EEPROM;
}

uint32_t PlxPci_EepromPresent(PlxDevice5* device, uint8_t* present)
{
    if (std::uint32_t status = fault("PlxPci_EepromPresent"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (present == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    *present = board->getIsEepromPresent() ? 1 : 0;
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPci_EepromWriteByOffset(PlxDevice5* device, uint16_t offset, uint32_t value)
{
    if (std::uint32_t status = fault("PlxPci_EepromWriteByOffset"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    // The board's refusal is the only error known at this point, and it is reported as a missing
    // EEPROM.
    return board->writeEeprom(offset, value) ? PLX_STATUS_SUCCESS : PLX_STATUS_NO_EEPROM;
}

uint32_t PlxPci_PciBarMap(PlxDevice5* device, uint8_t bar, void** address, uint32_t* size)
{
    if (std::uint32_t status = fault("PlxPci_PciBarMap"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (address == nullptr || size == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    // As in the 4.x interface, the window is reached through BAR 2 alone.
    if (bar != 2)
        return PLX_STATUS_INVALID_ADDRESS;
    *address = board->getWindow();
    *size = board->getWindowSize();
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPci_PciBarUnmap(PlxDevice5* device, void** address)
{
    if (std::uint32_t status = fault("PlxPci_PciBarUnmap"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    // Compares with the window's start, so a pointer moved on by the caller is refused and keeps
    // its value.
    if (address == nullptr || *address != board->getWindow())
        return PLX_STATUS_INVALID_ADDRESS;
    *address = nullptr;
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPci_CommonBufferProperties(PlxDevice5* device, PlxBufferInfo5* info)
{
    if (std::uint32_t status = fault("PlxPci_CommonBufferProperties"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (info == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    // One layout serves both generations here, so the bus address needs no cast and no branch.
    // Only these two fields are written.
    info->busAddress = board->getCommonBufferBusAddress();
    info->size = board->getCommonBufferSize();
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPci_CommonBufferMap(PlxDevice5* device, void** address)
{
    if (std::uint32_t status = fault("PlxPci_CommonBufferMap"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (address == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    *address = board->getCommonBuffer();
    return PLX_STATUS_SUCCESS;
}

uint32_t PlxPci_DmaChannelOpen(PlxDevice5* device, uint8_t channel, const PlxDmaProperties5* properties)
{
    if (std::uint32_t status = fault("PlxPci_DmaChannelOpen"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (properties == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    if (channel >= simboard::kDmaChannels)
        return PLX_STATUS_INVALID_CHANNEL;
    // Each property byte becomes one 32-bit word, since the board stores descriptors as words:
    // bytes 0x07, 0x40, 0x00 arrive as three words of those values, not packed into one.
    const std::vector<std::uint32_t> bytes(properties->bytes, properties->bytes + 3);
    return board->openDmaChannel(channel, bytes) ? PLX_STATUS_SUCCESS : PLX_STATUS_CHANNEL_BUSY;
}

uint32_t PlxPci_DmaChannelClose(PlxDevice5* device, uint8_t channel)
{
    if (std::uint32_t status = fault("PlxPci_DmaChannelClose"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (channel >= simboard::kDmaChannels)
        return PLX_STATUS_INVALID_CHANNEL;
    // False from the board means the channel was not open.
    return board->closeDmaChannel(channel) ? PLX_STATUS_SUCCESS : PLX_STATUS_CHANNEL_CLOSED;
}

uint32_t PlxPci_DmaTransferBlock(PlxDevice5* device, uint8_t channel, const PlxDmaBlock5* block, uint32_t timeoutMs)
{
    if (std::uint32_t status = fault("PlxPci_DmaTransferBlock"))
        return status;
    SimBoard* board = boardOf(device);
    if (board == nullptr)
        return PLX_STATUS_INVALID_HANDLE;
    if (block == nullptr)
        return PLX_STATUS_NULL_ARGUMENT;
    if (channel >= simboard::kDmaChannels)
        return PLX_STATUS_INVALID_CHANNEL;
    // Needs an earlier PlxPci_DmaChannelOpen on the same channel; the closed status is given
    // before the block's addresses are looked at.
    if (!board->getIsDmaChannelOpen(channel))
        return PLX_STATUS_CHANNEL_CLOSED;
    // With the read bit clear the data goes to the board, with it set to the bus address. A range
    // the board refuses comes back as an invalid address.
    const bool toBoard = (block->flags & PLX5_DMA_READ) == 0;
    return board->dmaBlock(channel, block->busAddress, block->localAddress, block->byteCount, toBoard)
        ? PLX_STATUS_SUCCESS
        : PLX_STATUS_INVALID_ADDRESS;
}

} // extern "C"
