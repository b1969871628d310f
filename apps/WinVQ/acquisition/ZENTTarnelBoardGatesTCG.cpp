// The board's hardware gates and its time-corrected gain: committed gate
// settings into the card's gate records, and the TCG curves (flat, gradient
// or custom points) into the card as blocks of 8-bit codes, plain or
// normalised per A-scan position.

#include "ZENTTarnelBoard.h"

#include "ZENTBasicMaths.h"
#include "ZENTTNDelayNormalisation.h"
#include "ZENTTarnelBoardCheck.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQSetting.h"

#include "ZENTTN.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Setting indices read here.
constexpr std::int32_t sampleFrequencyIndex = 4;
constexpr std::int32_t sharedFirstIndex = 1;
constexpr std::int32_t normaliseIndex = 21;
constexpr std::int32_t aScanIndexIndex = 28;
constexpr std::int32_t gainIndex = 172;
constexpr std::int32_t triggerPointIndex = 23952;
constexpr std::int32_t tcgActiveStateIndex = 23954;
constexpr std::int32_t logGradientIndex = 23955;
constexpr std::int32_t customNumberOfPointsIndex = 23962;
// Point p, counted from 0, has its depth at firstDepthIndex + 2p and its gain at
// firstDeltaGainIndex + 2p: point 3 uses 23969 and 23970.
constexpr std::int32_t firstDepthIndex = 23963;
constexpr std::int32_t firstDeltaGainIndex = 23964;
constexpr std::int32_t maximumCustomPoints = 16;

// Unit codes.
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitMetresPerSecond = 9;
constexpr std::int32_t unitDecibelsPerSample = 12;
constexpr std::int32_t unitThreshold = 21;

// Words of the driver's gate record.
constexpr unsigned wordStart = 1;
constexpr unsigned wordEnd = 2;
constexpr unsigned wordThreshold = 3;
constexpr unsigned wordTrigger = 4;
constexpr unsigned wordPolarity = 5;
constexpr unsigned wordEdgeLevel = 6;
constexpr unsigned wordDepthFeature = 7;
constexpr unsigned wordActive = 8;
constexpr unsigned wordAmplitudePeak = 9;
constexpr unsigned wordDepthPeak = 10;

// The settings' "no gate" and the driver's.
constexpr std::uint32_t settingsNoGate = 8;
// Tied to the factor 2048 (2 to the power 11) in the velocity case of applyGateSetting: change one
// and the other must follow, or times of flight come out scaled.
constexpr std::uint32_t timeOfFlightShift = 11;

// Codes of the normalised loads: the mode and the codes per block by the
// number of A-scans per B-scan.
constexpr std::uint32_t plainBufferSize = 32768;
constexpr std::uint32_t plainStepLimit = 32768;
// A normalisation factor becomes an offset in codes through its logarithm: a factor of 10 adds
// 63.3 codes, 2 adds about 19.1 and 1 adds nothing.
constexpr double normalisationCodesPerDecade = 63.3;

using ZENTTarnelBoardCheck::check;

// A level in codes as the card takes it: rounded half away from zero and
// clamped to 0-255 (no level, NaN, is 0).
std::uint16_t toCode(double codes)
{
    // The test is written as "not greater" because every ordered comparison with NaN is false;
    // codes <= 0.0 would let NaN through to the rounding.
    if (!(codes > 0.0)) {
        return 0;
    }
    // Tested before rounding, so that an infinite or huge level never reaches the conversion to
    // int.
    if (codes >= double(ZENTTarnelBoard::tcgCodeLimit)) {
        return std::uint16_t(ZENTTarnelBoard::tcgCodeLimit);
    }
    return std::uint16_t(std::min<int>(ZENTBasicMaths::round(codes), int(ZENTTarnelBoard::tcgCodeLimit)));
}

float decibelsToCodes(double decibels)
{
    // The result stays an unrounded float: toCode rounds only after the normalisation offset has
    // been added, so the two are rounded once, together.
    return float(decibels * ZENTTarnelBoard::tcgCodesPerDecibel);
}

