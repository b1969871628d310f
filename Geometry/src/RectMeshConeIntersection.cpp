// The beam as a cone: its footprint ellipse on one quad, in index units.

#include "RectMesh.h"

#include <cmath>
#include <limits>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

namespace {
// Toward zero; a value with no int (NaN, infinite, out of range, as for a
// ray parallel to the quad's plane) saturates, NaN giving 0.
int truncToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (x >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(x);
}
} // namespace

bool RectMesh::getEllipseAxisPoints(const Point& apex, const Vector& axisA, const Vector& axisB, double slope,
    double radius, const GridIndex& quad, Point& centre, Point& pointA1, Point& pointB1, Point& pointA2,
    Point& pointB2) const
{
    if (!getIsQuadValid(quad))
        return false;
    const Vector N = axisA.cross(axisB);
    const Point C = getPoint(quad);
    const Vector n = getQuadNormalVector(quad, true);
    struct Ray {
        Point origin;
        Vector direction;
        Point* out;
    };
    const Ray rays[5] = {
        { apex, N, &centre },
        { apex + radius * axisA, slope * N + axisA, &pointA1 },
        { apex + radius * axisB, slope * N + axisB, &pointB1 },
        { apex - radius * axisA, slope * N - axisA, &pointA2 },
        { apex - radius * axisB, slope * N - axisB, &pointB2 },
    };
    for (const Ray& ray : rays) {
        const double s = (ray.origin - C).dot(n) / ray.direction.dot(n);
        *ray.out = ray.origin - s * ray.direction;
    }
    return true;
}

bool RectMesh::getConeIntersection(const Point& apex, const Vector& axisA, const Vector& axisB, double slope,
    double radius, const GridIndex& quad, int unity, QuadIndicesEllipseIntersectionInfo& info) const
{
    Point centre, a1, b1, a2, b2;
    if (!getEllipseAxisPoints(apex, axisA, axisB, slope, radius, quad, centre, a1, b1, a2, b2))
        return false;
    const auto [e1, e2] = getQuadBasis(quad);
    const double a = e1.dot(e1);
    const double b = e1.dot(e2);
    const double c = e2.dot(e2);
    const Vector d1 = (e1 * c - e2 * b) / (a * c - b * b);
    const Vector d2 = (e2 * a - e1 * b) / (a * c - b * b);
    const double f = unity;
    const Vector q = centre - getPoint(quad);
    const GridIndex centreIndices(
        quad.getU() * unity + truncToInt(f * q.dot(d1)), quad.getV() * unity + truncToInt(f * q.dot(d2)));
    auto halfAxis = [&](const Point& X) {
        const Vector x = X - centre;
        return TwoDimensional::Vector<int>(truncToInt(f * x.dot(d1)), truncToInt(f * x.dot(d2)));
    };
    info = QuadIndicesEllipseIntersectionInfo(
        centreIndices, halfAxis(a1), halfAxis(b1), halfAxis(a2), halfAxis(b2), unity);
    return true;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
