// The objects the 3-D-mapped frame draws over the part: the arrows (at a
// cell, at the cursor, at the calibration point, at the probe), the
// rotation indicator, a lifted patch over the outline cells of each
// measurement shape, the handle discs of the shape being edited and the
// footprints of the probe's elements. All are indexed-triangle objects in
// part coordinates, made once in their collection and rewritten in place.
//
// The shapes belong to the C-scan sphere and are read under its shape
// mutex, which the frame takes last (after the per-control lock and the
// view lock) and waits for at most shapeMutexTimeoutMs. The sphere may call
// removeShapeOverlay or clearShapeOverlays holding that mutex, so those two
// only queue their removal; the frame applies it in the fixed order.

#include "ZENTVQCScanControl.h"

#include "ZENTArrowIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTBasicMaths.h"
#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"

#include "RectMesh.h"
#include "ThreeDimensionalLinearMap.h"

#include <cmath>
#include <memory>

namespace {

using LinearMap = ZENT::Geometry::ThreeDimensional::LinearMap;
using Vector = ZENT::Geometry::ThreeDimensional::Vector;
using Point = ZENT::Geometry::ThreeDimensional::Point;

// The proportions of every arrow: shaft, head radii, shaft radius.
constexpr double arrowShaft = 0.5;
constexpr double arrowHeadU = 0.3;
constexpr double arrowHeadV = 0.2;
constexpr double arrowShaftRadius = 0.1;
constexpr double arrowSizeFactor = 64.0;

// A zero vector comes back unchanged instead of being divided by its length, so degenerate mesh
// points do not produce NaN axes.
Vector overlayUnit(const Vector& v)
{
    const double length = std::sqrt(v.lSqr());
    return length > 0.0 ? v / length : v;
}

// A new overlay object of the collection: dynamic buffers of coloured
// vertices with one vertex and one triangle block of the capacities.
ZENTIndexedTriangleRenderObject3D* overlayAddOverlayObject(
    ZENTIndexedTriangleRenderObject3DCollection& collection, std::uint32_t vertices, std::uint32_t triangles)
{
    ZENTIndexedTriangleRenderObject3D* object = nullptr;
    // The collection fills in the pointer and keeps the object, so callers must not delete what
    // this function returns.
    collection.addObject(object);
    object->setIsDynamic(1);
    object->setVertexFormat(ZENTRenderObject3D::formatColoured);
    object->addVertexBlock(vertices);
    object->addIndexBlock(triangles);
    return object;
}

// The index has to be below the collection's size; callers test that first.
ZENTIndexedTriangleRenderObject3D* overlayObjectAt(ZENTIndexedTriangleRenderObject3DCollection& collection, std::uint32_t i)
{
    return *(collection.begin() + static_cast<std::ptrdiff_t>(i));
}

bool overlayLockVertices(ZENTIndexedTriangleRenderObject3D& object)
{
    // The block is chosen before the lock, since the lock applies to the selected one. A refusal
    // by return value and one by exception both come back as false, and the exception object is
    // deleted here because it was thrown by pointer.
    object.selectVertexBlock(0);
    try {
        return object.lockPoints();
    } catch (ZENTExceptionRenderObject3DLockPointsFail* e) {
        delete e;
        return false;
    }
}

bool overlayLockTriangles(ZENTIndexedTriangleRenderObject3D& object)
{
    object.selectIndexBlock(0);
    try {
        return object.lockIndices();
    } catch (ZENTExceptionRenderObject3DLockIndicesFail* e) {
        delete e;
        return false;
    }
}

void overlayWriteVertex(ZENTIndexedTriangleRenderObject3D& object, const Point& position, const Vector& normal,
    const ZENTRGBA& diffuse, const ZENTRGBA& specular)
{
    // The vertices must be locked by overlayLockVertices before this is called. Each call fills
    // one vertex, so the order of the calls decides the numbers the triangles refer to.
    object.beginVertex();
    object.setVertexPosition(position);
    object.setVertexNormal(normal);
    object.setVertexDiffuse(diffuse);
    object.setVertexSpecular(specular);
    object.endVertex();
}

// The squares' two triangles for each of `count` groups of four vertices.
bool overlayWriteSquareTriangles(ZENTIndexedTriangleRenderObject3D& object, std::uint32_t count)
{
    if (!overlayLockTriangles(object)) {
        return false;
    }
    // Group 1 gives the triangles (4, 5, 6) and (4, 6, 7), which share the diagonal from its first
    // to its third corner. The four vertices must therefore have been written in order around the
    // square.
    for (std::uint32_t c = 0; c < count; ++c) {
        object.beginTriangle();
        object.setTriangle(ZENTIndexedTriangle(4 * c, 4 * c + 1, 4 * c + 2));
        object.endTriangle();
        object.beginTriangle();
        object.setTriangle(ZENTIndexedTriangle(4 * c, 4 * c + 2, 4 * c + 3));
        object.endTriangle();
    }
    object.unlockIndices();
    return true;
}

// The vertex capacity a shape's patch reserves for n cells.
std::uint32_t overlayReservedVertices(std::uint32_t n)
{
    // Half as many cells again are kept free, so a shape that grows a little needs no new buffers:
    // 10 cells reserve (10 + 5) x 4 + 1 = 61 vertices. The extra one keeps the capacity above zero
    // for an empty shape.
    return (n + n / 2) * 4 + 1;
}

} // namespace

