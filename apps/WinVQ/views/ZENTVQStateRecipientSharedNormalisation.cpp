// The array normalisation: per-element gains from a normalisation scan.
#include "ZENTMessageBox.h"
#include "ZENTString.h"
#include "ZENTVQNormalisationChecker.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateRecipientShared.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::int32_t normalisationThisLevel = 19;
constexpr std::int32_t normalisationReset = 20;
constexpr std::int32_t normaliseIndex = 21;
constexpr std::int32_t normalisationParameters = 26;
constexpr std::int32_t aScanIndex = 28;
constexpr std::int32_t numberArrayElements = 41;
constexpr std::int32_t firstNormalisation = 42;
constexpr std::int32_t onlineState = 170;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitSwitch = 28;

constexpr std::uint32_t beams = ZENTVQNormalisationParameters::maximumBeams;
constexpr double gainLimit = 6.0;

// The typed parameter sends a record and a null through the same ZENTVQSetting constructor. The
// setting refers to the record without owning it.
ZENTVQSetting parametersSetting(std::int32_t instance, ZENTVQNormalisationParameters* record)
{
    return ZENTVQSetting(instance, normalisationParameters, unitPlain, record);
}

} // namespace

bool ZENTVQStateRecipientShared::computeElementGains(
    const ZENTVQNormalisationParameters& record, double* gains, double* mean, double* deviation)
{
    const std::uint32_t count = record.count;
    std::int32_t largest = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        largest = std::max(largest, record.amplitudes[i]);
    }
    // No amplitude above 0, or no beam at all: every gain is 0 dB, and mean and deviation are left
    // untouched. Beyond this point count is at least 1 and the sum below is positive, so neither
    // division is by zero.
    if (largest == 0) {
        std::fill(gains, gains + count, 0.0);
        return true;
    }

    std::vector<double> linear(count, 0.0);
    double sum = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t amplitude = record.amplitudes[i];
        if (amplitude >= 1) {
            // The gain is inversely proportional to the amplitude. Amplitudes 100 and 50 give 0.5
            // and 1; the factor 2 and the largest amplitude cancel out in the scaling.
            linear[i] = 1.0 / (double(amplitude) * (2.0 / double(largest)));
        }
        sum += linear[i];
    }
    // So that the linear gains average 1.
    const double scale = double(count) / sum;
    // Continuing the example, the sum 1.5 gives a scale of 1.333, linear gains of 0.667 and 1.333,
    // and so -3.52 and 2.50 dB.
    double total = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        linear[i] *= scale;
        gains[i] = 20.0 * std::log10(linear[i]);
        total += gains[i];
    }
    // Taken before the clamping, so the statistics describe the gains the scan asked for: in the
    // example a mean of -0.51 dB and a deviation of 3.01 dB.
    const double average = total / double(count);
    double squares = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        squares += (gains[i] - average) * (gains[i] - average);
    }
    if (mean != nullptr) {
        *mean = average;
    }
    if (deviation != nullptr) {
        *deviation = std::sqrt(squares / double(count));
    }

    // Exactly 6 dB either way still counts as within limits. Amplitudes 100 and 10 give -14.8 and
    // 5.2 dB; the first becomes -6 and the result is false. After clamping, the linear gains no
    // longer average 1.
    bool withinLimits = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A beam without amplitude has minus infinity, which clamps too.
        if (gains[i] > gainLimit) {
            gains[i] = gainLimit;
            withinLimits = false;
        } else if (gains[i] < -gainLimit) {
            gains[i] = -gainLimit;
            withinLimits = false;
        }
    }
    return withinLimits;
}

