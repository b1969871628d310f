#pragma once

#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalVector.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional {

// The map x -> L x + t (positions are passed as vectors from the origin).
// Default construction gives the zero map. Plain value.
class ZENT_GEOMETRY_API AffineMap {
public:
    AffineMap() = default;
    AffineMap(const AffineMap& o) = default;
    AffineMap(const LinearMap& L, const Vector& t);
    virtual ~AffineMap();

    void set(const AffineMap& o);
    const LinearMap& getLinearMap() const { return L; }
    const Vector& getTranslation() const { return t; }
    void setLinearMap(const LinearMap& newL);
    void setTranslation(const Vector& newT);

    Vector operator()(const Vector& x) const;
    AffineMap inverse() const;
    // Applies o first.
    AffineMap operator*(const AffineMap& o) const;
    AffineMap& operator=(const AffineMap& o) = default;

private:
    // Homogeneous 4x4 matrix, row by row, in h[0..15].
    explicit AffineMap(const double* h);
    void get(double* h) const;
    void set(const double* h);

    LinearMap L;
    Vector t;
};

} // namespace ZENT::Geometry::ThreeDimensional
