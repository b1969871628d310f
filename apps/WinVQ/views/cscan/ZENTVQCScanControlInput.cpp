// How the operator works the C-scan view: the mouse (to the sphere first,
// then the picking of the A-scan under the pointer), the wheel, the key
// table, the focus and the replay of the measuring arm's mouse records.
// The 3-D navigation of the mapped mode (rotate, pan, zoom, fly) is in
// ZENTVQCScanControl3DInput.cpp.

#include "ZENTVQCScanControl.h"

#include "ZENTBeeper.h"
#include "ZENTClassFactory.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTPrinterEvent.h"
#include "ZENTVQMacroPlayerSingleton.h"

#include <memory>

namespace {

// Unit codes for the settings read and posted here. The pan keys read pitch and pan in millimetres
// and post in the same unit, so their sums need no conversion.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitYesNo = 28;
constexpr std::int32_t unitBScanIndex = 44;

bool isLetter(std::uint16_t key, char16_t upper)
{
    // Accepts both cases of a letter, whose codes lie 32 apart: for P, 80 and 112. The second
    // argument must be the upper-case letter.
    return key == upper || key == upper + (u'a' - u'A');
}

} // namespace

// Shared by all C-scan views: the comma and full stop keys change it from whichever view has the
// keys, but drawContent sleeps only in view 0.
std::atomic<std::uint32_t> ZENTVQCScanControl::s_drawDelay { 0 };
// Index of the mapped view that last got the focus, and -1 until one has. The arm's mouse records
// go to this view alone.
std::atomic<std::int32_t> ZENTVQCScanControl::s_activeMappedViewIndex { -1 };

// Mouse --------------------------------------------------------------------------------------

void ZENTVQCScanControl::recordMouseEvent(const ZENTMouseEvent& e)
{
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    // Nothing is logged while a macro plays, since the played events would otherwise be recorded
    // again.
    if (!player->isPlaying()) {
        player->logMouseAction(getInstance(), ZENTString("CScan"), getCScanViewIndex(), e);
    }
}

bool ZENTVQCScanControl::getSamplePositionAt(const ZENTPoint2& point, ZENTPoint2M& sample)
{
    // In the flat view the image mapping answers. In the mapped view a ray through the pointer is
    // intersected with the part surface, and the cell that is hit becomes the sample.
    if (!drawsOwnSurfaces()) {
        return screenToSample(point, sample);
    }
    ZENTVQCScanControlScene& scene = getScene();
    Point3 origin(0.0, 0.0, 0.0);
    Vector3 direction(0.0, 0.0, 0.0);
    scene.sceneTransforms.getPickRay(point, origin, direction);
    ZENTQuadMeshCollection::UV cell(0, 0);
    if (!scene.partSurface.pickUV(origin, direction, cell, false)) {
        return false;
    }
    // The caller's sample supplies the number of fraction bits, so it must be constructed before
    // the call. If the ray misses the part, the sample is left as it was.
    sample = ZENTPoint2M(cell.getU(), cell.getV(), sample.getNumberOfFractionBits());
    return true;
}

void ZENTVQCScanControl::mouseButton(const ZENTMouseEvent& e)
{
    // Render lock first, then view lock, as in drawContent and the other handlers here. A new
    // handler has to keep this order to avoid a deadlock.
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQImageScanControl::mouseButton(e);
    recordMouseEvent(e);
    const bool mapped = drawsOwnSurfaces();
    ZENTPoint2M sample(0, 0, 8);
    const bool onImage = getSamplePositionAt(e.getPosition(), sample);
    // The sphere gets the event first, even when the pointer is off the image, which it learns
    // from onImage. Without a sphere the event counts as not consumed.
    const bool consumed = m_sphere != nullptr
        && m_sphere->handleMouseButton(getCScanViewIndex(), sample, onImage, mapped, e, getImageMappings());
    if (!consumed && mapped) {
        // Application state 1 is the reviewing state; mouseMoved tests the same value before it
        // picks an A-scan.
        mappedMouseButton(e, readLong(applicationStateSetting) == 1, onImage, sample);
        return;
    }
    // The sphere used the event, or the view is flat: a left double click
    // still flies a 3-D-capable view to the cell under the pointer.
    if (m_has3DDevice && e.getButtons() == ZENTMouseEvent::buttonLeft
        && e.getModifiers() == 0 && e.getAction() == ZENTMouseEvent::actionDoubleClick) {
        ZENTPoint2M cell(0, 0, 8);
        // The pointer has to be on a cell: a double click beside the part or image starts no
        // flight.
        if (getSamplePositionAt(e.getPosition(), cell)) {
            flyToCell(Cell(cell.getX(), cell.getY()), 2, pickFlightMs, true);
        }
    }
}

