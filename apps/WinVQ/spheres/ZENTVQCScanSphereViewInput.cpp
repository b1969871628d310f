// The C-scan views' pointer input as the sphere takes it: the defect tools
// of the image-scan sphere first, then panning by dragging with the left or
// middle button, the focus sample under the pointer, the zoom window's
// record and side length, wheel zoom and the choice of the active image.
#include "ZENTVQCScanSphere.h"

#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQZoomImageScanControlParameters.h"

#include <cstdint>

namespace {

// The evaluation sphere's switches that make the focus sample whole.
constexpr std::int32_t indexEvaluationDrawingEnabled = 70429;
constexpr std::int32_t indexEvaluationSnap = 70477;

// Compares the whole button value, so an event that reports left and middle together matches
// neither test and does not pan.
bool isPanButton(std::uint32_t buttons)
{
    return buttons == ZENTMouseEvent::buttonLeft || buttons == ZENTMouseEvent::buttonMiddle;
}

} // namespace

// The defect tools see the event first, and only what they decline can pan. The result is true
// when the tools or the pan took the event; choosing the active image at the end does not change
// it.
bool ZENTVQCScanSphere::handleMouseButton(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
    const ZENTMouseEvent& event, const ImageMappings& mappings)
{
    const std::uint32_t view = std::uint32_t(viewIndex);
    bool handled = mouseButton(view, sample, onImage, mapped, event, mappings[0]);
    if (!handled && isPanButton(event.getButtons()) && !mapped && !getCommitted(indexIsArbitraryMode).getBool()) {
        // The anchor and both pan values are stored together, because panByDrag works out the new
        // place from all three. handleMouseMove reads them for the rest of the drag.
        m_dragStartPoint = event.getPosition();
        m_panStartU = getCommittedIn(getPanUSettingIndex(), unitMillimetres);
        m_panStartV = getCommittedIn(getPanVSettingIndex(), unitMillimetres);
        {
            ZENTVQControlRR::Lock renderLock;
            ZENTPoint2 anchor = m_dragStartPoint;
            handled = panByDrag(event, anchor, m_panStartU, m_panStartV, mappings[0]);
        }
        // handleMouseMove pans only while this flag is set. It is set on this path alone, so a
        // press taken by the defect tools does not start a pan.
        if (event.getAction() == ZENTMouseEvent::actionButtonDown) {
            m_isDragging = true;
        } else if (event.getAction() == ZENTMouseEvent::actionButtonUp) {
            m_isDragging = false;
        }
    }
    // Runs whether or not the press was handled, so using a defect tool in a view also makes its
    // image the active one.
    if (event.getButtons() == ZENTMouseEvent::buttonLeft && event.getAction() == ZENTMouseEvent::actionButtonDown) {
        setActiveImageScan(view);
    }
    return handled;
}

// Three separate results come from one move: a tool action or a pan step, the proposed focus
// sample, and the zoom window's record. The focus is proposed even when the tools took the event
// or the pointer is off the image.
bool ZENTVQCScanSphere::handleMouseMove(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
    const ZENTMouseEvent& event, const ImageMappings& mappings)
{
    const std::uint32_t view = std::uint32_t(viewIndex);
    bool handled = mouseMoved(view, sample, onImage, mapped, event, mappings[0]);
    if (!handled && isPanButton(event.getButtons()) && !mapped && m_isDragging) {
        ZENTVQControlRR::Lock renderLock;
        // Every step is measured from the press, so that the image keeps
        // following the whole drag rather than its last step alone.
        ZENTPoint2 anchor = m_dragStartPoint;
        handled = panByDrag(event, anchor, m_panStartU, m_panStartV, mappings[0]);
    }
    // Rounding needs both switches on. With either one off, the sample goes on unrounded to the
    // conversions below.
    const bool whole = getInstanceBool(indexEvaluationSnap) && getInstanceBool(indexEvaluationDrawingEnabled);
    const ZENTPoint2M focus = whole ? sample.round() : sample;
    proposeValue(indexFocusScanSampleU, unitPlain, std::uint32_t(focus.getX()));
    proposeValue(indexFocusScanSampleV, unitPlain, std::uint32_t(focus.getY()));
    if (onImage) {
        // Receives the sample as it came, not the rounded focus, so the snap does not affect the
        // record's point.
        updateZoomImage(view, sample);
    }
    return handled;
}