const ZENTRGBA ZENTVQCScanControl::overlayRed(255, 0, 0, 255);
const ZENTRGBA ZENTVQCScanControl::overlayYellow(255, 255, 0, 255);
const ZENTRGBA ZENTVQCScanControl::overlayLightGrey(192, 192, 192, 255);
const ZENTRGBA ZENTVQCScanControl::overlayDarkGrey(128, 128, 128, 255);
const ZENTRGBA ZENTVQCScanControl::overlayGreen(0, 192, 0, 255);

ZENTRGBA ZENTVQCScanControl::toRGBA(std::uint32_t argb)
{
    return ZENTRGBA(argb);
}

// Arrows ---------------------------------------------------------------------------------------

double ZENTVQCScanControl::getArrowSize()
{
    // The arrow scales with the first mesh's cells: a mean quad area of 4 means a side of 2 and an
    // arrow of 64 x 2 = 128. Without a mesh the size is 0.
    ZENTQuadMeshCollection& surface = getScene().partSurface;
    if (surface.getMeshesBegin() == surface.getMeshesEnd()) {
        return 0.0;
    }
    return arrowSizeFactor * std::sqrt(std::max(0.0, (*surface.getMeshesBegin())->mesh.getMeanQuadArea()));
}

// The object pointer works both ways. An existing object is handed to the builder for rewriting,
// and with null the builder supplies a new one through it.
bool ZENTVQCScanControl::buildArrowObject(const Point3& tip, const Vector3& firstAxis, const Vector3& secondAxis,
    double length, const ZENTRGBA& colour0, const ZENTRGBA& colour1, const ZENTRGBA& colour2,
    const ZENTRGBA& colour3, ZENTIndexedTriangleRenderObject3D** object)
{
    std::unique_ptr<ZENTArrowIndexedTriangleRenderObject3DClassFactory> builder(
        createFromClassFactory<ZENTArrowIndexedTriangleRenderObject3DClassFactory>(globalClassFactory));
    builder->setParameters(length, arrowShaft, arrowHeadU, arrowHeadV, arrowShaftRadius, tip, firstAxis, secondAxis,
        colour0, colour1, colour2, colour3);
    return builder->create(*object);
}

