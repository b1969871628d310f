#pragma once

// A hit-testable point of an overlay: a point render object that is also a
// leaf of a proximity tree. Its proximity is the squared pixel distance
// from the pointer to where its position is mapped; dragged, it moves its
// point (not its offset) by the pointer's motion converted to logical
// units, kept inside the logical space unless getIsConfinedToCoordinateSpace
// says otherwise. When highlighted it draws a handle circle around itself.
//
// Owned by its parent render object. Threads: as its tree.

#include "ZENTGeometricObjectProximityNode.h"
#include "ZENTPointRenderObject.h"

class ZENTPointRenderObjectProximityNode : public ZENTPointRenderObject, public ZENTGeometricObjectProximityNode {
public:
    // The ordinary render, then the handle circle when the highlight state
    // names this node.
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    // A point has no child nodes: every index throws
    // ZENTGeometricObjectProximityNodeInvalidChildNodeIndex.
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override;
    std::uint32_t getNumberOfChildNodes() override { return 0; }
    // delta is in mirrored pixels: its dY is negated unless the point is
    // drawn mirrored.
    void moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping) override;

    // Whether a move clamps each coordinate into 0 to 4095.
    virtual bool getIsConfinedToCoordinateSpace() { return true; }
};
