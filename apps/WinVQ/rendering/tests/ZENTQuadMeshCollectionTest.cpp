/*
 * Runs the mesh collection on flat plates that each test writes into a temporary folder, so
 * expected positions and cells can be worked out by hand. Files are added first, then finalise()
 * closes the list and fixes centre, scale, cell extent and subsampling step; the lookups by cell,
 * grid point and ray come after that. Several tests go both ways, from a cell to its quad and from
 * a ray or grid point back to the cell, because flips and subsampling have to cancel out over the
 * round trip.
 */
#include "ZENTQuadMeshCollection.h"

#include "ThreeDimensionalAffineMap.h"
#include "ZENTTempFolderTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Collection = ZENTQuadMeshCollection;
using Point = Collection::Point;
using Vector = Collection::Vector;
using UV = Collection::UV;
using UVBox = Collection::UVBox;
using GridIndex = Collection::GridIndex;
using ZENT::Geometry::ThreeDimensional::AffineMap;
using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

// Supplies the plates, the file descriptions and a pick ray whose expected cell is known. The
// plates are real files, so adding them goes through the normal loading path.
class ZENTQuadMeshCollectionTest : public ZENTTempFolderTest {
protected:
    // A flat plate of sizeU x sizeV quads of the given pitch in z = 0, u
    // along +x and v along +y, its first corner at corner; returns the path
    // in drive form.
    std::string writePlate(const std::string& name, int sizeU, int sizeV, double pitch, const Vector& corner = {})
    {
        RectMesh mesh;
        // The plane is given by its side lengths and the pitch, so 6 x 3 quads at pitch 2 make a
        // plate of 12 x 6 units.
        EXPECT_TRUE(mesh.setAsPlane({ sizeU * pitch, sizeV * pitch }, pitch, false, 1024));
        // With an identity linear part the map only shifts the plate by corner and leaves its axes
        // and pitch alone.
        LinearMap identity;
        identity.setAsIdentity();
        mesh.transform(Point(0, 0, 0), AffineMap(identity, corner));
        const std::string path = drivePath(name);
        mesh.save(path.c_str());
        return path;
    }

    // Leaving the box at its default lets the entry take its cells from (0, 0) with the mesh's own
    // size; a given box places it elsewhere in the shared cell grid.
    static Collection::MeshFileInfo info(const std::string& path, UVBox box = {}, bool flipU = false)
    {
        Collection::MeshFileInfo i;
        i.path = path;
        i.uvBox = box;
        i.flipU = flipU;
        return i;
    }

    static void expectNear(const Vector& v, double x, double y, double z, const char* what)
    {
        EXPECT_NEAR(v.getdX(), x, 1e-6) << what;
        EXPECT_NEAR(v.getdY(), y, 1e-6) << what;
        EXPECT_NEAR(v.getdZ(), z, 1e-6) << what;
    }

    // A ray along the surface normal onto the cell's quad, a quarter of the
    // way in from its first corner.
    static bool pickUnder(Collection& c, const UV& cell, UV& picked, bool depthScaling = false)
    {
        Collection::EntryIterator entry;
        GridIndex local;
        // Goes through findMesh, so the collection's flips and step are already applied to local;
        // a cell without a mesh fails here before any ray is cast.
        if (!c.findMesh(cell, entry, local))
            return false;
        const auto& mesh = (*entry)->mesh;
        const auto [a, b] = mesh.getQuadBasis(local);
        // A quarter of the way in keeps the target off the quad's edges, where a neighbour could
        // be hit instead. It also suits subsampled meshes: at step 2 a quad spans two cells, so a
        // quarter of it is half a cell and still lies in the quad's first cell.
        const Point target = mesh.getPoint(local) + (a + b) * 0.25;
        const Vector n = mesh.getQuadUnitNormalVector(local, true);
        // The ray starts 5 model units off the surface along the normal and runs straight back
        // onto the target.
        return c.pickUV(target + n * 5.0, n * -1.0, picked, depthScaling);
    }
};

} // namespace