// A segment of the custom curve from (s0, l0) to (s1, l1), in samples and
// dB, where it crosses limit.
std::int64_t crossing(std::int64_t s0, double l0, std::int64_t s1, double l1, double limit)
{
    // From (100, 70 dB) to (200, 90 dB) with limit 80 this gives 100 + 100 x 10 / 20 = 150. The
    // two levels must differ; clipEnd ensures it by calling only when they lie strictly on
    // opposite sides of the limit.
    return s0 + std::int64_t(std::trunc(double(s1 - s0) * (limit - l0) / (l1 - l0)));
}

// Clips one end (sample, level) of the segment from (s0, l0) to (s1, l1) to
// 0-80 dB: an end beyond a limit moves to where the line crosses it, or,
// when the other end (at otherLevel) is beyond it too, holds the limit.
void clipEnd(
    std::int64_t& sample, double& level, double otherLevel, std::int64_t s0, double l0, std::int64_t s1, double l1)
{
    // A level cannot be both above the maximum and below 0, so at most one limit applies. The sign
    // of limit tells the upper one from the lower and turns the comparisons round.
    for (const double limit : { ZENTTarnelBoard::tcgMaximumDecibels, 0.0 }) {
        const bool beyond = limit > 0.0 ? level > limit : level < limit;
        if (!beyond) {
            continue;
        }
        // Strict on purpose: another end exactly on the limit does not count as within. A segment
        // from 80 to 90 dB therefore keeps its end sample and becomes flat at 80.
        const bool otherWithin = limit > 0.0 ? otherLevel < limit : otherLevel > limit;
        if (otherWithin) {
            sample = crossing(s0, l0, s1, l1, limit);
        }
        level = limit;
        return;
    }
}

} // namespace

// --- gates ---------------------------------------------------------------------

std::uint32_t ZENTTarnelBoard::toDriverPolarity(std::uint32_t polarity)
{
    if (polarity > 2) {
        // Thrown as a pointer, like the board's other exceptions: a handler must catch the pointer
        // type and delete it.
        throw new ZENTExceptionTarnelBoardParameterConversionFail;
    }
    return polarity;
}

std::uint32_t ZENTTarnelBoard::toDriverPeakCode(std::uint32_t peak)
{
    if (peak > 15) {
        throw new ZENTExceptionTarnelBoardParameterConversionFail;
    }
    // A rotation of the 16 codes: 0 becomes 15, 1 becomes 0 and 15 becomes 14, so no two settings
    // share a driver code.
    return peak == 0 ? 15 : peak - 1;
}

// Counts the enabled gates below this one, which is the index of the gate's word in a raw scan
// slot. With gates 0, 2 and 3 enabled, gate 3 is slot 2. A disabled gate gets a number too (gate 1
// gives 1, the slot of gate 2), so a caller that needs the gate's own word must also test
// m_gateEnabled, as fillGateResults does.
std::int32_t ZENTTarnelBoard::getEnabledGateSlot(std::uint32_t gate) const
{
    if (gate >= gateCount) {
        return -1;
    }
    std::int32_t slot = 0;
    for (std::uint32_t g = 0; g < gate; ++g) {
        slot += m_gateEnabled.getAt(g) ? 1 : 0;
    }
    return slot;
}

