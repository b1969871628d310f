#include "CylinderFitFunction.h"

#include "GeometryError.h"

#include <cmath>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional {

namespace {

void checkDimensions(const LinearAlgebra::Vector& x)
{
    if (x.getNumberOfValues() != 6) {
        throw GeometryError("Invalid number of domain dimensions");
    }
}

// The axis at x and, per point q_i, the perpendicular r_i = c + ((q_i - c) . a
// / l) a - q_i from the point to the axis and its length d_i.
struct AxisDistances {
    AxisDistances(const LinearAlgebra::Vector& x, std::uint32_t count, const Point* points)
        : c(x.get(0), x.get(1), x.get(2)) // held as a Point: rounded to single precision
        , a(x.get(3), x.get(4), x.get(5))
        , l(a.dot(a))
        , w(count)
        , t(count)
        , r(count)
        , d(count)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            w[i] = points[i] - c;
            t[i] = w[i].dot(a);
            r[i] = a * (t[i] / l) - w[i];
            d[i] = std::sqrt(r[i].lSqr());
        }
    }

    Point c;
    Vector a;
    double l;
    std::vector<Vector> w; // q_i - c
    std::vector<double> t; // (q_i - c) . a
    std::vector<Vector> r;
    std::vector<double> d;
};

} // namespace

CylinderFitFunction::CylinderFitFunction(std::uint32_t count, const Point* points, const Vector* normals)
    : count(count)
    , points(points)
    , normals(normals)
{
}

CylinderFitFunction::~CylinderFitFunction() = default;

double CylinderFitFunction::getValue(const LinearAlgebra::Vector& x) const
{
    checkDimensions(x);
    const AxisDistances axis(x, count, points);
    const std::vector<Vector>& r = axis.r;
    const std::vector<double>& d = axis.d;
    double f = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t j = (i + 1) % count;
        const double dd = d[i] - d[j];
        f += dd * dd + r[i].cross(normals[i]).lSqr();
    }
    return f;
}

LinearAlgebra::Vector CylinderFitFunction::getGradient(const LinearAlgebra::Vector& x) const
{
    checkDimensions(x);
    const AxisDistances axis(x, count, points);
    const Vector& a = axis.a;
    const double l = axis.l;
    const std::vector<Vector>& r = axis.r;
    const std::vector<double>& d = axis.d;

    // The derivatives of r_i and d_i by each of the six components (0..2: c,
    // 3..5: a).
    std::vector<Vector> dr(6 * count);
    std::vector<double> dd(6 * count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Vector& w = axis.w[i];
        const double t = axis.t[i];
        for (std::uint32_t k = 0; k < 3; ++k) {
            // d r / d c_k = e_k - (a_k / l) a; r is perpendicular to a, so
            // d d / d c_k = r[k] / d.
            dr[6 * i + k] = Vector(k, 1.0) - a * (a.get(k) / l);
            dd[6 * i + k] = r[i].get(k) / d[i];
            // d r / d a_k = ((w_k - 2 a_k t / l) a + t e_k) / l.
            const Vector dra = (a * (w.get(k) - 2.0 * a.get(k) * t / l) + Vector(k, t)) / l;
            dr[6 * i + 3 + k] = dra;
            dd[6 * i + 3 + k] = r[i].dot(dra) / d[i];
        }
    }

    LinearAlgebra::Vector gradient(6);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t j = (i + 1) % count;
        const double spread = d[i] - d[j];
        const Vector rv = r[i].cross(normals[i]);
        for (std::uint32_t m = 0; m < 6; ++m) {
            const double term
                = 2.0 * spread * (dd[6 * i + m] - dd[6 * j + m]) + 2.0 * rv.dot(dr[6 * i + m].cross(normals[i]));
            gradient.acc(m, term);
        }
    }
    return gradient;
}

} // namespace ZENT::Geometry::ThreeDimensional
