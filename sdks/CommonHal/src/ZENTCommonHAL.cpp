// The HAL list, card-type initialisation over the back-ends, the board
// registry and the data operations of the hardware abstraction.

#include "ZENTCommonHAL.h"

#include "ZENTError.h"
#include "ZENTHALBackend.h"
#include "ZENTHALCodes.h"

#include <algorithm>
#include <cstring>

using namespace zenthal;

namespace {

// The library's state. Cleared when the library is loaded (static
// initialisation); the back-ends' libraries stay loaded regardless.
bool initialised = false;
// The first halCount entries are non-null and owned by the list; the rest are null. HALs are added
// and removed at the end, so the index of a remaining HAL does not change.
ZENTHAL* hals[ZENT_HAL_MAX_HALS] = {};
std::uint32_t halCount = 0;

// Must not exceed ZENT_HAL_MAX_HALS, because card-type initialisation enumerates into an array of
// that size.
constexpr std::uint32_t kBackendCount = 4;
using Probe = void (*)(ZENTHALDescription*);
// Ordered from oldest to newest generation; ZENT_HAL_InitialiseCardType relies on this when it
// walks the result backwards.
constexpr Probe kProbes[kBackendCount] = { &probe40, &probe44, &probe51, &probe522 };

// Frees the HAL and its operation table only. The board records belong to the back-end and must
// not be deleted here.
void freeHal(ZENTHAL* hal)
{
    delete hal->operations;
    delete hal;
}

// Returns the first HAL with exactly this card type. ZENT_HAL_ANY_CARD_TYPE is no wildcard here:
// it finds only a HAL that was itself set up with -1.
ZENTHAL* halOfCardType(std::int32_t cardType)
{
    for (std::uint32_t i = 0; i < halCount; ++i)
        if (hals[i]->cardType == cardType)
            return hals[i];
    return nullptr;
}

// The data operations call these pointers without testing them, so a table with even one gap must
// be refused before use.
bool complete(const ZENTHALOperations& o)
{
    return o.findBoards && o.addBoard && o.removeBoard && o.openDmaChannel && o.closeDmaChannel && o.getCommonBuffer
        && o.dmaRead && o.dmaWrite && o.setWord && o.getWord && o.byteCopy && o.writeSecondaryDeviceId;
}

// The HAL of a card type and the board of a card index, for registering.
bool findCard(std::int32_t cardType, std::uint32_t cardIndex, ZENTHAL*& hal, ZENTHALBoard*& board)
{
    hal = halOfCardType(cardType);
    if (hal == nullptr)
        return fail(kMissingHal);
    // Picks the board by its position in the array, whereas lookUpCard compares the board's
    // ordinal. An index past the found boards gives null and so a missing card.
    board = cardIndex < std::min<std::uint32_t>(hal->foundCount, ZENT_HAL_MAX_BOARDS_PER_HAL) ? hal->boards[cardIndex]
                                                                                              : nullptr;
    if (board == nullptr)
        return fail(kMissingCard);
    return true;
}

// The HAL and the board state index of a registered card. The first
// registered-count entries are searched as always; a board registered
// beyond them (a card set up before a lower-numbered one) is found by its
// own flag, or it could never be reached.
std::int32_t lookUpCard(std::int32_t cardType, std::uint32_t cardIndex, ZENTHAL** hal, std::uint32_t* stateIndex)
{
    ZENTHAL* found = halOfCardType(cardType);
    if (found == nullptr)
        return fail(kMissingHal);
    // Both counts are limited to the size of the boards array, since the loop below indexes it
    // with them.
    const std::uint32_t registered = std::min<std::uint32_t>(found->registeredCount, ZENT_HAL_MAX_BOARDS_PER_HAL);
    const std::uint32_t present = std::min<std::uint32_t>(found->foundCount, ZENT_HAL_MAX_BOARDS_PER_HAL);
    for (std::uint32_t i = 0; i < std::max(registered, present); ++i) {
        const ZENTHALBoard* board = found->boards[i];
        // With three boards found and only card 2 set up, registered is 1 and present is 3: entry
        // 2 fails i < 1 but passes by its flag. Entry 0 passes by position alone; the back-end's
        // own state check then refuses operations on it.
        if (board != nullptr && board->ordinal == cardIndex && (i < registered || board->registered != 0)) {
            if (hal != nullptr)
                *hal = found;
            if (stateIndex != nullptr)
                *stateIndex = board->stateIndex;
            return 1;
        }
    }
    return fail(kMissingCard);
}

// Looks up the HAL and the state index of a card and calls one of the HAL's
// operations with them. The look-up is the library's own, not the exported
// entry point, so each data operation costs no call through the PLT.
template <typename Call> std::int32_t onCard(std::int32_t cardType, std::uint32_t cardIndex, Call call)
{
    ZENTHAL* hal = nullptr;
    std::uint32_t state = 0;
    // A failed look-up has already recorded its error, so 0 is returned without recording another.
    return lookUpCard(cardType, cardIndex, &hal, &state) ? call(*hal->operations, state) : 0;
}

} // namespace

