/*
 * Converts encoder counts into image cells while leading a robot from route to route. startScan
 * gathers the configuration and programs the board; after that each setRawScan first places its
 * record with the current mapping and then takes one robotStep. That step moves the scan control
 * on and, when a new route is accepted, has computeRouteMapping derive the factors and offsets
 * that later records use. Failures inside the step are caught there and set m_finished, which the
 * board polls, whereas startScan and settingChanged let theirs pass to the caller.
 */
#include "ZENTVQRipUVIndicesMap.h"

#include "ZENTDeferredMessageBox.h"
#include "ZENTException.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBox.h"
#include "ZENTPoint2.h"
#include "ZENTRenderLockHook.h"
#include "ZENTSize2.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQEncoderTriggering.h"
#include "ZENTVQSetting.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include "RawScan.h"
#include "ZENTTN.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

namespace QuadMesh = ZENT::Geometry::ThreeDimensional::QuadMesh;
namespace TwoD = ZENT::Geometry::TwoDimensional;

constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitClicksPerMetre = 24;
constexpr std::int32_t unitUCells = 26;
constexpr std::int32_t unitVCells = 27;

// The map's cell arithmetic is 32-bit: sums wrap as 32-bit words do.
std::int32_t add(std::int32_t a, std::int32_t b)
{
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined behaviour.
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

std::int32_t subtract(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) - std::uint32_t(b));
}

// The message box of a map below the toolkit: held under the program's
// render lock, which the application installs in the hook.
void showLater(const ZENTString& text)
{
    new ZENTDeferredMessageBox<ZENTRenderLockHook::Lock>(ZENTMessageBox::styleWarning, text);
}

} // namespace

ZENTVQRipUVIndicesMap::ZENTVQRipUVIndicesMap() = default;

ZENTVQRipUVIndicesMap::~ZENTVQRipUVIndicesMap() = default;

std::int32_t ZENTVQRipUVIndicesMap::toCell(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it, as it
    // is for values outside the 32-bit range. Within range 2.7 gives 2 and -2.7 gives -2.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= double(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= double(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return std::int32_t(std::trunc(value));
}

void ZENTVQRipUVIndicesMap::init() { }

void ZENTVQRipUVIndicesMap::startScan()
{
    m_finished = false;
    // Comes before the rate is programmed below, since m_bScanRate may be replaced by the file's
    // value.
    loadRipConfiguration();
    const ZENTVQSetting reader(getInstanceIndex());
    m_reverse = reader.getCurrentSetting(reverseIndex).getBool();
    m_encoderInput = reader.getCurrentSetting(encoderInputIndex).getAsLong();
    m_numberOfElements = std::uint32_t(reader.getCurrentSetting(numberOfElementsIndex).getAsLong());
    m_imageWidth = std::int32_t(reader.getCurrentSetting(lengthIndex).convert(unitUCells, false).getUnsignedLong());
    m_imageHeight = std::int32_t(reader.getCurrentSetting(heightIndex).convert(unitVCells, false).getUnsignedLong());
    // Each route query raises the number first, so the first query asks
    // for CrawlerRoute itself.
    m_route = subtract(reader.getCurrentSetting(crawlerRouteIndex).getAsLong(), 1);

    m_scanning = true;
    // A one-cell rectangle stands in until a record taken on a running route sets the real one.
    setProbeRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1, 1)));
    resetTravel();
    if (TN_SetTriggerSelect(getCardIndex(), triggerExternalSync) == 0) {
        throw new ZENTException("ZENTVQRipUVIndicesMap::startScan TN_SetTriggerSelect fail");
    }
    if (TN_SetBScanRepetitionRate(getCardIndex(), std::uint32_t(m_bScanRate)) == 0) {
        // The board ends the scan at its next look at isScanFinished.
        m_finished = true;
        showLater(ZENTString(".ini file RIP BScanRepRate Is Too high"));
    }
}

