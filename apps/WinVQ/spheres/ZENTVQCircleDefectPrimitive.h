#pragma once

// The circle (kind code 2): an ellipse whose corner handle, when dragged,
// is kept on the diagonal right of and below the centre at the same
// distance in length units along both axes, so both radii are equal in
// length units. It reports the diameter instead of width and height.
// Restored values are taken as stored.

#include "ZENTVQEllipseDefectPrimitive.h"

class ZENTVQCircleDefectPrimitive : public ZENTVQEllipseDefectPrimitive {
public:
    ZENTVQCircleDefectPrimitive() = default;
    ~ZENTVQCircleDefectPrimitive() override;

    // The corner goes to the centre plus R / pitch cells along each axis,
    // R the larger of the dropped offset's two signed lengths, made
    // positive.
    void setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point) override;
    // Part 0: note, centre, area, diameter; odd parts: the centre line;
    // other even parts: empty.
    ZENTString getInfoText(std::int32_t part) override;
    std::uint32_t getKind() override { return kindCircle; }
};