void ZENTVQStateRecipientShared::normalise(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    // Needed by normalisationIndexOfBeam further down, when the gains are handed to the elements.
    m_pingPong.buildTables(*m_state);

    // The C-scan sphere fills the record while it mediates the mirror.
    auto normalisation = std::make_unique<Normalisation>();
    normalisation->amplitudes = std::make_unique<std::int32_t[]>(beams);
    normalisation->deviations = std::make_unique<double[]>(beams);
    normalisation->record.amplitudes = normalisation->amplitudes.get();
    normalisation->record.deviations = normalisation->deviations.get();
    // The member takes over the record before the suggestion publishes its address, so the record
    // outlives this call if something below throws. Moving the pointer does not move the record,
    // so the addresses set above stay valid.
    m_normalisation = std::move(normalisation);
    ZENTVQNormalisationParameters& record = m_normalisation->record;
    suggestOrThrow(parametersSetting(instance, &record));

    const std::uint32_t elements = stored(numberArrayElements).getUnsignedLong();
    // A scan that did not cover exactly the present elements is rejected before any normalisation
    // value has been changed.
    if (record.count != elements) {
        showBox(ZENTMessageBox::styleExclamation, getMessageBoxText(ZENTString("InvalidNormalisationCScan")));
        releaseNormalisation(instance);
        return;
    }

    std::vector<double> gains(beams, 0.0);
    // Stays 0 when no beam has an amplitude (no statistics then).
    double deviation = 0.0;
    // Clamping is reported but does not stop the work; the clamped gains are applied.
    if (!computeElementGains(record, gains.data(), nullptr, &deviation)) {
        showBox(ZENTMessageBox::styleExclamation, getMessageBoxText(ZENTString("NormalisationValueClamped")));
    }

    // Clears all 128 first, so an element that gets no gain below ends at 0 dB and not at a value
    // from an earlier normalisation.
    for (std::int32_t e = 0; e < std::int32_t(beams); ++e) {
        suggestOrThrow(ZENTVQSetting(instance, firstNormalisation + e, unitDecibels, 0.0));
    }
    double largestDeviation = 0.0;
    for (std::uint32_t i = 0; i < elements; ++i) {
        // Gains are numbered by beam and settings by element, so each gain goes through the firing
        // sequence and not straight to index 42 + i.
        if (const std::optional<std::int32_t> index = normalisationIndexOfBeam(std::int32_t(i))) {
            suggestOrThrow(ZENTVQSetting(instance, *index, unitDecibels, gains[i]));
        }
        largestDeviation = std::max(largestDeviation, record.deviations[i]);
    }
    const std::uint32_t current = stored(aScanIndex).getUnsignedLong();
    // gains has 128 entries with zeros past the count, so a current beam beyond the scanned ones
    // shows 0 dB.
    if (current < beams) {
        suggestOrThrow(ZENTVQSetting(instance, normalisationThisLevel, unitDecibels, gains[current]));
    }
    // The last use of record is above; it dangles from here on. What the box reports has been
    // copied to locals, so the record need not live while the operator reads.
    releaseNormalisation(instance);

    ZENTString elementLine;
    elementLine.format(u"\tSensor element gains - \t S.D.: %4.2fdB.", deviation);
    ZENTString sampleLine;
    sampleLine.format(u"\tScan samples - \t\t max. beam S.D.: %4.2f%%.", largestDeviation);
    showBox(ZENTMessageBox::styleInformation,
        getMessageBoxText(ZENTString("NormalisationSetSuccessfully")) + ZENTString("\n\n") + elementLine
            + ZENTString("\n") + sampleLine);

    // Reached only after a completed normalisation: the rejected scan returned earlier, and a
    // refusal has thrown.
    ZENTVQSettingPoster poster;
    poster.post(ZENTVQSetting(instance, onlineState, unitPlain, true));
    poster.post(ZENTVQSetting(instance, normaliseIndex, unitPlain, true));
}

void ZENTVQStateRecipientShared::releaseNormalisation(std::int32_t instance)
{
    // Should the null be refused, the record stays with this recipient, so
    // the stored reference never points at freed memory.
    suggestOrThrow(parametersSetting(instance, static_cast<ZENTVQNormalisationParameters*>(nullptr)));
    m_normalisation.reset();
}

std::uint32_t ZENTVQStateRecipientShared::queryClearNormalisationValues(const ZENTVQSetting& instanceSpecifier)
{
    const std::uint32_t answer = ZENTVQNormalisationChecker::queryClearNormalisationValuesStatic(instanceSpecifier);
    switch (answer) {
    case ZENTVQNormalisationChecker::resultNotAsked:
    case ZENTVQNormalisationChecker::resultKeep:
        return answer;
    case ZENTVQNormalisationChecker::resultClear:
        // The clearing itself happens when accept is told of this setting and calls
        // resetNormalisation. The answer is returned only if the suggestion was not refused.
        suggestOrThrow(ZENTVQSetting(instanceSpecifier.getInstanceIndex(), normalisationReset, unitSwitch, true));
        return answer;
    default:
        throw new ZENTException("Invalid return value from queryClearNormalisationValuesStatic");
    }
}
