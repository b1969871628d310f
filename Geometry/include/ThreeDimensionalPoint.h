#pragma once

// A 3D position in single precision. Every double handed in is rounded to
// the nearest float when stored; computations with points convert the
// coordinates to double first. Index access wraps modulo 3. Plain value.

#include "BinarySpacePartitionObject.h"
#include "ThreeDimensionalVector.h"
#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional {

class BoundingBoxAA;
class Plane;

class ZENT_GEOMETRY_API Point : public BinarySpacePartition::Object {
public:
    Point() = default;
    // Inline: the position maps make one for every A-scan of a record.
    Point(double x, double y, double z)
        : x(static_cast<float>(x))
        , y(static_cast<float>(y))
        , z(static_cast<float>(z))
    {
    }
    Point(const Point& o) = default;
    // Three consecutive doubles.
    explicit Point(const double* xyz);
    ~Point() override;

    void set(double newX, double newY, double newZ);
    void set(const Point& o);
    void seti(std::uint32_t i, double value);
    void setMin(const Point& o);
    void setMax(const Point& o);

    float getX() const { return x; }
    float getY() const { return y; }
    float getZ() const { return z; }
    float get(std::uint32_t i) const;

    // Squared distance, rounding the partial sums as single precision does.
    double dSqr(const Point& o) const;
    bool getIsNull() const;

    Vector operator-(const Point& o) const;
    Point operator+(const Vector& v) const;
    Point operator-(const Vector& v) const;
    Point& operator+=(const Vector& v);
    Point& operator-=(const Vector& v);
    Point& operator=(const Point& o) = default;
    bool operator==(const Point& o) const;
    bool operator!=(const Point& o) const;

    // s = (this - pl.p) . pl.N; above when s >= 0 (on the plane counts as
    // above), below when s < 0. A NaN coordinate is neither.
    bool getIsAbove(const Plane& pl) const override;
    bool getIsBelow(const Plane& pl) const override;
    double getMinMaxDistance(const Point& o) const override;
    // |s| / |pl.N|.
    double getMinMaxDistance(const Plane& pl) const override;
    BoundingBoxAA getBoundingBox() const override;

private:
    static float sqr(double x);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace ZENT::Geometry::ThreeDimensional
