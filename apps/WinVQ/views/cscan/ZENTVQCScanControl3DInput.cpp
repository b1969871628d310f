// The C-scan view's mouse in 3-D-mapped mode, once the sphere has left the
// event to the view: the middle button turns the part on a trackball, the
// left button pans it and flies to a cell on a double click, the wheel
// zooms, the right button picks the A-scan on the mesh and resets the
// camera on a double click. The handlers of ZENTVQCScanControlInput.cpp
// call these under the per-control lock and the view lock.

#include "ZENTVQCScanControl.h"

#include "ZENTMouseEvent.h"

// Turns mouse buttons, moves and wheel steps into changes of the shared scene's transforms, camera
// flights and A-scan selections. A press records where a drag begins, moves apply it, and a
// release or a move with another button state ends it. Rotation is computed from the pose at the
// press, while panning adds up from one move to the next. The two flags are static and so common
// to all views, which matches the shared camera; the frame reads the rotating flag to decide
// whether to draw the indicators.
std::atomic<bool> ZENTVQCScanControl::s_isRotating { false };
std::atomic<bool> ZENTVQCScanControl::s_isPanning { false };

// The button and modifier states are compared for equality, so a chord of two buttons or an
// unlisted modifier does nothing here.
void ZENTVQCScanControl::mappedMouseButton(
    const ZENTMouseEvent& e, bool reviewing, bool onImage, const ZENTPoint2M& sample)
{
    ZENTVQCScanControlScene& scene = getScene();
    const std::uint32_t buttons = e.getButtons();
    const std::uint32_t modifiers = e.getModifiers();
    const std::int32_t action = e.getAction();
    constexpr std::uint32_t ctrlShift = ZENTMouseEvent::modifierCtrl | ZENTMouseEvent::modifierShift;

    if (buttons == ZENTMouseEvent::buttonMiddle && modifiers == 0) {
        if (action == ZENTMouseEvent::actionButtonDown) {
            Point3 origin(0.0, 0.0, 0.0);
            Point3 picked(0.0, 0.0, 0.0);
            // Whether the press hit the sphere is remembered, because a miss gives no usable start
            // vector and the first move that hits has to supply one.
            m_dragStartHit = pickSurface(e.getPosition(), origin, picked);
            ZENTRenderPipelineTransforms::WorldTransform world;
            scene.sceneTransforms.getWorldTransform(world);
            // The rotation at the press is the base for the whole drag. Moves multiply onto this
            // copy, not onto the result of the previous move.
            m_rotationAtDragStart = world.rotation;
            m_dragStartVector = picked - origin;
            m_dragCurrentVector = m_dragStartVector;
            s_isRotating.store(true);
            const double size = getPickTolerance();
            // Both indicators begin in the same pose. The start one is left there as a reference,
            // and mappedMouseMoved rewrites the other as the part turns.
            placeRotationIndicator(origin, size, scene.sceneTransforms, true, scene.rotationStartIndicatorObjects);
            placeRotationIndicator(origin, size, scene.sceneTransforms, true, scene.rotationIndicatorObjects);
        } else if (action == ZENTMouseEvent::actionButtonUp) {
            s_isRotating.store(false);
        } else if (action == ZENTMouseEvent::actionDoubleClick) {
            // A default transform drops rotation and position together, at once and without a
            // flight. Clearing the flag ends the drag begun by the first press of the double
            // click.
            scene.sceneTransforms.setWorldTransform(ZENTRenderPipelineTransforms::WorldTransform());
            s_isRotating.store(false);
        }
    } else if (buttons == ZENTMouseEvent::buttonLeft && modifiers == 0) {
        if (action == ZENTMouseEvent::actionButtonDown) {
            s_isPanning.store(true);
            // The cell (0, 0) stands for no anchor yet; the first move replaces it with its own
            // position.
            m_panAnchor = Cell(0, 0);
        } else if (action == ZENTMouseEvent::actionButtonUp) {
            s_isPanning.store(false);
        } else if (action == ZENTMouseEvent::actionDoubleClick) {
            ZENTPoint2M cell(0, 0, 8);
            // A double click beside the image finds no sample and leaves the camera where it is.
            if (getSamplePositionAt(e.getPosition(), cell)) {
                flyToCell(Cell(cell.getX(), cell.getY()), 2, pickFlightMs, true);
            }
        }
    } else if (buttons == ZENTMouseEvent::buttonLeft && modifiers == ctrlShift) {
        if (action == ZENTMouseEvent::actionDoubleClick) {
            std::int32_t display = 0;
            loadPartModel(2, display);
        }
    } else if (buttons == ZENTMouseEvent::buttonRight && modifiers == 0) {
        if (action == ZENTMouseEvent::actionButtonDown) {
            if (reviewing && onImage) {
                selectAScanAt(sample);
            }
        } else if (action == ZENTMouseEvent::actionDoubleClick) {
            resetCamera(true);
        }
    }
}

