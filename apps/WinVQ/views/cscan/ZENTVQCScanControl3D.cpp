// The 3-D-mapped frame of the C-scan view: the newly scanned cells written
// into the part's texture, the part's search tuning, the camera and its
// flights, the scan followed on the part, the measuring arm as probe and as
// mouse, the calibration marker, the probe and cursor arrows, and the
// drawing of the scene into the view's own 3-D surface.
//
// Every C-scan view shares one scene (ZENTVQCScanControlScene.h) and one
// camera. A frame holds the per-control lock and the view lock for its
// whole length; the handlers of the user-interface thread take the same
// two locks in the same order before they change the scene.

#include "ZENTVQCScanControl.h"

#include "ZENTClassFactory.h"
#include "ZENTRenderSurface3D.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTRenderer3D.h"
#include "ZENTTexture3D.h"
#include "ZENTTimer.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"

#include "QuadIntersectionData.h"
#include "RectMesh.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalQuaternion.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Quaternion = ZENT::Geometry::ThreeDimensional::Quaternion;
using LinearMap = ZENT::Geometry::ThreeDimensional::LinearMap;
using RectMesh = ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

// Runs one frame of the mapped C-scan view, together with the camera, arm and texture work that
// feeds it. drawIntoSurface takes the locks, advances the running camera flight, lets the scan,
// arm and calibration steps change the shared scene, and then draws the part followed by its
// overlays. Camera moves leave the transform alone: flyToCell stores a flight in the scene, and
// later frames apply it until it ends. Arm readings are mapped into part coordinates and picked on
// the part, which yields the cell the button and mouse steps use. Several methods take both locks
// again inside a frame, so the locks have to be re-entrant for one thread.
constexpr std::int32_t mappedUnitPlain = 1;
constexpr std::int32_t mappedUnitBScanIndex = 44;
constexpr std::int64_t mappedScanStatePaused = 5;
constexpr std::int64_t mappedApplicationLiveIdle = 0;
constexpr std::int64_t mappedApplicationReviewing = 1;
constexpr std::int64_t mappedApplicationScanning = 2;
constexpr std::int32_t mappedButtonFirst = 0;
constexpr std::int32_t mappedButtonSecond = 1;
constexpr std::int32_t mappedButtonNone = 2;
constexpr std::int32_t mappedMouseLeft = 1;
constexpr std::int32_t mappedMouseRight = 4;
constexpr std::int32_t mappedActionDown = 0;
constexpr std::int32_t mappedActionUp = 1;
constexpr std::int32_t mappedActionMove = 3;
constexpr std::int32_t mappedActionNone = 5;
// The eye of a mode-2 flight stands this much nearer the part than the
// camera.
constexpr double mappedNearerEye = 4.0;
// The viewport fraction whose world length is the pick tolerance.
constexpr double mappedPickFraction = 0.2;

// The arm device, switched to polled readings; null without a connected
// arm.
ZENTVQ3DPositionDevice* getPolledArm()
{
    if (!ZENTVQCScanControl::isPositionDeviceConnected()) {
        return nullptr;
    }
    ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
    // The mode is written only when it differs, so callers that run on each frame do not send the
    // same mode change to the device again and again.
    if (device != nullptr && device->getMachineMode() != 1) {
        device->setMachineMode(1);
    }
    return device;
}

// The arm tip's position and orientation; false without a reading.
bool readArmTip(ZENT::Geometry::ThreeDimensional::Point& tip, LinearMap& orientation)
{
    ZENTVQ3DPositionDevice* device = getPolledArm();
    if (device == nullptr) {
        return false;
    }
    ZENTVQ3DPositionDevicePacketID id(0);
    return device->getNextPosition(tip, orientation, id);
}

// The rotation of -45 degrees about x: the camera's view of a part that
// brings no tilt of its own.
Quaternion defaultTilt()
{
    // acos(-1) is pi, so theta is -pi/4. A unit quaternion holds the half angle, here -22.5
    // degrees, which gives about (0.924, -0.383, 0, 0).
    const double theta = -45.0 * std::acos(-1.0) / 180.0;
    return Quaternion(std::cos(theta / 2.0), std::sin(theta / 2.0), 0.0, 0.0);
}

// One component of the calibration marker's move, in 32-bit integers
// with the division truncating toward zero.
std::int32_t interpolateComponent(std::int32_t from, std::int32_t to, std::int32_t step)
{
    // The product is formed in 64 bits and then cut to 32, so the result is exact while it fits:
    // at the full step of 65536 that allows a difference of up to 32767 cells. Truncation treats
    // both directions alike, as 3 x 16384 / 65536 and -3 x 16384 / 65536 both give 0.
    const std::int64_t product = static_cast<std::int64_t>(to - from) * step;
    return from + static_cast<std::int32_t>(static_cast<std::int32_t>(product) / 65536);
}

} // namespace

