/*
 * Tests a nearest-neighbour tree over 3D points, first with small builds whose planes and leaves
 * are inspected, then with larger clouds whose answers must equal a brute-force search. The tree
 * is given pointers, so each test keeps its points alive and in place from construct to the last
 * query. A query fills parallel arrays of objects and distances, nearest first. Equally distant
 * points may come in any order, so the large tests compare distances with brute force and check
 * the objects for repeats.
 */
#include "BinarySpacePartitionTree.h"
#include "ThreeDimensionalPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace WINVQ_TEST_FILE {

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::BinarySpacePartition::InternalNode;
using ZENT::Geometry::ThreeDimensional::BinarySpacePartition::LeafNode;
using ZENT::Geometry::ThreeDimensional::BinarySpacePartition::Object;
using ZENT::Geometry::ThreeDimensional::BinarySpacePartition::Tree;

namespace {

// The results point into the caller's vector, which must therefore outlive their use and not
// reallocate. Tests can then identify an object by comparing it with &points[i].
std::vector<const Object*> pointers(const std::vector<Point>& points)
{
    std::vector<const Object*> out;
    for (const Point& p : points)
        out.push_back(&p);
    return out;
}

// The k nearest by brute force, as distances.
std::vector<double> bruteForce(const std::vector<Point>& points, const Point& q, std::size_t k)
{
    std::vector<double> d;
    for (const Point& p : points)
        d.push_back(p.getMinMaxDistance(q));
    std::sort(d.begin(), d.end());
    // Asking for more points than exist gives a shorter list, without the padding the tree adds,
    // so callers that compare whole vectors keep k within the number of points.
    d.resize(std::min(k, d.size()));
    return d;
}

} // namespace

TEST(BinarySpacePartitionTree, SingleObject)
{
    const std::vector<Point> points { Point(1, 2, 3) };
    Tree tree;
    ASSERT_TRUE(tree.construct(pointers(points), 1));
    EXPECT_EQ(tree.getDepth(), 1u);
    // Even a lone object sits in a leaf below an internal root: it takes the up side and the down
    // side stays null.
    const auto* leaf = dynamic_cast<const LeafNode*>(tree.getRoot()->getUpNode());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->getObject(), &points[0]);
    EXPECT_EQ(leaf->getParentNode(), tree.getRoot());
    EXPECT_EQ(tree.getRoot()->getDownNode(), nullptr);

    const Point q(1, 2, 5);
    const Object* found = nullptr;
    double distance = 0;
    EXPECT_TRUE(tree.getkNearestNeighbours(1, &q, &found, &distance));
    EXPECT_EQ(found, &points[0]);
    // Only z differs, 5 against 3, so the result is the plain distance 2 and not its square 4.
    EXPECT_DOUBLE_EQ(distance, 2.0);
}

TEST(BinarySpacePartitionTree, TwoPointsSplitOnY)
{
    const std::vector<Point> points { Point(0, 0, 0), Point(0, 1, 0) };
    Tree tree;
    tree.construct(pointers(points), 2);
    const InternalNode* root = tree.getRoot();
    // The points differ in y alone, so the plane's normal is the y axis and it passes halfway, at
    // 0.5. Up is the side the normal points to, which puts y = 1 there and y = 0 below.
    EXPECT_EQ(root->getPlane().getN().getdX(), 0.0);
    EXPECT_EQ(root->getPlane().getN().getdY(), 1.0);
    EXPECT_EQ(root->getPlane().getN().getdZ(), 0.0);
    EXPECT_EQ(root->getPlane().getp().getY(), 0.5f);
    const auto* up = dynamic_cast<const LeafNode*>(root->getUpNode());
    const auto* down = dynamic_cast<const LeafNode*>(root->getDownNode());
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->getObject(), &points[1]);
    EXPECT_EQ(down->getObject(), &points[0]);
}

TEST(BinarySpacePartitionTree, PointOnThePlaneGoesUp)
{
    // The x midplane of (0..2) passes through the middle point exactly.
    const std::vector<Point> points { Point(0, 0, 0), Point(1, 0, 0), Point(2, 0, 0) };
    Tree tree;
    tree.construct(pointers(points), 3);
    EXPECT_EQ(tree.getRoot()->getPlane().getp().getX(), 1.0f);
    // The middle point joins (2, 0, 0) on the up side, so that child has two points to separate
    // and must be another internal node. The down side is left with one point and is a leaf.
    EXPECT_NE(dynamic_cast<const InternalNode*>(tree.getRoot()->getUpNode()), nullptr);
    const auto* down = dynamic_cast<const LeafNode*>(tree.getRoot()->getDownNode());
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->getObject(), &points[0]);
}

