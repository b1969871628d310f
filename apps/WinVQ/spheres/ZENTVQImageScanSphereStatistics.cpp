// The image-scan sphere's statistics of the samples inside a defect
// primitive: mean, maximum and minimum, the spread, and the areas above and
// at or below the acceptance limit, as the two texts the views show beside
// the primitive and the evaluation dialog shows for the shown primitive
// (the Info page's description holds both), with the histogram of its
// cells.
#include "ZENTVQImageScanSphere.h"

#include "ZENTImageScan.h"
#include "ZENTImageScanLock.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The evaluation block's settings the statistics read.
constexpr std::int32_t indexReferenceAmplitude = 70457;
constexpr std::int32_t indexDeltaAmplitude = 70458;
constexpr std::int32_t indexReferenceTimeOfFlight = 70459;
constexpr std::int32_t indexDeltaTimeOfFlight = 70460;
constexpr std::int32_t indexSNRMultipier = 70463;

constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t metricAmplitude = 0;
constexpr std::int32_t metricTimeOfFlight = 1;
constexpr double inchesPerMillimetre = 0.03937007874015748;
// The smallest amplitude counted, in percent (-80 dB).
constexpr double smallestPercent = 0.01;

double meanOf(const std::vector<double>& values)
{
    // The list must not be empty, or the division would give no number; computeDefectStatistics
    // returns before the first call in that case.
    double sum = 0.0;
    for (double x : values) {
        sum += x;
    }
    return sum / double(values.size());
}

// The square root of the population variance.
double spreadOf(const std::vector<double>& values, double mean)
{
    double sum = 0.0;
    for (double x : values) {
        sum += (x - mean) * (x - mean);
    }
    return std::sqrt(sum / double(values.size()));
}

} // namespace

