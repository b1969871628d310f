// Acquisition settings: each is kept per card in the card's driver state.
// Samples and A-scans per B-scan decide the format of the board's banks.

#include "TNCalls.h"
#include "ZENTTN.h"

using namespace zenttn;
using simboard::SimDriverCard;
using simboard::SimDriverState;

namespace {

constexpr std::uint32_t kMaxSamples = 0xFFFF; // the data collection library reads them as 16 bits
// One past the highest element index, but also the largest element count: the ping-pong call
// refuses this value as an index, while the flip array accepts it as a count.
constexpr std::uint32_t kMaxElements = simboard::kDriverSlots;

// The largest sample count up to kMaxSamples whose banks fit the card's
// memory with the rest of state as it is and every gate active: the banks
// only grow with the samples, so the fits are searched by halves.
std::uint32_t maximumSamples(SimDriverCard& card, const SimDriverState& state)
{
    // The search works on a copy, so trying a sample count never touches the card's own settings.
    SimDriverState trial = state;
    // Every gate counts as active, so the answer doesn't depend on which gates happen to be on
    // when the caller asks.
    for (simboard::SimGateRecord& gate : trial.gates)
        gate[simboard::gateword::active] = 1;
    // Starts from the banks' present configuration; just the B-scans per bank and the format are
    // replaced by those of the trial state.
    simboard::SimBankConfig config = card.getBanks().getConfig();
    config.bScansPerBank = trial.bScansPerBank;
    // Each try rewrites the sample count in trial and the format in config, so a try leaves
    // nothing behind that the next one relies on.
    const auto fits = [&](std::uint32_t samples) {
        trial.samples = samples;
        config.format = SimDriverCard::getFormat(trial);
        return card.getBanks().getFits(config);
    };
    std::uint32_t low = 0; // fits (none at all counts as fitting)
    // 65536 is taken as not fitting without being tried, which caps the answer at 65535.
    std::uint32_t high = kMaxSamples + 1; // does not fit
    // Low always fits and high never does, and the loop ends when they are neighbours. If 40000 is
    // the largest fit, 32768 fits (low), 49152 and 40960 do not (high), 36864 fits (low), and so
    // on; 65536 halves down to 1 in 16 tries.
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    // Still 0 when not even one sample fits, a count that TN_SetNumberOfSamples refuses.
    return low;
}

// Stores value into a field of the card's state, when valid.
std::int32_t store(const char* function, std::int32_t card, std::uint32_t value, std::uint32_t SimDriverState::*field,
    bool valid = true)
{
    // The caller has already worked out valid, but it is looked at only in here, so a refused
    // value is still logged, and a scripted failure or a bad card index is reported ahead of it.
    // The value goes in through modify, not program: no fit is checked and the data collection
    // library is not notified.
    return cardEntry(function, card, { card, value }, [&](SimDriverCard& c) {
        if (!check(valid))
            return false;
        c.modify([&](SimDriverState& state) { state.*field = value; });
        return true;
    });
}

} // namespace

