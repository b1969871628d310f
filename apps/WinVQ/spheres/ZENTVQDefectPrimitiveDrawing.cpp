// The drawing pipeline of the defect shapes: the screen points of the
// handles, the frame of the current shape, the handle markers and the texts
// under the render info level.

#include "ZENTVQDefectPrimitive.h"

#include "ZENTBitmapFont.h"
#include "ZENTRenderMapping.h"
#include "ZENTRenderer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Thresholds of the texts: drawn from the first level always, from the
// second while the shape is hovered as a whole.
constexpr std::int32_t nameLevel = 5;
constexpr std::int32_t nameHoveredLevel = 2;
constexpr std::int32_t measurementLevel = 6;
constexpr std::int32_t measurementHoveredLevel = 3;
constexpr std::int32_t labelLevel = 7;
constexpr std::int32_t labelHoveredLevel = 4;
constexpr std::int32_t infoLevel = 8;

constexpr std::int32_t markerRadius = 5;
constexpr std::size_t maxPlacedLabels = 4096;
constexpr std::int32_t crossHalfLength = 10;
constexpr std::uint32_t tabSize = 4;
constexpr std::uint32_t nameTabSize = 24;
constexpr std::uint32_t opaque = 255;
constexpr std::uint32_t justifyLeft = 0;
constexpr std::uint32_t justifyCentre = 1;
constexpr std::uint32_t justifyRight = 2;

std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// One axis of the mapping, in 64 bits so that wide images do not overflow.
std::int32_t mapAxis(std::int64_t destination, std::int64_t destinationSize, std::int64_t source,
    std::int64_t sourceSize, std::int64_t cell, std::int64_t fraction, bool withFractions)
{
    if (!withFractions) {
        return clampToInt32(destination + destinationSize * (cell - source) / sourceSize);
    }
    const std::int64_t scaled = destinationSize * ((cell - source) * 256 + fraction) / sourceSize;
    return clampToInt32(destination + (scaled >> 8));
}

