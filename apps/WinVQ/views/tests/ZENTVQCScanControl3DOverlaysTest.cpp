// The C-scan view's 3-D overlay objects on a flat test plate: the lifted
// patches of the measurement shapes (capacities with their reserve, cells
// on missing quads left out, rebuilt only on a change or a new colour
// pair), removals queued by the sphere (also while it holds its shape
// mutex) and applied by the next update, the handle discs, the probe
// footprints and the calibration arrow on a missing quad.

#include "CScan3DTestSupport.h"

#include "ZENTMutex.h"
#include "ZENTVQPolygonDefectPrimitive.h"

#include "QuadIntersectionData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;

// The Direct3D object, noting what is written into it.
class NotingRenderObject : public ZENTIndexedTriangleRenderObjectD3D {
public:
    // Counts attempts, refused ones included. A refusal returns before the notes are cleared, so
    // they still describe the last writing; otherwise each lock starts them afresh.
    bool lockPoints() override
    {
        ++m_vertexLocks;
        if (s_refuseLocks) {
            return false;
        }
        m_positions.clear();
        m_normals.clear();
        m_diffuse.clear();
        return ZENTIndexedTriangleRenderObjectD3D::lockPoints();
    }
    // This and the two setters below note the value and pass it on, so the real object is filled
    // as usual and can still be drawn.
    void setVertexPosition(const Point& position) override
    {
        m_positions.push_back(position);
        ZENTIndexedTriangleRenderObjectD3D::setVertexPosition(position);
    }
    void setVertexNormal(const Vector& normal) override
    {
        m_normals.push_back(normal);
        ZENTIndexedTriangleRenderObjectD3D::setVertexNormal(normal);
    }
    void setVertexDiffuse(const ZENTRGBA& colour) override
    {
        m_diffuse.push_back(colour);
        ZENTIndexedTriangleRenderObjectD3D::setVertexDiffuse(colour);
    }

    // Tests compare this with an earlier reading: one more lock means the patch was written once
    // more, an equal count that it was left alone.
    int m_vertexLocks = 0;
    std::vector<Point> m_positions;
    std::vector<Vector> m_normals;
    std::vector<ZENTRGBA> m_diffuse;
    // Static because the view makes the objects itself: a test has no pointer to an object before
    // its first lock, which is the one it may want refused.
    static inline bool s_refuseLocks = false;
};

class ZENTVQCScanControl3DOverlays : public CScan3DShapeFixture {
protected:
    ZENTVQCScanControl3DOverlays()
        : CScan3DShapeFixture(false)
    {
        // Registered before a view makes any overlay. The view's render objects then come out as
        // the noting kind, on which noted() and its cast depend.
        m_registry.add<ZENTIndexedTriangleRenderObject3D, NotingRenderObject>();
    }

    void TearDown() override
    {
        // Reset here as well as in the test, since a failed assertion leaves a test early and the
        // static flag would spill into the next one.
        NotingRenderObject::s_refuseLocks = false;
        CScan3DShapeFixture::TearDown();
    }

    // A polygon through the given cells.
    ZENTVQDefectPrimitive* addPolygon(const std::vector<ZENTPoint2>& vertices)
    {
        auto* polygon = new ZENTVQPolygonDefectPrimitive;
        polygon->allocatePoints();
        // Each vertex takes four values, with x at 4h and y at 4h + 2: vertex 2 writes the values
        // 8 and 10.
        for (std::uint32_t h = 0; h < vertices.size(); ++h) {
            polygon->setValue(4 * h, vertices[h].getX());
            polygon->setValue(4 * h + 2, vertices[h].getY());
        }
        // The first vertex is repeated to close the outline. With four vertices it goes to the
        // values 16 and 18, and the vertex count must still be 4, without the closing point.
        polygon->setValue(4 * static_cast<std::uint32_t>(vertices.size()), vertices.front().getX());
        polygon->setValue(4 * static_cast<std::uint32_t>(vertices.size()) + 2, vertices.front().getY());
        EXPECT_EQ(polygon->getNumberOfVertices(), vertices.size());
        return addShape(polygon);
    }

