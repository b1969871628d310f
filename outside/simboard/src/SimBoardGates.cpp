/*
 * Finds the echoes that a card's gates report in one A-scan. The constructor reads the raw gate
 * records and sorts the gates so that one comes after the gate that triggers it; evaluate follows
 * that order, because a triggered window moves by the position its trigger gate found. Gate 0
 * looks at the raw samples, the others at peaks of the rectified signal. Position 0 stands for
 * nothing found, both in the gate words and for a dependent gate.
 */
#include "SimBoardGates.h"

#include "SimBoardAcquisition.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace simboard {

namespace {

constexpr std::uint32_t kLargestPeak = 0;
constexpr std::uint32_t kLastPeak = 15;
constexpr std::uint32_t kCountedPeaks = 10;
constexpr std::uint32_t kNoPeakLimit = 65535;

// The driver's peak codes (15 the largest peak, n the (n + 1)th) as the
// gate hardware counts them (0 the largest, n the nth, 15 the last).
std::uint32_t peakOf(std::uint32_t driverCode)
{
    // Codes of 15 and above give 0, the largest peak; 0 gives 1, the first; 14 gives 15, the last.
    return driverCode >= kLastPeak ? kLargestPeak : driverCode + 1;
}

std::int32_t rectified(std::int32_t x, std::uint32_t polarity)
{
    switch (polarity) {
    case 1:
        return x;
    case 2:
        return static_cast<std::int16_t>(-x);
    default:
        return std::abs(x);
    }
}

// Where one peak lies: its first sample at or above the threshold, its end
// and its largest sample.
struct Peak {
    std::uint32_t leading = 0;
    std::uint32_t trailing = 0;
    std::uint32_t position = 0;
    std::int32_t amplitude = 0;

    std::uint32_t point(std::uint32_t feature) const
    {
        return feature == 1 ? trailing : feature == 2 ? position : leading;
    }
};

} // namespace

GateSet::GateSet(const SimDriverState& state)
    : gates_(kDriverGates)
{
    for (unsigned g = 0; g < kDriverGates; ++g) {
        const SimGateRecord& words = state.gates[g];
        Gate& gate = gates_[g];
        gate.enabled = SimDriverCard::getIsGateEnabled(state, g);
        gate.start = words[gateword::start];
        gate.end = words[gateword::end];
        // The word holds a signed level: 0xFFFFFFFF is read as -1 before the clamp to the sample
        // range.
        gate.threshold = std::clamp(static_cast<std::int32_t>(words[gateword::threshold]), -32768, 32767);
        gate.trigger = words[gateword::trigger] < kDriverGates ? words[gateword::trigger] : kNoTriggerGate;
        gate.polarity = words[gateword::polarity];
        gate.edgeLevel = words[gateword::edgeLevel];
        gate.depthFeature = words[gateword::depthFeature];
        gate.amplitudePeak = peakOf(words[gateword::amplitudePeak]);
        gate.depthPeak = peakOf(words[gateword::depthPeak]);
    }
    // Each gate after the gate that triggers it; a gate left in a loop of
    // triggers comes last and finds nothing.
    std::array<bool, kDriverGates> placed {};
    // A chain that runs against the gate numbers gains one gate a pass, hence as many passes as
    // gates: with 1 triggered by 2 and 2 by 3, the first pass places 3, the next 2 and the third
    // 1.
    for (unsigned pass = 0; pass < kDriverGates && order_.size() < kDriverGates; ++pass)
        for (unsigned g = 0; g < kDriverGates; ++g) {
            const std::uint32_t t = gates_[g].trigger;
            if (!placed[g] && (t == kNoTriggerGate || (t != g && placed[t]))) {
                placed[g] = true;
                order_.push_back(g);
            }
        }
    for (unsigned g = 0; g < kDriverGates; ++g)
        if (!placed[g])
            order_.push_back(g);
}

std::vector<std::uint32_t> GateSet::evaluate(const std::int16_t* samples, std::size_t count) const
{
    std::array<Result, kDriverGates> results {};
    if (count > 0)
        for (const unsigned g : order_) {
            const Gate& gate = gates_[g];
            if (!gate.enabled)
                continue;
            if (g == 0) {
                evaluateInterface(samples, count, results[g]);
            } else {
                const bool triggered = gate.trigger != kNoTriggerGate;
                // A trigger gate that is disabled or not yet evaluated has done unset and hands on
                // position 0, with which evaluateGate finds nothing.
                const Result& by = results[triggered ? gate.trigger : 0];
                evaluateGate(gate, triggered && by.done ? by.position : 0, triggered, samples, count, results[g]);
            }
            results[g].done = true;
        }
    std::vector<std::uint32_t> words;
    // An enabled gate gives a word even without samples or a find, so the number of words depends
    // on the gates alone.
    for (unsigned g = 0; g < kDriverGates; ++g)
        if (gates_[g].enabled)
            words.push_back(makeGateWord(static_cast<std::int32_t>(results[g].position), results[g].amplitude,
                results[g].position != 0, results[g].amplitudeFound));
    return words;
}