namespace {

// The arrow of a collection built in place: the collection's first object,
// or a new one appended after the build.
template <typename Build> void overlayBuildIntoFirst(ZENTIndexedTriangleRenderObject3DCollection& collection, Build build)
{
    // Reusing the first object keeps one arrow in the collection however often it is placed,
    // without a new allocation for each frame.
    ZENTIndexedTriangleRenderObject3D* object = collection.empty() ? nullptr : *collection.begin();
    const bool isNew = object == nullptr;
    build(&object);
    if (isNew && object != nullptr) {
        // The builder made the object through the class factory; the
        // collection takes it (or, on another adapter, it is dropped).
        if (!collection.addObject(std::move(object))) {
            delete object;
        }
    }
}

} // namespace

// Builds an arrow at the cell's first grid point, with its axes taken from the mesh. A cell
// outside the meshes leaves the old arrow, while a cell on an invalid quad removes it, so it does
// not point at a hole.
void ZENTVQCScanControl::placeCellArrow(
    std::int32_t style, const Cell& cell, ZENTIndexedTriangleRenderObject3DCollection& collection)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTQuadMeshCollection& surface = getScene().partSurface;
    ZENTQuadMeshCollection::EntryIterator entry;
    ZENTQuadMeshCollection::GridIndex quad(0, 0);
    if (!surface.findMesh(cell, entry, quad)) {
        return; // no mesh holds the cell: the old arrow stays
    }
    const ZENTQuadMeshCollection::Entry& held = **entry;
    if (!held.mesh.getIsQuadValid(quad)) {
        collection.deleteAllAndClear();
        return;
    }
    const Point p0 = held.mesh.getPoint(quad);
    const Point p1 = held.mesh.getPoint(ZENTQuadMeshCollection::GridIndex(quad.getU(), quad.getV() + 1));
    // The point normal is reversed here, and once more for a mesh whose entry asks for flipped
    // normals, so arrows on both kinds of mesh lie on the same side of the part.
    Vector n = -held.mesh.getPointUnitNormalVector(quad);
    if (held.flipNormals) {
        n = -n;
    }
    // The step to the next grid point in v gives one axis, and its cross product with the normal
    // gives the other. Both are brought to unit length because the arrow's length is passed
    // separately.
    const Vector v = overlayUnit(p1 - p0);
    const Vector w = overlayUnit(v.cross(n));
    ZENTRGBA colours[4] = { overlayLightGrey, overlayLightGrey, overlayLightGrey, overlayLightGrey };
    // Style 0 is the red and yellow calibration marker and style 1 the dark grey cursor; any other
    // style stays light grey.
    if (style == 0) {
        colours[0] = overlayRed;
        colours[2] = overlayYellow;
    } else if (style == 1) {
        colours[0] = overlayDarkGrey;
        colours[2] = overlayDarkGrey;
    }
    const double size = getArrowSize();
    overlayBuildIntoFirst(collection, [&](ZENTIndexedTriangleRenderObject3D** object) {
        buildArrowObject(p0, w, v, size, colours[0], colours[1], colours[2], colours[3], object);
    });
}

void ZENTVQCScanControl::placeCursorArrow(ZENTIndexedTriangleRenderObject3DCollection& collection)
{
    placeCellArrow(
        1, Cell(static_cast<int>(readLong(bScanIndexSetting)), static_cast<int>(readLong(aScanIndexSetting))), collection);
}

