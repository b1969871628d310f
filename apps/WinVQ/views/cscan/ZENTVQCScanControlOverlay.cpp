// What the C-scan view draws over its image and the small readouts the
// image view asks it for: the scan-speed gauge in the left ruler strip while
// the board scans, the memory check that stops a scan before the computer
// runs out of memory, and the window position of the A-scan cursor.

#include "ZENTVQCScanControl.h"

#include "ZENTBasicMaths.h"
#include "ZENTBitmapFont.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQSettingNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitYesNo = 28;
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t unitBScanIndex = 44;
constexpr std::int64_t applicationScanning = 2;
constexpr double inchesPerMillimetre = 0.03937007874015748;
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t scaleShadeColour = 0xFF777777u;
constexpr std::uint32_t scaleLineColour = 0xFFDDDDDDu;
// The capacity of the scale's tick sequences.
constexpr std::uint32_t tickCapacity = 819;
// A scan is stopped above this share of memory in use, or at this many
// megabytes available or fewer.
constexpr double mostUsedPercent = 90.0;
constexpr std::uint32_t fewestAvailableMegabytes = 200;
constexpr std::uint32_t justifyLeft = 0;

std::uint32_t adapterOfSurface(const ZENTRenderSurface* surface)
{
    return surface != nullptr && surface->getIsOnSecondAdapter() ? 1u : 0u;
}

// The factor from millimetres to the unit domain's length unit, and its name.
double speedUnitFactor()
{
    return ZENTVQSetting::getUnitDomain() == 1 ? inchesPerMillimetre : 1.0;
}

ZENTString speedUnitName()
{
    return ZENTVQSetting::getUnitName(ZENTVQSetting::getUnitDomain() == 1 ? unitInches : unitMillimetres);
}

} // namespace

// The overlay pass --------------------------------------------------------------------------

void ZENTVQCScanControl::drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || getDisplayMode() != displayModeData
        || surface == nullptr) {
        return;
    }
    ZENTControlRR::Lock renderLock(this);
    const std::unique_ptr<ViewLock> viewLock = takeFrameViewLock();
    if (!viewLock) {
        return;
    }
    const std::uint32_t adapter = adapterOfSurface(surface);
    bool shown = false;
    auto* board = dynamic_cast<ZENTGenericAcquisitionBoard*>(m_dataSource.load());
    if (board != nullptr && m_isImageDrawn.load() && getState() != nullptr
        && readLong(applicationStateSetting) == applicationScanning) {
        // Untouched while the board has no position map: an empty gauge.
        double speed = 0.0;
        double maximum = 0.0;
        board->getSpeeds(&speed, &maximum);
        clearSpeedGauge(area, surface, !m_isSpeedGaugeShown[adapter]);
        drawSpeedGauge(area, surface, speed, maximum);
        shown = true;
    } else if (m_isSpeedGaugeShown[adapter]) {
        clearSpeedGauge(area, surface, true);
    }
    m_isSpeedGaugeShown[adapter] = shown;
    m_annotationArea = area;
    // The base's margin erase would wipe the gauge it is drawn over.
    setIsLeftMarginErased(!shown);
    ZENTVQImageScanControl::drawOverlay(e, area, surface);
    setIsLeftMarginErased(true);
}

// The speed gauge -----------------------------------------------------------------------------

ZENTVQCScanControl::GaugeColumns ZENTVQCScanControl::getSpeedGaugeColumns(
    const ZENTRect2& area, std::uint32_t adapter) const
{
    const std::int64_t L = getLeftMargin();
    const std::int64_t x = area.getPoint().getX();
    GaugeColumns columns;
    columns.left = x + L / 8;
    // Two columns of black between the gauge and the widest label of the
    // left ruler (right-justified against its ticks), so that the gauge's
    // numbers never lie over the ruler's.
    columns.right = std::max(
        columns.left, x + L - std::int64_t(getTickLength()) - getVerticalRulerLabelWidth(adapter) - gaugeToLabelGap);
    columns.barLeft = std::max(columns.left, columns.right - L / 2);
    return columns;
}

void ZENTVQCScanControl::clearSpeedGauge(const ZENTRect2& area, ZENTRenderSurface* surface, bool wholeStrip)
{
    if (surface == nullptr) {
        return;
    }
    const auto L = static_cast<std::uint32_t>(getLeftMargin());
    const std::int32_t x = area.getPoint().getX();
    const std::int32_t y = area.getPoint().getY();
    const std::int32_t h = area.getSize().getdY();
    if (wholeStrip) {
        surface->fillRectangle(ZENTPoint2(x, y), ZENTSize2(static_cast<std::int32_t>(L + 1), h), black);
        return;
    }
    // Every column the gauge may use, the speed's rows under it too.
    const GaugeColumns columns = getSpeedGaugeColumns(area, adapterOfSurface(surface));
    if (columns.right > columns.left) {
        surface->fillRectangle(ZENTPoint2(static_cast<std::int32_t>(columns.left), y),
            ZENTSize2(static_cast<std::int32_t>(columns.right - columns.left), h), black);
    }
}

