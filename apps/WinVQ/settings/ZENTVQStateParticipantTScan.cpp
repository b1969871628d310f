#include "ZENTVQStateParticipantTScan.h"
#include "ZENTIntegerArithmetic.h"
#include "ZENTSize2.h"
#include "ZENTVQState.h"
#include "ZENTVQTScanSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

namespace A = ZENTIntegerArithmetic;
using ZENTVQTScanSettings::RecordSetting;
using ZENTVQTScanSettings::recordSettingIndex;

constexpr std::int32_t spanU = ZENTVQTScanSettings::spanUIndex;
constexpr std::int32_t spanV = ZENTVQTScanSettings::spanVIndex;
constexpr std::int32_t pitchU = ZENTVQTScanSettings::pitchUIndex;
constexpr std::int32_t pitchV = ZENTVQTScanSettings::pitchVIndex;
constexpr std::int32_t lockCScans = 24111;
constexpr std::int32_t numberOfCScanSets = 24116;
constexpr std::int32_t suggestAllInProgress = 24340;
constexpr std::int32_t firstSetIndex = ZENTVQTScanSettings::firstRecordIndex;
constexpr std::int32_t lastSetIndex
    = firstSetIndex + ZENTVQTScanSettings::recordCount * ZENTVQTScanSettings::recordSize - 1;

constexpr std::int32_t metres = 7;
constexpr std::int32_t gridU = 29;
constexpr std::int32_t gridV = 30;
constexpr std::int32_t turnEighths = 31; // 1/8,192 of a turn

// One 1.0 in the edge parameters: they are fixed-point with 12 fraction
// bits.
constexpr std::int64_t one = 4096;

struct Point {
    std::int32_t x;
    std::int32_t y;
};

ZENTSize2 difference(const Point& a, const Point& b)
{
    return ZENTSize2(A::subtract(a.x, b.x), A::subtract(a.y, b.y));
}

Point displaced(const Point& p, const ZENTSize2& d)
{
    return { A::add(p.x, d.getdX()), A::add(p.y, d.getdY()) };
}

// Differences and cross products of grid coordinates, exact: on a fine
// grid the products, and the fixed-point numerators above all, pass 32
// bits, and a wrapped product can put an edge far outside the view across
// it.
struct Offset {
    std::int64_t x;
    std::int64_t y;
};

Offset difference64(const Point& a, const Point& b)
{
    return { std::int64_t(a.x) - b.x, std::int64_t(a.y) - b.y };
}

__int128 cross(const Offset& u, const Offset& v)
{
    return __int128(u.x) * v.y - __int128(u.y) * v.x;
}

// Whether the edges p1-p2 and q1-q2 meet; parallel edges never do. The
// edge parameters are fixed-point with 12 fraction bits, truncated toward
// zero.
bool getDoEdgesMeet(const Point& p1, const Point& p2, const Point& q1, const Point& q2)
{
    const Offset q = difference64(q2, q1);
    const Offset p = difference64(p1, p2);
    const __int128 den = cross(q, p);
    if (den == 0) {
        return false;
    }
    const Offset pq = difference64(p1, q1);
    const __int128 ua = cross(pq, p) * one / den;
    const __int128 ub = cross(q, pq) * one / den;
    return ua >= 0 && ua < one && ub >= 0 && ub < one;
}

// The cells a span holds at a pitch, both in metres, as the composite
// counts them (whole cells, the rest dropped).
double cellsOf(double span, double pitch)
{
    return std::trunc(span / pitch);
}

bool getIsCanvasWithinBounds(double cellsU, double cellsV)
{
    constexpr auto extent = double(ZENTVQTScanSettings::maximumCanvasExtent);
    return cellsU <= extent && cellsV <= extent && cellsU * cellsV <= double(ZENTVQTScanSettings::maximumCanvasCells);
}

double inMetres(const ZENTVQSetting& setting)
{
    return setting.convert(metres, false).getDouble();
}

} // namespace

ZENTVQStateParticipantTScan::ZENTVQStateParticipantTScan()
{
    constexpr std::int32_t setSettingCount = lastSetIndex - firstSetIndex + 1;
    m_indices.setSize(4 + setSettingCount);
    m_indices[0] = spanU;
    m_indices[1] = spanV;
    m_indices[2] = pitchU;
    m_indices[3] = pitchV;
    for (std::int32_t k = 0; k < setSettingCount; ++k) {
        m_indices[std::uint32_t(4 + k)] = firstSetIndex + k;
    }
}

