/*
 * Turns the two encoder counts stored with a B-scan into an image cell and spreads the probe's
 * elements along U from there. init and settingChanged keep the scales, directions and encoder
 * numbers; the numbers come only through settingChanged and are 0 and 1 until then. startScan
 * zeroes the counters, programs the first encoder as trigger and reads the image size that
 * setRawScan checks against. Records are placed outside a scan too, but travel counts only between
 * startScan and stopScan.
 */
#include "ZENTVQ2DEncoderUVIndicesMap.h"

#include "ZENTPoint2.h"
#include "ZENTSize2.h"
#include "ZENTVQEncoderTriggering.h"
#include "ZENTVQSetting.h"

#include "RawScan.h"

#include <cmath>

namespace {

namespace Triggering = ZENTVQEncoderTriggering;

constexpr const char* mapName = "ZENTVQ2DEncoderUVIndicesMap";
constexpr const char* zeroFailText = "ZENTVQ2DEncoderUVIndicesMap::zeroEncoder() TN_SetResetEncoderOutput call failed";

constexpr std::int32_t calibrationIndex = 5;
constexpr std::int32_t encoderNumberIndex = 6;
constexpr std::int32_t secondCalibrationIndex = 7;
constexpr std::int32_t secondEncoderNumberIndex = 8;
constexpr std::int32_t elementPitchIndex = 10;
constexpr std::int32_t reverseIndex = 12;
constexpr std::int32_t secondReverseIndex = 13;
constexpr std::int32_t numberOfElementsIndex = 41;
constexpr std::int32_t heightIndex = 2972;
constexpr std::int32_t pitchVIndex = 2991;

constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitClicksPerMetre = 24;
constexpr std::int32_t unitUCells = 26;
constexpr std::int32_t unitVCells = 27;

std::int32_t negated(std::int32_t value)
{
    // Subtracting as unsigned words maps the smallest value to itself instead of overflowing.
    return std::int32_t(0u - std::uint32_t(value));
}

} // namespace

void ZENTVQ2DEncoderUVIndicesMap::zeroEncoder()
{
    Triggering::zeroCounter(getCardIndex(), m_firstEncoder, zeroFailText);
    Triggering::zeroCounter(getCardIndex(), m_secondEncoder, zeroFailText);
}

void ZENTVQ2DEncoderUVIndicesMap::computeClicksPerCell()
{
    m_clicksPerVCell = Triggering::computeClicksPerCell(
        getInstanceIndex(), pitchVIndex, calibrationIndex, m_fractionBits, m_clicksPerVCell);
    const ZENTVQSetting reader(getInstanceIndex());
    if (reader.hasState(pitchUIndex)) {
        // A pitch of 0.001 m at 20000 clicks per metre gives 20 clicks per U cell; the product
        // need not be whole.
        m_clicksPerUCell = float(reader.getCurrentSetting(pitchUIndex).convert(unitMetres, false).getDouble()
            * reader.getCurrentSetting(secondCalibrationIndex).convert(unitClicksPerMetre, false).getAsLong());
    }
}

void ZENTVQ2DEncoderUVIndicesMap::init()
{
    computeClicksPerCell();
    zeroEncoder();
    const ZENTVQSetting reader(getInstanceIndex());
    m_numberOfElements = std::uint32_t(reader.getCurrentSetting(numberOfElementsIndex).getAsLong());
    m_firstReverse = reader.getCurrentSetting(reverseIndex).getBool();
    m_secondReverse = reader.getCurrentSetting(secondReverseIndex).getBool();
}

void ZENTVQ2DEncoderUVIndicesMap::settingChanged(const ZENTVQSetting& setting)
{
    holdTriggersWhilePaused(setting, Triggering::triggerEncoder);
    switch (setting.getSettingIndex()) {
    case calibrationIndex:
    case secondCalibrationIndex:
        computeClicksPerCell();
        break;
    case encoderNumberIndex:
        m_firstEncoder = std::int32_t(setting.getAsLong());
        break;
    case secondEncoderNumberIndex:
        m_secondEncoder = std::int32_t(setting.getAsLong());
        break;
    case elementPitchIndex:
    case pitchUIndex: {
        // The ratio needs both pitches, whichever one changed: 1.5 mm elements on 0.5 mm cells
        // give 3 cells per element.
        const ZENTVQSetting reader(setting.getInstanceIndex());
        m_uCellsPerElement = reader.getCurrentSetting(elementPitchIndex).convert(unitMillimetres, false).getDouble()
            / reader.getCurrentSetting(pitchUIndex).convert(unitMillimetres, false).getDouble();
        break;
    }
    case reverseIndex:
        m_firstReverse = setting.getBool();
        break;
    case secondReverseIndex:
        m_secondReverse = setting.getBool();
        break;
    case numberOfElementsIndex:
        m_numberOfElements = std::uint32_t(setting.getAsLong());
        break;
    default:
        break;
    }
}