// The frame ----------------------------------------------------------------------------------

void ZENTVQCScanControl::drawIntoSurface(const ZENTRect2& area, ZENTRenderSurface3D* surface)
{
    // Tested before any lock is taken, so a frozen or arbitrated view does not wait for the other
    // views that share the scene.
    if (getIsFrozen() || getIsArbitratorLocked()) {
        return;
    }
    // The per-control lock comes before the view lock. The input handlers use the same order, and
    // reversing it here could leave two threads waiting for each other.
    ZENTControlRR::Lock renderLock(this);
    const std::unique_ptr<ViewLock> viewLock = takeFrameViewLock();
    if (!viewLock) {
        return; // a view mutex did not come: this pass draws nothing
    }
    // Stored ahead of the empty-part test, so the surface is known even on a pass that draws
    // nothing because no part is loaded.
    m_contextSurface.store(surface);
    ZENTVQCScanControlScene& scene = getScene();
    if (scene.partSurface.getNumberOfMeshes() == 0) {
        return;
    }
    try {
        const std::int64_t scanState = readLong(cScanStateSetting);
        followScanState(static_cast<std::int32_t>(scanState));
        updateRenderMode();
        if (scene.partSurface.getNumberOfMeshes() == 0) {
            return; // the mode update took the part away
        }
        // The request is cleared after the texture has been made. If createSurfaceTexture throws,
        // the flag stays set and the next frame tries again.
        if (m_textureRebuildRequested.load() && m_textureMode == 0) {
            std::int32_t display = 0;
            createSurfaceTexture(0, display);
            m_textureRebuildRequested.store(false);
        }
        const std::int64_t applicationState = readLong(applicationStateSetting);
        updateToolTransform();

        // A paused scan holds the camera; the flight's clock runs on.
        if (scene.cameraFlight && scanState != mappedScanStatePaused) {
            ZENTRenderPipelineTransforms::WorldTransform world;
            scene.cameraFlight->apply(world);
            scene.sceneTransforms.setWorldTransform(world);
            // The flight is applied before it is asked whether it still runs, so its final pose
            // reaches the scene before the object is dropped. Clearing the mode afterwards lets a
            // later mode-1 flight start.
            if (!scene.cameraFlight->getIsRunning()) {
                scene.cameraFlight.reset();
                scene.cameraFlightMode = 0;
            }
        }
        // This follows the flight step, so that picks made later in this frame use the pose that
        // is about to be drawn.
        scene.partSurface.setRenderTransforms(scene.sceneTransforms);
        // The tuning has to be in place before the arm steps below search the meshes for a cell.
        updateSearchTuning();
        if (applicationState == mappedApplicationScanning) {
            followScanOnPart();
        }
        if (applicationState == mappedApplicationReviewing && isActiveDeviceView()) {
            runArmAsMouse();
        }
        updateCalibrationMarker();
        updateProbeArrowAndButtons(applicationState);
        updateShapeOverlays(scene.shapeOverlayObjects);
        const bool cursorShown = isCursorArrowShown();
        if (cursorShown) {
            const Cell cursor(static_cast<int>(readLong(bScanIndexSetting)), static_cast<int>(readLong(aScanIndexSetting)));
            // The arrow is rebuilt only when the cursor moves to another cell. The last cell lives
            // in the shared scene, so once one view has placed the arrow the others find it done.
            // The B-scan index is the cell's u and the A-scan index its v.
            if (!(cursor == scene.lastCursorCell)) {
                placeCursorArrow(scene.cursorArrowObjects);
                scene.lastCursorCell = cursor;
            }
        }

        std::unique_ptr<ZENTRenderer3D> renderer(createFromClassFactory<ZENTRenderer3D>(globalClassFactory));
        // A null surface counts as domain 0. Domains 0 and 1 select display slot 0, and any other
        // domain selects slot 1, whose viewport is the area exactly as passed in.
        const std::uint32_t domain = surface != nullptr ? surface->getSurfaceDomain() : 0;
        const std::uint32_t display = domain != 0 && domain != 1 ? 1u : 0u;
        ZENTRect2 viewport = area;
        if (display == 0) {
            // The view's place inside its top-level window.
            const ZENTGizmo* top = this;
            while (top->getParent() != nullptr) {
                top = top->getParent();
            }
            const ZENTPoint2 mine = getAbsolutePosition(ZENTPoint2(0, 0));
            const ZENTPoint2 topCorner = top->getAbsolutePosition(ZENTPoint2(0, 0));
            // Subtracting the window's corner turns absolute positions into window positions. A
            // view at (300, 120) in a window at (100, 50), with an area starting at (0, 0), gets a
            // viewport starting at (200, 70).
            viewport = ZENTRect2(ZENTPoint2(area.getPoint().getX() + mine.getX() - topCorner.getX(),
                                     area.getPoint().getY() + mine.getY() - topCorner.getY()),
                area.getSize());
        }
        m_displayRectangles[display] = viewport;
        if (!m_renderTarget3D) {
            m_renderTarget3D = std::make_unique<ZENTRenderTarget3D>();
        }
        // The target is kept between frames but the surface is lent for one pass, so both the
        // normal end and the exception path set it back to null. No pointer to the surface stays
        // in the target.
        m_renderTarget3D->setRenderSurface3D(surface);
        const double width = viewport.getSize().getdX();
        const double height = viewport.getSize().getdY();
        // An empty viewport keeps the previous projection, which also avoids dividing by a zero
        // height.
        if (width > 0.0 && height > 0.0) {
            double projectionWidth = 0.0;
            double projectionHeight = 0.0;
            double nearPlane = 0.0;
            double farPlane = 0.0;
            scene.sceneTransforms.getProjection(projectionWidth, projectionHeight, nearPlane, farPlane);
            // The projection height stays and the width follows the viewport's shape, so the part
            // is not stretched: with a projection height of 2, a viewport of 800 x 400 gives a
            // projection width of 4. The near and far planes are carried over unchanged.
            scene.sceneTransforms.setProjection(projectionHeight * (width / height), projectionHeight, nearPlane, farPlane);
            double viewportWidth = 0.0;
            double viewportHeight = 0.0;
            double minimumDepth = 0.0;
            double maximumDepth = 0.0;
            scene.sceneTransforms.getViewport(viewportWidth, viewportHeight, minimumDepth, maximumDepth);
            scene.sceneTransforms.setViewport(width, height, minimumDepth, maximumDepth);
        }
        renderer->begin(m_renderTarget3D.get(), viewport, &scene.sceneTransforms);
        // The part is drawn first and the overlays after it, all between begin and end and with
        // the same scene transforms.
        renderer->drawObjects(scene.partMeshObjects, m_surfaceTexture.get());
        const bool wizardCalibrating = readBool(wizardIsCalibSetting);
        if (isProbeArrowShown(applicationState)) {
            renderer->drawObjects(scene.probeArrowObjects);
        }
        if (applicationState == mappedApplicationReviewing) {
            renderer->drawObjects(scene.shapeOverlayObjects);
            const std::int32_t selectionMode = scene.shapeSelection.getMode();
            // Mode 1 draws the single handle being edited and mode 2 the handles of the whole
            // shape. In other modes neither collection is drawn, although its objects may still
            // exist.
            if (selectionMode == 1) {
                renderer->drawObjects(scene.selectedHandleObjects);
            } else if (selectionMode == 2) {
                renderer->drawObjects(scene.shapeHandleObjects);
            }
        }
        if (s_isRotating.load()) {
            renderer->drawObjects(scene.rotationIndicatorObjects);
            renderer->drawObjects(scene.rotationStartIndicatorObjects);
        }
        if (cursorShown) {
            renderer->drawObjects(scene.cursorArrowObjects);
        }
        if (wizardCalibrating) {
            renderer->drawObjects(scene.calibrationMarkerObjects);
        }
        if (applicationState == mappedApplicationScanning) {
            renderer->drawObjects(scene.footprintObjects);
        }
        renderer->end();
        m_renderTarget3D->setRenderSurface3D(nullptr);
    } catch (ZENTException* e) {
        // The exception may have come before the target was made, for example while the texture
        // was rebuilt, so the pointer is tested first.
        if (m_renderTarget3D) {
            m_renderTarget3D->setRenderSurface3D(nullptr);
        }
        logOncePerKind(e);
    }
}