// Places the arrow from a fresh arm reading. The axes and the tool offset are worked out in arm
// coordinates and converted to part coordinates at the end.
void ZENTVQCScanControl::placeProbeArrow(ZENTIndexedTriangleRenderObject3DCollection& collection, bool useTool)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    if (!isPositionDeviceConnected()) {
        return;
    }
    ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
    if (device == nullptr) {
        return;
    }
    if (device->getMachineMode() != 1) {
        device->setMachineMode(1);
    }
    Point p(0.0, 0.0, 0.0);
    LinearMap r;
    ZENTVQ3DPositionDevicePacketID id(0);
    if (!device->getNextPosition(p, r, id)) {
        return; // no reading: the arrow stays where it was
    }
    const ZENTVQCScanControlScene& scene = getScene();
    // Without the tool, the arrow's axes are the tip's own y axis and its negative x axis.
    Vector a1 = r * Vector(0.0, 1.0, 0.0);
    Vector a2 = r * Vector(-1.0, 0.0, 0.0);
    if (useTool) {
        // The tool's rotation is relative to the tip, so it is applied first and the tip's
        // orientation after it. The offset is likewise turned with the tip before it is added, so
        // the arrow stays on the tool when the arm is twisted.
        a1 = r * (scene.toolRotation * Vector(1.0, 0.0, 0.0));
        a2 = r * (scene.toolRotation * Vector(0.0, 1.0, 0.0));
        p = p + r * scene.toolOffset;
    }
    const Point tip = armPointToPart(p);
    const Vector d1 = armDirectionToPart(a1);
    const Vector d2 = armDirectionToPart(a2);
    const double size = getArrowSize();
    overlayBuildIntoFirst(collection, [&](ZENTIndexedTriangleRenderObject3D** object) {
        buildArrowObject(
            tip, d1, d2, size, overlayRed, overlayLightGrey, overlayYellow, overlayLightGrey, object);
    });
}

void ZENTVQCScanControl::placeRotationIndicator(const Point3& origin, double size,
    const ZENTRenderPipelineTransforms& transforms, bool flag, ZENTIndexedTriangleRenderObject3DCollection& collection)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    const ZENTSize2 viewSize = getSize();
    // The axes are taken at the middle of the view, so the indicator is aligned with the screen
    // and not with the part's current rotation.
    const ZENTPoint2 centre(viewSize.getdX() / 2, viewSize.getdY() / 2);
    Vector a(0.0, 0.0, 0.0);
    Vector b(0.0, 0.0, 0.0);
    Vector c(0.0, 0.0, 0.0);
    transforms.getScreenFrame(centre, flag, a, b, c);
    std::unique_ptr<ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory> builder(
        createFromClassFactory<ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory>(globalClassFactory));
    builder->setParameters(origin, a, b, c, size, overlayLightGrey, overlayLightGrey);
    overlayBuildIntoFirst(collection, [&](ZENTIndexedTriangleRenderObject3D** object) { builder->create(*object); });
}

// Shape patches and handle discs -------------------------------------------------------------

bool ZENTVQCScanControl::buildCellPatches(const std::vector<ZENTPoint2>& cells, const ZENTRGBA& diffuse,
    const ZENTRGBA& specular, ZENTIndexedTriangleRenderObject3D* object, bool withReserve)
{
    if (object == nullptr) {
        return false;
    }
    ZENTQuadMeshCollection& surface = getScene().partSurface;
    // The squares are raised along the normal by twice the surface scale. At no lift they would
    // share the part's own plane, and the two would compete for the same depth.
    const double lift = 2.0 * surface.getScale();
    const auto n = static_cast<std::uint32_t>(cells.size());
    // Each cell needs four vertices and two triangles. Ten cells need 40 and 20; with the reserve
    // the buffers get 61 and 61 / 2 + 1 = 31 instead. Buffers that are already large enough are
    // kept.
    if (object->getVertexCapacity(0) < 4 * n || object->getTriangleCapacity(0) < 2 * n) {
        const std::uint32_t vertices = withReserve ? overlayReservedVertices(n) : 4 * n;
        const std::uint32_t triangles = withReserve ? vertices / 2 + 1 : 2 * n;
        // A capacity of zero means that the block does not exist yet, so it is added; otherwise
        // the existing one is selected and resized.
        if (object->getVertexCapacity(0) == 0) {
            object->addVertexBlock(vertices);
        } else {
            object->selectVertexBlock(0);
            object->resizeVertexBlock(vertices);
        }
        if (object->getTriangleCapacity(0) == 0) {
            object->addIndexBlock(triangles);
        } else {
            object->selectIndexBlock(0);
            object->resizeIndexBlock(triangles);
        }
    }
    if (!overlayLockVertices(*object)) {
        object->setIsVisible(false);
        return false;
    }
    // Counts the squares really written. Skipped cells leave no gap in the vertices, so the
    // triangle count must come from here and not from the number of cells.
    std::uint32_t written = 0;
    for (const ZENTPoint2& cell : cells) {
        ZENTQuadMeshCollection::EntryIterator entry;
        ZENTQuadMeshCollection::GridIndex quad(0, 0);
        if (!surface.findMesh(Cell(cell.getX(), cell.getY()), entry, quad)) {
            continue;
        }
        const ZENTQuadMeshCollection::Entry& held = **entry;
        if (!held.mesh.getIsQuadValid(quad)) {
            continue;
        }
        Point corners[4];
        held.mesh.getQuadPoints(quad, corners);
        Vector normal = held.mesh.getQuadUnitNormalVector(quad, true);
        if (held.flipNormals) {
            normal = -normal;
        }
        for (const Point& corner : corners) {
            overlayWriteVertex(*object, corner + normal * lift, normal, diffuse, specular);
        }
        ++written;
    }
    // The vertices are released before the triangles are locked, so one buffer is held at a time.
    object->unlockPoints();
    if (!overlayWriteSquareTriangles(*object, written)) {
        object->setIsVisible(false);
        return false;
    }
    object->setIsVisible(true);
    return true;
}

