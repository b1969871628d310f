#pragma once

// An end point of the gain line. It is never picked or highlighted on its
// own (its proximity is always 0x7FFFFFFF), so only the line itself is
// taken; it moves with the line.
//
// Owned by its line. Threads: as its line.

#include "ZENTPointRenderObjectProximityNode.h"

class ZENTVQGainSettingPointRenderObject : public ZENTPointRenderObjectProximityNode {
public:
    static constexpr std::uint32_t farAway = 0x7FFFFFFFu;

    // Mirrored vertically (y up).
    ZENTVQGainSettingPointRenderObject() { setIsYFlipped(true); }

    std::uint32_t getProximity(const ZENTPoint2&, const ZENTRenderMapping&) override { return farAway; }
};
