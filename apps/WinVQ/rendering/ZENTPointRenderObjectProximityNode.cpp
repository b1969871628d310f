/*
 * Lets a single overlay point be drawn, measured against the pointer and dragged. Drawing and
 * measuring use the position with the object's offset, whereas dragging changes only the stored
 * point.
 */
#include "ZENTPointRenderObjectProximityNode.h"

#include "ZENTIntegerArithmetic.h"

#include <algorithm>

void ZENTPointRenderObjectProximityNode::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    ZENTPointRenderObject::render(renderer, mapping);
    if (getHighlightState() == stateSelf) {
        drawHandle(renderer, getPosition(), mapping);
    }
}

std::uint32_t ZENTPointRenderObjectProximityNode::getProximity(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    const ZENTPoint2 mapped = mapPoint(getPosition(), mapping);
    return static_cast<std::uint32_t>(mapped.dSqr(getPointerInObjectSpace(point, mapping)));
}

ZENTGeometricObjectProximityNode* ZENTPointRenderObjectProximityNode::getChildNode(std::uint32_t)
{
    throw new ZENTGeometricObjectProximityNodeInvalidChildNodeIndex;
}

void ZENTPointRenderObjectProximityNode::moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping)
{
    using namespace ZENTIntegerArithmetic;
    ZENTSize2 pixels = delta;
    if (!getIsYFlipped()) {
        pixels.setdY(negate(pixels.getdY()));
    }
    const bool confined = getIsConfinedToCoordinateSpace();
    // The start is the point without its offset; starting from getPosition would add the offset
    // into the point again on each move.
    const ZENTPoint2 point = getPoint();
    ZENTPoint2 moved;
    for (int axis = 0; axis < 2; ++axis) {
        // Each axis is scaled by its own source and destination sizes, so a mapping may stretch
        // the two differently.
        const std::int32_t logical = zentScaleBy(pixels.getComponent(axis), mapping.source.getSize().getComponent(axis),
            mapping.destination.getSize().getComponent(axis));
        std::int32_t coordinate = add(point.getComponent(axis), logical);
        if (confined) {
            // The limit applies to the point, not to point plus offset: 4090 moved by 20 stops at
            // 4095.
            coordinate = std::clamp(coordinate, 0, coordinateSpaceExtent - 1);
        }
        moved.setComponent(axis, coordinate);
    }
    setPoint(moved);
}
