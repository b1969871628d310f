/*
 * Fits a rigid motion, a cylinder, a sphere and an elliptic paraboloid to points by gradient
 * descent with fixed steps. Each fit starts from a simple guess and repeats until its changes or
 * gradients fall below a tolerance or an iteration cap is reached. Results are written through the
 * output parameters even when the cap ends the loop. The deviation and residual arrays are
 * optional and, when given, need room for n values. The paraboloid fit turns its frame through a
 * unit quaternion, with derivatives taken from FrameDerivatives.
 */
#include "ThreeDimensionalShapeFits.h"

#include "CylinderFitFunction.h"
#include "LinearAlgebraVector.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalQuaternion.h"

#include <algorithm>
#include <cmath>

namespace ZENT::Geometry::ThreeDimensional {

namespace {

Point centroid(const Point* points, std::uint32_t n)
{
    // Summed in double because the coordinates are floats; n must be positive, as zero would
    // divide 0 by 0.
    double sum[3] = { 0.0, 0.0, 0.0 };
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            sum[k] += points[i].get(k);
        }
    }
    return Point(sum[0] / n, sum[1] / n, sum[2] / n);
}

// Sum over all elements of the element-wise product of two matrices, which
// is trace(A B^T).
double frobeniusProduct(const LinearMap& A, const LinearMap& B)
{
    double sum = 0.0;
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            sum += A.get(i, j) * B.get(i, j);
        }
    }
    return sum;
}

// The coordinate axis rotated by q: the vector part of q (0 + axis) conj(q).
Vector rotatedAxis(const Quaternion& q, std::uint32_t axis)
{
    // The conjugate stands in for the inverse, which holds for a unit q, so the caller must keep q
    // normalised.
    return (q * Quaternion(Vector(axis, 1.0)) * q.conj()).getbcd();
}

} // namespace

// Matches three points of from to three of to; the motion is x -> origin + R(angles) (x - origin)
// + translation. Returns false when the cap or a NaN stops the loop. angles, translation and
// origin must not be null, while offset may be.
bool ShapeFits::getRigidBodyMap(
    const Point* from, const Point* to, Vector* angles, Vector* translation, Point* origin, Vector* offset, bool coarse)
{
    const double step = coarse ? 1e-6 : 1e-9;
    // The tolerance applies to the step, not to the gradient: in coarse mode a step of 1e-12 at
    // factor 1e-6 means a gradient length of 1e-6.
    const double tolerance = coarse ? 1e-12 : 1e-9 / 100000.0;
    constexpr std::uint32_t maximumIterations = 1u << 20;

    const Point cF = centroid(from, 3);
    Point cT = centroid(to, 3);
    if (offset != nullptr) {
        // Shifts the translation by offset. The angles are unaffected apart from rounding, because
        // the columns of P sum to zero and a constant added to each column of Q drops out of the
        // gradient.
        cT = cT + *offset;
    }
    const LinearMap P(from[0] - cF, from[1] - cF, from[2] - cF);
    const LinearMap Q(to[0] - cT, to[1] - cT, to[2] - cT);

    const LinearMap::RotationAxis axes[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    Vector theta(0.0, 0.0, 0.0);
    Vector g;
    std::uint32_t count = 0;
    do {
        // E is the mismatch of the rotated source points. Its squared norm is what the descent
        // reduces, and the derivative of that by an angle is twice the product of E with D * P.
        const LinearMap E = LinearMap(axes, theta) * P - Q;
        for (std::uint32_t k = 0; k < 3; ++k) {
            LinearMap D;
            D.setRotationDerivative(k, axes, theta);
            // -step times the gradient of |E|^2 by theta_k.
            g.set(k, -2.0 * step * frobeniusProduct(E, D * P));
        }
        theta += g;
        ++count;
    } while (g.lSqr() >= tolerance * tolerance && count < maximumIterations);

    *angles = theta;
    *translation = cT - cF;
    *origin = cF;
    return g.lSqr() < tolerance * tolerance;
}

// Descends over six unknowns, the axis point in x[0..2] and the axis direction in x[3..5]; the
// radius follows afterwards as the mean distance from the axis. Needs at least two points, whose
// difference fixes the sign of the direction.
bool ShapeFits::getCylinderFit(const Point* points, const Vector* normals, std::uint32_t n, Point& axisPoint,
    Vector& axisDirection, double& radius, double* deviations)
{
    constexpr double step = 0.001;
    constexpr double tolerance = 1e-11;
    constexpr std::uint32_t maximumIterations = 1u << 22;

    const CylinderFitFunction function(n, points, normals);
    const Vector chord = points[1] - points[0];
    LinearAlgebra::Vector x(6);
    x.allOnes();
    double value = 0.0;
    double change = 0.0;
    std::uint32_t count = 0;
    do {
        const LinearAlgebra::Vector gradient = function.getGradient(x);
        const double last = value;
        x -= gradient * step;
        value = function.getValue(x);
        // value starts at 0, so the first pass compares the function value itself with the
        // tolerance. A NaN ends the loop and makes the method return false.
        change = std::fabs(value - last);
        // Keep the direction pointing along points[1] - points[0].
        if (Vector(x.get(3), x.get(4), x.get(5)).dot(chord) < 0.0) {
            for (std::uint32_t k = 3; k < 6; ++k) {
                x.set(k, -x.get(k));
            }
        }
        ++count;
    } while (change > tolerance && count < maximumIterations);

    const Point c(x.get(0), x.get(1), x.get(2));
    const Vector a(x.get(3), x.get(4), x.get(5));
    const Vector u = a / std::sqrt(a.lSqr());
    // Foot of the perpendicular from points[0]. The descent can leave c at different places along
    // the axis, and this makes the returned point independent of that position.
    const Point foot0 = c + a * ((points[0] - c).dot(a) / a.dot(a));

    // Mean distance of the points from the axis through foot0 along u.
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Point foot = foot0 + u * (points[i] - foot0).dot(u);
        sum += std::sqrt((points[i] - foot).lSqr());
    }
    const double meanRadius = sum / n;
    if (deviations != nullptr) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const Point foot = foot0 + u * (points[i] - foot0).dot(u);
            // Two points at distances 3 and 5 give a mean radius of 4 and deviations of 1 each.
            deviations[i] = std::fabs(meanRadius - std::sqrt((points[i] - foot).lSqr()));
        }
    }
    axisPoint = foot0;
    axisDirection = u;
    radius = meanRadius;
    return change < tolerance;
}