// Calibration hides the arrow whatever the state. Otherwise it shows in the idle and reviewing
// states, while during a scan it needs the test-part setting. This decides drawing alone;
// updateProbeArrowAndButtons places the arrow by its own conditions.
bool ZENTVQCScanControl::isProbeArrowShown(std::int64_t applicationState)
{
    return !readBool(wizardIsCalibSetting)
        && (readBool(testPartSetting) || applicationState == mappedApplicationLiveIdle
            || applicationState == mappedApplicationReviewing);
}

// Reads the part's search parameters from the configuration when the part changes, and puts the
// cached values into the mesh search on each frame.
void ZENTVQCScanControl::updateSearchTuning()
{
    // The setting counts positions from 0 and the configuration counts parts from 1, so position 0
    // reads part 1.
    const std::int32_t part = static_cast<std::int32_t>(readLong(partPositionSetting)) + 1;
    PartParameters& cached = m_partParameters;
    if (part != cached.searchPartIndex) {
        std::uint32_t maxDoNMoreTimes = 0;
        std::uint32_t divideByNTimes = 4;
        bool enableFlipAngle = false;
        const ZENTVQConfigIniFile config;
        try {
            config.getPartSearchParameters(static_cast<std::uint32_t>(part), maxDoNMoreTimes, divideByNTimes,
                enableFlipAngle);
        } catch (ZENTException* e) {
            // A section with a key missing: the defaults.
            logOncePerKind(e);
            // The call may have filled some of the values before it threw, so all three are set
            // again and no mixture of file values and defaults remains.
            maxDoNMoreTimes = 0;
            divideByNTimes = 4;
            enableFlipAngle = false;
        }
        cached.searchMaxDoNMoreTimes = maxDoNMoreTimes;
        cached.searchDivideByNTimes = divideByNTimes;
        cached.searchEnableFlipAngle = enableFlipAngle;
        // The index is recorded after a failed read too, so a part with an incomplete section is
        // not read from the file again on each frame.
        cached.searchPartIndex = part;
    }
    // These are statics used by the mesh search as a whole, not values of one mesh. Storing them
    // on each frame puts this view's part back in force if something else has changed them.
    RectMesh::maxDoNMoreTimes.store(cached.searchMaxDoNMoreTimes);
    RectMesh::searchDivideByNTimes.store(cached.searchDivideByNTimes);
    ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIntersectionData::isEnableFlipAngle.store(
        cached.searchEnableFlipAngle);
}

