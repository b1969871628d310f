// The image view's overlay pass, drawn by the render thread after the
// concrete view's content: the ruler margins and rulers around the recorded
// layout, the position markers, the colour bar, the cross-hair, the tool tip
// and the defect primitives.
#include "ZENTVQImageScanControl.h"

#include "ZENTGaussianColourLUT.h"
#include "ZENTMutex.h"
#include "ZENTRenderMapping.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSequence.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"

#include <memory>

namespace {

// Width argument of the marker strokes.
constexpr std::int32_t markerHalfWidth = 2;

// The colour with red, green and blue halved, opaque.
std::uint32_t shadeOf(std::uint32_t colour)
{
    std::uint32_t result = 0xFF000000u;
    for (std::uint32_t bit = 0; bit < 24; bit += 8) {
        result |= ((((colour >> bit) & 0xFFu) * 128u / 256u) & 0xFFu) << bit;
    }
    return result;
}

} // namespace

void ZENTVQImageScanControl::drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || surface == nullptr) {
        return;
    }
    // The first data mutex is waited for at most 5000 ms; the frame is
    // skipped when it does not come.
    std::unique_ptr<ZENTMutexLock> first;
    std::unique_ptr<ZENTMutexLock> second;
    try {
        if (ZENTMutex* mutex = getFirstMutex()) {
            first = std::make_unique<ZENTMutexLock>(mutex, dataMutexTimeoutMs);
        }
    } catch (ZENTExceptionMutexLockTimedOut* exception) {
        delete exception;
        return;
    }
    if (ZENTMutex* mutex = getSecondMutex()) {
        second = std::make_unique<ZENTMutexLock>(mutex, -1);
    }

    const std::uint32_t adapter = adapterOf(surface);
    m_overlayArea = area;
    if (ZENTRenderSurface* own = getRenderSurface()) {
        m_surfaceSize = own->getSize();
    }
    if (getAreRulersShown()) {
        eraseRulerMargins(surface, adapter);
    }
    {
        ZENTRenderTarget target;
        target.setRenderSurface(surface);
        {
            ZENTRenderer* renderer = nullptr;
            ZENTRenderTarget::Drawing drawing(&target, renderer);
            if (m_imageDrawn[adapter]) {
                drawImageOverlays(*renderer, surface, adapter);
            }
        }
        target.setRenderSurface(nullptr);
    }
    drawPostOverlay(surface);
    ZENTVQColourMappedScanControl::drawOverlay(e, area, surface);
}

void ZENTVQImageScanControl::eraseRulerMargins(ZENTRenderSurface* surface, std::uint32_t adapter)
{
    const ZENTVQImageViewport& last = m_rulerLayout[adapter];
    if (!m_imageDrawn[adapter]) {
        eraseMargins(surface, last);
        return;
    }
    // The rulers drawn last go, but not over the image drawn since: after a
    // zoom, pan or fit the old margins may lie inside the new picture. The
    // margins the rulers now go into are cleared of what an image left there.
    const ZENTVQImageViewport& now = m_currentImage[adapter];
    const std::int32_t width = now.screenSize.getdX();
    const ZENTRect2 image(
        ZENTPoint2(width < 0 ? now.screenCorner.getX() + width + 1 : now.screenCorner.getX(), now.screenCorner.getY()),
        ZENTSize2(width < 0 ? -width : width, now.screenSize.getdY()));
    eraseMargins(surface, last, &image);
    if (last.screenCorner != now.screenCorner || last.screenSize != now.screenSize) {
        eraseMargins(surface, now);
    }
}

void ZENTVQImageScanControl::drawImageOverlays(
    ZENTRenderer& renderer, ZENTRenderSurface* surface, std::uint32_t adapter)
{
    const ZENTVQImageViewport v = m_currentImage[adapter];
    drawPreOverlay(renderer, surface);
    if (getAreRulersShown()) {
        drawRulers(renderer, v, getAreSideRulersShown());
        m_rulerLayout[adapter] = v;
    }
    drawPositionMarkers(renderer, surface, v);
    drawColourBar(renderer, surface, v);
    if (v.screenSize.getdX() > 0) {
        if (getIsCrossHairEnabled() || adapter == 1) {
            drawCrossHair(renderer, v);
        }
        if (getIsToolTipEnabled()) {
            drawToolTip(renderer, surface, v);
        }
        if (getAreDefectPrimitivesShown()) {
            drawDefectPrimitives(renderer, v);
        }
    }
}

