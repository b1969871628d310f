// The T-scan view's data answers: the geometry of a C-scan set from its
// settings, the sample value under a point, the cached data range, the
// histogram of the composite and the focus marker.
#include "ZENTVQTScanControl.h"

#include "ZENTMutex.h"
#include "ZENTVQSetting.h"
#include "ZENTVQTScanControlSettings.h"

#include <cstdlib>

namespace S = ZENTVQTScanControlSettings;

namespace {

// Samples at or above it hold no value.
constexpr std::int32_t firstEmptyValue = 0x7FFFFFF0;

} // namespace

// Geometry ----------------------------------------------------------------------------

ZENTPoint2 ZENTVQTScanControl::CScanSetGeometry::turn(const ZENTPoint2& p) const
{
    if (theta == 0) {
        return p;
    }
    const ZENTPoint2 pivot = getPivot();
    // The rotation works on an offset from the origin, so the pivot is taken off first and added
    // back afterwards. Turning p itself would swing the set about the composite's first sample
    // instead of about its own centre.
    const ZENTSize2 turned = ZENTSize2(p.getX() - pivot.getX(), p.getY() - pivot.getY()).rotate(int(theta));
    return ZENTPoint2(pivot.getX() + turned.getdX(), pivot.getY() + turned.getdY());
}

// The corners run round the outline: the position, far U, far U and V, far V. The drawing pass
// joins neighbours by index and takes the edges 0-3 and 2-1 as the set's two sides along V, so the
// order must stay as it is.
std::array<ZENTPoint2, 4> ZENTVQTScanControl::CScanSetGeometry::getCorners() const
{
    // Both far edges lie one past the last sample: a set at 10 that spans 20 samples has its right
    // edge at 30.
    const std::int32_t right = positionU + std::int32_t(spanU);
    const std::int32_t bottom = positionV + std::int32_t(spanV);
    return { turn(ZENTPoint2(positionU, positionV)), turn(ZENTPoint2(right, positionV)),
        turn(ZENTPoint2(right, bottom)), turn(ZENTPoint2(positionU, bottom)) };
}

ZENTVQTScanControl::CScanSetGeometry ZENTVQTScanControl::getCScanSetGeometry(std::uint32_t set) const
{
    // The remainder keeps the index inside the settings of the 1024 sets. Set 2 starts at 24341 +
    // 8 * 2 = 24357, and set 1024 reads the settings of set 0 again.
    const std::int32_t first = firstSetSetting + settingsPerSet * std::int32_t(set % maximumSets);
    const auto in = [this, first](std::int32_t offset, std::int32_t unit) {
        return readSetting(first + offset).convert(unit, false);
    };
    // Offsets 0 to 6 are read; the last setting of the block takes no part in the geometry. U and
    // V values are converted with their own units, because the two axes have separate pitches.
    CScanSetGeometry g;
    g.spanU = in(0, S::unitSamplesU).getUnsignedLong();
    g.spanV = in(1, S::unitSamplesV).getUnsignedLong();
    g.centreU = in(2, S::unitSamplesU).getUnsignedLong();
    g.centreV = in(3, S::unitSamplesV).getUnsignedLong();
    // Sample counts are unsigned; a position before the composite's first
    // sample keeps its two's-complement pattern.
    g.positionU = std::int32_t(in(4, S::unitSamplesU).getUnsignedLong());
    // Signed positions let a set start left of or above the composite; callers then get negative
    // coordinates and have to clip.
    g.positionV = std::int32_t(in(5, S::unitSamplesV).getUnsignedLong());
    g.theta = in(6, S::unitTurn8192).getUnsignedLong();
    return g;
}

bool ZENTVQTScanControl::mapThrough(const ZENTVQImageViewport& v, const ZENTPoint2& sample, ZENTPoint2& screen)
{
    const std::int32_t dataWidth = v.dataSize.getdX();
    const std::int32_t dataHeight = v.dataSize.getdY();
    if (dataWidth == 0 || dataHeight == 0) {
        return false;
    }
    // The product is formed in 64 bits and divided last, which keeps the fraction until the end.
    // With a corner at 100, 400 pixels for 200 samples and a data origin of 10, sample 60 lands on
    // 100 + 400 * 50 / 200 = 200. Nothing is clipped here, so samples outside the viewport give
    // points outside its rectangle.
    screen = ZENTPoint2(v.screenCorner.getX()
            + std::int32_t((std::int64_t(v.screenSize.getdX()) * (sample.getX() - v.dataOrigin.getX())) / dataWidth),
        v.screenCorner.getY()
            + std::int32_t((std::int64_t(v.screenSize.getdY()) * (sample.getY() - v.dataOrigin.getY())) / dataHeight));
    return true;
}

// Values ------------------------------------------------------------------------------

void ZENTVQTScanControl::getSampleValue(ZENTVQImageScanSampleValue& out, const ZENTPoint2& sample)
{
    ZENTMutexLock lock(s_dataMutex.get(), -1);
    out.metric = std::int32_t(readUnsigned(S::focusGateMetric));
    // Widening to 64 bits lets a negative coordinate be compared with the unsigned sample counts
    // without wrapping round to a large number.
    const std::int64_t u = sample.getX();
    const std::int64_t v = sample.getY();
    if (u < 0 || v < 0 || u >= m_tscan.getNumberOfUSamples() || v >= m_tscan.getNumberOfVSamples()) {
        out.metric = ZENTVQImageScanSampleValue::metricNone;
        return;
    }
    const std::int32_t s = m_tscan.getSample(std::uint32_t(u), std::uint32_t(v));
    if (s >= firstEmptyValue) {
        out.metric = ZENTVQImageScanSampleValue::metricNone;
        return;
    }
    // Samples are fixed-point numbers, and full is the raw value that stands for 1.0. With 15
    // fraction bits full is 32768, so a raw amplitude of 16384 gives 50.
    const double full = double(std::uint64_t(1) << m_tscan.getNumberOfFractionBits());
    switch (out.metric) {
    case ZENTVQImageScanSampleValue::metricAmplitude:
        out.value = double(s) * 100.0 / full;
        break;
    case ZENTVQImageScanSampleValue::metricTimeOfFlight:
        out.value = double(s) * 1000.0 / full;
        break;
    default:
        // An unknown metric is only reported for a sample that holds a value; outside the
        // composite and on empty samples the method has already returned.
        throw new ZENTExceptionVQImageScanControlUnsupportedGateMetric;
    }
}