void ZENTVQCScanControl::removeShapeOverlay(std::uint32_t index)
{
    ZENTVQCScanControlScene& scene = getScene();
    // This guard covers the queue alone and is held just for the push, so a caller that already
    // has the shape mutex does not wait for a frame to finish.
    std::lock_guard<std::mutex> guard(scene.shapeRemovalGuard);
    scene.shapeRemovals.push_back(ZENTVQCScanControlScene::ShapeRemoval { false, index });
}

void ZENTVQCScanControl::clearShapeOverlays()
{
    ZENTVQCScanControlScene& scene = getScene();
    std::lock_guard<std::mutex> guard(scene.shapeRemovalGuard);
    // A clear takes its place in the queue behind earlier removals, so the frame carries them out
    // in the order in which they were asked for.
    scene.shapeRemovals.push_back(ZENTVQCScanControlScene::ShapeRemoval { true, 0 });
}

void ZENTVQCScanControl::applyShapeRemovals()
{
    ZENTVQCScanControlScene& scene = getScene();
    std::vector<ZENTVQCScanControlScene::ShapeRemoval> removals;
    {
        std::lock_guard<std::mutex> guard(scene.shapeRemovalGuard);
        // The swap empties the queue under its guard, and the objects are then changed without it.
        // Removals queued meanwhile wait for the next frame.
        removals.swap(scene.shapeRemovals);
    }
    ZENTIndexedTriangleRenderObject3DCollection& objects = scene.shapeOverlayObjects;
    // Order matters because erasing shifts the later objects down: removing index 1 twice takes
    // away what were objects 1 and 2.
    for (const ZENTVQCScanControlScene::ShapeRemoval& removal : removals) {
        if (removal.all) {
            objects.deleteAllAndClear();
        } else if (removal.index < objects.getSize()) {
            scene.shapeSelection.editModeA = 0;
            scene.shapeSelection.editModeB = 0;
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(removal.index));
        }
    }
}