extern "C" {

int32_t TN_SetTriggerSelect(int32_t card, uint32_t mode)
{
    // Modes 1 to 3 are accepted; 0 or 4 fails with TN_InvalidParameter and the former mode stays.
    return store(__func__, card, mode, &SimDriverState::triggerSelect, mode >= 1 && mode <= 3);
}

int32_t TN_GetTriggerSelect(int32_t card, uint32_t* mode)
{
    return cardEntry(__func__, card, { card },
        [&](SimDriverCard& c) { return get(c, mode, [](const SimDriverState& s) { return s.triggerSelect; }); });
}

int32_t TN_SetNumberOfSamples(int32_t card, uint32_t samples)
{
    return cardEntry(__func__, card, { card, samples }, [&](SimDriverCard& c) {
        // The range is checked first, so an invalid count never reaches program. A count within
        // range can still fail there with TN_DoesNotFitBoardMemory.
        return check(samples >= 1 && samples <= kMaxSamples)
            && program(c, [&](SimDriverState& state) { state.samples = samples; });
    });
}

int32_t TN_GetNumberOfSamples(int32_t card, uint32_t* samples)
{
    return cardEntry(__func__, card, { card },
        [&](SimDriverCard& c) { return get(c, samples, [](const SimDriverState& s) { return s.samples; }); });
}

int32_t TN_GetMaximumNumberOfSamples(int32_t card, uint32_t* samples)
{
    return cardEntry(__func__, card, { card }, [&](SimDriverCard& c) {
        // Refused before the search, which would otherwise write its result through the null
        // pointer.
        if (samples == nullptr)
            return fail(TN_NullPointer);
        // The whole search runs inside read, so the settings it copies belong together.
        c.read([&](const SimDriverState& s) { *samples = maximumSamples(c, s); });
        return true;
    });
}

int32_t TN_SetNumberOfAScansPerBScan(int32_t card, uint32_t aScans)
{
    return cardEntry(__func__, card, { card, aScans }, [&](SimDriverCard& c) {
        // Goes through program like the sample count, because the A-scans per B-scan also shape
        // the bank format.
        return check(aScans >= 1 && aScans <= simboard::kDriverSlots)
            && program(c, [&](SimDriverState& state) { state.aScansPerBScan = aScans; });
    });
}

int32_t TN_SetIsBScanModeEnabled(int32_t card, uint32_t enabled)
{
    return store(__func__, card, enabled, &SimDriverState::bScanModeEnabled);
}

int32_t TN_SetScanStorageOptions(int32_t card, uint32_t options)
{
    return store(__func__, card, options, &SimDriverState::storageOptions);
}

int32_t TN_SetDIInterfaceBitsLow(int32_t card)
{
    return cardEntry(__func__, card, { card }, [&](SimDriverCard& c) {
        // Takes no value: it can only switch the setting on, and repeating the call changes
        // nothing.
        c.modify([](SimDriverState& state) { state.diInterfaceBitsLow = 1; });
        return true;
    });
}

int32_t TN_SetInputImpedance(int32_t card, uint32_t impedance)
{
    return store(__func__, card, impedance, &SimDriverState::inputImpedance);
}

int32_t TN_SetAnalogueInputRange(int32_t card, uint32_t range)
{
    return store(__func__, card, range, &SimDriverState::analogueInputRange);
}

int32_t TN_SetInputCoupling(int32_t card, uint32_t coupling)
{
    return store(__func__, card, coupling, &SimDriverState::inputCoupling);
}

int32_t TN_SetTestPatternMode(int32_t card, uint32_t on)
{
    return store(__func__, card, on, &SimDriverState::testPatternMode);
}

int32_t TN_SetSignAndMagnitudeMode(int32_t card, uint32_t on)
{
    return store(__func__, card, on, &SimDriverState::signMagnitude);
}

int32_t TN_SetRepetitionRate(int32_t card, uint32_t hertz)
{
    return store(__func__, card, hertz, &SimDriverState::repetitionRate, hertz > 0);
}

int32_t TN_SetSamplingFrequency(int32_t card, uint32_t hertz)
{
    return store(__func__, card, hertz, &SimDriverState::samplingFrequency, hertz > 0);
}

int32_t TN_SetTransducerPulseWidth(int32_t card, uint32_t samples)
{
    return store(__func__, card, samples, &SimDriverState::pulseWidth);
}

int32_t TN_SetStartDelay(int32_t card, uint32_t samples)
{
    return store(__func__, card, samples, &SimDriverState::startDelay);
}

int32_t TN_SetZeroOffset(int32_t card, int32_t offset)
{
    // Written out instead of using store, which takes unsigned values and fields: the offset is
    // signed, and a negative one is logged as negative.
    return cardEntry(__func__, card, { card, offset }, [&](SimDriverCard& c) {
        c.modify([&](SimDriverState& state) { state.zeroOffset = offset; });
        return true;
    });
}

int32_t TN_GetZeroOffset(int32_t card, int32_t* offset)
{
    return cardEntry(__func__, card, { card },
        [&](SimDriverCard& c) { return get(c, offset, [](const SimDriverState& s) { return s.zeroOffset; }); });
}

int32_t TN_SetTrailingFlankHoldoff(int32_t card, uint32_t holdoff)
{
    return store(__func__, card, holdoff, &SimDriverState::trailingFlankHoldoff);
}

int32_t TN_SetRectifierMode(int32_t card, uint32_t mode)
{
    return store(__func__, card, mode, &SimDriverState::rectifierMode, mode <= 3);
}

int32_t TN_SetSensorArrayApertureSize(int32_t card, uint32_t code)
{
    return store(__func__, card, code, &SimDriverState::apertureSize);
}

int32_t TN_SetFlipArray(int32_t card, uint32_t elements)
{
    // The limit itself is allowed, as this is a count, and so is 0.
    return store(__func__, card, elements, &SimDriverState::flipArray, elements <= kMaxElements);
}

int32_t TN_SetPingPongSequenceElement(int32_t card, uint32_t element, uint32_t slot, uint32_t aScanPosition)
{
    return cardEntry(__func__, card, { card, element, slot, aScanPosition }, [&](SimDriverCard& c) {
        // All three count from 0, so each must stay below its limit. The slot check also keeps the
        // write below inside the pingPong table.
        if (!check(element < kMaxElements && slot < simboard::kDriverSlots && aScanPosition < simboard::kDriverSlots))
            return false;
        // Replaces the slot's whole entry, element and position together, under one modify, so a
        // reader never sees half of it. Whether another slot already has the same position is not
        // checked.
        c.modify([&](SimDriverState& state) {
            state.pingPong[slot] = simboard::SimPingPongEntry { element, aScanPosition };
        });
        return true;
    });
}

} // extern "C"