void ZENTVQCScanControl::mappedMouseMoved(
    const ZENTMouseEvent& e, bool reviewing, bool onImage, const ZENTPoint2M& sample)
{
    ZENTVQCScanControlScene& scene = getScene();
    const std::uint32_t buttons = e.getButtons();
    const std::uint32_t modifiers = e.getModifiers();
    if (buttons == ZENTMouseEvent::buttonMiddle && modifiers == 0) {
        Point3 origin(0.0, 0.0, 0.0);
        Point3 picked(0.0, 0.0, 0.0);
        const bool hit = pickSurface(e.getPosition(), origin, picked);
        m_dragCurrentVector = picked - origin;
        // After a press beside the sphere, the first hit becomes the start of the drag, so the
        // part turns from there and does not jump.
        if (hit && !m_dragStartHit) {
            m_dragStartVector = m_dragCurrentVector;
            m_dragStartHit = true;
        }
        ZENTRenderPipelineTransforms::WorldTransform world;
        scene.sceneTransforms.getWorldTransform(world);
        // The turn from start to current vector is applied on top of the rotation at the press.
        // Ten moves that add up to 30 degrees thus give one 30-degree turn, without rounding
        // errors piling up, and going back to the start restores the old pose.
        world.rotation = ZENT::Geometry::ThreeDimensional::Quaternion::rot(m_dragStartVector, m_dragCurrentVector)
            * m_rotationAtDragStart;
        scene.sceneTransforms.setWorldTransform(world);
        placeRotationIndicator(origin, getPickTolerance(), scene.sceneTransforms, true, scene.rotationIndicatorObjects);
    } else if (buttons == ZENTMouseEvent::buttonLeft) {
        // While evaluation drawing is enabled the left button does not pan.
        if (!readBool(evaluationDrawingEnabledSetting) && modifiers == 0 && s_isPanning.load()) {
            m_panCurrent = Cell(e.getX(), e.getY());
            if (m_panAnchor == Cell(0, 0)) {
                m_panAnchor = m_panCurrent;
            }
            // The first move has anchor and current equal and so shifts nothing. If it was at
            // (200, 100) and the next is at (205, 98), the part is panned by (5, -2).
            const ZENT::Geometry::TwoDimensional::Vector<int> moved = m_panCurrent - m_panAnchor;
            scene.sceneTransforms.panBy(ZENTPoint2(m_panAnchor.getU(), m_panAnchor.getV()), double(moved.getdU()),
                double(moved.getdV()));
            // The anchor moves along, so each event pans by its own step and not by the whole
            // distance again.
            m_panAnchor = m_panCurrent;
        }
    } else if (buttons == ZENTMouseEvent::buttonRight && modifiers == 0 && reviewing && onImage) {
        // Dragging with the right button keeps selecting, so the A-scan follows the pointer across
        // the image.
        selectAScanAt(sample);
    }
    // A release outside the view may not arrive here. A move whose buttons no longer match ends
    // the drag instead, so neither flag stays set.
    if (buttons != ZENTMouseEvent::buttonMiddle) {
        s_isRotating.store(false);
    }
    if (buttons != ZENTMouseEvent::buttonLeft) {
        s_isPanning.store(false);
    }
}

void ZENTVQCScanControl::mappedMouseWheel(const ZENTMouseEvent& e)
{
    // The step count carries its sign into the zoom amount, so turning the wheel the other way
    // reverses the zoom. The pointer's position is passed as the place to zoom at.
    getScene().sceneTransforms.zoomAt(e.getPosition(), double(e.getWheelSteps()) * wheelZoomStep);
}