// Runs on each frame of a scan: colours the new cells, sends the camera after them and refreshes
// the footprints. Without a colour table the cells are not written, but the camera still follows.
void ZENTVQCScanControl::followScanOnPart()
{
    ZENTVQCScanControlScene& scene = getScene();
    if (m_newCellCount > 0) {
        if (const ZENTVQBoundedColourLUT* table = getColourLUT()) {
            writeNewCellsToTexture(m_surfaceTexture.get(), m_newCells, m_newCellCount, *table);
        }
        const ZENTPoint2 first = m_newCells.getAt(0).coordinate;
        const ZENTPoint2 last = m_newCells.getAt(m_newCellCount - 1).coordinate;
        // The target lies halfway between the first and last new cell, with the half step
        // truncated toward the first. From (10, 40) to (20, 47) the camera goes to (15, 43).
        const Cell middle(first.getX() + (last.getX() - first.getX()) / 2,
            first.getY() + (last.getY() - first.getY()) / 2);
        flyToCell(middle, 2, followFlightMs, true);
    }
    updateProbeFootprints(m_image.getQuadIntersections(), m_image.getNumberOfQuadIntersections(),
        scene.footprintObjects);
    // With the flag clear the camera heads home, replacing a follow flight started just above.
    // Repeating this on each frame is harmless, because flyToCell does not restart a mode-1 flight
    // that is still running.
    if (!m_image.getQuadIntersectionsFlag()) {
        resetCamera(true);
    }
}

// Turns polled arm readings into mouse events by comparing them with the stored record of the
// previous event. Down and up come from a change of the button state, moves from a change of the
// cell. An unchanged reading produces no event.
void ZENTVQCScanControl::runArmAsMouse()
{
    ZENTVQ3DPositionDevice* device = getPolledArm();
    if (device == nullptr) {
        return;
    }
    ZENTPoint2 cell(0, 0);
    const bool onPart = getProbeCell(cell);
    const PositionDeviceMouseRecord previous = getDeviceMouseRecord();
    const std::int32_t state = device->getButtonState();
    std::int32_t buttons = state == mappedButtonFirst ? mappedMouseLeft : (state == mappedButtonSecond ? mappedMouseRight : 0);
    std::int32_t action = mappedActionNone;
    if (state != mappedButtonNone && previous.buttons == 0) {
        action = mappedActionDown;
    } else if (state == mappedButtonNone && previous.buttons != 0 && previous.action != mappedActionUp) {
        // The device no longer reports a button at release, so the event takes the buttons of the
        // previous record. That record then still has buttons set, and the test for a previous up
        // action keeps the release from being sent twice.
        action = mappedActionUp;
        buttons = previous.buttons;
    } else if (onPart && (!previous.onImage || !(cell == previous.samplePoint))) {
        action = mappedActionMove;
    }
    if (action == mappedActionNone) {
        return;
    }
    ZENTPoint2 window(0, 0);
    const bool inWindow = sampleToScreen(cell, window, 0);
    PositionDeviceMouseRecord record;
    record.owner = this;
    record.onImage = onPart;
    record.valid = inWindow;
    record.samplePoint = cell;
    record.windowPosition = window;
    record.action = action;
    record.buttons = buttons;
    // The event is not handled here inside the frame. The record is stored, and a request is
    // posted for its replay only if the store reports success.
    if (setDeviceMouseRecord(record)) {
        postRequest(requestReplayDeviceRecord);
    }
}

