// Encoders, triggers, B-scan rates and the peripherals, kept per card. The
// board moves the encoders and makes the B-scans itself (the card's
// acquisition); a forced trigger makes one at once.

#include "TNCalls.h"
#include "ZENTTN.h"

#include <algorithm>

using namespace zenttn;
using simboard::SimDriverCard;
using simboard::SimDriverState;

namespace {

// Edits the card's state when valid.
template <typename Edit>
std::int32_t edit(const char* function, std::int32_t card, std::vector<std::int64_t> arguments, bool valid, Edit change)
{
    // The bounds test is worked out by the caller and judged here before the edit runs, so a
    // refused value leaves the state as it was and change may use an index that valid has vouched
    // for.
    return cardEntry(function, card, std::move(arguments), [&](SimDriverCard& c) {
        if (!check(valid))
            return false;
        c.modify(change);
        return true;
    });
}

// Reads one value of the card's state.
template <typename T, typename Getter> std::int32_t read(const char* function, std::int32_t card, T* out, Getter getter)
{
    // Fits getters whose one input is the card; TN_GetEncoderOutput calls cardEntry itself because
    // its index must be checked first.
    return cardEntry(function, card, { card }, [&](SimDriverCard& c) { return get(c, out, getter); });
}

constexpr std::uint32_t kMaxFractionBits = 31;

} // namespace

extern "C" {

int32_t TN_SetEncoderSelect(int32_t card, uint32_t encoder)
{
    return edit(__func__, card, { card, encoder }, encoder < simboard::kDriverEncoders,
        [&](SimDriverState& s) { s.encoderSelect = encoder; });
}

// Whole clicks only; the fraction is set by its own call and adds to them. 12 clicks with fraction
// 1 over 1 bit make 12.5, so 100 clicks bring 8 B-scans.
int32_t TN_SetNumberOfEncoderClicksPerBScan(int32_t card, uint32_t clicks)
{
    return edit(__func__, card, { card, clicks }, true, [&](SimDriverState& s) { s.clicksPerBScan = clicks; });
}

int32_t TN_SetFractionalNumberOfEncoderClicksPerBScan(int32_t card, uint32_t fraction, uint32_t bits)
{
    // The fraction counts parts of 2^bits and must stay below one whole click: 3 with 2 bits is
    // 0.75, while 4 with 2 bits is refused as 4 >> 2 is 1. With 0 bits only fraction 0 passes. The
    // limit on bits is tested first, so the shift stays below the width of the type.
    const bool valid = bits <= kMaxFractionBits && (static_cast<std::uint64_t>(fraction) >> bits) == 0;
    // Both values go in with one edit, as the fraction has no meaning without its bit count.
    return edit(__func__, card, { card, fraction, bits }, valid, [&](SimDriverState& s) {
        s.clickFraction = fraction;
        s.clickFractionBits = bits;
    });
}

int32_t TN_GetFractionalNumberOfEncoderClicksPerBScan(int32_t card, uint32_t* fraction, uint32_t* bits)
{
    return cardEntry(__func__, card, { card }, [&](SimDriverCard& c) {
        // Both pointers are tested before either is written, so a failed call changes neither
        // output.
        if (fraction == nullptr || bits == nullptr)
            return fail(TN_NullPointer);
        c.read([&](const SimDriverState& s) {
            *fraction = s.clickFraction;
            *bits = s.clickFractionBits;
        });
        return true;
    });
}

int32_t TN_SetResetEncoderOutput(int32_t card, uint32_t encoder)
{
    return edit(__func__, card, { card, encoder }, encoder < simboard::kDriverEncoders,
        [&](SimDriverState& s) { s.encoders[encoder] = 0; });
}

int32_t TN_GetEncoderOutput(int32_t card, uint32_t encoder, int32_t* count)
{
    return cardEntry(__func__, card, { card, encoder }, [&](SimDriverCard& c) {
        // The && keeps the getter from indexing encoders with a number that failed the check.
        return check(encoder < simboard::kDriverEncoders)
            && get(c, count, [&](const SimDriverState& s) { return s.encoders[encoder]; });
    });
}

int32_t TN_ConnectEncoderCounters4And5ToIO(int32_t card, uint32_t on)
{
    // Connecting alone counts nothing: counters 4 and 5 move only once TN_SetSyncPulseMode has set
    // mode 1 as well, in either order.
    return edit(__func__, card, { card, on }, true, [&](SimDriverState& s) { s.encoders4And5ToIO = on; });
}

int32_t TN_SetSyncPulseMode(int32_t card, uint32_t mode)
{
    return edit(__func__, card, { card, mode }, true, [&](SimDriverState& s) { s.syncPulseMode = mode; });
}

int32_t TN_SetForceBScanTrigger(int32_t card)
{
    return cardEntry(__func__, card, { card }, [](SimDriverCard& c) {
        // Counts the requests, not the B-scans kept: the number rises and the call succeeds even
        // when the banks have no room.
        c.modify([](SimDriverState& s) { ++s.forcedTriggers; });
        // A B-scan the board loses (both banks full) shows as data full.
        c.getAcquisition().forceTrigger();
        return true;
    });
}

int32_t TN_AutoSetBScanRepetitionRate(int32_t card)
{
    return edit(__func__, card, { card }, true, [](SimDriverState& s) {
        // Whole-number division with both ends held at 1: no A-scans count as one, and a quotient
        // of 0 becomes the lowest rate TN_SetBScanRepetitionRate takes. 1000 over 64 A-scans gives
        // 15, 50 over 64 gives 1.
        s.bScanRate = std::max<std::uint32_t>(1, s.repetitionRate / std::max<std::uint32_t>(1, s.aScansPerBScan));
    });
}

int32_t TN_GetBScanRepetitionRate(int32_t card, uint32_t* rate)
{
    return read(__func__, card, rate, [](const SimDriverState& s) { return s.bScanRate; });
}

int32_t TN_SetBScanRepetitionRate(int32_t card, uint32_t rate)
{
    // In B-scans per second: a rate of 100 makes 50 in 500 ms.
    return edit(__func__, card, { card, rate }, rate >= 1, [&](SimDriverState& s) { s.bScanRate = rate; });
}

int32_t TN_SetDIBoardState(int32_t card, uint32_t on)
{
    return edit(__func__, card, { card, on }, true, [&](SimDriverState& s) { s.diBoardState = on; });
}

int32_t TN_GetPeripheralIOBank0(int32_t card, uint32_t* bits)
{
    return cardEntry(__func__, card, { card }, [&](SimDriverCard& c) {
        if (bits == nullptr)
            return fail(TN_NullPointer);
        // The button reads as released unless a test holds it down.
        *bits = c.readPeripheralBank0();
        return true;
    });
}

int32_t TN_SetWaterPumpState(int32_t card, uint32_t on)
{
    return edit(__func__, card, { card, on }, true, [&](SimDriverState& s) { s.waterPump = on; });
}

int32_t TN_GetOutOfRangeAccessCount(int32_t card, uint32_t* count)
{
    return read(__func__, card, count, [](const SimDriverState& s) { return s.outOfRangeAccesses; });
}

int32_t TN_GetLostBScanCount(int32_t card, uint32_t* count)
{
    // Reading does not reset the count. In threaded collection it can trail the banks' own count
    // until the collection thread next looks at the register.
    return read(__func__, card, count, [](const SimDriverState& s) { return s.lostBScans; });
}

} // extern "C"