// Splits the setting index into gate and field, changes that field in the gate's record and writes
// the whole record back. The velocity case changes only the board's own time-of-flight factors.
// followEndByGate also comes through here, with a width it has worked out.
void ZENTTarnelBoard::applyGateSetting(const ZENTVQSetting& setting)
{
    const std::int32_t relative = setting.getSettingIndex() - firstGateSettingIndex;
    if (relative < 0 || relative >= settingsPerGate * std::int32_t(gateCount)) {
        throw new ZENTExceptionTarnelBoardInvalidGateSetting;
    }
    const auto gate = std::uint32_t(relative / settingsPerGate);
    const std::int32_t field = relative % settingsPerGate;
    const auto card = static_cast<std::int32_t>(m_cardIndex);

    std::uint32_t record[TN_GATE_RECORD_WORDS] = {};
    // Read first because TN_AddGate takes a complete record: the words this setting does not touch
    // must go back as the card has them.
    check(TN_GetGate(card, gate, record));

    switch (field) {
    case 0: { // IsActive
        const bool enabled = setting.getBool();
        m_gateEnabled[gate] = enabled;
        m_enabledGateCount = 0;
        // Counted afresh instead of stepped up or down, so that committing the same state twice
        // does not shift the count.
        for (std::uint32_t g = 0; g < gateCount; ++g) {
            m_enabledGateCount += m_gateEnabled.getAt(g) ? 1 : 0;
        }
        // Switching one gate moves the slots of all higher ones, so both cached slots are renewed
        // here. A gate index out of range gives -1, which turns into the largest unsigned value
        // and so fails fillProfile's test against profileWords.
        m_lockToTriggerGateSlot = std::uint32_t(getEnabledGateSlot(m_lockToTriggerGateIndex));
        m_maxPeakGateSlot = std::uint32_t(getEnabledGateSlot(m_maxPeakGateIndex));
        record[wordActive] = enabled ? 1 : 0;
        break;
    }
    case 1: { // Velocity: the time of flight of n samples is (n x multiplier) >> 11 in 1/524288 m.
        const double velocity = setting.convert(unitMetresPerSecond, false).getDouble();
        const double frequency = double(ZENTVQSetting(m_instanceIndex)
                                            .getCurrentSetting(sampleFrequencyIndex)
                                            .convert(unitHertz, false)
                                            .getUnsignedLong());
        // Half the velocity, since the sound goes there and back. At 5920 m/s and 100 MHz one
        // sample is 0.0000296 m, which gives 31782; 1000 samples are then (1000 x 31782) >> 11 =
        // 15518 units, about 29.6 mm.
        const double multiplier = std::trunc(0.5 * velocity / frequency * 524288.0 * 2048.0);
        // A frequency of 0 or a wild velocity gives no time at all rather
        // than an undefined conversion.
        m_timeOfFlightMultipliers[gate]
            = multiplier >= 0.0 && multiplier <= double(std::numeric_limits<std::uint32_t>::max())
            ? std::uint32_t(multiplier)
            : 0u;
        m_timeOfFlightShifts[gate] = timeOfFlightShift;
        break;
    }
    case 2: { // TriggeredByIndex
        std::uint32_t trigger = setting.getUnsignedLong();
        // A gate cannot trigger itself: the request is dropped before anything is written, and the
        // earlier trigger stays both on the card and in m_triggerGates.
        if (trigger == gate) {
            return;
        }
        if (trigger == settingsNoGate) {
            trigger = TN_NO_TRIGGER_GATE;
        }
        record[wordTrigger] = trigger;
        // Kept in the driver's form, so "no trigger" is TN_NO_TRIGGER_GATE here and not the
        // settings' 8.
        m_triggerGates[gate] = trigger;
        break;
    }
    case 3: { // Start: the width stays.
        // Taken before the start is overwritten, because the card stores an end and not a width. A
        // gate from 100 to 150 moved to 300 ends at 350.
        const std::uint32_t width = record[wordEnd] - record[wordStart];
        record[wordStart] = setting.convert(unitSamples, false).getUnsignedLong();
        record[wordEnd] = record[wordStart] + width;
        break;
    }
    case 4: // Width
        record[wordEnd] = record[wordStart] + setting.convert(unitSamples, false).getUnsignedLong();
        break;
    case 5: // Threshold
        // Full scale is 2047 and the fraction is cut off: 0.5 becomes 1023. fillGateResults
        // divides by 2047 again and so shows about 0.4998.
        record[wordThreshold] = std::uint32_t(std::trunc(setting.convert(unitThreshold, false).getDouble() * 2047.0));
        break;
    case 6:
        record[wordPolarity] = toDriverPolarity(setting.getUnsignedLong());
        break;
    case 7:
        record[wordAmplitudePeak] = toDriverPeakCode(setting.getUnsignedLong());
        break;
    case 8:
        record[wordDepthPeak] = toDriverPeakCode(setting.getUnsignedLong());
        break;
    case 9: { // DepthFeature
        const std::uint32_t feature = setting.getUnsignedLong();
        // A larger value is ignored without an exception, unlike a bad polarity or peak code: the
        // word read from the card goes back unchanged.
        if (feature <= 2) {
            record[wordDepthFeature] = feature;
        }
        break;
    }
    case 10:
        record[wordEdgeLevel] = setting.getUnsignedLong();
        break;
    default: // EndBy and End: the card's end follows start and width.
        break;
    }

    if (TN_AddGate(card, record) == 0) {
        ZENTTarnelBoardLog::format(5, u"TN_AddGate failed with error %S\n", TN_GetCodeString(TN_GetLastError()));
    }
}

