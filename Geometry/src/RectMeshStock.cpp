// Generated part surfaces: plates, a cylinder patch, a spherical cap, an
// elliptic paraboloid dish and a fixed wavy test surface.

#include "QuadValidityGenerator.h"
#include "RectMesh.h"
#include "ThreeDimensionalUtility.h"

#include <algorithm>
#include <cmath>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

namespace {
// Largest count of quads along an axis: every grid index must fit an int.
const double maxGridCount = 2147483646.0;

// A count derived from a real number, truncated toward zero; false when it
// is no usable grid size (negative, not finite, or beyond an int index).
bool toCount(double q, std::uint32_t& n)
{
    if (!(q >= 0.0) || !(q < maxGridCount))
        return false;
    n = std::uint32_t(q);
    return true;
}

// The real roots of q2 s^2 + q1 s + q0 = 0 (first with +sqrt(D)). Where q2
// is 0 the equation is linear and both roots are its one root, so that the
// ray straight down the axis of a dish still meets it.
bool quadraticRoots(double q2, double q1, double q0, double& first, double& second)
{
    if (q2 == 0.0) {
        if (q1 == 0.0)
            return false;
        first = second = -q0 / q1;
        return true;
    }
    const double d = q1 * q1 - 4.0 * q2 * q0;
    if (d < 0.0)
        return false;
    const double root = std::sqrt(d);
    first = (-q1 + root) * 0.5 / q2;
    second = (-q1 - root) * 0.5 / q2;
    return true;
}

const Vector ez(0.0, 0.0, 1.0);
} // namespace

std::uint32_t RectMesh::getNumberOfMBs(std::uint32_t a, std::uint32_t b)
{
    return ((a + 1u) * (b + 1u)) / 41943u;
}

bool RectMesh::getIsWithinBudget(std::uint32_t a, std::uint32_t b, std::uint32_t maxMB)
{
    const std::uint64_t exact = ((std::uint64_t(a) + 1u) * (std::uint64_t(b) + 1u)) / 41943u;
    return getNumberOfMBs(a, b) <= maxMB && exact <= maxMB;
}

bool RectMesh::setAsPlane(const TwoDimensional::Vector<double>& size, double pitch, bool isCentred, std::uint32_t maxMB)
{
    if (size.getdU() < 0.0 || size.getdV() < 0.0 || pitch < 0.0)
        return false;
    std::uint32_t countU = 0;
    std::uint32_t countV = 0;
    if (!toCount(size.getdU() / pitch, countU) || !toCount(size.getdV() / pitch, countV))
        return false;
    const std::uint32_t nU = countU + 1;
    const std::uint32_t nV = countV + 1;
    if (!getIsWithinBudget(nU, nV, maxMB))
        return false;
    const double spanU = double(nU - 1) * pitch;
    const double spanV = double(nV - 1) * pitch;
    const double x0 = isCentred ? -0.5 * spanU : 0.0;
    const double x1 = isCentred ? 0.5 * spanU : spanU;
    const double y0 = isCentred ? -0.5 * spanV : 0.0;
    const double y1 = isCentred ? 0.5 * spanV : spanV;
    init(Extents(nU - 1, nV - 1));
    for (std::uint32_t v = 0; v < nV; ++v) {
        // A single point along an axis sits at the start of the span.
        const double y = nV > 1 ? double(v) * (y1 - y0) / double(nV - 1) + y0 : y0;
        for (std::uint32_t u = 0; u < nU; ++u) {
            const double x = nU > 1 ? double(u) * (x1 - x0) / double(nU - 1) + x0 : x0;
            setPoint(GridIndex(int(u), int(v)), Point(x, y, 0.0));
        }
    }
    meanQuadArea = minQuadArea = maxQuadArea = pitch * pitch;
    return true;
}

bool RectMesh::setAsPlane(const TwoDimensional::Vector<std::uint32_t>& size, double pitch, const Point& plateOrigin,
    const Vector& axisU, const Vector& axisV, QuadValidityGenerator& generator)
{
    init(size);
    for (std::int64_t v = 0; v <= std::int64_t(sizeV); ++v)
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const GridIndex ij { int(u), int(v) };
            setPoint(ij, plateOrigin + pitch * (double(u) * axisU + double(v) * axisV));
            setPointValidity(ij, false);
        }
    for (std::int64_t v = 0; v < std::int64_t(sizeV); ++v)
        for (std::int64_t u = 0; u < std::int64_t(sizeU); ++u) {
            const GridIndex quad { int(u), int(v) };
            if (!generator.getValidity(quad))
                continue;
            setPointValidity(quad, true);
            setPointValidity(quad + TwoDimensional::Vector<int>(1, 0), true);
            setPointValidity(quad + TwoDimensional::Vector<int>(0, 1), true);
            setPointValidity(quad + TwoDimensional::Vector<int>(1, 1), true);
        }
    updateQuadAreaStatistics();
    return true;
}

