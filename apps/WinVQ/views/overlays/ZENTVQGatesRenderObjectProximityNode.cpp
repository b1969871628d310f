/*
 * Lets the gate bars be hit-tested as one node: the search over the children yields the smallest
 * distance, and its index and maximum are dropped here.
 */
#include "ZENTVQGatesRenderObjectProximityNode.h"

#include "ZENTLineRenderObjectProximityNode.h"

std::uint32_t ZENTVQGatesRenderObjectProximityNode::getProximity(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    std::uint32_t index = 0;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    findNearestChild(point, mapping, index, minimum, maximum);
    return minimum;
}

ZENTGeometricObjectProximityNode* ZENTVQGatesRenderObjectProximityNode::getChildNode(std::uint32_t index)
{
    return ZENTLineRenderObjectProximityNode::getChildAsNode(*this, index, getNumberOfChildNodes());
}
