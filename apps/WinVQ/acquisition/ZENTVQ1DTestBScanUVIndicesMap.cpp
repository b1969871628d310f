/*
 * Places B-scans by counting them: m_nextUCell is the only position, so startScan must zero it and
 * read the length before the scan's first record arrives. setRawScan then puts B-scans into
 * consecutive U cells and sets m_finished once the counter has passed the last one, while stopScan
 * returns the card to software triggering. Travel and probe rectangle follow the same counter.
 */
#include "ZENTVQ1DTestBScanUVIndicesMap.h"

#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTSize2.h"
#include "ZENTVQSetting.h"

#include "RawScan.h"
#include "ZENTTN.h"

#include <string>

namespace {

constexpr std::int32_t unitUCells = 26;
constexpr std::uint32_t triggerSoftware = 1;
constexpr std::uint32_t triggerExternalSync = 3;

// Throws a ZENTException with text when the driver refused a call.
void require(std::int32_t result, const char* text)
{
    if (result == 0) {
        throw new ZENTException(text);
    }
}

} // namespace

void ZENTVQ1DTestBScanUVIndicesMap::startScan()
{
    m_nextUCell = 0;
    m_numberOfUCells = std::int32_t(
        ZENTVQSetting(getInstanceIndex()).getCurrentSetting(lengthIndex).convert(unitUCells, false).getUnsignedLong());
    m_finished = false;
    const std::int32_t card = getCardIndex();
    require(TN_AutoSetBScanRepetitionRate(card), "TN_AutoSetBScanRepetitionRate fail");
    require(TN_SetSyncPulseMode(card, 1), "TN_SetSyncPulseMode fail");
    require(TN_ConnectEncoderCounters4And5ToIO(card, 1), "TN_ConnectEncoderCounters4And5ToIO fail");
    // Switched last: require throws at the first refused call, so a card that refused an earlier
    // one keeps its old trigger source.
    require(TN_SetTriggerSelect(card, triggerExternalSync), "TN_SetTriggerSelect fail");
}

void ZENTVQ1DTestBScanUVIndicesMap::stopScan()
{
    require(TN_SetTriggerSelect(getCardIndex(), triggerSoftware), "TN_SetTriggerSelect failed");
    m_finished = true;
}

void ZENTVQ1DTestBScanUVIndicesMap::init()
{
    resetTravel();
}

void ZENTVQ1DTestBScanUVIndicesMap::setRawScan(RawScan& record)
{
    ZENTVQBScanUVIndicesMap::setRawScan(record);
    const std::uint32_t aScans = record.aScansPerBScan;
    const std::uint32_t bScans = record.bScanCount;
    // Made once for the record's intersections rather than for each.
    const std::string fileName("1dtest");
    for (std::uint32_t b = 0; b < bScans; ++b) {
        const bool last = b + 1 == bScans;
        if (last) {
            prepareQuadIntersections(true);
        }
        // With a length of 3 cells, B-scans 0 to 2 are placed and the fourth, at cell 3, sets
        // m_finished: the first B-scan beyond the length ends the scan, not the one that fills it.
        const bool inside = m_nextUCell < m_numberOfUCells;
        if (!inside) {
            m_finished = true;
        }
        for (std::uint32_t a = 0; a < aScans; ++a) {
            if (inside) {
                appendUVIndex(UVIndex(b, a, m_nextUCell, std::int32_t(a)));
            }
            if (last) {
                // Beyond the length the records are still made, but marked invalid.
                appendCellQuadIntersection(m_nextUCell, std::int32_t(a), inside, fileName);
            }
        }
        addTravel(m_nextUCell, 0);
        setProbeRectangle(ZENTRect2(ZENTPoint2(m_nextUCell, 0), ZENTSize2(1, std::int32_t(aScans))));
        // Unsigned addition wraps where a signed one would overflow.
        m_nextUCell = std::int32_t(std::uint32_t(m_nextUCell) + 1u);
    }
}

void ZENTVQ1DTestBScanUVIndicesMap::settingChanged(const ZENTVQSetting& setting)
{
    // Every B-scan takes the next cell: none may come while the scan is
    // paused, or the pause would eat the scan's length.
    holdTriggersWhilePaused(setting, triggerExternalSync);
}