// Brings the overlay objects into line with the sphere's shapes, keeping object i for shape i, and
// then updates the handle discs of the shape being edited. Unchanged shapes keep their geometry.
void ZENTVQCScanControl::updateShapeOverlays(ZENTIndexedTriangleRenderObject3DCollection& collection)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQCScanControlScene& scene = getScene();
    std::unique_ptr<ZENTMutexLock> shapeLock;
    if (ZENTMutex* mutex = getDefectPrimitivesMutex()) {
        try {
            shapeLock = std::make_unique<ZENTMutexLock>(mutex, shapeMutexTimeoutMs);
        } catch (ZENTException* e) {
            // Another thread holds the shapes: their objects stay as they
            // are for this frame.
            logOncePerKind(e);
            return;
        }
    }
    // Applied under the shape mutex and before the loop, so that the objects have the same
    // numbering as the shapes when they are compared by index.
    applyShapeRemovals();
    std::uint32_t normal = 0;
    std::uint32_t selected = 0;
    getDefectPrimitiveColours(normal, selected);
    ZENTVQDefectPrimitive::setColours(normal, selected);
    const bool coloursChanged = normal != m_cachedShapeColours[0] || selected != m_cachedShapeColours[1];
    ZENTSequence<ZENTVQDefectPrimitive*>* shapes = getDefectPrimitives();
    const std::uint32_t count = shapes != nullptr ? shapes->getSize() : 0;
    std::vector<ZENTPoint2> cells;
    for (std::uint32_t i = 0; i < count; ++i) {
        ZENTVQDefectPrimitive* shape = (*shapes)[i];
        if (shape == nullptr) {
            continue;
        }
        // The flag is taken for each shape before the other conditions are looked at, so a rebuild
        // caused by new colours also uses up the pending change.
        const bool changed = shape->takeChangedFlag();
        // An unchanged shape is skipped only if the colours are the same and it already has an
        // object; one added to the list without a change flag is still built.
        if (!changed && !coloursChanged && i < collection.getSize()) {
            continue;
        }
        cells.clear();
        shape->getOutlineCells(cells);
        const auto m = static_cast<std::uint32_t>(cells.size());
        // Shapes without an object before this one (null entries) get an
        // empty, hidden one, so that object i stays the object of shape i.
        while (collection.getSize() < i) {
            overlayAddOverlayObject(collection, 1, 1)->setIsVisible(false);
        }
        ZENTIndexedTriangleRenderObject3D* object = i < collection.getSize()
            ? overlayObjectAt(collection, i)
            : overlayAddOverlayObject(collection, overlayReservedVertices(m), overlayReservedVertices(m) / 2 + 1);
        buildCellPatches(cells, toRGBA(shape->getShapeColour()), overlayDarkGrey, object, true);
    }

    // The selection copy.
    ZENTVQCScanControlScene::ShapeSelection formed;
    bool isFormed = false;
    if (m_sphere != nullptr) {
        const ZENTVQCScanSphereNotices::DefectEditing first = m_sphere->getDefectEditing(0);
        const ZENTVQCScanSphereNotices::DefectEditing second = m_sphere->getDefectEditing(1);
        // The first editing state has priority over the second, and its mode goes into the first
        // of the two mode fields. With neither active, nothing is formed and the earlier selection
        // stays.
        if (first.mode != 0) {
            formed = { first.shapeIndex, first.mode, 0, first.handleIndex };
            isFormed = true;
        } else if (second.mode != 0) {
            formed = { second.shapeIndex, 0, second.mode, second.handleIndex };
            isFormed = true;
        }
    }
    if (isFormed && !(formed == scene.shapeSelection)) {
        scene.shapeSelection = formed;
    }
    const ZENTVQCScanControlScene::ShapeSelection& selection = scene.shapeSelection;
    const std::int32_t mode = selection.getMode();
    // The stored index may outlive its shape, so it is checked against the present count before
    // the list is read.
    ZENTVQDefectPrimitive* shape
        = shapes != nullptr && selection.shapeIndex < count ? (*shapes)[selection.shapeIndex] : nullptr;
    if (shape != nullptr && mode == 1) {
        // The handle index comes from the selection, not from the shape, and is checked against
        // the vertex count before the vertex is read.
        if (selection.handleIndex < shape->getNumberOfVertices()) {
            if (scene.selectedHandleObjects.empty()) {
                overlayAddOverlayObject(scene.selectedHandleObjects, handleDiscVertices, handleDiscTriangles);
            }
            std::vector<ZENTPoint2> ring;
            traceEllipse(shape->getVertex(selection.handleIndex), ZENTSize2(handleDiscRadius, handleDiscRadius), ring);
            buildCellPatches(ring, toRGBA(shape->getColour(true)), overlayDarkGrey,
                *scene.selectedHandleObjects.begin(), false);
        }
    } else if (shape != nullptr && mode == 2) {
        const std::uint32_t k = shape->getNumberOfVertices();
        ZENTIndexedTriangleRenderObject3DCollection& handles = scene.shapeHandleObjects;
        // Surplus discs left from a shape with more vertices would still be drawn, so the
        // collection is emptied and filled again. With fewer discs than vertices the missing ones
        // are added in the loop.
        if (handles.getSize() > k) {
            handles.deleteAllAndClear();
        }
        std::vector<ZENTPoint2> ring;
        for (std::uint32_t j = 0; j < k; ++j) {
            ZENTIndexedTriangleRenderObject3D* object = j < handles.getSize()
                ? overlayObjectAt(handles, j)
                : overlayAddOverlayObject(handles, handleDiscVertices, handleDiscTriangles);
            ring.clear();
            traceEllipse(shape->getVertex(j), ZENTSize2(handleDiscRadius, handleDiscRadius), ring);
            // The discs start with their fixed capacity and ask for no extra reserve, unlike the
            // shape patches.
            buildCellPatches(ring, toRGBA(shape->getColour(true)), overlayDarkGrey, object, false);
        }
    }
    // Remembered at the end, once the objects carry these colours. A frame that gave up waiting
    // for the mutex keeps the old pair, so the change is still noticed later.
    m_cachedShapeColours = { normal, selected };
}

