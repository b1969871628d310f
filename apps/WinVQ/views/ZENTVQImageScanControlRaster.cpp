// The image view's drawing operations: the plain scaled draw, which records
// where the image went, the rotated draws, clipped to that recorded layout,
// and the span arithmetic of the T-scan view. The pixel work is the
// rasteriser's.
#include "ZENTVQImageScanControl.h"

#include "ZENTRenderSurface.h"

void ZENTVQImageScanControl::drawImage(const ZENTVQImageViewport& v, bool doNotRecord, bool blend)
{
    m_rasteriser.drawScaled(v, ZENTVQImageRasteriser::pixelsOf(v.surface), blend);
    if (!doNotRecord) {
        const std::uint32_t adapter = adapterOf(v.surface);
        m_previousImage[adapter] = m_currentImage[adapter];
        m_currentImage[adapter] = v;
        m_imageDrawn[adapter] = true;
    }
}

void ZENTVQImageScanControl::drawRotatedImage(
    const ZENTVQImageViewport& v, std::uint32_t angle, const ZENTPoint2& pivot, bool blend)
{
    if (angle % 2048 == 0) {
        drawRotatedImageRightAngle(v, angle, pivot, blend);
    } else {
        drawRotatedImageAnyAngle(v, angle, pivot, blend);
    }
}

void ZENTVQImageScanControl::drawRotatedImageRightAngle(
    const ZENTVQImageViewport& v, std::uint32_t angle, const ZENTPoint2& pivot, bool blend)
{
    m_rasteriser.drawRightAngle(
        v, ZENTVQImageRasteriser::pixelsOf(v.surface), m_currentImage[adapterOf(v.surface)], angle, pivot, blend);
}

void ZENTVQImageScanControl::drawRotatedImageAnyAngle(
    const ZENTVQImageViewport& v, std::uint32_t angle, const ZENTPoint2& pivot, bool blend)
{
    m_rasteriser.drawAnyAngle(
        v, ZENTVQImageRasteriser::pixelsOf(v.surface), m_currentImage[adapterOf(v.surface)], angle, pivot, blend);
}

void ZENTVQImageScanControl::getFixedSineCosine(std::uint32_t angle, std::int32_t& s, std::int32_t& c)
{
    ZENTVQImageRasteriser::getFixedSineCosine(angle, s, c);
}

void ZENTVQImageScanControl::fitSpan(std::uint64_t a, std::uint32_t b, std::uint32_t limit, std::uint32_t start,
    std::uint32_t end, std::uint32_t& count, std::uint32_t& extent, bool clamp)
{
    count = 0;
    extent = 0;
    // A zero divisor has no span to fit: nothing is drawn of it.
    if (start >= end || a == 0 || b == 0) {
        return;
    }
    const std::uint64_t q = (((std::uint64_t(end) << 16) / a) << 16) / b;
    if (q == 0) {
        return;
    }
    const std::uint64_t e = (std::uint64_t(end - start) << 16) / q;
    if (clamp && e > limit) {
        count = static_cast<std::uint32_t>((std::uint64_t(limit) * q) >> 16);
        extent = limit;
    } else {
        count = end - start;
        extent = static_cast<std::uint32_t>(e);
    }
}
