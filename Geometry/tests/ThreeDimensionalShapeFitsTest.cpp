#include "ThreeDimensionalUtility.h"
#include "ThreeDimensionalLinearMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Utility;
using ZENT::Geometry::ThreeDimensional::Vector;

constexpr double pi = std::numbers::pi;

void expectVectorNear(const Vector& actual, const Vector& expected, double tolerance)
{
    EXPECT_NEAR(actual.getdX(), expected.getdX(), tolerance);
    EXPECT_NEAR(actual.getdY(), expected.getdY(), tolerance);
    EXPECT_NEAR(actual.getdZ(), expected.getdZ(), tolerance);
}

void expectPointNear(const Point& actual, const Point& expected, double tolerance)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR(actual.getZ(), expected.getZ(), tolerance);
}

const LinearMap::RotationAxis xyz[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };

// --- Rigid-body map -------------------------------------------------------

TEST(ShapeFitsRigidBodyMap, IdenticalPointsStopAtOnce)
{
    const Point from[3] = { Point(1, 2, 3), Point(4, -1, 0), Point(0, 5, 2) };
    Vector angles(9, 9, 9);
    Vector translation(9, 9, 9);
    Point origin;
    EXPECT_TRUE(Utility::getRigidBodyMap(from, from, &angles, &translation, &origin, nullptr, true));
    EXPECT_EQ(angles.lSqr(), 0.0);
    EXPECT_EQ(translation.lSqr(), 0.0);
    expectPointNear(origin, Point(5.0 / 3, 2, 5.0 / 3), 1e-6);
}

TEST(ShapeFitsRigidBodyMap, PureTranslationAndOffset)
{
    const Point from[3] = { Point(0, 0, 0), Point(3, 0, 0), Point(0, 3, 0) };
    const Point to[3] = { Point(10, 0, 0), Point(13, 0, 0), Point(10, 3, 0) };
    Vector angles;
    Vector translation;
    Point origin;
    EXPECT_TRUE(Utility::getRigidBodyMap(from, to, &angles, &translation, &origin, nullptr, false));
    EXPECT_EQ(angles.lSqr(), 0.0);
    expectVectorNear(translation, Vector(10, 0, 0), 0.0);
    EXPECT_EQ(origin, Point(1, 1, 0));

    Vector offset(1, 0, 0);
    EXPECT_TRUE(Utility::getRigidBodyMap(from, to, &angles, &translation, &origin, &offset, true));
    EXPECT_EQ(angles.lSqr(), 0.0);
    expectVectorNear(translation, Vector(11, 0, 0), 0.0);
    EXPECT_EQ(origin, Point(1, 1, 0));
}

// The step is fixed, so the point spread decides how fast a fit converges
// (and whether the coarse step is stable): each case uses a spread on which
// its step converges in a few thousand iterations at most.
TEST(ShapeFitsRigidBodyMap, RecoversAKnownRotationAndTranslation)
{
    struct Case {
        double scale;
        bool coarse;
    };
    for (const Case& c : { Case { 100, true }, Case { 1000, false } }) {
        SCOPED_TRACE(c.coarse ? "coarse" : "fine");
        const double s = c.scale;
        const Point from[3] = { Point(0, 0, 0), Point(3 * s, 0, 0), Point(0, 2 * s, s) };
        const Vector known(0.1, -0.2, 0.3);
        const Vector shift(5, -6, 7);
        const LinearMap R(xyz, known);
        const Point centre(s, 2 * s / 3, s / 3);
        Point to[3];
        for (int i = 0; i < 3; ++i) {
            to[i] = centre + R * (from[i] - centre) + shift;
        }
        Vector angles;
        Vector translation;
        Point origin;
        EXPECT_TRUE(Utility::getRigidBodyMap(from, to, &angles, &translation, &origin, nullptr, c.coarse));
        expectVectorNear(angles, known, 1e-6);
        expectVectorNear(translation, shift, 1e-3 * s / 100);

        // The fitted map carries each point onto its image.
        const LinearMap fitted(xyz, angles);
        for (int i = 0; i < 3; ++i) {
            const Point mapped = origin + fitted * (from[i] - origin) + translation;
            EXPECT_LT(std::sqrt(mapped.dSqr(to[i])), 1e-3 * s / 100) << "point " << i;
        }
    }
}

// --- Cylinder ---------------------------------------------------------------

struct CylinderSample {
    std::vector<Point> points;
    std::vector<Vector> normals;
};