void ZENTVQCScanControl::mouseMoved(const ZENTMouseEvent& e)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQImageScanControl::mouseMoved(e);
    recordMouseEvent(e);
    const bool mapped = drawsOwnSurfaces();
    ZENTPoint2M sample(0, 0, 8);
    const bool onImage = getSamplePositionAt(e.getPosition(), sample);
    const bool consumed = m_sphere != nullptr
        && m_sphere->handleMouseMove(getCScanViewIndex(), sample, onImage, mapped, e, getImageMappings());
    if (!consumed) {
        const bool reviewing = readLong(applicationStateSetting) == 1;
        const bool rightAlone = e.getButtons() == ZENTMouseEvent::buttonRight;
        if (!mapped) {
            if (onImage) {
                // Dragging with the right button alone, or moving with Shift held, keeps selecting
                // the A-scan under the pointer, but only in the reviewing state.
                if (reviewing && (rightAlone || (e.getModifiers() & ZENTMouseEvent::modifierShift) != 0)) {
                    selectAScanAt(sample);
                }
                setIsMouseOverImageFlag(true);
            } else {
                // Leaving the image also takes the tool tip down, since the sample it described is
                // no longer under the pointer.
                setIsMouseOverImageFlag(false);
                setIsToolTipShownFlag(false);
            }
        } else {
            mappedMouseMoved(e, reviewing, onImage, sample);
        }
    }
    // Stored last, and also when the sphere consumed the move, so that the calls above can still
    // measure against the previous position.
    m_lastMousePosition = e.getPosition();
}

void ZENTVQCScanControl::mouseWheel(const ZENTMouseEvent& e)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQImageScanControl::mouseWheel(e);
    // The mapped view takes the wheel for itself, and the sphere is not asked, unlike for buttons
    // and moves.
    if (drawsOwnSurfaces()) {
        mappedMouseWheel(e); // not recorded for the macro player
        return;
    }
    recordMouseEvent(e);
    ZENTPoint2M sample(0, 0, 8);
    const bool onImage = getSamplePositionAt(e.getPosition(), sample);
    if (m_sphere != nullptr) {
        m_sphere->handleMouseWheel(getCScanViewIndex(), sample, onImage, false, e, getImageMappings());
    }
}

void ZENTVQCScanControl::selectAScanAt(const ZENTPoint2& sample)
{
    const std::int32_t instance = getInstance();
    // The V coordinate of the sample selects the A-scan and the U coordinate the B-scan. Both go
    // out as posted settings; nothing is redrawn here directly.
    post(ZENTVQSetting(instance, aScanIndexSetting, unitPlain, static_cast<std::uint32_t>(sample.getY())));
    post(ZENTVQSetting(instance, bScanIndexSetting, unitBScanIndex, static_cast<std::uint32_t>(sample.getX())));
}

// Focus and device records ----------------------------------------------------------------

void ZENTVQCScanControl::setHasFocus(bool focus)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQImageScanControl::setHasFocus(focus);
    // Losing the focus changes nothing, so the arm stays with the last mapped view until another
    // mapped view gets the focus. A flat view never takes it over.
    if (focus && drawsOwnSurfaces()) {
        s_activeMappedViewIndex.store(getCScanViewIndex());
    }
}

bool ZENTVQCScanControl::isActiveDeviceView() const
{
    return isPositionDeviceConnected() && getCScanViewIndex() == s_activeMappedViewIndex.load();
}

ZENTVQCScanControl::PositionDeviceMouseRecord ZENTVQCScanControl::getEmptyDeviceMouseRecord() const
{
    PositionDeviceMouseRecord record;
    // Only the owner is filled in; the other fields keep their defaults. The cast is needed
    // because the record holds a non-const pointer while this method is const.
    record.owner = const_cast<ZENTVQCScanControl*>(this);
    return record;
}

bool ZENTVQCScanControl::setDeviceMouseRecord(const PositionDeviceMouseRecord& record)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    // A record for a view that is not the active one is dropped, and false tells the caller so.
    // The stored pair then stays unchanged.
    if (!isActiveDeviceView()) {
        return false;
    }
    // The order matters: the current record has to move to the previous one before it is
    // overwritten, or both would hold the new record.
    m_previousDeviceMouseRecord = m_currentDeviceMouseRecord;
    m_currentDeviceMouseRecord = record;
    return true;
}

