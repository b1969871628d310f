/*
 * Turns the encoder count recorded with each B-scan into a column of the scan image, and sets the
 * card to fire by the same encoder. startScan settles the clicks per cell with the driver, and
 * setRawScan divides the counts by that value, so image cells follow the card's firing. Settings
 * arrive through init, settingChanged and startScan, and a probe file may add a shift along U for
 * each element.
 */
#include "ZENTVQEncoderBScanUVIndicesMap.h"

#include "ZENTRenderLockHook.h"

#include "ZENTINIFile.h"
#include "ZENTLogEntryHook.h"
#include "ZENTPoint2.h"
#include "ZENTSize2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQEncoderTriggering.h"
#include "ZENTVQSetting.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTWaitCursor.h"

#include "RawScan.h"

#include <algorithm>
#include <cmath>

namespace {

namespace Triggering = ZENTVQEncoderTriggering;

constexpr const char* mapName = "ZENTVQEncoderBScanUVIndicesMap";
constexpr const char* zeroFailText
    = "ZENTVQEncoderBScanUVIndicesMap::zeroEncoder() TN_SetResetEncoderOutput call failed";

constexpr std::int32_t calibrationIndex = 5;
constexpr std::int32_t encoderNumberIndex = 6;
constexpr std::int32_t reverseIndex = 12;
constexpr std::int32_t configIniFileIndex = 34;
constexpr std::int32_t ldIniIndex = 35;
constexpr std::int32_t numberOfElementsIndex = 41;
constexpr std::int32_t mtDirectionIndex = 2987;

constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitUCells = 26;

} // namespace

void ZENTVQEncoderBScanUVIndicesMap::zeroEncoder()
{
    Triggering::zeroCounter(getCardIndex(), m_encoderNumber, zeroFailText);
}

void ZENTVQEncoderBScanUVIndicesMap::computeClicksPerCell()
{
    // The old value goes in because it comes back unchanged when PitchU has no state. Value and
    // fraction bits form a pair: 163840 means 2.5 clicks only at 16 bits.
    m_clicksPerCell = Triggering::computeClicksPerCell(
        getInstanceIndex(), pitchUIndex, calibrationIndex, m_fractionBits, m_clicksPerCell);
}

double ZENTVQEncoderBScanUVIndicesMap::getCellsPerMillimetre()
{
    const ZENTVQSetting reader(getInstanceIndex());
    if (reader.hasState(pitchUIndex)) {
        const double pitch = reader.getCurrentSetting(pitchUIndex).convert(unitMillimetres, false).getDouble();
        if (pitch > 0.0) {
            return 1.0 / pitch;
        }
    }
    return 1.0;
}

void ZENTVQEncoderBScanUVIndicesMap::init()
{
    computeClicksPerCell();
    loadConfigIniFile();
    const ZENTVQSetting reader(getInstanceIndex());
    m_reverse = reader.getCurrentSetting(reverseIndex).getBool();
    zeroEncoder();
    m_numberOfElements = std::uint32_t(reader.getCurrentSetting(numberOfElementsIndex).getAsLong());
}

void ZENTVQEncoderBScanUVIndicesMap::settingChanged(const ZENTVQSetting& setting)
{
    holdTriggersWhilePaused(setting, Triggering::triggerEncoder);
    switch (setting.getSettingIndex()) {
    case calibrationIndex:
        computeClicksPerCell();
        break;
    case encoderNumberIndex:
        m_encoderNumber = std::int32_t(setting.getAsLong());
        break;
    case reverseIndex:
        m_reverse = setting.getBool();
        break;
    // The switch and the file name may arrive in either order, so each one reloads from the
    // current settings of both.
    case configIniFileIndex:
    case ldIniIndex:
        loadConfigIniFile();
        break;
    case numberOfElementsIndex:
        m_numberOfElements = std::uint32_t(setting.getAsLong());
        break;
    default:
        break;
    }
}

void ZENTVQEncoderBScanUVIndicesMap::loadConfigIniFile()
{
    const ZENTVQSetting reader(getInstanceIndex());
    // Switching the file off drops the displacements too, and setRawScan then places all elements
    // of a B-scan in the same column.
    if (!reader.getCurrentSetting(ldIniIndex).getBool()) {
        m_configIniFile.clear();
        m_hasDisplacements = false;
        return;
    }
    const ZENTVQSetting nameSetting = reader.getCurrentSetting(configIniFileIndex);
    const ZENTString* name = nameSetting.getText();
    if (name == nullptr || name->getLength() == 0) {
        return;
    }
    std::string text;
    name->toStdString(text);
    ZENTVQWizardSettingsHandlerSingleton holder;
    loadProbeXDisplacements(holder.getInstance()->getFullIniFilePath(text));
}

