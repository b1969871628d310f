// The software gating's settings side: the parameter copies, the gate order
// and the gating schemes the A-scan view draws.
#include "ZENTSoftwareGating.h"

#include "ZENTGate.h"
#include "ZENTGatingScheme.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQSetting.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using ZENTVQGatesSettings::GateSetting;

// Shared SampleFrequency.
constexpr std::int32_t sampleFrequencyIndex = 4;

// 2^-30: a distance factor's product back to metres.
constexpr double factorScale = 1.0 / 1073741824.0;

// A setting's own type decides how it is read: a boolean directly, and any other type as set when
// its number is not zero.
bool flagOf(const ZENTValue& value)
{
    return value.getType() == ZENTValue::typeBool ? value.getBool() : ZENTSoftwareGating::numberOf(value) != 0.0;
}

// The lookup's own result decides: the pointer is passed on only when the scheme reports that it
// has the gate, so callers test for null and skip a gate the scheme lacks.
ZENTGate* gateAt(const ZENTGatingScheme& scheme, std::uint32_t index)
{
    ZENTGate* gate = nullptr;
    return scheme.getGate(int(index), gate) ? gate : nullptr;
}

// A gate link of the copies as a scheme gate: null for none (or a gate the
// scheme does not have).
ZENTGate* linkedGate(const ZENTGatingScheme& scheme, std::uint32_t link)
{
    // The value 8 means no gate. The copies hold links as unsigned numbers, so a setting of -1
    // arrives here as 4294967295 and also gives null.
    return link < ZENTSoftwareGating::noGate ? gateAt(scheme, link) : nullptr;
}

// samples x factor as a distance in metres, taken in 64 bits so that depths
// of 2 m and more stay right.
double distanceOf(std::uint32_t samples, std::uint32_t factor)
{
    // With a factor of 31675, 100 samples give 3167500, and times 2^-30 that is about 0.00295 m.
    return double(std::uint64_t(samples) * std::uint64_t(factor)) * factorScale;
}

} // namespace

// Switches on the stored type because settings keep their own value types. A type without a case
// of its own is read as a double. Integers beyond 2^53 may lose their lowest digits.
double ZENTSoftwareGating::numberOf(const ZENTValue& value)
{
    switch (value.getType()) {
    case ZENTValue::typeUnsigned:
        return double(value.getUnsignedLong());
    case ZENTValue::typeUnsignedInt64:
        return double(value.getUnsignedInt64());
    case ZENTValue::typeLong:
        return double(value.getLong());
    case ZENTValue::typeFloat:
        return double(value.getFloat());
    case ZENTValue::typeBool:
        return value.getBool() ? 1.0 : 0.0;
    default:
        return value.getDouble();
    }
}

// A numeric value truncated toward zero and held within 32 bits.
std::int64_t ZENTSoftwareGating::wholeNumberOf(const ZENTValue& value)
{
    // Truncation makes -3.7 into -3, not -4. NaN has to be caught before the clamp, which would
    // let it through to the integer cast.
    const double x = std::trunc(numberOf(value));
    if (!(x == x)) {
        return 0;
    }
    // The limits are the lowest signed and the highest unsigned 32-bit values, so one function
    // serves both kinds of setting. Callers that need a narrower range or no negative numbers must
    // clamp again. Clamping before the cast matters because converting a double outside the 64-bit
    // range is undefined.
    return std::int64_t(std::clamp(x, -2147483648.0, 4294967295.0));
}

// Maps the gate and its setting number to the index within the instance, then takes the current
// setting. The result is still a setting and not a bare number, so the caller can convert it to
// the unit it needs.
ZENTVQSetting ZENTSoftwareGating::gateSetting(std::uint32_t gate, std::uint32_t k) const
{
    const std::int32_t index
        = ZENTVQGatesSettings::gateSettingIndex(std::int32_t(gate), ZENTVQGatesSettings::GateSetting(k));
    return ZENTVQSetting(std::int32_t(m_instanceIndex)).getCurrentSetting(index);
}