ZENTVQCScanControl::PositionDeviceMouseRecord ZENTVQCScanControl::getDeviceMouseRecord() const
{
    // A null owner marks a record that was never set. The caller gets an empty record in that
    // case, and also when the view is not active, so a stale record is not handed out.
    return isActiveDeviceView() && m_currentDeviceMouseRecord.owner != nullptr ? m_currentDeviceMouseRecord
                                                                               : getEmptyDeviceMouseRecord();
}

ZENTVQCScanControl::PositionDeviceMouseRecord ZENTVQCScanControl::getPreviousDeviceMouseRecord() const
{
    return isActiveDeviceView() && m_previousDeviceMouseRecord.owner != nullptr ? m_previousDeviceMouseRecord
                                                                                : getEmptyDeviceMouseRecord();
}

void ZENTVQCScanControl::handleRequest(std::uint32_t request)
{
    ZENTVQImageScanControl::handleRequest(request);
    if (request == requestChoosePartFile) {
        // Runs before this method takes its locks. Held during a dialog, the render lock would
        // keep drawContent waiting until the dialog closed.
        runRequestedPartFileDialog();
        return;
    }
    if (request != requestReplayDeviceRecord) {
        return;
    }
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    // Read under the locks, through the getter, so a view that has stopped being active since the
    // request gets the empty record.
    const PositionDeviceMouseRecord record = getDeviceMouseRecord();
    if (!record.valid || m_sphere == nullptr) {
        return;
    }
    // Rebuilds a mouse event from the record for the sphere alone. The sample and the onImage flag
    // come from the record too, so the window position is not picked again, and nothing is logged
    // for macros.
    const ZENTMouseEvent event(
        record.owner, record.action, static_cast<std::uint32_t>(record.buttons), 0, record.windowPosition, 0, false);
    const ZENTPoint2M sample(record.samplePoint, 8);
    const bool mapped = drawsOwnSurfaces();
    if (record.action == ZENTMouseEvent::actionButtonDown || record.action == ZENTMouseEvent::actionButtonUp) {
        m_sphere->handleMouseButton(getCScanViewIndex(), sample, record.onImage, mapped, event, getImageMappings());
    } else if (record.action == ZENTMouseEvent::actionMove) {
        // Actions other than button down, button up and move are ignored.
        m_sphere->handleMouseMove(getCScanViewIndex(), sample, record.onImage, mapped, event, getImageMappings());
    }
}

// Keys ----------------------------------------------------------------------------------------

void ZENTVQCScanControl::beep()
{
    std::unique_ptr<ZENTBeeper> beeper(createFromClassFactory<ZENTBeeper>(globalClassFactory));
    beeper->beep(beepFrequency, beepDuration);
}

// Works out how many millimetres of the scan fit the view at the scale of the image last drawn on
// the first adapter. The pan keys take their step and their end position from it.
bool ZENTVQCScanControl::getShownLengths(double& width, double& height)
{
    const ImageMapping& mapping = getCurrentImage(0);
    const std::int64_t screenWidth = mapping.screenSize.getdX();
    const std::int64_t screenHeight = mapping.screenSize.getdY();
    if (screenWidth <= 0 || screenHeight <= 0) {
        return false; // nothing drawn yet: no scale to pan by
    }
    const ZENTSize2 size = getSize();
    const auto w = static_cast<std::uint32_t>(std::int64_t(size.getdX()) - getLeftMargin() - getRightMargin());
    const auto h = static_cast<std::uint32_t>(std::int64_t(size.getdY()) - 2 * std::int64_t(getVerticalMargin()));
    const double p = readDouble(pitchUSetting, unitMillimetres);
    const double q = readDouble(pitchVSetting, unitMillimetres);
    // Pixels available, times samples per pixel, times pitch. With w 400, 400 samples shown on 200
    // pixels and a pitch of 0.5 mm this is 400 * 2 * 0.5 = 400 mm. The whole free width counts,
    // even where the image does not fill it.
    width = double(w) * (double(mapping.dataSize.getdX()) / double(screenWidth)) * p;
    height = double(h) * (double(mapping.dataSize.getdY()) / double(screenHeight)) * q;
    return true;
}

