#pragma once

// A 3D displacement or direction in double precision. There is no length or
// normalising member: callers take the square root of lSqr(). Index access
// wraps modulo 3. Plain value.

#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional {

class Quaternion;

class ZENT_GEOMETRY_API Vector {
public:
    Vector() = default;
    Vector(double dX, double dY, double dZ);
    // The zero vector with the component named by i set to value.
    Vector(std::uint32_t i, double value);
    explicit Vector(const double* xyz);
    Vector(const Vector& o) = default;
    virtual ~Vector();

    void set(const Vector& o);
    void set(double newdX, double newdY, double newdZ);
    void set(std::uint32_t i, double value);
    void inc(std::uint32_t i, double value);

    double getdX() const { return dX; }
    double getdY() const { return dY; }
    double getdZ() const { return dZ; }
    double get(std::uint32_t i) const;

    double lSqr() const;
    // The largest absolute component.
    double linf() const;
    double dot(const Vector& o) const;
    // No component is NaN or infinite.
    bool getIsReal() const;
    Vector cross(const Vector& o) const;
    // This vector rotated by q (q need not have unit length).
    Vector rot(const Quaternion& q) const;

    Vector operator*(double s) const;
    Vector operator/(double s) const;
    Vector operator+(const Vector& o) const;
    Vector operator-(const Vector& o) const;
    Vector operator-() const;
    Vector& operator=(const Vector& o) = default;
    Vector& operator+=(const Vector& o);
    Vector& operator*=(double s);

private:
    static double sqr(double x) { return x * x; }
    double& ref(std::uint32_t i);

    double dX = 0.0;
    double dY = 0.0;
    double dZ = 0.0;
};

ZENT_GEOMETRY_API Vector operator*(double s, const Vector& v);

} // namespace ZENT::Geometry::ThreeDimensional
