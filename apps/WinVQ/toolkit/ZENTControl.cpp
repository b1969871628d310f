#include "ZENTControl.h"

#include "ZENTRenderSurface.h"

#include <algorithm>
#include <utility>
#include <vector>

ZENTControl::ZENTControl()
{
    setIsTabStop(true);
}

void ZENTControl::setIsDisabled(ZENTControl* control, bool disabled)
{
    if (control != nullptr) {
        control->setIsDisabled(disabled);
    }
}

bool ZENTControl::getIsAncestorDisabled() const
{
    for (ZENTGizmo* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        const auto* control = dynamic_cast<const ZENTControl*>(ancestor);
        if (control == nullptr) {
            return false;
        }
        if (control->getIsDisabled()) {
            return true;
        }
    }
    return false;
}

void ZENTControl::destroy()
{
    m_messageHandler.reset();
    ZENTGizmo::destroy();
}

void ZENTControl::hatchGreyed(ZENTRenderSurface& surface, const ZENTPoint2& corner, const ZENTSize2& extent,
    const std::vector<ZENTRect2>& spared) const
{
    // The lines run at one phase of the screen, so that the hatch of a
    // nested control meets its parent's without a seam.
    const ZENTPoint2 onScreen = getAbsolutePosition(ZENTPoint2(0, 0));
    const std::int32_t phase = onScreen.getX() - corner.getX() - (onScreen.getY() - corner.getY());
    const std::int32_t left = corner.getX();
    const std::int32_t right = left + extent.getdX();
    std::vector<std::pair<std::int32_t, std::int32_t>> gaps;
    for (std::int32_t y = corner.getY(); y < corner.getY() + extent.getdY(); ++y) {
        // The row's runs left between the spared boxes.
        std::vector<std::pair<std::int32_t, std::int32_t>> covered;
        for (const ZENTRect2& box : spared) {
            const std::int32_t top = box.getPoint().getY();
            if (y >= top && y < top + box.getdY()) {
                covered.emplace_back(box.getPoint().getX(), box.getPoint().getX() + box.getdX());
            }
        }
        std::sort(covered.begin(), covered.end());
        gaps.clear();
        std::int32_t x = left;
        for (const auto& [from, to] : covered) {
            if (from > x) {
                gaps.emplace_back(x, std::min(from, right));
            }
            x = std::max(x, to);
        }
        if (x < right) {
            gaps.emplace_back(x, right);
        }
        for (const auto& [from, to] : gaps) {
            // The first pixel of the run on a line of the hatch.
            const std::int32_t start = from + ((((y - from - phase) % 3) + 3) % 3);
            if (start < to) {
                surface.hatch(ZENTPoint2(start, y), ZENTSize2(to - start, 1), disabledHatchColour);
            }
        }
    }
}

void ZENTControl::paintOverlay(const ZENTPaintEvent& e)
{
    if (getIsGreyed() && !getGreysItsOwnDrawing()) {
        if (ZENTRenderSurface* surface = getRenderSurface()) {
            // A nested control greys itself (and one that keeps its text
            // readable draws that over its hatch): its place is left alone
            // here, so that every pixel is hatched once.
            const bool onScreen = getRendersToPrimary();
            const ZENTPoint2 corner = onScreen ? getPosition() : ZENTPoint2(0, 0);
            const ZENTSize2 extent = onScreen ? getSize() : surface->getSize();
            std::vector<ZENTRect2> spared;
            for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
                ZENTGizmo* child = getChild(i);
                ZENTRenderSurface* drawn = child != nullptr ? child->getRenderSurface() : nullptr;
                if (dynamic_cast<ZENTControl*>(child) != nullptr && child->getIsVisible() && drawn != nullptr
                    && drawn != surface) {
                    spared.emplace_back(corner + child->getPosition(), drawn->getSize());
                }
            }
            hatchGreyed(*surface, corner, extent, spared);
        }
    }
    ZENTGizmo::paintOverlay(e);
    // Render-request views draw their own overlay and never come here.
    if (getOutermostTabStop() == this && (getHasFocus() || getHasFocusWithin())) {
        drawFocusFrame();
    }
}

void ZENTControl::hatchUnderContent()
{
    if (!getIsGreyed()) {
        return;
    }
    if (ZENTRenderSurface* surface = getRenderSurface()) {
        const bool onScreen = getRendersToPrimary();
        hatchGreyed(
            *surface, onScreen ? getPosition() : ZENTPoint2(0, 0), onScreen ? getSize() : surface->getSize(), {});
    }
}

bool ZENTControl::getCanTakeFocus()
{
    return ZENTGizmo::getCanTakeFocus() && !getIsDisabled() && !getIsAncestorDisabled();
}