    // The index must be below the collection's size, as nothing here checks it. An object of
    // another kind gives a null pointer.
    static NotingRenderObject* noted(ZENTIndexedTriangleRenderObject3DCollection& collection, std::uint32_t i)
    {
        return dynamic_cast<NotingRenderObject*>(*(collection.begin() + static_cast<std::ptrdiff_t>(i)));
    }

    // A copy of the pointers, so that a later comparison shows which objects were kept, moved or
    // dropped, and not just how many there are.
    static std::vector<ZENTIndexedTriangleRenderObject3D*> objects(
        const ZENTIndexedTriangleRenderObject3DCollection& collection)
    {
        return std::vector<ZENTIndexedTriangleRenderObject3D*>(collection.begin(), collection.end());
    }

    ZENTVQCScanControlScene& scene() { return Control::getScene(); }
};

TEST_F(ZENTVQCScanControl3DOverlays, ATenCellOutlineReservesHalfAgainAndLiftsASquarePerCellOnAValidQuad)
{
    // The quads (12, v) and (13, v) are missing.
    configurePart(100, 40, "", [](int u, int) { return u == 12 || u == 13; });
    Control* view = mappedView();
    // The outline has ten cells in row 10, and it crosses the missing columns 12 and 13, which
    // leaves eight cells to draw.
    ZENTVQDefectPrimitive* line = addLine(10, 20, 10);
    std::vector<ZENTPoint2> cells;
    line->getOutlineCells(cells);
    ASSERT_EQ(cells.size(), 10u);
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    ASSERT_EQ(scene().shapeOverlayObjects.size(), 1u);
    NotingRenderObject* object = noted(scene().shapeOverlayObjects, 0);
    // The room is reckoned from all ten cells: 10 * 4 = 40 vertices and half again make 60, plus 1
    // is 61; 10 * 2 = 20 triangles become 30, plus 1 is 31. The counts cover only the eight valid
    // cells: 32 vertices and 16 triangles.
    EXPECT_EQ(object->getVertexCapacity(0), 61u);
    EXPECT_EQ(object->getTriangleCapacity(0), 31u);
    EXPECT_EQ(object->getVertexCount(0), 32u);
    EXPECT_EQ(object->getTriangleCount(0), 16u);
    EXPECT_EQ(object->getIsDynamic(), 1u);
    EXPECT_EQ(object->getVertexFormat(), ZENTRenderObject3D::formatColoured);
    EXPECT_TRUE(object->getIsVisible());
    // Lifted by twice the part's scale along the quad's normal.
    const double lift = 2.0 * scene().partSurface.getScale();
    ASSERT_EQ(object->m_positions.size(), 32u);
    // On a flat plate the normal runs along z, so the lift shows in z alone. The sign is left open
    // here and enters the expected height through the normal itself.
    const Vector3 normal = object->m_normals.front();
    EXPECT_NEAR(std::abs(normal.getdZ()), 1.0, 1e-9);
    const double plate = surfacePoint(Cell(10, 10)).getZ();
    for (const Point3& p : object->m_positions) {
        EXPECT_NEAR(p.getZ() - plate, lift * normal.getdZ(), 1e-5);
    }
    // The shape's colour (index 0: normal red, nothing selected).
    EXPECT_EQ(object->m_diffuse.front(), ZENTRGBA(0xFFC00000u));

    // Unchanged: not written again; moved: written again in place.
    const int locks = object->m_vertexLocks;
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(object->m_vertexLocks, locks);
    // One row further on the outline is just as long, so the reserved room suffices: one more
    // lock, and the same object still at position 0.
    line->moveBy(ZENTSize2M(0, 1, 8));
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(object->m_vertexLocks, locks + 1);
    EXPECT_EQ(noted(scene().shapeOverlayObjects, 0), object);
}

