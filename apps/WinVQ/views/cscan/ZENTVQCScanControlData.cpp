// The C-scan view's data: the fetch of each render pass, the data range and
// histogram its colour-mapped base asks for, and the image view's queries
// of values, sizes and switches.

#include "ZENTVQCScanControl.h"

#include "ZENTMutex.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQSettingNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int32_t unitHertz = 2;
// The text of the data stores' exception for a parameter they do not hold:
// a normal answer while a stored scan lacks the view's gate value.
constexpr const char16_t* missingParametersText = u"ZENTExceptionVQGenericDataStoreMissingCScanParameters";

} // namespace

// Compares the characters, not the pointers, and leaves the exception to the caller, who must
// still delete or pass it on.
bool ZENTVQCScanControl::isMissingScanParameters(const ZENTException* e)
{
    return std::u16string_view(e->getText()) == std::u16string_view(missingParametersText);
}

// Runs the base class first, then fetches new cells into the image under both locks and requests a
// render when something changed. The render lock is taken before the view lock, as in the other
// methods here; reversing that order in one place could deadlock.
void ZENTVQCScanControl::tick()
{
    ZENTVQImageScanControl::tick();
    if (!getIsFrozen() && isScanUnderWay()) {
        requestRender(); // the frame follows the scan: drawn at every pass
    }
    ZENTControlRR::Lock renderLock(this);
    const std::unique_ptr<ViewLock> viewLock = takeFrameViewLock();
    // Without the view lock this pass fetches nothing, but the base tick and the render request
    // above have already taken place.
    if (!viewLock) {
        return;
    }
    ZENTCScanDataSource* source = m_dataSource.load();
    const ZENTCScanParameter parameter = getColourMapParameter();
    beginCaptureTiming();
    if (source != nullptr) {
        try {
            // Cleared before the fetch so that the test below speaks of this pass and not of an
            // earlier one.
            m_newCellCount = 0;
            source->getCScan(m_dataSourceClient, parameter, &m_image, 1, &m_newCells, &m_newCellCount);
        } catch (ZENTException* e) {
            // The next pass fetches again.
            if (isMissingScanParameters(e)) {
                delete e;
            } else {
                logOncePerKind(e);
            }
            // Leaving here keeps the remembered parameter and source as they were, so a change
            // that came with the failed fetch is still noticed by the next pass that succeeds.
            return;
        }
    }
    endCaptureTiming();
    if (m_newCellCount > 0) {
        requestRender(); // cells came in: drawn at the next pass
    }
    // Checked after the fetch, when the image has been filled for the new parameter or source. The
    // pointers are compared for identity alone.
    if (parameter != m_lastColourMapParameter || static_cast<const void*>(source) != m_lastDataSource) {
        requestRender();
        requestColourLUTRebuild();
        m_lastColourMapParameter = parameter;
        m_lastDataSource = source;
        // Makes the next getDataRange call scan the image again instead of answering from its
        // cache.
        m_isDataRangeDirty.store(true);
    }
}

// The number of fraction bits n stands as the depth: a cell's real value is its integer times 2 to
// the power -n.
std::int32_t ZENTVQCScanControl::getSampleBitDepth()
{
    return static_cast<std::int32_t>(m_image.getNumberOfFractionBits());
}

// Scans the image once after it has been marked dirty and answers from the cached pair until the
// next mark. For cells -5 and 3 the scan gives -5 to 3, or 3 to 5 when magnitudes are asked for.
void ZENTVQCScanControl::getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    if (!m_isDataRangeDirty.load()) {
        minimum = m_cachedDataMinimum;
        maximum = m_cachedDataMaximum;
        return;
    }
    // The limits start inverted so that the first usable cell sets both. An image without usable
    // cells returns them that way, with the minimum above the maximum.
    std::int32_t low = std::numeric_limits<std::int32_t>::max();
    std::int32_t high = std::numeric_limits<std::int32_t>::min();
    const std::uint32_t columns = m_image.getNumberOfUSamples();
    const std::uint32_t rows = m_image.getNumberOfVSamples();
    for (std::uint32_t v = 0; v < rows; ++v) {
        const std::int32_t* row = m_image.getRow(v);
        for (std::uint32_t u = 0; u < columns; ++u) {
            std::int32_t s = row[u];
            if (absolute && s < 0) {
                // The magnitude of the smallest int32 does not fit: keep it largest.
                s = s == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -s;
            }
            // Values from the reserved one upwards are markers, not measurements, and would
            // otherwise stretch the range.
            if (s < ZENTImageScan::reservedValue) {
                low = std::min(low, s);
                high = std::max(high, s);
            }
        }
    }
    // Cleared while the render lock is held, under which tick sets it, so a mark from there cannot
    // fall between the scan and this line and be lost.
    m_isDataRangeDirty.store(false);
    m_cachedDataMinimum = low;
    m_cachedDataMaximum = high;
    minimum = low;
    maximum = high;
}

