/*
 * Checks how a mesh is grown from a bare point cloud: which triangle starts it, how the next
 * vertex is picked, and whether the result is one connected sheet with consistent facing. Most
 * cases run the whole construction and inspect the triangles, walking across shared sides to
 * measure connectivity. The last one calls the candidate search directly on hand-made lists,
 * because ties and list trimming are hard to provoke through a full cloud.
 */
#include "TriMeshTestSupport.h"

#include "PointCloud.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <set>

namespace WINVQ_TEST_FILE {

using namespace TriMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::PointCloud::Cloud;

namespace {

// About a hundred points on the plane z = 0: a jittered 10 x 10 grid.
Cloud planeCloud(unsigned seed)
{
    std::mt19937 random(seed);
    // Grid neighbours stay at least 1 - 2 * 0.2 = 0.6 apart, so no two points coincide.
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    Cloud cloud;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            cloud.addPoint(Point(i + jitter(random), j + jitter(random), 0.0));
    return cloud;
}

// The triangles reachable from `start` through shared sides.
std::size_t pieceSize(const Triangle* start)
{
    std::set<const Triangle*> seen { start };
    std::queue<const Triangle*> todo;
    todo.push(start);
    while (!todo.empty()) {
        const Triangle* t = todo.front();
        todo.pop();
        for (std::uint32_t i = 0; i < 3; ++i) {
            const Triangle* n = t->getAdjacentTriangle(i);
            // A null neighbour marks a boundary side. The insert succeeds only on the first visit,
            // so each triangle is queued once and the walk ends even around closed rings.
            if (n != nullptr && seen.insert(n).second)
                todo.push(n);
        }
    }
    return seen.size();
}

} // namespace

TEST(TriMeshConstruct, PlaneCloudBecomesOnePieceFacingUp)
{
    for (unsigned seed : { 1u, 2u, 3u }) {
        Mesh mesh;
        mesh.construct(planeCloud(seed));
        ASSERT_EQ(mesh.getNumberOfVertices(), 100u);
        for (std::uint32_t v = 0; v < 100; ++v)
            EXPECT_TRUE(mesh.getIsVertexAttached(v)) << v;
        Mesh::TriangleList list;
        Mesh::TriangleList::iterator first, last;
        mesh.getTriangles(list, first, last);
        // With 36 rim points a full triangulation has 2 * 100 - 2 - 36 = 162 triangles, so 100 is
        // a loose floor. Stopping here also keeps *first below valid.
        ASSERT_GT(last - first, 100) << seed;
        for (auto it = first; it != last; ++it) {
            const Edge e = (*it)->getEdge(0);
            EXPECT_GT(e.N().getdZ(), 0.999) << seed;
            // Neighbours agree on the shared side.
            for (std::uint32_t i = 0; i < 3; ++i) {
                const Edge side = (*it)->getEdge(i);
                if (!side.isBoundary()) {
                    EXPECT_EQ(side.sym().org(), side.dest());
                    EXPECT_EQ(side.sym().sym(), side);
                }
            }
        }
        // The walk from one triangle must reach as many as the mesh lists; a smaller number means
        // separate pieces.
        EXPECT_EQ(pieceSize(*first), std::size_t(last - first)) << seed;
    }
}

TEST(TriMeshConstruct, SeedIsTheClosestPairFacingUp)
{
    Cloud cloud = planeCloud(4);
    // Points 5 and 9 become the closest pair.
    Cloud moved;
    // Rebuilding in the original order keeps the indices. The new gap of 0.01 is well under the
    // 0.59 or more between other pairs.
    for (std::uint32_t i = 0; i < cloud.getNumberOfPoints(); ++i)
        moved.addPoint(
            i == 9 ? Point(cloud.getPoint(5).getX() + 0.01, cloud.getPoint(5).getY(), 0.0) : cloud.getPoint(i));
    Mesh mesh;
    mesh.construct(moved);
    // Relies on the starting triangle being at the front of vertex 5's list.
    const Triangle* seed = MeshInspector::vertexTriangles(mesh, 5).front();
    std::uint32_t a, b, c;
    seed->getVertexIndices(a, b, c);
    EXPECT_EQ(a, 5u);
    EXPECT_EQ(b, 9u);
    EXPECT_GT(seed->getEdge(0).N().getdZ(), 0.0);
}

TEST(TriMeshConstruct, CloudSeenEdgeOnCannotStart)
{
    Cloud cloud;
    // With y = 0 throughout, a triangle's normal can only lie along y, so none has the upward z
    // part a start needs.
    for (int i = 0; i < 70; ++i)
        cloud.addPoint(Point(i * 0.5, 0.0, i % 7));
    Mesh mesh;
    EXPECT_EQ(errorText([&] { mesh.construct(cloud); }), "Cannot add floating triangle");
}

TEST(TriMeshConstruct, SmallCloudEnds)
{
    Cloud cloud;
    for (const Point& p : { Point(0, 0, 0), Point(0.9, 0, 0), Point(0.5, 1, 0), Point(2, 0.2, 0), Point(1.5, 1.5, 0),
             Point(-0.5, 1.2, 0), Point(0, 0, 0) }) // the last a copy of the first
        cloud.addPoint(p);
    Mesh mesh;
    mesh.construct(cloud);
    for (std::uint32_t v = 0; v < 6; ++v)
        EXPECT_TRUE(mesh.getIsVertexAttached(v)) << v;
    // The copy keeps its own vertex number but joins no triangle, while vertex 0 at the same
    // position does.
    EXPECT_FALSE(mesh.getIsVertexAttached(6));
}

// Candidate search for the triangle (0, 1, c) on the far side of 1 -> 0.
TEST(TriMeshConstruct, CandidateSearch)
{
    Mesh mesh;
    for (const Point& p : { Point(0, 0, 0), Point(1, 0, 0), Point(2, 0, 0), Point(0.5, 1, 0), Point(0.5, 1, 0),
             Point(0.5, -0.5, 0), Point(0.5, 3, 0) })
        MeshInspector::addVertex(mesh, p);
    // 2 is collinear, 5 faces down, 3 and 4 tie (4 is earlier), 6 is worse.
    MeshInspector::CandidateLists lists { { 2, 5, 6, 4, 3, 1 }, { 0, 4, 3, 2 }, {}, {}, {}, {}, {} };
    // Each count gives the live length of the list with the same index; entries past it are
    // ignored.
    MeshInspector::CandidateCounts counts { 6, 4, 0, 0, 0, 0, 0 };
    std::uint32_t chosen = 99;
    double value = 0;
    bool floating = false;
    // Circumradii with side 0-1 are 0.5 for 5, 0.625 for 3 and 4, and about 1.54 for 6. Vertex 5
    // would win on size, so only its facing rules it out.
    ASSERT_TRUE(MeshInspector::getMinrTSqr(mesh, 0, 1, lists, counts, Vector(0, 0, 1), chosen, value, &floating));
    EXPECT_EQ(chosen, 4u);
    EXPECT_TRUE(floating);
    // A successful search trims the lists: vertex 0 loses 1, the other end of the side, and vertex
    // 1 loses the chosen 4. The remaining entries keep their order, which decides later ties.
    EXPECT_EQ(counts[0], 5u);
    EXPECT_EQ(std::vector<std::uint32_t>(lists[0].begin(), lists[0].begin() + counts[0]),
        std::vector<std::uint32_t>({ 2, 5, 6, 4, 3 }));
    EXPECT_EQ(counts[1], 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(lists[1].begin(), lists[1].begin() + counts[1]),
        std::vector<std::uint32_t>({ 0, 3, 2 }));

    // Facing the other way only 5 remains usable.
    ASSERT_TRUE(MeshInspector::getMinrTSqr(mesh, 0, 1, lists, counts, Vector(0, 0, -1), chosen, value, nullptr));
    // This search runs on the lists as the first one left them; 5 is still among the live entries
    // of vertex 0.
    EXPECT_EQ(chosen, 5u);
    // Nothing usable: outputs untouched.
    MeshInspector::CandidateLists none { { 2 }, {}, {}, {}, {}, {}, {} };
    MeshInspector::CandidateCounts noneCounts { 1, 0, 0, 0, 0, 0, 0 };
    // 42 is a marker that no candidate could produce, so finding it again proves the failed search
    // wrote nothing.
    chosen = 42;
    EXPECT_FALSE(MeshInspector::getMinrTSqr(mesh, 0, 1, none, noneCounts, Vector(0, 0, 1), chosen, value, nullptr));
    EXPECT_EQ(chosen, 42u);
    EXPECT_EQ(noneCounts[0], 1u);
}

} // namespace WINVQ_TEST_FILE
