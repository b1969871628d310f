// The back-ends of the 5.x SDK generations (5.1 and 5.22), which share one
// interface and differ in library name, version and search key size.

#include "ZENTHALBackend.h"
#include "ZENTHALSdkLibrary.h"

#include "PlxSdk5.h"

namespace zenthal {

namespace {

// Drives boards through the 5.1 and 5.22 SDK libraries, again loaded at run time and called
// through a table of pointers that stays null until a back-end is bound. The template picks the
// library name, version and key type for its generation and hands the shared base class wrappers
// around the SDK calls. Searching walks an index until the SDK finds nothing more, reads each card
// type and closes the device again. Adding a board repeats that walk and keeps the chosen device
// open in the board's state.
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

// Each Generation is a type of its own, with separate state and sdk members. Key is chosen at
// compile time, because the two libraries expect search keys of different sizes.
template <int Generation> struct Backend5 : BackendOperations<Backend5<Generation>, State5> {
    using Base = BackendOperations<Backend5<Generation>, State5>;
    static constexpr bool kIs51 = Generation == 51;
    using Key = std::conditional_t<kIs51, PlxDeviceKey51, PlxDeviceKey522>;

    // Uses a local find pointer, so probing leaves sdk unchanged. Without a library it returns
    // before endProbe; once one is loaded, endProbe gets the verdict even if the version or the
    // lookup fails.
    static void probe(ZENTHALDescription* description)
    {
        Base::beginProbe(description, kIs51 ? "plxapi v5.1" : "plxapi v5.22");
        void* library = ZENTHALSdkLibrary::load({ libraryName() });
        if (library == nullptr)
            return;
        bool available = false;
        decltype(&PlxPci_DeviceFind) find = nullptr;
        if (Base::versionIs(library, "PlxPci_ApiVersion", 5, kIs51 ? 1 : 2)
            && lookUpFunction(library, find, "PlxPci_DeviceFind")) {
            Key key;
            std::memset(&key, 0xFF, sizeof key);
            // A find that merely matches no device still counts as available; only the
            // missing-driver status does not.
            available = find(&key.key, 0) != PLX5_STATUS_NO_DRIVER;
        }
        Base::endProbe(description, library, available);
    }

    // The lambda fills a local table and copies it to sdk only when the whole && chain succeeded,
    // so a library lacking one function leaves sdk as it was.
    static std::int32_t bind(ZENTHAL* hal)
    {
        return Base::bindLibrary(hal, { libraryName() }, [](void* library) {
            Sdk5 bound;
            const bool complete = lookUpFunction(library, bound.find, "PlxPci_DeviceFind")
                && lookUpFunction(library, bound.open, "PlxPci_DeviceOpen")
                && lookUpFunction(library, bound.close, "PlxPci_DeviceClose")
                && lookUpFunction(library, bound.vpdRead, "PlxPci_VpdRead")
                && lookUpFunction(library, bound.eepromPresent, "PlxPci_EepromPresent")
                && lookUpFunction(library, bound.eepromWrite, "PlxPci_EepromWriteByOffset")
                && lookUpFunction(library, bound.barMap, "PlxPci_PciBarMap")
                && lookUpFunction(library, bound.barUnmap, "PlxPci_PciBarUnmap")
                && lookUpFunction(library, bound.bufferProperties, "PlxPci_CommonBufferProperties")
                && lookUpFunction(library, bound.bufferMap, "PlxPci_CommonBufferMap")
                && lookUpFunction(library, bound.channelOpen, "PlxPci_DmaChannelOpen")
                && lookUpFunction(library, bound.channelClose, "PlxPci_DmaChannelClose")
                && lookUpFunction(library, bound.transfer, "PlxPci_DmaTransferBlock");
            if (complete)
                sdk = bound;
            return complete;
        });
    }

    // The SDK primitives the shared operations use.
    static bool sdkClose(State5& st) { return sdk.close(&st.device) == kSdkSuccess; }
    static bool sdkBarMap(State5& st, void** window, std::uint32_t* size)
    {
        return sdk.barMap(&st.device, 2, window, size) == kSdkSuccess;
    }
    static bool sdkBarUnmap(State5& st, void** window) { return sdk.barUnmap(&st.device, window) == kSdkSuccess; }
    // The outputs are left alone when the SDK call fails, so the caller must check the result
    // before using them.
    static bool sdkBufferProperties(State5& st, std::uint64_t* bus, std::uint32_t* size)
    {
        PlxBufferInfo5 info {};
        if (sdk.bufferProperties(&st.device, &info) != kSdkSuccess)
            return false;
        *bus = info.busAddress;
        *size = info.size;
        return true;
    }
    static bool sdkBufferMap(State5& st, void** buffer) { return sdk.bufferMap(&st.device, buffer) == kSdkSuccess; }
    static bool sdkChannelOpen(State5& st)
    {
        const PlxDmaProperties5 properties = { { 0x07, 0x40, 0x00 } };
        return sdk.channelOpen(&st.device, kChannel, &properties) == kSdkSuccess;
    }
    static bool sdkChannelClose(State5& st) { return sdk.channelClose(&st.device, kChannel) == kSdkSuccess; }
    // Unlike in 4.0, the bus address is passed on without a cast to 32 bits. The transfer starts
    // at the beginning of the common buffer, and a write to the board leaves flags at 0.
    static bool sdkTransfer(State5& st, std::uint32_t boardAddress, std::uint32_t byteCount, bool read)
    {
        PlxDmaBlock5 block {};
        block.busAddress = st.bufferBus;
        block.localAddress = boardAddress;
        block.byteCount = byteCount;
        block.flags = read ? PLX5_DMA_READ : 0;
        return sdk.transfer(&st.device, kChannel, &block, kWaitForever) == kSdkSuccess;
    }

    // Shared by probe and bind, so that the library bound has the same name as the one probed.
    static const char* libraryName() { return kIs51 ? "plxapi51" : "plxapi522"; }

    // The fill covers the whole generation-specific Key, not just the nested key that the SDK
    // calls are given, so the bytes beyond the four fields are all ones too.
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

    // There is no count request here as in the 4.x back-ends: a failing find is taken as the end
    // of the list and leaves the result at 1. The search also ends once capacity boards are found,
    // without reporting that more may exist.
    static std::int32_t findBoards(std::uint16_t vendorId, std::uint16_t deviceId, std::int32_t cardType,
        ZENTHALBoard** boards, std::uint32_t capacity, std::uint32_t* count)
    {
        std::uint32_t found = 0;
        std::int32_t result = 1;
        // The counter is wider than the 16-bit index it is cast to. A 16-bit counter would wrap
        // from 0xFFFF to 0 and the condition n <= 0xFFFF would always hold.
        for (std::uint32_t n = 0; n <= 0xFFFF && found < capacity && result == 1; ++n) {
            Key key = searchKey(PLX5_ANY_BYTE, PLX5_ANY_BYTE, vendorId, deviceId);
            if (sdk.find(&key.key, static_cast<std::uint16_t>(n)) != kSdkSuccess)
                break;
            PlxDevice5 device {};
            if (sdk.open(&key.key, &device) != kSdkSuccess) {
                // The return value of fail is dropped on purpose of the loop's result: it stays 1,
                // and one device that will not open does not hide the boards after it.
                fail(kFindOpenFail);
                continue;
            }
            std::uint32_t word = 0;
            const bool read = sdk.vpdRead(&device, kCardTypeOffset, &word) == kSdkSuccess;
            // Closing comes before the read result is looked at, so the skips below cannot leave a
            // device open. If the close fails, the board is left out even though its card type may
            // have been read.
            if (sdk.close(&device) != kSdkSuccess) {
                fail(kFindCloseFail);
                continue;
            }
            if (!read || !cardTypeMatches(cardType, word))
                continue;
            // found is both the position given to record and the next place in boards, so skipped
            // devices leave no gaps. A null board ends the search with result 0.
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

    // Needs a successful bind and a stateIndex below kMaxBackendBoards, both checked before a
    // device is opened. A failing find returns at once; kAddNotFound is left for a search that
    // uses up kAddBoardSearchLimit.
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
            // A failed read counts as no match here, where the 4.x back-ends give up. The && order
            // matters: matches advances only for an equal card type, so with ordinal 0 the first
            // such card is kept, and with ordinal 2 two are closed before the third is kept.
            if (sdk.vpdRead(&made->device, kCardTypeOffset, &word) == kSdkSuccess
                && static_cast<std::int32_t>(word) == board->cardType && matches++ == board->ordinal)
                found = true;
            else if (sdk.close(&made->device) != kSdkSuccess)
                return fail(kAddCloseFail);
        }
        if (!found)
            return fail(kAddNotFound);

        // The state moves to finishAdd with its device still open, so made must not be used after
        // this.
        return Base::finishAdd(board, std::move(made));
    }

    static std::int32_t writeSecondaryDeviceId(std::uint8_t bus, std::uint8_t slot, std::uint32_t value)
    {
        Key key {};
        bool located = false;
        // Tries the known bridge ids in turn at the given bus and slot and stops at the first hit,
        // leaving key filled in for the open below. If 0x5602 is not there, 0x86E1 is tried.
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
        // The device is closed whether or not the write worked. A failed write is reported first;
        // a failed close turns an otherwise good write into kSecondaryCloseFail, whereas the 4.x
        // back-ends ignore it.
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
