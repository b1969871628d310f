// The back-ends of the 4.x SDK generations (4.0 and 4.4), which share one
// interface and differ in library names, version, DMA descriptor, bus
// address width and the direction bit of a transfer.

#include "ZENTHALBackend.h"
#include "ZENTHALSdkLibrary.h"

#include "PlxSdk4.h"

namespace zenthal {

namespace {

// Drives boards through the 4.0 and 4.4 SDK libraries, which are loaded at run time instead of
// linked. The function pointers below start out null and are filled together when a back-end is
// bound; searches, transfers and EEPROM writes then call through them, so binding has to come
// first. One template serves both generations and gives a shared base class small wrappers around
// the SDK calls. An added board keeps a state object with an open device handle, while a search
// closes each device before it moves on.
struct Sdk4 {
    decltype(&PlxPciDeviceFind) find = nullptr;
    decltype(&PlxPciDeviceOpen) open = nullptr;
    decltype(&PlxPciDeviceClose) close = nullptr;
    decltype(&PlxSerialEepromPresent) eepromPresent = nullptr;
    decltype(&PlxSerialEepromReadByOffset) eepromRead = nullptr;
    decltype(&PlxSerialEepromWriteByOffset) eepromWrite = nullptr;
    decltype(&PlxPciBarMap) barMap = nullptr;
    decltype(&PlxPciBarUnmap) barUnmap = nullptr;
    decltype(&PlxPciCommonBufferProperties) bufferProperties = nullptr;
    decltype(&PlxPciCommonBufferMap) bufferMap = nullptr;
    decltype(&PlxDmaBlockChannelOpen) channelOpen = nullptr;
    decltype(&PlxDmaBlockChannelClose) channelClose = nullptr;
    decltype(&PlxDmaBlockTransfer) transfer = nullptr;
};

struct State4 : BoardWindow {
    PlxHandle4 handle = 0;
};

constexpr std::uint32_t kChannel = 3;

// Setting all bytes to 0xFF first means that a key field not filled in here reaches the SDK as all
// ones instead of leftover stack data.
PlxDeviceKey4 searchKey(std::uint8_t bus, std::uint8_t slot, std::uint16_t vendorId, std::uint16_t deviceId)
{
    PlxDeviceKey4 key;
    std::memset(&key, 0xFF, sizeof key);
    key.bus = bus;
    key.slot = slot;
    key.vendorId = vendorId;
    key.deviceId = deviceId;
    return key;
}

// The class passes itself to its base, so the shared operations can reach the static sdk functions
// without virtual calls. Each Generation has its own state and sdk; binding one leaves the other's
// pointers alone.
template <int Generation> struct Backend4 : BackendOperations<Backend4<Generation>, State4> {
    using Base = BackendOperations<Backend4<Generation>, State4>;
    static constexpr bool kIs40 = Generation == 40;

    static void probe(ZENTHALDescription* description)
    {
        Base::beginProbe(description, kIs40 ? "plxapi v4.0" : "plxapi v4.4");
        void* library = ZENTHALSdkLibrary::load({ kIs40 ? "plxapi40" : "plxapi44", "plxapi" });
        if (library == nullptr)
            return;
        bool available = false;
        decltype(&PlxPciDeviceFind) find = nullptr;
        // Both generations also accept a library named plxapi, so the name cannot tell them apart.
        // The version does: 4 and 0 against 4 and 4.
        if (Base::versionIs(library, "PlxSdkVersion", 4, kIs40 ? 0 : 4)
            && lookUpFunction(library, find, "PlxPciDeviceFind")) {
            PlxDeviceKey4 key;
            std::memset(&key, 0xFF, sizeof key);
            std::uint32_t number = PLX4_FIND_COUNT_REQUEST;
            // Only the missing-driver status counts against the SDK. Any other failure, such as
            // finding no device, still leaves it available.
            available = find(&key, &number) != PLX4_STATUS_NO_DRIVER;
        }
        Base::endProbe(description, library, available);
    }

    static std::int32_t bind(ZENTHAL* hal)
    {
        return kIs40 ? Base::bindLibrary(hal, { "plxapi" }, &lookUpAll)
                     : Base::bindLibrary(hal, { "plxapi44", "plxapi" }, &lookUpAll);
    }

    // Collects the pointers in a local table and copies it to sdk only if each name was found. On
    // false, sdk keeps its former contents and never holds a partly filled table.
    static bool lookUpAll(void* library)
    {
        Sdk4 bound;
        const bool complete = lookUpFunction(library, bound.find, "PlxPciDeviceFind")
            && lookUpFunction(library, bound.open, "PlxPciDeviceOpen")
            && lookUpFunction(library, bound.close, "PlxPciDeviceClose")
            && lookUpFunction(library, bound.eepromPresent, "PlxSerialEepromPresent")
            && lookUpFunction(library, bound.eepromRead, "PlxSerialEepromReadByOffset")
            && lookUpFunction(library, bound.eepromWrite, "PlxSerialEepromWriteByOffset")
            && lookUpFunction(library, bound.barMap, "PlxPciBarMap")
            && lookUpFunction(library, bound.barUnmap, "PlxPciBarUnmap")
            && lookUpFunction(library, bound.bufferProperties, "PlxPciCommonBufferProperties")
            && lookUpFunction(library, bound.bufferMap, "PlxPciCommonBufferMap")
            && lookUpFunction(library, bound.channelOpen, "PlxDmaBlockChannelOpen")
            && lookUpFunction(library, bound.channelClose, "PlxDmaBlockChannelClose")
            && lookUpFunction(library, bound.transfer, "PlxDmaBlockTransfer");
        if (complete)
            sdk = bound;
        return complete;
    }

    // The SDK primitives the shared operations use.
    static bool sdkClose(State4& st) { return sdk.close(st.handle) == kSdkSuccess; }
    static bool sdkBarMap(State4& st, void** window, std::uint32_t* size)
    {
        return sdk.barMap(st.handle, 2, window, size) == kSdkSuccess;
    }
    static bool sdkBarUnmap(State4& st, void** window) { return sdk.barUnmap(st.handle, window) == kSdkSuccess; }
    // Writes the two outputs only on success. The record has a separate layout for each
    // generation, so the one read must match the library that filled it.
    static bool sdkBufferProperties(State4& st, std::uint64_t* bus, std::uint32_t* size)
    {
        PlxBufferInfo4 info;
        std::memset(&info, 0, sizeof info);
        if (sdk.bufferProperties(st.handle, &info) != kSdkSuccess)
            return false;
        *bus = kIs40 ? info.v40.busAddress : info.v44.busAddress;
        *size = kIs40 ? info.v40.size : info.v44.size;
        return true;
    }
    static bool sdkBufferMap(State4& st, void** buffer) { return sdk.bufferMap(st.handle, buffer) == kSdkSuccess; }
    static bool sdkChannelOpen(State4& st)
    {
        // 4.0 and 4.4 lay out the channel's descriptor differently.
        const PlxDmaDescriptor4 descriptor
            = kIs40 ? PlxDmaDescriptor4 { { 0x00040007, 0x00040000, 0 } } : PlxDmaDescriptor4 { { 0x00004007, 0, 0 } };
        return sdk.channelOpen(st.handle, kChannel, &descriptor) == kSdkSuccess;
    }
    static bool sdkChannelClose(State4& st) { return sdk.channelClose(st.handle, kChannel) == kSdkSuccess; }
    // The transfer starts at the beginning of the common buffer, since no offset is added to
    // bufferBus, which must be set beforehand. A write to the board leaves flags at 0.
    static bool sdkTransfer(State4& st, std::uint32_t boardAddress, std::uint32_t byteCount, bool read)
    {
        PlxDmaBlock4 block;
        std::memset(&block, 0, sizeof block);
        if constexpr (kIs40) {
            // The cast keeps the low 32 bits only: 0x123456000 would become 0x23456000. With 4.0
            // the buffer has to lie below 4 GiB.
            block.v40.busAddress = static_cast<std::uint32_t>(st.bufferBus);
            block.v40.localAddress = boardAddress;
            block.v40.byteCount = byteCount;
            block.v40.flags = read ? PLX4_DMA_READ_40 : 0;
        } else {
            block.v44.busAddress = st.bufferBus;
            block.v44.localAddress = boardAddress;
            block.v44.byteCount = byteCount;
            block.v44.flags = read ? PLX4_DMA_READ_44 : 0;
        }
        return sdk.transfer(st.handle, kChannel, &block, 0) == kSdkSuccess;
    }

    // Reads the card-type word of an open device; false when the EEPROM is
    // missing or the read fails.
    static bool readCardType(PlxHandle4 handle, std::uint32_t& word)
    {
        std::uint8_t present = 0;
        return sdk.eepromPresent(handle, &present) == kSdkSuccess && present != 0
            && sdk.eepromRead(handle, kCardTypeOffset, &word) == kSdkSuccess;
    }

    // Asks for the number of matching devices, then opens them one by one to read the card type.
    // If that first request fails, boards and count stay untouched; after it they are set even on
    // an error, so the caller may receive a partial list.
    static std::int32_t findBoards(std::uint16_t vendorId, std::uint16_t deviceId, std::int32_t cardType,
        ZENTHALBoard** boards, std::uint32_t capacity, std::uint32_t* count)
    {
        PlxDeviceKey4 key = searchKey(PLX4_ANY_BUS, PLX4_ANY_BUS, vendorId, deviceId);
        std::uint32_t matching = PLX4_FIND_COUNT_REQUEST;
        if (sdk.find(&key, &matching) != kSdkSuccess)
            return fail(kFindFindFail);

        std::uint32_t found = 0;
        std::int32_t result = 1;
        for (std::uint32_t j = 0; j < matching && j < capacity && result == 1; ++j) {
            // find writes the located device's bus, slot and ids into the key. Reusing it would
            // narrow the next search to that one device, so each index gets a fresh key.
            key = searchKey(PLX4_ANY_BUS, PLX4_ANY_BUS, vendorId, deviceId);
            std::uint32_t number = j;
            if (sdk.find(&key, &number) != kSdkSuccess) {
                result = fail(kFindFindFail);
                break;
            }
            PlxHandle4 handle = 0;
            if (sdk.open(&key, &handle) != kSdkSuccess) {
                result = fail(kFindOpenFail);
                break;
            }
            std::uint32_t word = 0;
            if (readCardType(handle, word) && cardTypeMatches(cardType, word)) {
                if (ZENTHALBoard* board = state.record(key.bus, key.slot, key.vendorId, key.deviceId, found, word))
                    boards[found++] = board;
                else
                    result = 0;
            }
            // The device is closed whatever happened above, but a failing close does not replace a
            // result of 0 from a board that could not be recorded.
            if (sdk.close(handle) != kSdkSuccess && result == 1)
                result = fail(kFindCloseFail);
        }
        clearPlaces(boards, found, capacity);
        *count = found;
        // matching is counted before card types are looked at. With 3 matches and a capacity of 2,
        // only indexes 0 and 1 are examined and the call reports too many devices, whatever card
        // the third one is.
        if (result == 1 && matching > capacity)
            return fail(kFindTooManyDevices);
        return result;
    }

    // Searches again by the board's ids and keeps the right device open in made. Unlike in
    // findBoards, a device whose card type cannot be read ends the search with an error.
    static std::int32_t addBoard(ZENTHALBoard* board)
    {
        if (!state.initialised)
            return fail(kAddNotBound);
        if (board->stateIndex >= kMaxBackendBoards)
            return fail(kStateBadIndex);
        auto made = std::make_unique<State4>();
        std::uint32_t matches = 0;
        bool found = false;
        for (std::uint32_t n = 0; n < kAddBoardSearchLimit && !found; ++n) {
            PlxDeviceKey4 key = searchKey(PLX4_ANY_BUS, PLX4_ANY_BUS, board->vendorId, board->deviceId);
            std::uint32_t number = n;
            if (sdk.find(&key, &number) != kSdkSuccess)
                return fail(kAddFindFail);
            if (sdk.open(&key, &made->handle) != kSdkSuccess)
                return fail(kAddOpenFail);
            std::uint32_t word = 0;
            if (!readCardType(made->handle, word)) {
                sdk.close(made->handle);
                return fail(kAddEepromFail);
            }
            // matches++ runs only for an equal card type, so other cards do not use up a turn.
            // With ordinal 1 and cards A, B, A, the first A compares 0 with 1, B is not counted,
            // and the second A compares 1 with 1 and stays open. A rejected device is closed
            // before the next open overwrites its handle.
            if (static_cast<std::int32_t>(word) == board->cardType && matches++ == board->ordinal)
                found = true;
            else if (sdk.close(made->handle) != kSdkSuccess)
                return fail(kAddCloseFail);
        }
        if (!found)
            return fail(kAddNotFound);

        return Base::finishAdd(board, std::move(made));
    }

    // Picks the device by bus and slot alone and overwrites the word that readCardType reads. A
    // missing EEPROM and a failed write both end in kSecondaryWriteFail.
    static std::int32_t writeSecondaryDeviceId(std::uint8_t bus, std::uint8_t slot, std::uint32_t value)
    {
        PlxDeviceKey4 key = searchKey(bus, slot, PLX4_ANY_ID, PLX4_ANY_ID);
        std::uint32_t number = 0;
        if (sdk.find(&key, &number) != kSdkSuccess)
            return fail(kSecondaryNotFound);
        PlxHandle4 handle = 0;
        if (sdk.open(&key, &handle) != kSdkSuccess)
            return fail(kSecondaryOpenFail);
        std::uint8_t present = 0;
        const bool written = sdk.eepromPresent(handle, &present) == kSdkSuccess && present != 0
            && sdk.eepromWrite(handle, kCardTypeOffset, value) == kSdkSuccess;
        sdk.close(handle); // the result of the close does not matter here
        return written ? 1 : fail(kSecondaryWriteFail);
    }

    static inline BackendState<State4> state;
    static inline Sdk4 sdk;
};

} // namespace

void probe40(ZENTHALDescription* description)
{
    Backend4<40>::probe(description);
}
void probe44(ZENTHALDescription* description)
{
    Backend4<44>::probe(description);
}

} // namespace zenthal