ZENTVQCScanControl::Cell ZENTVQCScanControl::interpolateCalibrationMarker(
    const Cell& from, const Cell& to, std::uint64_t elapsedMs)
{
    // Past the duration the target is returned as it is, which also keeps step within 65536. At
    // exactly the duration step is 65536 and the sum reaches the target as well.
    if (elapsedMs > calibrationMarkerMs) {
        return to;
    }
    // f = elapsed / 2000 at most 1: s = f x 65536 truncated.
    const auto step = static_cast<std::int32_t>((elapsedMs * 65536u) / calibrationMarkerMs);
    // Moving from u = 100 to u = 40, 500 of 2000 ms give step 16384, and -60 x 16384 / 65536 = -15
    // puts the marker at u = 85.
    return Cell(interpolateComponent(from.getU(), to.getU(), step), interpolateComponent(from.getV(), to.getV(), step));
}

// Starts a flight when the wizard moves to another point, and on the frames in between slides the
// marker from the previous point to the current one.
void ZENTVQCScanControl::updateCalibrationMarker()
{
    ZENTVQCScanControlScene& scene = getScene();
    if (!readBool(wizardIsCalibSetting)) {
        // The value -1 means no point has been visited. On re-entry any index from 0 up therefore
        // counts as new, and flyToCalibrationPoint knows that there is no earlier marker position.
        scene.calibrationPointIndex = -1;
        return;
    }
    const auto index = static_cast<std::int32_t>(readLong(wizardCalPointIndexSetting));
    const std::shared_ptr<ZENTTimer> timer = getCalibrationTimer();
    if (index != scene.calibrationPointIndex) {
        if (index == 0) {
            resetCamera(false);
        }
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        const ZENTVQConfigIniFile config;
        try {
            // A point that is missing or cannot be read becomes the origin, so the wizard's step
            // still has a target.
            if (!config.getPartCalibrationPoint(0, static_cast<std::uint32_t>(index), x, y, z)) {
                x = y = z = 0.0;
            }
        } catch (ZENTException* e) {
            logOncePerKind(e);
            x = y = z = 0.0;
        }
        flyToCalibrationPoint(Point3(x, y, z));
        // The index is set after the flight call, because flyToCalibrationPoint reads the old
        // value to recognise the first point. The timer restarts last, so the marker's move is
        // timed from here.
        scene.calibrationPointIndex = index;
        if (timer) {
            timer->reset();
        }
        return;
    }
    // Without a timer the elapsed time lies just beyond the duration, so the marker stands at its
    // target at once instead of sliding.
    std::uint64_t elapsed = calibrationMarkerMs + 1u;
    if (timer) {
        timer->unit = 0;
        elapsed = static_cast<std::uint32_t>(timer->getElapsed());
    }
    placeCellArrow(0, interpolateCalibrationMarker(scene.calibrationMarkerFrom, scene.calibrationMarkerTo, elapsed),
        scene.calibrationMarkerObjects);
}