void GateSet::evaluateInterface(const std::int16_t* x, std::size_t n, Result& result) const
{
    const Gate& gate = gates_[0];
    const auto last = static_cast<std::uint32_t>(n - 1);
    // Starting at sample 3 or later keeps a find apart from position 0; with fewer than four
    // samples s lies past e and nothing is found.
    std::uint32_t s = std::max<std::uint32_t>(std::min(gate.start, last), 3);
    const std::uint32_t e = std::min(gate.end, last);
    // With edge level 1 the signal has to rise through the threshold inside the window, so samples
    // already at it are passed over.
    if (gate.edgeLevel == 1)
        while (s <= e && x[s] >= gate.threshold)
            ++s;
    while (s <= e && x[s] < gate.threshold)
        ++s;
    if (s > e)
        return;
    result.position = s;
    result.amplitude = x[s];
    result.amplitudeFound = true;
    for (; s <= e && x[s] >= gate.threshold; ++s)
        result.amplitude = std::max<std::int32_t>(result.amplitude, x[s]);
}

void GateSet::evaluateGate(const Gate& gate, std::uint32_t triggerPosition, bool triggered, const std::int16_t* x,
    std::size_t n, Result& result) const
{
    if (triggered && triggerPosition == 0)
        return;
    const auto last = static_cast<std::uint32_t>(n - 1);
    // The ends are cut to the A-scan before and after the shift. With 256 samples, start 120, end
    // 160 and trigger position 58, s is 179 and e 218; e itself is not searched.
    std::uint32_t s = std::min(gate.start, last) + 1 + triggerPosition;
    std::uint32_t e = std::min(gate.end, last) + triggerPosition;
    s = std::min(s, last);
    e = std::min(e, last);
    const auto rect = [&](std::uint32_t k) { return rectified(x[k], gate.polarity); };
    const auto above = [&](std::uint32_t k) { return rect(k) >= gate.threshold; };
    // Amplitudes are stored with their sign, hence the abs; the strict comparison keeps the first
    // of equal samples.
    const auto moreExtreme
        = [&](std::int32_t value, std::int32_t peak) { return rectified(value, gate.polarity) > std::abs(peak); };
    const auto nextCrossing = [&](std::uint32_t from, std::uint32_t& at) {
        for (at = from; at < e; ++at)
            if (above(at))
                return true;
        return false;
    };
    if (gate.edgeLevel == 1)
        while (s < e && above(s))
            ++s;

    std::uint32_t c = 0;
    if (!nextCrossing(s, c))
        return;
    // The walk can stop early when both codes name a numbered peak: codes 1 and 3 need three
    // peaks. The largest and the last are known only at the end of the window.
    const std::uint32_t limit = (gate.depthPeak != kLargestPeak && gate.depthPeak != kLastPeak
                                    && gate.amplitudePeak != kLargestPeak && gate.amplitudePeak != kLastPeak)
        ? std::max(gate.depthPeak, gate.amplitudePeak)
        : kNoPeakLimit;
    std::array<Peak, 16> peaks {};
    Peak largest { c, c, c, x[c] };
    Peak current { c, c, c, x[c] };
    std::uint32_t counted = 0;
    peaks[1].leading = c;
    std::uint32_t k = c;
    while (k < e) {
        if (moreExtreme(x[k], current.amplitude)) {
            current.position = k;
            current.amplitude = x[k];
            ++k;
        } else if (above(k) && k != e - 1) {
            ++k;
        } else {
            // A peak is closed, and so counted, by the first sample below the threshold, or at e -
            // 1 unless that sample is a new largest one.
            if (counted < kCountedPeaks) {
                peaks[counted + 1].trailing = k - 1;
                peaks[counted + 1].position = current.position;
                peaks[counted + 1].amplitude = current.amplitude;
            }
            current.trailing = k;
            peaks[kLastPeak] = current;
            if (moreExtreme(current.amplitude, largest.amplitude))
                largest = current;
            ++counted;
            if (counted == limit || !nextCrossing(k, c))
                break;
            if (counted < kCountedPeaks)
                peaks[counted + 1].leading = c;
            current = Peak { c, c, c, x[c] };
            k = c + 1;
        }
    }
    peaks[0] = largest;
    // The largest and the last exist once one peak is closed, while code 3 needs three. With too
    // few peaks the position or the amplitude stays zero, independently of the other.
    const auto need = [](std::uint32_t code) { return code == kLargestPeak || code >= kLastPeak ? 1u : code; };
    if (counted >= need(gate.depthPeak))
        result.position = peaks[gate.depthPeak].point(gate.depthFeature);
    if (counted >= need(gate.amplitudePeak)) {
        result.amplitude = peaks[gate.amplitudePeak].amplitude;
        result.amplitudeFound = true;
    }
}

} // namespace simboard