ZENTVQSetting ZENTSoftwareGating::instanceSetting(std::int32_t index) const
{
    return ZENTVQSetting(std::int32_t(m_instanceIndex)).getCurrentSetting(index);
}

ZENTVQValue ZENTSoftwareGating::readGateSetting(std::uint32_t gate, std::uint32_t k) const
{
    return gateSetting(gate, k);
}

// Half the velocity is used because the echo travels the path twice, and 524288 x 2048 is 2^30. At
// 5900 m/s and 100 MHz a sample is 0.0000295 m, which gives a factor of 31675 after truncation. A
// zero frequency gives 0 before the division is reached.
std::uint32_t ZENTSoftwareGating::distanceFactorOf(float velocity, std::uint32_t sampleFrequency)
{
    if (sampleFrequency == 0) {
        return 0;
    }
    const double factor = double(velocity) * 0.5 / double(sampleFrequency) * 524288.0 * 2048.0;
    // Written as a negated comparison so that NaN gives 0 too, along with zero and negative
    // velocities.
    if (!(factor > 0.0)) {
        return 0;
    }
    return std::uint32_t(std::min(factor, 4294967295.0));
}

// Limits both ends to the last sample index. With 1000 samples, start 990 and width 50 give the
// window 990 to 999, and start 2000 gives 999 to 999. The end never falls below the start, and
// with no samples both are 0.
void ZENTSoftwareGating::clampWindow(GateParameters& gate, std::uint32_t start, std::uint32_t width) const
{
    // The clamps work in 32 bits, so a start or width beyond 16 bits cannot
    // wrap into the window.
    const std::uint32_t last = m_samplesPerAScan == 0 ? 0u : m_samplesPerAScan - 1u;
    const std::uint32_t s = std::min(start, last);
    // The sum needs 64 bits because the width can be as large as 4294967295: in 32 bits, 990 plus
    // that width would wrap to 989, ahead of the start.
    const std::uint32_t e = std::min(std::uint64_t(s) + width, std::uint64_t(last));
    gate.start = std::uint16_t(s);
    gate.end = std::uint16_t(e);
}

// The offset may be negative, so that a window can end before the echo of its end-by gate. With
// 1000 samples an offset of 5000 becomes 999, while -20 stays as it is.
std::int16_t ZENTSoftwareGating::clampEndOffset(std::int32_t offset) const
{
    const std::int32_t last = m_samplesPerAScan == 0 ? 0 : std::int32_t(m_samplesPerAScan) - 1;
    return std::int16_t(std::clamp(offset, std::int32_t(std::numeric_limits<std::int16_t>::min()), last));
}

