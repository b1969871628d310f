// The image view's mappings between screen and samples (in fixed point,
// through the recorded layouts), the erase of the area a moved image has
// left, and the acceptance mask it applies to its colour table.
#include "ZENTVQImageScanControl.h"

#include "ZENTPoint2M.h"
#include "ZENTRect2.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t metricAmplitude = 0;

// trunc(value), held inside the 32-bit range (a far threshold masks all or
// nothing, as the clamped value does).
std::int32_t toThreshold(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double limited = std::clamp(
        value, double(std::numeric_limits<std::int32_t>::min()), double(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(std::trunc(limited));
}

} // namespace

bool ZENTVQImageScanControl::screenToSample(const ZENTPoint2& screen, ZENTPoint2M& sample)
{
    const ZENTVQImageViewport v = getLayoutCopy(0);
    const std::int64_t x = screen.getX();
    const std::int64_t y = screen.getY();
    const std::int64_t cornerX = v.screenCorner.getX();
    const std::int64_t cornerY = v.screenCorner.getY();
    const std::int64_t width = v.screenSize.getdX();
    const std::int64_t height = v.screenSize.getdY();
    // Also false for an empty or mirrored layout: no point lies inside it.
    if (x < cornerX || y < cornerY || x >= cornerX + width || y >= cornerY + height) {
        return false;
    }
    const int f = sample.getNumberOfFractionBits();
    const std::int64_t sx
        = (std::int64_t(v.dataOrigin.getX()) << f) + (((x - cornerX) * v.dataSize.getdX()) << f) / width;
    const std::int64_t sy
        = (std::int64_t(v.dataOrigin.getY()) << f) + (((y - cornerY) * v.dataSize.getdY()) << f) / height;
    const std::int64_t u = sx >> f;
    const std::int64_t vv = sy >> f;
    sample.set(
        static_cast<int>(u), static_cast<int>(sx - (u << f)), static_cast<int>(vv), static_cast<int>(sy - (vv << f)));
    ZENTSize2 size(0, 0);
    getImageSize(size);
    return u >= 0 && u < size.getdX() && vv >= 0 && vv < size.getdY();
}

bool ZENTVQImageScanControl::sampleToScreen(const ZENTPoint2& sample, ZENTPoint2& screen, std::uint32_t adapter)
{
    checkAdapter(adapter);
    ZENTSize2 size(0, 0);
    getImageSize(size);
    if (sample.getX() < 0 || sample.getX() >= size.getdX() || sample.getY() < 0 || sample.getY() >= size.getdY()) {
        return false;
    }
    const ZENTVQImageViewport v = getLayoutCopy(adapter);
    const std::int64_t dataWidth = v.dataSize.getdX();
    const std::int64_t dataHeight = v.dataSize.getdY();
    if (dataWidth == 0 || dataHeight == 0) {
        return false;
    }
    const std::int64_t width = v.screenSize.getdX();
    const std::int64_t height = v.screenSize.getdY();
    const std::int64_t cornerX = v.screenCorner.getX();
    const std::int64_t cornerY = v.screenCorner.getY();
    const std::int64_t x
        = cornerX + ((std::int64_t(sample.getX()) - v.dataOrigin.getX()) * width + (width >> 1)) / dataWidth;
    const std::int64_t y
        = cornerY + ((std::int64_t(sample.getY()) - v.dataOrigin.getY()) * height + (height >> 1)) / dataHeight;
    screen = ZENTPoint2(static_cast<int>(x), static_cast<int>(y));
    return x >= cornerX && x < cornerX + width && y >= cornerY && y < cornerY + height;
}

ZENTVQImageViewport ZENTVQImageScanControl::getLayoutCopy(std::uint32_t adapter)
{
    // The mouse mappings run on the user-interface thread while the render
    // thread may record a new layout.
    ZENTControlRR::Lock lock(this);
    return m_currentImage[adapter];
}

ZENTRect2 ZENTVQImageScanControl::getMarginArea(const ZENTVQImageViewport& v, bool mirrored) const
{
    const std::int32_t vertical = getVerticalMargin();
    const std::int32_t width = v.screenSize.getdX();
    const std::int32_t height = v.screenSize.getdY();
    const std::int32_t top = v.screenCorner.getY() - vertical;
    if (mirrored) {
        // The drawn columns run from the corner leftwards: corner + width + 1
        // is the leftmost.
        return ZENTRect2(ZENTPoint2(v.screenCorner.getX() + width + 1, top), ZENTSize2(-width, height + 2 * vertical));
    }
    return ZENTRect2(ZENTPoint2(v.screenCorner.getX() - getLeftMargin(), top),
        ZENTSize2(width + getLeftMargin() + getRightMargin(), height + 2 * vertical));
}

void ZENTVQImageScanControl::eraseVacatedArea(ZENTRenderSurface* surface)
{
    const std::uint32_t adapter = adapterOf(surface);
    const ZENTVQImageViewport& previous = m_previousImage[adapter];
    const ZENTVQImageViewport& current = m_currentImage[adapter];
    if (previous.image == nullptr) {
        return;
    }
    if (previous.dataSize == current.dataSize && previous.screenSize == current.screenSize
        && previous.screenCorner == current.screenCorner) {
        return;
    }
    const bool mirrored = previous.screenSize.getdX() < 0 && current.screenSize.getdX() < 0;
    queueClearDifference(getMarginArea(previous, mirrored), getMarginArea(current, mirrored), surface);
    // The clear runs when the pass is flushed, after this pass's overlay:
    // where the old area overlapped the colour bar and the rulers, only the
    // next pass draws them again.
    requestRender();
}

void ZENTVQImageScanControl::applyAcceptanceMask()
{
    ZENTVQBoundedColourLUT* table = getColourLUT();
    const std::int32_t statusIndex = getMaskStatusSettingIndex();
    // A view without mask settings has no mask to apply.
    if (table == nullptr || statusIndex < 0 || getState() == nullptr) {
        return;
    }
    const std::int32_t instance = getState()->getInstanceSphereIndex();
    const ZENTVQSetting context(instance);
    const std::uint32_t status = context.getCurrentSetting(statusIndex).getUnsignedLong();
    if (status == maskStatusOff) {
        table->setThresholdMode(ZENTVQBoundedColourLUT::noThreshold);
        return;
    }
    const double full = std::ldexp(1.0, getSampleBitDepth());
    std::int32_t threshold = 0;
    if (getColourMapParameter().getMetric() == metricAmplitude) {
        const double reference = context.getCurrentSetting(getMaskReferenceAmplitudeSettingIndex())
                                     .convert(unitDecibels, false)
                                     .getDouble();
        const double delta
            = context.getCurrentSetting(getMaskDeltaAmplitudeSettingIndex()).convert(unitDecibels, false).getDouble();
        const double percent
            = ZENTVQSetting(instance, 0, unitDecibels, reference + delta).convert(unitPercent, false).getDouble();
        threshold = toThreshold(percent / 100.0 * full);
    } else {
        const double reference = context.getCurrentSetting(getMaskReferenceTimeOfFlightSettingIndex())
                                     .convert(unitMillimetres, false)
                                     .getDouble();
        const double delta = context.getCurrentSetting(getMaskDeltaTimeOfFlightSettingIndex())
                                 .convert(unitMillimetres, false)
                                 .getDouble();
        threshold = toThreshold((reference + delta) / 1000.0 * full);
    }
    std::uint32_t colourIndex = context.getCurrentSetting(getMaskColourSettingIndex()).getUnsignedLong();
    if (colourIndex >= maskPalette.size()) {
        colourIndex = maskPalette.size() - 1;
    }
    // The threshold colour is one for every table.
    ZENTVQBoundedColourLUT::setThresholdRejectColour(maskPalette[colourIndex]);
    table->setThresholdMode(
        status != 0 ? ZENTVQBoundedColourLUT::keepAboveThreshold : ZENTVQBoundedColourLUT::keepBelowThreshold);
    table->setThreshold(threshold);
}