// --- TCG -------------------------------------------------------------------------

void ZENTTarnelBoard::applyTCG(const ZENTVQSetting& /*setting*/)
{
    // The argument is not used: everything is read from the current settings, so a change to any
    // setting the curve depends on can be applied by the same call. Without an instance, without
    // the state, or with a mode other than 0 and 1, the curve is flat.
    const ZENTVQSetting instance(m_instanceIndex);
    if (m_instanceIndex != 0 && instance.hasState(tcgActiveStateIndex)) {
        const std::uint32_t mode = instance.getCurrentSetting(tcgActiveStateIndex).getUnsignedLong();
        if (mode == 0) {
            loadGradientTCG();
            return;
        }
        if (mode == 1) {
            loadCustomTCG();
            return;
        }
    }
    loadFlatTCG();
}

void ZENTTarnelBoard::applyDelayNormalisation()
{
    ZENTCriticalSectionLock lock(m_lock);
    // While a scan runs nothing is loaded, and the card keeps the curve it has.
    if (!getIsScanning()) {
        applyTCG(ZENTVQSetting(m_instanceIndex));
    }
}

// The base level in dB of all three curves: the flat one holds it, the gradient starts from it and
// the custom one adds it to each point's gain.
double ZENTTarnelBoard::readGain() const
{
    const ZENTVQSetting gain = ZENTVQSetting(m_instanceIndex).getCurrentSetting(gainIndex);
    ZENTValue value;
    return gain.getValue(value, true).getDouble();
}

std::uint32_t ZENTTarnelBoard::readNumberOfSamples(std::int32_t card) const
{
    std::uint32_t samples = 0;
    check(TN_GetNumberOfSamples(card, &samples));
    return samples;
}

void ZENTTarnelBoard::setTCGTrigger(std::int32_t card) const
{
    // Used by the gradient and custom curves; the flat one does not consult the setting and passes
    // 1.
    const bool triggerPoint = ZENTVQSetting(m_instanceIndex).getCurrentSetting(triggerPointIndex).getBool();
    check(TN_SetTCGTriggerEvent(card, triggerPoint ? 0 : 1));
}

// Takes one level in codes per sample and replaces the card's curve with TCG switched off, so that
// it is not in use while its codes are exchanged. The three loaders all end here, which keeps that
// order in one place.
void ZENTTarnelBoard::loadCurve(std::int32_t card, const std::vector<float>& curve)
{
    check(TN_SetTCGEnable(card, 0));
    loadNormalisedTCG(std::uint32_t(card), curve.data(), std::uint32_t(curve.size()));
    check(TN_SetTCGEnable(card, 1));
}

void ZENTTarnelBoard::loadFlatTCG()
{
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    const std::uint32_t n = readNumberOfSamples(card);
    check(TN_SetTCGTriggerEvent(card, 1));
    const std::vector<float> curve(n, decibelsToCodes(readGain()));
    loadCurve(card, curve);
}

void ZENTTarnelBoard::loadGradientTCG()
{
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    const std::uint32_t n = readNumberOfSamples(card);
    setTCGTrigger(card);
    const double start = readGain();
    const double slope = ZENTVQSetting(m_instanceIndex)
                             .getCurrentSetting(logGradientIndex)
                             .convert(unitDecibelsPerSample, false)
                             .getDouble();
    // The level one sample past the last; it alone decides whether the ramp must be cut short.
    const double end = double(n) * slope + start;

    // The ramp lasts k samples; beyond a limit the rest holds it.
    double ramp = double(n);
    double held = 0.0;
    if (end > tcgMaximumDecibels) {
        // With 1000 samples, a start of 20 dB and 0.125 dB per sample the end would be 145 dB, so
        // the ramp lasts (80 - 20) / 0.125 = 480 samples: sample 479 has 79.875 dB and the rest
        // 80.
        ramp = std::trunc((tcgMaximumDecibels - start) / slope);
        held = tcgMaximumDecibels;
    } else if (end < 0.0) {
        ramp = std::trunc(-start / slope);
        held = 0.0;
    }
    // The clamp also takes in a slope of 0: a start of 90 dB then divides to minus infinity, k is
    // 0 and the whole curve holds 80 dB. It must come before the conversion, which is undefined
    // for such values.
    const auto k = std::uint32_t(std::clamp(ramp, 0.0, double(n)));

    std::vector<float> curve(n, decibelsToCodes(held));
    for (std::uint32_t i = 0; i < k; ++i) {
        curve[i] = decibelsToCodes(start + double(i) * slope);
    }
    loadCurve(card, curve);
}