// Places the probe arrow, with the tool's offset for a test part or the idle state and at the bare
// tip when reviewing. In the reviewing state it also acts on the arm's buttons. The state is
// polled, so a button held down repeats its action on each frame.
void ZENTVQCScanControl::updateProbeArrowAndButtons(std::int64_t applicationState)
{
    ZENTVQCScanControlScene& scene = getScene();
    if (readBool(testPartSetting) || applicationState == mappedApplicationLiveIdle) {
        placeProbeArrow(scene.probeArrowObjects, true);
        return;
    }
    if (applicationState != mappedApplicationReviewing) {
        return;
    }
    placeProbeArrow(scene.probeArrowObjects, false);
    ZENTVQ3DPositionDevice* device = getPolledArm();
    if (device == nullptr) {
        return;
    }
    const std::int32_t state = device->getButtonState();
    ZENTPoint2 cell(0, 0);
    // With evaluation drawing enabled the first button leaves the A-scan selection alone.
    if (state == mappedButtonFirst && !readBool(evaluationDrawingEnabledSetting)) {
        if (getProbeCell(cell)) {
            const std::int32_t instance = getInstance();
            // The cell's y goes to the A-scan index and its x to the B-scan index, the same
            // pairing the cursor arrow uses. Off the part nothing is posted, and the old selection
            // stays.
            post(ZENTVQSetting(instance, aScanIndexSetting, mappedUnitPlain, static_cast<std::uint32_t>(cell.getY())));
            post(ZENTVQSetting(instance, bScanIndexSetting, mappedUnitBScanIndex, static_cast<std::uint32_t>(cell.getX())));
        }
    } else if (state == mappedButtonSecond) {
        if (getProbeCell(cell)) {
            flyToCell(Cell(cell.getX(), cell.getY()), 2, pickFlightMs, true);
        }
    }
}

// The texture -------------------------------------------------------------------------------

void ZENTVQCScanControl::writeNewCellsToTexture(ZENTTexture3D* texture,
    const ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair>& pairs, std::uint32_t count,
    const ZENTVQBoundedColourLUT& table)
{
    if (texture == nullptr) {
        return;
    }
    // The lock object lives to the end of the method, so the texels stay mapped while they are
    // written and are released on the early return too.
    const TextureLock lock(texture);
    void* bits = nullptr;
    std::int32_t pitch = 0;
    if (!lock.get(bits, pitch) || bits == nullptr || pitch <= 0) {
        return; // the cells return with the next texture made from the image
    }
    const ZENTSize2 size = texture->getTextureSize();
    bool reverseU = false;
    bool reverseV = false;
    // The part's flip flags decide which way the image lies in the texture. The new cells have to
    // follow them, or they would appear mirrored against the rest.
    getScene().partSurface.getFlipFlags(reverseU, reverseV);
    writeCellsToTexels(bits, pitch, size.getdX(), size.getdY(), reverseU, reverseV, pairs, count, table);
}

// Writes one 32-bit colour for each pair. Cells outside the texture are skipped, and if a cell
// occurs twice the later sample wins.
void ZENTVQCScanControl::writeCellsToTexels(void* bits, std::int32_t pitch, std::int64_t width, std::int64_t height,
    bool reverseU, bool reverseV, const ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair>& pairs,
    std::uint32_t count, const ZENTVQBoundedColourLUT& table)
{
    auto* base = static_cast<std::uint8_t*>(bits);
    // The count may exceed the sequence's size, so the smaller of the two bounds the loop.
    const std::uint32_t n = std::min<std::uint32_t>(count, pairs.getSize());
    for (std::uint32_t i = 0; i < n; ++i) {
        const ZENTCScanDataSource::CoordinateSamplePair pair = pairs.getAt(i);
        const std::int64_t x = pair.coordinate.getX();
        const std::int64_t y = pair.coordinate.getY();
        if (x < 0 || x >= width || y < 0 || y >= height) {
            continue;
        }
        // The range test comes before the mirroring, so the mirrored index is in range too: with a
        // width of 100, x = 3 becomes column 96.
        const std::int64_t column = reverseU ? width - 1 - x : x;
        const std::int64_t row = reverseV ? height - 1 - y : y;
        // The pitch counts bytes and may be larger than the row's texels, so the row offset is
        // added to the byte pointer and the column after the cast. Row 2 and column 96 at a pitch
        // of 512 give byte 2 x 512 + 96 x 4 = 1408.
        auto* texel = reinterpret_cast<std::uint32_t*>(base + row * pitch) + column;
        *texel = table.getColourForValue(pair.sample);
    }
}

// The arm -------------------------------------------------------------------------------------

ZENTVQCScanControl::Point3 ZENTVQCScanControl::armPointToPart(const Point3& armPoint)
{
    // The point is mapped relative to the rotation origin, put back, shifted by the surface origin
    // and scaled last. With an identity map, a rotation origin of zero, a surface origin of (4, 0,
    // 0) and a scale of 0.5, the arm point (10, 0, 0) becomes (3, 0, 0). Changing the order would
    // scale or rotate the offsets as well.
    const ZENTVQCScanControlScene::ArmToPartTransform& transform = getScene().armToPartTransform;
    const Vector3 relative = armPoint - transform.rotationOrigin;
    const Vector3 mapped = transform.armToPartMap(relative);
    const Point3 part = transform.rotationOrigin + mapped - (transform.surfaceOrigin - Point3(0.0, 0.0, 0.0));
    const double s = transform.surfaceScale;
    return Point3(s * part.getX(), s * part.getY(), s * part.getZ());
}

