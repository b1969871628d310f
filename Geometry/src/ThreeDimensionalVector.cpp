/*
 * Implements three-component vector algebra in double: sums, scaling, dot and cross products, and
 * rotation by a quaternion. The plain operators return new vectors, while the compound forms
 * change the object and return it for chaining. Indexed access wraps modulo 3, so index 3
 * addresses dX again. Divisors are not checked, so dividing by a zero length yields infinities or
 * NaN, which getIsReal can detect.
 */
#include "ThreeDimensionalVector.h"

#include "ThreeDimensionalQuaternion.h"

#include <algorithm>
#include <cmath>

namespace ZENT::Geometry::ThreeDimensional {

Vector::Vector(double dX, double dY, double dZ)
    : dX(dX)
    , dY(dY)
    , dZ(dZ)
{
}

Vector::Vector(std::uint32_t i, double value)
{
    ref(i) = value;
}

Vector::Vector(const double* xyz)
    : Vector(xyz[0], xyz[1], xyz[2])
{
}

Vector::~Vector() = default;

double& Vector::ref(std::uint32_t i)
{
    switch (i % 3) {
    case 0:
        return dX;
    case 1:
        return dY;
    default:
        return dZ;
    }
}

void Vector::set(const Vector& o)
{
    *this = o;
}

void Vector::set(double newdX, double newdY, double newdZ)
{
    dX = newdX;
    dY = newdY;
    dZ = newdZ;
}

void Vector::set(std::uint32_t i, double value)
{
    ref(i) = value;
}

void Vector::inc(std::uint32_t i, double value)
{
    ref(i) += value;
}

double Vector::get(std::uint32_t i) const
{
    switch (i % 3) {
    case 0:
        return dX;
    case 1:
        return dY;
    default:
        return dZ;
    }
}

double Vector::lSqr() const
{
    return sqr(dX) + sqr(dY) + sqr(dZ);
}

double Vector::linf() const
{
    return std::max({ std::fabs(dX), std::fabs(dY), std::fabs(dZ) });
}

double Vector::dot(const Vector& o) const
{
    return dX * o.dX + dY * o.dY + dZ * o.dZ;
}

bool Vector::getIsReal() const
{
    return std::isfinite(dX) && std::isfinite(dY) && std::isfinite(dZ);
}

Vector Vector::cross(const Vector& o) const
{
    // Right-handed: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1). Swapping the operands flips the sign,
    // and the orientation of triangles depends on that order.
    return Vector(dY * o.dZ - dZ * o.dY, dZ * o.dX - dX * o.dZ, dX * o.dY - dY * o.dX);
}

Vector Vector::rot(const Quaternion& q) const
{
    // The vector travels as a quaternion with zero scalar part. Using the inverse rather than the
    // conjugate cancels the norm of q, so a non-unit q rotates without stretching.
    return (q * Quaternion(*this) * q.inverse()).getbcd();
}

Vector Vector::operator*(double s) const
{
    return Vector(dX * s, dY * s, dZ * s);
}

Vector Vector::operator/(double s) const
{
    return Vector(dX / s, dY / s, dZ / s);
}

Vector Vector::operator+(const Vector& o) const
{
    return Vector(dX + o.dX, dY + o.dY, dZ + o.dZ);
}

Vector Vector::operator-(const Vector& o) const
{
    return Vector(dX - o.dX, dY - o.dY, dZ - o.dZ);
}

Vector Vector::operator-() const
{
    return Vector(-dX, -dY, -dZ);
}

Vector& Vector::operator+=(const Vector& o)
{
    dX += o.dX;
    dY += o.dY;
    dZ += o.dZ;
    return *this;
}

Vector& Vector::operator*=(double s)
{
    dX *= s;
    dY *= s;
    dZ *= s;
    return *this;
}

Vector operator*(double s, const Vector& v)
{
    return v * s;
}

} // namespace ZENT::Geometry::ThreeDimensional
