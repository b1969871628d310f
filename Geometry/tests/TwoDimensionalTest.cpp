/*
 * Pins down the arithmetic of the 2D points, vectors, boxes and linear maps for int, unsigned and
 * double components. Expected values are small enough to work out by hand, and several cases fix
 * behaviour at the edges: index wrap, unsigned wrap, truncating division, empty boxes and exact
 * floating-point comparison.
 */
#include "TwoDimensional.h"
#include "GeometryError.h"
#include "TwoDimensionalLinearMap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace WINVQ_TEST_FILE {

using namespace ZENT::Geometry::TwoDimensional;

TEST(TwoDimensionalPoint, IndexWrapsModuloTwo)
{
    Point<int> p(7, 9);
    EXPECT_EQ(p.get(0), 7);
    EXPECT_EQ(p.get(1), 9);
    EXPECT_EQ(p.get(2), 7);
    EXPECT_EQ(p.get(3), 9);
    // Even indices address the first component and odd ones the second, so 2 writes the 7 and 5
    // writes the 9.
    p.seti(2, 1);
    EXPECT_EQ(p, Point<int>(1, 9));
    p.seti(5, 4);
    EXPECT_EQ(p, Point<int>(1, 4));

    Vector<double> v(1.5, 2.5);
    v.seti(4, 8.0);
    v.seti(7, 9.0);
    EXPECT_EQ(v, Vector<double>(8.0, 9.0));
    EXPECT_EQ(v.get(6), 8.0);
}

TEST(TwoDimensionalPoint, MinMaxAndArithmetic)
{
    Point<int> p(3, 1);
    // Minimum and maximum work per component: (3, 1) with (2, 4) gives (2, 1), and that with (5,
    // 0) gives (5, 1).
    p.setMin(Point<int>(2, 4));
    EXPECT_EQ(p, Point<int>(2, 1));
    p.setMax(Point<int>(5, 0));
    EXPECT_EQ(p, Point<int>(5, 1));
    EXPECT_EQ(Point<int>(1, 2).dSqr(Point<int>(4, 6)), 25);
    EXPECT_EQ(Point<int>(4, 6) - Point<int>(1, 2), Vector<int>(3, 4));
    Point<int> q(1, 1);
    q += Vector<int>(2, 3);
    EXPECT_EQ(q, Point<int>(3, 4));
    EXPECT_EQ(q - Vector<int>(3, 4), Point<int>(0, 0));
    q.set(std::pair<int, int>(8, 9));
    EXPECT_EQ(q.getU(), 8);
    EXPECT_EQ(q.getV(), 9);
}

TEST(TwoDimensionalVector, PerpDetAndUnsignedWrap)
{
    EXPECT_EQ(Vector<int>(1, 0).perp(), Vector<int>(0, 1));
    EXPECT_EQ(Vector<int>(1, 0).det(Vector<int>(0, 1)), 1);
    // perp maps (a, b) to (-b, a). In 32 unsigned bits -2 is 2^32 - 2 = 4294967294.
    EXPECT_EQ(Vector<std::uint32_t>(1, 2).perp(), Vector<std::uint32_t>(4294967294u, 1));
    EXPECT_EQ(Vector<std::uint32_t>(0, 0) - Vector<std::uint32_t>(1, 0), Vector<std::uint32_t>(4294967295u, 0));
    // Integer division truncates toward zero, so -7 / 2 is -3, not -4.
    EXPECT_EQ(Vector<int>(-7, 7) / 2, Vector<int>(-3, 3));
    EXPECT_EQ(Vector<int>(3, 4).lSqr(), 25);
    EXPECT_TRUE(Vector<double>().getIsNull());
    // A null test based on the squared length would fail here, since 1e-300 squared underflows to
    // 0.
    EXPECT_FALSE(Vector<double>(0.0, 1e-300).getIsNull());
}

TEST(TwoDimensionalVector, ComparisonIsExact)
{
    // In double, 0.1 + 0.2 is slightly more than 0.3, and no tolerance hides it.
    EXPECT_NE(Vector<double>(0.1 + 0.2, 0), Vector<double>(0.3, 0));
    EXPECT_NE(Point<double>(0.1 + 0.2, 0), Point<double>(0.3, 0));
}