bool RectMesh::setAsCylinderArc(double radius, double arcAngle, double length, double pitch, std::uint32_t maxMB)
{
    // Neighbouring points around the cylinder are one pitch apart.
    const double step = 2.0 * std::asin(0.5 * pitch / radius);
    std::uint32_t nTheta = 0;
    std::uint32_t nL = 0;
    if (!toCount(arcAngle / step, nTheta) || !toCount(length / pitch, nL))
        return false;
    // Below one pitch of length the axial spacing would be 0 / 0.
    if (nL == 0)
        return false;
    if (!getIsWithinBudget(nL, nTheta, maxMB))
        return false;
    init(Extents(nL, nTheta));
    const std::int64_t half = nL / 2;
    double theta = 0.0;
    for (std::int64_t j = 0; j <= std::int64_t(nTheta); ++j) {
        const double phi = theta - 0.5 * arcAngle;
        for (std::int64_t i = 0; i <= std::int64_t(nL); ++i) {
            const double z = (double(i - half) / double(nL)) * length;
            setPoint(GridIndex(int(i), int(std::int64_t(nTheta) - j)),
                Point(radius * std::cos(phi), radius * std::sin(phi), z));
        }
        theta += step;
    }
    meanQuadArea = minQuadArea = maxQuadArea = pitch * pitch;
    return true;
}

bool RectMesh::setAsSphereArcStereographic(double radius, const double& angle, const double& pitch, std::uint32_t maxMB)
{
    // The sphere touches the plane z = 0 at the origin; S is its top, from
    // which the square grid on the plane is projected onto it.
    const Point o;
    const Point centre(0.0, 0.0, radius);
    const Point top(0.0, 0.0, 2.0 * radius);
    const Point rim = centre + radius * Vector(std::sin(angle), 0.0, -std::cos(angle));
    const double t = -((top - o).dot(ez)) / ((rim - top).dot(ez));
    const Point rimOnPlane = top + t * (rim - top);
    const double r0 = rimOnPlane.getX();
    std::uint32_t n = 0;
    if (!toCount(2.0 * r0 / pitch, n))
        return false;
    if (!getIsWithinBudget(n, n, maxMB))
        return false;
    init(Extents(n, n));
    const std::int64_t h = n / 2;
    const double minHeight = radius * std::cos(angle);
    const Vector topFromCentre = top - centre;
    for (std::int64_t v = 0; v <= std::int64_t(n); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(n); ++u) {
            const Point g(pitch * double(u - h), pitch * double(v - h), 0.0);
            const Vector b = g - top;
            double first = 0.0;
            double second = 0.0;
            if (!quadraticRoots(
                    b.lSqr(), 2.0 * b.dot(topFromCentre), topFromCentre.lSqr() - radius * radius, first, second))
                continue;
            const Point p = top + std::max(first, second) * b;
            if ((centre - p).dot(ez) >= minHeight)
                setPoint(GridIndex(int(u), int(v)),
                    Point(double(p.getX()) - centre.getX(), double(p.getY()) - centre.getY(),
                        -(double(p.getZ()) - centre.getZ())));
        }
    }
    updateQuadAreaStatistics();
    return true;
}

bool RectMesh::setAsSphereArcAreaPreserving(double, const double&, const double&, std::uint32_t)
{
    return true;
}

bool RectMesh::setAsParaboloid(const Point& apex, const Vector& axisU, const Vector& axisV, const double& a,
    const double& b, const double& height, double pitch, std::uint32_t maxMB)
{
    // Rays from F through a grid on the tangent plane at the apex; with
    // K = 4 the outermost samples on the axes meet the dish at its rim.
    const double k = 4.0;
    const double extentU = 2.0 * std::sqrt(2.0 * height / a) * k / (k - 1.0);
    const double extentV = 2.0 * std::sqrt(2.0 * height / b) * k / (k - 1.0);
    std::uint32_t countU = 0;
    std::uint32_t countV = 0;
    if (!toCount(extentU / pitch, countU) || !toCount(extentV / pitch, countV))
        return false;
    // The sample spacing divides by half the quad count.
    if (countU < 2 || countV < 2)
        return false;
    if (!getIsWithinBudget(countU, countV, maxMB))
        return false;
    init(Extents(countU, countV));
    const Vector w = axisU.cross(axisV);
    const Point f = apex + (k * height) * w;
    const std::int64_t hU = countU / 2;
    const std::int64_t hV = countV / 2;
    for (std::int64_t v = 0; v < std::int64_t(countV); ++v) {
        const double y = double(v - hV) * (0.5 * extentV) / double(hV);
        for (std::int64_t u = 0; u < std::int64_t(countU); ++u) {
            const double x = double(u - hU) * (0.5 * extentU) / double(hU);
            const Point g = apex + (x * axisU + y * axisV);
            const double gx = (g - apex).dot(axisU);
            const double gy = (g - apex).dot(axisV);
            double first = 0.0;
            double second = 0.0;
            if (!quadraticRoots(-0.5 * (gx * a * gx + gy * b * gy), -k * height, k * height, first, second))
                continue;
            double s = 0.0;
            if (first >= 0.0 && first <= 1.0)
                s = first;
            else if (second >= 0.0 && second <= 1.0)
                s = second;
            else
                continue;
            const Point p = f + s * (g - f);
            if ((p - apex).dot(w) <= height)
                setPoint(GridIndex(int(u), int(v)), p);
        }
    }
    updateQuadAreaStatistics();
    return true;
}

bool RectMesh::setAsHeightField()
{
    const std::uint32_t n = 128;
    init(Extents(n, n));
    const double low = -1.0;
    const double high = 1.0;
    for (std::uint32_t v = 0; v <= n; ++v) {
        const double y = double(v) * (high - low) / double(n) + low;
        for (std::uint32_t u = 0; u <= n; ++u) {
            const double x = double(u) * (high - low) / double(n) + low;
            const double z = std::cos(4.0 * x * Utility::twopi() / (high - low)) * 0.5 * 0.5 / 3.0;
            setPoint(GridIndex(int(u), int(v)), Point(500.0 * x, 500.0 * y, 500.0 * z));
        }
    }
    updateQuadAreaStatistics();
    return true;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