bool ShapeFits::getSphereFit(const Point* points, std::uint32_t n, Point& centre, double& radius, double* deviations)
{
    constexpr double radiusStep = 0.001;
    constexpr double centreStep = 0.001;
    constexpr double radiusTolerance = 1e-8;
    constexpr double centreTolerance = 1e-8;
    constexpr std::uint32_t maximumIterations = 1u << 19;

    centre = centroid(points, n);
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        sum += std::sqrt((points[i] - centre).lSqr());
    }
    radius = sum / n;

    std::uint32_t count = 0;
    bool settled = false;
    while (!settled && count < maximumIterations) {
        double gR = 0.0;
        Vector gC(0.0, 0.0, 0.0);
        for (std::uint32_t i = 0; i < n; ++i) {
            const Vector fromPoint = centre - points[i];
            const double rho = std::sqrt(fromPoint.lSqr());
            // Positive for a point outside the sphere. With centre (0, 0, 0), radius 1 and a point
            // at (2, 0, 0), e is 1, gR is -2 and gC is (-2, 0, 0), so the radius grows by 0.002
            // and the centre moves 0.002 towards the point.
            const double e = rho - radius;
            gR += -2.0 * e;
            gC += fromPoint * (2.0 * e / rho);
        }
        // Both gradients were summed with the old centre and radius, so neither update influences
        // the other within a pass.
        radius -= radiusStep * gR;
        centre -= gC * centreStep;
        ++count;
        settled = std::fabs(gR) < radiusTolerance && gC.lSqr() < centreTolerance * centreTolerance;
    }

    if (deviations != nullptr) {
        for (std::uint32_t i = 0; i < n; ++i) {
            deviations[i] = std::fabs(std::sqrt((points[i] - centre).lSqr()) - radius);
        }
    }
    return true;
}

namespace {

// Partial derivatives of the rotated axes e1, e2, e3 by the components
// (a, b, c, d) of the rotating quaternion.
struct FrameDerivatives {
    Vector de1[4];
    Vector de2[4];
    Vector de3[4];

    // Differentiates the columns of the matrix of q v conj(q), with the factor 2 folded into a to
    // d. At q = (1, 0, 0, 0), de1[3] is (0, 2, 0): raising d turns e1 towards e2.
    explicit FrameDerivatives(const Quaternion& q)
    {
        const double a = 2.0 * q.geta();
        const double b = 2.0 * q.getb();
        const double c = 2.0 * q.getc();
        const double d = 2.0 * q.getd();
        de1[0] = Vector(a, d, -c);
        de1[1] = Vector(b, c, d);
        de1[2] = Vector(-c, b, -a);
        de1[3] = Vector(-d, a, b);
        de2[0] = Vector(-d, a, b);
        de2[1] = Vector(c, -b, a);
        de2[2] = Vector(b, c, d);
        de2[3] = Vector(-a, -d, c);
        de3[0] = Vector(c, -b, a);
        de3[1] = Vector(d, -a, -b);
        de3[2] = Vector(a, d, -c);
        de3[3] = Vector(b, c, d);
    }
};

double paraboloidResidual(const Vector& w, const Vector& e1, const Vector& e2, const Vector& e3, double k1, double k2)
{
    const double u = w.dot(e1);
    const double v = w.dot(e2);
    // Height along e3 minus the height of the surface at (u, v); with k1 = 1, u = 2 and v = 0 the
    // surface lies at 2.
    return w.dot(e3) - 0.5 * (k1 * u * u + k2 * v * v);
}

} // namespace