void ZENTVQTScanControl::getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute)
{
    ZENTMutexLock lock(s_dataMutex.get(), -1);
    if (!m_rangeIsStale) {
        minimum = m_rangeMinimum;
        maximum = m_rangeMaximum;
        return;
    }
    // The limits start inverted so that the first value replaces both. If no sample holds a value
    // they are cached and returned that way, with the minimum above the maximum.
    std::int32_t low = 0x7FFFFFFF;
    std::int32_t high = std::int32_t(0x80000000u);
    const std::uint32_t nU = m_tscan.getNumberOfUSamples();
    const std::uint32_t nV = m_tscan.getNumberOfVSamples();
    for (std::uint32_t u = 0; u < nU; ++u) {
        for (std::uint32_t v = 0; v < nV; ++v) {
            std::int32_t s = m_tscan.getSample(u, v);
            // The most negative sample has no absolute value in 32 bits.
            if (absolute && s < 0) {
                // The substitute 0x7FFFFFFF lies above firstEmptyValue, so the test below leaves
                // this sample out of the range.
                s = s == std::int32_t(0x80000000u) ? 0x7FFFFFFF : -s;
            }
            if (s >= firstEmptyValue) {
                continue;
            }
            low = std::min(low, s);
            high = std::max(high, s);
        }
    }
    m_rangeIsStale = false;
    m_rangeMinimum = minimum = low;
    m_rangeMaximum = maximum = high;
}

ZENTVQHistogram* ZENTVQTScanControl::updateHistogram()
{
    ZENTMutexLock lock(s_dataMutex.get(), -1);
    ZENTVQHistogram& h = getHistogram();
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // getDataRange takes the data mutex a second time, which works because the mutex is
    // re-entrant. The signed range is asked for, as the loop below adds the samples with their
    // signs.
    getDataRange(minimum, maximum, false);
    h.setMinimum(minimum);
    h.setMaximum(maximum);
    const std::uint32_t nU = m_tscan.getNumberOfUSamples();
    const std::uint32_t nV = m_tscan.getNumberOfVSamples();
    const std::uint64_t cells = std::uint64_t(nU) * nV;
    // The cell count is worked out in 64 bits and capped, since the product of two 32-bit counts
    // can exceed what prepare takes. It counts empty samples too, so it is an upper bound on the
    // values added.
    h.prepare(cells > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(cells));
    for (std::uint32_t u = 0; u < nU; ++u) {
        for (std::uint32_t v = 0; v < nV; ++v) {
            const std::int32_t s = m_tscan.getSample(u, v);
            if (s < firstEmptyValue) {
                h.addValue(s);
            }
        }
    }
    return &h;
}

// Marker -------------------------------------------------------------------------------

bool ZENTVQTScanControl::getMarkerPosition(ZENTPoint2& screen, std::uint32_t adapter)
{
    const std::uint32_t set = readUnsigned(S::focusCScanSetIndex);
    const ZENTVQImageViewport v = getImageViewport(adapter);
    // The index 0xFFFFFFFF means that no set has the focus. The data size is tested here because
    // the middle calculation below divides by it.
    if (set == 0xFFFFFFFFu || v.dataSize.getdX() == 0 || v.dataSize.getdY() == 0) {
        return false;
    }
    const CScanSetGeometry g = getCScanSetGeometry(set);
    // The focus indices count from the set's own first sample, the B-scan index along U and the
    // A-scan index along V. Adding the set's position makes them composite samples, and turning
    // them keeps the marker on the drawn set.
    const ZENTPoint2 p = g.turn(ZENTPoint2(g.positionU + std::int32_t(readUnsigned(S::focusBScanSetIndex)),
        g.positionV + std::int32_t(readUnsigned(S::focusAScanSetIndex))));
    const bool onCorners = getIsCursorOnCellCorners();
    if (onCorners) {
        mapThrough(v, p, screen);
    } else {
        const auto middle = [](std::int64_t corner, std::int64_t size, std::int64_t offset, std::int64_t data) {
            // Half a cell is added before the division. With a corner at 100 and 400 pixels for
            // 200 samples, offset 50 gives 100 + (20000 + 200) / 200 = 201, the middle of the cell
            // from 200 to 202; mapThrough would give its corner, 200.
            return std::int32_t(corner + (size * offset + (size >> 1)) / data);
        };
        screen = ZENTPoint2(
            middle(v.screenCorner.getX(), v.screenSize.getdX(), p.getX() - v.dataOrigin.getX(), v.dataSize.getdX()),
            middle(v.screenCorner.getY(), v.screenSize.getdY(), p.getY() - v.dataOrigin.getY(), v.dataSize.getdY()));
    }
    // The far edges are exclusive. The screen point has been written even when the answer is
    // false, so callers must go by the result.
    return v.screenCorner.getX() <= screen.getX() && screen.getX() < v.screenCorner.getX() + v.screenSize.getdX()
        && v.screenCorner.getY() <= screen.getY() && screen.getY() < v.screenCorner.getY() + v.screenSize.getdY();
}
