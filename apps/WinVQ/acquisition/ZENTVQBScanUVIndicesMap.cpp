#include "ZENTVQBScanUVIndicesMap.h"

#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTimer.h"
#include "ZENTVQSetting.h"

#include "RawScan.h"
#include "ZENTTN.h"

#include <cmath>
#include <new>

namespace {

namespace QuadMesh = ZENT::Geometry::ThreeDimensional::QuadMesh;
namespace TwoD = ZENT::Geometry::TwoDimensional;

constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t stopWatchMicroseconds = 1;
constexpr std::uint32_t triggerSoftware = 1;

} // namespace

ZENTVQBScanUVIndicesMap::ZENTVQBScanUVIndicesMap()
    : m_stopWatch(createFromClassFactory<ZENTTimer>(globalClassFactory))
{
    m_stopWatch->unit = stopWatchMicroseconds;
}

ZENTVQBScanUVIndicesMap::~ZENTVQBScanUVIndicesMap() = default;

void ZENTVQBScanUVIndicesMap::setRawScan(RawScan& record)
{
    m_numberOfUVIndices = 0;
    // Every record asks for its own capacity; an unchanged one keeps the
    // array, so a steady scan allocates nothing here.
    const std::uint32_t capacity = record.aScansPerBScan * record.bScanCount;
    if (capacity != m_uvIndices.getSize()) {
        m_uvIndices.reallocDiscard(capacity);
    }
}

void ZENTVQBScanUVIndicesMap::getSpeeds(double& measuredSpeed, double& maximumSpeed)
{
    // The stop-watch wraps at 32 bits (about 71.6 minutes); the unsigned
    // difference stays right across one wrap.
    const std::uint32_t now = static_cast<std::uint32_t>(m_stopWatch->getElapsed());
    const std::uint32_t sinceUpdate = now - m_lastSpeedUpdate;
    if (sinceUpdate > m_speedWindow) {
        m_measuredSpeed = m_travelledDistance / (double(sinceUpdate) / 1000000.0);
        m_travelledDistance = 0.0;
        m_lastSpeedUpdate = now;
    }
    measuredSpeed = m_measuredSpeed;
    maximumSpeed = getBScanRate() * m_cellPitch;
}

bool ZENTVQBScanUVIndicesMap::isScanFinished()
{
    return false;
}

void ZENTVQBScanUVIndicesMap::prepareQuadIntersections(bool flag)
{
    m_numberOfQuadIntersections = 0;
    const std::uint32_t elements = getNumberOfElements();
    if (m_quadIntersections.getSize() != elements) {
        m_quadIntersections.setSize(elements);
    }
    m_quadIntersectionsFlag = flag;
}

void ZENTVQBScanUVIndicesMap::appendQuadIntersection(const QuadIntersection& record)
{
    m_quadIntersections[m_numberOfQuadIntersections] = record;
    ++m_numberOfQuadIntersections;
}

void ZENTVQBScanUVIndicesMap::addTravel(std::int32_t x, std::int32_t y)
{
    // The squared step is 32-bit arithmetic taken as unsigned: unsigned
    // words wrap exactly as the signed ones would.
    const std::uint32_t dx = std::uint32_t(x) - std::uint32_t(m_lastTravelX);
    const std::uint32_t dy = std::uint32_t(y) - std::uint32_t(m_lastTravelY);
    const std::uint32_t squared = dx * dx + dy * dy;
    // Whole cells only: a diagonal step of (1, 1) counts as one cell.
    m_travelledDistance += std::trunc(std::sqrt(double(squared))) * m_cellPitch;
    m_lastTravelX = x;
    m_lastTravelY = y;
}

void ZENTVQBScanUVIndicesMap::resetTravel()
{
    m_travelledDistance = 0.0;
    m_measuredSpeed = 0.0;
    m_lastTravelY = 0;
    m_cellPitch
        = ZENTVQSetting(m_instanceIndex).getCurrentSetting(pitchUIndex).convert(unitMillimetres, false).getDouble();
}

void ZENTVQBScanUVIndicesMap::setSoftwareTriggering()
{
    const std::int32_t result = TN_SetTriggerSelect(m_cardIndex, triggerSoftware);
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelDebug, u"Back in idle mode\n");
    if (result == 0) {
        throw new ZENTException("ZENTVQBScanUVIndicesMap::setSoftwareTriggering() TN_SetTriggerSelect failed");
    }
}

namespace {

// The two halves of a cell's record: the cell's status, and its footprint
// (centre given in half cells; 2u and 2v wrap as 32-bit words).
QuadMesh::QuadIndicesIntersectionStatus cellStatus(
    std::int32_t u, std::int32_t v, bool isValid, const std::string& fileName)
{
    return QuadMesh::QuadIndicesIntersectionStatus(nullptr, ZENT::Geometry::ThreeDimensional::Point(0.0, 0.0, 0.0),
        TwoD::Point<int>(u, v), isValid, QuadMesh::QuadIntersectionData(0.0, 0.0, 0.0), fileName);
}

QuadMesh::QuadIndicesEllipseIntersectionInfo cellFootprint(std::int32_t u, std::int32_t v)
{
    const std::int32_t centreU = std::int32_t(std::uint32_t(u) * 2u);
    const std::int32_t centreV = std::int32_t(std::uint32_t(v) * 2u);
    return QuadMesh::QuadIndicesEllipseIntersectionInfo(TwoD::Point<int>(centreU, centreV), TwoD::Vector<int>(1, 0),
        TwoD::Vector<int>(0, 1), TwoD::Vector<int>(-1, 0), TwoD::Vector<int>(0, -1), 2);
}

} // namespace

ZENTVQBScanUVIndicesMap::QuadIntersection ZENTVQBScanUVIndicesMap::makeCellQuadIntersection(
    std::int32_t u, std::int32_t v, bool isValid, const std::string& fileName)
{
    return QuadIntersection(cellStatus(u, v, isValid, fileName), cellFootprint(u, v));
}

void ZENTVQBScanUVIndicesMap::appendCellQuadIntersection(
    std::int32_t u, std::int32_t v, bool isValid, const std::string& fileName)
{
    // Beyond the elements the slot look-up throws before anything changes.
    QuadIntersection& record = m_quadIntersections[m_numberOfQuadIntersections];
    // Made in the slot itself: every record the board downloads gets one per
    // element of the probe, and a status made aside and copied over costs a
    // second set of constructors and destructors for each. Should the name's
    // copy fail, the slot is left an empty status, never a destroyed one.
    using Status = QuadMesh::QuadIndicesIntersectionStatus;
    record.first.~Status();
    try {
        // The status cellStatus returns is made here directly, not copied.
        new (&record.first) Status(cellStatus(u, v, isValid, fileName));
    } catch (...) {
        new (&record.first) Status();
        throw;
    }
    record.second = cellFootprint(u, v);
    ++m_numberOfQuadIntersections;
}
