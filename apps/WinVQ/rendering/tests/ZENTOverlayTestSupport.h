#pragma once

// What the overlay tests share: the mapping of a square view as the scan
// views give it, hit-testable lines and rectangles built the way an
// overlay's owner builds them, and a root that holds overlays as its
// render-object children and answers for them as the scan views' roots do.

#include "ZENTGeometricObjectProximityArbitrator.h"
#include "ZENTLineRenderObjectProximityNode.h"
#include "ZENTPointRenderObjectProximityNode.h"
#include "ZENTRectangleRenderObjectProximityNode.h"
#include "ZENTRenderMapping.h"
#include "ZENTRenderObject.h"

#include <algorithm>
#include <cstdint>

namespace WinVQOverlayTest {

// A view of width x height pixels at origin showing the whole logical space,
// its flip area the view itself.
inline ZENTRenderMapping viewMapping(std::int32_t width, std::int32_t height, const ZENTPoint2& origin = { 0, 0 })
{
    const ZENTRect2 view(origin, ZENTSize2(width, height));
    return ZENTRenderMapping(view, ZENTRect2(ZENTPoint2(0, 0), ZENTRenderObject::getCoordinateSpaceSize()), view);
}

// The square view most tests use: one pixel is 16 logical units.
inline ZENTRenderMapping squareView()
{
    return viewMapping(256, 256);
}

// The logical point drawn at pixel (x, y) of the square view.
inline ZENTPoint2 atPixel(std::int32_t x, std::int32_t y)
{
    return ZENTPoint2(x * 16, y * 16);
}

// The point a root hands down for a pointer at pixel (x, y) of a view of
// that height: mirrored in the view.
inline ZENTPoint2 pointer(std::int32_t x, std::int32_t y, std::int32_t height = 256)
{
    return ZENTPoint2(x, height - 1 - y);
}

inline ZENTPointRenderObjectProximityNode& endPoint(ZENTLineRenderObject& line, std::uint32_t index)
{
    return dynamic_cast<ZENTPointRenderObjectProximityNode&>(*line.getEndPoint(index));
}

// A new line with its end points at the logical points.
inline ZENTLineRenderObjectProximityNode* makeLine(const ZENTPoint2& from, const ZENTPoint2& to)
{
    auto* line = new ZENTLineRenderObjectProximityNode;
    line->addEndPoints();
    endPoint(*line, 0).setPoint(from);
    endPoint(*line, 1).setPoint(to);
    return line;
}

// A rectangle whose sides come with their end points, as an overlay's
// rectangle makes them.
class Rectangle : public ZENTRectangleRenderObjectProximityNode {
public:
    ZENTLineRenderObjectProximityNode* createSide() override
    {
        auto* side = new ZENTLineRenderObjectProximityNode;
        side->addEndPoints();
        return side;
    }

    // Corner 0 at first, corner 2 at opposite; side i runs from corner i to
    // corner i + 1.
    void setCorners(const ZENTPoint2& first, const ZENTPoint2& opposite)
    {
        const ZENTPoint2 corners[4]
            = { first, ZENTPoint2(opposite.getX(), first.getY()), opposite, ZENTPoint2(first.getX(), opposite.getY()) };
        for (std::uint32_t i = 0; i < 4; ++i) {
            auto& side = dynamic_cast<ZENTLineRenderObject&>(*getChild(i));
            endPoint(side, 0).setPoint(corners[i]);
            endPoint(side, 1).setPoint(corners[(i + 1) % 4]);
        }
    }
};

inline Rectangle* makeRectangle(const ZENTPoint2& first, const ZENTPoint2& opposite)
{
    auto* rectangle = new Rectangle;
    rectangle->addSides();
    rectangle->setCorners(first, opposite);
    return rectangle;
}

// A root over its render-object children: its proximity is the smallest of
// theirs and its child nodes are those children.
template <typename Root> class OverlayRoot : public Root, public ZENTRenderObject {
public:
    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override
    {
        std::uint32_t nearest = 0xFFFFFFFFu;
        for (std::uint32_t i = 0; i < getNumberOfChildNodes(); ++i) {
            nearest = std::min(nearest, getChildNode(i)->getProximity(point, mapping));
        }
        return nearest;
    }
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override
    {
        return ZENTLineRenderObjectProximityNode::getChildAsNode(*this, index, getNumberOfChildNodes());
    }
    std::uint32_t getNumberOfChildNodes() override { return getChildCount(); }
};

} // namespace WinVQOverlayTest
