/*
 * Tests the rotation and mapping algebra: 3 x 3 linear maps, affine maps built on them, and
 * quaternions. Results are checked against hand-computed images of simple vectors or against a
 * second route to the same value, such as a product of single rotations, a finite difference or an
 * inverse. Products apply their right operand first throughout, and rotations are right-handed.
 * Default-constructed maps and quaternions are zero rather than the identity, so the tests set the
 * identity explicitly where they need it.
 */
#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalQuaternion.h"
#include "ThreeDimensionalUtility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace ZENT::Geometry::ThreeDimensional;

namespace {
const double pi = 3.141592653589793;

void expectNear(const Vector& a, const Vector& b, double tol = 1e-12)
{
    EXPECT_NEAR(a.getdX(), b.getdX(), tol);
    EXPECT_NEAR(a.getdY(), b.getdY(), tol);
    EXPECT_NEAR(a.getdZ(), b.getdZ(), tol);
}

void expectNear(const LinearMap& a, const LinearMap& b, double tol = 1e-12)
{
    for (std::uint32_t i = 0; i < 3; ++i)
        for (std::uint32_t j = 0; j < 3; ++j)
            EXPECT_NEAR(a.get(i, j), b.get(i, j), tol) << i << "," << j;
}

void expectNear(const Quaternion& a, const Quaternion& b, double tol = 1e-12)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(a.get(i), b.get(i), tol) << i;
}

// A new LinearMap is the zero map, hence the explicit setAsIdentity().
LinearMap identity()
{
    LinearMap m;
    m.setAsIdentity();
    return m;
}
} // namespace

TEST(ThreeDimensionalLinearMap, DefaultsAndElementAccessDoNotWrap)
{
    expectNear(LinearMap() * Vector(1, 2, 3), Vector(0, 0, 0));
    expectNear(identity()(Vector(1, 2, 3)), Vector(1, 2, 3));
    expectNear(AffineMap()(Vector(1, 2, 3)), Vector(0, 0, 0));
    LinearMap m = identity();
    // Reads outside the 3 x 3 range give 0, and writes are ignored. Without a range check on the
    // column, row-major storage would put (0, 7) on element (2, 1).
    EXPECT_EQ(m.get(3, 0), 0.0);
    m.set(3, 0, 5.0);
    m.inc(0, 7, 5.0);
    expectNear(m, identity());
    // The three vectors are columns, so row 0, column 1 holds 4, the first component of the second
    // vector. The trace is 1 + 5 + 10 = 16.
    const LinearMap c(Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 10));
    expectNear(c.getColumn(1), Vector(4, 5, 6));
    expectNear(c.getColumn(3), Vector(0, 0, 0));
    EXPECT_EQ(c.get(0, 1), 4.0);
    EXPECT_DOUBLE_EQ(c.det(), -3.0);
    EXPECT_DOUBLE_EQ(c.trace(), 16.0);
    expectNear(c * c.inverse(), identity(), 1e-12);
    EXPECT_EQ(c.transpose().get(1, 0), 4.0);
    EXPECT_EQ(c.transpose().get(0, 1), 2.0);
}

TEST(ThreeDimensionalLinearMap, AxisRotations)
{
    LinearMap r;
    // Positive angles turn x toward y, y toward z and z toward x, as the three checks show.
    r.setRotation(LinearMap::ZAxis, pi / 2);
    expectNear(r * Vector(1, 0, 0), Vector(0, 1, 0));
    r.setRotation(LinearMap::XAxis, pi / 2);
    expectNear(r * Vector(0, 1, 0), Vector(0, 0, 1));
    r.setRotation(LinearMap::YAxis, pi / 2);
    expectNear(r * Vector(0, 0, 1), Vector(1, 0, 0));
}

