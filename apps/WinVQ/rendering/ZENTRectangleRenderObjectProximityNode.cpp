/*
 * Treats a rectangle as four line children and draws, measures and reads its corners through them.
 * Corner positions are not stored here but come from the first end point of each side, so the
 * sides and their end points must exist before anything asks for a corner. The pointer counts as
 * touching the whole area, and outside it the nearest side decides.
 */
#include "ZENTRectangleRenderObjectProximityNode.h"

#include "ZENTLineRenderObjectProximityNode.h"
#include "ZENTPointRenderObject.h"

#include <algorithm>

void ZENTRectangleRenderObjectProximityNode::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    ZENTRectangleRenderObject::render(renderer, mapping);
    if (getHighlightState() == stateSelf) {
        for (std::uint32_t i = 0; i < numberOfSides; ++i) {
            drawHandle(renderer, getCorner(i), mapping);
        }
    }
}

std::uint32_t ZENTRectangleRenderObjectProximityNode::getProximity(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    const ZENTPoint2 c0 = mapPoint(getCorner(0), mapping);
    const ZENTPoint2 c2 = mapPoint(getCorner(2), mapping);
    // Mapping or dragging can put corner 0 on either side of corner 2, so the bounds are sorted
    // per axis: x values 80 and 20 give 20 to 80.
    const ZENTPoint2 low(std::min(c0.getX(), c2.getX()), std::min(c0.getY(), c2.getY()));
    const ZENTPoint2 high(std::max(c0.getX(), c2.getX()), std::max(c0.getY(), c2.getY()));
    const ZENTRect2 box(low, high); // both corners inside
    if (box.getIsInside(getPointerInObjectSpace(point, mapping), false)) {
        return 0;
    }
    // Starting from the largest value lets the first side measured set the minimum.
    std::uint32_t nearest = 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < numberOfSides; ++i) {
        nearest = std::min(nearest, getChildNode(i)->getProximity(point, mapping));
    }
    return nearest;
}

ZENTGeometricObjectProximityNode* ZENTRectangleRenderObjectProximityNode::getChildNode(std::uint32_t index)
{
    return ZENTLineRenderObjectProximityNode::getChildAsNode(*this, index, getNumberOfChildNodes());
}

ZENTLineRenderObjectProximityNode* ZENTRectangleRenderObjectProximityNode::createSide()
{
    return new ZENTLineRenderObjectProximityNode;
}

void ZENTRectangleRenderObjectProximityNode::addSides()
{
    for (std::uint32_t i = 0; i < numberOfSides; ++i) {
        addChild(createSide());
    }
}

ZENTLineRenderObject* ZENTRectangleRenderObjectProximityNode::getSide(std::uint32_t index) const
{
    auto* side = dynamic_cast<ZENTLineRenderObject*>(getChild(index));
    // The cast yields null for a child that is not a line, and this turns it into the exception
    // for a bad child index.
    if (side == nullptr) {
        throw new ZENTExceptionRenderObjectInvalidChildIndex;
    }
    return side;
}

ZENTPoint2 ZENTRectangleRenderObjectProximityNode::getCorner(std::uint32_t index) const
{
    return getSide(index)->getEndPoint(0)->getPosition();
}
