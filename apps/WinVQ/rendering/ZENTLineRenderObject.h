#pragma once

// A segment of an overlay between its children 0 and 1, which are its end
// points (ZENTPointRenderObject). It has no fields of its own; its own
// offset is not read, each end point's is.
//
// The segment is drawn in the line's colour: one pixel wide, or 5 pixels
// across and shaded when getColourLUT gives a table.

#include "ZENTRenderObject.h"

class ZENTPointRenderObject;

class ZENTLineRenderObject : public ZENTRenderObject {
public:
    // The half width of a shaded line, in pixels.
    static constexpr std::int32_t halfWidth = 2;

    // Draws end point 0 to end point 1. Throws
    // ZENTExceptionRenderObjectInvalidChildIndex while the line has fewer
    // than two end points.
    void draw(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

    // End point 0 or 1. Throws ZENTExceptionRenderObjectInvalidChildIndex
    // when there is no child at index or it is not a point.
    ZENTPointRenderObject* getEndPoint(std::uint32_t index) const;

    // The pixel of an end point as the line draws it: the point plus its
    // offset, scaled by the logical space's size rather than the source
    // extent (the two agree for the views' standard source).
    static ZENTPoint2 mapEndPointForDrawing(const ZENTPointRenderObject& endPoint, const ZENTRenderMapping& mapping);
};