// The step is the smallest whole number whose square is at least the number of budgets begun, and
// never below 1. With a budget of 0x40000 = 262144 quads, 1048576 is exactly 4 budgets and gives
// 2; one quad more begins a fifth, whose root of about 2.24 rounds up to 3.
TEST(ZENTQuadMeshCollectionStep, StepGrowsWithTheSquareRootOfTheExcess)
{
    const struct {
        std::uint64_t total;
        std::uint32_t step;
    } cases[] = {
        { 0, 1 }, // nothing loaded: no subsampling
        { 1, 1 }, { 262144, 1 }, { 262145, 2 }, // two budgets
        { 1048576, 2 }, { 1048577, 3 }, // five budgets
        { 262144ull * 9, 3 }, { 262144ull * 9 + 1, 4 }, { 262144ull * 100000, 317 }, // beyond 32 bits of quads
    };
    for (const auto& c : cases)
        EXPECT_EQ(Collection::getStepForQuads(c.total, 0x40000), c.step) << c.total;
}

TEST_F(ZENTQuadMeshCollectionTest, FinalisingNormalisesIntoTheCamerasModelSpace)
{
    Collection c;
    ASSERT_TRUE(c.addMeshFile(info(writePlate("a.quads", 10, 4, 1.0))));
    // This plate covers x from 10 to 22 and touches the first one in space, but its box starts at
    // u = 12, so cells 10 and 11 belong to neither mesh. Position in space and place in the cell
    // grid are independent.
    ASSERT_TRUE(c.addMeshFile(info(writePlate("b.quads", 6, 3, 2.0, Vector(10, 0, 0)), UVBox({ 12, 0 }, { 6, 3 }))));
    // Added files do not count as meshes until finalise() has run.
    EXPECT_EQ(c.getNumberOfMeshes(), 0u);
    ASSERT_TRUE(c.finalise());
    // A second call succeeds and leaves the two meshes as they are, whereas adding another file
    // afterwards is refused.
    EXPECT_TRUE(c.finalise());
    EXPECT_EQ(c.getNumberOfMeshes(), 2u);
    EXPECT_FALSE(c.addMeshFile(info(writePlate("late.quads", 2, 2, 1.0))));

    // Box 0..22 x 0..6: longest side 22 becomes 12, centred on the origin.
    EXPECT_DOUBLE_EQ(c.getScale(), 12.0 / 22.0);
    const Point centre = c.getCentre();
    EXPECT_NEAR(centre.getX(), 11.0, 1e-6);
    EXPECT_NEAR(centre.getY(), 3.0, 1e-6);
    const Point origin = c.getNormalisedPoint(centre);
    EXPECT_NEAR(origin.getX(), 0.0, 1e-6);
    // Normalising subtracts the centre and then scales: (22 - 11) * 12 / 22 = 6, half of the
    // longest side.
    const Point far = c.getNormalisedPoint(Point(22, 6, 0));
    EXPECT_NEAR(far.getX(), 6.0, 1e-6);

    // Cells: the first from (0, 0) with its own size, the second as given.
    EXPECT_EQ(c.getUVExtent().getdU(), 18u);
    EXPECT_EQ(c.getUVExtent().getdV(), 4u);
    EXPECT_EQ(c.getStep(), 1u);

    // The entry's mesh points are in model space.
    Point p;
    Vector u;
    Vector v;
    Vector n;
    ASSERT_TRUE(c.getSurfacePointAndAxes(UV(2, 1), p, u, v, n));
    EXPECT_NEAR(p.getX(), (2.0 - 11.0) * 12.0 / 22.0, 1e-5);
    EXPECT_NEAR(p.getY(), (1.0 - 3.0) * 12.0 / 22.0, 1e-5);
}