void ZENTVQEncoderBScanUVIndicesMap::loadProbeXDisplacements(const std::string& fileName)
{
    try {
        m_configIniFile.load(ZENTString(fileName));
    } catch (ZENTException* exception) {
        // The exception is thrown as a pointer, so this handler has to delete it. Displacements
        // from an earlier file stay in force.
        delete exception;
        return;
    }
    if (m_configIniFile.getPositionCaptureDevice() != ZENTVQConfigIniFile::encoder) {
        return;
    }
    // Taken only after the file has been read, so drawing is held up just while the displacements
    // are replaced.
    ZENTRenderLockHook::Lock renderLock;
    ZENTWaitCursor waitCursor;
    // The element count sizes the displacements: a probe file claiming
    // more elements than any probe has is refused rather than trusted.
    if (m_configIniFile.getNumberOfElements() > maximumDisplacements) {
        ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning,
            u"[Probe] NumberOfElements over 128: the probe displacements are not used\n");
        m_hasDisplacements = false;
        return;
    }
    m_hasDisplacements = m_configIniFile.getProbeXDisplacements(m_displacements);
}

void ZENTVQEncoderBScanUVIndicesMap::startScan()
{
    zeroEncoder();
    // PitchU has no case in settingChanged, so a new pitch takes effect here. This also replaces
    // the value adopted from the driver at the last start.
    computeClicksPerCell();
    const ZENTVQSetting reader(getInstanceIndex());
    m_elementOrder = reader.getCurrentSetting(mtDirectionIndex).getBool();
    m_cellsPerMillimetre = getCellsPerMillimetre();
    Triggering::program(getCardIndex(), m_encoderNumber, m_clicksPerCell, m_fractionBits, mapName);
    // Zeroed again once triggering is programmed, so that counting starts from where the probe
    // stands now.
    zeroEncoder();
    m_scanning = true;
    m_numberOfUCells = std::int32_t(reader.getCurrentSetting(lengthIndex).convert(unitUCells, false).getUnsignedLong());
    setProbeRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)));
    resetTravel();
}

void ZENTVQEncoderBScanUVIndicesMap::stopScan()
{
    setSoftwareTriggering();
    m_scanning = false;
}

void ZENTVQEncoderBScanUVIndicesMap::setRawScan(RawScan& record)
{
    if (m_clicksPerCell == -1) {
        computeClicksPerCell();
    }
    // Must come before the first append: it empties the list and makes room for one index per
    // A-scan, the most the loop below can add.
    ZENTVQBScanUVIndicesMap::setRawScan(record);
    const std::uint32_t aScans = record.aScansPerBScan;
    const std::uint32_t bScans = record.bScanCount;
    ZENTSequence<int> shifts(m_hasDisplacements ? aScans : 0);
    for (std::uint32_t b = 0; b < bScans; ++b) {
        const std::int32_t count = Triggering::extract(b, m_encoderNumber, record);
        std::int32_t u = Triggering::cellOf(count, m_clicksPerCell, m_fractionBits);
        if (m_reverse) {
            u = std::int32_t(0u - std::uint32_t(u));
        }
        if (m_scanning) {
            addTravel(0, u);
        }
        int maximum = 0;
        if (m_hasDisplacements) {
            for (std::uint32_t k = 0; k < aScans; ++k) {
                // When m_elementOrder is false the table is read from the far end: with 4 A-scans,
                // the first takes entry 3.
                const int displacement = m_displacements[m_elementOrder ? k : aScans - 1 - k];
                // Truncation goes towards zero: a displacement of 3 at 0.5 cells per millimetre is
                // 1.5 and shifts by 1 cell.
                shifts[k] = int(std::trunc(double(displacement) * m_cellsPerMillimetre));
                maximum = std::max(maximum, shifts[k]);
            }
        }
        const bool last = b + 1 == bScans;
        // Only the last B-scan leaves quad-intersection records, so a raw record ends with one
        // set, for the probe's newest position.
        if (last) {
            prepareQuadIntersections(true);
        }
        for (std::uint32_t a = 0; a < aScans; ++a) {
            std::int32_t p = u;
            if (m_hasDisplacements) {
                // Reversal mirrors the shifts within their span: 0, 1 and 3 become 3, 2 and 0, so
                // a reversed element never falls below u.
                p += m_reverse ? maximum - shifts[a] : shifts[a];
            }
            if (p >= 0 && p < m_numberOfUCells) {
                appendUVIndex(UVIndex(b, a, p, std::int32_t(a)));
            }
            if (last) {
                appendQuadIntersection(makeCellQuadIntersection(p, std::int32_t(a), true, "encoder"));
            }
        }
        // Stays set after the scan, so the rectangle goes on following the probe; before the first
        // scan it is left alone.
        if (m_scanning) {
            m_probeRectangleSet = true;
        }
        if (m_probeRectangleSet) {
            // Starts at the unshifted column. The extra 1 makes the width include the furthest
            // element: a largest shift of 3 gives 4 columns.
            setProbeRectangle(ZENTRect2(ZENTPoint2(u, 0), ZENTSize2(maximum + 1, std::int32_t(aScans))));
        }
    }
}

double ZENTVQEncoderBScanUVIndicesMap::getBScanRate()
{
    return Triggering::bScanRate(getInstanceIndex(), m_numberOfElements);
}
