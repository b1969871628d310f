/*
 * Paints the colour table across the bar and keeps the table, view index and zoom that accepted
 * settings bring in. settingAccepted stores these values, and paintBand later reads the table
 * together with the corners of the lower and upper edges to give each pixel row its colour. Window
 * reset, visible range and zoom are passed to the lower edge. Edges are looked up by role as child
 * index, so the sides must have been added in role order first.
 */
#include "ZENTVQColourMapBarRectangleRenderObject.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTPointRenderObject.h"
#include "ZENTRenderer.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapBarLineRenderObject.h"

#include <algorithm>
#include <cstdint>

using Line = ZENTVQColourMapBarLineRenderObject;

ZENTVQColourMapBarRectangleRenderObject::ZENTVQColourMapBarRectangleRenderObject()
    : m_tableMutex(createFromClassFactory<ZENTMutex>(globalClassFactory))
{
    setIsYFlipped(true);
}

ZENTVQColourMapBarRectangleRenderObject::~ZENTVQColourMapBarRectangleRenderObject() = default;

ZENTLineRenderObjectProximityNode* ZENTVQColourMapBarRectangleRenderObject::createSide()
{
    // Roles run 0, 1, 2, 3 and wrap to 0, and getEdge relies on the same numbers as child indexes.
    // The mutex and negotiator are set before addEndPoints, so the edge already has them when its
    // points are made.
    auto* edge = new Line;
    edge->setRole(m_edgeCounter);
    m_edgeCounter = (m_edgeCounter + 1) % 4;
    edge->setObjectsMutex(getObjectsMutex());
    if (getNegotiator() != nullptr) {
        edge->setNegotiator(getNegotiator());
    }
    edge->addEndPoints();
    return edge;
}

Line& ZENTVQColourMapBarRectangleRenderObject::getEdge(std::uint32_t role) const
{
    auto* edge = dynamic_cast<Line*>(getChild(role));
    // A child of another type ends in the exception instead of a null, so callers can use the
    // reference unchecked. It is thrown as a pointer and has to be caught as one.
    if (edge == nullptr) {
        throw new ZENTExceptionRenderObjectInvalidChildIndex;
    }
    return *edge;
}

ZENTVQBoundedColourLUT* ZENTVQColourMapBarRectangleRenderObject::getColourTable() const
{
    // The lock covers the reading of the pointer only; the caller gets no share in the ownership.
    ZENTMutexLock lock(m_tableMutex.get(), -1);
    return m_colourTable.get();
}

void ZENTVQColourMapBarRectangleRenderObject::settingAccepted(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    if (index == Line::colourTableSetting) {
        // The setting is proposed by the table's view while the table is
        // alive; from here on the rectangle is one of its owners.
        auto* table = dynamic_cast<ZENTVQBoundedColourLUT*>(setting.getKind12());
        // Anything that is not a bounded colour table leaves this null, and the swap below then
        // empties the band.
        std::shared_ptr<ZENTVQBoundedColourLUT> shown = table != nullptr ? table->weak_from_this().lock() : nullptr;
        {
            ZENTMutexLock lock(m_tableMutex.get(), -1);
            m_colourTable.swap(shown);
        }
        // The table let go here (outside the lock) may be the last owner's.
    } else if (index == Line::activeIndexSetting) {
        // The table stays: the view's sphere empties it before another view
        // becomes the colour-map view, and a view whose map changes (to
        // time of flight, say) gives its new table, before or after this.
        m_viewIndex = static_cast<std::int32_t>(setting.getAsLong());
        // The zoom setting to listen for lies in the active view's block: view 2 is two blocks
        // past the first. m_zoom keeps its earlier value until a setting with this index is
        // accepted.
        m_zoomIndex = Line::firstBlockSetting + Line::settingsPerBlock * m_viewIndex + Line::zoomOffset;
    } else if (m_zoomIndex >= 0 && index == m_zoomIndex) {
        m_zoom = setting.convert(Line::zoomUnit, false).getDouble();
    }
}

void ZENTVQColourMapBarRectangleRenderObject::resetView()
{
    if (getChildCount() > 0) {
        getEdge(Line::roleLower).resetView();
    }
}