void ZENTVQRipUVIndicesMap::stopScan()
{
    setSoftwareTriggering();
    // With this cleared, a late record stops after the base class's part of setRawScan. Otherwise
    // robotStep would find the link closed and connect again.
    m_scanning = false;
    m_scanControl.terminate();
}

void ZENTVQRipUVIndicesMap::loadRipConfiguration()
{
    const ZENTVQSetting nameSetting = ZENTVQSetting(getInstanceIndex()).getCurrentSetting(configurationFileIndex);
    std::string name;
    if (const ZENTString* text = nameSetting.getText(); text != nullptr) {
        text->toStdString(name);
    }
    ZENTVQWizardSettingsHandlerSingleton holder;
    const ZENTString path(holder.getInstance()->getFullIniFilePath(name));

    ZENTVQConfigIniFile configuration;
    // On a false result all members keep what they had: their initial values, or those of an
    // earlier scan.
    if (!configuration.load(path)) {
        return;
    }
    ZENTINIFile file;
    file.setIsReadOnly(true);
    file.setFileName(path);
    if (!file.load()) {
        throw new ZENTException((ZENTString("File ") + path + ZENTString(" not found")).getWideString());
    }
    const ZENTString section(u"RIP");
    file.getString(section, ZENTString(u"IPAddress"), m_address);
    file.getInt(section, ZENTString(u"Port"), m_port);
    file.getBool(section, ZENTString(u"SysLog"), m_linkLogging);
    file.getDouble(section, ZENTString(u"RobotPosToProbeCentreU"), m_probeCentreU);
    file.getDouble(section, ZENTString(u"RobotPosToProbeCentreV"), m_probeCentreV);
    file.getInt(section, ZENTString(u"AxesMode"), m_axesMode);
    file.getInt(section, ZENTString(u"BScanRepRate"), m_bScanRate);
    const ZENTRect2 area = configuration.getScanArea();
    m_scanAreaOriginU = area.getPoint().getX();
    m_scanAreaOriginV = area.getPoint().getY();
    m_scanControl.setIsLogging(m_linkLogging);
}

void ZENTVQRipUVIndicesMap::setRawScan(RawScan& record)
{
    ZENTVQBScanUVIndicesMap::setRawScan(record);
    if (!m_scanning) {
        return;
    }
    // The state is the one left by the previous step, so the record in which the robot is told to
    // run is not placed itself.
    if (m_scanControl.getState() == ZENTVQRipScanControl::stateRunning) {
        const std::uint32_t aScans = record.aScansPerBScan;
        const std::uint32_t bScans = record.bScanCount;
        for (std::uint32_t b = 0; b < bScans; ++b) {
            std::int32_t count = ZENTVQEncoderTriggering::extract(b, m_encoderInput, record);
            if (m_reverse) {
                // Negated as unsigned because the lowest 32-bit value has no positive counterpart;
                // it stays as it is.
                count = std::int32_t(0u - std::uint32_t(count));
            }
            // The product is truncated before the offset is added: count 110 at 0.05 cells per
            // count is 5.5, so 5, and offset 12 makes it cell 17.
            const std::int32_t uB = add(toCell(double(count) * m_uCellsPerCount), m_uOffset);
            const std::int32_t vB = add(toCell(double(count) * m_vCellsPerCount), m_vOffset);
            addTravel(uB, vB);
            const bool last = b + 1 == bScans;
            // Footprints are built for the record's last B-scan alone. A record without B-scans
            // leaves the earlier ones in place.
            if (last) {
                prepareQuadIntersections(true);
            }
            for (std::uint32_t a = 0; a < aScans; ++a) {
                const std::int32_t u = add(toCell(double(a) * m_uCellsPerElement), uB);
                const std::int32_t v = add(toCell(double(a) * m_vCellsPerElement), vB);
                // Cells outside the image get no index, though the footprint below is still made
                // for them.
                if (u >= 0 && u < m_imageWidth && v >= 0 && v < m_imageHeight) {
                    appendUVIndex(UVIndex(b, a, u, v));
                }
                if (last) {
                    // The footprint's centre is the cell itself here, not
                    // its half-cell form.
                    QuadIntersection cell = makeCellQuadIntersection(u, v, true, "encoder");
                    const auto& ellipse = cell.second;
                    cell.second
                        = QuadMesh::QuadIndicesEllipseIntersectionInfo(TwoD::Point<int>(u, v), ellipse.getAxisA1(),
                            ellipse.getAxisB1(), ellipse.getAxisA2(), ellipse.getAxisB2(), ellipse.getUnity());
                    appendQuadIntersection(cell);
                }
            }
            const std::int32_t r = toCell(double(aScans) * (m_uCellsPerElement + m_vCellsPerElement));
            setProbeRectangle(ZENTRect2(ZENTPoint2(add(uB, r), add(vB, r)),
                ZENTSize2(std::int32_t(std::uint32_t(r) * 2u), std::int32_t(std::uint32_t(r) * 2u))));
        }
    }
    // Comes after the placing, because this step may replace the mapping with that of the next
    // route.
    robotStep();
}

