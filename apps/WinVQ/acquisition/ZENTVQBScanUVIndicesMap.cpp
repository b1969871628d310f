#include "ZENTVQBScanUVIndicesMap.h"

#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTimer.h"
#include "ZENTVQSetting.h"

#include "RawScan.h"
#include "ZENTTN.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

namespace QuadMesh = ZENT::Geometry::ThreeDimensional::QuadMesh;
namespace TwoD = ZENT::Geometry::TwoDimensional;

constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t microsecondUnit = 1;
constexpr std::uint32_t triggerSoftware = 1;
// B-scans handed over within this many microseconds of a download's first
// one belong to that download.
constexpr std::uint32_t downloadSpread = 2000;

} // namespace

ZENTVQBScanUVIndicesMap::ZENTVQBScanUVIndicesMap()
    : m_stopWatch(createFromClassFactory<ZENTTimer>(globalClassFactory))
{
    m_stopWatch->unit = microsecondUnit;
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

std::uint32_t ZENTVQBScanUVIndicesMap::stopWatchMicroseconds() const
{
    // The stop-watch wraps at 32 bits (about 71.6 minutes); unsigned
    // differences of its readings stay right across one wrap.
    return static_cast<std::uint32_t>(m_stopWatch->getElapsed());
}

void ZENTVQBScanUVIndicesMap::getSpeeds(double& measuredSpeed, double& maximumSpeed)
{
    const std::uint32_t now = stopWatchMicroseconds();
    double pitch = 0.0;
    {
        const std::lock_guard<std::mutex> lock(m_speedLock);
        pitch = m_cellPitch;
        // While downloads keep coming the measurement is the data path's and
        // a reader only reads it, so no reader takes distance from another.
        // Once none has come for twice the usual gap between them (and at
        // least a window), the probe stands or the scan is held: the reader
        // then measures what is left over the time since, as the speed
        // falls to 0.
        const std::uint32_t quietLimit = std::max(m_speedWindow, 2u * m_downloadGap);
        const bool quiet = !m_hasDownload || now - m_downloadStart > quietLimit;
        if (quiet && measureUpTo(now)) {
            m_isDownloadOpen = false;
        }
        measuredSpeed = m_measuredSpeed;
    }
    maximumSpeed = getBScanRate() * pitch;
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
    const double step = std::trunc(std::sqrt(double(squared))) * m_cellPitch;
    m_lastTravelX = x;
    m_lastTravelY = y;

    const std::uint32_t now = stopWatchMicroseconds();
    const std::lock_guard<std::mutex> lock(m_speedLock);
    if (!m_hasDownload || now - m_downloadStart > downloadSpread) {
        startDownload(now);
    }
    m_travelledDistance += step;
}

bool ZENTVQBScanUVIndicesMap::measureUpTo(std::uint32_t at)
{
    // A window shorter than the measuring window is left to grow.
    const std::uint32_t sinceUpdate = at - m_lastSpeedUpdate;
    if (sinceUpdate <= m_speedWindow) {
        return false;
    }
    m_measuredSpeed = m_travelledDistance / (double(sinceUpdate) / 1000000.0);
    m_travelledDistance = 0.0;
    m_lastSpeedUpdate = at;
    return true;
}

void ZENTVQBScanUVIndicesMap::startDownload(std::uint32_t now)
{
    // The B-scans of a download were all recorded before it started, and
    // after the one before it started: a window from one download's start to
    // a later one's holds exactly the B-scans recorded within it, however
    // unevenly the board groups them. A reader that found the scan standing
    // has measured the open download already.
    if (m_isDownloadOpen) {
        measureUpTo(m_downloadStart);
    }
    if (m_hasDownload) {
        // The usual gap forgets a long pause slowly, so that a download
        // split in two does not make the next gap look like a standstill.
        const std::uint32_t gap = now - m_downloadStart;
        m_downloadGap = std::max(gap, m_downloadGap - m_downloadGap / 4u);
    }
    m_downloadStart = now;
    m_hasDownload = true;
    m_isDownloadOpen = true;
}

void ZENTVQBScanUVIndicesMap::resetTravel()
{
    {
        const std::uint32_t now = stopWatchMicroseconds();
        const std::lock_guard<std::mutex> lock(m_speedLock);
        m_travelledDistance = 0.0;
        m_measuredSpeed = 0.0;
        // A new scan measures from its own start, not from the idle time
        // before it.
        m_lastSpeedUpdate = now;
        m_downloadStart = now;
        m_downloadGap = 0;
        m_hasDownload = false;
        m_isDownloadOpen = false;
    }
    m_lastTravelY = 0;
    const double pitch
        = ZENTVQSetting(m_instanceIndex).getCurrentSetting(pitchUIndex).convert(unitMillimetres, false).getDouble();
    const std::lock_guard<std::mutex> lock(m_speedLock);
    m_cellPitch = pitch;
}

void ZENTVQBScanUVIndicesMap::setSoftwareTriggering()
{
    const std::int32_t result = TN_SetTriggerSelect(m_cardIndex, triggerSoftware);
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelDebug, u"Back in idle mode\n");
    if (result == 0) {
        throw new ZENTException("ZENTVQBScanUVIndicesMap::setSoftwareTriggering() TN_SetTriggerSelect failed");
    }
}

void ZENTVQBScanUVIndicesMap::holdTriggersWhilePaused(const ZENTVQSetting& setting, std::uint32_t trigger)
{
    const std::int32_t index = setting.getSettingIndex();
    if (index != cScanStateIndex && index != cScanStateMirrorIndex) {
        return;
    }
    const auto state = std::uint32_t(setting.getAsLong());
    if (state == cScanStatePaused) {
        if (!m_triggersHeld.exchange(true)) {
            setSoftwareTriggering();
        }
        return;
    }
    if (m_triggersHeld.exchange(false) && state == cScanStateScanning
        && TN_SetTriggerSelect(m_cardIndex, trigger) == 0) {
        throw new ZENTException("ZENTVQBScanUVIndicesMap::holdTriggersWhilePaused() TN_SetTriggerSelect failed");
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