// Each pass moves the apex, then the frame, then the curvatures. The later stages use the new apex
// but still the axes from the start of the pass; the changed q reaches e1, e2 and e3 on the next
// pass.
bool ShapeFits::getEllipticParaboloidFit(const Point* points, std::uint32_t n, const Vector& axisHint, Point& apex,
    Vector& e1, Vector& e2, Vector& e3, double& k1, double& k2, double* residuals)
{
    constexpr double apexStep = 1e-12;
    constexpr double frameStep = 1e-12;
    constexpr double curvatureStep = 1e-12;
    constexpr double tolerance = 1e-24;
    constexpr std::uint32_t maximumIterations = 1u << 28;

    Quaternion q(1.0, 0.0, 0.0, 0.0);
    apex = points[0];
    const Vector w1 = points[1] - points[0];
    // Starting curvature from the height of points[1] above points[0] along axisHint: height 0.5
    // at distance 2 gives 2 * 0.5 / 4 = 0.25. The first two points must differ.
    k1 = 2.0 * w1.dot(axisHint) / w1.lSqr();
    k2 = k1;

    bool converged = false;
    std::uint32_t count = 0;
    while (!converged && count < maximumIterations) {
        e1 = rotatedAxis(q, 0);
        e2 = rotatedAxis(q, 1);
        e3 = rotatedAxis(q, 2);

        // Apex: every point's term uses the apex from before the pass.
        Point A = apex;
        for (std::uint32_t i = 0; i < n; ++i) {
            const Vector w = points[i] - apex;
            const double r = paraboloidResidual(w, e1, e2, e3, k1, k2);
            // Derivative of r by the apex; w is the point minus the apex, so the signs are
            // opposite to those in the residual.
            const Vector dr = -e3 + e1 * (k1 * w.dot(e1)) + e2 * (k2 * w.dot(e2));
            A -= dr * (2.0 * apexStep * r);
        }
        double apexChange = 0.0;
        for (std::uint32_t k = 0; k < 3; ++k) {
            apexChange = std::max(apexChange, std::fabs(static_cast<double>(A.get(k)) - apex.get(k)));
        }
        apex = A;

        // Frame, through the quaternion's four components.
        const FrameDerivatives derivatives(q);
        Quaternion qNext(q);
        for (std::uint32_t i = 0; i < n; ++i) {
            const Vector w = points[i] - apex;
            const double r = paraboloidResidual(w, e1, e2, e3, k1, k2);
            const double u = w.dot(e1);
            const double v = w.dot(e2);
            for (std::uint32_t m = 0; m < 4; ++m) {
                // u and v change with the frame as well, so the curvature terms contribute through
                // de1 and de2.
                const double dr = w.dot(derivatives.de3[m]) - k1 * u * w.dot(derivatives.de1[m])
                    - k2 * v * w.dot(derivatives.de2[m]);
                qNext.inc(m, -2.0 * frameStep * r * dr);
            }
        }
        const double frameChange = (qNext - q).linf();
        // The additive step leaves unit length, which rotatedAxis relies on.
        q = qNext / std::sqrt(qNext.normSqr());

        // Curvatures.
        double k1Next = k1;
        double k2Next = k2;
        for (std::uint32_t i = 0; i < n; ++i) {
            const Vector w = points[i] - apex;
            const double r = paraboloidResidual(w, e1, e2, e3, k1, k2);
            const double u = w.dot(e1);
            const double v = w.dot(e2);
            // The derivative of r by k1 is -u * u / 2, so a point above the surface raises the
            // curvature.
            k1Next -= 2.0 * curvatureStep * r * (-0.5 * u * u);
            k2Next -= 2.0 * curvatureStep * r * (-0.5 * v * v);
        }
        const double curvatureChange = std::max(std::fabs(k1Next - k1), std::fabs(k2Next - k2));
        k1 = k1Next;
        k2 = k2Next;

        ++count;
        converged = apexChange < tolerance && frameChange < tolerance && curvatureChange < tolerance;
    }

    if (residuals != nullptr) {
        for (std::uint32_t i = 0; i < n; ++i) {
            residuals[i] = std::fabs(paraboloidResidual(points[i] - apex, e1, e2, e3, k1, k2));
        }
    }
    return converged;
}

} // namespace ZENT::Geometry::ThreeDimensional
