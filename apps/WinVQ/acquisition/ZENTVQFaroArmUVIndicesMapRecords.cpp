// The measuring-arm position map's core: pairing each B-scan of a raw scan
// record with the next arm coordinate, the checks that the pairing is in
// step, the placement of every element's A-scan, the probe rectangle and
// the first record's measurement of the arm's clock.

#include "ZENTVQFaroArmUVIndicesMap.h"

#include "ZENTPoint2.h"
#include "ZENTSize2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTarnelBoardLog.h"

#include "ProbeUnfold.h"
#include "RawScan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

namespace QuadMesh = ZENT::Geometry::ThreeDimensional::QuadMesh;
namespace TwoD = ZENT::Geometry::TwoDimensional;

// A double as a 32-bit integer, truncated towards zero; values beyond the
// range are clamped and one that is not a number gives 0.
std::int32_t toInt(double value)
{
    // A NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return std::int32_t(value);
}

// Callers must form the sum in 64 bits before passing it; a 32-bit sum would already have
// overflowed.
std::int32_t clampToInt(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Extent of the accepted cells: minU, minV, maxU, maxV.
enum { minU, minV, maxU, maxV };

std::int32_t shown(std::int32_t value, std::int32_t unset)
{
    return value == unset ? -1 : value;
}

} // namespace

