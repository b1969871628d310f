/*
 * Draws a line by fetching children 0 and 1 as points, mapping each to a pixel, flipping both when
 * asked and handing them to the renderer.
 */
#include "ZENTLineRenderObject.h"

#include "ZENTPointRenderObject.h"
#include "ZENTRenderer.h"

ZENTPointRenderObject* ZENTLineRenderObject::getEndPoint(std::uint32_t index) const
{
    // The cast gives null for a null child as well as for one of another type, so both end in the
    // same exception.
    auto* point = dynamic_cast<ZENTPointRenderObject*>(getChild(index));
    if (point == nullptr) {
        throw new ZENTExceptionRenderObjectInvalidChildIndex;
    }
    return point;
}

ZENTPoint2 ZENTLineRenderObject::mapEndPointForDrawing(
    const ZENTPointRenderObject& endPoint, const ZENTRenderMapping& mapping)
{
    return mapPointScaledBy(endPoint.getPosition(), mapping, getCoordinateSpaceSize());
}

void ZENTLineRenderObject::draw(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    ZENTPoint2 from = mapEndPointForDrawing(*getEndPoint(0), mapping);
    ZENTPoint2 to = mapEndPointForDrawing(*getEndPoint(1), mapping);
    if (getIsYFlipped()) {
        from = flipPointVertically(from, mapping);
        to = flipPointVertically(to, mapping);
    }
    renderer->drawLine(from, to, getColour(), getColourLUT(), nullptr, halfWidth, nullptr);
}