TEST(TwoDimensionalBoundingBoxAA, HalfOpenContainment)
{
    // The near sides belong to the box and the far sides do not, so boxes placed side by side
    // share no point.
    const BoundingBoxAA<int> box(Point<int>(0, 0), Vector<int>(2, 3));
    EXPECT_TRUE(box.isInside(Point<int>(0, 0)));
    EXPECT_TRUE(box.isInside(Point<int>(1, 2)));
    EXPECT_FALSE(box.isInside(Point<int>(2, 0)));
    EXPECT_FALSE(box.isInside(Point<int>(0, 3)));
    EXPECT_FALSE(box.isInside(Point<int>(-1, 0)));

    // A zero extent contains nothing, not even its own corner.
    const BoundingBoxAA<int> empty = Point<int>(4, 4).getBoundingBox();
    EXPECT_FALSE(empty.isInside(Point<int>(4, 4)));
}

TEST(TwoDimensionalBoundingBoxAA, ExpandCoversTheOrigin)
{
    // A default box sits at the origin with zero extent and still counts as a corner when
    // expanded: the union with (5, 5)..(7, 8) starts at (0, 0), not at (5, 5).
    BoundingBoxAA<int> box;
    box.expand(BoundingBoxAA<int>(Point<int>(5, 5), Vector<int>(2, 3)));
    EXPECT_EQ(box.getp(), Point<int>(0, 0));
    EXPECT_EQ(box.getd(), Vector<int>(7, 8));
    EXPECT_EQ(box.getp1(), Point<int>(7, 8));
    // Moving the corner shifts the box and keeps its extent.
    box.setp(Point<int>(1, 1));
    EXPECT_EQ(box.getd(), Vector<int>(7, 8));
}

TEST(TwoDimensionalLinearMap, DefaultIdentityRotationInverse)
{
    const Vector<double> x(3.0, -2.0);
    // A default map is all zeros, not the identity, which has to be asked for.
    EXPECT_EQ(LinearMap<double>() * x, Vector<double>(0.0, 0.0));
    EXPECT_EQ(LinearMap<double>(Identity)(x), x);

    // These three arguments give a quarter turn counter-clockwise with lengths doubled: (1, 0)
    // goes to (0, 2) and (0, 1) to (-2, 0). Sine and cosine round, hence the tolerance.
    const LinearMap<double> r(1.0, 4.0, 2.0);
    const Vector<double> e = r * Vector<double>(1.0, 0.0);
    EXPECT_NEAR(e.getdU(), 0.0, 1e-12);
    EXPECT_NEAR(e.getdV(), 2.0, 1e-12);
    const Vector<double> f = r * Vector<double>(0.0, 1.0);
    EXPECT_NEAR(f.getdU(), -2.0, 1e-12);
    EXPECT_NEAR(f.getdV(), 0.0, 1e-12);

    // The determinant is 2 * 1 - 1 * 1 = 1, so the inverse has whole-number entries and exact
    // comparison holds.
    const LinearMap<double> m(2.0, 1.0, 1.0, 1.0);
    EXPECT_EQ(m * m.inverse(), LinearMap<double>(Identity));
    EXPECT_EQ(m(LinearMap<double>(Identity)), m);
    EXPECT_EQ(m + m - m, m);
    // Product applies the right-hand map first.
    const LinearMap<double> swap(0.0, 1.0, 1.0, 0.0);
    // swap turns (1, 0) into (0, 1), which scale leaves alone. The opposite order would give (0,
    // 2).
    const LinearMap<double> scale(2.0, 0.0, 0.0, 1.0);
    EXPECT_EQ((scale * swap) * Vector<double>(1.0, 0.0), Vector<double>(0.0, 1.0));
}

TEST(TwoDimensionalLinearMap, RejectsUnsupportedInitialisation)
{
    try {
        // The cast forms an enum value the constructor does not accept; it has to throw rather
        // than leave a map with some default content.
        LinearMap<double> m(static_cast<DefaultLinearMaps>(1));
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unsupported linear map initialisation.");
    }
}

} // namespace WINVQ_TEST_FILE
