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

#include <cstdint>
#include <cstring>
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

// The probes of the four back-ends, in the order they are enumerated.
void probe40(ZENTHALDescription* description);
void probe44(ZENTHALDescription* description);
void probe51(ZENTHALDescription* description);
void probe522(ZENTHALDescription* description);

} // namespace zenthal
