#pragma once

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional {

// The plane through p with normal N. N may have any length and is never
// normalised here. Plain value.
class ZENT_GEOMETRY_API Plane {
public:
    Plane() = default;
    Plane(const Point& p, const Vector& N);
    Plane(const Plane& o) = default;
    virtual ~Plane();

    const Point& getp() const { return p; }
    const Vector& getN() const { return N; }
    void setp(const Point& newP);
    void setN(const Vector& newN);
    void set(const Point& newP, const Vector& newN);
    const Plane& operator=(const Plane& o);

private:
    Point p;
    Vector N;
};

} // namespace ZENT::Geometry::ThreeDimensional