// Sets range and bucket width first, then sizes the histogram and fills it from the image. The
// result points to the histogram the control itself holds, so callers must not delete it; it is
// null while scan data is unavailable.
ZENTVQHistogram* ZENTVQCScanControl::updateHistogram()
{
    if (isScanDataUnavailable()) {
        return nullptr;
    }
    ZENTVQHistogram& histogram = getHistogram();
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    getDataRange(minimum, maximum, false);
    histogram.setMinimum(minimum);
    histogram.setMaximum(maximum);
    // One raw step per bucket, kept for other metrics and for settings that yield no usable width.
    std::int32_t width = 1;
    if (getColourMapParameter().getMetric() == ZENTVQImageScanSampleValue::metricTimeOfFlight) {
        // The cast drops the fraction, so a frequency of 0.5 Hz counts as 0 and leaves the width
        // alone.
        const double frequency
            = static_cast<double>(static_cast<std::uint32_t>(readDouble(sharedSampleFrequencySetting, unitHertz)));
        const double velocity = zentSettingAsDouble(readSetting(sharedDefaultMaterialVelocitySetting));
        // A sample frequency of 0 leaves the width at 1 rather than dividing by it.
        if (frequency > 0.0) {
            // The distance covered in one sample period, in units of 1/524288 (2 to the power
            // -19). A velocity of 5900 at 100 MHz gives 0.000059 * 524288 = 30.9, cut to 30, so
            // buckets are no finer than the sampling can resolve.
            const double w = std::trunc(velocity / frequency * 524288.0);
            // Tested before the cast, because converting a double outside the integer's range is
            // undefined. A NaN fails the test too.
            if (w >= 1.0 && w <= double(std::numeric_limits<std::int32_t>::max())) {
                width = static_cast<std::int32_t>(w);
            }
        }
    }
    histogram.setMinimumBucketWidth(width);
    m_histogramBucketWidth = width;
    // Taken after getDataRange has released its own locks, and held while the rows are read.
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    const std::uint32_t columns = m_image.getNumberOfUSamples();
    const std::uint32_t rows = m_image.getNumberOfVSamples();
    // The cell count is an upper bound, since reserved cells are skipped below.
    histogram.prepare(columns * rows);
    for (std::uint32_t v = 0; v < rows; ++v) {
        const std::int32_t* row = m_image.getRow(v);
        for (std::uint32_t u = 0; u < columns; ++u) {
            // The same test as in getDataRange, so the counted values and the range follow one
            // rule.
            if (row[u] < ZENTImageScan::reservedValue) {
                histogram.addValue(row[u]);
            }
        }
    }
    return &histogram;
}

// Converts one cell to its display value with the same scaling as the live readout. A position
// outside the image or a reserved cell returns the default-constructed result. An unsupported
// metric throws, but only once a usable cell has been found.
ZENTVQImageScanSampleValue ZENTVQCScanControl::getValueAt(const ZENTPoint2& sample)
{
    ZENTVQImageScanSampleValue out;
    const std::int64_t metric = readLong(perViewSetting(metricViewSetting));
    const std::int32_t u = sample.getX();
    const std::int32_t v = sample.getY();
    // The negative test must come before the unsigned casts, which would turn -1 into a huge
    // index.
    if (u < 0 || v < 0 || std::uint32_t(u) >= m_image.getNumberOfUSamples()
        || std::uint32_t(v) >= m_image.getNumberOfVSamples()) {
        return out;
    }
    const std::int32_t s = m_image.getRow(std::uint32_t(v))[std::uint32_t(u)];
    if (s >= ZENTImageScan::reservedValue) {
        return out;
    }
    const double scale = std::ldexp(1.0, -static_cast<int>(m_image.getNumberOfFractionBits()));
    if (metric == ZENTVQImageScanSampleValue::metricAmplitude) {
        // Widened to 64 bits before multiplying. With 8 fraction bits, a cell of 64 gives 64 * 100
        // / 256 = 25 %, and 250 in the time-of-flight branch.
        out.value = static_cast<double>(std::int64_t(s) * 100) * scale;
    } else if (metric == ZENTVQImageScanSampleValue::metricTimeOfFlight) {
        out.value = static_cast<double>(std::int64_t(s) * 1000) * scale;
    } else {
        // Thrown as a pointer, like the other exceptions here, so whoever catches it must delete
        // it.
        throw new ZENTExceptionVQImageScanControlUnsupportedGateMetric();
    }
    out.metric = static_cast<std::int32_t>(metric);
    return out;
}

void ZENTVQCScanControl::getSampleValue(ZENTVQImageScanSampleValue& out, const ZENTPoint2& sample)
{
    out = getValueAt(sample);
}

void ZENTVQCScanControl::getImageSize(ZENTSize2& out)
{
    out = ZENTSize2(static_cast<std::int32_t>(m_image.getNumberOfUSamples()),
        static_cast<std::int32_t>(m_image.getNumberOfVSamples()));
}