void ZENTVQRipUVIndicesMap::robotStep()
{
    try {
        // Polling first lets one step act on what it hears: an arrival at the start leads straight
        // to the reset and the run, a completed route straight to the next query.
        m_scanControl.poll();
        switch (m_scanControl.getState()) {
        case ZENTVQRipScanControl::stateNotConnected:
            // The first query waits for the next record, as the state is looked at once per step.
            m_scanControl.connect(m_address, m_port);
            break;
        case ZENTVQRipScanControl::stateConnected:
            // With CrawlerRoute 5, startScan stored 4 and the first query asks for 5, the next for
            // 6.
            m_route = add(m_route, 1);
            if (m_scanControl.initRoute(m_route)) {
                computeRouteMapping();
            } else {
                m_finished = true;
                m_scanControl.terminate();
            }
            break;
        case ZENTVQRipScanControl::stateWaitingAtStart:
            // The encoder counts from the route's start.
            if (TN_SetResetEncoderOutput(getCardIndex(), std::uint32_t(m_encoderInput)) == 0) {
                throw new ZENTException("ZENTVQRipUVIndicesMap TN_SetResetEncoderOutput call failed");
            }
            // Has to follow the reset: movement counted before the zeroing would be lost, shifting
            // the route's cells.
            m_scanControl.run();
            break;
        default:
            break;
        }
    } catch (ZENTException* exception) {
        abortScan(exception);
    }
}

void ZENTVQRipUVIndicesMap::abortScan(ZENTException* exception)
{
    // Takes ownership of the exception; the text is copied into the message before the delete.
    const ZENTString text = ZENTString(u"Scan aborted. ") + ZENTString(exception->getText());
    delete exception;
    m_finished = true;
    showLater(text);
}