TEST_F(ZENTQuadMeshCollectionTest, AFileThatCannotBeLoadedStaysUnbounded)
{
    const std::string plate = writePlate("a.quads", 4, 2, 1.0, Vector(100, 50, 0));
    Collection c;
    // The failed load is reported, yet the entry is kept: the count below is 2, not 1.
    EXPECT_FALSE(c.addMeshFile(info(drivePath("gone.quads"))));
    ASSERT_TRUE(c.addMeshFile(info(plate)));
    ASSERT_TRUE(c.finalise());
    EXPECT_EQ(c.getNumberOfMeshes(), 2u);
    // Only the plate is bounded: its centre, not one pulled towards the origin.
    EXPECT_NEAR(c.getCentre().getX(), 102.0, 1e-5);
    EXPECT_NEAR(c.getCentre().getY(), 51.0, 1e-5);
    EXPECT_DOUBLE_EQ(c.getScale(), 3.0);

    Collection empty;
    ASSERT_TRUE(empty.finalise());
    EXPECT_EQ(empty.getScale(), 1.0); // a longest side of 0
    EXPECT_EQ(empty.getStep(), 1u);
}

TEST_F(ZENTQuadMeshCollectionTest, CellsFindTheirMeshFirstAddedFirst)
{
    Collection c;
    ASSERT_TRUE(c.addMeshFile(info(writePlate("a.quads", 10, 4, 1.0))));
    ASSERT_TRUE(c.addMeshFile(info(writePlate("b.quads", 6, 6, 1.0), UVBox({ 8, 2 }, { 6, 6 }))));
    ASSERT_TRUE(c.finalise());
    Collection::EntryIterator entry;
    GridIndex local;
    // The first plate covers u 0 to 9 and v 0 to 3, the second u 8 to 13 and v 2 to 7. Cell (9, 3)
    // lies in both and goes to the one added first; (10, 3) is only in the second, at (10 - 8, 3 -
    // 2) = (2, 1).
    ASSERT_TRUE(c.findMesh(UV(9, 3), entry, local));
    EXPECT_EQ(entry, c.getMeshesBegin());
    EXPECT_EQ(local, GridIndex(9, 3));
    ASSERT_TRUE(c.findMesh(UV(10, 3), entry, local));
    EXPECT_EQ(entry, c.getMeshesBegin() + 1);
    EXPECT_EQ(local, GridIndex(2, 1));
    // Inside the overall extent but below the first plate and left of the second: being within the
    // extent does not mean that a cell has a mesh.
    EXPECT_FALSE(c.findMesh(UV(0, 4), entry, local));
    EXPECT_FALSE(c.findMesh(UV(14, 0), entry, local));

    // Back from the entry's grid point to the cell.
    UV uv;
    ASSERT_TRUE(c.getUVOfEntryPoint(c.getMeshesBegin() + 1, GridIndex(2, 1), true, uv));
    EXPECT_EQ(uv, UV(10, 3));
    // The second plate's quads run from 0 to 5 in u, so 6 is one past the last. On refusal the
    // output is set to (0, 0) instead of keeping the earlier result, so callers must test the
    // return value.
    EXPECT_FALSE(c.getUVOfEntryPoint(c.getMeshesBegin() + 1, GridIndex(6, 0), false, uv));
    EXPECT_EQ(uv, UV(0, 0));

    // By mesh object, then by short name for another object of that file.
    ASSERT_TRUE(c.getUVOfMeshPoint(&(*c.getMeshesBegin())->mesh, GridIndex(4, 1), true, uv));
    EXPECT_EQ(uv, UV(4, 1));
    // A separately loaded object has a different address from the collection's own copy, so only
    // the file name can match it.
    RectMesh sameFile;
    sameFile.load(drivePath("b.quads").c_str());
    ASSERT_TRUE(c.getUVOfMeshPoint(&sameFile, GridIndex(0, 0), true, uv));
    EXPECT_EQ(uv, UV(8, 2));
    RectMesh other;
    EXPECT_FALSE(c.getUVOfMeshPoint(&other, GridIndex(0, 0), true, uv));
}

