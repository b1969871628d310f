#pragma once

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional {

// Closed axis-aligned box [p, p + d] (both faces inside, so a zero-extent
// box contains its own corner; the 2D box excludes its upper edges). The
// corners are points and therefore single precision. Plain value.
class ZENT_GEOMETRY_API BoundingBoxAA {
public:
    BoundingBoxAA() = default;
    BoundingBoxAA(const Point& p, const Vector& d);
    BoundingBoxAA(const BoundingBoxAA& o) = default;
    virtual ~BoundingBoxAA();

    const Point& getp() const { return p; }
    const Vector& getd() const { return d; }
    Point getp1() const;
    void set(const Point& newP, const Vector& newD);
    // Grows this box to cover o; an empty box still contributes its corner.
    void expand(const BoundingBoxAA& o);
    bool getIsInside(const Point& q) const;
    // x extent if it is the largest (ties prefer x, then y).
    double getLongestAxisSize() const;
    Point getCentrePoint() const;
    const BoundingBoxAA& operator=(const BoundingBoxAA& o);

private:
    Point p;
    Vector d;
};

} // namespace ZENT::Geometry::ThreeDimensional