std::uint32_t ZENTVQCScanControl::getSpeedGaugeLabelDecimals(double scaleMaximum)
{
    if (!(scaleMaximum > 0.0) || !std::isfinite(scaleMaximum)) {
        return 0;
    }
    const double decimals = 2.0 - std::trunc(std::log10(scaleMaximum) + 1.0);
    return decimals < 0.0 || decimals > 2.0 ? 0 : static_cast<std::uint32_t>(decimals);
}

ZENTString ZENTVQCScanControl::formatSpeedGaugeText(double speed)
{
    ZENTString text;
    // Whole millimetres per second; inches to the hundredth, which tells
    // speeds a millimetre per second apart.
    const std::int32_t decimals = ZENTVQSetting::getUnitDomain() == 1 ? 2 : 0;
    text.format(u"%3.*f\n%s/s", decimals, speed * speedUnitFactor(), speedUnitName());
    return text;
}

void ZENTVQCScanControl::drawSpeedGauge(
    const ZENTRect2& area, ZENTRenderSurface* surface, double speed, double maximumSpeed)
{
    const std::array<std::uint32_t, 768>& ramp = getMemoryGaugeColours();
    const double shownSpeed = speed;
    // A board without a maximum has no scale to draw against.
    if (surface == nullptr || !(maximumSpeed > 0.0) || !std::isfinite(maximumSpeed)) {
        return;
    }
    speed = std::clamp(std::isnan(speed) ? 0.0 : speed, 0.0, maximumSpeed);
    const GaugeColumns columns = getSpeedGaugeColumns(area, adapterOfSurface(surface));
    const std::int64_t x0 = columns.barLeft;
    const std::int64_t y = area.getPoint().getY();
    const std::int64_t h = area.getSize().getdY();
    const std::int64_t gw = columns.right - columns.barLeft;
    const std::int64_t gh = h - 2 * std::int64_t(getVerticalMargin());
    if (gh <= 0 || gw <= 0) {
        return;
    }
    const auto n = static_cast<std::int64_t>(std::trunc(double(gh) * speed / maximumSpeed));
    const double factor = speedUnitFactor();
    const double scaleMax = maximumSpeed * factor;
    const auto xi = [](std::int64_t value) { return static_cast<std::int32_t>(value); };
    ZENTBitmapFont* font = getLabelFont();
    const std::int64_t fontHeight = font != nullptr ? font->getHeight() : 0;

    ZENTRenderTarget target;
    target.setRenderSurface(surface);
    {
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(&target, renderer);
        // A text starts with the bar, or ends on the gauge's right edge when
        // it is wider than the bar; one wider than the gauge's room starts
        // at its left edge.
        const auto textLeft = [&](const ZENTString& text) {
            ZENTRect2 extent;
            renderer->measureText(text, ZENTPoint2(0, 0), justifyLeft, font, extent, 0);
            return std::max(columns.left, std::min(x0, columns.right - std::int64_t(extent.getdX())));
        };
        // The bar, from the bottom up, green at the bottom and red at full speed.
        const std::int64_t bottom = y + gh - 1;
        const auto step = static_cast<std::uint32_t>(0x3000000u / std::uint64_t(gh));
        for (std::int64_t k = 0; k < n; ++k) {
            const std::uint32_t index = std::min<std::uint32_t>((std::uint32_t(k) * step) >> 16, 767);
            renderer->drawLine(ZENTPoint2(xi(x0), xi(bottom - k)), ZENTPoint2(xi(x0 + gw), xi(bottom - k)), ramp[index],
                nullptr, nullptr, 0, nullptr);
        }
        // The scale, from the largest tick down.
        const std::uint32_t maxTicks = std::min<std::uint32_t>(static_cast<std::uint32_t>(gh / 20 + 3), tickCapacity);
        ZENTSequence<double> ticks(tickCapacity);
        ZENTSequence<int> majors(tickCapacity);
        std::uint32_t count = 0;
        std::uint32_t majorCount = 0;
        ZENTBasicMaths::ticks(0.0, scaleMax, maxTicks, ticks, count, majors, majorCount);
        ZENTString labelFormat;
        labelFormat.format(u"%%.%df", getSpeedGaugeLabelDecimals(scaleMax));
        for (std::uint32_t i = count; i-- > 0;) {
            const double v = ticks[i];
            const std::int64_t ty = y + static_cast<std::int64_t>(std::trunc((scaleMax - v) * double(gh) / scaleMax));
            ZENTString label;
            label.format(labelFormat.getWideString(), v);
            renderer->drawText(label, ZENTPoint2(xi(textLeft(label)), xi(ty - fontHeight)), justifyLeft, font, false,
                false, 0, 0xFF, nullptr, 0);
            for (const auto& [dy, colour] : { std::pair<std::int64_t, std::uint32_t> { 1, scaleShadeColour },
                     { 0, scaleLineColour }, { -1, scaleShadeColour } }) {
                renderer->drawAxisAlignedLineAA(
                    ZENTPoint2(xi(x0), xi(ty + dy)), ZENTPoint2(xi(x0 + gw - 1), xi(ty + dy)), colour, false, nullptr);
            }
        }
        // The speed under the gauge, number above unit; the block ends on
        // the strip's last row, so that both lines are seen.
        if (speed != 0.0) {
            const ZENTString text = formatSpeedGaugeText(shownSpeed);
            ZENTRect2 extent;
            renderer->measureText(text, ZENTPoint2(0, 0), justifyLeft, font, extent, 0);
            const std::int64_t top = y + h - std::max<std::int64_t>(extent.getdY(), fontHeight) - 1;
            renderer->drawText(
                text, ZENTPoint2(xi(textLeft(text)), xi(top)), justifyLeft, font, false, false, 0, 0xFF, nullptr, 0);
        }
    }
    target.setRenderSurface(nullptr);
}