void ZENTVQ2DEncoderUVIndicesMap::startScan()
{
    zeroEncoder();
    // A changed pitch alone does not update the clicks per cell in settingChanged, so they are
    // computed afresh before programming.
    computeClicksPerCell();
    Triggering::program(getCardIndex(), m_firstEncoder, m_clicksPerVCell, m_fractionBits, mapName);
    // Zeroed again so that clicks counted during the programming do not shift the scan's origin.
    zeroEncoder();
    m_scanning = true;
    const ZENTVQSetting reader(getInstanceIndex());
    m_numberOfUCells = std::int32_t(reader.getCurrentSetting(lengthIndex).convert(unitUCells, false).getUnsignedLong());
    m_numberOfVCells = std::int32_t(reader.getCurrentSetting(heightIndex).convert(unitVCells, false).getUnsignedLong());
    setProbeRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)));
    resetTravel();
}

void ZENTVQ2DEncoderUVIndicesMap::stopScan()
{
    setSoftwareTriggering();
    m_scanning = false;
}

void ZENTVQ2DEncoderUVIndicesMap::setRawScan(RawScan& record)
{
    // -1 means the V scale has not been computed yet, as when a record arrives before init.
    if (m_clicksPerVCell == -1) {
        computeClicksPerCell();
    }
    ZENTVQBScanUVIndicesMap::setRawScan(record);
    const std::uint32_t aScans = record.aScansPerBScan;
    const std::uint32_t bScans = record.bScanCount;
    for (std::uint32_t b = 0; b < bScans; ++b) {
        const std::int32_t first = Triggering::extract(b, m_firstEncoder, record);
        const std::int32_t second = Triggering::extract(b, m_secondEncoder, record);
        // Truncates towards zero: at 20 clicks per cell, 50 clicks give cell 2, -50 give -2, and
        // -19 to 19 all fall in cell 0.
        std::int32_t x = std::int32_t(std::trunc(double(second) / double(m_clicksPerUCell)));
        std::int32_t y = Triggering::cellOf(first, m_clicksPerVCell, m_fractionBits);
        if (m_firstReverse) {
            y = negated(y);
        }
        if (m_secondReverse) {
            x = negated(x);
        }
        if (m_scanning) {
            addTravel(x, y);
        }
        const bool last = b + 1 == bScans;
        if (last) {
            // Makes one slot per element of m_numberOfElements, so the record's A-scans per B-scan
            // must not exceed that number.
            prepareQuadIntersections(true);
        }
        for (std::uint32_t a = 0; a < aScans; ++a) {
            // At 1.5 cells per element, elements 0 to 3 land 0, 1, 3 and 4 cells from x. A
            // negative x drops only the elements whose sum stays below 0.
            const std::int32_t u = std::int32_t(std::trunc(double(a) * m_uCellsPerElement)) + x;
            if (u >= 0 && u < m_numberOfUCells && y >= 0 && y < m_numberOfVCells) {
                appendUVIndex(UVIndex(b, a, u, y));
            }
            if (last) {
                appendQuadIntersection(makeCellQuadIntersection(u, y, true, "encoder"));
            }
        }
        // Never cleared again: from the first B-scan of a scan on, the rectangle follows the probe
        // even after stopScan.
        if (m_scanning) {
            m_probeRectangleSet = true;
        }
        if (m_probeRectangleSet) {
            setProbeRectangle(ZENTRect2(
                ZENTPoint2(x, y), ZENTSize2(std::int32_t(std::trunc(double(aScans) * m_uCellsPerElement)), 1)));
        }
    }
}

double ZENTVQ2DEncoderUVIndicesMap::getBScanRate()
{
    // getSpeeds multiplies this rate by the cell pitch to get the maximum speed.
    return Triggering::bScanRate(getInstanceIndex(), m_numberOfElements);
}