// Footprints -----------------------------------------------------------------------------------

void ZENTVQCScanControl::updateProbeFootprints(const ZENTCScan::QuadIntersectionSequence& records,
    std::uint32_t count, ZENTIndexedTriangleRenderObject3DCollection& collection)
{
    ZENTQuadMeshCollection& surface = getScene().partSurface;
    // This value stays in force if the configuration cannot supply a pitch, so the footprints are
    // drawn all the same.
    double pitch = 0.8;
    try {
        pitch = ZENTVQConfigIniFile().getElementPitch();
    } catch (ZENTException* e) {
        logOncePerKind(e);
    }
    // One length serves as the side of the square and as its height above the surface: a pitch of
    // 0.8 at a scale of 0.5 gives 0.4 for both.
    const double s = pitch * surface.getScale();
    const std::uint32_t n = std::min(count, records.getSize());
    for (std::uint32_t i = 0; i < n; ++i) {
        const ZENTQuadMeshCollection::UV cell = records.getAt(i).first.getIndices();
        Point p(0.0, 0.0, 0.0);
        Vector a(0.0, 0.0, 0.0);
        Vector b(0.0, 0.0, 0.0);
        Vector normal(0.0, 0.0, 0.0);
        if (!surface.getSurfacePointAndAxes(cell, p, a, b, normal)) {
            continue; // off the part: the old square stays
        }
        ZENTIndexedTriangleRenderObject3D* object
            = i < collection.getSize() ? overlayObjectAt(collection, i) : overlayAddOverlayObject(collection, 4, 2);
        if (!overlayLockVertices(*object)) {
            return; // a refused lock ends this frame's update
        }
        // The corners run around the square, from the lifted point along a, across to a + b and
        // back along b, as the shared diagonal of the two triangles requires.
        const Point q = p + normal * s;
        overlayWriteVertex(*object, q, normal, overlayGreen, overlayLightGrey);
        overlayWriteVertex(*object, q + a * s, normal, overlayGreen, overlayLightGrey);
        overlayWriteVertex(*object, q + (a + b) * s, normal, overlayGreen, overlayLightGrey);
        overlayWriteVertex(*object, q + b * s, normal, overlayGreen, overlayLightGrey);
        object->unlockPoints();
        overlayWriteSquareTriangles(*object, 1);
        object->setIsVisible(true);
    }
    // Squares left from a frame with more elements are hidden, not deleted, so they can be used
    // again. After 64 elements, a frame with 60 hides objects 60 to 63.
    for (std::uint32_t i = count; i < collection.getSize(); ++i) {
        overlayObjectAt(collection, i)->setIsVisible(false);
    }
}
