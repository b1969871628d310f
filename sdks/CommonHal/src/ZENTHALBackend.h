#pragma once

// What the four SDK back-ends share: their state (loaded library, flags,
// the board records their searches made, the 16 board states) and the
// operations that work on a mapped window and common buffer alone.
//
// Each back-end keeps one instance of BackendState for the life of the
// process; board records live in it, so the HAL's board pointers never
// dangle. Threads: see ZENTCommonHAL.h (no lock; callers serialise).

#include "ZENTCommonHAL.h"
#include "ZENTHALCodes.h"
#include "ZENTHALSdkLibrary.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace zenthal {

constexpr std::uint32_t kMaxBackendBoards = 16;
constexpr std::uint32_t kSdkSuccess = 512;
constexpr std::uint16_t kCardTypeOffset = 0x44;
constexpr std::uint32_t kAddBoardSearchLimit = 8;

// The part of an opened board's state that every interface has.
struct BoardWindow {
    std::uint8_t* window = nullptr;
    std::uint32_t windowSize = 0;
    std::uint64_t bufferBus = 0;
    std::uint32_t bufferSize = 0;
    std::uint8_t* buffer = nullptr;
    bool channelOpen = false;
};

inline bool cardTypeMatches(std::int32_t wanted, std::uint32_t word)
{
    return wanted == ZENT_HAL_ANY_CARD_TYPE || static_cast<std::uint32_t>(wanted) == word;
}

template <typename State> struct BackendState {
    void* library = nullptr; // kept once bound
    bool available = false;
    bool initialised = false;
    std::uint32_t recorded = 0; // boards recorded by searches; never lowered
    std::uint32_t opened = 0; // boards added
    ZENTHALBoard boards[kMaxBackendBoards] = {};
    std::unique_ptr<State> states[kMaxBackendBoards];

    void clearStates()
    {
        for (auto& state : states)
            state.reset();
    }

    // The state of an opened board, or null after recording why not.
    State* check(std::uint32_t index)
    {
        if (!initialised)
            return fail(kStateNotBound), nullptr;
        if (index >= recorded || index >= kMaxBackendBoards)
            return fail(kStateBadIndex), nullptr;
        if (!states[index])
            return fail(kStateMissing), nullptr;
        return states[index].get();
    }

    // A new board record for a search, or null (with 0x50805) for a 17th.
    ZENTHALBoard* record(std::uint8_t bus, std::uint8_t slot, std::uint16_t vendorId, std::uint16_t deviceId,
        std::uint32_t ordinal, std::uint32_t cardType)
    {
        if (recorded >= kMaxBackendBoards)
            return fail(kFindTooManyBoards), nullptr;
        ZENTHALBoard& board = boards[recorded];
        board = ZENTHALBoard {};
        board.bus = bus;
        board.slot = slot;
        board.vendorId = vendorId;
        board.deviceId = deviceId;
        board.ordinal = ordinal;
        board.stateIndex = recorded;
        board.cardType = static_cast<std::int32_t>(cardType);
        board.registered = 0;
        ++recorded;
        return &board;
    }
};

// Places from `from` up to the capacity are set to null.
inline void clearPlaces(ZENTHALBoard** boards, std::uint32_t from, std::uint32_t capacity)
{
    for (std::uint32_t i = from; i < capacity; ++i)
        boards[i] = nullptr;
}

// Word access and byte copy through the mapped window. Accesses that would
// leave the window are refused rather than touching other memory.
inline bool inWindow(const BoardWindow& board, std::uint32_t offset, std::uint32_t count)
{
    return board.window != nullptr && offset <= board.windowSize && count <= board.windowSize - offset;
}

inline std::int32_t windowSetWord(const BoardWindow& board, std::uint32_t offset, std::uint32_t value)
{
    if (!inWindow(board, offset, 4))
        return fail(kOutsideWindow);
    std::memcpy(board.window + offset, &value, 4);
    return 1;
}

inline std::int32_t windowGetWord(const BoardWindow& board, std::uint32_t offset, std::uint32_t* value)
{
    if (value == nullptr || !inWindow(board, offset, 4))
        return fail(kOutsideWindow);
    std::memcpy(value, board.window + offset, 4);
    return 1;
}

