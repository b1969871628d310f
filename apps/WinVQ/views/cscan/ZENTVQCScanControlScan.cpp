// How the C-scan view follows the scan: the reaction to the scan state, the
// pan that keeps the scanned region in view, whether the data may be drawn;
// and the answers its bases and its sphere ask of it (surfaces, parameter,
// cursor, image area).

#include "ZENTVQCScanControl.h"

#include "ZENTVQSetting.h"

#include <algorithm>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitSamplesU = 26;
constexpr std::int32_t unitSamplesV = 27;
constexpr std::int32_t unitYesNo = 28;

// Scan states of CScan.CScanState.
constexpr std::int64_t stateWaitingForViews = 2;
constexpr std::int64_t stateScanning = 4;
constexpr std::int64_t statePaused = 5;
constexpr std::int64_t stateStopping = 6;
constexpr std::int64_t stateStopped = 7;

} // namespace

// Scan state ---------------------------------------------------------------------------------

std::int32_t ZENTVQCScanControl::followScanState(std::int32_t scanState)
{
    const bool active = m_isScanDisplayActive.load();
    std::int32_t code = active ? scanDisplayActive : scanDisplayInactive;
    // The sphere counts one Ready of each shown view at the stop. A view
    // owes it whatever it drew while the scan ran (a short scan, a pause, a
    // starved render thread) and also when it was placed by a layout chosen
    // after the start, so that it never started a display of this scan:
    // without its Ready the scan stays stopping.
    if (scanState != stateStopping) {
        m_isStopReported.store(false);
    }
    if (scanState == stateWaitingForViews && !active) {
        startScanDisplay();
        code = scanDisplayStarted;
    } else if (scanState == stateStopping && !m_isStopReported.load()) {
        stopScanDisplay();
        code = scanDisplayStopped;
    } else if (scanState == stateScanning && !active) {
        m_isScanDisplayActive.store(true);
        code = scanDisplayActive;
    } else if (scanState != stateScanning && active) {
        m_isScanDisplayActive.store(false);
        code = scanDisplayInactive;
    }
    checkEndOfScan(scanState);
    return code;
}

void ZENTVQCScanControl::startScanDisplay()
{
    m_isScanDisplayActive.store(true);
    m_image.clear();
    s_isLowMemoryStopPosted.store(false);
    m_isReverseScanRender.store(readBool(sharedReverseScanRenderSetting));
    post(ZENTVQSetting(getInstance(), readySetting, unitYesNo, true));
}

void ZENTVQCScanControl::stopScanDisplay()
{
    m_isScanDisplayActive.store(false);
    m_isStopReported.store(true);
    post(ZENTVQSetting(getInstance(), readySetting, unitYesNo, true));
    m_isReverseScanRender.store(false);
    m_isDataRangeDirty.store(true);
}

void ZENTVQCScanControl::checkEndOfScan(std::int32_t scanState)
{
    if (scanState != stateScanning && scanState != statePaused) {
        return;
    }
    // A board that ended the scan by itself (its last cell reached) is no
    // longer live for this scan, though it still acquires.
    ZENTCScanDataSource* source = m_dataSource.load();
    const bool live = source != nullptr && source->getIsLive() && source->getIsScanning();
    if (live && !readBool(buttonRequestsAbortSetting)) {
        return;
    }
    post(ZENTVQSetting(getInstance(), buttonRequestsAbortSetting, unitYesNo, false));
    post(ZENTVQSetting(getInstance(), cScanStateSetting, unitPlain, std::int32_t(stateStopping)));
}

bool ZENTVQCScanControl::isScanUnderWay()
{
    const std::int64_t s = readLong(cScanStateSetting);
    return s >= stateWaitingForViews && s <= stateStopped;
}

bool ZENTVQCScanControl::isScanDataUnavailable()
{
    const std::int64_t s = readLong(cScanStateSetting);
    if (s == stateStopping || s == stateStopped) {
        return true;
    }
    if (s == stateScanning || s == statePaused) {
        ZENTCScanDataSource* source = m_dataSource.load();
        return source == nullptr || !source->getIsLive();
    }
    return false;
}

// Following the scanned region ---------------------------------------------------------------

namespace {

// Narrows the span [first, first + size) to the cells 0 to cells - 1; a
// span wholly outside keeps one cell at the nearer edge. No cells: no change.
void clipFollowedSpan(std::int64_t& first, std::int64_t& size, std::uint32_t cells)
{
    if (cells == 0) {
        return;
    }
    const std::int64_t last = std::int64_t(cells) - 1;
    const std::int64_t from = std::clamp<std::int64_t>(first, 0, last);
    const std::int64_t to = std::clamp<std::int64_t>(first + std::max<std::int64_t>(size, 1) - 1, from, last);
    first = from;
    size = to - from + 1;
}

} // namespace

