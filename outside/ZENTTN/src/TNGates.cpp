// Gate records and TCG loads, kept per card. Which gates are active decides
// the gate words of the board's banks.

#include "TNCalls.h"
#include "ZENTTN.h"

using namespace zenttn;
using simboard::SimDriverCard;
using simboard::SimDriverState;
namespace gateword = simboard::gateword;

extern "C" {

int32_t TN_GetGate(int32_t card, uint32_t gate, uint32_t* record)
{
    return cardEntry(__func__, card, { card, gate }, [&](SimDriverCard& c) {
        if (record == nullptr)
            return fail(TN_NullPointer);
        if (!check(gate < simboard::kDriverGates))
            return false;
        // Writes a whole record and takes no size, so the caller's buffer must have room for all
        // its words.
        c.read([&](const SimDriverState& s) { std::copy(s.gates[gate].begin(), s.gates[gate].end(), record); });
        return true;
    });
}

int32_t TN_AddGate(int32_t card, const uint32_t* record)
{
    // The call log holds the whole record after the card.
    std::vector<std::int64_t> arguments { card };
    // A null record is logged as the card alone; it must not be walked here, before the entry
    // below can report it.
    if (record != nullptr)
        arguments.insert(arguments.end(), record, record + TN_GATE_RECORD_WORDS);
    return cardEntry(__func__, card, std::move(arguments), [&](SimDriverCard& c) {
        if (record == nullptr)
            return fail(TN_NullPointer);
        // The record names its own gate, so callers usually fetch it with TN_GetGate, change some
        // words and hand it back.
        const std::uint32_t gate = record[gateword::number];
        if (!check(gate < simboard::kDriverGates))
            return false;
        // The outcome of program is the result of the call, so a record that passed the checks can
        // still be refused here.
        return program(c, [&](SimDriverState& state) {
            std::copy(record, record + TN_GATE_RECORD_WORDS, state.gates[gate].begin());
        });
    });
}

int32_t TN_GetGate2(int32_t card, uint32_t channel, uint32_t gate, TNGateInfo* info)
{
    return cardEntry(__func__, card, { card, channel, gate }, [&](SimDriverCard& c) {
        if (info == nullptr)
            return fail(TN_NullPointer);
        // The board has one channel.
        if (!check(channel == 0 && gate < simboard::kDriverGates))
            return false;
        c.read([&](const SimDriverState& s) {
            // The values are filled in by position and must follow the field order of TNGateInfo.
            // The gate number is the one asked for, not the one stored in the record.
            const simboard::SimGateRecord& words = s.gates[gate];
            *info = TNGateInfo { gate, words[gateword::start], words[gateword::end], words[gateword::threshold],
                words[gateword::trigger], words[gateword::polarity] };
        });
        return true;
    });
}

int32_t TN_SetTCGEnable(int32_t card, uint32_t on)
{
    return cardEntry(__func__, card, { card, on }, [&](SimDriverCard& c) {
        // Only the switch changes; the loaded codes stay for the next time it is turned on.
        c.modify([&](SimDriverState& state) { state.tcgEnable = on; });
        return true;
    });
}

int32_t TN_SetTCGTriggerEvent(int32_t card, uint32_t event)
{
    return cardEntry(__func__, card, { card, event }, [&](SimDriverCard& c) {
        if (!check(event <= 1))
            return false;
        c.modify([&](SimDriverState& state) { state.tcgTriggerEvent = event; });
        return true;
    });
}

int32_t TN_SetTCGNormalisedStart(int32_t card, uint32_t mode, uint32_t step)
{
    return cardEntry(__func__, card, { card, mode, step }, [&](SimDriverCard& c) {
        // The step is the number of samples each code covers, hence at least 1: with step 2, 128
        // codes span 256 samples.
        if (!check(mode <= 3 && step >= 1))
            return false;
        // Opens a load that TN_SetTCGValuesNormalised fills and TN_SetTCGNormalisedFinish closes.
        // The old codes go at once, so a second start in mid-load drops what was sent so far.
        c.modify([&](SimDriverState& state) {
            state.tcgMode = mode;
            state.tcgStep = step;
            state.tcgLoading = true;
            state.tcgCodes.clear();
        });
        return true;
    });
}

int32_t TN_SetTCGValuesNormalised(int32_t card, const uint16_t* codes, uint32_t count)
{
    return cardEntry(__func__, card, { card, count }, [&](SimDriverCard& c) {
        // Null is accepted with a count of 0, which appends nothing but still needs an open load.
        if (codes == nullptr && count > 0)
            return fail(TN_NullPointer);
        bool loading = false;
        // Codes are appended, so a long curve may come in several calls. The flag is carried out
        // of the edit because the error is raised after it.
        c.modify([&](SimDriverState& state) {
            loading = state.tcgLoading;
            if (loading)
                state.tcgCodes.insert(state.tcgCodes.end(), codes, codes + count);
        });
        return loading ? true : fail(TN_TCGLoadNotStarted);
    });
}

int32_t TN_SetTCGNormalisedFinish(int32_t card)
{
    return cardEntry(__func__, card, { card }, [&](SimDriverCard& c) {
        bool loading = false;
        c.modify([&](SimDriverState& state) {
            loading = state.tcgLoading;
            // Only an open load is closed and counted, so a second finish in a row fails and
            // leaves tcgLoads alone. The number of codes received is not looked at.
            if (loading) {
                state.tcgLoading = false;
                ++state.tcgLoads;
            }
        });
        return loading ? true : fail(TN_TCGLoadNotStarted);
    });
}

} // extern "C"
