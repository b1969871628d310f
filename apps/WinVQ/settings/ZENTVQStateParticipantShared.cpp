/*
 * Judges a proposed shared setting by running it through a chain of index tests, where the first
 * refusal ends the mediation of that setting. Some steps only check, while others propose
 * dependent settings, which must be accepted too. Steps that propose lead elements or sample
 * lengths stand before the ping-pong and period rules that depend on them, so their order matters.
 * getMostInPeriod stands apart from the chain: it solves the period rule for one term instead of
 * testing it.
 */
#include "ZENTVQStateParticipantShared.h"
#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQState.h"
#include "ZENTVQStateIndexRange.h"
#include "ZENTVQStateRuleReads.h"
#include "ZENTVQStateRules.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using ZENTVQStateRuleReads::current;
using ZENTVQStateRuleReads::getIsChanged;
using ZENTVQStateRuleReads::stored;
using ZENTVQStateRules::levelNotice;
using ZENTVQStateRules::log;
using ZENTVQStateRules::valueText;

constexpr std::int32_t probeDelay = 1;
constexpr std::int32_t sampleFrequency = 4;
constexpr std::int32_t encoderCalibrationForward = 5;
constexpr std::int32_t numberArrayElementsAbsolute = 9;
constexpr std::int32_t elementPitchAbsolute = 10;
constexpr std::int32_t apertureButtons = 11;
constexpr std::int32_t optimiseExcitationPattern = 16;
constexpr std::int32_t normalisationSet = 25;
constexpr std::int32_t elementPitchRatio = 31; // Shared.ElPchRt
constexpr std::int32_t firstTransducerLine = 32;
constexpr std::int32_t numberExcitationDivisions = 38;
constexpr std::int32_t gain = 172;
constexpr std::int32_t range = 173;
constexpr std::int32_t defaultMaterialVelocity = 174;
constexpr std::int32_t delay = 175;
constexpr std::int32_t repetitionRate = 177;
constexpr std::int32_t leadInElements = 786;
constexpr std::int32_t leadOutElements = 787;
constexpr std::int32_t aperture = 788;
// Not every instance has a state holding this setting, so participate asks hasState before the
// calibration rule reads it.
constexpr std::int32_t cScanPitchU = 2973;

// Units.
constexpr std::int32_t hertz = 2;
constexpr std::int32_t points = 6;
constexpr std::int32_t metres = 7;
constexpr std::int32_t millimetres = 8;
constexpr std::int32_t decibels = 10;
constexpr std::int32_t clicks = 24;
constexpr std::int32_t ratio = 32;
constexpr std::int32_t apertureCode = 33;
constexpr std::int32_t elements = 34;
constexpr std::int32_t inches = 41;

// Settings whose change runs the ping-pong rule. The aperture has its effect through the lead
// elements that checkAperture proposes.
constexpr std::int32_t pingPongSettings[] = { numberArrayElementsAbsolute, aperture, leadInElements, leadOutElements,
    numberExcitationDivisions, elementPitchRatio, firstTransducerLine, optimiseExcitationPattern };
// The velocity is no term of the period sum, but it ties a length to its number of sample points.
constexpr std::int32_t rangeSettings[]
    = { range, delay, probeDelay, sampleFrequency, defaultMaterialVelocity, repetitionRate };

template <std::size_t n> bool getIsOneOf(std::int32_t index, const std::int32_t (&list)[n])
{
    return std::find(std::begin(list), std::end(list), index) != std::end(list);
}

std::uint32_t storedIn(const ZENTVQSetting& context, std::int32_t index, std::int32_t unit)
{
    return stored(context, index).convert(unit, false).getUnsignedLong();
}

} // namespace

ZENTVQStateParticipantShared::ZENTVQStateParticipantShared()
{
    setIndexRange(m_indices, ZENTVQSharedState::block.first, ZENTVQSharedState::block.last);
}

