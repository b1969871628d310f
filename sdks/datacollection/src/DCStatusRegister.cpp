// The board's sampling status register: reads and writes through the
// hardware abstraction, the sticky trigger and data-full flags, the early
// sample request and the wait for a bank swap.

#include "DCState.h"

#include "WinDebugOutput.h"
#include "ZENTCommonHAL.h"

#include <chrono>

namespace {

using dc::CardLock;
using dc::fail;

// Reads and writes a card's sampling status word and remembers three of its bits between reads.
// Hardware reads go through DC_GetDataSamplingStatus, which ORs those bits into the card's
// stickyFlags; there they stay until they are taken one at a time or cleared together. The queries
// use dc::withStatus, which holds the card lock round a fresh read and the work on it. The read
// takes the same lock again inside, so the driver's lock must be re-entrant. A card without a
// board gets a fixed status, and writes to it succeed without doing anything.
constexpr std::uint32_t kStickyBits = DC_STATUS_NEW_TRIGGER | DC_STATUS_DELAYED_TRIGGER | DC_STATUS_DATA_FULL;

// Returns and clears one sticky flag after a fresh read of the register.
int32_t takeStickyFlag(int32_t card, std::uint32_t bit, int32_t* flag)
{
    // The status value is ignored because the read has already merged it into stickyFlags. The
    // lock is held from that read to the end of the lambda.
    return dc::withStatus(card, [&](ThreadState& state, std::uint32_t) {
        // fetch_and returns the flags as they were and clears just this bit: with new trigger and
        // data full both set, taking new trigger leaves data full for its own query.
        const std::uint32_t before = state.stickyFlags.fetch_and(~bit);
        // A null flag still consumes the sticky bit.
        if (flag != nullptr)
            *flag = (before & bit) != 0 ? 1 : 0;
        return 1;
    });
}

// Answers one bit of a fresh read of the register.
int32_t statusBit(int32_t card, std::uint32_t bit, int32_t* flag)
{
    return dc::withStatus(card, [&](ThreadState&, std::uint32_t status) {
        if (flag != nullptr)
            *flag = (status & bit) ? 1 : 0;
        return 1;
    });
}

} // namespace