TEST(BinarySpacePartitionTree, MissingSlotsAreNullAndFar)
{
    const std::vector<Point> points { Point(0, 0, 0), Point(3, 0, 0) };
    Tree tree;
    tree.construct(pointers(points), 2);
    const Point q(1, 0, 0);
    // The slots start with a non-null pointer, so the nulls checked below must have been written
    // by the query.
    const Object* found[4] = { &q, &q, &q, &q };
    double distances[4] = {};
    EXPECT_TRUE(tree.getkNearestNeighbours(4, &q, found, distances));
    // From x = 1 the points at x = 0 and x = 3 are 1 and 2 away, which fixes the order.
    EXPECT_EQ(found[0], &points[0]);
    EXPECT_EQ(distances[0], 1.0);
    EXPECT_EQ(found[1], &points[1]);
    EXPECT_EQ(distances[1], 2.0);
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(found[i], nullptr);
        EXPECT_EQ(distances[i], 1e39);
    }
    // No distances array; k = 0 writes nothing.
    const Object* one = nullptr;
    EXPECT_TRUE(tree.getkNearestNeighbours(1, &q, &one, nullptr));
    EXPECT_EQ(one, &points[0]);
    EXPECT_TRUE(tree.getkNearestNeighbours(0, &q, &one, nullptr));
}

TEST(BinarySpacePartitionTree, MatchesBruteForce)
{
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::vector<Point> points;
    // The factor 0.1 flattens the cloud to a slab with z from -1 to 1, while the queries below use
    // the full range and can lie well outside it.
    for (int i = 0; i < 2000; ++i)
        points.emplace_back(coordinate(random), coordinate(random), coordinate(random) * 0.1);
    Tree tree;
    tree.construct(pointers(points), std::uint32_t(points.size()));
    for (int query = 0; query < 50; ++query) {
        const Point q(coordinate(random), coordinate(random), coordinate(random));
        // k cycles through 1 to 17: query 16 asks for 17 neighbours and query 17 for 1 again.
        const std::size_t k = 1 + query % 17;
        std::vector<const Object*> found(k);
        std::vector<double> distances(k);
        tree.getkNearestNeighbours(std::uint32_t(k), &q, found.data(), distances.data());
        EXPECT_EQ(distances, bruteForce(points, q, k)) << query;
        // Sorting by address brings equal pointers together for adjacent_find. It breaks the
        // pairing with distances, so it has to come last.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "an object reported twice";
    }
}

// Coincident points cannot be told apart by any plane: the build still ends
// and every copy is found.
TEST(BinarySpacePartitionTree, CoincidentPointsShareALeaf)
{
    std::vector<Point> points(5, Point(1, 1, 1));
    points.emplace_back(4, 4, 4);
    // This z is about one float step above 1, so the point is very near the five copies without
    // being a sixth one.
    points.emplace_back(1, 1, 1.0000001);
    Tree tree;
    ASSERT_TRUE(tree.construct(pointers(points), std::uint32_t(points.size())));
    const Point q(1, 1, 1);
    std::vector<const Object*> found(7);
    std::vector<double> distances(7);
    tree.getkNearestNeighbours(7, &q, found.data(), distances.data());
    EXPECT_EQ(distances, bruteForce(points, q, 7));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
    // No nulls and no repeats among seven slots means that each of the seven stored points was
    // reported once.
    EXPECT_EQ(std::count(found.begin(), found.end(), nullptr), 0);
}

TEST(BinarySpacePartitionTree, CopiesShareTheBuild)
{
    const std::vector<Point> points { Point(0, 0, 0), Point(0, 1, 0), Point(5, 5, 5) };
    // Declared outside the inner scope so that it outlives the tree it is assigned from.
    Tree copy;
    {
        Tree tree;
        tree.construct(pointers(points), 3);
        copy = tree;
        // Equal root addresses show that assignment shares the nodes instead of cloning them.
        EXPECT_EQ(copy.getRoot(), tree.getRoot());
        tree.construct(pointers(points), 2); // the copy keeps the first build
    }
    const Point q(5, 5, 4);
    const Object* found = nullptr;
    copy.getkNearestNeighbours(1, &q, &found, nullptr);
    // The source tree has been rebuilt and destroyed by now, so this answer shows that the copy
    // keeps the shared nodes alive by itself.
    EXPECT_EQ(found, &points[2]);
}