void ZENTVQCScanControl::keyDown(const ZENTKeyEvent& e)
{
    ZENTVQImageScanControl::keyDown(e);
    const std::uint16_t key = e.getKey();
    const std::uint32_t modifiers = e.getModifiers();
    const std::int32_t instance = getInstance();
    constexpr std::uint32_t ctrl = ZENTKeyEvent::modifierCtrl;
    constexpr std::uint32_t shift = ZENTKeyEvent::modifierShift;

    // Modifiers are compared exactly, and each of these two blocks returns whatever the key was.
    // Ctrl with an arrow, for example, therefore never reaches the plain keys below.
    if (modifiers == ctrl) {
        if (isLetter(key, u'P')) {
            print(ZENTPrinterEvent(
                !readBool(printAllSetting), readBool(printAspectRatioSetting), false, false, ZENTString()));
        }
        return;
    }
    if (modifiers == (ctrl | shift)) {
        if (isLetter(key, u'C')) {
            const bool on = !m_isCalibrating.load();
            if (on) {
                // The flags and the element are reset before m_isCalibrating is switched on, so a
                // thread that sees calibration running does not find the state of the previous
                // run. Switching off leaves them as they are.
                m_isRecordRequested.store(false);
                m_isCalibrationMeanFull.store(false);
                m_isCalibrationRecordWritten.store(false);
                m_calibrationElement.store(0);
                // The A-scan index starts at 0, in step with the calibration element.
                post(ZENTVQSetting(instance, aScanIndexSetting, unitPlain, std::uint32_t { 0 }));
            }
            m_isCalibrating.store(on);
        }
        return;
    }
    if (modifiers == 0 || modifiers == shift) {
        // Zero stands for no fit key. Shift is allowed here, so F, X and Y work in either case,
        // while every key further down needs no modifier at all.
        const std::int32_t fit = isLetter(key, u'F') ? fitViewXYSetting
            : isLetter(key, u'X')                    ? fitViewXSetting
            : isLetter(key, u'Y')                    ? fitViewYSetting
                                                     : 0;
        if (fit != 0) {
            post(ZENTVQSetting(instance, fit, unitYesNo, true));
            return;
        }
    }
    if (modifiers != 0) {
        return;
    }
    double width = 0.0;
    double height = 0.0;
    if (isLetter(key, u'L')) {
        post(ZENTVQSetting(instance, panUSetting, unitMillimetres, 0.0));
    } else if (isLetter(key, u'T')) {
        post(ZENTVQSetting(instance, panVSetting, unitMillimetres, 0.0));
    } else if (isLetter(key, u'R')) {
        if (getShownLengths(width, height)) {
            const double p = readDouble(pitchUSetting, unitMillimetres);
            post(ZENTVQSetting(
                instance, panUSetting, unitMillimetres, double(m_image.getNumberOfUSamples()) * p - width));
        }
    } else if (isLetter(key, u'B')) {
        if (getShownLengths(width, height)) {
            const double q = readDouble(pitchVSetting, unitMillimetres);
            post(ZENTVQSetting(
                instance, panVSetting, unitMillimetres, double(m_image.getNumberOfVSamples()) * q - height));
        }
    } else if (key == ZENTKeyEvent::keyRightArrow || key == ZENTKeyEvent::keyLeftArrow) {
        if (getShownLengths(width, height)) {
            // One press moves by a tenth of what is shown, so the step shrinks as the view is
            // zoomed in: 40 mm when 400 mm are visible.
            const double step = width / 10.0;
            const double pan = readDouble(panUSetting, unitMillimetres);
            post(ZENTVQSetting(
                instance, panUSetting, unitMillimetres, key == ZENTKeyEvent::keyRightArrow ? pan + step : pan - step));
        }
    } else if (key == ZENTKeyEvent::keyDownArrow || key == ZENTKeyEvent::keyUpArrow) {
        if (getShownLengths(width, height)) {
            const double step = height / 10.0;
            const double pan = readDouble(panVSetting, unitMillimetres);
            post(ZENTVQSetting(
                instance, panVSetting, unitMillimetres, key == ZENTKeyEvent::keyDownArrow ? pan + step : pan - step));
        }
    } else if (key == ZENTKeyEvent::keySpace) {
        // Asks for a new calibration record and discards the mean gathered so far, so that the new
        // one starts from nothing.
        m_isRecordRequested.store(true);
        m_isCalibrationMeanFull.store(false);
        m_isCalibrationRecordWritten.store(false);
        m_calibrationMean->reset();
    } else if (key == u',') {
        const std::uint32_t delay = s_drawDelay.load();
        // The delay is unsigned, so taking a step from a smaller value would wrap to a huge delay.
        // At the lower end the key does nothing and gives no beep.
        if (delay >= drawDelayStep) {
            s_drawDelay.store(delay - drawDelayStep);
            beep();
        }
    } else if (key == u'.') {
        const std::uint32_t delay = s_drawDelay.load();
        // A debugging aid: capped so that view 0 never stalls the render
        // thread for long.
        s_drawDelay.store(std::min(delay + drawDelayStep, maximumDrawDelay));
        // Beeps even when the delay is already at its maximum, unlike the comma key at its lower
        // end.
        beep();
    }
}