ZENTVQCScanControl::Vector3 ZENTVQCScanControl::armDirectionToPart(const Vector3& armDirection)
{
    // A direction has no position, so only the linear part of the map applies, without origins or
    // scale.
    return getScene().armToPartTransform.armToPartMap.getLinearMap() * armDirection;
}

void ZENTVQCScanControl::armToPart(
    const Point3& armPoint, const Vector3& armDirection, Point3& partPoint, Vector3& partDirection)
{
    partPoint = armPointToPart(armPoint);
    partDirection = armDirectionToPart(armDirection);
}

// Follows a ray from the arm's tip along its local z axis and returns the cell it meets on the
// part. Without a reading or a hit it returns false and leaves the caller's cell as it was.
bool ZENTVQCScanControl::getProbeCell(ZENTPoint2& cell)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    Point3 tip(0.0, 0.0, 0.0);
    LinearMap orientation;
    if (!readArmTip(tip, orientation)) {
        return false;
    }
    Point3 origin(0.0, 0.0, 0.0);
    Vector3 axis(0.0, 0.0, 0.0);
    armToPart(tip, orientation * Vector3(0.0, 0.0, 1.0), origin, axis);
    ZENTQuadMeshCollection::UV hit(0, 0);
    if (!getScene().partSurface.pickUV(origin, axis, hit, false)) {
        return false;
    }
    cell = ZENTPoint2(hit.getU(), hit.getV());
    return true;
}

// The camera -----------------------------------------------------------------------------------

void ZENTVQCScanControl::flyToCell(const Cell& cell, std::int32_t mode, std::uint32_t durationMs, bool useTilt)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQCScanControlScene& scene = getScene();
    // Callers such as followScanOnPart ask for the mode-1 flight on each frame, and restarting it
    // each time would keep it near its beginning. A duration of 0 passes, so an immediate reset
    // still works.
    if (mode == 1 && scene.cameraFlightMode == 1 && durationMs > 0) {
        return; // a running mode-1 flight is not replaced by another one
    }
    Point3 point(0.0, 0.0, 0.0);
    Vector3 uAxis(0.0, 0.0, 0.0);
    Vector3 vAxis(0.0, 0.0, 0.0);
    Vector3 normal(0.0, 0.0, 0.0);
    bool found = scene.partSurface.getSurfacePointAndAxes(cell, point, uAxis, vAxis, normal);
    static constexpr std::array<std::array<int, 2>, 8> neighbours { { { 2, 0 }, { -2, 0 }, { 0, 2 }, { 0, -2 },
        { 2, 2 }, { -2, 2 }, { -2, -2 }, { 2, -2 } } };
    // A cell on a gap or an edge may have no surface frame. The cells two steps away are tried
    // next, straight ones before diagonal ones: for (10, 20) first (12, 20), then (8, 20). The
    // first one found is used.
    for (std::size_t i = 0; !found && i < neighbours.size(); ++i) {
        const Cell near(cell.getU() + neighbours[i][0], cell.getV() + neighbours[i][1]);
        found = scene.partSurface.getSurfacePointAndAxes(near, point, uAxis, vAxis, normal);
    }
    if (!found) {
        // With no surface near the cell, a flight already running continues undisturbed.
        return;
    }
    Vector3 screenX(1.0, 0.0, 0.0);
    Vector3 screenZ(0.0, 0.0, 1.0);
    if (useTilt) {
        PartParameters& cached = m_partParameters;
        const std::int32_t part = static_cast<std::int32_t>(readLong(partPositionSetting)) + 1;
        // The tilt is read from the configuration once per part and kept, including the answer
        // that the part has none, which then selects the default tilt.
        if (part != cached.tiltPartIndex) {
            double a = 0.0;
            double b = 0.0;
            double c = 0.0;
            double d = 0.0;
            bool has = false;
            const ZENTVQConfigIniFile config;
            try {
                has = config.getPartTilt(static_cast<std::uint32_t>(part), a, b, c, d);
            } catch (ZENTException* e) {
                logOncePerKind(e);
                has = false;
            }
            cached.tiltQuaternion = { a, b, c, d };
            cached.hasTilt = has;
            cached.tiltPartIndex = part;
        }
        const Quaternion tilt = cached.hasTilt ? Quaternion(cached.tiltQuaternion[0], cached.tiltQuaternion[1],
                                                     cached.tiltQuaternion[2], cached.tiltQuaternion[3])
                                               : defaultTilt();
        screenX = screenX.rot(tilt);
        screenZ = screenZ.rot(tilt);
    }
    ZENTRenderPipelineTransforms::WorldTransform current;
    // The flight starts from the pose held now, so replacing one that is half finished causes no
    // jump.
    scene.sceneTransforms.getWorldTransform(current);
    Point3 eye(0.0, 0.0, 0.0);
    if (mode == 2) {
        ZENTRenderPipelineTransforms::ViewTransform view;
        scene.sceneTransforms.getViewTransform(view);
        // For mode 2 the target is the camera's eye moved by 4 along negative z, so an eye at z =
        // 10 gives a target at z = 6. Mode 1 keeps the zero point as its target.
        eye = view.eye - Vector3(0.0, 0.0, mappedNearerEye);
    }
    scene.cameraFlight.reset();
    // Mode 0 passes axes alone and so turns the part without naming a surface point to move to.
    // The other modes also pass the point and its target.
    if (mode == 0) {
        scene.cameraFlight
            = std::make_unique<ZENTVQ3DWorldTransformTransition>(durationMs, current, uAxis, normal, screenX, screenZ);
    } else {
        scene.cameraFlight = std::make_unique<ZENTVQ3DWorldTransformTransition>(
            durationMs, current, point, uAxis, normal, eye, screenX, screenZ);
        scene.cameraFlightMode = mode;
    }
}