bool ZENTVQStateParticipantShared::participate(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    const std::int32_t unit = setting.getUnit();
    if (index == normalisationSet && !checkNormalisationGates(setting)) {
        return false;
    }
    // Without a C-scan pitch there is nothing to compare with, and the calibration passes, as no
    // later step tests its index.
    if (index == encoderCalibrationForward && setting.hasState(cScanPitchU)) {
        return checkEncoderCalibration(setting);
    }
    if (index == aperture && unit == millimetres && !getIsRepresentable(setting, apertureCode)) {
        return false;
    }
    // The button value is used directly as the aperture code.
    if (index == apertureButtons
        && !propose(ZENTVQSetting(setting.getInstanceIndex(), aperture, apertureCode, setting.getUnsignedLong()))) {
        return false;
    }
    // The stored number is proposed again as a code without conversion, which relies on the
    // aperture being stored as a code. The same code can stand for another length once the pitch
    // changes.
    if (index == elementPitchAbsolute
        && !propose(ZENTVQSetting(
            setting.getInstanceIndex(), aperture, apertureCode, stored(setting, aperture).getUnsignedLong()))) {
        return false;
    }
    // Has to come before the ping-pong rule below, which reads the lead elements proposed here.
    if (index == aperture && getIsChanged(setting, false) && !checkAperture(setting)) {
        return false;
    }
    // A new velocity re-expresses only range and delay; a new sampling frequency, below, also
    // re-expresses the probe delay.
    if (index == defaultMaterialVelocity && getIsChanged(setting, true)
        && !reproposeInSamples(setting, { range, delay })) {
        return false;
    }
    if (index == sampleFrequency && getIsChanged(setting, true)
        && !(reproposeInSamples(setting, { range, delay }) && reproposeInSamples(setting, { probeDelay }))) {
        return false;
    }
    if (getIsOneOf(index, pingPongSettings) && !decidePingPongBasedSetting(setting)) {
        return false;
    }
    if (getIsOneOf(index, rangeSettings) && !checkRangeBasedSetting(setting)) {
        return false;
    }
    if (index == gain && !checkGain(setting)) {
        return false;
    }
    if (index == elementPitchRatio && (unit == millimetres || unit == inches) && !getIsRepresentable(setting, ratio)) {
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantShared::checkNormalisationGates(const ZENTVQSetting& setting)
{
    for (std::uint32_t gate = 1; gate < ZENTVQStateRules::gateCount; ++gate) {
        // Gate 1 must be active and the later ones inactive; gate 0 is not looked at. The first
        // gate that differs ends the loop, so at most one box appears.
        if (ZENTVQStateRules::getIsGateActive(setting, gate) != (gate == 1)) {
            const ZENTString text = getMessageBoxText(ZENTString("InvalidNormalisationGateConfiguration"));
            // Declared before the box, so the lock is released only after the box pointer has been
            // destroyed.
            ZENTRenderRequestLock lock;
            ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
            box->show(ZENTMessageBox::styleInformation, text);
            return false;
        }
    }
    return true;
}

// A pitch of 0.3 mm gives 3333 whole pitches per metre: 3333 clicks are refused, 3334 accepted.
bool ZENTVQStateParticipantShared::checkEncoderCalibration(const ZENTVQSetting& setting)
{
    const std::uint32_t clicksPerMetre = setting.convert(clicks, false).getUnsignedLong();
    const double pitch = stored(setting, cScanPitchU).convert(metres, false).getDouble();
    // A pitch of zero (or one that is not a length) has no number of pitches
    // per metre to compare with: refused.
    if (!(pitch > 0.0)) {
        return false;
    }
    // Compared as doubles, so that a very fine pitch (more pitches than an
    // unsigned 32-bit number holds) is refused rather than wrapped.
    return std::trunc(1.0 / pitch) < double(clicksPerMetre);
}

// The comparison is exact, without tolerance. With an element pitch of 0.5 mm, a length of 1.2 mm
// is no whole number of pitches, so it comes back as another length and is refused.
bool ZENTVQStateParticipantShared::getIsRepresentable(const ZENTVQSetting& setting, std::int32_t unit)
{
    const double back = setting.convert(unit, false).convert(setting.getUnit(), false).getDouble();
    return back == setting.getDouble();
}

// An aperture of 16 elements gives a lead-in of 8 and a lead-out of 7, one of 5 gives 2 and 1. If
// the lead-in is refused, the lead-out is not proposed.
bool ZENTVQStateParticipantShared::checkAperture(const ZENTVQSetting& setting)
{
    const std::uint32_t count = setting.convert(elements, false).getUnsignedLong();
    const std::int32_t instance = setting.getInstanceIndex();
    // Under two elements the lead-out wraps to the largest unsigned number,
    // which the bounds check refuses.
    return propose(ZENTVQSetting(instance, leadInElements, elements, count / 2))
        && propose(ZENTVQSetting(instance, leadOutElements, elements, count / 2 - 1));
}

bool ZENTVQStateParticipantShared::reproposeInSamples(
    const ZENTVQSetting& setting, std::initializer_list<ZENTVQSettingIndex> indices)
{
    for (ZENTVQSettingIndex index : indices) {
        // The two conversions differ on purpose: false reads the points as a length under the
        // stored frequency and velocity, true turns that length into points under the ones being
        // mediated. Doubling the frequency thus turns 1000 points into 2000 for the same length.
        const ZENTVQSetting length = stored(setting, index).convert(millimetres, false);
        if (!propose(length.convert(points, true))) {
            return false;
        }
    }
    return true;
}

// At 100 MHz and 10 kHz a period holds 10000 samples: a total of 9999 passes, 10000 is refused.
bool ZENTVQStateParticipantShared::checkRangeBasedSetting(const ZENTVQSetting& setting)
{
    // The terms are read from the stored settings, with the one that the
    // setting stands for replaced by it. A proposed velocity replaces none,
    // and its mark as the mediation's temporary setting stays as it is.
    const std::int32_t index = setting.getSettingIndex();
    auto term = [&](std::int32_t termIndex, std::int32_t unit) {
        return index == termIndex ? setting.convert(unit, false).getUnsignedLong() : storedIn(setting, termIndex, unit);
    };
    const std::uint32_t prf = term(repetitionRate, hertz);
    const std::uint32_t sr = term(sampleFrequency, hertz);
    const std::uint32_t pd = term(probeDelay, points);
    const std::uint32_t d = term(delay, points);
    const std::uint32_t r = term(range, points);
    // Guards the division below; a rate under 1 Hz can arrive here as zero after the conversion to
    // a whole number.
    if (prf == 0) {
        return false;
    }
    const std::uint32_t maxSamples = sr / prf;
    // Summed in 64 bits: terms beyond their bounds must not wrap into range.
    const std::uint64_t total = std::uint64_t(pd) + d + r;
    if (total < maxSamples) {
        return true;
    }
    log(levelNotice, u"Shared participant Range Based Setting failed to set index %d to value %s\n", index,
        valueText(setting));
    log(levelNotice, u"MaxSamples %d (sr %d / prf %d) Total %lld (pd %d + d %d + r %d + dt %d)\n", maxSamples, sr, prf,
        total, pd, d, r, 0);
    return false;
}

// Uses the same strict comparison as checkRangeBasedSetting, so a result is the largest value that
// rule still accepts for the stored terms.
std::optional<ZENTVQSetting> ZENTVQStateParticipantShared::getMostInPeriod(
    const ZENTVQSetting& context, std::int32_t index)
{
    const std::uint64_t sr = storedIn(context, sampleFrequency, hertz);
    const std::uint64_t prf = storedIn(context, repetitionRate, hertz);
    const std::uint64_t pd = storedIn(context, probeDelay, points);
    const std::uint64_t d = storedIn(context, delay, points);
    const std::uint64_t r = storedIn(context, range, points);
    const std::int32_t instance = context.getInstanceIndex();
    // The terms must sum to less than the samples of one period (as
    // checkRangeBasedSetting asks).
    const auto lengthLeft = [&](std::uint64_t others) -> std::optional<ZENTVQSetting> {
        // The test also keeps the unsigned subtraction below from wrapping when the other terms
        // already fill the period.
        if (prf == 0 || sr / prf < others + 1) {
            return std::nullopt;
        }
        // With 10000 samples and 4000 taken by the others, 5999 are left: the total of 9999 stays
        // just under the period. The cap keeps the result within the setting's 32 bits.
        const std::uint64_t most = std::min<std::uint64_t>(sr / prf - others - 1, 0xFFFFFFFFu);
        return ZENTVQSetting(instance, index, points, std::uint32_t(most));
    };
    switch (index) {
    case range:
        return lengthLeft(pd + d);
    case delay:
        return lengthLeft(pd + r);
    case repetitionRate: {
        // The period must hold at least one sample more than the sum. At 100 MHz a sum of 9999
        // allows 10000 Hz. Adding one also keeps the divisor from being zero.
        const std::uint64_t most = std::min<std::uint64_t>(sr / (pd + d + r + 1), 0xFFFFFFFFu);
        if (most == 0) {
            return std::nullopt;
        }
        return ZENTVQSetting(instance, index, hertz, std::uint32_t(most));
    }
    default:
        return std::nullopt;
    }
}

// With 128 elements, a lead-in of 8 and a lead-out of 7, 113 elements remain; a pitch ratio of 2
// leaves 56 effective ones.
bool ZENTVQStateParticipantShared::decidePingPongBasedSetting(const ZENTVQSetting& setting)
{
    const std::uint32_t leadIn = current(setting, leadInElements).getUnsignedLong();
    const std::uint32_t leadOut = current(setting, leadOutElements).getUnsignedLong();
    const std::uint32_t count = current(setting, numberArrayElementsAbsolute).getUnsignedLong();
    const std::int32_t pitchRatio = std::int32_t(current(setting, elementPitchRatio).getUnsignedLong());
    const std::int32_t divisions = std::int32_t(current(setting, numberExcitationDivisions).getUnsignedLong());
    // Must precede the division below, which a ratio of zero would break.
    if (pitchRatio < 1) {
        log(levelNotice, u"decidePingPongBasedSetting pitchRatio < 1 (will be adjusted by bounds check)\n");
        return false;
    }
    // The subtraction is unsigned and may wrap; the cast makes the result negative again. 10
    // elements with leads of 8 and 7 give -5, which the next test refuses.
    const std::int32_t effective = std::int32_t(count - leadIn - leadOut) / pitchRatio;
    if (effective < 1) {
        log(levelNotice,
            u"decidePingPongBasedSetting rejected setting index %d change to %s because effective elements would be "
            u"%d\n",
            setting.getSettingIndex(), valueText(setting), effective);
        return false;
    }
    // Only an optimised excitation pattern needs more effective elements than divisions: with 56
    // elements, 55 divisions pass and 56 do not.
    if (current(setting, optimiseExcitationPattern).getBool() && effective <= divisions) {
        log(levelNotice,
            u"decidePingPongBasedSetting rejected setting index %d change to %s because effective elements of %d is "
            u"less than or equal to excitation divisions of %d\n",
            setting.getSettingIndex(), valueText(setting), effective, divisions);
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantShared::checkGain(const ZENTVQSetting& setting)
{
    const double decibelsValue = setting.convert(decibels, false).getDouble();
    // Both ends are allowed. Written as a test for acceptance, it also refuses a value that is not
    // a number.
    if (decibelsValue >= 0.0 && decibelsValue <= maxGainDecibels) {
        return true;
    }
    log(levelNotice, u"Shared participant gain of %s is not between 0 and maxGainDecibels\n", valueText(setting));
    return false;
}