bool ZENTVQStateParticipantTScan::participate(const ZENTVQSetting& setting)
{
    if (m_state == nullptr) {
        throw new ZENTExceptionVQStateParticapantTScanMissingState;
    }
    const std::int32_t index = setting.getSettingIndex();
    if (index >= firstSetIndex && index <= lastSetIndex && m_state->getSetting(lockCScans).getBool()
        && !m_state->getSetting(suggestAllInProgress).getBool()) {
        return false;
    }
    if (index == pitchU || index == pitchV) {
        return proposeSpanForPitch(setting);
    }
    if (index != spanU && index != spanV) {
        return true;
    }
    if (!getIsSpanWithinCanvasBounds(setting)) {
        return false;
    }
    const ZENTVQSetting& u = index == spanU ? setting : m_state->getSetting(spanU);
    const ZENTVQSetting& v = index == spanV ? setting : m_state->getSetting(spanV);
    const auto viewU = std::int32_t(u.convert(gridU, false).getUnsignedLong());
    const auto viewV = std::int32_t(v.convert(gridV, false).getUnsignedLong());
    const std::uint32_t sets = m_state->getSetting(numberOfCScanSets).getUnsignedLong();
    if (sets == 0) {
        return true;
    }
    // A count beyond the record table names no further set.
    for (std::uint32_t set = 0; set < sets && set < std::uint32_t(ZENTVQTScanSettings::recordCount); ++set) {
        if (getIsSetInView(set, viewU, viewV)) {
            return true;
        }
    }
    return false;
}

bool ZENTVQStateParticipantTScan::getIsSpanWithinCanvasBounds(const ZENTVQSetting& setting) const
{
    const bool alongU = setting.getSettingIndex() == spanU;
    const double u = alongU ? inMetres(setting) : inMetres(m_state->getSetting(spanU));
    const double v = alongU ? inMetres(m_state->getSetting(spanV)) : inMetres(setting);
    return getIsCanvasWithinBounds(
        cellsOf(u, inMetres(m_state->getSetting(pitchU))), cellsOf(v, inMetres(m_state->getSetting(pitchV))));
}

bool ZENTVQStateParticipantTScan::proposeSpanForPitch(const ZENTVQSetting& setting)
{
    const bool alongU = setting.getSettingIndex() == pitchU;
    const double pitch = inMetres(setting);
    if (!(pitch > 0.0) || !std::isfinite(pitch)) {
        return true; // the bounds check's to judge
    }
    const std::int32_t ownSpan = alongU ? spanU : spanV;
    const double otherCells = alongU
        ? cellsOf(inMetres(m_state->getSetting(spanV)), inMetres(m_state->getSetting(pitchV)))
        : cellsOf(inMetres(m_state->getSetting(spanU)), inMetres(m_state->getSetting(pitchU)));
    const double ownCells = cellsOf(inMetres(m_state->getSetting(ownSpan)), pitch);
    if (alongU ? getIsCanvasWithinBounds(ownCells, otherCells) : getIsCanvasWithinBounds(otherCells, ownCells)) {
        return true;
    }
    // As a C-scan's length keeps to its bounds when its pitch changes, the
    // canvas keeps to its cells: the span along the pitch is cut to the
    // most cells that fit beside the other axis at the new pitch. Where
    // even the shortest span would not fit, the pitch is refused.
    const double most = std::min(double(ZENTVQTScanSettings::maximumCanvasExtent),
        std::floor(double(ZENTVQTScanSettings::maximumCanvasCells) / std::max(otherCells, 1.0)));
    if (most < 1.0) {
        return false;
    }
    return propose(ZENTVQSetting(setting.getInstanceIndex(), ownSpan, metres, most * pitch));
}

bool ZENTVQStateParticipantTScan::getIsSetInView(std::uint32_t set, std::int32_t viewU, std::int32_t viewV) const
{
    const auto read = [&](RecordSetting field, std::int32_t unit) {
        return m_state->getSetting(recordSettingIndex(std::int32_t(set), field)).convert(unit, false);
    };
    const std::int32_t pu = read(RecordSetting::positionU, gridU).getAsLong();
    const std::int32_t pv = read(RecordSetting::positionV, gridV).getAsLong();
    const auto su = std::int32_t(read(RecordSetting::spanU, gridU).getUnsignedLong());
    const auto sv = std::int32_t(read(RecordSetting::spanV, gridV).getUnsignedLong());
    const auto cu = std::int32_t(read(RecordSetting::centreOfRotationU, gridU).getUnsignedLong());
    const auto cv = std::int32_t(read(RecordSetting::centreOfRotationV, gridV).getUnsignedLong());
    const auto angle = std::int32_t(read(RecordSetting::theta, turnEighths).getUnsignedLong());

    const Point a { pu, pv };
    const Point centre = displaced(a, ZENTSize2(cu, cv));
    const Point unrotated[4]
        = { a, { A::add(pu, su), pv }, { A::add(pu, su), A::add(pv, sv) }, { pu, A::add(pv, sv) } };
    Point corners[4];
    for (int k = 0; k < 4; ++k) {
        corners[k] = displaced(centre, difference(unrotated[k], centre).rotate(angle));
    }
    // Only the first and last corners are tested, and the view has no
    // lower bound there.
    for (const Point& corner : { corners[0], corners[3] }) {
        if (corner.x < viewU && corner.y < viewV) {
            return true;
        }
    }
    const Point view[4] = { { 0, 0 }, { viewU, 0 }, { viewU, viewV }, { 0, viewV } };
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
            if (getDoEdgesMeet(view[r], view[(r + 1) % 4], corners[k], corners[(k + 1) % 4])) {
                return true;
            }
        }
    }
    return false;
}