void ZENTVQImageScanControl::drawCrossHair(ZENTRenderer& renderer, const ZENTVQImageViewport& v)
{
    const std::int64_t dataWidth = v.dataSize.getdX();
    const std::int64_t dataHeight = v.dataSize.getdY();
    if (!s_isMouseOverImage.load() || dataWidth == 0 || dataHeight == 0) {
        return;
    }
    ZENTPoint2 p(0, 0);
    getFocusSample(p);
    const bool onCorners = getIsCursorOnCellCorners();
    const std::int64_t width = v.screenSize.getdX();
    const std::int64_t height = v.screenSize.getdY();
    const std::int64_t cornerX = v.screenCorner.getX();
    const std::int64_t cornerY = v.screenCorner.getY();
    const std::int64_t du = std::int64_t(p.getX()) - v.dataOrigin.getX();
    const std::int64_t dv = std::int64_t(p.getY()) - v.dataOrigin.getY();
    const std::int64_t x = cornerX + (onCorners ? width * du / dataWidth : (width * du + width / 2) / dataWidth);
    const std::int64_t y = cornerY + (onCorners ? height * dv / dataHeight : (height * dv + height / 2) / dataHeight);
    if (x < 0 || y < 0 || x >= cornerX + width || y >= cornerY + height) {
        return;
    }
    const std::uint32_t index = m_crossHairColourIndex.load();
    const std::uint32_t colour = crossHairPalette[index < crossHairPalette.size() ? index : 0];
    const std::uint32_t shade = shadeOf(colour);
    const auto xi = [](std::int64_t value) { return static_cast<std::int32_t>(value); };
    for (std::int64_t d = -1; d <= 1; ++d) {
        const std::uint32_t c = d == 0 ? colour : shade;
        renderer.drawAxisAlignedLineAA(
            ZENTPoint2(xi(cornerX), xi(y + d)), ZENTPoint2(xi(cornerX + width - 1), xi(y + d)), c, false, nullptr);
        renderer.drawAxisAlignedLineAA(
            ZENTPoint2(xi(x + d), xi(cornerY)), ZENTPoint2(xi(x + d), xi(cornerY + height - 1)), c, false, nullptr);
    }
}

void ZENTVQImageScanControl::drawPositionMarkers(
    ZENTRenderer& renderer, ZENTRenderSurface* surface, const ZENTVQImageViewport& v)
{
    ZENTPoint2 p(0, 0);
    if (!getMarkerPosition(p, adapterOf(surface))) {
        return;
    }
    const std::int32_t L = static_cast<std::int32_t>(getTickLength());
    const std::int32_t cornerX = v.screenCorner.getX();
    const std::int32_t cornerY = v.screenCorner.getY();
    const std::int32_t width = v.screenSize.getdX();
    const std::int32_t height = v.screenSize.getdY();
    // Mirrored, the left edge lies at the corner's right and the ticks point
    // the other way.
    const std::int32_t outward = width < 0 ? -L : L;
    ZENTColourLUT* profile = m_markerProfile.get();
    const auto stroke = [&](const ZENTPoint2& from, const ZENTPoint2& to) {
        renderer.drawLine(from, to, markerColour, profile, nullptr, markerHalfWidth, nullptr);
    };
    stroke(ZENTPoint2(cornerX - outward, p.getY() + 1), ZENTPoint2(cornerX, p.getY() + 1));
    stroke(ZENTPoint2(cornerX + width + outward, p.getY() + 1), ZENTPoint2(cornerX + width, p.getY() + 1));
    stroke(ZENTPoint2(p.getX(), cornerY - L), ZENTPoint2(p.getX(), cornerY));
    stroke(ZENTPoint2(p.getX(), cornerY + height - 1 + L), ZENTPoint2(p.getX(), cornerY + height - 1));
}

// The views reach the shapes through their header only (programs that link
// the views without the shapes must still link), so the dynamic-type check,
// which needs the shape's type information, is left out here.
__attribute__((no_sanitize("vptr"))) void ZENTVQImageScanControl::drawDefectPrimitives(
    ZENTRenderer& renderer, const ZENTVQImageViewport& v)
{
    std::unique_ptr<ZENTMutexLock> lock;
    try {
        if (ZENTMutex* mutex = getDefectPrimitivesMutex()) {
            lock = std::make_unique<ZENTMutexLock>(mutex, dataMutexTimeoutMs);
        }
    } catch (ZENTExceptionMutexLockTimedOut* exception) {
        delete exception;
        return;
    }
    std::uint32_t normal = 0;
    std::uint32_t selected = 0;
    getDefectPrimitiveColours(normal, selected);
    applyDefectPrimitiveClassValues(normal, selected, getIsVerbose());

    ZENTSequence<ZENTVQDefectPrimitive*>* primitives = getDefectPrimitives();
    if (primitives == nullptr) {
        return;
    }
    const ZENTRenderMapping mapping(
        ZENTRect2(v.screenCorner, v.screenSize), ZENTRect2(v.dataOrigin, v.dataSize), ZENTRect2());
    const std::int32_t selectedIndex = getSelectedDefectPrimitiveIndex();
    // A count beyond the sequence stops at its end.
    const std::uint32_t count = std::min(getNumberOfDefectPrimitives(), primitives->getSize());
    ZENTVQDefectPrimitive::beginLabelPass();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (ZENTVQDefectPrimitive* primitive = (*primitives)[i]) {
            primitive->render(renderer, mapping, selectedIndex);
        }
    }
}