// Memory --------------------------------------------------------------------------------------

void ZENTVQCScanControl::drawPreOverlay(ZENTRenderer& renderer, ZENTRenderSurface* surface)
{
    drawViewAnnotations(renderer, m_annotationArea, surface);
}

void ZENTVQCScanControl::drawViewAnnotations(ZENTRenderer& renderer, const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getState() != nullptr && readLong(applicationStateSetting) == applicationScanning) {
        double usedPercent = 0.0;
        std::uint32_t availableMegabytes = 0;
        // Posted once per scan, whatever the number of views drawing.
        if (!checkMemory(usedPercent, availableMegabytes) && !s_isLowMemoryStopPosted.exchange(true)) {
            post(ZENTVQSetting(getInstance(), buttonRequestsAbortSetting, unitYesNo, true));
        }
        drawMemoryGauge(renderer, area, surface, usedPercent, availableMegabytes);
    }
    ZENTVQImageScanControl::drawPreOverlay(renderer, surface);
}

bool ZENTVQCScanControl::checkMemory(double& usedPercent, std::uint32_t& availableMegabytes)
{
    usedPercent = 0.0;
    availableMegabytes = 0;
    if (!m_systemInfo) {
        return true;
    }
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    m_systemInfo->getMemoryStatus(total, available);
    const std::uint64_t totalMegabytes = total >> 20;
    const std::uint64_t availableInMegabytes = available >> 20;
    if (totalMegabytes == 0) {
        return true; // no figures: nothing is known to run short
    }
    usedPercent = (double(totalMegabytes) - double(availableInMegabytes)) * 100.0 / double(totalMegabytes);
    availableMegabytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(availableInMegabytes, std::numeric_limits<std::uint32_t>::max()));
    return usedPercent <= mostUsedPercent && availableInMegabytes > fewestAvailableMegabytes;
}

// The cursor ----------------------------------------------------------------------------------

bool ZENTVQCScanControl::getCursorWindowPosition(ZENTPoint2& position, std::uint32_t adapter)
{
    const ImageMapping& m = getCurrentImage(adapter);
    const std::int64_t lw = m.dataSize.getdX();
    const std::int64_t lh = m.dataSize.getdY();
    if (lw < 1 || lh < 1 || getState() == nullptr) {
        return false;
    }
    const auto u = static_cast<std::int64_t>(readDouble(bScanIndexSetting, unitBScanIndex));
    const auto v = static_cast<std::int64_t>(static_cast<std::uint32_t>(readLong(aScanIndexSetting)));
    const std::int64_t sx = m.screenCorner.getX();
    const std::int64_t sy = m.screenCorner.getY();
    const std::int64_t sw = m.screenSize.getdX();
    const std::int64_t sh = m.screenSize.getdY();
    const std::int64_t lx = m.dataOrigin.getX();
    const std::int64_t ly = m.dataOrigin.getY();
    std::int64_t x = 0;
    std::int64_t y = 0;
    if (getIsCursorOnCellCorners()) {
        x = sx + sw * (u - lx) / lw;
        y = sy + sh * (v - ly) / lh;
    } else {
        x = sx + (sw * (u - lx) + sw / 2) / lw;
        y = sy + (sh * (v - ly) + sh / 2) / lh;
    }
    position = ZENTPoint2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    // A mirrored mapping runs left from its corner.
    const bool insideX = sw >= 0 ? sx <= x && x < sx + sw : sx + sw < x && x <= sx;
    return insideX && sy <= y && y < sy + sh;
}

bool ZENTVQCScanControl::getMarkerPosition(ZENTPoint2& screen, std::uint32_t adapter)
{
    return getCursorWindowPosition(screen, adapter);
}