TEST_F(ZENTVQCScanControl3DOverlays, AMeshWithFlippedNormalsGetsItsPatchesAndArrowsOnTheOtherSide)
{
    configurePart(100, 40, "FlipNormals = true\r\n");
    Control* view = mappedView();
    addLine(10, 14, 10);
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    NotingRenderObject* object = noted(scene().shapeOverlayObjects, 0);
    ASSERT_FALSE(object->m_normals.empty());
    // The normal's sign is fixed here, unlike in the test before: the patch must lie below the
    // plate.
    EXPECT_NEAR(object->m_normals.front().getdZ(), -1.0, 1e-9);
    const double plate = surfacePoint(Cell(10, 10)).getZ();
    EXPECT_LT(object->m_positions.front().getZ(), plate);

    view->placeCellArrow(1, Cell(20, 20), scene().cursorArrowObjects);
    ASSERT_EQ(scene().cursorArrowObjects.size(), 1u);
    // The arrow stands off the surface on the same side as the patches.
    double lowest = 0.0;
    // Starts at 0, the plate's own height, so it stays 0 if no vertex of the arrow lies below. The
    // limit of -0.1 asks for a clear distance and not a rounding error.
    for (const Point3& p : noted(scene().cursorArrowObjects, 0)->m_positions) {
        lowest = std::min(lowest, double(p.getZ()) - plate);
    }
    EXPECT_LT(lowest, -0.1);
}

TEST_F(ZENTVQCScanControl3DOverlays, ANewColourPairRebuildsEveryPatch)
{
    configurePart();
    Control* view = mappedView();
    addLine(10, 14, 10);
    addLine(10, 14, 20);
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    ASSERT_EQ(scene().shapeOverlayObjects.size(), 2u);
    // The shapes do not move between the two updates, so any further lock comes from the new
    // colour index alone.
    const int first = noted(scene().shapeOverlayObjects, 0)->m_vertexLocks;
    const int second = noted(scene().shapeOverlayObjects, 1)->m_vertexLocks;
    storeLong(Control::defectPrimitiveColourIndexSetting, 1);
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(noted(scene().shapeOverlayObjects, 0)->m_vertexLocks, first + 1);
    EXPECT_EQ(noted(scene().shapeOverlayObjects, 1)->m_vertexLocks, second + 1);
    EXPECT_EQ(noted(scene().shapeOverlayObjects, 1)->m_diffuse.front(), ZENTRGBA(0xFF00C000u));
    // The first colour of the cached pair is the one the unselected patches have just been given.
    EXPECT_EQ(view->getCachedShapeColours(), (std::array<std::uint32_t, 2> { 0xFF00C000u, 0xFFFF00FFu }));
}