void ZENTTarnelBoard::loadCustomTCG()
{
    const auto card = static_cast<std::int32_t>(m_cardIndex);
    const std::uint32_t n = readNumberOfSamples(card);
    setTCGTrigger(card);
    const ZENTVQSetting instance(m_instanceIndex);
    const double base = readGain();
    // At least one point, because point 0 is read unconditionally; with only that one the loop
    // does not run and the curve is flat at its clamped level. Clamping while still unsigned keeps
    // a huge count from turning negative.
    const auto points = std::int32_t(std::clamp<std::uint32_t>(
        instance.getCurrentSetting(customNumberOfPointsIndex).getUnsignedLong(), 1u, maximumCustomPoints));
    // Signed and 64 bits wide, so that differences between depths in any order come out right.
    auto depth = [&](std::int32_t p) {
        return std::int64_t(
            instance.getCurrentSetting(firstDepthIndex + 2 * p).convert(unitSamples, false).getUnsignedLong());
    };
    auto level
        = [&](std::int32_t p) { return instance.getCurrentSetting(firstDeltaGainIndex + 2 * p).getDouble() + base; };

    std::vector<float> curve(n, 0.0f);
    // The next free place in the curve. Segments are written one after another from sample 0, so
    // depths count only through their differences.
    std::uint32_t next = 0;
    std::int64_t fromSample = depth(0);
    double fromLevel = level(0);
    double lastLevel = std::clamp(fromLevel, 0.0, tcgMaximumDecibels);
    for (std::int32_t p = 1; p < points; ++p) {
        const std::int64_t toSample = depth(p);
        const double toLevel = level(p);

        // Clip the segment to 0-80 dB: an end beyond a limit moves to where
        // the line crosses it, or holds the limit when the line never does.
        std::int64_t s0 = fromSample;
        double l0 = fromLevel;
        std::int64_t s1 = toSample;
        double l1 = toLevel;
        clipEnd(s0, l0, toLevel, fromSample, fromLevel, toSample, toLevel);
        clipEnd(s1, l1, fromLevel, fromSample, fromLevel, toSample, toLevel);

        // Points at the same or a decreasing depth write nothing but still move the starting point
        // on: two points at one depth make a step in the level.
        if (s0 < s1) {
            const std::int64_t count = s1 - s0 + 1;
            for (std::int64_t j = 0; j < count && next < n; ++j) {
                // The segment's end level is left to whatever follows. From (0, 10 dB) to (3, 18
                // dB) count is 4 and the levels are 10, 12, 14 and 16; 18 comes from the next
                // segment or the final fill.
                curve[next++] = decibelsToCodes((double(j) / double(count)) * (l1 - l0) + l0);
            }
        }
        // Continues from the clipped end and not from the point itself, so the samples between a
        // crossing and its point belong to the next segment.
        fromSample = s1;
        fromLevel = l1;
        lastLevel = l1;
    }
    // Holds the last level to the end of the A-scan; nothing is left to fill when the points
    // reached past it.
    std::fill(curve.begin() + next, curve.end(), decibelsToCodes(lastLevel));
    loadCurve(card, curve);
}

