// The back-ends of the 5.x SDK generations (5.1 and 5.22), which share one
// interface and differ in library name, version and search key size.

#include "ZENTHALBackend.h"
#include "ZENTHALSdkLibrary.h"

#include "PlxSdk5.h"

namespace zenthal {

namespace {

struct Sdk5 {
    decltype(&PlxPci_DeviceFind) find = nullptr;
    decltype(&PlxPci_DeviceOpen) open = nullptr;
    decltype(&PlxPci_DeviceClose) close = nullptr;
    decltype(&PlxPci_VpdRead) vpdRead = nullptr;
    decltype(&PlxPci_EepromPresent) eepromPresent = nullptr;
    decltype(&PlxPci_EepromWriteByOffset) eepromWrite = nullptr;
    decltype(&PlxPci_PciBarMap) barMap = nullptr;
    decltype(&PlxPci_PciBarUnmap) barUnmap = nullptr;
    decltype(&PlxPci_CommonBufferProperties) bufferProperties = nullptr;
    decltype(&PlxPci_CommonBufferMap) bufferMap = nullptr;
    decltype(&PlxPci_DmaChannelOpen) channelOpen = nullptr;
    decltype(&PlxPci_DmaChannelClose) channelClose = nullptr;
    decltype(&PlxPci_DmaTransferBlock) transfer = nullptr;
};

struct State5 : BoardWindow {
    PlxDevice5 device {};
};

constexpr std::uint8_t kChannel = 0;
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;
constexpr std::uint16_t kBridgeVendor = 0x10B5;
constexpr std::uint16_t kBridgeDevices[] = { 0x5602, 0x86E1 };

template <int Generation> class Backend5 {
public:
    static constexpr bool kIs51 = Generation == 51;
    using Key = std::conditional_t<kIs51, PlxDeviceKey51, PlxDeviceKey522>;

    static void probe(ZENTHALDescription* description)
    {
        std::memset(description, 0, sizeof *description);
        std::strncpy(description->name, kIs51 ? "plxapi v5.1" : "plxapi v5.22", sizeof description->name - 1);
        description->reserved0 = 0;
        description->reserved1 = 1;
        description->bind = &bind;
        state.available = false;

        void* library = ZENTHALSdkLibrary::load({ libraryName() });
        if (library == nullptr)
            return;
        auto* version
            = reinterpret_cast<decltype(&PlxPci_ApiVersion)>(ZENTHALSdkLibrary::lookUp(library, "PlxPci_ApiVersion"));
        std::uint8_t major = 0, minor = 0, revision = 0;
        if (version != nullptr && version(&major, &minor, &revision) == kSdkSuccess && major == 5
            && minor == (kIs51 ? 1 : 2)) {
            auto* find = reinterpret_cast<decltype(&PlxPci_DeviceFind)>(
                ZENTHALSdkLibrary::lookUp(library, "PlxPci_DeviceFind"));
            if (find != nullptr) {
                Key key;
                std::memset(&key, 0xFF, sizeof key);
                state.available = find(&key.key, 0) != PLX5_STATUS_NO_DRIVER;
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
            state.library = ZENTHALSdkLibrary::load({ libraryName() });
            if (state.library == nullptr)
                return fail(kBindNoLibrary);
        }
        *hal->operations = ZENTHALOperations { &findBoards, &addBoard, &removeBoard, &openDmaChannel, &closeDmaChannel,
            &getCommonBuffer, &dmaRead, &dmaWrite, &setWord, &getWord, &byteCopy, &writeSecondaryDeviceId };
        Sdk5 bound;
        if (!lookUp(bound.find, "PlxPci_DeviceFind") || !lookUp(bound.open, "PlxPci_DeviceOpen")
            || !lookUp(bound.close, "PlxPci_DeviceClose") || !lookUp(bound.vpdRead, "PlxPci_VpdRead")
            || !lookUp(bound.eepromPresent, "PlxPci_EepromPresent")
            || !lookUp(bound.eepromWrite, "PlxPci_EepromWriteByOffset") || !lookUp(bound.barMap, "PlxPci_PciBarMap")
            || !lookUp(bound.barUnmap, "PlxPci_PciBarUnmap")
            || !lookUp(bound.bufferProperties, "PlxPci_CommonBufferProperties")
            || !lookUp(bound.bufferMap, "PlxPci_CommonBufferMap") || !lookUp(bound.channelOpen, "PlxPci_DmaChannelOpen")
            || !lookUp(bound.channelClose, "PlxPci_DmaChannelClose")
            || !lookUp(bound.transfer, "PlxPci_DmaTransferBlock"))
            return fail(kBindMissingFunction);
        sdk = bound;
        if (!state.initialised) {
            state.clearStates();
            state.initialised = true;
        }
        return 1;
    }

private:
    static const char* libraryName() { return kIs51 ? "plxapi51" : "plxapi522"; }

    template <typename F> static bool lookUp(F& function, const char* name)
    {
        function = reinterpret_cast<F>(ZENTHALSdkLibrary::lookUp(state.library, name));
        return function != nullptr;
    }

    static Key searchKey(std::uint8_t bus, std::uint8_t slot, std::uint16_t vendorId, std::uint16_t deviceId)
    {
        Key key;
        std::memset(&key, 0xFF, sizeof key);
        key.key.bus = bus;
        key.key.slot = slot;
        key.key.vendorId = vendorId;
        key.key.deviceId = deviceId;
        return key;
    }

    static std::int32_t findBoards(std::uint16_t vendorId, std::uint16_t deviceId, std::int32_t cardType,
        ZENTHALBoard** boards, std::uint32_t capacity, std::uint32_t* count)
    {
        std::uint32_t found = 0;
        std::int32_t result = 1;
        for (std::uint32_t n = 0; n <= 0xFFFF && found < capacity && result == 1; ++n) {
            Key key = searchKey(PLX5_ANY_BYTE, PLX5_ANY_BYTE, vendorId, deviceId);
            if (sdk.find(&key.key, static_cast<std::uint16_t>(n)) != kSdkSuccess)
                break;
            PlxDevice5 device {};
            if (sdk.open(&key.key, &device) != kSdkSuccess) {
                fail(kFindOpenFail);
                continue;
            }
            std::uint32_t word = 0;
            const bool read = sdk.vpdRead(&device, kCardTypeOffset, &word) == kSdkSuccess;
            if (sdk.close(&device) != kSdkSuccess) {
                fail(kFindCloseFail);
                continue;
            }
            if (!read || !cardTypeMatches(cardType, word))
                continue;
            if (ZENTHALBoard* board
                = state.record(key.key.bus, key.key.slot, key.key.vendorId, key.key.deviceId, found, word))
                boards[found++] = board;
            else
                result = 0;
        }
        clearPlaces(boards, found, capacity);
        *count = found;
        return result;
    }

    static std::int32_t addBoard(ZENTHALBoard* board)
    {
        if (!state.initialised)
            return fail(kAddNotBound);
        if (board->stateIndex >= kMaxBackendBoards)
            return fail(kStateBadIndex);
        auto made = std::make_unique<State5>();
        std::uint32_t matches = 0;
        bool found = false;
        for (std::uint16_t n = 0; n < kAddBoardSearchLimit && !found; ++n) {
            Key key = searchKey(PLX5_ANY_BYTE, PLX5_ANY_BYTE, board->vendorId, board->deviceId);
            if (sdk.find(&key.key, n) != kSdkSuccess)
                return fail(kAddFindFail);
            if (sdk.open(&key.key, &made->device) != kSdkSuccess)
                return fail(kAddOpenFail);
            std::uint32_t word = 0;
            if (sdk.vpdRead(&made->device, kCardTypeOffset, &word) == kSdkSuccess
                && static_cast<std::int32_t>(word) == board->cardType && matches++ == board->ordinal)
                found = true;
            else if (sdk.close(&made->device) != kSdkSuccess)
                return fail(kAddCloseFail);
        }
        if (!found)
            return fail(kAddNotFound);

        void* window = nullptr;
        PlxBufferInfo5 info {};
        void* buffer = nullptr;
        std::int32_t code = 0;
        if (sdk.barMap(&made->device, 2, &window, &made->windowSize) != kSdkSuccess)
            code = kAddBarMapFail;
        else if (sdk.bufferProperties(&made->device, &info) != kSdkSuccess)
            code = kAddBufferPropertiesFail;
        else if (sdk.bufferMap(&made->device, &buffer) != kSdkSuccess)
            code = kAddBufferMapFail;
        if (code != 0) {
            // Leave nothing open behind a failed add.
            if (window != nullptr)
                sdk.barUnmap(&made->device, &window);
            sdk.close(&made->device);
            return fail(code);
        }
        made->window = static_cast<std::uint8_t*>(window);
        made->buffer = static_cast<std::uint8_t*>(buffer);
        made->bufferBus = info.busAddress;
        made->bufferSize = info.size;
        state.states[board->stateIndex] = std::move(made);
        ++state.opened;
        return 1;
    }

    static std::int32_t removeBoard(ZENTHALBoard* board)
    {
        if (board->stateIndex >= kMaxBackendBoards || !state.states[board->stateIndex])
            return 1;
        State5& st = *state.states[board->stateIndex];
        void* window = st.window;
        if (sdk.barUnmap(&st.device, &window) != kSdkSuccess)
            fail(kRemoveBarUnmapFail);
        if (sdk.close(&st.device) != kSdkSuccess)
            fail(kRemoveCloseFail);
        state.states[board->stateIndex].reset();
        return 1;
    }

    static std::int32_t openDmaChannel(std::uint32_t index)
    {
        State5* st = state.check(index);
        if (st == nullptr)
            return 0;
        const PlxDmaProperties5 properties = { { 0x07, 0x40, 0x00 } };
        if (sdk.channelOpen(&st->device, kChannel, &properties) != kSdkSuccess)
            return fail(kOpenChannelFail);
        st->channelOpen = true;
        return 1;
    }

    static std::int32_t closeDmaChannel(std::uint32_t index)
    {
        State5* st = state.check(index);
        if (st == nullptr)
            return 0;
        if (sdk.channelClose(&st->device, kChannel) != kSdkSuccess)
            return fail(kCloseChannelFail);
        st->channelOpen = false;
        return 1;
    }

    static std::int32_t getCommonBuffer(std::uint32_t index, void** address, std::uint32_t* size)
    {
        State5* st = state.check(index);
        return st != nullptr ? bufferInfo(*st, address, size) : 0;
    }

    static std::int32_t dma(std::uint32_t index, std::uint32_t boardAddress, std::uint32_t byteCount, bool read)
    {
        State5* st = state.check(index);
        if (st == nullptr)
            return 0;
        if (!st->channelOpen)
            return fail(read ? kDmaReadChannelClosed : kDmaWriteChannelClosed);
        PlxDmaBlock5 block {};
        block.busAddress = st->bufferBus;
        block.localAddress = boardAddress;
        block.byteCount = byteCount;
        block.flags = read ? PLX5_DMA_READ : 0;
        if (sdk.transfer(&st->device, kChannel, &block, kWaitForever) != kSdkSuccess)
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
        State5* st = state.check(index);
        return st != nullptr ? windowSetWord(*st, offset, value) : 0;
    }

    static std::int32_t getWord(std::uint32_t index, std::uint32_t offset, std::uint32_t* value)
    {
        State5* st = state.check(index);
        return st != nullptr ? windowGetWord(*st, offset, value) : 0;
    }

    static std::int32_t byteCopy(std::uint32_t index, std::uint32_t offset, void* destination, std::uint32_t count)
    {
        State5* st = state.check(index);
        return st != nullptr ? windowByteCopy(*st, offset, destination, count) : 0;
    }

    static std::int32_t writeSecondaryDeviceId(std::uint8_t bus, std::uint8_t slot, std::uint32_t value)
    {
        Key key {};
        bool located = false;
        for (std::uint16_t deviceId : kBridgeDevices) {
            key = searchKey(bus, slot, kBridgeVendor, deviceId);
            if (sdk.find(&key.key, 0) == kSdkSuccess) {
                located = true;
                break;
            }
        }
        if (!located)
            return fail(kSecondaryNotFound);
        PlxDevice5 device {};
        if (sdk.open(&key.key, &device) != kSdkSuccess)
            return fail(kSecondaryOpenFail);
        std::uint8_t present = 0;
        const bool written = sdk.eepromPresent(&device, &present) == kSdkSuccess && present != 0
            && sdk.eepromWrite(&device, kCardTypeOffset, value) == kSdkSuccess;
        const bool closed = sdk.close(&device) == kSdkSuccess;
        if (!written)
            return fail(kSecondaryWriteFail);
        return closed ? 1 : fail(kSecondaryCloseFail);
    }

    static inline BackendState<State5> state;
    static inline Sdk5 sdk;
};

} // namespace

void probe51(ZENTHALDescription* description)
{
    Backend5<51>::probe(description);
}
void probe522(ZENTHALDescription* description)
{
    Backend5<522>::probe(description);
}

} // namespace zenthal
