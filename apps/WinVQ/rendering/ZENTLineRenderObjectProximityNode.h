#pragma once

// A hit-testable segment of an overlay: a line render object whose two end
// points (children 0 and 1) are also its child nodes. Its proximity is the
// squared pixel distance from the pointer to the mapped segment; dragged as
// a whole it moves both end points. When highlighted it draws a handle
// circle at each end.
//
// A new line has no end points: its creator gives it them with
// addEndPoints (a derived line may make its own kind in createEndPoint).
// Until then, measuring or drawing it throws
// ZENTExceptionRenderObjectInvalidChildIndex.
//
// Owned by its parent render object. Threads: as its tree.

#include "ZENTGeometricObjectProximityNode.h"
#include "ZENTLineRenderObject.h"

class ZENTPointRenderObjectProximityNode;

class ZENTLineRenderObjectProximityNode : public ZENTLineRenderObject, public ZENTGeometricObjectProximityNode {
public:
    // The ordinary render, then the handle circles when the highlight state
    // names this node.
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    // Index 0 or 1; another throws
    // ZENTGeometricObjectProximityNodeInvalidChildNodeIndex.
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override;
    std::uint32_t getNumberOfChildNodes() override { return 2; }

    // A new end point, owned by the caller.
    virtual ZENTPointRenderObjectProximityNode* createEndPoint();
    // Appends two end points made by createEndPoint.
    void addEndPoints();

    // The squared distance in pixels from m to the segment q0-q1 in signed
    // 32-bit arithmetic: to q1 when m lies beyond q1 along the segment
    // (also for a segment of zero length), to q0 when before q0, otherwise
    // to the foot of the perpendicular, the projection scaled down by a
    // power of two so that its square fits 32 bits.
    static std::uint32_t getSquaredDistanceToSegment(const ZENTPoint2& q0, const ZENTPoint2& q1, const ZENTPoint2& m);

    // Child index of a hit-testable render object viewed as a node. Throws
    // ZENTGeometricObjectProximityNodeInvalidChildNodeIndex when index is
    // not below count or the child is not a node, and
    // ZENTExceptionRenderObjectInvalidChildIndex when it has not been added.
    static ZENTGeometricObjectProximityNode* getChildAsNode(
        const ZENTRenderObject& object, std::uint32_t index, std::uint32_t count);
};
