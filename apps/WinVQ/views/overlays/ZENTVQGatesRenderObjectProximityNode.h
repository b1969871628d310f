#pragma once

// The gate bar group as a node of the A-scan view's proximity tree: its
// child nodes are its bars, and it is as near as its nearest bar.
//
// Owned by the A-scan view's overlay arbitrator. Hit-tested on the
// user-interface thread under the objects' mutex.

#include "ZENTGeometricObjectProximityNode.h"
#include "ZENTVQGatesRenderObject.h"

class ZENTVQGatesRenderObjectProximityNode : public ZENTVQGatesRenderObject, public ZENTGeometricObjectProximityNode {
public:
    ZENTVQGatesRenderObjectProximityNode() = default;
    ~ZENTVQGatesRenderObjectProximityNode() override = default;

    // The smallest proximity of the bars; 0xFFFFFFFF without bars.
    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    // Bar i; an index not below the bar count throws
    // ZENTGeometricObjectProximityNodeInvalidChildNodeIndex.
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override;
    std::uint32_t getNumberOfChildNodes() override { return getChildCount(); }
};