extern "C" {

int32_t DC_GetDataSamplingStatus(int32_t card, uint32_t* status)
{
    ThreadState* state = dc::stateOf(card);
    if (state == nullptr)
        return 0;
    if (status == nullptr)
        return fail(DC_FatalError);
    // This path latches nothing, so it never raises a sticky flag.
    if (!state->config.boardPresent) {
        *status = DC_STATUS_SAMPLE_DATA_AVAILABLE | DC_STATUS_SOME_DATA_SAMPLED;
        return 1;
    }
    CardLock lock(*state);
    std::uint32_t value = 0;
    // A failed read leaves *status and the sticky flags as they were.
    if (!ZENT_HAL_GetWord(state->config.halCardType, static_cast<std::uint32_t>(card),
            static_cast<std::uint32_t>(state->config.statusRegisterOffset), &value))
        return 0;
    // Latched on every successful read, so an event seen while polling for something else is kept
    // until it is asked for.
    state->stickyFlags.fetch_or(value & kStickyBits);
    if (value & DC_STATUS_DELAYED_TRIGGER)
        outside::win::outputDebugString("Delayed trigger occured\n");
    if (value & DC_STATUS_DATA_FULL)
        outside::win::outputDebugString("Data full error\n");
    *status = value;
    return 1;
}

int32_t DC_SetDataSamplingStatus(int32_t card, uint32_t status)
{
    ThreadState* state = dc::stateOf(card);
    if (state == nullptr)
        return 0;
    if (!state->config.boardPresent)
        return 1;
    CardLock lock(*state);
    // The word is written whole, so a caller that wants to keep bits must pass them in. The sticky
    // flags are not touched.
    return ZENT_HAL_SetWord(state->config.halCardType, static_cast<std::uint32_t>(card),
               static_cast<std::uint32_t>(state->config.statusRegisterOffset), status)
        ? 1
        : 0;
}

int32_t DC_IndicateSampleDataDownloaded(int32_t card)
{
    std::uint32_t status = 0;
    if (!DC_GetDataSamplingStatus(card, &status))
        return 0;
    // Writes back the bits just read with the available bit set, whether or not the read showed
    // it.
    return DC_SetDataSamplingStatus(card, status | DC_STATUS_SAMPLE_DATA_AVAILABLE);
}

int32_t DC_ClearDataSamplingStatusFlags(int32_t card)
{
    ThreadState* state = dc::stateOf(card);
    if (state == nullptr)
        return 0;
    if (state->config.boardPresent) {
        // Under the lock the clear cannot fall between a query's register read and its take of a
        // flag.
        CardLock lock(*state);
        state->stickyFlags.store(0);
    }
    return 1;
}

int32_t DC_GetNewTriggerOccured(int32_t card, int32_t* flag)
{
    return takeStickyFlag(card, DC_STATUS_NEW_TRIGGER, flag);
}

int32_t DC_GetDelayedTriggerOccured(int32_t card, int32_t* flag)
{
    return takeStickyFlag(card, DC_STATUS_DELAYED_TRIGGER, flag);
}

int32_t DC_GetDataFullError(int32_t card, int32_t* flag)
{
    return takeStickyFlag(card, DC_STATUS_DATA_FULL, flag);
}

int32_t DC_GetIsSampleDataAvailable(int32_t card, int32_t* flag)
{
    return statusBit(card, DC_STATUS_SAMPLE_DATA_AVAILABLE, flag);
}

int32_t DC_GetIsSomeDataSampled(int32_t card, int32_t* flag)
{
    // Without a board the status reads 3, so the flag is 1.
    return statusBit(card, DC_STATUS_SOME_DATA_SAMPLED, flag);
}

int32_t DC_SetRequestEarlySampleData(int32_t card)
{
    ThreadState* state = dc::stateOf(card);
    if (state == nullptr)
        return 0;
    // Must come before the bit checks: the fixed status of a missing board has the available bit
    // set and would be refused as a bank already full.
    if (!state->config.boardPresent)
        return 1;
    return dc::withStatus(card, [&](ThreadState&, std::uint32_t status) {
        // The first matching condition names the error, so a full data error hides a bank that is
        // waiting as well.
        if (status & DC_STATUS_DATA_FULL)
            return fail(DC_EarlyDataFullError);
        if (status & DC_STATUS_SAMPLE_DATA_AVAILABLE)
            return fail(DC_EarlyOneBankAlreadyFull);
        if (!(status & DC_STATUS_SOME_DATA_SAMPLED))
            return fail(DC_EarlyNoEarlySampleData);
        return DC_SetDataSamplingStatus(card, status | DC_STATUS_SOME_DATA_SAMPLED);
    });
}

int32_t DC_GetSamplingStatus(int32_t card, int32_t* available, int32_t* someSampled, int32_t* newTrigger,
    int32_t* delayedTrigger, int32_t* dataFull)
{
    return dc::withStatus(card, [&](ThreadState&, std::uint32_t status) {
        if (available != nullptr)
            *available = (status & DC_STATUS_SAMPLE_DATA_AVAILABLE) ? 1 : 0;
        if (someSampled != nullptr)
            *someSampled = (status & DC_STATUS_SOME_DATA_SAMPLED) ? 1 : 0;
        // Each take reads the register again, so a sticky answer can include an event newer than
        // the two bits above. A null pointer skips the take and leaves that flag latched.
        if (newTrigger != nullptr && !DC_GetNewTriggerOccured(card, newTrigger))
            return 0;
        if (delayedTrigger != nullptr && !DC_GetDelayedTriggerOccured(card, delayedTrigger))
            return 0;
        if (dataFull != nullptr && !DC_GetDataFullError(card, dataFull))
            return 0;
        return 1;
    });
}

int32_t DC_WaitForBankSwap(int32_t card)
{
    // The steady clock is always there, so DC_WaitQueryTimerFail never arises.
    const auto start = std::chrono::steady_clock::now();
    int32_t available = 0;
    int32_t someSampled = 0;
    int32_t dataFull = 0;
    bool newTriggerSeen = false;
    bool delayedTriggerSeen = false;
    // Polls at least once and without sleeping; the card lock is free between polls. Without a
    // board the first poll succeeds.
    do {
        int32_t newTrigger = 0;
        int32_t delayedTrigger = 0;
        // Taking a trigger flag clears it, so a sighting is kept in a local. Once seen, null is
        // passed and a later trigger stays latched for other callers.
        if (!DC_GetSamplingStatus(card, &available, &someSampled, newTriggerSeen ? nullptr : &newTrigger,
                delayedTriggerSeen ? nullptr : &delayedTrigger, &dataFull))
            return 0;
        newTriggerSeen = newTriggerSeen || newTrigger != 0;
        delayedTriggerSeen = delayedTriggerSeen || delayedTrigger != 0;
        if (available)
            return 1;
    } while (std::chrono::steady_clock::now() - start <= std::chrono::seconds(1));
    // After the time limit the causes are tried in a fixed order: with no trigger seen, that is
    // reported whatever the other flags say.
    if (!newTriggerSeen)
        return fail(DC_WaitMissingTrigger);
    if (dataFull)
        return fail(DC_WaitDataFull);
    if (delayedTriggerSeen)
        return fail(DC_WaitTriggerBeforeProcessComplete);
    if (someSampled)
        return fail(DC_WaitSampleIncomplete);
    return fail(DC_WaitTimeOut);
}

} // extern "C"