TEST_F(ZENTQuadMeshCollectionTest, CollectionFlipsMirrorCellsBeforeTheSearch)
{
    Collection c;
    ASSERT_TRUE(c.addMeshFile(info(writePlate("a.quads", 10, 4, 1.0))));
    ASSERT_TRUE(c.finalise());
    c.setFlipFlags(true, false);
    // Each flag starts at the opposite of the expected value, which shows that both outputs are
    // written.
    bool flipU = false;
    bool flipV = true;
    c.getFlipFlags(flipU, flipV);
    EXPECT_TRUE(flipU);
    EXPECT_FALSE(flipV);
    // Mirrored within the collection's 10 cells: 10 - 1 - 2 = 7. The v part stays because only u
    // is flipped.
    EXPECT_EQ(c.flipUV(UV(2, 1)), UV(7, 1));
    Collection::EntryIterator entry;
    GridIndex local;
    ASSERT_TRUE(c.findMesh(UV(2, 1), entry, local));
    EXPECT_EQ(local, GridIndex(7, 1));
    UV uv;
    // The way back undoes the flip, so the quad at 7 is reported as cell 2; the ray pick must
    // agree with it.
    ASSERT_TRUE(c.getUVOfEntryPoint(entry, local, true, uv));
    EXPECT_EQ(uv, UV(2, 1));
    UV picked;
    ASSERT_TRUE(pickUnder(c, UV(2, 1), picked));
    EXPECT_EQ(picked, UV(2, 1));
}

TEST_F(ZENTQuadMeshCollectionTest, SurfaceAxesFollowTheCellsAndTheOuterSide)
{
    // Each flip reverses the u axis once, so the expected sign is the product of the two.
    const struct {
        bool collectionFlipU;
        bool entryFlipU;
        double uAxisX;
    } cases[] = {
        { false, false, 1.0 }, { true, false, -1.0 }, { false, true, -1.0 },
        { true, true, 1.0 }, // the two flips cancel
    };
    const std::string plate = writePlate("a.quads", 10, 4, 1.0);
    for (const auto& k : cases) {
        Collection c;
        ASSERT_TRUE(c.addMeshFile(info(plate, {}, k.entryFlipU)));
        ASSERT_TRUE(c.finalise());
        c.setFlipFlags(k.collectionFlipU, false);
        Point p;
        Vector u;
        Vector v;
        Vector n;
        ASSERT_TRUE(c.getSurfacePointAndAxes(UV(3, 1), p, u, v, n));
        expectNear(u, k.uAxisX, 0, 0, "u axis");
        // The plate's quads face +z: the normal is turned to that side, v with it.
        expectNear(n, 0, 0, 1, "normal");
        // The normal stays on the outer side, so v has to turn whenever u does to keep u, v and
        // normal right-handed: with u = (-1, 0, 0) and normal (0, 0, 1), v is (0, -1, 0).
        expectNear(v, 0, k.uAxisX, 0, "v axis");
        UV picked;
        ASSERT_TRUE(pickUnder(c, UV(3, 1), picked)) << k.collectionFlipU << k.entryFlipU;
        EXPECT_EQ(picked, UV(3, 1)) << k.collectionFlipU << k.entryFlipU;
    }

    // A cell whose neighbour along the axes is off the grid, and no cell.
    Collection c;
    ASSERT_TRUE(c.addMeshFile(info(plate)));
    ASSERT_TRUE(c.finalise());
    Point p;
    Vector u;
    Vector v;
    Vector n;
    EXPECT_FALSE(c.getSurfacePointAndAxes(UV(3, 0), p, u, v, n)); // its v neighbour is row -1
    EXPECT_FALSE(c.getSurfacePointAndAxes(UV(10, 2), p, u, v, n)); // no cell
}