void ZENTVQRipUVIndicesMap::computeRouteMapping()
{
    // Needs the angle and start of a route that initRoute has just accepted.
    const ZENTVQSetting reader(getInstanceIndex());
    const double c = std::cos(m_scanControl.getAngle());
    const double s = std::sin(m_scanControl.getAngle());

    const double pitchUMillimetres = reader.getCurrentSetting(pitchUIndex).convert(unitMillimetres, false).getDouble();
    // Both lengths are in millimetres, so the quotient is in cells. An element pitch of 0.6 on a
    // cell of 2 gives 0.3, which at angle 0 goes wholly to V, across the direction of travel.
    const double elementPitch
        = reader.getCurrentSetting(elementPitchIndex).convert(unitMillimetres, false).getDouble() / pitchUMillimetres;
    m_uCellsPerElement = elementPitch * s;
    m_vCellsPerElement = elementPitch * c;

    const double pitchU = reader.getCurrentSetting(pitchUIndex).convert(unitMetres, false).getDouble();
    const double pitchV = reader.getCurrentSetting(pitchVIndex).convert(unitMetres, false).getDouble();
    const std::uint32_t countsPerMetre
        = reader.getCurrentSetting(calibrationIndex).convert(unitClicksPerMetre, false).getUnsignedLong();
    // For example 10000 counts per metre and a pitch of 0.002 m make 20 counts per cell, so at
    // angle 0 each count moves the probe 0.05 cells in U and none in V.
    const double countsPerCell = double(countsPerMetre) * pitchU;
    m_uCellsPerCount = c / countsPerCell;
    m_vCellsPerCount = s / countsPerCell;

    // Each part of the offset is truncated by itself before the sums: a start of 1.001 m at a
    // pitch of 0.002 m is 500.5 cells and counts as 500.
    m_uOffset = toCell(m_scanControl.getStartX() / pitchU);
    m_vOffset = toCell(m_scanControl.getStartY() / pitchV);
    m_uOffset = add(m_uOffset, toCell(c * m_probeCentreU + s * m_probeCentreV));
    m_vOffset = add(m_vOffset, toCell(c * m_probeCentreV + s * m_probeCentreU));
    // Makes the cells relative to the scan area's origin.
    m_uOffset = subtract(m_uOffset, m_scanAreaOriginU);
    m_vOffset = subtract(m_vOffset, m_scanAreaOriginV);

    if (m_axesMode == 0) {
        return;
    }
    if (m_axesMode != 1) {
        throw new ZENTException("Invalid \"RIP\", \"AxesMode\" in .ini file");
    }
    // Kept because the next line overwrites it while the V factor still needs it. Factors 0.05 and
    // 0 become 0 and -0.05, so travel along U turns into travel down V.
    const double uCellsPerCount = m_uCellsPerCount;
    m_uCellsPerCount = -m_vCellsPerCount;
    m_vCellsPerCount = -uCellsPerCount;
    const std::int32_t length
        = std::int32_t(reader.getCurrentSetting(lengthIndex).convert(unitUCells, false).getUnsignedLong());
    const std::int32_t height
        = std::int32_t(reader.getCurrentSetting(heightIndex).convert(unitVCells, false).getUnsignedLong());
    // With length 100, height 200 and offsets 10 and 30, the new offsets are 100 - 30 = 70 and 200
    // - 10 = 190.
    const std::int32_t uOffset = m_uOffset;
    m_uOffset = subtract(length, m_vOffset);
    m_vOffset = subtract(height, uOffset);
    std::swap(m_uCellsPerElement, m_vCellsPerElement);
}

void ZENTVQRipUVIndicesMap::settingChanged(const ZENTVQSetting& setting)
{
    if (setting.getSettingIndex() != cScanStateIndex) {
        return;
    }
    // CScanState is a signed setting.
    const bool paused = std::uint32_t(setting.getAsLong()) == cScanStatePaused;
    if (paused) {
        // The board is slowed before the robot is paused; if it refuses, the exception leaves the
        // robot running and m_rateLowered unchanged.
        if (TN_SetBScanRepetitionRate(getCardIndex(), 1) == 0) {
            throw new ZENTException("RIP UV Indices map set B Scan rep rate 1 in pause problem");
        }
        m_rateLowered = true;
    }
    m_scanControl.setPaused(paused);
    // The configured rate is restored only after a pause that lowered it, so other changes of this
    // setting do not reprogram the board. The robot has been told to continue by then.
    if (!paused && m_rateLowered) {
        m_rateLowered = false;
        if (TN_SetBScanRepetitionRate(getCardIndex(), std::uint32_t(m_bScanRate)) == 0) {
            throw new ZENTException("RIP UV Indices map set B Scan rep rate after pause problem");
        }
    }
}