namespace {

// A point of a class derived from Point: the tree measures it through its
// virtual functions rather than by Point's arithmetic.
class TaggedPoint : public Point {
public:
    using Point::Point;
    // Inheriting constructors does not bring in Point's copy constructor, so this one is needed to
    // fill a vector of TaggedPoint from a range of Points.
    explicit TaggedPoint(const Point& p)
        : Point(p)
    {
    }
};

// The name is printed with a failed check, to tell which cloud caused it.
struct Cloud {
    const char* name;
    std::vector<Point> points;
};

// Clouds that stress the build and the query: random, many coincident
// points, a plane, a line, and points a float apart.
std::vector<Cloud> clouds()
{
    std::mt19937 random(99);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::vector<Cloud> out;
    Cloud box { "random", {} };
    for (int i = 0; i < 3000; ++i)
        box.points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    out.push_back(box);
    // 400 copies that no plane can separate, mixed with 300 points that can be split normally.
    Cloud coincident { "coincident", std::vector<Point>(400, Point(1.5, -2.0, 3.0)) };
    for (int i = 0; i < 300; ++i)
        coincident.points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    out.push_back(coincident);
    Cloud plane { "plane", {} };
    // All z are equal, so only x and y can separate the points, and the whole-number grid makes
    // many distances tie.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            plane.points.emplace_back(x, y, 7.0);
    out.push_back(plane);
    Cloud line { "line", {} };
    for (int i = 0; i < 1000; ++i) {
        const double t = coordinate(random);
        line.points.emplace_back(2.0 * t, -t, 0.5 * t);
    }
    for (int i = 0; i < 100; ++i)
        line.points.push_back(line.points[std::size_t(i) * 3]);
    out.push_back(line);
    Cloud close { "a float apart", {} };
    // The spacing 1.2e-7 is about one float step at 1. x climbs through 200 such steps while z
    // cycles through three values.
    for (int i = 0; i < 200; ++i)
        close.points.emplace_back(1.0 + i * 1.2e-7, 1.0, 1.0 - (i % 3) * 1.2e-7);
    out.push_back(close);
    return out;
}

// Queries on, near and far from the cloud, whole-number ones among them
// (equal distances on the plane).
std::vector<Point> queriesFor(const std::vector<Point>& points)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-60.0, 60.0);
    std::vector<Point> queries;
    for (std::size_t i = 0; i < 30; ++i) {
        // The stride of 97 spreads the picks over the cloud and the modulo keeps them in range:
        // with 200 points, i = 3 picks 291 % 200 = 91.
        const Point& p = points[(i * 97) % points.size()];
        queries.push_back(p);
        queries.emplace_back(p.getX() + 0.25, p.getY() - 0.5, p.getZ());
        queries.emplace_back(coordinate(random), coordinate(random), coordinate(random));
        // Dividing by 3 before rounding gives whole x and y between -20 and 20, at a height of 2
        // above the plane cloud.
        queries.emplace_back(std::round(coordinate(random) / 3.0), std::round(coordinate(random) / 3.0), 9.0);
    }
    return queries;
}

// P is the class stored in the tree, while the expected distances always come from plain Points,
// so both classes must give identical numbers. A failed ASSERT returns from this function only,
// and the caller goes on to the next cloud.
template <class P> void expectCloudMatchesBruteForce(const Cloud& cloud)
{
    std::vector<P> objects(cloud.points.begin(), cloud.points.end());
    std::vector<const Object*> stored;
    for (const P& p : objects)
        stored.push_back(&p);
    Tree tree;
    ASSERT_TRUE(tree.construct(stored, std::uint32_t(stored.size())));
    for (const Point& q : queriesFor(cloud.points)) {
        // The smallest cloud has 200 points, so even k = 64 fills every slot and the two distance
        // vectors have equal length.
        for (const std::uint32_t k : { 1u, 8u, 64u }) {
            std::vector<const Object*> found(k);
            std::vector<double> distances(k);
            tree.getkNearestNeighbours(k, &q, found.data(), distances.data());
            ASSERT_EQ(distances, bruteForce(cloud.points, q, k)) << cloud.name << " k " << k;
            for (std::uint32_t i = 0; i < k; ++i) {
                ASSERT_NE(found[i], nullptr);
                // Ties may pick a different object than brute force would, so the object is
                // checked by its own distance and not by its address.
                EXPECT_EQ(found[i]->getMinMaxDistance(q), distances[i]) << cloud.name;
            }
            std::sort(found.begin(), found.end());
            EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << cloud.name;
        }
    }
}

} // namespace

TEST(BinarySpacePartitionTree, RandomAndDegenerateCloudsMatchBruteForce)
{
    for (const Cloud& cloud : clouds()) {
        expectCloudMatchesBruteForce<Point>(cloud);
        expectCloudMatchesBruteForce<TaggedPoint>(cloud);
    }
}

// Points with a NaN coordinate lie on neither side of any plane: the build
// leaves them out and no query reports them.
TEST(BinarySpacePartitionTree, PointsWithNaNAreNeverReported)
{
    // One NaN is in x and one in z, so the two bad points fail on different axes.
    std::vector<Point> points { Point(0, 0, 0), Point(std::nan(""), 0, 0), Point(3, 0, 0), Point(0, 0, std::nan("")) };
    Tree tree;
    ASSERT_TRUE(tree.construct(pointers(points), std::uint32_t(points.size())));
    const Point q(0.5, 0, 0);
    const Object* found[4] = {};
    double distances[4] = {};
    // Four neighbours are requested but only two points are usable, so the last two slots must
    // look like missing ones.
    tree.getkNearestNeighbours(4, &q, found, distances);
    EXPECT_EQ(found[0], &points[0]);
    EXPECT_EQ(distances[0], 0.5);
    EXPECT_EQ(found[1], &points[2]);
    EXPECT_EQ(distances[1], 2.5);
    EXPECT_EQ(found[2], nullptr);
    EXPECT_EQ(distances[2], Tree::missingDistance);
    EXPECT_EQ(found[3], nullptr);
}

} // namespace WINVQ_TEST_FILE