// Points on the cylinder of the given radius around the axis through base
// along the unit vector u, with their radial directions as normals.
CylinderSample sampleCylinder(const Point& base, const Vector& u, double radius, double length, int n)
{
    // An orthonormal pair perpendicular to u.
    const Vector helper = std::fabs(u.getdX()) < 0.9 ? Vector(1, 0, 0) : Vector(0, 1, 0);
    Vector v = u.cross(helper);
    v = v / std::sqrt(v.lSqr());
    const Vector w = u.cross(v);
    CylinderSample sample;
    for (int i = 0; i < n; ++i) {
        const double angle = 0.3 + 1.4 * pi * i / n;
        const double along = length * ((i * 7) % n) / n;
        const Vector radial = v * std::cos(angle) + w * std::sin(angle);
        sample.points.push_back(base + u * along + radial * radius);
        sample.normals.push_back(radial);
    }
    return sample;
}

TEST(ShapeFitsCylinder, FindsAnExactCylinder)
{
    struct Case {
        Point base;
        Vector axis;
        double radius;
    };
    const Case cases[] = {
        { Point(0, 0, 0), Vector(0, 0, 1), 5 },
        { Point(2, 3, 0), Vector(0, 0, 1), 5 },
        { Point(1, 1, 0), Vector(0, 0, 1), 20 },
        { Point(1, -2, 0.5), Vector(1.0 / 3, 2.0 / 3, 2.0 / 3), 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const CylinderSample sample = sampleCylinder(c.base, c.axis, c.radius, 10, 12);
        const auto n = static_cast<std::uint32_t>(sample.points.size());
        Point axisPoint;
        Vector direction;
        double radius = 0;
        std::vector<double> deviations(n, -1.0);
        EXPECT_TRUE(Utility::getCylinderFit(
            sample.points.data(), sample.normals.data(), n, axisPoint, direction, radius, deviations.data()));

        // Stated tolerance: 1e-5 relative to the radius, 1e-5 on the direction.
        const double tolerance = 1e-5 * c.radius;
        EXPECT_NEAR(radius, c.radius, tolerance);
        EXPECT_NEAR(direction.lSqr(), 1.0, 1e-12);
        expectVectorNear(direction, c.axis, 1e-5);
        EXPECT_GE(direction.dot(sample.points[1] - sample.points[0]), 0.0);
        // The axis point is the foot of points[0] on the axis.
        const Point foot = c.base + c.axis * (sample.points[0] - c.base).dot(c.axis);
        expectPointNear(axisPoint, foot, 10 * tolerance);
        for (std::uint32_t i = 0; i < n; ++i) {
            EXPECT_GE(deviations[i], 0.0);
            EXPECT_LT(deviations[i], tolerance);
        }
    }
}

TEST(ShapeFitsCylinder, DeviationsAreDistancesToTheMeanRadius)
{
    // Alternate radii 2.9 and 3.1 around the z axis: mean 3, deviations 0.1.
    std::vector<Point> points;
    std::vector<Vector> normals;
    for (int i = 0; i < 8; ++i) {
        const double angle = 2 * pi * i / 8;
        const double r = i % 2 == 0 ? 2.9 : 3.1;
        points.emplace_back(r * std::cos(angle), r * std::sin(angle), 0.5 * i);
        normals.emplace_back(std::cos(angle), std::sin(angle), 0);
    }
    Point axisPoint;
    Vector direction;
    double radius = 0;
    double deviations[8];
    Utility::getCylinderFit(points.data(), normals.data(), 8, axisPoint, direction, radius, deviations);
    EXPECT_NEAR(radius, 3.0, 0.05);
    EXPECT_NEAR(direction.getdZ(), 1.0, 0.01);
    // Recompute each point's distance from the returned axis.
    double sum = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector w = points[i] - axisPoint;
        const double distance = std::sqrt((w - direction * w.dot(direction)).lSqr());
        sum += distance;
        EXPECT_NEAR(deviations[i], std::fabs(radius - distance), 1e-5) << i;
        EXPECT_GT(deviations[i], 0.05) << i;
    }
    EXPECT_NEAR(radius, sum / 8, 1e-5);
    // Null deviations are allowed.
    EXPECT_TRUE(Utility::getCylinderFit(points.data(), normals.data(), 8, axisPoint, direction, radius, nullptr));
}

// --- Sphere -----------------------------------------------------------------