TEST_F(ZENTQuadMeshCollectionTest, LargePartsAreSubsampledAndStillPickTheirCells)
{
    Collection c;
    ASSERT_TRUE(c.addMeshFile(info(writePlate("big.quads", 600, 600, 1.0))));
    ASSERT_TRUE(c.finalise());
    // 600 x 600 = 360000 quads is more than one budget of 262144 but less than four, so the step
    // is 2 and 300 quads remain along each side.
    EXPECT_EQ(c.getStep(), 2u);
    const auto& mesh = (*c.getMeshesBegin())->mesh;
    EXPECT_EQ(mesh.getExtents().getdU(), 300u);
    EXPECT_EQ(c.getSubsampledUVExtent().getdU(), 300u);
    Collection::EntryIterator entry;
    GridIndex local;
    // Cells are divided by the step and rounded down: (101, 51) shares quad (50, 25) with (100,
    // 50).
    ASSERT_TRUE(c.findMesh(UV(101, 51), entry, local));
    EXPECT_EQ(local, GridIndex(50, 25));
    UV picked;
    // The ray hits half a cell into the doubled quad, so the answer is the even cell (100, 50).
    // The pick therefore resolves cells within a quad; starting from (101, 51) would give the same
    // ray.
    ASSERT_TRUE(pickUnder(c, UV(100, 50), picked));
    EXPECT_EQ(picked, UV(100, 50));

    // A ray missing the part picks nothing.
    EXPECT_FALSE(c.pickUV(Point(100, 100, 5), Vector(0, 0, -1), picked, false));
}

TEST_F(ZENTQuadMeshCollectionTest, DepthScalingScalesPointsByTheirDepthAndTheScopeRestoresIt)
{
    ZENTDynamicLinearScaleRectMesh mesh;
    mesh.load(writePlate("a.quads", 4, 4, 1.0, Vector(0, 0, 2)).c_str());
    const GridIndex ij(3, 2);
    // The qualified call bypasses the scaling override and reads the point as it is stored.
    const Point stored = mesh.RectMesh::getPoint(ij);
    ZENTRenderPipelineTransforms camera;
    mesh.setRenderTransforms(camera);
    // Setting the camera alone changes nothing; points move only once depth scaling is switched
    // on.
    Point p = mesh.getPoint(ij);
    EXPECT_EQ(p.getX(), stored.getX());
    EXPECT_EQ(p.getY(), stored.getY());
    EXPECT_EQ(p.getZ(), stored.getZ());
    mesh.setDepthScaling(true);
    p = mesh.getPoint(ij);
    // The constant is 4095/4096, which cancels the 4096/4095 in the depth and leaves 1 - 13/14 =
    // 1/14. The depth is taken from the stored point, not from the scaled one.
    const double s = 1.0 - 0.999755859375 * camera.getDepth(stored);
    EXPECT_NEAR(p.getX(), s * stored.getX(), 1e-6);
    EXPECT_NEAR(p.getZ(), s * stored.getZ(), 1e-6);
    // Depth 14 from the eye: (4096/4095)(13/14), so s is about 1/14.
    EXPECT_NEAR(s, 1.0 / 14.0, 1e-3);

    Collection c;
    ASSERT_TRUE(c.addMeshFile(info(drivePath("a.quads"))));
    ASSERT_TRUE(c.finalise());
    c.setRenderTransforms(camera);
    {
        // The scope switches the flag on the collection and on its mesh together, and puts both
        // back when the block ends.
        const Collection::DepthScalingScope scope(c, true);
        EXPECT_TRUE(c.getDepthScaling());
        EXPECT_TRUE((*c.getMeshesBegin())->mesh.getDepthScaling());
    }
    EXPECT_FALSE(c.getDepthScaling());
    EXPECT_FALSE((*c.getMeshesBegin())->mesh.getDepthScaling());
    UV picked;
    ASSERT_TRUE(pickUnder(c, UV(1, 1), picked));
    EXPECT_EQ(picked, UV(1, 1));
    // The pick was asked for without depth scaling and leaves the flag as it was.
    EXPECT_FALSE(c.getDepthScaling());

    // Clearing also undoes finalising: the scale drops to 0 and files can be added again.
    c.clear();
    EXPECT_EQ(c.getNumberOfMeshes(), 0u);
    EXPECT_EQ(c.getMeshesBegin(), c.getMeshesEnd());
    EXPECT_EQ(c.getScale(), 0.0);
    EXPECT_TRUE(c.addMeshFile(info(drivePath("a.quads"))));
}
