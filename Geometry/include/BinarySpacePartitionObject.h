#pragma once

#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional {

class Plane;
class Point;
class BoundingBoxAA;

namespace BinarySpacePartition {

// What the nearest-neighbour tree needs to know of a stored object. No
// data; copying an Object copies nothing.
class ZENT_GEOMETRY_API Object {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object();

    // The object lies on the side of pl into which its normal points.
    virtual bool getIsAbove(const Plane& pl) const = 0;
    virtual bool getIsBelow(const Plane& pl) const = 0;
    virtual double getMinMaxDistance(const Point& p) const = 0;
    virtual double getMinMaxDistance(const Plane& pl) const = 0;
    virtual BoundingBoxAA getBoundingBox() const = 0;
};

} // namespace BinarySpacePartition
} // namespace ZENT::Geometry::ThreeDimensional