TEST(ShapeFitsSphere, FindsAnExactSphereFromACap)
{
    // Points on a cap (polar angle up to 60 degrees): their centroid is off
    // the centre, so the fit has to move it.
    const Point centre(1, -2, 3);
    const double R = 4;
    std::vector<Point> points;
    for (int ring = 1; ring <= 4; ++ring) {
        const double polar = pi / 3 * ring / 4;
        for (int k = 0; k < 6; ++k) {
            const double azimuth = 2 * pi * k / 6 + 0.2 * ring;
            points.push_back(centre
                + Vector(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar))
                    * R);
        }
    }
    const auto n = static_cast<std::uint32_t>(points.size());
    Point fitted;
    double radius = 0;
    std::vector<double> deviations(n, -1.0);
    EXPECT_TRUE(Utility::getSphereFit(points.data(), n, fitted, radius, deviations.data()));
    // Stated tolerance: 1e-4 (the centre is held in single precision).
    expectPointNear(fitted, centre, 1e-4);
    EXPECT_NEAR(radius, R, 1e-4);
    for (double d : deviations) {
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1e-4);
    }
}

TEST(ShapeFitsSphere, PointsOffASphereStillAnswerTrue)
{
    // Corners of a box with one corner pulled in: no sphere fits exactly.
    const Point points[8] = { Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0), Point(2, 2, 0), Point(0, 0, 2),
        Point(2, 0, 2), Point(0, 2, 2), Point(1.5, 1.5, 1.5) };
    Point centre;
    double radius = 0;
    double deviations[8];
    EXPECT_TRUE(Utility::getSphereFit(points, 8, centre, radius, deviations));
    double worst = 0;
    for (int i = 0; i < 8; ++i) {
        const double distance = std::sqrt(points[i].dSqr(centre));
        EXPECT_NEAR(deviations[i], std::fabs(distance - radius), 1e-5) << i;
        worst = std::max(worst, deviations[i]);
    }
    EXPECT_GT(worst, 0.1);
}

// --- Elliptic paraboloid ----------------------------------------------------

// Points on z = (x^2 + y^2) / 4 (k1 = k2 = 0.5) with the apex at the origin,
// on small integers so that every residual is exactly zero. points[1] is
// (2, 0, 1), so an axis hint with w . hint = 1.25 gives the exact first
// curvature 2 * 1.25 / 5 = 0.5, and the fit has nothing to move.
std::vector<Point> paraboloidPoints()
{
    std::vector<Point> points { Point(0, 0, 0), Point(2, 0, 1) };
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            points.emplace_back(x, y, 0.25 * (x * x + y * y));
        }
    }
    return points;
}

TEST(ShapeFitsEllipticParaboloid, FindsAnExactParaboloid)
{
    const std::vector<Point> points = paraboloidPoints();
    const auto n = static_cast<std::uint32_t>(points.size());
    // Two hints with the same component along points[1] - points[0]: they
    // differ in direction, and neither changes the frame.
    for (const Vector& hint : { Vector(0, 0, 1.25), Vector(0, 5, 1.25) }) {
        Point apex(9, 9, 9);
        Vector e1;
        Vector e2;
        Vector e3;
        double k1 = 0;
        double k2 = 0;
        std::vector<double> residuals(n, -1.0);
        EXPECT_TRUE(
            Utility::getEllipticParaboloidFit(points.data(), n, hint, apex, e1, e2, e3, k1, k2, residuals.data()));
        // Stated tolerance: exact, since every residual is exactly zero.
        EXPECT_EQ(apex, Point(0, 0, 0));
        expectVectorNear(e1, Vector(1, 0, 0), 0.0);
        expectVectorNear(e2, Vector(0, 1, 0), 0.0);
        expectVectorNear(e3, Vector(0, 0, 1), 0.0);
        EXPECT_EQ(k1, 0.5);
        EXPECT_EQ(k2, 0.5);
        for (double r : residuals) {
            EXPECT_EQ(r, 0.0);
        }
    }
}

TEST(ShapeFitsEllipticParaboloid, FirstGuessTakesTheApexFromTheFirstPoint)
{
    // The same surface moved by (3, -1, 2): apex and frame start exact.
    std::vector<Point> points = paraboloidPoints();
    for (Point& p : points) {
        p += Vector(3, -1, 2);
    }
    const auto n = static_cast<std::uint32_t>(points.size());
    Point apex;
    Vector e1;
    Vector e2;
    Vector e3;
    double k1 = 0;
    double k2 = 0;
    EXPECT_TRUE(
        Utility::getEllipticParaboloidFit(points.data(), n, Vector(0, 0, 1.25), apex, e1, e2, e3, k1, k2, nullptr));
    EXPECT_EQ(apex, Point(3, -1, 2));
    EXPECT_EQ(k1, 0.5);
    EXPECT_EQ(k2, 0.5);
}

} // namespace

} // namespace WINVQ_TEST_FILE
