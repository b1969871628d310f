#pragma once

// A hit-testable rectangle of an overlay: four sides (hit-testable lines,
// children 0 to 3) are its child nodes; end point 0 of side i is corner i,
// corners 0 and 2 are opposite. The pointer anywhere inside the box that
// corners 0 and 2 span (both included) has proximity 0; outside, the
// nearest side's. Dragged as a whole it moves every side's end points, each
// kept inside the logical space by itself. When highlighted it draws a
// handle circle at each corner.
//
// A new rectangle has no sides: its creator calls addSides, and a derived
// rectangle's createSide gives each new side its end points (the sides of
// this class have none).
//
// Owned by its parent render object. Threads: as its tree.

#include "ZENTGeometricObjectProximityNode.h"
#include "ZENTRectangleRenderObject.h"

class ZENTLineRenderObject;
class ZENTLineRenderObjectProximityNode;

class ZENTRectangleRenderObjectProximityNode : public ZENTRectangleRenderObject,
                                               public ZENTGeometricObjectProximityNode {
public:
    static constexpr std::uint32_t numberOfSides = 4;

    // The ordinary render, then the corner handles when the highlight state
    // names this node.
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    // Index 0 to 3; another throws
    // ZENTGeometricObjectProximityNodeInvalidChildNodeIndex.
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override;
    std::uint32_t getNumberOfChildNodes() override { return numberOfSides; }

    // A new side without end points, owned by the caller.
    virtual ZENTLineRenderObjectProximityNode* createSide();
    // Appends four sides made by createSide.
    void addSides();

    // Side index (a line). Throws ZENTExceptionRenderObjectInvalidChildIndex
    // when it has not been added or is not a line.
    ZENTLineRenderObject* getSide(std::uint32_t index) const;
    // The logical position of corner index (end point 0 of that side).
    ZENTPoint2 getCorner(std::uint32_t index) const;
};
