#pragma once

// A corner of an edge of the colour bar's threshold rectangle. Its place
// comes from the colour-map settings (the edge places it), so it is never
// picked on its own and is not kept inside the logical space when its edge
// moves it. Drawn mirrored (y up). Owned by its edge.

#include "ZENTPointRenderObjectProximityNode.h"

class ZENTVQColourMapBarPointRenderObject : public ZENTPointRenderObjectProximityNode {
public:
    ZENTVQColourMapBarPointRenderObject() { setIsYFlipped(true); }

    std::uint32_t getProximity(const ZENTPoint2&, const ZENTRenderMapping&) override { return 0x7FFFFFFFu; }
    bool getIsConfinedToCoordinateSpace() override { return false; }
};