// Refills the copies in place, gate by gate, from the current settings. If a lookup throws part
// way, the gates already done keep their new values and the rest their old ones. Later changes to
// the settings reach the copies only through another call.
void ZENTSoftwareGating::reloadGateParameters()
{
    // The samples per A-scan come first: the windows are clamped to them,
    // and an evaluation must never run with a range it does not know.
    m_samplesPerAScan = std::uint16_t(std::min<std::int64_t>(
        std::max<std::int64_t>(wholeNumberOf(instanceSetting(rangeMirrorIndex).convert(unitSamples, false)), 0),
        0xFFFF));
    // Has to be read before the gate loop, since each gate's distance factor is computed from it.
    // A negative value becomes 0, which makes the factors 0 as well.
    m_sampleFrequency = std::uint32_t(
        std::max<std::int64_t>(wholeNumberOf(instanceSetting(sampleFrequencyIndex).convert(unitHertz, false)), 0));

    for (std::uint32_t g = 0; g < numberOfGates; ++g) {
        GateParameters& gate = m_gates[g];
        gate.active = flagOf(gateSetting(g, GateSetting::isActive));
        gate.velocity = float(numberOf(gateSetting(g, GateSetting::velocity)));
        gate.triggerGate = std::uint32_t(wholeNumberOf(gateSetting(g, GateSetting::triggeredByIndex)));
        const std::int64_t start = wholeNumberOf(gateSetting(g, GateSetting::start).convert(unitSamples, false));
        const std::int64_t width = wholeNumberOf(gateSetting(g, GateSetting::width).convert(unitSamples, false));
        clampWindow(
            gate, std::uint32_t(std::max<std::int64_t>(start, 0)), std::uint32_t(std::max<std::int64_t>(width, 0)));
        // The fraction becomes sample units, truncated toward zero: 0.5 x 2047 is 1023.5 and is
        // stored as 1023.
        gate.threshold
            = std::int16_t(std::trunc(numberOf(gateSetting(g, GateSetting::threshold)) * thresholdFullScale));
        gate.polarity = std::uint32_t(wholeNumberOf(gateSetting(g, GateSetting::polarity)));
        gate.amplitudePeak
            = ZENTGateAmplitudeMetric(std::uint32_t(wholeNumberOf(gateSetting(g, GateSetting::amplitudePeak))));
        gate.depthPeak = ZENTGateDistanceMetric(std::uint32_t(wholeNumberOf(gateSetting(g, GateSetting::depthPeak))));
        gate.depthFeature
            = ZENTGateDistanceMetric2(std::uint32_t(wholeNumberOf(gateSetting(g, GateSetting::depthFeature))));
        gate.edgeLevel = std::uint32_t(wholeNumberOf(gateSetting(g, GateSetting::edgeLevel)));
        gate.distanceFactor = distanceFactorOf(gate.velocity, m_sampleFrequency);
        const std::uint32_t depth = gate.depthPeak;
        const std::uint32_t amplitude = gate.amplitudePeak;
        // The largest or the last peak is known only once the whole window has been searched, so
        // either choice, for depth or amplitude, lifts the limit. Otherwise the search may stop at
        // the higher of the two peak numbers: depth from peak 2 and amplitude from peak 3 give a
        // limit of 3.
        const bool wholeWindow = depth == 0 || depth == 15 || amplitude == 0 || amplitude == 15;
        gate.peakLimit
            = wholeWindow ? std::uint16_t(0xFFFF) : std::uint16_t(std::min(std::max(depth, amplitude), 0xFFFFu));
        gate.endByGate = std::uint32_t(wholeNumberOf(gateSetting(g, GateSetting::endBy)));
        // The whole number can reach 4294967295, so it is held to the signed range before the
        // cast; otherwise a large positive offset would turn negative.
        gate.endOffset = clampEndOffset(std::int32_t(
            std::clamp<std::int64_t>(wholeNumberOf(gateSetting(g, GateSetting::end).convert(unitSignedSamples, false)),
                std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    }
}

// Reads the link from the state, not from the copies. A stored value of 12 or -1 comes back as 9,
// which computeGateOrder can use as an index but never marks as placed.
std::uint32_t ZENTSoftwareGating::readLink(std::uint32_t gate, std::uint32_t k) const
{
    const std::int32_t index
        = ZENTVQGatesSettings::gateSettingIndex(std::int32_t(gate), ZENTVQGatesSettings::GateSetting(k));
    ZENTValue value;
    ZENTVQSetting(std::int32_t(m_instanceIndex), index, unitCount, std::uint32_t(0)).getValue(value, true);
    const std::int64_t link = wholeNumberOf(value);
    // Anything outside 0 to 8 is a gate that does not exist.
    return link >= 0 && link <= std::int64_t(noGate) ? std::uint32_t(link) : noGate + 1;
}

// Makes repeated passes over gates 1 to 7, placing each gate whose two links are already placed.
// If gate 1 is triggered by gate 2 and the others only by gate 0, the first pass places 2 to 7 and
// the second places 1, giving 2, 3, 4, 5, 6, 7, 1. On false, order holds at most a partial result
// and must not be used.
bool ZENTSoftwareGating::computeGateOrder(ZENTSequence<std::uint32_t>* order, std::int32_t gate,
    std::int32_t triggerOverride, std::int32_t endByOverride) const
{
    constexpr std::uint32_t orderedGates = numberOfGates - 1;
    if (order != nullptr) {
        order->setSize(orderedGates);
    }
    // The links of gates 1 to 7, read once: reading changes nothing between
    // passes. A link beyond 8 can never be placed.
    std::array<std::uint32_t, numberOfGates> trigger {};
    std::array<std::uint32_t, numberOfGates> endBy {};
    const auto overridden = [](std::int32_t value) {
        return value >= 0 && value <= std::int32_t(noGate) ? std::uint32_t(value) : noGate + 1;
    };
    for (std::uint32_t g = 1; g < numberOfGates; ++g) {
        const bool isOverridden = gate != -1 && std::uint32_t(gate) == g;
        // Each link is replaced on its own: an override of -1 leaves that link as read from the
        // state, even when the other one is overridden.
        trigger[g] = isOverridden && triggerOverride != -1 ? overridden(triggerOverride)
                                                           : readLink(g, GateSetting::triggeredByIndex);
        endBy[g] = isOverridden && endByOverride != -1 ? overridden(endByOverride) : readLink(g, GateSetting::endBy);
    }

    // Gate 0 and "none" count as placed from the start; entry 9 is the gate
    // that does not exist.
    std::array<bool, numberOfGates + 2> placed {};
    placed[0] = true;
    placed[noGate] = true;
    std::uint32_t count = 0;
    // Without a cycle or a bad link, every pass places at least one gate, so seven passes are
    // enough even for a chain through all seven gates. A gate linked to itself is never placed.
    for (std::uint32_t pass = 0; pass < orderedGates; ++pass) {
        for (std::uint32_t g = 1; g < numberOfGates; ++g) {
            if (placed[g] || !placed[trigger[g]] || !placed[endBy[g]]) {
                continue;
            }
            // Takes effect within the same pass, so a later gate in this loop can already build on
            // it.
            placed[g] = true;
            if (order != nullptr) {
                (*order)[count] = g;
            }
            ++count;
        }
        if (count == orderedGates) {
            return true;
        }
    }
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->log(ZENTSysLogSingleton::levelInfo, u"Circular gate dependency detected\n");
    }
    return false;
}

// Works from the copies, so reloadGateParameters must have run first. The detected positions come
// from the scheme itself and are only read here.
void ZENTSoftwareGating::configureGates(const std::int16_t*, ZENTGatingScheme& scheme) const
{
    for (std::uint32_t i = 0; i < numberOfGates; ++i) {
        ZENTGate* gate = gateAt(scheme, i);
        if (gate == nullptr) {
            continue;
        }
        const GateParameters& parameters = m_gates[i];
        gate->setVelocity(parameters.velocity);
        gate->setSampleFrequency(m_sampleFrequency);
        std::int32_t position = gate->getDetectedPosition();
        float base = 0.0f;
        ZENTGate* trigger = linkedGate(scheme, parameters.triggerGate);
        gate->setTriggerGate(trigger);
        if (trigger != nullptr) {
            // A triggered gate measures from its trigger's echo and adds the trigger's own
            // distance. With echoes at 200 and 300, a factor of 31675 and a trigger distance of
            // 0.01 m, the result is about 0.01295 m.
            base = trigger->getFeatureDistance();
            position = std::int32_t(std::uint32_t(position) - std::uint32_t(trigger->getDetectedPosition()));
        }
        // The difference is taken as an unsigned 32-bit value, as the
        // gates' own detected distances take it.
        gate->setFeatureDistance(float(distanceOf(std::uint32_t(position), parameters.distanceFactor) + base));
        gate->setEndByGate(linkedGate(scheme, parameters.endByGate));
    }
}

void ZENTSoftwareGating::gateAScanIntoScheme(const std::int16_t* samples, ZENTGatingScheme& scheme, bool absolute) const
{
    // An order of its own, so that a re-gating pass in progress keeps the
    // order it started with.
    ZENTSequence<std::uint32_t> order;
    // Checked before anything is written, so that a failed order leaves the scheme untouched.
    if (!computeGateOrder(&order, -1, -1, -1)) {
        return;
    }
    // Starts zeroed, and the evaluation leaves an inactive gate's entries alone, so such a gate is
    // written below as having found nothing.
    GateResults results;
    gateAScan(samples, results, absolute, order);

    const std::uint32_t frequency = std::uint32_t(
        std::max<std::int64_t>(wholeNumberOf(instanceSetting(sampleFrequencyIndex).convert(unitHertz, false)), 0));
    for (std::uint32_t i = 0; i < numberOfGates; ++i) {
        ZENTGate* gate = gateAt(scheme, i);
        if (gate == nullptr) {
            continue;
        }
        const GateParameters& parameters = m_gates[i];
        gate->setIsValid(flagOf(gateSetting(i, GateSetting::isActive)));
        gate->setVelocity(parameters.velocity);
        gate->setSampleFrequency(frequency);
        gate->setPolarity(int(wholeNumberOf(gateSetting(i, GateSetting::polarity))));
        // The scheme gets the threshold as the setting's own fraction, such as 0.5, and not the
        // copy's 1023 in sample units.
        gate->setThreshold(float(numberOf(gateSetting(i, GateSetting::threshold))));

        const std::int16_t amplitude = results.amplitude[i];
        const std::uint16_t position = results.position[i];
        // Zero stands for nothing found, separately for the amplitude and the position.
        gate->setFoundFlags(amplitude != 0, position != 0);
        gate->setDetectedPosition(position);
        gate->setAmplitude(amplitude);

        float base = 0.0f;
        std::int32_t triggerPosition = 0;
        ZENTGate* trigger = linkedGate(scheme, parameters.triggerGate);
        gate->setTriggerGate(trigger);
        if (trigger != nullptr) {
            base = trigger->getFeatureDistance();
            triggerPosition = trigger->getDetectedPosition();
        }

        const std::int32_t start
            = std::int32_t(wholeNumberOf(gateSetting(i, GateSetting::start).convert(unitSamples, false)));
        // A triggered window moves with the trigger's echo: start 50 with an echo at 200 gives
        // 250. Without a trigger the start stands alone. Adding as unsigned avoids signed
        // overflow.
        const std::int32_t windowStart = std::int32_t(std::uint32_t(start) + std::uint32_t(triggerPosition));
        gate->setWindowStart(windowStart);
        std::int32_t windowEnd = 0;
        ZENTGate* endBy = linkedGate(scheme, parameters.endByGate);
        gate->setEndByGate(endBy);
        if (endBy == nullptr) {
            const std::int64_t width = wholeNumberOf(gateSetting(i, GateSetting::width).convert(unitSamples, false));
            windowEnd = std::int32_t(std::uint32_t(windowStart) + std::uint32_t(width));
        } else {
            const std::int64_t end = wholeNumberOf(gateSetting(i, GateSetting::end).convert(unitSignedSamples, false));
            // The end is counted from the end-by gate's echo and the width is ignored: an echo at
            // 400 with an offset of -10 ends the window at 390.
            windowEnd = std::int32_t(std::uint32_t(endBy->getDetectedPosition()) + std::uint32_t(end));
        }
        // An end-by echo can lie ahead of the window, for example an end of 200 against a start of
        // 250. The window then becomes empty at its start.
        if (std::uint32_t(windowEnd) < std::uint32_t(windowStart)) {
            windowEnd = windowStart;
        }
        gate->setWindowEnd(windowEnd);

        // The distances use the start and end clamped by clampWindow, whereas the sample positions
        // above come from the current settings. The trigger's distance in base takes the place of
        // its sample position.
        gate->setWindowStartDistance(float(distanceOf(parameters.start, parameters.distanceFactor) + base));
        gate->setWindowWidthDistance(
            float(distanceOf(std::uint32_t(parameters.end - parameters.start), parameters.distanceFactor)));
        gate->setEdgeLevel(int(parameters.edgeLevel));
        gate->setDepthPeak(int(parameters.depthPeak));
        gate->setDepthFeature(int(parameters.depthFeature));
        gate->setAmplitudePeak(int(parameters.amplitudePeak));

        const std::uint16_t detected = results.detectedPosition[i];
        gate->setFeaturePosition(detected);
        const float difference = float(std::uint32_t(detected) - std::uint32_t(triggerPosition));
        // The product is taken in floating point, so it cannot wrap as a 32-bit integer product
        // would.
        gate->setFeatureDistance(float(parameters.distanceFactor) * difference * float(factorScale) + base);
    }
}
