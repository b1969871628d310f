/*
 * Provides quaternion algebra with scalar part a and vector part (b, c, d), and builds rotations
 * from pairs of directions. Rotations act as q v q^-1, so in a product the right factor acts
 * first. The builders share one step: rot finds the half-way direction and rot2theta turns it into
 * a quaternion, while the versions with t first compute a partly turned vector and hand it to that
 * step. Component indices wrap modulo 4.
 */
#include "ThreeDimensionalQuaternion.h"

#include "ThreeDimensionalLinearMap.h"

#include <algorithm>
#include <cmath>

namespace ZENT::Geometry::ThreeDimensional {

Quaternion::Quaternion(double a, double b, double c, double d)
    : a(a)
    , b(b)
    , c(c)
    , d(d)
{
}

Quaternion::Quaternion(double a, const Vector& v)
    : Quaternion(a, v.getdX(), v.getdY(), v.getdZ())
{
}

Quaternion::Quaternion(const Vector& v)
    : Quaternion(0.0, v)
{
}

Quaternion::Quaternion(const Vector& u, const Vector& v)
    : Quaternion(rot(u, v))
{
}

Quaternion::~Quaternion() = default;

double& Quaternion::ref(std::uint32_t i)
{
    switch (i % 4) {
    case 0:
        return a;
    case 1:
        return b;
    case 2:
        return c;
    default:
        return d;
    }
}

void Quaternion::set(const Quaternion& o)
{
    *this = o;
}

void Quaternion::set(double newA, double newB, double newC, double newD)
{
    a = newA;
    b = newB;
    c = newC;
    d = newD;
}

void Quaternion::set(double newA, const Vector& v)
{
    set(newA, v.getdX(), v.getdY(), v.getdZ());
}

void Quaternion::set(std::uint32_t i, double x)
{
    ref(i) = x;
}

void Quaternion::inc(std::uint32_t i, double x)
{
    ref(i) += x;
}

double Quaternion::get(std::uint32_t i) const
{
    // ref() only selects the component; nothing is written here.
    return const_cast<Quaternion&>(*this).ref(i);
}

Vector Quaternion::getbcd() const
{
    return Vector(b, c, d);
}

double Quaternion::dot(const Quaternion& o) const
{
    return a * o.a + b * o.b + c * o.c + d * o.d;
}

double Quaternion::normSqr() const
{
    return sqr(a) + sqr(b) + sqr(c) + sqr(d);
}

double Quaternion::linf() const
{
    return std::max({ std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d) });
}

Quaternion Quaternion::conj() const
{
    return Quaternion(a, -b, -c, -d);
}

Quaternion Quaternion::inverse() const
{
    return conj() / normSqr();
}

void Quaternion::getRotation(LinearMap& r) const
{
    // Dividing by the squared norm makes the matrix a rotation for a non-unit quaternion too; the
    // quaternion must not be null.
    const double n = normSqr();
    r.set(0, 0, (a * a + b * b - c * c - d * d) / n);
    r.set(0, 1, 2.0 * (b * c - a * d) / n);
    r.set(0, 2, 2.0 * (a * c + b * d) / n);
    r.set(1, 0, 2.0 * (a * d + b * c) / n);
    r.set(1, 1, (a * a - b * b + c * c - d * d) / n);
    r.set(1, 2, 2.0 * (c * d - a * b) / n);
    r.set(2, 0, 2.0 * (b * d - a * c) / n);
    r.set(2, 1, 2.0 * (a * b + c * d) / n);
    r.set(2, 2, (a * a - b * b - c * c + d * d) / n);
}

Quaternion Quaternion::operator*(double s) const
{
    return Quaternion(a * s, b * s, c * s, d * s);
}

Quaternion Quaternion::operator/(double s) const
{
    return Quaternion(a / s, b / s, c / s, d / s);
}

Quaternion Quaternion::operator*(const Quaternion& o) const
{
    return Quaternion(a * o.a - b * o.b - c * o.c - d * o.d, a * o.b + b * o.a + c * o.d - d * o.c,
        a * o.c - b * o.d + c * o.a + d * o.b, a * o.d + b * o.c - c * o.b + d * o.a);
}

Quaternion Quaternion::operator+(const Quaternion& o) const
{
    return Quaternion(a + o.a, b + o.b, c + o.c, d + o.d);
}

Quaternion Quaternion::operator-(const Quaternion& o) const
{
    return Quaternion(a - o.a, b - o.b, c - o.c, d - o.d);
}

Quaternion& Quaternion::operator+=(const Quaternion& o)
{
    *this = *this + o;
    return *this;
}

Quaternion Quaternion::rot(const Vector& u, const Vector& v)
{
    // u and v need equal, non-zero lengths, since otherwise their sum does not bisect the angle.
    // For u = (1, 0, 0) and v = (0, 1, 0), h becomes (0.707, 0.707, 0) and the result (0.707, 0,
    // 0, 0.707), a quarter turn about z.
    Vector h = u + v;
    if (h.lSqr() == 0.0) {
        // Opposite vectors: any axis perpendicular to u will do.
        for (std::uint32_t i = 0; i < 3; ++i) {
            // An axis parallel to u gives a null cross product, so the next one is tried; for u =
            // (1, 0, 0) the y axis yields (0, 0, -1).
            h = Vector(i, 1.0).cross(u);
            if (h.lSqr() != 0.0)
                break;
        }
    }
    h = h / std::sqrt(h.lSqr());
    return rot2theta(u, h);
}

Quaternion Quaternion::rot2theta(const Vector& u, const Vector& w)
{
    // For unit vectors this holds the cosine and sine of the angle from u to w, which makes a
    // rotation by twice that angle.
    return Quaternion(u.dot(w), u.cross(w));
}

Quaternion Quaternion::rot(const Vector& u, const Vector& v, double t)
{
    const Vector w = u.cross(v);
    const double l = w.lSqr();
    const double theta = std::atan2(std::sqrt(l), u.dot(v));
    const Vector axis = (l == 0.0) ? Vector() : w / std::sqrt(l);
    // The axis is perpendicular to u, so this turns u by t * theta and keeps its length, which
    // lets v differ in length from u.
    const Vector p = std::cos(t * theta) * u + std::sin(t * theta) * axis.cross(u);
    return rot(u, p);
}

Quaternion Quaternion::rot(const Vector& u, const Vector& w, const Vector& x, const Vector& y, double t)
{
    const Quaternion q1 = rot(u, x, t);
    const Vector a = u.rot(q1);
    const Vector b = w.rot(q1);
    // Signed angle about a that brings the carried w towards y, so the second turn settles the
    // twist left open by the first. It expects a to be a unit vector perpendicular to b.
    const double phi = std::atan2(b.cross(y).dot(a), b.dot(y));
    const Vector p = std::cos(t * phi) * b + std::sin(t * phi) * a.cross(b);
    const Quaternion q2 = rot(b, p);
    return q2 * q1;
}

} // namespace ZENT::Geometry::ThreeDimensional
