// The probe-ray search against a brute-force quad test of every quad, on a
// curved mesh, and on a mesh whose points are computed rather than stored.

#include "QuadMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace WINVQ_TEST_FILE {

using namespace QuadMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesIntersectionStatus;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIntersectionData;

namespace {

const std::uint32_t sizeU = 60;
const std::uint32_t sizeV = 50;

// A wavy sheet over the (u, v) plane, steep enough that neighbouring quads
// are far from coplanar.
GridMesh wavySheet()
{
    GridMesh mesh;
    mesh.init(Extents(sizeU, sizeV));
    for (std::uint32_t v = 0; v <= sizeV; ++v)
        for (std::uint32_t u = 0; u <= sizeU; ++u)
            mesh.setPoint(GridIndex(int(u), int(v)),
                Point(u * 0.9 + 0.05 * v, v * 1.1, 3.0 * std::sin(u / 7.0) * std::cos(v / 5.0)));
    return mesh;
}

struct Hit {
    GridIndex quad;
    Point point;
    QuadIntersectionData data;
};

// Every quad the ray meets in front of the probe.
std::vector<Hit> bruteForce(const RectMesh& mesh, const Point& probe, const Vector& direction)
{
    std::vector<Hit> hits;
    for (int v = 0; v < int(sizeV); ++v)
        for (int u = 0; u < int(sizeU); ++u) {
            Hit hit { GridIndex(u, v), Point(), QuadIntersectionData() };
            if (mesh.getDoesIntersectQuad(hit.quad, probe, direction, hit.point, &hit.data)
                && hit.data.getDistanceToObject() > 0.0)
                hits.push_back(hit);
        }
    return hits;
}

// The search's answer is the brute force's only hit, with the same point
// and measures to the last bit. A search may give up (the walk has a step
// limit and the start search samples coarsely): misses are counted.
void expectSameAsBruteForce(
    const QuadIndicesIntersectionStatus& status, const std::vector<Hit>& hits, const std::string& what, int& misses)
{
    ASSERT_EQ(hits.size(), 1u) << what;
    if (!status.getIsValid()) {
        ++misses;
        return;
    }
    EXPECT_EQ(status.getIndices(), hits[0].quad) << what;
    EXPECT_EQ(status.getQuadPoint(), hits[0].point) << what;
    EXPECT_EQ(status.getIntersectionData().getDistanceToObject(), hits[0].data.getDistanceToObject()) << what;
    EXPECT_EQ(status.getIntersectionData().getAngleToObjectNormal(), hits[0].data.getAngleToObjectNormal()) << what;
    EXPECT_EQ(status.getIntersectionData().getDistanceSqrToQuadCentre(), hits[0].data.getDistanceSqrToQuadCentre())
        << what;
}

} // namespace

// Rays from above, tilted at most about 17 degrees, meet the sheet once.
// Each is searched cold (start search, then walk), then a ray next to it
// warm (from the quad of the ray before, a few quads away).
TEST(RectMeshSearchRandom, MatchesBruteForceOnACurvedMesh)
{
    GridMesh mesh = wavySheet();
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> across(15.0, 40.0);
    std::uniform_real_distribution<double> along(15.0, 40.0);
    std::uniform_real_distribution<double> tilt(-0.3, 0.3);
    std::uniform_real_distribution<double> height(5.0, 30.0);
    Point probe(across(random), along(random), height(random));
    int misses = 0;
    for (int i = 0; i < 200; ++i) {
        const Vector direction(tilt(random), tilt(random), -1.0);
        const std::vector<Hit> hits = bruteForce(mesh, probe, direction);
        const std::string what = "ray " + std::to_string(i);
        expectSameAsBruteForce(mesh.getIntersectionStatus(probe, direction, true), hits, what + " cold", misses);
        // A nearby ray from the remembered quad (searched again from the
        // start when the walk from there gives up).
        const Point next(probe.getX() + tilt(random) * 5.0, probe.getY() + tilt(random) * 5.0, probe.getZ());
        expectSameAsBruteForce(
            mesh.getIntersection(next, direction), bruteForce(mesh, next, direction), what + " warm", misses);
        probe = Point(across(random), along(random), height(random));
    }
    EXPECT_LE(misses, 4) << "of 400 searches";
}

namespace {
// A mesh whose points are its stored ones moved half a quad along +x: the
// search and the file must see the moved points.
class ShiftedMesh : public GridMesh {
public:
    Point getPoint(const GridIndex& ij) const override { return RectMesh::getPoint(ij) + Vector(0.5, 0.0, 0.0); }
};
} // namespace

TEST(RectMeshSearchRandom, ComputedPointsAreSearchedAndSaved)
{
    ShiftedMesh mesh;
    mesh.init(Extents(20, 20));
    fillFlat(mesh, 20, 20);
    const Point probe(10.25, 4.5, 5.0);
    const Vector down(0, 0, -1);
    // Stored, the point lies over quad 10; moved, over quad 9 (9.5 to 10.5).
    const QuadIndicesIntersectionStatus cold = mesh.getIntersectionStatus(probe, down, true);
    ASSERT_TRUE(cold.getIsValid());
    EXPECT_EQ(cold.getIndices(), GridIndex(9, 4));
    const QuadIndicesIntersectionStatus warm = mesh.getIntersectionStatus(Point(12.75, 4.5, 5.0), down, false);
    ASSERT_TRUE(warm.getIsValid());
    EXPECT_EQ(warm.getIndices(), GridIndex(12, 4));
    Point hit;
    EXPECT_TRUE(mesh.getDoesIntersectQuad(GridIndex(9, 4), probe, down, hit, nullptr));
    EXPECT_FALSE(mesh.getDoesIntersectQuad(GridIndex(10, 4), probe, down, hit, nullptr));

    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    mesh.save(dir.drive("shifted.quads").c_str());
    GridMesh loaded;
    loaded.load(dir.drive("shifted.quads").c_str());
    EXPECT_EQ(loaded.getPoint(GridIndex(3, 7)), Point(3.5, 7.0, 0.0));
    EXPECT_EQ(loaded.getPoint(GridIndex(20, 20)), Point(20.5, 20.0, 0.0));
}

} // namespace WINVQ_TEST_FILE