std::int32_t windowByteCopy(const BoardWindow& board, std::uint32_t offset, void* destination, std::uint32_t count);

inline std::int32_t bufferInfo(const BoardWindow& board, void** address, std::uint32_t* size)
{
    if (address == nullptr || size == nullptr)
        return fail(kMissingCard);
    *address = board.buffer;
    *size = board.bufferSize;
    return 1;
}

// Looks a function up by name into a typed pointer; false when it is missing.
template <typename F> bool lookUpFunction(void* library, F& function, const char* name)
{
    function = reinterpret_cast<F>(ZENTHALSdkLibrary::lookUp(library, name));
    return function != nullptr;
}

// The operations whose logic every SDK interface shares. Derived is a
// back-end with public statics: `state` (a BackendState<State>) and the SDK
// primitives on an opened board's state, each true on success:
//   sdkClose(State&), sdkBarMap(State&, void** window, std::uint32_t* size),
//   sdkBarUnmap(State&, void** window),
//   sdkBufferProperties(State&, std::uint64_t* bus, std::uint32_t* size),
//   sdkBufferMap(State&, void** buffer), sdkChannelOpen(State&),
//   sdkChannelClose(State&),
//   sdkTransfer(State&, std::uint32_t boardAddress, std::uint32_t count, bool read);
// plus findBoards, addBoard and writeSecondaryDeviceId of its own.
template <typename Derived, typename State> struct BackendOperations {
    static ZENTHALOperations table()
    {
        return ZENTHALOperations { &Derived::findBoards, &Derived::addBoard, &removeBoard, &openDmaChannel,
            &closeDmaChannel, &getCommonBuffer, &dmaRead, &dmaWrite, &setWord, &getWord, &byteCopy,
            &Derived::writeSecondaryDeviceId };
    }

    // Starts a probe: the description names the generation and its bind,
    // and the back-end counts as unavailable until the probe says otherwise.
    static void beginProbe(ZENTHALDescription* description, const char* name)
    {
        std::memset(description, 0, sizeof *description);
        std::strncpy(description->name, name, sizeof description->name - 1);
        description->reserved0 = 0;
        description->reserved1 = 1;
        description->bind = &Derived::bind;
        Derived::state.available = false;
    }

    // Ends a probe with its verdict and lets the library go.
    static void endProbe(ZENTHALDescription* description, void* library, bool available)
    {
        ZENTHALSdkLibrary::unload(library);
        Derived::state.available = available;
        description->available = available ? 1 : 0;
    }

    // Whether the library's version function answers major.minor.
    static bool versionIs(void* library, const char* function, std::uint8_t major, std::uint8_t minor)
    {
        std::uint32_t (*version)(std::uint8_t*, std::uint8_t*, std::uint8_t*) = nullptr;
        std::uint8_t gotMajor = 0, gotMinor = 0, revision = 0;
        return lookUpFunction(library, version, function) && version(&gotMajor, &gotMinor, &revision) == kSdkSuccess
            && gotMajor == major && gotMinor == minor;
    }

    // The common part of a bind: availability, the library (kept once
    // loaded), the operation table, then the SDK functions through
    // lookUpAll(library); on the first success the board states are emptied.
    template <typename LookUpAll>
    static std::int32_t bindLibrary(ZENTHAL* hal, std::initializer_list<const char*> libraries, LookUpAll lookUpAll);

    // Maps the window and the common buffer of a device the add has opened
    // and keeps the state under the board's state index; on failure closes
    // the device again.
    static std::int32_t finishAdd(const ZENTHALBoard* board, std::unique_ptr<State> made)
    {
        void* window = nullptr;
        void* buffer = nullptr;
        std::int32_t code = 0;
        if (!Derived::sdkBarMap(*made, &window, &made->windowSize))
            code = kAddBarMapFail;
        else if (!Derived::sdkBufferProperties(*made, &made->bufferBus, &made->bufferSize))
            code = kAddBufferPropertiesFail;
        else if (!Derived::sdkBufferMap(*made, &buffer))
            code = kAddBufferMapFail;
        if (code != 0) {
            // Leave nothing open behind a failed add.
            if (window != nullptr)
                Derived::sdkBarUnmap(*made, &window);
            Derived::sdkClose(*made);
            return fail(code);
        }
        made->window = static_cast<std::uint8_t*>(window);
        made->buffer = static_cast<std::uint8_t*>(buffer);
        Derived::state.states[board->stateIndex] = std::move(made);
        ++Derived::state.opened;
        return 1;
    }

    // Always 1: the state is gone whatever the SDK answers.
    static std::int32_t removeBoard(ZENTHALBoard* board)
    {
        auto& states = Derived::state.states;
        if (board->stateIndex >= kMaxBackendBoards || !states[board->stateIndex])
            return 1;
        State& st = *states[board->stateIndex];
        void* window = st.window;
        if (!Derived::sdkBarUnmap(st, &window))
            fail(kRemoveBarUnmapFail);
        if (!Derived::sdkClose(st))
            fail(kRemoveCloseFail);
        states[board->stateIndex].reset();
        return 1;
    }

    static std::int32_t openDmaChannel(std::uint32_t index)
    {
        State* st = Derived::state.check(index);
        if (st == nullptr)
            return 0;
        if (!Derived::sdkChannelOpen(*st))
            return fail(kOpenChannelFail);
        st->channelOpen = true;
        return 1;
    }

    static std::int32_t closeDmaChannel(std::uint32_t index)
    {
        State* st = Derived::state.check(index);
        if (st == nullptr)
            return 0;
        if (!Derived::sdkChannelClose(*st))
            return fail(kCloseChannelFail);
        st->channelOpen = false;
        return 1;
    }

    static std::int32_t getCommonBuffer(std::uint32_t index, void** address, std::uint32_t* size)
    {
        State* st = Derived::state.check(index);
        return st != nullptr ? bufferInfo(*st, address, size) : 0;
    }

    static std::int32_t dma(std::uint32_t index, std::uint32_t boardAddress, std::uint32_t byteCount, bool read)
    {
        State* st = Derived::state.check(index);
        if (st == nullptr)
            return 0;
        if (!st->channelOpen)
            return fail(read ? kDmaReadChannelClosed : kDmaWriteChannelClosed);
        if (!Derived::sdkTransfer(*st, boardAddress, byteCount, read))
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
        State* st = Derived::state.check(index);
        return st != nullptr ? windowSetWord(*st, offset, value) : 0;
    }

    static std::int32_t getWord(std::uint32_t index, std::uint32_t offset, std::uint32_t* value)
    {
        State* st = Derived::state.check(index);
        return st != nullptr ? windowGetWord(*st, offset, value) : 0;
    }

    static std::int32_t byteCopy(std::uint32_t index, std::uint32_t offset, void* destination, std::uint32_t count)
    {
        State* st = Derived::state.check(index);
        return st != nullptr ? windowByteCopy(*st, offset, destination, count) : 0;
    }
};

template <typename Derived, typename State>
template <typename LookUpAll>
std::int32_t BackendOperations<Derived, State>::bindLibrary(
    ZENTHAL* hal, std::initializer_list<const char*> libraries, LookUpAll lookUpAll)
{
    auto& state = Derived::state;
    if (!state.available)
        return fail(kBindUnavailable);
    if (state.library == nullptr) {
        state.library = ZENTHALSdkLibrary::load(libraries);
        if (state.library == nullptr)
            return fail(kBindNoLibrary);
    }
    *hal->operations = table();
    if (!lookUpAll(state.library))
        return fail(kBindMissingFunction);
    if (!state.initialised) {
        state.clearStates();
        state.initialised = true;
    }
    return 1;
}

// The probes of the four back-ends, in the order they are enumerated.
void probe40(ZENTHALDescription* description);
void probe44(ZENTHALDescription* description);
void probe51(ZENTHALDescription* description);
void probe522(ZENTHALDescription* description);

} // namespace zenthal