// After the tools, only an unmapped view with the pointer on its image reacts. Ctrl changes the
// zoom side and consumes the event, no modifier zooms the view but still returns false, and other
// combinations do nothing.
bool ZENTVQCScanSphere::handleMouseWheel(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
    const ZENTMouseEvent& event, const ImageMappings& mappings)
{
    const std::uint32_t view = std::uint32_t(viewIndex);
    if (mouseWheel(view, sample, onImage, mapped, event, mappings[0])) {
        return true;
    }
    if (!onImage || mapped) {
        return false;
    }
    if (event.getModifiers() == ZENTMouseEvent::modifierCtrl) {
        // The side never goes below nothing, however far the wheel turns.
        const std::int64_t side = std::int64_t(getStoredUnsigned(indexZoomSideSampleLength)) - event.getWheelSteps();
        proposeValue(indexZoomSideSampleLength, unitPlain, std::uint32_t(side < 0 ? 0 : side));
        updateZoomImage(view, sample);
        return true;
    }
    if (event.getModifiers() == 0) {
        // The zoom leaves the event to the view as well.
        ZENTVQControlRR::Lock renderLock;
        zoomByWheel(event, ZENTPoint2(sample.getX(), sample.getY()), mappings[0].dataOrigin);
    }
    return false;
}

// Fills a record with the view's image, colour table, pitches and focus point, and hands it over
// by address. The render lock and then both of the control's mutexes are held until the method
// returns, so they cover the filling and both proposals.
void ZENTVQCScanSphere::updateZoomImage(std::uint32_t view, const ZENTPoint2M& point)
{
    ZENTVQCScanControl* control = getCScanControl(view);
    if (control == nullptr) {
        return;
    }
    ZENTControlRR::Lock viewRenderLock(control);
    ZENTMutexLock first(control->getFirstMutex(), -1);
    ZENTMutexLock second(control->getSecondMutex(), -1);
    ZENTVQZoomImageScanControlParameters record;
    record.mutex = control->getFirstMutex();
    record.image = &control->getCScanImage();
    record.colourLUT = control->getColourLUT();
    record.focusSample = ZENTPoint2(point.getX(), point.getY());
    record.pitchU = getCommitted(getPitchUSettingIndex()).convert(unitMillimetres, false);
    record.pitchV = getCommitted(getPitchVSettingIndex()).convert(unitMillimetres, false);
    // The record lives on this stack frame, so its address must not be used after the return. The
    // null proposal follows at once, while the locks are still held.
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexZoomParameters, unitPlain, &record));
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexZoomParameters, unitPlain,
        static_cast<ZENTVQZoomImageScanControlParameters*>(nullptr)));
}

// Announces the view's image by pointer and then proposes null, as updateZoomImage does with its
// record. The first mutex is held over both proposals. A view without a control proposes nothing.
void ZENTVQCScanSphere::setActiveImageScan(std::uint32_t view)
{
    ZENTVQCScanControl* control = getCScanControl(view);
    if (control == nullptr) {
        return;
    }
    ZENTMutexLock first(control->getFirstMutex(), -1);
    ZENTImageScan* image = &control->getCScanImage();
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexActiveImageScan, unitPlain, image));
    proposeSetting(
        ZENTVQSetting(getInstanceSphereIndex(), indexActiveImageScan, unitPlain, static_cast<ZENTImageScan*>(nullptr)));
}