// Takes one arm coordinate for each B-scan, in order, so one lost reply shifts the later pairs.
// For that reason a failed read, a refused check or a lost step abandons the rest of the record
// and calls reset, with endRawScan told of the failure while scanning.
void ZENTVQFaroArmUVIndicesMap::setRawScan(RawScan& record)
{
    ZENTVQBScanUVIndicesMap::setRawScan(record);
    showPulseCounts();
    const std::uint32_t n = record.bScanCount;
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    // An oversized record is dropped before beginRawScan, so neither hook runs for it. The
    // previous rate of 0 makes e1 fall back to 1 tick in the next record.
    if (n > maximumBScansPerRecord) {
        reset();
        m_currentRepetitionRate = 2;
        m_previousRepetitionRate = 0;
        return;
    }
    // Expected ticks per B-scan at the rate before and after the last
    // change; the skews correct them by the arm clock's measured error.
    std::int32_t e1 = m_previousRepetitionRate == 0 ? 1 : ticksPerSecond / m_previousRepetitionRate;
    const std::int32_t e2 = m_currentRepetitionRate == 0 ? 1 : ticksPerSecond / m_currentRepetitionRate;
    // With 8000 expected ticks and a clock error of 0.125 the skew is 1000, so differences near
    // 9000 count as in step.
    std::int32_t s1 = toInt(double(e1) * double(m_clockError));
    const std::int32_t s2 = toInt(double(e2) * double(m_clockError));
    bool useFirst = true;
    std::int32_t minDelta = INT32_MAX;
    std::int32_t maxDelta = INT32_MIN;
    std::int32_t rectangle[4] = { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };
    beginRawScan();
    const std::int32_t capacity = std::int32_t(m_bufferElementCount);
    for (std::uint32_t b = 0; b < n; ++b) {
        std::int32_t to = 0;
        std::int32_t from = 0;
        extractPulseCounts(record, b, to, from);
        std::uint32_t timeStamp = 0;
        bool near = false;
        double pathLength = 0.0;
        std::fill(m_ellipseBuffer.begin(), m_ellipseBuffer.end(), ProbeUnfoldIntersectionRecord {});
        const bool got = m_services->getNextCoordinate(m_uBuffer.data(), m_vBuffer.data(), m_distanceBuffer.data(),
            m_angleBuffer.data(), m_ellipseBuffer.data(), capacity, &timeStamp, &near, &pathLength);
        const bool ok = !got || !m_scanning || checkBScan(to, from, timeStamp);
        if (!got || !ok) {
            if (m_scanning) {
                endRawScan(true);
            }
            reset();
            return;
        }
        const std::uint32_t centre = m_elementCount / 2;
        if (centre < m_bufferElementCount && m_distanceBuffer[centre] != -1.0 && m_angleBuffer[centre] != -1.0) {
            m_services->setIntersection(m_distanceBuffer[centre], m_angleBuffer[centre]);
        } else {
            m_services->setIntersectionInvalid();
        }
        // The time stamps wrap at 32 bits: the difference is taken as a
        // signed 32-bit word.
        const auto delta = std::int32_t(timeStamp - m_lastArmTimeStamp);
        std::int32_t error = 0;
        // Up to five pulses, the B-scan stays out of the spread and keeps an error of 0, so only
        // unequal pulse counts can trigger the resync below.
        if (to > 5) {
            minDelta = std::min(minDelta, delta);
            maxDelta = std::max(maxDelta, delta);
            error = clampToInt(std::llabs(std::int64_t(delta) - s1 - e1));
            // B-scans fired before a rate change can lead the record. Once a difference fits the
            // new rate better, the rest is judged by that rate: with 10000 and 5000 ticks
            // expected, no skew and a difference of 5100, the errors are 4900 and 100, so the new
            // rate takes over.
            if (useFirst) {
                const std::int32_t error2 = clampToInt(std::llabs(std::int64_t(delta) - s2 - e2));
                if (error2 < error) {
                    useFirst = false;
                    e1 = e2;
                    s1 = s2;
                    error = error2;
                }
            }
        }
        log->writeScreenDebug(
            2, u"timeStampErrorTicks %d delta %d skewTicks %d clockError %f", error, delta, s1, double(m_clockError));
        m_lastArmTimeStamp = timeStamp;
        ++m_bScansProcessed;
        // The first block is not judged by its time-stamp error, because m_clockError has not been
        // measured yet; unequal pulse counts matter from the start. Frequency search leaves the
        // judging to checkBScan.
        if (m_scanning && ProbeUnfoldGetOperationMode() != 3 && !m_frequencySearch
            && (to != from || (!m_firstBlock && error > timeStampTolerance))) {
            ZENTTarnelBoardLog::format(6,
                u"ZENTVQFaroArmUVIndicesMap::setRawScan sent %d to arm got %d replies. timeStampErrorTicks %d. "
                u"timeStampTolerance %d. Resetting\n",
                to, from, error, timeStampTolerance);
            tuneRepetitionRate(1);
            reset();
            log->writeScreenDebug(0,
                u"***RESYNC*** rect (%d, %d) to (%d, %d).  BScn Q %d.  Arm Q %d. resetSyncs %d BScns %d",
                rectangle[minU], rectangle[minV], rectangle[maxU], rectangle[maxV], std::int32_t(n),
                std::int32_t(m_services->getNumberOfCoordinatesInQueue()), m_resynchronisationCount, m_bScansProcessed);
            endRawScan(true);
            return;
        }
        const bool last = b + 1 == n;
        // Quad intersections describe only the record's last probe position, and must be prepared
        // before placeElements appends to them.
        if (last) {
            prepareQuadIntersections(near);
        }
        placeElements(b, last, pathLength, rectangle);
    }
    // Without an accepted element the extents are untouched and no rectangle is set. Both ends are
    // included, so 10 to 19 gives a width of 10.
    if (rectangle[minU] != INT32_MAX && rectangle[minV] != INT32_MAX && rectangle[maxU] != INT32_MIN
        && rectangle[maxV] != INT32_MIN) {
        setProbeRectangle(ZENTRect2(ZENTPoint2(rectangle[minU], rectangle[minV]),
            ZENTSize2(clampToInt(std::int64_t(rectangle[maxU]) - rectangle[minU] + 1),
                clampToInt(std::int64_t(rectangle[maxV]) - rectangle[minV] + 1))));
    }
    log->writeScreenDebug(0, u"rect (%d, %d) to (%d, %d).  BScn Q %d.  Arm Q %d. resetSyncs %d BScns %d",
        shown(rectangle[minU], INT32_MAX), shown(rectangle[minV], INT32_MAX), shown(rectangle[maxU], INT32_MIN),
        shown(rectangle[maxV], INT32_MIN), std::int32_t(n), std::int32_t(m_services->getNumberOfCoordinatesInQueue()),
        m_resynchronisationCount, m_bScansProcessed);
    // The arm's clock against the board's, once: from the spread of the
    // first record's time-stamp differences. A first record without a
    // B-scan past the fifth pulse has no differences: the next one measures.
    if (m_scanning && m_firstBlock && !m_frequencySearch && minDelta <= maxDelta) {
        // Thrown as a pointer, so a handler must catch a pointer. It leaves m_firstBlock set.
        if (std::int64_t(maxDelta) - minDelta > timeStampTolerance) {
            throw new ZENTExceptionNoSyncWithArm;
        }
        m_firstBlock = false;
        const std::int32_t middle = std::int32_t((std::int64_t(maxDelta) + minDelta) >> 1);
        // Relative error against the expected ticks: differences from 8990 to 9010 have the middle
        // 9000, which against 8000 gives 0.125.
        m_clockError = float(double(middle - e1) / double(e1));
    }
    // Must come before tuneRepetitionRate, so that the next record still knows the rate its first
    // B-scans may have been fired at.
    m_previousRepetitionRate = m_currentRepetitionRate;
    if (!m_frequencySearch) {
        tuneRepetitionRate(0);
    }
    if (m_scanning) {
        endRawScan(false);
    }
}