void ZENTVQCScanControl::resetCamera(bool animate)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    const UVExtent extent = getScene().partSurface.getUVExtent();
    // Half the extent, rounded down: 300 x 121 cells give the centre (150, 60).
    const Cell centre(static_cast<int>(extent.getdU() >> 1), static_cast<int>(extent.getdV() >> 1));
    flyToCell(centre, 1, animate ? resetFlightMs : 0, true);
}

void ZENTVQCScanControl::flyToCalibrationPoint(const Point3& point)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQCScanControlScene& scene = getScene();
    ZENTQuadMeshCollection& surface = scene.partSurface;
    if (surface.getNumberOfMeshes() == 0) {
        return;
    }
    // The configured point is brought to the surface's normalised coordinates first, since
    // distances to the mesh points mean nothing in another scale.
    const Point3 scaled = surface.getNormalisedPoint(point);
    double best = std::numeric_limits<double>::infinity();
    ZENTQuadMeshCollection::EntryIterator bestEntry = surface.getMeshesEnd();
    ZENTQuadMeshCollection::GridIndex bestIndex(0, 0);
    for (auto entry = surface.getMeshesBegin(); entry != surface.getMeshesEnd(); ++entry) {
        double distance = std::numeric_limits<double>::infinity();
        const ZENTQuadMeshCollection::GridIndex index = (*entry)->mesh.getNearestPoint2D(scaled, distance);
        // Each mesh offers its nearest point and the smallest distance wins. The strict comparison
        // keeps the earlier mesh on a tie, and a mesh that leaves the distance at infinity is
        // passed over.
        if (distance < best) {
            best = distance;
            bestEntry = entry;
            bestIndex = index;
        }
    }
    ZENTQuadMeshCollection::UV cell(0, 0);
    if (bestEntry == surface.getMeshesEnd() || !surface.getUVOfEntryPoint(bestEntry, bestIndex, true, cell)) {
        return; // no valid grid point on any mesh
    }
    flyToCell(cell, 0, calibrationFlightMs, true);
    // At the first point both ends of the marker's move become this cell, so it stands still. At
    // later ones the old target becomes the start: visiting A and then B gives A to A, then A to
    // B.
    if (scene.calibrationPointIndex == -1) {
        scene.calibrationMarkerTo = cell;
    }
    scene.calibrationMarkerFrom = scene.calibrationMarkerTo;
    scene.calibrationMarkerTo = cell;
}

// Picking --------------------------------------------------------------------------------------

double ZENTVQCScanControl::getPickTolerance()
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    return getScene().sceneTransforms.getFittingRadius(mappedPickFraction);
}

bool ZENTVQCScanControl::pickSurface(const ZENTPoint2& window, Point3& origin, Point3& picked)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    // The pick is made on a sphere whose radius is the pick tolerance, not on the meshes, so a
    // trackball drag does not depend on the part's shape.
    return getScene().sceneTransforms.getSpherePoint(window, getPickTolerance(), origin, picked);
}
