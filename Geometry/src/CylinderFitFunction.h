#pragma once

#include "RealValuedVectorFunction.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional {

// Objective of the cylinder fit. Its argument x = (c, a) holds a point c on
// the axis and the axis direction a, which need not have unit length. With
// r_i the perpendicular from points[i] to the axis and d_i its length,
//   f = sum over i of (d_i - d_j)^2 + |r_i x normals[i]|^2,  j = (i + 1) mod n:
// neighbouring distances to the axis should agree (the last point is
// compared with the first) and each radial direction should be parallel to
// its point's normal. Keeps pointers to the caller's arrays, which must
// outlive it. getValue and getGradient throw GeometryError("Invalid number
// of domain dimensions") unless x holds exactly six values.
class CylinderFitFunction : public RealValuedVectorFunction {
public:
    CylinderFitFunction(std::uint32_t count, const Point* points, const Vector* normals);
    ~CylinderFitFunction() override;

    double getValue(const LinearAlgebra::Vector& x) const override;
    LinearAlgebra::Vector getGradient(const LinearAlgebra::Vector& x) const override;

private:
    std::uint32_t count;
    const Point* points;
    const Vector* normals;
};

} // namespace ZENT::Geometry::ThreeDimensional