// Turns one B-scan's buffers into image cells, UV indices and quad intersections, and widens
// rectangle, which the caller keeps across the whole record.
void ZENTVQFaroArmUVIndicesMap::placeElements(
    std::uint32_t bScan, bool lastBScan, double pathLength, std::int32_t rectangle[4])
{
    const std::uint32_t centre = m_elementCount / 2;
    const std::uint32_t elements = std::min(m_elementCount, m_bufferElementCount);
    const double pitch = m_configIniFile.getPitch();
    // The probe's footprint: 28 mm around each accepted element.
    const std::int32_t reach = clampToInt(std::int64_t(toInt(28.0 / pitch)) + 1);
    for (std::uint32_t e = 0; e < elements; ++e) {
        if (m_uBuffer[e] == -1 || m_vBuffer[e] == -1) {
            continue;
        }
        std::int32_t u = 0;
        std::int32_t v = 0;
        if (m_normalisationScan) {
            // A normalisation scan ignores the arm's cell: a path of 12.7 at an element pitch of
            // 0.5 gives column 25, and the element number is the row.
            u = toInt(pathLength / m_elementPitch);
            v = std::int32_t(e);
        } else {
            // Flipping mirrors the cell about the end: with m_uEnd 100, cell 3 becomes 96.
            u = m_flipU ? clampToInt(std::int64_t(m_uEnd) - 1 - m_uBuffer[e])
                        : clampToInt(std::int64_t(m_uBuffer[e]) + m_uStart);
            v = m_flipV ? clampToInt(std::int64_t(m_vEnd) - 1 - m_vBuffer[e])
                        : clampToInt(std::int64_t(m_vBuffer[e]) + m_vStart);
        }
        // Travel follows the centre element even when the limits below reject it.
        if (e == centre) {
            addTravel(u, v);
        }
        const bool accepted
            = std::fabs(m_distanceBuffer[e]) < m_maximumDistance && m_angleBuffer[e] > m_minimumNormalAngle;
        // An accepted element outside the image gets no index but still widens the rectangle.
        if (accepted && u >= 0 && u < m_uSize && v >= 0 && v < m_vSize) {
            appendUVIndex(UVIndex(bScan, e, u, v));
        }
        if (accepted) {
            // Widened by the reach on each side that stays in the image.
            const std::int64_t left = std::int64_t(u) - reach;
            const std::int64_t right = std::int64_t(u) + reach;
            const std::int64_t top = std::int64_t(v) - reach;
            const std::int64_t bottom = std::int64_t(v) + reach;
            // Each side is tested on its own: in an image 1000 wide, u 10 with a reach of 15 would
            // start at -5, so the left edge stays 10 while the right becomes 25.
            rectangle[minU] = std::min(rectangle[minU], left >= 0 && left < m_uSize ? std::int32_t(left) : u);
            rectangle[maxU] = std::max(rectangle[maxU], right >= 0 && right < m_uSize ? std::int32_t(right) : u);
            rectangle[minV] = std::min(rectangle[minV], top >= 0 && top < m_vSize ? std::int32_t(top) : v);
            rectangle[maxV] = std::max(rectangle[maxV], bottom >= 0 && bottom < m_vSize ? std::int32_t(bottom) : v);
        }
        // Rejected elements are appended too, as long as they have a cell.
        if (lastBScan) {
            appendQuadIntersection(makeQuadIntersection(e, u, v));
        }
    }
}

ZENTVQBScanUVIndicesMap::QuadIntersection ZENTVQFaroArmUVIndicesMap::makeQuadIntersection(
    std::uint32_t element, std::int32_t u, std::int32_t v) const
{
    // The words hold the centre, then four vectors as U and V pairs, then the factor that stands
    // for one cell.
    const std::int32_t* words = m_ellipseBuffer[element].words;
    const std::int32_t unity = words[10];
    // Mirrors in scaled units: size 100, factor 16 and value 48, which is cell 3, give 1584 - 48 =
    // 1536, which is cell 96.
    const auto flipped = [](bool flip, std::int32_t size, std::int32_t unityFactor, std::int32_t value) {
        return flip ? clampToInt((std::int64_t(size) - 1) * unityFactor - value) : value;
    };
    const TwoD::Point<int> centre(
        flipped(m_flipU, m_uSize, unity, words[0]), flipped(m_flipV, m_vSize, unity, words[1]));
    // A vector is a difference, so flipping only changes its sign; the 64-bit negation keeps
    // INT32_MIN from overflowing.
    const auto vector = [&](int k) {
        const std::int32_t dU = words[2 + 2 * k];
        const std::int32_t dV = words[3 + 2 * k];
        return TwoD::Vector<int>(
            m_flipU ? clampToInt(-std::int64_t(dU)) : dU, m_flipV ? clampToInt(-std::int64_t(dV)) : dV);
    };
    return QuadIntersection(
        QuadMesh::QuadIndicesIntersectionStatus(nullptr, ZENT::Geometry::ThreeDimensional::Point(0.0, 0.0, 0.0),
            TwoD::Point<int>(u, v), true,
            QuadMesh::QuadIntersectionData(m_distanceBuffer[element], m_angleBuffer[element], -1.0), "dummy"),
        QuadMesh::QuadIndicesEllipseIntersectionInfo(centre, vector(0), vector(1), vector(2), vector(3), unity));
}