bool ZENTVQCScanControl::getIsToolTipEnabled()
{
    // Loaded once, so the null test and the call use the same pointer even if the member changes
    // in between.
    ZENTCScanDataSource* source = m_dataSource.load();
    return readBool(toolTipEnabledSetting) && source != nullptr && source->getNumberOfCScans() != 0;
}

bool ZENTVQCScanControl::getIsToolTipFloating()
{
    ZENTCScanDataSource* source = m_dataSource.load();
    return readBool(toolTipFloatingSetting) && source != nullptr && source->getNumberOfCScans() != 0;
}

bool ZENTVQCScanControl::getIsCrossHairEnabled()
{
    return readBool(crossHairEnabledSetting);
}

bool ZENTVQCScanControl::getIsReviewing()
{
    return readLong(applicationStateSetting) == 1;
}

bool ZENTVQCScanControl::getIsScanning()
{
    return readLong(applicationStateSetting) == 2;
}

void ZENTVQCScanControl::getFocusSample(ZENTPoint2& out)
{
    out = ZENTPoint2(static_cast<std::int32_t>(readLong(focusSampleUSetting)),
        static_cast<std::int32_t>(readLong(focusSampleVSetting)));
}

void ZENTVQCScanControl::getFocusSampleText(ZENTString& out)
{
    ZENTPoint2 focus(0, 0);
    getFocusSample(focus);
    out.format(u"(%d, %d).", focus.getX(), focus.getY());
}

// Returns a copy made under both locks, so the caller holds no reference into the mapping.
ZENTPoint2 ZENTVQCScanControl::getRegionOrigin()
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    return getCurrentImage(0).dataOrigin;
}

ZENTSize2 ZENTVQCScanControl::getViewSampleExtent()
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    return getCurrentImage(0).dataSize;
}

void ZENTVQCScanControl::getRegionCentre(ZENTPoint2& out)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    // Origin and size are read under one hold of the locks. Calling getRegionOrigin and
    // getViewSampleExtent separately could combine two different mappings. The halves round toward
    // zero: origin 10 and size 5 give 12.
    const ImageMapping& mapping = getCurrentImage(0);
    out = ZENTPoint2(mapping.dataOrigin.getX() + mapping.dataSize.getdX() / 2,
        mapping.dataOrigin.getY() + mapping.dataSize.getdY() / 2);
}

// Defect shapes, through the sphere -------------------------------------------------------

bool ZENTVQCScanControl::getAreDefectPrimitivesShown()
{
    return m_sphere != nullptr;
}

// The sequence belongs to the sphere. Without a sphere this is null and the count below is 0, so
// the two agree.
ZENTSequence<ZENTVQDefectPrimitive*>* ZENTVQCScanControl::getDefectPrimitives()
{
    return m_sphere != nullptr ? m_sphere->getDefectPrimitives() : nullptr;
}

std::uint32_t ZENTVQCScanControl::getNumberOfDefectPrimitives()
{
    return m_sphere != nullptr ? m_sphere->getNumberOfDefectPrimitives() : 0;
}

// Null without a sphere, so test the result before locking it.
ZENTMutex* ZENTVQCScanControl::getDefectPrimitivesMutex()
{
    return m_sphere != nullptr ? m_sphere->getDefectPrimitivesMutex() : nullptr;
}

void ZENTVQCScanControl::getDefectPrimitiveColours(std::uint32_t& first, std::uint32_t& second)
{
    // Index = CScan.EvaluationDefectPrimitiveColourIndex.
    static constexpr std::array<std::array<std::uint32_t, 2>, 8> colours { { { 0xFFC00000u, 0xFF00FFFFu },
        { 0xFF00C000u, 0xFFFF00FFu }, { 0xFF0000C0u, 0xFFFFFF00u }, { 0xFF00C0C0u, 0xFFFFFF00u },
        { 0xFFC0C000u, 0xFF00FFFFu }, { 0xFFC000C0u, 0xFFFF00FFu }, { 0xFFC0C0C0u, 0xFF404040u },
        { 0xFFFFFFFFu, 0xFF000000u } } };
    const std::int64_t index = readLong(defectPrimitiveColourIndexSetting);
    // Clamped as a signed value before it becomes an index: -3 picks the first pair and 12 the
    // last.
    const auto& pair = colours[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, 7))];
    first = pair[0];
    second = pair[1];
}

bool ZENTVQCScanControl::getIsVerbose()
{
    return readBool(evaluationVerboseSetting);
}

// These are class-wide values, so they apply to the defect shapes of every view, not just this
// one.
void ZENTVQCScanControl::applyDefectPrimitiveClassValues(std::uint32_t normal, std::uint32_t selected, bool verbose)
{
    ZENTVQDefectPrimitive::setColours(normal, selected);
    ZENTVQDefectPrimitive::setIsVerbose(verbose);
}