// Serves plain loads too. It settles mode, block size and step, fills the blocks through
// fillTCGBlock and sends them. The layout is one plain block, one block per A-scan, or a single
// block for the A-scan on show when the delay normalisation is armed. The curve is only borrowed,
// so it must outlive the call.
bool ZENTTarnelBoard::loadNormalisedTCG(std::uint32_t card, const float* curve, std::uint32_t length)
{
    const auto c = static_cast<std::int32_t>(card);
    const ZENTVQSetting instance(m_instanceIndex);
    const std::uint32_t n = readNumberOfSamples(c);
    // The tables first, so that the count belongs to the tables the blocks
    // are filled from.
    m_pingPong.buildTables(*instance.getState(sharedFirstIndex));
    const auto aScans = std::uint32_t(std::max(m_pingPong.getNumberOfAScansPerBScan(), 0));

    TCGBlock block;
    block.mode = 0;
    block.blockSize = tcgPlainBlockSize;
    block.step = 1;
    block.curveLength = length;
    block.curve = curve;
    std::uint32_t blocks = 1;

    if (!instance.getCurrentSetting(normaliseIndex).getBool()) {
        // A longer A-scan gives every second sample's code: 50000 samples make 25000 codes, which
        // fit in plainBufferSize.
        if (n > plainStepLimit) {
            block.step = 2;
        }
        block.codes.assign(plainBufferSize, 0);
        fillTCGBlock(block, 0, 0, false);
    } else {
        // More A-scans get shorter blocks, so the total stays bounded: 32 x 8192 and 64 x 4096 are
        // both 262144 codes.
        if (aScans <= 32) {
            block.mode = 1;
            block.blockSize = 8192;
        } else if (aScans <= 64) {
            block.mode = 2;
            block.blockSize = 4096;
        } else {
            block.mode = 3;
            block.blockSize = 2048;
        }
        // Rounded up so that the whole A-scan fits in a block: 10000 samples in blocks of 4096
        // give step 3 and 3334 codes. Never 0, since the step is a divisor below.
        block.step = std::max<std::uint32_t>((n + block.blockSize - 1) / block.blockSize, 1);
        if (m_delayNormalisation == nullptr || !m_delayNormalisation->getIsArmed()) {
            block.codes.assign(std::size_t(aScans + 1) * block.blockSize, 0);
            for (std::uint32_t k = 0; k < aScans; ++k) {
                fillTCGBlock(block, k * block.blockSize, m_pingPong.getAScanIndex(std::int32_t(k)), true);
            }
            blocks = aScans;
        } else {
            // One block for the A-scan on show, as long as the codes the
            // curve gives at this step (one per step, the last part step
            // included), never shorter than the card's n + 8 samples.
            const std::uint32_t codesOfCurve = (length + block.step - 1) / block.step;
            block.mode = 0;
            // The curve's count wins when the division drops more than the 8 extra samples make
            // up. With 20483 samples and step 11, (n + 8) / 11 is 1862, but the curve gives 1863
            // codes.
            block.blockSize = std::max((n + 8) / block.step, codesOfCurve);
            block.codes.assign(block.blockSize, 0);
            fillTCGBlock(block, 0, std::int32_t(instance.getCurrentSetting(aScanIndexIndex).getUnsignedLong()), true);
        }
    }

    // Mode and step are announced once for all blocks, which then follow in order, each of
    // blockSize codes, before the finish call closes the load.
    TN_SetTCGNormalisedStart(c, block.mode, block.step);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        TN_SetTCGValuesNormalised(c, block.codes.data() + std::size_t(b) * block.blockSize, block.blockSize);
    }
    TN_SetTCGNormalisedFinish(c);
    return true;
}

void ZENTTarnelBoard::fillTCGBlock(TCGBlock& block, std::uint32_t offset, std::int32_t position, bool normalised) const
{
    double offsetCodes = 0.0;
    if (normalised) {
        // The position goes through the ping-pong sequence to the element whose factor applies. A
        // factor of 0 gives minus infinity and a negative one NaN; toCode turns both into code 0.
        const float factor = m_normalisationFactors.getAt(std::uint32_t(m_pingPong.getSequenceElement(position)));
        offsetCodes = std::log10(double(factor)) * normalisationCodesPerDecade;
    }
    if (offset >= block.codes.size()) {
        return;
    }
    // Bounded by the buffer as well as the block, so a block that would run past the end of codes
    // is cut short.
    const std::size_t room = std::min<std::size_t>(block.blockSize, block.codes.size() - offset);
    std::uint16_t* codes = block.codes.data() + offset;
    const std::uint32_t step = std::max<std::uint32_t>(block.step, 1);

    std::size_t written = 0;
    // Stays 0 when the curve is empty, and the whole block is then filled with code 0.
    float last = 0.0f;
    // The index is 64 bits wide so that adding the step cannot wrap before it passes curveLength.
    for (std::uint64_t i = 0; i < block.curveLength && written < room; i += step) {
        last = block.curve[i];
        codes[written++] = toCode(double(last) + offsetCodes);
    }
    const std::uint16_t rest = toCode(std::trunc(double(last)));
    std::fill(codes + written, codes + room, rest);
}
