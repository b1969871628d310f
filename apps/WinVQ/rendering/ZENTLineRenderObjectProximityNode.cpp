/*
 * Measures how far the pointer is from a line, as a squared distance in integers, and marks the
 * end points of a highlighted line with handles. getProximity brings both ends and the pointer
 * into one space before it measures. Rendering and measuring both need the two children that
 * addEndPoints supplies.
 */
#include "ZENTLineRenderObjectProximityNode.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTPointRenderObjectProximityNode.h"

#include <algorithm>
#include <bit>

namespace {

// From this size of the projection on, scaling it down could leave no bits
// of the squared length.
constexpr std::int32_t largestScaledProjection = 1 << 29;

} // namespace

void ZENTLineRenderObjectProximityNode::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    // The line goes first, so that the handles lie on top of it.
    ZENTLineRenderObject::render(renderer, mapping);
    if (getHighlightState() == stateSelf) {
        drawHandle(renderer, getEndPoint(0)->getPosition(), mapping);
        drawHandle(renderer, getEndPoint(1)->getPosition(), mapping);
    }
}

std::uint32_t ZENTLineRenderObjectProximityNode::getSquaredDistanceToSegment(
    const ZENTPoint2& q0, const ZENTPoint2& q1, const ZENTPoint2& m)
{
    using namespace ZENTIntegerArithmetic;
    const ZENTSize2 v = q1 - q0;
    const ZENTSize2 w = m - q0;
    std::int32_t t = w.dotProduct(v);
    std::int32_t length = v.dotProduct(v);
    // `t` against `length` tells where m projects onto the segment; at or past the end, q1 is
    // nearest. Coinciding ends give 0 and 0 and leave here, before the division.
    if (t >= length) {
        return static_cast<std::uint32_t>(m.dSqr(q1));
    }
    if (t <= 0) {
        return static_cast<std::uint32_t>(m.dSqr(q0));
    }
    if (t >= largestScaledProjection) {
        return static_cast<std::uint32_t>(std::min(m.dSqr(q0), m.dSqr(q1)));
    }
    // Brings `t` down to 15 bits so that its square fits. `length` shifts twice as far, which
    // keeps the quotient: t = 2^20 and length = 2^22 become 2^14 and 2^10, and both pairs give
    // 2^18.
    const int shift = std::bit_width(static_cast<std::uint32_t>(t)) - 1 - 14;
    if (shift > 0) {
        t >>= shift;
        length >>= 2 * shift;
    }
    // Pythagoras: for (0, 0), (10, 0) and m = (4, 3) this is 25 - 40 * 40 / 100 = 9. Bits lost
    // from `length` can push the result below 0.
    const std::int32_t squared = subtract(w.dotProduct(w), divide(multiply(t, t), length));
    return squared < 0 ? 0 : static_cast<std::uint32_t>(squared);
}

std::uint32_t ZENTLineRenderObjectProximityNode::getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    const ZENTPoint2 q0 = mapPoint(getEndPoint(0)->getPosition(), mapping);
    const ZENTPoint2 q1 = mapPoint(getEndPoint(1)->getPosition(), mapping);
    return getSquaredDistanceToSegment(q0, q1, getPointerInObjectSpace(point, mapping));
}

ZENTGeometricObjectProximityNode* ZENTLineRenderObjectProximityNode::getChildAsNode(
    const ZENTRenderObject& object, std::uint32_t index, std::uint32_t count)
{
    // Tested against the count first, so a child beyond it is refused even if it exists.
    if (index >= count) {
        throw new ZENTGeometricObjectProximityNodeInvalidChildNodeIndex;
    }
    auto* node = dynamic_cast<ZENTGeometricObjectProximityNode*>(object.getChild(index));
    if (node == nullptr) {
        throw new ZENTGeometricObjectProximityNodeInvalidChildNodeIndex;
    }
    return node;
}

ZENTGeometricObjectProximityNode* ZENTLineRenderObjectProximityNode::getChildNode(std::uint32_t index)
{
    return getChildAsNode(*this, index, getNumberOfChildNodes());
}

ZENTPointRenderObjectProximityNode* ZENTLineRenderObjectProximityNode::createEndPoint()
{
    return new ZENTPointRenderObjectProximityNode;
}

void ZENTLineRenderObjectProximityNode::addEndPoints()
{
    for (int i = 0; i < 2; ++i) {
        addChild(createEndPoint());
    }
}