void ZENTVQColourMapBarRectangleRenderObject::getVisibleRange(double& minimum, double& maximum) const
{
    // The empty range 0 to 0 tells the scale drawing that there is nothing to draw.
    if (getChildCount() == 0) {
        minimum = 0.0;
        maximum = 0.0;
        return;
    }
    getEdge(Line::roleLower).getVisibleRange(minimum, maximum);
}

void ZENTVQColourMapBarRectangleRenderObject::changeZoom(std::int32_t wheelSteps)
{
    if (getChildCount() == 0 || m_zoomIndex < 0) {
        return;
    }
    // Only a proposal: m_zoom changes when the setting comes back through settingAccepted. From
    // zoom 1.0, three steps propose 1.15 and minus two propose 0.9.
    getEdge(Line::roleLower).proposeZoom(m_zoom + wheelSteps * zoomStep);
}

ZENTPoint2 ZENTVQColourMapBarRectangleRenderObject::pixelOfCorner(
    std::uint32_t role, const ZENTRenderMapping& mapping) const
{
    // A corner is the first end point of its edge, flipped when the rectangle is, so the result is
    // in the mirrored pixels.
    const ZENTPoint2 mapped = mapPoint(getEdge(role).getEndPoint(0)->getPosition(), mapping);
    return getIsYFlipped() ? flipPointVertically(mapped, mapping) : mapped;
}

ZENTRect2 ZENTVQColourMapBarRectangleRenderObject::getBarRectangle(const ZENTRenderMapping& mapping) const
{
    const ZENTPoint2 top = pixelOfCorner(Line::roleUpper, mapping);
    const ZENTPoint2 bottom = pixelOfCorner(Line::roleLower, mapping);
    return ZENTRect2(top, ZENTSize2(bottom.getX() - top.getX(), bottom.getY() - top.getY()));
}

void ZENTVQColourMapBarRectangleRenderObject::paintBand(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    // Held for the whole painting, so settingAccepted cannot swap the table between two rows.
    ZENTMutexLock lock(m_tableMutex.get(), -1);
    if (m_colourTable == nullptr || getChildCount() < 4) {
        return;
    }
    const ZENTPoint2 upper = pixelOfCorner(Line::roleUpper, mapping);
    const ZENTPoint2 lower = pixelOfCorner(Line::roleLower, mapping);
    const std::int64_t yT = upper.getY();
    const std::int64_t yB = lower.getY();
    const std::int64_t h = yB - yT;
    // Both edges on one row leave no height to divide by.
    if (h == 0) {
        return;
    }
    // 64-bit values keep the shifted products from overflowing. With bounds 0 and 100 over 200
    // rows, step is 32768, half a value per row.
    const std::int64_t lo = m_colourTable->getLowerBound();
    const std::int64_t hi = m_colourTable->getUpperBound();
    // 16.16 fixed point per row.
    const std::int64_t step = (hi - lo) * 65536 / h;
    const std::int64_t first = mapping.destination.getPoint().getY();
    const std::int64_t last = first + mapping.destination.getdY() - 1;
    // Covers each row of the destination, not just those between the edges. Take bounds 0 and 100,
    // yT 10 and yB 210: row 209 gives 0, row 10 gives 99, row 9 skips a step to reach 100, and row
    // 210 starts at -1.
    for (std::int64_t r = first; r <= last; ++r) {
        std::int64_t f = 0;
        if (r < yT) {
            f = lo * 65536 + (yB - r) * step;
        } else if (r < yB) {
            f = lo * 65536 + (yB - 1 - r) * step;
        } else {
            f = (lo - 1) * 65536 - (r - yB) * step;
        }
        // The shift rounds down, so -1.5 becomes -2. Clamping comes before the narrowing because a
        // small h makes step large, and rows far from the edges could leave the 32-bit range.
        const auto value = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(f >> 16, std::int64_t(INT32_MIN), std::int64_t(INT32_MAX) - 16));
        const auto row = static_cast<std::int32_t>(r);
        renderer->drawAxisAlignedLineAA(ZENTPoint2(lower.getX(), row), ZENTPoint2(upper.getX(), row),
            m_colourTable->getColourForValue(value), false, nullptr);
    }
}

void ZENTVQColourMapBarRectangleRenderObject::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    // The band goes first so that the edges and corner marks lie on top of it.
    paintBand(renderer, mapping);
    ZENTRectangleRenderObjectProximityNode::render(renderer, mapping);
}
