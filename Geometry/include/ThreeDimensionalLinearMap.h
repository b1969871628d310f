#pragma once

// 3x3 matrix of 3D space, row-major, acting on column vectors; A * B applies
// B first. Default construction gives the zero matrix. Element access does
// not wrap: an index of 3 or more reads 0.0 and writes nothing. Plain value.

#include "ThreeDimensionalVector.h"
#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional {

class Quaternion;

class ZENT_GEOMETRY_API LinearMap {
public:
    // Fixed underlying type: any number a caller passes is then a value of the
    // type, so the checks that refuse unknown ones are well defined.
    enum RotationAxis : int { XAxis = 0, YAxis = 1, ZAxis = 2 };

    LinearMap() = default;
    LinearMap(const LinearMap& o) = default;
    // The matrix with columns c0, c1, c2.
    LinearMap(const Vector& c0, const Vector& c1, const Vector& c2);
    // As setRotation(axes, angles); axes holds three entries.
    LinearMap(const RotationAxis* axes, const Vector& angles);
    // The rotation matrix of q.
    explicit LinearMap(const Quaternion& q);
    virtual ~LinearMap();

    double get(std::uint32_t i, std::uint32_t j) const;
    void set(std::uint32_t i, std::uint32_t j, double v);
    void inc(std::uint32_t i, std::uint32_t j, double v);
    void set(const LinearMap& o);
    void setColumn(std::uint32_t j, const Vector& v);
    Vector getColumn(std::uint32_t j) const;
    void setAsIdentity();

    // Rotation about one axis by angle (radians, right-handed). Throws
    // GeometryError("Invalid rotation axis.") for another axis value.
    void setRotation(RotationAxis axis, double angle);
    // R(axes[2], angles.dZ) x R(axes[1], angles.dY) x R(axes[0], angles.dX):
    // the rotation about axes[0] acts first. Throws before changing this map.
    void setRotation(const RotationAxis* axes, const Vector& angles);
    void setRotationDerivative(RotationAxis axis, double angle);
    // Partial derivative of the composite rotation by angle k (0..2); throws
    // GeometryError("Invalid derivative axis.") for k > 2 before anything else.
    void setRotationDerivative(std::uint32_t k, const RotationAxis* axes, const Vector& angles);

    LinearMap operator*(const LinearMap& o) const;
    LinearMap operator-(const LinearMap& o) const;
    Vector operator*(const Vector& v) const;
    Vector operator()(const Vector& v) const;
    LinearMap& operator=(const LinearMap& o) = default;

    double det() const;
    double trace() const;
    LinearMap transpose() const;
    // Adjugate over determinant; a singular matrix is not tested.
    LinearMap inverse() const;

private:
    static LinearMap axisRotation(RotationAxis axis, double angle, bool derivative);
    static void checkAxes(const RotationAxis* axes);

    double m[3][3] = {};
};

} // namespace ZENT::Geometry::ThreeDimensional