TEST_F(ZENTVQCScanControl3DOverlays, DeletingShapeTwoOfFiveMovesTheLaterObjectsDownEvenWhileTheSphereHoldsItsMutex)
{
    configurePart();
    Control* view = mappedView();
    for (int v = 0; v < 5; ++v) {
        // Five lines in the rows 5, 10, 15, 20 and 25, one object each, so an object's position
        // equals its shape's index.
        addLine(10, 14, 5 + 5 * v);
    }
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    const std::vector<ZENTIndexedTriangleRenderObject3D*> before = objects(scene().shapeOverlayObjects);
    ASSERT_EQ(before.size(), 5u);
    // Set by hand so that the removal has something to reset; the check for 0 after the update
    // would otherwise prove nothing.
    scene().shapeSelection.editModeA = 2;

    // The sphere deletes shape 2 on another thread, holding its mutex
    // across the call, while this thread holds the view's locks.
    std::future<std::chrono::milliseconds> deleting;
    {
        ZENTControlRR::Lock renderLock(view);
        Control::ViewLock viewLock;
        // The future is declared outside this block because its destructor waits for the thread.
        // Should the wait below fail, the view's locks are let go first and the thread can finish.
        deleting = std::async(std::launch::async, [this, view] {
            const auto start = std::chrono::steady_clock::now();
            ZENTMutexLock shapes(m_cScanSphere.getDefectPrimitivesMutex(), -1);
            m_cScanSphere.m_shapes.removeAt(2);
            m_cScanSphere.m_shapes.decrementCount();
            // Called with the shape mutex held while the other thread keeps the view's locks. If
            // the call waited for one of those, neither side could go on, so it may only queue the
            // removal.
            view->removeShapeOverlay(2);
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        });
        ASSERT_EQ(deleting.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "deadlock";
    }
    // Well under the five seconds or so that an update waits for a held shape mutex, so a call
    // that got through only after such a wait fails here.
    EXPECT_LT(deleting.get().count(), 4000);
    // Nothing changes before the next update.
    EXPECT_EQ(objects(scene().shapeOverlayObjects), before);
    // The update applies the queue: the objects of shapes 3 and 4 move down to the positions 2 and
    // 3 and keep their identity, instead of being made again.
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(objects(scene().shapeOverlayObjects),
        (std::vector<ZENTIndexedTriangleRenderObject3D*> { before[0], before[1], before[3], before[4] }));
    EXPECT_EQ(scene().shapeSelection.editModeA, 0);

    // A removal beyond the objects changes nothing; clearing removes all.
    view->removeShapeOverlay(7);
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(scene().shapeOverlayObjects.size(), 4u);
    view->clearShapeOverlays();
    // The sphere's list is emptied as well; with its four shapes still there, the update would
    // make objects for them again.
    m_cScanSphere.m_shapes.setSize(0);
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_TRUE(scene().shapeOverlayObjects.empty());
}

TEST_F(ZENTVQCScanControl3DOverlays, AShapeMutexHeldElsewhereLeavesTheObjectsAsTheyAre)
{
    configurePart();
    Control* view = mappedView();
    addLine(10, 14, 10);
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    ASSERT_EQ(scene().shapeOverlayObjects.size(), 1u);
    // Added after the first update, so the object count tells whether an update got to read the
    // shapes: 1 if not, 2 if so.
    addLine(10, 14, 20);
    std::promise<void> held;
    std::promise<void> release;
    // Two promises fix the order: the update starts only once the holder has the mutex, and the
    // holder lets go only after the update has returned. Without the first, the update might get
    // the mutex before the holder.
    std::thread holder([&] {
        ZENTMutexLock shapes(m_cScanSphere.getDefectPrimitivesMutex(), -1);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    const auto waited = std::chrono::steady_clock::now() - start;
    release.set_value();
    holder.join();
    // The update gives up after about five seconds; 100 ms are allowed for the timer's coarseness.
    // It returns without the mutex and leaves the collection alone.
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    EXPECT_EQ(scene().shapeOverlayObjects.size(), 1u) << "the new shape waits for the mutex";
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(scene().shapeOverlayObjects.size(), 2u);
}

TEST_F(ZENTVQCScanControl3DOverlays, ARefusedVertexLockHidesThatShapesPatchForTheFrame)
{
    configurePart();
    Control* view = mappedView();
    addLine(10, 14, 10);
    // Set before the first update, so the object's very first writing is refused. The object is
    // made all the same but stays hidden, as it has no valid content to show.
    NotingRenderObject::s_refuseLocks = true;
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    ASSERT_EQ(scene().shapeOverlayObjects.size(), 1u);
    EXPECT_FALSE(noted(scene().shapeOverlayObjects, 0)->getIsVisible());
    NotingRenderObject::s_refuseLocks = false;
    // An unchanged shape is not written again, so the shape is moved to bring about a new lock,
    // which is now granted and makes the patch visible.
    m_owned.back()->moveBy(ZENTSize2M(1, 0, 8));
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_TRUE(noted(scene().shapeOverlayObjects, 0)->getIsVisible());
}

TEST_F(ZENTVQCScanControl3DOverlays, SelectionModeTwoMakesOneDiscPerVertexAfterDeletingMoreThanThat)
{
    configurePart();
    Control* view = mappedView();
    // Eight vertices here and six in the next polygon, so the number of discs tells which shape
    // was used.
    addPolygon({ ZENTPoint2(10, 5), ZENTPoint2(20, 5), ZENTPoint2(30, 5), ZENTPoint2(40, 10), ZENTPoint2(40, 20),
        ZENTPoint2(30, 30), ZENTPoint2(20, 30), ZENTPoint2(10, 20) });
    addPolygon({ ZENTPoint2(50, 5), ZENTPoint2(60, 5), ZENTPoint2(70, 10), ZENTPoint2(70, 20), ZENTPoint2(60, 30),
        ZENTPoint2(50, 20) });
    // The first number is the mode, the second the shape's index: mode 2 on shape 0 asks for a
    // disc at each of its eight vertices.
    m_cScanSphere.m_editing[0] = { 2, 0, 0 };
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(scene().shapeSelection.getMode(), 2);
    const std::vector<ZENTIndexedTriangleRenderObject3D*> eight = objects(scene().shapeHandleObjects);
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_EQ(eight.front()->getVertexCapacity(0), Control::handleDiscVertices);
    EXPECT_EQ(eight.front()->getTriangleCapacity(0), Control::handleDiscTriangles);

    // The same mode on shape 1: the collection must shrink from eight discs to six, with none of
    // the first polygon's left over.
    m_cScanSphere.m_editing[0] = { 2, 1, 0 };
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    const std::vector<ZENTIndexedTriangleRenderObject3D*> six = objects(scene().shapeHandleObjects);
    ASSERT_EQ(six.size(), 6u);
    // Each disc surrounds its vertex: the middle of its squares is there.
    NotingRenderObject* disc = noted(scene().shapeHandleObjects, 3);
    ASSERT_FALSE(disc->m_positions.empty());
    double x = 0.0;
    double y = 0.0;
    // The mean of the disc's vertices is its centre. It belongs to the second polygon's fourth
    // vertex, cell (70, 20), and the squares span whole cells, so the centre is expected halfway
    // between the grid points (70, 20) and (71, 21).
    for (const Point3& p : disc->m_positions) {
        x += p.getX();
        y += p.getY();
    }
    const Point3 vertex = surfacePoint(Cell(70, 20));
    const Point3 next = surfacePoint(Cell(71, 21));
    const double n = double(disc->m_positions.size());
    EXPECT_NEAR(x / n, (vertex.getX() + next.getX()) / 2.0, 0.2);
    EXPECT_NEAR(y / n, (vertex.getY() + next.getY()) / 2.0, 0.2);

    // Mode 1: one disc around the handle; without an editing state the
    // selection keeps its last value.
    m_cScanSphere.m_editing[0] = { 0, 0, 0 };
    // The first editing entry is cleared, so mode 1 can only come from the second one.
    m_cScanSphere.m_editing[1] = { 1, 0, 2 };
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(scene().shapeSelection.getMode(), 1);
    EXPECT_EQ(scene().selectedHandleObjects.size(), 1u);
    // Now neither entry is editing, and the selection must keep the 1 it had and not fall back to
    // 0.
    m_cScanSphere.m_editing[1] = { 0, 0, 0 };
    view->updateShapeOverlays(scene().shapeOverlayObjects);
    EXPECT_EQ(scene().shapeSelection.editModeB, 1);
}

TEST_F(ZENTVQCScanControl3DOverlays, ThreeFootprintsAfterFiveHideTheLastTwoAndMoveTheFirstThree)
{
    configurePart();
    Control* view = mappedView();
    // Makes one record per cell. The point is the origin in every one, so a square found at its
    // cell's place was positioned by the cell indices and not by the point.
    const auto recordsAt = [](const std::vector<Cell>& cells) {
        ZENTCScan::QuadIntersectionSequence records;
        records.setSize(static_cast<std::uint32_t>(cells.size()));
        for (std::uint32_t i = 0; i < cells.size(); ++i) {
            records[i].first = ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesIntersectionStatus(nullptr,
                Point3(0.0, 0.0, 0.0), cells[i], true, ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIntersectionData(),
                "plate");
        }
        return records;
    };
    ZENTIndexedTriangleRenderObject3DCollection& footprints = scene().footprintObjects;
    view->updateProbeFootprints(
        recordsAt({ Cell(10, 10), Cell(10, 11), Cell(10, 12), Cell(10, 13), Cell(10, 14) }), 5, footprints);
    ASSERT_EQ(footprints.size(), 5u);
    // Cell (500, 12) lies outside the 100 by 40 part, so of the three records only two can place a
    // square.
    view->updateProbeFootprints(recordsAt({ Cell(30, 10), Cell(30, 11), Cell(500, 12) }), 3, footprints);
    // The collection does not shrink: the two squares beyond the count are hidden and remain for
    // later use.
    ASSERT_EQ(footprints.size(), 5u);
    EXPECT_FALSE(noted(footprints, 3)->getIsVisible());
    EXPECT_FALSE(noted(footprints, 4)->getIsVisible());
    for (std::uint32_t i : { 0u, 1u }) {
        NotingRenderObject* square = noted(footprints, i);
        EXPECT_TRUE(square->getIsVisible());
        ASSERT_EQ(square->m_positions.size(), 4u);
        // Both cells have u = 30, so one expected x serves for the two squares.
        EXPECT_NEAR(square->m_positions.front().getX(), surfacePoint(Cell(30, 10)).getX(), 1e-5);
        EXPECT_EQ(square->m_diffuse.front(), Control::overlayGreen);
        EXPECT_EQ(square->getTriangleCount(0), 2u);
    }
    // The record off the part keeps its old square.
    NotingRenderObject* kept = noted(footprints, 2);
    // The third square is within the count of 3 and stays visible, but its record gives no place,
    // so it still lies at cell (10, 12) from the call before.
    EXPECT_TRUE(kept->getIsVisible());
    EXPECT_NEAR(kept->m_positions.front().getX(), surfacePoint(Cell(10, 12)).getX(), 1e-5);
}

TEST_F(ZENTVQCScanControl3DOverlays, TheCalibrationArrowVanishesOnAMissingQuadAndIsMadeAgainOnAValidOne)
{
    // The quads 29 to 31 are missing: the grid points 30 and 31 are, and
    // with them every quad that has one as a corner.
    configurePart(100, 40, "", [](int u, int) { return u >= 29 && u <= 31; });
    Control* view = mappedView();
    view->placeCellArrow(0, Cell(20, 10), scene().calibrationMarkerObjects);
    ASSERT_EQ(scene().calibrationMarkerObjects.size(), 1u);
    NotingRenderObject* arrow = noted(scene().calibrationMarkerObjects, 0);
    // The calibration marker's shaft is yellow (its last piece, the tail
    // disc, has the shaft's colour).
    EXPECT_NE(
        std::find(arrow->m_diffuse.begin(), arrow->m_diffuse.end(), Control::overlayYellow), arrow->m_diffuse.end());
    // This cell is within the grid but its quad is missing, so the old arrow is removed and not
    // left at the wrong place. A cell outside the grid is treated differently, as the next steps
    // show.
    view->placeCellArrow(0, Cell(30, 10), scene().calibrationMarkerObjects);
    EXPECT_TRUE(scene().calibrationMarkerObjects.empty());
    // A cell no mesh holds keeps what there is.
    view->placeCellArrow(0, Cell(500, 10), scene().calibrationMarkerObjects);
    EXPECT_TRUE(scene().calibrationMarkerObjects.empty());
    // Column 33 is past the last missing quad, 31, so the arrow is made anew in the emptied
    // collection.
    view->placeCellArrow(0, Cell(33, 11), scene().calibrationMarkerObjects);
    EXPECT_EQ(scene().calibrationMarkerObjects.size(), 1u);
    // The same outside cell as before, now with an arrow present: it must survive, which the
    // earlier call on an empty collection could not show.
    view->placeCellArrow(0, Cell(500, 10), scene().calibrationMarkerObjects);
    EXPECT_EQ(scene().calibrationMarkerObjects.size(), 1u);
}

TEST_F(ZENTVQCScanControl3DOverlays, ARectangleShapesPatchesLieOverTheTexturedPartAtItsOutlineCells)
{
    configurePart();
    // One value everywhere gives the whole plate a single texture colour, so any other colour at a
    // cell comes from a patch.
    m_source.fill(100, 40, 11, [](std::uint32_t, std::uint32_t) { return std::int32_t(200); });
    Control* view = mappedView();
    const std::uint32_t texel = view->getColourLUT()->getColourForValue(200);
    // A rectangle drawn as a closed four-vertex outline.
    ZENTVQDefectPrimitive* rectangle
        = addPolygon({ ZENTPoint2(30, 10), ZENTPoint2(70, 10), ZENTPoint2(70, 30), ZENTPoint2(30, 30) });
    std::vector<ZENTPoint2> outline;
    rectangle->getOutlineCells(outline);
    // Enough cells for the two samples below, the second cell and the middle one, to lie well
    // apart on the outline.
    ASSERT_GT(outline.size(), 8u);
    for (const ZENTPoint2& c : outline) {
        // No outline cell may fall within columns 36 to 64 and rows 16 to 24, so cell (50, 20),
        // looked at last, is sure to show the bare texture.
        ASSERT_FALSE(c.getX() > 35 && c.getX() < 65 && c.getY() > 15 && c.getY() < 25) << c.getX() << ", " << c.getY();
    }
    const outside::bmp::Image picture = drawFacingPicture(*view, "patches3d.bmp");
    ASSERT_EQ(scene().shapeOverlayObjects.size(), 1u);
    // Two outline cells show the patch (the stand-in draws coloured objects
    // in the material's grey), a cell inside the outline the texture.
    for (const ZENTPoint2& cell : { outline[1], outline[outline.size() / 2] }) {
        const ZENTPoint2 at = screenOf(cellCentre(Cell(cell.getX(), cell.getY())), 400.0, 300.0);
        // The top byte is masked off, leaving red, green and blue for the comparison.
        const std::uint32_t seen = picture.at(at.getX(), at.getY()) & 0x00FFFFFFu;
        const std::uint32_t r = (seen >> 16) & 0xFFu;
        const std::uint32_t g = (seen >> 8) & 0xFFu;
        const std::uint32_t b = seen & 0xFFu;
        // Equal channels mean the material's grey, and the limit of 64 rules out black, where
        // nothing was drawn.
        EXPECT_TRUE(r == g && g == b && r > 64) << cell.getX() << ", " << cell.getY() << ": " << std::hex << seen;
        // Grey alone would not do if the lit texture were grey too, so the pixel must also differ
        // from the texture's colour by more than the tolerance.
        EXPECT_FALSE(near(seen, litTexel(texel), 8));
    }
    const ZENTPoint2 inside = screenOf(cellCentre(Cell(50, 20)), 400.0, 300.0);
    EXPECT_TRUE(near(picture.at(inside.getX(), inside.getY()) & 0x00FFFFFFu, litTexel(texel), 3))
        << std::hex << picture.at(inside.getX(), inside.getY());
}

} // namespace

} // namespace WINVQ_TEST_FILE
