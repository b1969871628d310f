#pragma once

// 2x2 matrices of the (u, v) plane. Only LinearMap<double> exists; it is a
// full specialisation compiled into the library. Row-major, applied to
// column vectors; a default-constructed map is the zero matrix.

#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::TwoDimensional {

// Fixed underlying type: any number a caller passes is then a value of the
// type, so the checks that refuse unknown ones are well defined.
enum DefaultLinearMaps : int { Identity = 0 };

template <class T> class LinearMap;

template <> class ZENT_GEOMETRY_API LinearMap<double> {
public:
    LinearMap() = default;
    // Identity gives the identity matrix; any other value throws
    // GeometryError("Unsupported linear map initialisation.").
    explicit LinearMap(DefaultLinearMaps m);
    LinearMap(double m00, double m01, double m10, double m11);
    // Rotation by the fraction n / q of a full turn, scaled by s.
    LinearMap(double n, double q, double s);
    LinearMap(const LinearMap&) = default;
    virtual ~LinearMap();

    void setAsRotation(double n, double q, double s);
    // Not tested for a singular matrix: the result then holds inf or NaN.
    LinearMap inverse() const;

    // Both apply o first: the product this x o.
    LinearMap operator*(const LinearMap& o) const;
    LinearMap operator()(const LinearMap& o) const;
    Vector<double> operator*(const Vector<double>& x) const;
    Vector<double> operator()(const Vector<double>& x) const;
    LinearMap operator+(const LinearMap& o) const;
    LinearMap operator-(const LinearMap& o) const;
    bool operator==(const LinearMap& o) const;
    LinearMap& operator=(const LinearMap&) = default;

private:
    double m00 = 0.0;
    double m01 = 0.0;
    double m10 = 0.0;
    double m11 = 0.0;
};

} // namespace ZENT::Geometry::TwoDimensional