extern "C" {

// Only the first call clears the list; repeated calls change nothing and keep the HALs in use.
int32_t ZENT_HAL_Initialise(void)
{
    if (!initialised) {
        halCount = 0;
        std::fill(std::begin(hals), std::end(hals), nullptr);
        initialised = true;
    }
    return 1;
}

// Frees the HALs but closes no boards. ZENT_HAL_UninitialiseCard needs the HAL still in the list,
// so it has to be called before this. Pointers obtained from ZENT_HAL_GetHALData dangle
// afterwards.
int32_t ZENT_HAL_Uninitialise(void)
{
    if (initialised) {
        for (std::uint32_t i = 0; i < halCount; ++i) {
            freeHal(hals[i]);
            hals[i] = nullptr;
        }
        halCount = 0;
    }
    return 1;
}

int32_t ZENT_HAL_EnumerateHALs(ZENTHALDescription* descriptions, uint32_t capacity, uint32_t* count)
{
    if (count != nullptr)
        *count = 0;
    // Room for all four back-ends is required even if fewer are available, because each probe
    // writes its own place.
    if (descriptions == nullptr || count == nullptr || capacity < kBackendCount)
        return fail(kEnumerateBufferTooSmall);
    // Probe into place, then pack the available ones at the front.
    for (std::uint32_t i = 0; i < kBackendCount; ++i)
        kProbes[i](&descriptions[i]);
    // The partition is stable, so the available ones keep their order from old to new. If only 4.0
    // and 5.1 are available, they take places 0 and 1 and the count is 2.
    std::stable_partition(
        descriptions, descriptions + kBackendCount, [](const ZENTHALDescription& d) { return d.available != 0; });
    *count = static_cast<std::uint32_t>(
        std::count_if(descriptions, descriptions + kBackendCount, [](const auto& d) { return d.available != 0; }));
    return 1;
}

// Appends a HAL for one back-end and binds it. The description is copied, so the caller's may go
// away, and halIndex is written only on success.
int32_t ZENT_HAL_InitialiseHAL(const ZENTHALDescription* description, int32_t cardType, uint32_t* halIndex)
{
    if (description == nullptr || description->bind == nullptr)
        return fail(kBindUnavailable);
    if (halCount >= ZENT_HAL_MAX_HALS)
        return fail(kHalListFull);
    auto* hal = new ZENTHAL {};
    hal->description = *description;
    hal->cardType = cardType;
    hal->operations = new ZENTHALOperations {};
    const std::uint32_t index = halCount;
    // The HAL joins the list before the bind, so that a failure can be undone by removing the last
    // entry.
    hals[halCount++] = hal;

    std::int32_t result = description->bind(hal);
    // A bind that reports success but leaves a gap in the table counts as a failure.
    if (result == 1 && !complete(*hal->operations))
        result = fail(kMissingOperations);
    if (result != 1) {
        ZENT_HAL_UninitialiseLastActiveHAL();
        return 0;
    }
    if (halIndex != nullptr)
        *halIndex = index;
    return 1;
}

// Removes the newest HAL; on an empty list it does nothing and still returns 1.
int32_t ZENT_HAL_UninitialiseLastActiveHAL(void)
{
    if (halCount > 0) {
        --halCount;
        freeHal(hals[halCount]);
        hals[halCount] = nullptr;
    }
    return 1;
}

int32_t ZENT_HAL_GetBoardsIDs(uint32_t halIndex, uint16_t vendorId, uint16_t deviceId, int32_t cardType,
    ZENTHALBoard** boards, uint32_t capacity, uint32_t* count)
{
    // A null boards array is accepted only together with a capacity of 0.
    if (count == nullptr || (boards == nullptr && capacity != 0))
        return fail(kFindTooManyDevices);
    *count = 0;
    if (halIndex >= halCount)
        return fail(kMissingHal);
    return hals[halIndex]->operations->findBoards(vendorId, deviceId, cardType, boards, capacity, count);
}

// Tries the available back-ends until one finds boards of this card type, and keeps only that one
// in the list. The cards still have to be registered with ZENT_HAL_InitialiseCard before they can
// be used.
int32_t ZENT_HAL_InitialiseCardType(uint16_t vendorId, uint16_t deviceId, int32_t cardType, uint32_t* numberOfBoards)
{
    if (!initialised)
        return fail(kNotInitialised);
    ZENTHALDescription descriptions[ZENT_HAL_MAX_HALS];
    std::uint32_t available = 0;
    if (!ZENT_HAL_EnumerateHALs(descriptions, ZENT_HAL_MAX_HALS, &available))
        return 0;

    // Newest generation first.
    std::int32_t lastCode = kNoHalForCardType;
    // The test comes before the decrement, so with 2 available the loop visits 1 and 0, and with
    // none it is skipped without the unsigned index being used.
    for (std::uint32_t i = available; i-- > 0;) {
        std::uint32_t index = 0;
        if (!ZENT_HAL_InitialiseHAL(&descriptions[i], cardType, &index)) {
            // Remembers why this back-end failed, for the case that none succeeds. One that works
            // but finds no boards leaves the code as it was.
            lastCode = ZENT_GetLastError();
            continue;
        }
        ZENTHAL* hal = hals[index];
        std::uint32_t found = 0;
        const std::int32_t result = ZENT_HAL_GetBoardsIDs(
            index, vendorId, deviceId, cardType, hal->boards, ZENT_HAL_MAX_BOARDS_PER_HAL, &found);
        if (result == 1 && found > 0) {
            hal->foundCount = found;
            hal->registeredCount = 0;
            if (numberOfBoards != nullptr)
                *numberOfBoards = found;
            return 1;
        }
        if (result != 1)
            lastCode = ZENT_GetLastError();
        // The HAL tried in this round was appended last, so this removes exactly that one and
        // leaves HALs of other card types alone.
        ZENT_HAL_UninitialiseLastActiveHAL();
    }
    return fail(lastCode);
}

int32_t ZENT_HAL_RegisterBoard(ZENTHALBoard* board, ZENTHAL* hal)
{
    if (board == nullptr || hal == nullptr)
        return fail(kMissingCard);
    // The comparison is exact: a HAL set up with ZENT_HAL_ANY_CARD_TYPE holds -1 and refuses a
    // board whose own word reads otherwise.
    if (board->cardType != hal->cardType)
        return fail(kHalHasOtherCardType);
    // Look-ups return the first HAL of a card type, so a board under a second one could not be
    // reached by its card type.
    for (std::uint32_t i = 0; i < halCount; ++i)
        if (hals[i] != hal && hals[i]->cardType == hal->cardType)
            return fail(kCardTypeHasOtherHal);
    // The flag is already set while the back-end opens the board, and is taken back if that fails.
    board->registered = 1;
    if (!hal->operations->addBoard(board)) {
        // A board that could not be opened is not registered.
        board->registered = 0;
        return 0;
    }
    ++hal->registeredCount;
    return 1;
}

// Clears the flag first, then lets the back-end close the board and drop its state. The record
// itself stays and can be registered again.
int32_t ZENT_HAL_UnregisterBoard(ZENTHALBoard* board, ZENTHAL* hal)
{
    if (board == nullptr || hal == nullptr)
        return fail(kMissingCard);
    board->registered = 0;
    return hal->operations->removeBoard(board);
}

int32_t ZENT_HAL_InitialiseCard(int32_t cardType, uint32_t cardIndex)
{
    ZENTHAL* hal = nullptr;
    ZENTHALBoard* board = nullptr;
    return findCard(cardType, cardIndex, hal, board) ? ZENT_HAL_RegisterBoard(board, hal) : 0;
}

int32_t ZENT_HAL_UninitialiseCard(int32_t cardType, uint32_t cardIndex)
{
    ZENTHAL* hal = nullptr;
    ZENTHALBoard* board = nullptr;
    return findCard(cardType, cardIndex, hal, board) ? ZENT_HAL_UnregisterBoard(board, hal) : 0;
}

int32_t ZENT_HAL_GetHALData(int32_t cardType, uint32_t cardIndex, ZENTHAL** hal, uint32_t* stateIndex)
{
    return lookUpCard(cardType, cardIndex, hal, stateIndex);
}

// Like the other operations that go through onCard, this needs the card to be registered first,
// since the back-end keeps no state for an unopened board.
int32_t ZENT_HAL_OpenDMAChannel(int32_t cardType, uint32_t cardIndex)
{
    return onCard(
        cardType, cardIndex, [&](const ZENTHALOperations& o, std::uint32_t state) { return o.openDmaChannel(state); });
}

int32_t ZENT_HAL_CloseDMAChannel(int32_t cardType, uint32_t cardIndex)
{
    return onCard(
        cardType, cardIndex, [&](const ZENTHALOperations& o, std::uint32_t state) { return o.closeDmaChannel(state); });
}

int32_t ZENT_HAL_GetCommonBufferInfo(int32_t cardType, uint32_t cardIndex, void** address, uint32_t* size)
{
    return onCard(cardType, cardIndex,
        [&](const ZENTHALOperations& o, std::uint32_t state) { return o.getCommonBuffer(state, address, size); });
}

int32_t ZENT_HAL_SetWord(int32_t cardType, uint32_t cardIndex, uint32_t offset, uint32_t value)
{
    return onCard(cardType, cardIndex,
        [&](const ZENTHALOperations& o, std::uint32_t state) { return o.setWord(state, offset, value); });
}

int32_t ZENT_HAL_GetWord(int32_t cardType, uint32_t cardIndex, uint32_t offset, uint32_t* value)
{
    return onCard(cardType, cardIndex,
        [&](const ZENTHALOperations& o, std::uint32_t state) { return o.getWord(state, offset, value); });
}

// The data moves between the board and the common buffer; the caller fetches it from there, or
// uses ZENT_HAL_PerformDMATransfer, which does the copying.
int32_t ZENT_HAL_PerformDMARead(int32_t cardType, uint32_t cardIndex, uint32_t boardAddress, uint32_t byteCount)
{
    return onCard(cardType, cardIndex,
        [&](const ZENTHALOperations& o, std::uint32_t state) { return o.dmaRead(state, boardAddress, byteCount); });
}

int32_t ZENT_HAL_PerformDMAWrite(int32_t cardType, uint32_t cardIndex, uint32_t boardAddress, uint32_t byteCount)
{
    return onCard(cardType, cardIndex,
        [&](const ZENTHALOperations& o, std::uint32_t state) { return o.dmaWrite(state, boardAddress, byteCount); });
}

// Moves any amount through the common buffer in pieces. With a 4096-byte buffer, 10000 bytes go as
// 4096, 4096 and 1808, at offsets 0, 4096 and 8192. The DMA channel must already be open, or the
// first piece fails.
int32_t ZENT_HAL_PerformDMATransfer(
    int32_t cardType, uint32_t cardIndex, void* buffer, uint32_t boardAddress, uint32_t byteCount, int32_t read)
{
    void* common = nullptr;
    std::uint32_t size = 0;
    if (!ZENT_HAL_GetCommonBufferInfo(cardType, cardIndex, &common, &size))
        return 0;
    // A size of 0 would give empty pieces and a loop that never advances. A transfer of 0 bytes
    // skips these checks and succeeds without touching either buffer.
    if (byteCount != 0 && (buffer == nullptr || common == nullptr || size == 0))
        return fail(read ? kDmaReadFail : kDmaWriteFail);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    std::int32_t result = 1;
    while (done < byteCount && result == 1) {
        const std::uint32_t chunk = std::min(byteCount - done, size);
        if (read) {
            result = ZENT_HAL_PerformDMARead(cardType, cardIndex, boardAddress + done, chunk);
            // Copied only after a successful read, so a failed piece leaves its part of the
            // caller's buffer alone; earlier pieces stay in place.
            if (result == 1)
                std::memcpy(bytes + done, common, chunk);
        } else {
            // The common buffer has to be filled before the transfer starts, as the board is
            // written from it.
            std::memcpy(common, bytes + done, chunk);
            result = ZENT_HAL_PerformDMAWrite(cardType, cardIndex, boardAddress + done, chunk);
        }
        done += chunk;
    }
    return result;
}

int32_t ZENT_HAL_BoardByteCopy(
    int32_t cardType, uint32_t cardIndex, uint32_t boardOffset, void* destination, uint32_t byteCount)
{
    return onCard(cardType, cardIndex, [&](const ZENTHALOperations& o, std::uint32_t state) {
        return o.byteCopy(state, boardOffset, destination, byteCount);
    });
}

// Addresses the board by bus and slot, so no card has to be registered. It does need a HAL set up
// earlier with ZENT_HAL_ANY_CARD_TYPE, which supplies the back-end.
int32_t ZENT_HAL_WriteSecondaryDeviceID(uint8_t bus, uint8_t slot, uint32_t value)
{
    ZENTHAL* hal = halOfCardType(ZENT_HAL_ANY_CARD_TYPE);
    if (hal == nullptr)
        return fail(kMissingHal);
    return hal->operations->writeSecondaryDeviceId(bus, slot, value);
}

} // extern "C"
