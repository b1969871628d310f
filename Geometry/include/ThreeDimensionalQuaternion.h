#pragma once

// Quaternion a + b i + c j + d k (scalar first, Hamilton product). Default
// construction gives 0, not the identity rotation. Component access wraps
// modulo 4. Plain value.

#include "ThreeDimensionalVector.h"
#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional {

class LinearMap;

class ZENT_GEOMETRY_API Quaternion {
public:
    Quaternion() = default;
    Quaternion(double a, double b, double c, double d);
    Quaternion(double a, const Vector& v);
    // The pure quaternion 0 + v.
    explicit Quaternion(const Vector& v);
    Quaternion(const Quaternion& o) = default;
    // The same as rot(u, v).
    Quaternion(const Vector& u, const Vector& v);
    virtual ~Quaternion();

    void set(const Quaternion& o);
    void set(double newA, double newB, double newC, double newD);
    void set(double newA, const Vector& v);
    void set(std::uint32_t i, double x);
    void inc(std::uint32_t i, double x);

    double geta() const { return a; }
    double getb() const { return b; }
    double getc() const { return c; }
    double getd() const { return d; }
    double get(std::uint32_t i) const;
    Vector getbcd() const;

    double dot(const Quaternion& o) const;
    double normSqr() const;
    double linf() const;
    Quaternion conj() const;
    Quaternion inverse() const;
    // Any nonzero quaternion gives a rotation (divided by normSqr()).
    void getRotation(LinearMap& r) const;

    Quaternion operator*(double s) const;
    Quaternion operator/(double s) const;
    Quaternion operator*(const Quaternion& o) const;
    Quaternion operator+(const Quaternion& o) const;
    Quaternion operator-(const Quaternion& o) const;
    Quaternion& operator+=(const Quaternion& o);
    Quaternion& operator=(const Quaternion& o) = default;

    // The rotation turning the direction of u onto that of v (exact when
    // both have the same length); a half turn about a perpendicular axis
    // for opposite vectors. Its norm equals |u|.
    static Quaternion rot(const Vector& u, const Vector& v);
    // (u . w, u x w).
    static Quaternion rot2theta(const Vector& u, const Vector& w);
    // The fraction t of the rotation from u to v.
    static Quaternion rot(const Vector& u, const Vector& v, double t);
    // The fraction t of the rotation carrying the pair (u, w) onto (x, y).
    static Quaternion rot(const Vector& u, const Vector& w, const Vector& x, const Vector& y, double t);

private:
    static double sqr(double x) { return x * x; }
    double& ref(std::uint32_t i);

    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
};

} // namespace ZENT::Geometry::ThreeDimensional
