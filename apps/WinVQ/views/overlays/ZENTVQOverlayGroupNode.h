#pragma once

// A group of overlays as a node of a view's proximity tree: its child
// nodes are its render children, and it is as near as its nearest child
// (0xFFFFFFFF without children). Group is the render object that holds the
// overlays (the gate bars, the TCG segments).
//
// Threads: as the group; hit-tested under the objects' mutex.

#include "ZENTGeometricObjectProximityNode.h"
#include "ZENTLineRenderObjectProximityNode.h"

#include <cstdint>

template <typename Group> class ZENTVQOverlayGroupNode : public Group, public ZENTGeometricObjectProximityNode {
public:
    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override
    {
        std::uint32_t index = 0;
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
        findNearestChild(point, mapping, index, minimum, maximum);
        return minimum;
    }
    // Child i; an index not below the child count throws
    // ZENTGeometricObjectProximityNodeInvalidChildNodeIndex.
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override
    {
        return ZENTLineRenderObjectProximityNode::getChildAsNode(*this, index, getNumberOfChildNodes());
    }
    std::uint32_t getNumberOfChildNodes() override { return this->getChildCount(); }
};