// Fills the two texts from the samples of one primitive in one view's image: it fixes the limit in
// the unit of the samples, visits the cells, then forms mean, extremes, spread and areas. Both
// texts are empty when no valid sample lies inside. A null entry throws, which
// updateDefectStatistics relies on.
void ZENTVQImageScanSphere::computeDefectStatistics(
    std::uint32_t index, std::uint32_t view, ZENTString& meanText, ZENTString& spreadText)
{
    ZENTVQDefectPrimitive* primitive = m_primitives[index];
    if (primitive == nullptr) {
        throw new ZENTExceptionVQImageScanSphereMissingDefectPrimitive;
    }
    ZENTImageScan& image = getViewImageScan(view);
    // Held to the end of the method, so the image can't change between the reading of its size and
    // of its rows.
    ZENTImageScanLock imageLock(&image);
    const std::int32_t metric = image.getCScanParameter().getMetric();

    double limit = 0.0;
    if (metric == metricAmplitude) {
        // Reference and delta are added in decibels, where a sum stands for a product of
        // amplitudes, and the result is then converted to percent. The setting built here is just
        // a converter; it is not proposed.
        const double dB
            = getCommittedIn(indexReferenceAmplitude, unitDecibels) + getCommittedIn(indexDeltaAmplitude, unitDecibels);
        limit = ZENTVQSetting(getInstanceSphereIndex(), indexReferenceAmplitude, unitDecibels, dB)
                    .convert(unitPercent, false)
                    .getDouble();
    } else {
        // The limit stays in millimetres even with imperial units, because the samples are
        // compared in millimetres below; inches come in only when the texts are written.
        limit = getCommittedIn(indexReferenceTimeOfFlight, unitMillimetres)
            + getCommittedIn(indexDeltaTimeOfFlight, unitMillimetres);
    }
    const bool imperial = ZENTVQSetting::getUnitDomain() == 1;
    const std::int32_t lengthUnit = imperial ? unitInches : unitMillimetres;
    const double factor = imperial ? inchesPerMillimetre : 1.0;
    const double pitchU = getCommittedIn(getPitchUSettingIndex(), lengthUnit);
    const double pitchV = getCommittedIn(getPitchVSettingIndex(), lengthUnit);

    // Only the bounding rectangle clipped to the image is visited.
    const ZENTRect2 bounds = primitive->getBoundingRect();
    // Start and end are clipped in 64 bits, so position plus width can't overflow, and the end is
    // exclusive. A rectangle at -3 with a width of 10 visits the columns 0 to 6.
    const std::int64_t uStart = std::max<std::int64_t>(bounds.getPoint().getX(), 0);
    const std::int64_t vStart = std::max<std::int64_t>(bounds.getPoint().getY(), 0);
    const std::int64_t uEnd
        = std::min<std::int64_t>(std::int64_t(bounds.getPoint().getX()) + bounds.getdX(), image.getNumberOfUSamples());
    const std::int64_t vEnd
        = std::min<std::int64_t>(std::int64_t(bounds.getPoint().getY()) + bounds.getdY(), image.getNumberOfVSamples());
    // Samples are fixed-point numbers; dividing by two to the number of fraction bits gives their
    // real value.
    const double scale = std::ldexp(1.0, int(image.getNumberOfFractionBits()));

    std::vector<double> values;
    std::vector<double> decibels;
    // A primitive wholly outside the image gives an end before the start. The product would then
    // be negative, or positive by two negative factors, and no sensible size to reserve.
    if (uEnd > uStart && vEnd > vStart) {
        values.reserve(std::size_t((uEnd - uStart) * (vEnd - vStart)));
    }
    std::uint64_t above = 0;
    std::uint64_t atOrBelow = 0;
    double x = 0.0;
    for (std::int64_t v = vStart; v < vEnd; ++v) {
        const std::int32_t* row = image.getRow(std::uint32_t(v));
        for (std::int64_t u = uStart; u < uEnd; ++u) {
            const std::int32_t s = row[u];
            // Values from reservedValue upwards are not measurements and count neither in the mean
            // nor in the areas. This cheap test comes before the geometric one.
            if (s >= ZENTImageScan::reservedValue || !primitive->getIsInside(ZENTPoint2(int(u), int(v)))) {
                continue;
            }
            if (metric == metricAmplitude) {
                // The floor keeps the logarithm finite: a sample of 0 would give minus infinity
                // and spoil the mean in decibels. It shows in the percent figures too, where a
                // zero sample counts as 0.01. With 16 fraction bits a sample of 32768 is 50 %,
                // about -6.02 dB.
                x = std::max(double(s) * 100.0 / scale, smallestPercent);
                decibels.push_back(20.0 * std::log10(x / 100.0));
            } else if (metric == metricTimeOfFlight) {
                x = double(s) * 1000.0 / scale;
            }
            // A sample exactly at the limit counts as not above it, which matches the "at or
            // below" area.
            if (x > limit) {
                ++above;
            } else {
                ++atOrBelow;
            }
            values.push_back(x);
        }
    }
    // Without this return the mean would divide by zero and the extremes would keep their starting
    // values.
    if (values.empty()) {
        meanText = ZENTString();
        spreadText = ZENTString();
        return;
    }

    double minimum = DBL_MAX;
    double maximum = -DBL_MAX;
    for (double value : values) {
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    const double mean = meanOf(values);
    const double sd = spreadOf(values, mean);
    // Each counted cell covers pitchU times pitchV: 12 cells of 0.5 by 0.5 mm make 3 sq. mm. The
    // pitches are already in the shown length unit, so the areas need no further factor.
    const double areaAbove = double(above) * pitchU * pitchV;
    const double areaBelow = double(atOrBelow) * pitchU * pitchV;
    const char16_t* lengthName = imperial ? u"in" : u"mm";
    const char16_t* valueUnit = metric == metricAmplitude ? u"%" : lengthName;
    // Percentages are shown as they are, while lengths measured in millimetres are scaled to the
    // shown unit. The factor is applied to the linear figures and not to the areas.
    const double g = metric == metricAmplitude ? 1.0 : factor;
    meanText.format(u"Mean: %4.2f%s. Max.: %4.2f. Min.: %4.2f.", g * mean, valueUnit, g * maximum, g * minimum);

    const double multiplier = getCommitted(indexSNRMultipier).getDouble();
    if (metric == metricAmplitude) {
        // The spread in decibels is taken from the decibel values themselves; the logarithm is not
        // linear, so it can't be had by converting the spread in percent.
        const double sdDB = spreadOf(decibels, meanOf(decibels));
        spreadText.format(u"S.D.: %4.2f%%. S.D.: %4.2fdB. Limit.: %5.3fdB.\nArea +: %4.2fsq.%s. -: %4.2f.", sd, sdDB,
            multiplier * sdDB, areaAbove, lengthName, areaBelow);
    } else {
        spreadText.format(u"S.D.: %4.2f%s. Limit: %5.3f.\nArea +: %4.2fsq.%s. -: %4.2f.", g * sd, lengthName,
            multiplier * g * sd, areaAbove, lengthName, areaBelow);
    }
}

// Computes the shown primitive's statistics anew, stores them in the primitive and sends texts and
// histogram to the views. Without a shown primitive, or a view to take the image from, it does
// nothing.
void ZENTVQImageScanSphere::updateDefectStatistics()
{
    if (m_shownPrimitive == -1 || m_shownPrimitiveView == -1) {
        return;
    }
    ZENTString meanText;
    ZENTString spreadText;
    computeDefectStatistics(std::uint32_t(m_shownPrimitive), std::uint32_t(m_shownPrimitiveView), meanText, spreadText);
    // The dereference needs no test: computeDefectStatistics has already thrown if this entry is
    // null.
    ZENTVQDefectPrimitive& primitive = *m_primitives[std::uint32_t(m_shownPrimitive)];
    primitive.setStatisticsText(meanText);
    // The Info page lists the spread and the areas too, with or without
    // the annotation page.
    primitive.setExtendedStatisticsText(spreadText);
    // The pieces follow the order of composeTexts, but begin with the info text instead of the
    // measurement text, so a change of the layout concerns both places.
    const ZENTString verbose
        = primitive.getInfoText(0) + ZENTString("\n") + primitive.getStatisticsText() + statisticsLineOf(primitive);
    const ZENTString edit = primitive.getInfoText(1) + primitive.getStatisticsText() + ZENTString("\n")
        + primitive.getExtendedStatisticsText();
    pulseReference(getSelectedVerboseStringSettingIndex(), &verbose);
    if (m_hasAnnotationMenu) {
        pulseReference(getAnnotationEditStringSettingIndex(), &edit);
    }
    // The histogram beside it shows the same cells: a page opened after
    // the shape was finished asks for both at once.
    ZENTVQDefectPrimitiveHistogramParameters parameters;
    parameters.primitive = &primitive;
    // The image must be that of the view used for the statistics above, or histogram and texts
    // would describe different samples.
    parameters.image = &getViewImageScan(std::uint32_t(m_shownPrimitiveView));
    pulseReference(getHistogramParametersSettingIndex(), &parameters);
}

ZENTString ZENTVQImageScanSphere::statisticsLineOf(ZENTVQDefectPrimitive& primitive)
{
    // The line feed belongs to the optional line: with no statistics the result is empty, and the
    // texts that append it don't end in a blank line.
    const ZENTString spread = primitive.getExtendedStatisticsText();
    return spread.getLength() == 0 ? ZENTString() : ZENTString("\n") + spread;
}
