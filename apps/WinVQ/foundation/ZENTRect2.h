#pragma once

// A rectangle on the pixel grid: a corner, a signed size extending from it
// (a negative size extends left or up) and an angle in radians that turns it
// about its centre.
//
// The edges in x are point.x and point.x + dX, the smaller being the low
// edge (likewise in y). Containment, intersection, extension and the centre
// work on these axis-aligned edges and ignore the angle; only getEdge,
// rotateAboutCentre and getIsPartlyInside (and overlaps, through getEdge)
// turn the rectangle. Integer arithmetic wraps on overflow.

#include "ZENTLine2.h"

class ZENTRect2 {
public:
    ZENTRect2() = default;
    ZENTRect2(const ZENTPoint2& point, const ZENTSize2& size)
        : m_point(point)
        , m_size(size)
    {
    }
    // Both corners inside: as setFromCorners.
    ZENTRect2(const ZENTPoint2& corner1, const ZENTPoint2& corner2) { setFromCorners(corner1, corner2); }
    ZENTRect2(const ZENTRect2&) = default;

    // Copies corner and size; the angle stays as it was.
    ZENTRect2& operator=(const ZENTRect2& other);
    void assign(const ZENTRect2& other) { *this = other; }

    // With keepSize true (every caller) the corner moves and the size stays;
    // with false the size is reduced by the new corner's coordinates.
    void setPoint(const ZENTPoint2& point, bool keepSize);
    void setSize(const ZENTSize2& size) { m_size = size; }
    void setAngle(const double& angle) { m_angle = angle; }
    void set(const ZENTPoint2& point, const ZENTSize2& size);
    void set(const ZENTPoint2& point, const ZENTSize2& size, const double& angle);
    // Corner p1, size p2 - p1 + (1, 1).
    void setFromCorners(const ZENTPoint2& p1, const ZENTPoint2& p2);

    ZENTPoint2& getPoint() { return m_point; }
    const ZENTPoint2& getPoint() const { return m_point; }
    ZENTSize2& getSize() { return m_size; }
    const ZENTSize2& getSize() const { return m_size; }
    double& getAngle() { return m_angle; }
    const double& getAngle() const { return m_angle; }
    int getdX() const { return m_size.getdX(); }
    int getdY() const { return m_size.getdY(); }
    ZENTPoint2 getCentre() const;
    // The geometry library's box with the corner and the size as they are.
    void getBoundingBox(ZENT::Geometry::TwoDimensional::BoundingBoxAA<int>& box) const;

    // lo < v < hi per axis when strict, lo <= v < hi otherwise.
    bool getIsInside(const ZENTPoint2& p, bool strict) const;
    // This rectangle's closed ranges lie within other's.
    bool getIsInside(const ZENTRect2& other) const;
    // The common part; a negative size when the two do not meet. Angle 0.
    ZENTRect2 getIntersection(const ZENTRect2& other) const;
    void extendToInclude(const ZENTPoint2& p);
    void extendToInclude(const ZENTRect2& other);
    // A strict crossing of the turned edges, or containment.
    bool overlaps(const ZENTRect2& other) const;
    // Edge index mod 4 of the turned rectangle, from corner k to (within
    // one unit) corner k + 1.
    ZENTLine2 getEdge(unsigned long index) const;
    ZENTPoint2 rotateAboutCentre(const ZENTPoint2& p) const;
    // Distance from p to the line through the segment.
    double getDistanceToLine(const ZENTPoint2& p, const ZENTLine2& line) const;
    // Whether a corner or the centre of this rectangle lies inside other,
    // which may be turned.
    bool getIsPartlyInside(const ZENTRect2& other) const;

private:
    ZENTPoint2 m_point;
    ZENTSize2 m_size;
    double m_angle = 0.0;
};