void ZENTVQCScanControl::followScanRegion(
    std::int32_t visibleU, std::int32_t visibleV, std::int32_t& panU, std::int32_t& panV)
{
    const ZENTRect2& region = m_image.getProbeRectangle();
    // Signed 64 bits: the sums below cannot wrap.
    std::int64_t left = region.getPoint().getX();
    std::int64_t top = region.getPoint().getY();
    std::int64_t width = region.getSize().getdX();
    std::int64_t height = region.getSize().getdY();
    // Cells beyond the image are no data: a probe moved on past the scan's
    // end (or back before its start) is followed only to the image's edge,
    // so that the scanned image stays in view.
    clipFollowedSpan(left, width, m_image.getNumberOfUSamples());
    clipFollowedSpan(top, height, m_image.getNumberOfVSamples());
    const std::int32_t instance = getInstance();

    std::int64_t u = static_cast<std::uint32_t>(readDouble(panUSetting, unitSamplesU));
    bool movedU = false;
    if (width <= visibleU) {
        if (u + visibleU < left + width) {
            u = left + width - visibleU;
            movedU = true;
        } else if (left < u) {
            u = left;
            movedU = true;
        }
    } else if (u + visibleU < left + width) {
        // A region wider than the view: its scanned end (the right) stays in
        // view, as the scan grows that way.
        u = left + width - visibleU;
        movedU = true;
    } else if (u < left) {
        u = left;
        movedU = true;
    }
    const double metresU = readDouble(pitchUSetting, unitMetres) * static_cast<double>(u);
    if (metresU < readDouble(panULowerLimitSetting, unitMetres)) {
        post(ZENTVQSetting(instance, panULowerLimitSetting, unitMetres, metresU));
    }
    if (readDouble(panUUpperLimitSetting, unitMetres) < metresU) {
        post(ZENTVQSetting(instance, panUUpperLimitSetting, unitMetres, metresU));
    }
    if (movedU) {
        post(ZENTVQSetting(instance, panUSetting, unitMetres, metresU));
    }

    std::int64_t v = static_cast<std::uint32_t>(readDouble(panVSetting, unitSamplesV));
    bool movedV = false;
    if (top < v) {
        v = top;
        movedV = true;
    } else if (v + visibleV < top + height) {
        v = height > visibleV ? top : top + height - visibleV;
        movedV = true;
    }
    const double metresV = readDouble(pitchVSetting, unitMetres) * static_cast<double>(v);
    if (metresV < readDouble(panVLowerLimitSetting, unitMetres)) {
        post(ZENTVQSetting(instance, panVLowerLimitSetting, unitMetres, metresV));
    }
    if (readDouble(panVUpperLimitSetting, unitMetres) < metresV) {
        post(ZENTVQSetting(instance, panVUpperLimitSetting, unitMetres, metresV));
    }
    if (movedV) {
        post(ZENTVQSetting(instance, panVSetting, unitMetres, metresV));
    }
    panU = static_cast<std::int32_t>(u);
    panV = static_cast<std::int32_t>(v);
}

// Mode queries -----------------------------------------------------------------------------

bool ZENTVQCScanControl::drawsOwnSurfaces()
{
    return m_renderMode.load() == 1 && getDisplayMode() == displayModeData;
}

bool ZENTVQCScanControl::hasSecondSurface()
{
    return getIsSecondary3DRenderingEnabled() && drawsOwnSurfaces();
}

bool ZENTVQCScanControl::usesSharedSurfaces()
{
    return getIsSecondary2DRenderingEnabled() && !hasSecondSurface();
}

bool ZENTVQCScanControl::isCursorArrowShown()
{
    return drawsOwnSurfaces() && readLong(applicationStateSetting) == 1 && !readBool(wizardIsCalibSetting);
}

ZENTCScanParameter ZENTVQCScanControl::getColourMapParameter()
{
    ZENTCScanParameter parameter;
    if (getState() == nullptr) {
        return parameter;
    }
    parameter.setGate(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(readLong(perViewSetting(gateIndexViewSetting)))));
    const auto metric
        = static_cast<std::int32_t>(static_cast<std::uint32_t>(readLong(perViewSetting(metricViewSetting))));
    parameter.setMetric(metric);
    const std::int32_t referenceSetting
        = perViewSetting(metric == 0 ? relativeAmpIndexViewSetting : relativeTofIndexViewSetting);
    parameter.setRelativeToGate(static_cast<std::int32_t>(static_cast<std::uint32_t>(readLong(referenceSetting))));
    return parameter;
}

bool ZENTVQCScanControl::getCursorIndices(std::int32_t& aScanIndex, std::int32_t& bScanIndex)
{
    if (readLong(applicationStateSetting) != 1) {
        return false;
    }
    aScanIndex = m_cursorAScanIndex.load();
    bScanIndex = m_cursorBScanIndex.load();
    return true;
}

bool ZENTVQCScanControl::getTrackedCell(std::uint32_t& u, std::uint32_t& v)
{
    std::int32_t aScan = 0;
    std::int32_t bScan = 0;
    if (!getCursorIndices(aScan, bScan)) {
        return false;
    }
    u = static_cast<std::uint32_t>(bScan);
    v = static_cast<std::uint32_t>(aScan);
    return true;
}

void ZENTVQCScanControl::getImageAreaExtent(double& width, double& height, std::uint32_t adapter)
{
    // The pixel pitches throw for an adapter the base does not know.
    const double millimetresAcross = getHorizontalMillimetresPerPixel(adapter);
    const double millimetresDown = getVerticalMillimetresPerPixel(adapter);
    const ZENTSize2& context = m_contextRectangles[adapter & 1u].getSize();
    const std::int64_t across = std::int64_t(context.getdX()) - getLeftMargin() - getRightMargin();
    const std::int64_t down = std::int64_t(context.getdY()) - 2 * std::int64_t(getVerticalMargin());
    width = static_cast<double>(across) * millimetresAcross / 1000.0;
    height = static_cast<double>(down) * millimetresDown / 1000.0;
}