TEST(ThreeDimensionalLinearMap, CompositeRotationIsZYX)
{
    const LinearMap::RotationAxis axes[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    const double al = 0.3, be = -0.7, ga = 1.1;
    LinearMap rx, ry, rz;
    rx.setRotation(LinearMap::XAxis, al);
    ry.setRotation(LinearMap::YAxis, be);
    rz.setRotation(LinearMap::ZAxis, ga);
    const LinearMap composite(axes, Vector(al, be, ga));
    // The first listed axis acts first and thus stands rightmost. Three different angles make any
    // other order give a different matrix.
    expectNear(composite, rz * ry * rx);

    // The derivative replaces one factor; compare with a central difference.
    const double h = 1e-6;
    for (std::uint32_t k = 0; k < 3; ++k) {
        LinearMap d;
        d.setRotationDerivative(k, axes, Vector(al, be, ga));
        // Vector(k, h) has h in component k and zeros elsewhere, so just one angle moves. With h =
        // 1e-6 the error of the difference quotient stays well below the tolerance of 1e-8.
        const LinearMap plus(axes, Vector(al, be, ga) + Vector(k, h));
        const LinearMap minus(axes, Vector(al, be, ga) - Vector(k, h));
        const LinearMap diff = plus - minus;
        for (std::uint32_t i = 0; i < 3; ++i)
            for (std::uint32_t j = 0; j < 3; ++j)
                EXPECT_NEAR(d.get(i, j), diff.get(i, j) / (2 * h), 1e-8);
    }
    LinearMap dz;
    dz.setRotationDerivative(LinearMap::ZAxis, 0.0);
    // The derivative of (cos t, sin t, 0) at t = 0 is (0, 1, 0).
    expectNear(dz * Vector(1, 0, 0), Vector(0, 1, 0));
}

TEST(ThreeDimensionalLinearMap, InvalidAxesThrowBeforeChanging)
{
    LinearMap m = identity();
    // The bad axis comes second, after a valid one. Code that checked the axes while multiplying
    // would already have changed the map when it throws.
    const LinearMap::RotationAxis bad[3]
        = { LinearMap::XAxis, static_cast<LinearMap::RotationAxis>(3), LinearMap::ZAxis };
    const LinearMap::RotationAxis good[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    struct Case {
        const char* text;
        std::function<void()> call;
    };
    // The last row has both a bad derivative index and a bad axis. Its expected text shows that
    // the derivative index is checked first.
    const Case cases[] = {
        { "Invalid rotation axis.", [&] { m.setRotation(static_cast<LinearMap::RotationAxis>(3), 1.0); } },
        { "Invalid rotation axis.", [&] { m.setRotationDerivative(static_cast<LinearMap::RotationAxis>(-1), 1.0); } },
        { "Invalid rotation axis.", [&] { m.setRotation(bad, Vector(1, 1, 1)); } },
        { "Invalid rotation axis.", [&] { m.setRotationDerivative(1, bad, Vector(1, 1, 1)); } },
        { "Invalid derivative axis.", [&] { m.setRotationDerivative(3, good, Vector(1, 1, 1)); } },
        { "Invalid derivative axis.", [&] { m.setRotationDerivative(3, bad, Vector(1, 1, 1)); } },
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // ADD_FAILURE does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        expectNear(m, identity());
    }
}

TEST(ThreeDimensionalAffineMap, InverseAndComposition)
{
    const LinearMap::RotationAxis axes[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    LinearMap L(axes, Vector(0.2, 0.4, -0.9));
    // The uneven scale makes the map non-orthogonal, so a transpose could not pass for its
    // inverse.
    L = L * LinearMap(Vector(2, 0, 0), Vector(0, 3, 0), Vector(0, 0, 0.5));
    const AffineMap f(L, Vector(1, -2, 3));
    const AffineMap id = f.inverse() * f;
    for (const Vector& x : { Vector(1, 2, 3), Vector(-5, 0.5, 7), Vector() })
        expectNear(id(x), x, 1e-12);
    // The composition applies its right operand first.
    const AffineMap shift(identity(), Vector(1, 0, 0));
    const AffineMap twice(LinearMap(Vector(2, 0, 0), Vector(0, 2, 0), Vector(0, 0, 2)), Vector());
    // Shift first, then double: (0 + 1) * 2 = 2. The opposite order would give 1.
    expectNear((twice * shift)(Vector(0, 0, 0)), Vector(2, 0, 0));
}

TEST(ThreeDimensionalUtility, AffineMapFromPointPairs)
{
    const Point src[4] = { Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1) };
    Point dst[4];
    for (int i = 0; i < 4; ++i)
        dst[i] = src[i] + Vector(5, 0, 0);
    const AffineMap m = Utility::getAffineMap(src, dst);
    expectNear(m.getLinearMap(), identity());
    expectNear(m.getTranslation(), Vector(5, 0, 0));

    // A general map is recovered from the images of four points.
    const LinearMap::RotationAxis axes[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    const AffineMap truth(LinearMap(axes, Vector(0.5, 0.25, -1.0)), Vector(2, 3, -1));
    // Seen from the first point the others lie at (2, 0, 0), (0, 3, 0) and (0, 0, 1). These are
    // independent, which the method needs, because four points in one plane do not determine an
    // affine map.
    const Point s2[4] = { Point(1, 1, 1), Point(3, 1, 1), Point(1, 4, 1), Point(1, 1, 2) };
    Point d2[4];
    for (int i = 0; i < 4; ++i)
        d2[i] = Point() + truth(s2[i] - Point());
    const AffineMap got = Utility::getAffineMap(s2, d2);
    expectNear(got.getLinearMap(), truth.getLinearMap(), 1e-5);
    expectNear(got(Vector(1, 1, 1)), truth(Vector(1, 1, 1)), 1e-5);
    EXPECT_NEAR(Utility::degToRad(180.0), pi, 1e-15);
    EXPECT_NEAR(Utility::radToDeg(pi), 180.0, 1e-12);
}

TEST(ThreeDimensionalQuaternion, ComponentsAndRotationMatrix)
{
    Quaternion q(1, 2, 3, 4);
    // Unlike the element access of LinearMap, component indices wrap modulo 4: 5 reads component
    // 1, 6 writes component 2 and 7 adds to component 3.
    EXPECT_EQ(q.get(5), 2.0);
    q.set(6, 9.0);
    EXPECT_EQ(q.getc(), 9.0);
    q.inc(7, 1.0);
    EXPECT_EQ(q.getd(), 5.0);
    EXPECT_EQ(Quaternion().normSqr(), 0.0);
    EXPECT_EQ(Quaternion(1, -7, 3, 2).linf(), 7.0);

    const double theta = 0.8;
    LinearMap r;
    // A rotation by theta is stored with the cosine and sine of theta / 2.
    Quaternion(std::cos(theta / 2), 0, 0, std::sin(theta / 2)).getRotation(r);
    LinearMap rz;
    rz.setRotation(LinearMap::ZAxis, theta);
    expectNear(r, rz);
    // A quaternion of length 2 still gives a pure rotation, so the conversion divides the length
    // out.
    expectNear(LinearMap(Quaternion(2, 0, 0, 0)), identity());

    // Hamilton product: i * j = k.
    expectNear(Quaternion(0, 1, 0, 0) * Quaternion(0, 0, 1, 0), Quaternion(0, 0, 0, 1));
    // After the writes above q is (1, 2, 9, 5), with a squared norm of 111. The inverse has to
    // divide by that and not just conjugate.
    expectNear(q * q.inverse(), Quaternion(1, 0, 0, 0));
}

TEST(ThreeDimensionalQuaternion, RotationBetweenVectors)
{
    const double h = std::sqrt(2.0) / 2;
    // For a quarter turn the half angle is 45 degrees, hence h in both places.
    expectNear(Quaternion::rot(Vector(1, 0, 0), Vector(0, 1, 0)), Quaternion(h, 0, 0, h));
    // Opposite vectors: a half turn about y.
    expectNear(Quaternion::rot(Vector(1, 0, 0), Vector(-1, 0, 0)), Quaternion(0, 0, 1, 0));
    // The cross product of opposite vectors is zero and names no axis, so a perpendicular one is
    // chosen. For z that is x, since a turn about z would leave the vector where it is.
    expectNear(Quaternion(Vector(0, 0, 1), Vector(0, 0, -1)), Quaternion(0, 1, 0, 0));
    expectNear(Vector(1, 0, 0).rot(Quaternion(h, 0, 0, h)), Vector(0, 1, 0));
    expectNear(Vector(3, -1, 2).rot(Quaternion::rot(Vector(1, 0, 0), Vector(-1, 0, 0))), Vector(-3, -1, -2));
    // The result is not normalised: two vectors of length 2 give a squared norm of 2 * 2 = 4.
    EXPECT_NEAR(Quaternion::rot(Vector(2, 0, 0), Vector(0, 2, 0)).normSqr(), 4.0, 1e-12);
}

TEST(ThreeDimensionalQuaternion, FractionalRotations)
{
    const Vector u(1, 0, 0), v(0, 1, 0);
    expectNear(Quaternion::rot(u, v, 0.0), Quaternion(1, 0, 0, 0));
    expectNear(Quaternion::rot(u, v, 1.0), Quaternion::rot(u, v));
    // Half of the quarter turn is 45 degrees, which leaves the vector midway between u and v.
    expectNear(u.rot(Quaternion::rot(u, v, 0.5)), Vector(std::sqrt(0.5), std::sqrt(0.5), 0));

    // Carrying the frame (x, y) onto (y, z) at t = 1.
    const Vector w(0, 1, 0), x(0, 1, 0), y(0, 0, 1);
    const Quaternion q = Quaternion::rot(u, w, x, y, 1.0);
    expectNear(u.rot(q), x);
    expectNear(w.rot(q), y);
}

} // namespace WINVQ_TEST_FILE