// Whether two rectangles share some area. Boxes of one text row share their
// top and bottom edges, and a shape as tall as the view shares the view's;
// a test of strictly crossing edges misses both, so the areas are compared.
// An empty rectangle (a label that was not drawn, or no text drawn yet)
// shares nothing.
bool shareArea(const ZENTRect2& a, const ZENTRect2& b)
{
    const auto span = [](std::int64_t from, std::int64_t size, std::int64_t& lo, std::int64_t& hi) {
        lo = std::min(from, from + size);
        hi = std::max(from, from + size);
    };
    std::int64_t ax0 = 0, ax1 = 0, ay0 = 0, ay1 = 0, bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    span(a.getPoint().getX(), a.getdX(), ax0, ax1);
    span(a.getPoint().getY(), a.getdY(), ay0, ay1);
    span(b.getPoint().getX(), b.getdX(), bx0, bx1);
    span(b.getPoint().getY(), b.getdY(), by0, by1);
    if (ax0 == ax1 || ay0 == ay1 || bx0 == bx1 || by0 == by1) {
        return false;
    }
    return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

// The smallest and largest screen x and y of the first n points (n > 0).
struct ScreenSpan {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

ScreenSpan spanOf(const ZENTPoint2* points, std::uint32_t n)
{
    ScreenSpan span { points[0].getX(), points[0].getY(), points[0].getX(), points[0].getY() };
    for (std::uint32_t i = 1; i < n; ++i) {
        span.left = std::min<std::int64_t>(span.left, points[i].getX());
        span.top = std::min<std::int64_t>(span.top, points[i].getY());
        span.right = std::max<std::int64_t>(span.right, points[i].getX());
        span.bottom = std::max<std::int64_t>(span.bottom, points[i].getY());
    }
    return span;
}

} // namespace

ZENTPoint2 ZENTVQDefectPrimitive::mapCell(
    const ZENTRenderMapping& mapping, const ZENTPoint2M& point, bool withFractions)
{
    const ZENTRect2& d = mapping.destination;
    const ZENTRect2& s = mapping.source;
    return ZENTPoint2(mapAxis(d.getPoint().getX(), d.getdX(), s.getPoint().getX(), s.getdX(), point.getX(),
                          point.getFractionX(), withFractions),
        mapAxis(d.getPoint().getY(), d.getdY(), s.getPoint().getY(), s.getdY(), point.getY(), point.getFractionY(),
            withFractions));
}

bool ZENTVQDefectPrimitive::getIsTextDue(std::int32_t level, std::int32_t hoveredLevel)
{
    const std::int32_t current = getRenderInfoLevel();
    if (current >= level) {
        return true;
    }
    return current >= hoveredLevel && getAreAllVerticesSelected();
}

void ZENTVQDefectPrimitive::render(ZENTRenderer& renderer, const ZENTRenderMapping& mapping, std::int32_t viewId)
{
    const ZENTRect2& source = mapping.source;
    ZENTPoint2M* points = getPoints();
    const std::uint32_t handles = getNumberOfHandles();
    if (source.getdX() == 0 || source.getdY() == 0 || points == nullptr || handles == 0) {
        return;
    }
    const bool isActive = viewId == getActiveViewId() && m_isCurrent;
    const ZENTRect2 bounds = getBoundingRect();
    if (!shareArea(bounds, source)) {
        return;
    }

    const bool withFractions = !getIsSnapped();
    std::vector<ZENTPoint2> screen(handles);
    for (std::uint32_t i = 0; i < handles; ++i) {
        screen[i] = mapCell(mapping, points[i], withFractions);
    }
    const ZENTPoint2 centre = mapCell(mapping, ZENTPoint2M(getCentre(), fractionBits), false);
    const ZENTRect2 clip(mapping.destination.getPoint(), mapping.destination.getSize());

    drawOutline(renderer, screen.data(), clip);

    if (isActive) {
        const ZENTPoint2 from = mapCell(mapping, ZENTPoint2M(bounds.getPoint() - ZENTSize2(1, 1), fractionBits), false);
        const ZENTPoint2 to = mapCell(mapping, ZENTPoint2M(bounds.getPoint() + bounds.getSize(), fractionBits), false);
        // Blended twice: the frame ends at three quarters of the colour.
        for (int pass = 0; pass < 2; ++pass) {
            renderer.drawRectangleOutline(from, to, getColour(true), true, 0, &clip);
        }
    }

    drawHandleMarkers(renderer, screen.data(), clip);

    ZENTBitmapFont* font = getFont();
    const std::int32_t height = font != nullptr ? static_cast<std::int32_t>(font->getHeight()) : 0;
    m_isMeasurementTextDrawn = m_isMeasurementTextShown && getIsTextDue(measurementLevel, measurementHoveredLevel);
    const bool infoDue = getIsTextDue(infoLevel, infoLevel);
    ZENTPoint2 measurementAt = centre;
    ZENTPoint2 infoAt = centre + ZENTSize2(0, height);
    m_infoTextBox = ZENTRect2();
    if (getNumberOfEdges() > 2) {
        placeTextsBeside(renderer, screen.data(), clip, infoDue, measurementAt, infoAt);
    }
    if (m_isMeasurementTextDrawn) {
        drawMeasurementText(renderer, measurementAt, clip);
    }
    if (getIsTextDue(labelLevel, labelHoveredLevel)) {
        drawHandleLabels(renderer, screen.data(), clip);
    }
    const std::uint32_t anchor = getInfoAnchorIndex();
    if (anchor < handles && getIsTextDue(nameLevel, nameHoveredLevel)) {
        drawName(renderer, screen[anchor] + ZENTSize2(8, 8), clip);
    }
    if (infoDue) {
        drawInfoText(renderer, infoAt, clip);
    }
}

void ZENTVQDefectPrimitive::placeTextsBeside(ZENTRenderer& renderer, const ZENTPoint2* screenPoints,
    const ZENTRect2& clip, bool infoDue, ZENTPoint2& measurementAt, ZENTPoint2& infoAt)
{
    // A closed outline keeps its inside clear: the measurement text goes
    // just below the outline's box and the info text below it, or both
    // above the box (the info text on top) where the view has no room
    // below, or else beside it, right or left; with room nowhere they stay
    // at the centre.
    ZENTBitmapFont* font = getFont();
    const std::int32_t height = font != nullptr ? static_cast<std::int32_t>(font->getHeight()) : 0;
    const std::uint32_t vertices = getNumberOfVertices();
    const ScreenSpan span = spanOf(screenPoints, vertices);
    const std::int64_t top = span.top;
    const std::int64_t bottom = span.bottom;
    const std::int64_t left = span.left;
    const std::int64_t right = span.right;
    ZENTRect2 infoBox;
    if (infoDue) {
        renderer.measureText(getInfoText(0), ZENTPoint2(0, 0), justifyCentre, font, infoBox, tabSize);
    }
    ZENTRect2 measurementBox;
    if (m_isMeasurementTextDrawn) {
        renderer.measureText(getMeasurementText(), ZENTPoint2(0, 0), justifyCentre, font, measurementBox, tabSize);
    }
    const std::int64_t width = std::max(infoBox.getdX(), measurementBox.getdX());
    const std::int64_t measurementHeight = m_isMeasurementTextDrawn ? height : 0;
    const std::int64_t infoHeight = infoDue ? infoBox.getdY() : 0;
    const std::int64_t needed = measurementHeight + infoHeight;
    if (needed == 0) {
        return;
    }
    constexpr std::int64_t gap = 3;
    const std::int64_t clipTop = clip.getPoint().getY();
    const std::int64_t clipBottom = clipTop + clip.getdY() - 1;
    std::int64_t firstTop = 0; // the measurement text's top, then the info text's
    if (bottom + gap + needed <= clipBottom) {
        firstTop = bottom + gap;
        infoAt.setY(clampToInt32(firstTop + measurementHeight + (height >> 1)));
    } else if (top - gap - needed >= clipTop) {
        firstTop = top - gap - measurementHeight;
        infoAt.setY(clampToInt32(firstTop - infoHeight + (height >> 1)));
    } else if (needed <= clipBottom - clipTop) {
        // Beside the box, right or left of it, level with its top as far as
        // the view's rows allow.
        const std::int64_t clipLeft = clip.getPoint().getX();
        const std::int64_t clipRight = clipLeft + clip.getdX() - 1;
        std::int64_t middle = 0;
        if (right + gap + width <= clipRight) {
            middle = right + gap + width / 2;
        } else if (left - gap - width >= clipLeft) {
            middle = left - gap - width + width / 2;
        } else {
            return;
        }
        firstTop = std::clamp(top, clipTop, clipBottom - needed);
        measurementAt.setX(clampToInt32(middle));
        infoAt.setX(clampToInt32(middle));
        infoAt.setY(clampToInt32(firstTop + measurementHeight + (height >> 1)));
    } else {
        return;
    }
    measurementAt.setY(clampToInt32(firstTop + (height >> 1)));
    if (infoDue) {
        // Where drawCentredText will put it, for the labels to keep clear of.
        const ZENTPoint2 at(infoAt.getX(), clampToInt32(std::int64_t(infoAt.getY()) - (height >> 1)));
        renderer.measureText(getInfoText(0), at, justifyCentre, font, m_infoTextBox, tabSize);
    }
}

void ZENTVQDefectPrimitive::drawHandleMarkers(
    ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip)
{
    const std::uint32_t handles = getNumberOfHandles();
    for (std::uint32_t i = 0; i < handles; ++i) {
        if (getIsHandleSelected(i)) {
            renderer.drawCircle(screenPoints[i], markerRadius, getColour(true), &clip);
        }
    }
}

void ZENTVQDefectPrimitive::drawHandleLabels(
    ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip)
{
    ZENTBitmapFont* font = getFont();
    const std::uint32_t vertices = getNumberOfVertices();
    if (vertices == 0) {
        return;
    }
    const bool allDue = getRenderInfoLevel() >= labelLevel;
    const std::int64_t clipLeft = clip.getPoint().getX();
    const std::int64_t clipRight = clipLeft + clip.getdX();
    // The middle of the vertices on the screen: each label goes on the side
    // of its vertex away from it, so that it covers neither the shape's
    // inside nor what the shape marks.
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (std::uint32_t i = 0; i < vertices; ++i) {
        sumX += screenPoints[i].getX();
        sumY += screenPoints[i].getY();
    }
    const std::int64_t middleX = sumX / vertices;
    const std::int64_t middleY = sumY / vertices;
    // What a label must keep clear of: the measurement and info texts, the
    // shape's inside, the name where drawName puts it, this shape's labels and those
    // the other shapes of this drawing of the view placed.
    std::vector<ZENTRect2> taken { m_measurementTextBox, m_infoTextBox };
    // A closed outline's box on the screen, less its edges: what it marks.
    const ScreenSpan span = spanOf(screenPoints, vertices);
    const std::int64_t loX = span.left;
    const std::int64_t loY = span.top;
    const std::int64_t hiX = span.right;
    const std::int64_t hiY = span.bottom;
    if (getNumberOfEdges() > 2 && hiX - loX > 2 && hiY - loY > 2) {
        taken.emplace_back(ZENTPoint2(clampToInt32(loX + 1), clampToInt32(loY + 1)),
            ZENTSize2(clampToInt32(hiX - loX - 2), clampToInt32(hiY - loY - 2)));
    }
    const std::uint32_t anchor = getInfoAnchorIndex();
    if (anchor < getNumberOfHandles() && getIsTextDue(nameLevel, nameHoveredLevel) && m_name.getLength() != 0) {
        ZENTRect2 nameBox;
        renderer.measureText(m_name, screenPoints[anchor] + ZENTSize2(8, 8), justifyLeft, font, nameBox, tabSize);
        taken.push_back(nameBox);
    }
    std::vector<ZENTRect2>& placed = getPlacedLabels();
    if (placed.size() > maxPlacedLabels) {
        placed.clear(); // drawn without a view's beginLabelPass: bounded
    }
    const std::int64_t clipTop = clip.getPoint().getY();
    const std::int64_t clipBottom = clipTop + clip.getdY();
    // A place is free when the whole label shows in the view's rows and
    // covers nothing taken.
    const auto isFree = [&](const ZENTRect2& box) {
        const std::int64_t top = box.getPoint().getY();
        // The renderer drops a line that reaches the clip's last row.
        if (top < clipTop || top + box.getdY() > clipBottom - 1) {
            return false;
        }
        const auto overlaps = [&box](const ZENTRect2& other) { return shareArea(other, box); };
        return std::none_of(taken.begin(), taken.end(), overlaps)
            && std::none_of(placed.begin(), placed.end(), overlaps);
    };
    for (std::uint32_t i = 0; i < vertices; ++i) {
        if (!allDue && !getIsHandleSelected(i)) {
            continue;
        }
        const ZENTString text = getPointText(i);
        const ZENTPoint2& vertex = screenPoints[i];
        // Outward along x first; at the view's edge the other way.
        std::uint32_t justification = vertex.getX() < middleX ? justifyRight : justifyLeft;
        ZENTRect2 box;
        renderer.measureText(text, vertex, justification, font, box, tabSize);
        const std::int64_t left = box.getPoint().getX();
        if (left < clipLeft || left + box.getdX() > clipRight) {
            justification = justification == justifyLeft ? justifyRight : justifyLeft;
            renderer.measureText(text, vertex, justification, font, box, tabSize);
        }
        // Outward along y first (above a vertex above the middle), then the
        // other side; a label that finds no free place is left out.
        const std::int32_t height = box.getdY();
        const bool above = vertex.getY() < middleY;
        const ZENTPoint2 places[2]
            = { vertex - ZENTSize2(0, above ? height : 0), vertex - ZENTSize2(0, above ? 0 : height) };
        for (const ZENTPoint2& at : places) {
            ZENTRect2 candidate;
            renderer.measureText(text, at, justification, font, candidate, tabSize);
            if (!isFree(candidate)) {
                continue;
            }
            taken.push_back(candidate);
            placed.push_back(candidate);
            renderer.drawText(text, at, justification, font, true, true, getLabelColour(), opaque, &clip, tabSize);
            break;
        }
    }
}

void ZENTVQDefectPrimitive::drawMeasurementText(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip)
{
    drawCentredText(renderer, getMeasurementText(), point, clip, false);
}

void ZENTVQDefectPrimitive::drawInfoText(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip)
{
    // Below the measurement text; moved up at the image's edge, above it.
    drawCentredText(
        renderer, getInfoText(0), point, clip, true, m_isMeasurementTextDrawn ? &m_measurementTextBox : nullptr);
}

void ZENTVQDefectPrimitive::drawCentredText(ZENTRenderer& renderer, const ZENTString& text, const ZENTPoint2& point,
    const ZENTRect2& clip, bool blend, const ZENTRect2* keepClearOf)
{
    ZENTBitmapFont* font = getFont();
    const std::int32_t height = font != nullptr ? static_cast<std::int32_t>(font->getHeight()) : 0;
    ZENTPoint2 at = point - ZENTSize2(0, height >> 1);
    // Moved inside the image where it would cross an edge: the renderer
    // drops a line that reaches the clip's last row (and a letter its last
    // column), and a shape near the edge would lose the last lines of its
    // text. As for the name box, the clip's last column and row stay free;
    // the top and left edges win.
    ZENTRect2 box;
    renderer.measureText(text, at, justifyCentre, font, box, tabSize);
    auto inside = [](std::int64_t from, std::int64_t size, std::int64_t clipFrom, std::int64_t clipSize) {
        std::int64_t shift = 0;
        if (from + size > clipFrom + clipSize - 1) {
            shift = clipFrom + clipSize - 1 - (from + size);
        }
        if (from + shift < clipFrom) {
            shift = clipFrom - from;
        }
        return shift;
    };
    const std::int64_t shiftX = inside(box.getPoint().getX(), box.getdX(), clip.getPoint().getX(), clip.getdX());
    std::int64_t shiftY = inside(box.getPoint().getY(), box.getdY(), clip.getPoint().getY(), clip.getdY());
    if (keepClearOf != nullptr && shiftY < 0) {
        const std::int64_t left = box.getPoint().getX() + shiftX;
        const std::int64_t top = box.getPoint().getY() + shiftY;
        const ZENTPoint2& other = keepClearOf->getPoint();
        if (left < other.getX() + std::int64_t(keepClearOf->getdX()) && other.getX() < left + box.getdX()
            && top < other.getY() + std::int64_t(keepClearOf->getdY()) && other.getY() < top + box.getdY()) {
            const std::int64_t above
                = std::max<std::int64_t>(std::int64_t(other.getY()) - box.getdY(), clip.getPoint().getY());
            shiftY = above - box.getPoint().getY();
        }
    }
    at.setX(clampToInt32(at.getX() + shiftX));
    at.setY(clampToInt32(at.getY() + shiftY));
    if (text.getLength() != 0) {
        renderer.drawText(text, at, justifyCentre, font, true, blend, getLabelColour(), opaque, &clip, tabSize);
    }
    renderer.measureText(text, at, justifyCentre, font, m_measurementTextBox, tabSize);
}

void ZENTVQDefectPrimitive::drawName(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip)
{
    ZENTBitmapFont* font = getFont();
    ZENTRect2 box;
    renderer.measureText(m_name, point, justifyLeft, font, box, tabSize);
    ZENTPoint2 at = point;
    const std::int64_t clipRight = std::int64_t(clip.getPoint().getX()) + clip.getdX();
    const std::int64_t clipBottom = std::int64_t(clip.getPoint().getY()) + clip.getdY();
    const std::int64_t right = std::int64_t(box.getPoint().getX()) + box.getdX();
    const std::int64_t bottom = std::int64_t(box.getPoint().getY()) + box.getdY();
    if (right > clipRight - 1) {
        at.setX(clampToInt32(at.getX() - (right - clipRight + 1)));
    }
    if (bottom > clipBottom - 1) {
        at.setY(clampToInt32(at.getY() - (bottom - clipBottom + 1)));
    }
    renderer.drawText(m_name, at, justifyLeft, font, true, false, getLabelColour(), opaque, &clip, nameTabSize);
}

void ZENTVQDefectPrimitive::drawCross(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip)
{
    const std::uint32_t colour = getColour(true);
    renderer.drawLine(point - ZENTSize2(crossHalfLength, 0), point + ZENTSize2(crossHalfLength, 0), colour, nullptr,
        nullptr, 0, &clip);
    renderer.drawLine(point - ZENTSize2(0, crossHalfLength), point + ZENTSize2(0, crossHalfLength), colour, nullptr,
        nullptr, 0, &clip);
    renderer.drawCircle(point, markerRadius, colour, &clip);
}
