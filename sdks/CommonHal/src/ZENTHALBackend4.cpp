// The back-ends of the 4.x SDK generations (4.0 and 4.4), which share one
// interface and differ in library names, version, DMA descriptor, bus
// address width and the direction bit of a transfer.

#include "ZENTHALBackend.h"
#include "ZENTHALSdkLibrary.h"

#include "PlxSdk4.h"

namespace zenthal {

namespace {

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

template <int Generation> class Backend4 {
public:
    static constexpr bool kIs40 = Generation == 40;

    static void probe(ZENTHALDescription* description)
    {
        std::memset(description, 0, sizeof *description);
        std::strncpy(description->name, kIs40 ? "plxapi v4.0" : "plxapi v4.4", sizeof description->name - 1);
        description->reserved0 = 0;
        description->reserved1 = 1;
        description->bind = &bind;
        state.available = false;

        void* library = ZENTHALSdkLibrary::load({ kIs40 ? "plxapi40" : "plxapi44", "plxapi" });
        if (library == nullptr)
            return;
        auto* version = reinterpret_cast<decltype(&PlxSdkVersion)>(ZENTHALSdkLibrary::lookUp(library, "PlxSdkVersion"));
        std::uint8_t major = 0, minor = 0, revision = 0;
        if (version != nullptr && version(&major, &minor, &revision) == kSdkSuccess && major == 4
            && minor == (kIs40 ? 0 : 4)) {
            auto* find
                = reinterpret_cast<decltype(&PlxPciDeviceFind)>(ZENTHALSdkLibrary::lookUp(library, "PlxPciDeviceFind"));
            if (find != nullptr) {
                PlxDeviceKey4 key;
                std::memset(&key, 0xFF, sizeof key);
                std::uint32_t number = PLX4_FIND_COUNT_REQUEST;
                state.available = find(&key, &number) != PLX4_STATUS_NO_DRIVER;
            }
        }
        ZENTHALSdkLibrary::unload(library);
        description->available = state.available ? 1 : 0;
    }

    static std::int32_t bind(ZENTHAL* hal)
    {
        if (!state.available)
            return fail(kBindUnavailable);
        if (state.library == nullptr) {
            state.library
                = kIs40 ? ZENTHALSdkLibrary::load({ "plxapi" }) : ZENTHALSdkLibrary::load({ "plxapi44", "plxapi" });
            if (state.library == nullptr)
                return fail(kBindNoLibrary);
        }
        *hal->operations = ZENTHALOperations { &findBoards, &addBoard, &removeBoard, &openDmaChannel, &closeDmaChannel,
            &getCommonBuffer, &dmaRead, &dmaWrite, &setWord, &getWord, &byteCopy, &writeSecondaryDeviceId };
        Sdk4 bound;
        if (!lookUp(bound.find, "PlxPciDeviceFind") || !lookUp(bound.open, "PlxPciDeviceOpen")
            || !lookUp(bound.close, "PlxPciDeviceClose") || !lookUp(bound.eepromPresent, "PlxSerialEepromPresent")
            || !lookUp(bound.eepromRead, "PlxSerialEepromReadByOffset")
            || !lookUp(bound.eepromWrite, "PlxSerialEepromWriteByOffset") || !lookUp(bound.barMap, "PlxPciBarMap")
            || !lookUp(bound.barUnmap, "PlxPciBarUnmap")
            || !lookUp(bound.bufferProperties, "PlxPciCommonBufferProperties")
            || !lookUp(bound.bufferMap, "PlxPciCommonBufferMap") || !lookUp(bound.channelOpen, "PlxDmaBlockChannelOpen")
            || !lookUp(bound.channelClose, "PlxDmaBlockChannelClose") || !lookUp(bound.transfer, "PlxDmaBlockTransfer"))
            return fail(kBindMissingFunction);
        sdk = bound;
        if (!state.initialised) {
            state.clearStates();
            state.initialised = true;
        }
        return 1;
    }

private:
    template <typename F> static bool lookUp(F& function, const char* name)
    {
        function = reinterpret_cast<F>(ZENTHALSdkLibrary::lookUp(state.library, name));
        return function != nullptr;
    }

    // Reads the card-type word of an open device; false when the EEPROM is
    // missing or the read fails.
    static bool readCardType(PlxHandle4 handle, std::uint32_t& word)
    {
        std::uint8_t present = 0;
        return sdk.eepromPresent(handle, &present) == kSdkSuccess && present != 0
            && sdk.eepromRead(handle, kCardTypeOffset, &word) == kSdkSuccess;
    }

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
            if (sdk.close(handle) != kSdkSuccess && result == 1)
                result = fail(kFindCloseFail);
        }
        clearPlaces(boards, found, capacity);
        *count = found;
        if (result == 1 && matching > capacity)
            return fail(kFindTooManyDevices);
        return result;
    }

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
            if (static_cast<std::int32_t>(word) == board->cardType && matches++ == board->ordinal)
                found = true;
            else if (sdk.close(made->handle) != kSdkSuccess)
                return fail(kAddCloseFail);
        }
        if (!found)
            return fail(kAddNotFound);

        void* window = nullptr;
        PlxBufferInfo4 info;
        std::memset(&info, 0, sizeof info);
        void* buffer = nullptr;
        std::int32_t code = 0;
        if (sdk.barMap(made->handle, 2, &window, &made->windowSize) != kSdkSuccess)
            code = kAddBarMapFail;
        else if (sdk.bufferProperties(made->handle, &info) != kSdkSuccess)
            code = kAddBufferPropertiesFail;
        else if (sdk.bufferMap(made->handle, &buffer) != kSdkSuccess)
            code = kAddBufferMapFail;
        if (code != 0) {
            // Leave nothing open behind a failed add.
            if (window != nullptr)
                sdk.barUnmap(made->handle, &window);
            sdk.close(made->handle);
            return fail(code);
        }
        made->window = static_cast<std::uint8_t*>(window);
        made->buffer = static_cast<std::uint8_t*>(buffer);
        made->bufferBus = kIs40 ? info.v40.busAddress : info.v44.busAddress;
        made->bufferSize = kIs40 ? info.v40.size : info.v44.size;
        state.states[board->stateIndex] = std::move(made);
        ++state.opened;
        return 1;
    }

    static std::int32_t removeBoard(ZENTHALBoard* board)
    {
        if (board->stateIndex >= kMaxBackendBoards || !state.states[board->stateIndex])
            return 1;
        State4& st = *state.states[board->stateIndex];
        void* window = st.window;
        if (sdk.barUnmap(st.handle, &window) != kSdkSuccess)
            fail(kRemoveBarUnmapFail);
        if (sdk.close(st.handle) != kSdkSuccess)
            fail(kRemoveCloseFail);
        state.states[board->stateIndex].reset();
        return 1;
    }

    static std::int32_t openDmaChannel(std::uint32_t index)
    {
        State4* st = state.check(index);
        if (st == nullptr)
            return 0;
        // 4.0 and 4.4 lay out the channel's descriptor differently.
        const PlxDmaDescriptor4 descriptor
            = kIs40 ? PlxDmaDescriptor4 { { 0x00040007, 0x00040000, 0 } } : PlxDmaDescriptor4 { { 0x00004007, 0, 0 } };
        if (sdk.channelOpen(st->handle, kChannel, &descriptor) != kSdkSuccess)
            return fail(kOpenChannelFail);
        st->channelOpen = true;
        return 1;
    }

    static std::int32_t closeDmaChannel(std::uint32_t index)
    {
        State4* st = state.check(index);
        if (st == nullptr)
            return 0;
        if (sdk.channelClose(st->handle, kChannel) != kSdkSuccess)
            return fail(kCloseChannelFail);
        st->channelOpen = false;
        return 1;
    }

    static std::int32_t getCommonBuffer(std::uint32_t index, void** address, std::uint32_t* size)
    {
        State4* st = state.check(index);
        return st != nullptr ? bufferInfo(*st, address, size) : 0;
    }

    static std::int32_t dma(std::uint32_t index, std::uint32_t boardAddress, std::uint32_t byteCount, bool read)
    {
        State4* st = state.check(index);
        if (st == nullptr)
            return 0;
        if (!st->channelOpen)
            return fail(read ? kDmaReadChannelClosed : kDmaWriteChannelClosed);
        PlxDmaBlock4 block;
        std::memset(&block, 0, sizeof block);
        if constexpr (kIs40) {
            block.v40.busAddress = static_cast<std::uint32_t>(st->bufferBus);
            block.v40.localAddress = boardAddress;
            block.v40.byteCount = byteCount;
            block.v40.flags = read ? PLX4_DMA_READ_40 : 0;
        } else {
            block.v44.busAddress = st->bufferBus;
            block.v44.localAddress = boardAddress;
            block.v44.byteCount = byteCount;
            block.v44.flags = read ? PLX4_DMA_READ_44 : 0;
        }
        if (sdk.transfer(st->handle, kChannel, &block, 0) != kSdkSuccess)
            return fail(read ? kDmaReadFail : kDmaWriteFail);
        return 1;
    }

    static std::int32_t dmaRead(std::uint32_t index, std::uint32_t boardAddress, std::uint32_t byteCount)
    {
        return dma(index, boardAddress, byteCount, true);
    }

    static std::int32_t dmaWrite(std::uint32_t index, std::uint32_t boardAddress, std::uint32_t byteCount)
    {
        return dma(index, boardAddress, byteCount, false);
    }

    static std::int32_t setWord(std::uint32_t index, std::uint32_t offset, std::uint32_t value)
    {
        State4* st = state.check(index);
        return st != nullptr ? windowSetWord(*st, offset, value) : 0;
    }

    static std::int32_t getWord(std::uint32_t index, std::uint32_t offset, std::uint32_t* value)
    {
        State4* st = state.check(index);
        return st != nullptr ? windowGetWord(*st, offset, value) : 0;
    }

    static std::int32_t byteCopy(std::uint32_t index, std::uint32_t offset, void* destination, std::uint32_t count)
    {
        State4* st = state.check(index);
        return st != nullptr ? windowByteCopy(*st, offset, destination, count) : 0;
    }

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
