// The evaluation dialog's lifecycle and its reactions to committed
// settings: which controls are usable, the defect-scan button, draw and
// delete excluding each other, and page 1's two views on the mediator.

#include "ZENTVQEvaluationDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTRaisedFlag.h"
#include "ZENTReferenceHandles.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQEvaluationZoomImageScanControl.h"
#include "ZENTVQImageScanSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQState.h"
#include "ZENTVQStateNegotiator.h"

#include <memory>
#include <utility>

// The view's header declares no key; the program's class table names it so.
ZENT_CLASS_KEY(ZENTVQDefectPrimitiveHistogramControl)

namespace {

constexpr std::int32_t unitPlain = 1;

} // namespace

ZENTVQEvaluationDialog::ZENTVQEvaluationDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQEvaluationDialog::~ZENTVQEvaluationDialog()
{
    // The call has to be made here: once this destructor has finished, a virtual call from a base
    // destructor no longer reaches this class's override, and the views would stay registered with
    // the mediator.
    destroy();
}

const ZENTString& ZENTVQEvaluationDialog::getDialogName() const
{
    // One object shared by every dialog of this class. The page functions pass it to loadEntries,
    // where it selects the access entries, so changing the text selects other entries.
    static const ZENTString name("EvaluationDialog");
    return name;
}

void ZENTVQEvaluationDialog::create()
{
    // The exception is thrown as a pointer, so a handler has to catch a pointer type.
    if (m_sphere == nullptr) {
        throw new ZENTExceptionVQEvaluationDialogMissingSphere;
    }
    ZENTVQControlDialog::create();
}

void ZENTVQEvaluationDialog::destroy()
{
    // The shapes stay with their sphere, but none of them is active for a
    // dialog that is gone.
    if (getState() != nullptr) {
        // The all-ones pointer is a marker and is not followed as an address:
        // applyActiveDefectDrop recognises its handle and disables the defect-scan button without
        // looking up a shape. The instance index comes from the state, hence the test above.
        ZENTVQSetting none(getState()->getInstanceSphereIndex(), activeDefectDropIndex, unitPlain,
            static_cast<ZENTVQDefectPrimitive*>(const_cast<void*>(ZENTReferenceHandles::allOnesPointer())));
        ZENTVQStateProposer::propose(none);
    }
    // An earlier unbindControls may have taken the views off already; the detach functions clear
    // their pointers, so these calls then do nothing.
    detachZoomView();
    detachHistogramView();
    ZENTVQControlDialog::destroy();
}

void ZENTVQEvaluationDialog::unbindControls()
{
    ZENTVQControlDialog::unbindControls();
    // The page's controls are deleted next: the mediator must not hold the
    // views any more.
    detachZoomView();
    detachHistogramView();
}

const ZENTVQSetting& ZENTVQEvaluationDialog::stored(std::int32_t settingIndex) const
{
    // Needs a bound state, and so does everything built on it, such as updateControlStates. The
    // result is a reference and not a copy.
    return getState()->getSetting(settingIndex);
}

void ZENTVQEvaluationDialog::proposeFlag(std::int32_t settingIndex, bool value)
{
    // This only asks for the change. The dialog reacts when the committed value comes back through
    // accept.
    ZENTVQStateProposer::propose(ZENTVQSetting(getState()->getInstanceSphereIndex(), settingIndex, unitPlain, value));
}

bool ZENTVQEvaluationDialog::getHasTScanState() const
{
    // One index is asked for on behalf of the whole T-scan state of this instance.
    return ZENTVQSetting(getState()->getInstanceSphereIndex()).hasState(tScanViewIndexIndex);
}

void ZENTVQEvaluationDialog::accept(const ZENTVQSetting& setting)
{
    ZENTVQControlDialog::accept(setting);
    const std::int32_t index = setting.getSettingIndex();
    switch (index) {
    case drawingEnabledIndex:
    case toolTypeIndex:
    case deletePrimitiveEnabledIndex:
    case applicationStateIndex:
    case maskStatusIndex:
    case generateAllDefectRectsIndex:
        // Nothing is taken from the setting passed in: updateControlStates reads the stored values
        // afresh and derives every enabling from them together.
        updateControlStates();
        break;
    case activeDefectDropIndex:
        applyActiveDefectDrop(setting);
        break;
    default:
        break;
    }
    // Draw and delete exclude each other, whichever of them was committed.
    // The commit of the mode switched off here is not answered again: it
    // would find the operator's mode on and switch that off as well.
    if (m_isEndingOtherMode) {
        return;
    }
    ZENTRaisedFlag ending(m_isEndingOtherMode);
    // Example: draw is on and delete is committed as on, so draw is proposed off. The commit of
    // that enters accept again, refreshes the controls and stops at the return above, which leaves
    // delete on.
    if (index == drawingEnabledIndex && stored(deletePrimitiveEnabledIndex).getBool()) {
        proposeFlag(deletePrimitiveEnabledIndex, false);
    } else if (index == deletePrimitiveEnabledIndex && stored(drawingEnabledIndex).getBool()) {
        proposeFlag(drawingEnabledIndex, false);
    }
}

void ZENTVQEvaluationDialog::updateControlStates()
{
    const bool offline = stored(applicationStateIndex).getLong() == 1;
    const bool drawing = stored(drawingEnabledIndex).getBool();
    const bool deleting = stored(deletePrimitiveEnabledIndex).getBool();
    const bool allRects = stored(generateAllDefectRectsIndex).getBool();
    const std::uint32_t tool = stored(toolTypeIndex).getUnsignedLong();

    // The indexes 70457 to 70460 are the four threshold settings of pages 2 and 3; the first also
    // has an edit box on page 0. The calls below pass -1 and name one setting each.
    setControlsEnabled(true, referenceAmplitudeIndex, deltaTimeOfFlightIndex);
    setControlsEnabled(offline && drawing, toolTypeIndex, -1);
    // Each mode locks the other's button but not its own, so the operator can still switch the
    // current mode off. With draw on and application state 1, the draw button stays usable and the
    // delete button does not.
    setControlsEnabled(offline && !deleting, drawingEnabledIndex, -1);
    setControlsEnabled(offline && !drawing, deletePrimitiveEnabledIndex, -1);
    setControlsEnabled(offline, deleteAllPrimitivesIndex, -1);
    setControlsEnabled(offline, annotationStringIndex, -1);
    setControlsEnabled(!allRects, maxDefectAreaIndex, -1);
    setControlsEnabled(!allRects, maxDefectLengthIndex, -1);
    const bool preset = drawing && !deleting;
    setControlsEnabled(preset, generatePresetSizeIndex, -1);
    setControlsEnabled(preset, presetSizeWIndex, -1);
    // A line (0) and a circle (2) have one size, so only the width box applies to them; a
    // rectangle (1) gets both boxes.
    setControlsEnabled(preset && tool != toolLinear && tool != toolCircle, presetSizeHIndex, -1);
    // These do not depend on the modes or on the application state.
    for (std::int32_t always :
        { toolTipEnabledIndex, toolTipFloatingIndex, crossHairEnabledIndex, verboseEnabledIndex, cScanNamePositionIndex,
            defectPrimitiveColourIndex, crossHairColourIndex, toolTipColourIndex, labelColourIndex }) {
        setControlsEnabled(true, always, -1);
    }
}

void ZENTVQEvaluationDialog::leaveDrawingModes()
{
    // Pages 1 to 3 call this before they make their controls. Page 0 does not, because it carries
    // the buttons of both modes.
    proposeFlag(drawingEnabledIndex, false);
    proposeFlag(deletePrimitiveEnabledIndex, false);
}

void ZENTVQEvaluationDialog::applyActiveDefectDrop(const ZENTVQSetting& setting)
{
    // A T-scan instance has no defect-scan button.
    if (getHasTScanState()) {
        return;
    }
    // The active shape may be committed as a reference of kind 6 or as a plain unsigned number;
    // both carry the same kind of handle.
    const std::uint32_t handle
        = setting.getType() == ZENTValue::typeKind6 ? setting.getKind6Value() : setting.getUnsignedLong();
    // The null handle leaves the button as it is, whereas the all-ones handle goes on and disables
    // it.
    if (handle == ZENTReferenceHandles::nullHandle) {
        return;
    }
    bool hasArea = false;
    if (handle != ZENTReferenceHandles::allOnesHandle) {
        ZENTVQDefectPrimitive* shape = findLiveShape(handle);
        // dynamic_cast reads the object itself, so findLiveShape has to confirm first that the
        // shape still exists.
        hasArea = shape != nullptr && dynamic_cast<ZENTVQPointDefectPrimitive*>(shape) == nullptr
            && dynamic_cast<ZENTVQLineDefectPrimitive*>(shape) == nullptr;
    }
    setControlsEnabled(hasArea, saveDefectScanIndex, -1);
}

ZENTVQDefectPrimitive* ZENTVQEvaluationDialog::findLiveShape(std::uint32_t handle) const
{
    auto* shape = static_cast<ZENTVQDefectPrimitive*>(const_cast<void*>(ZENTReferenceHandles::resolve(handle)));
    ZENTVQInstanceSphere* instance = m_sphere != nullptr ? m_sphere->getInstanceSphere() : nullptr;
    // This remains the answer when no sphere or instance is set, since there are then no lists to
    // search.
    bool held = shape != nullptr;
    if (shape != nullptr && instance != nullptr) {
        // The shapes belong to the instance's image-scan spheres: a shape
        // none of them holds any more is gone and may not be looked at.
        held = false;
        for (std::uint32_t kind :
            { std::uint32_t(ZENTVQInstanceSphere::kindCScan), std::uint32_t(ZENTVQInstanceSphere::kindTScan) }) {
            for (std::uint32_t i = 0; i < instance->getNumberOfSpheres(kind) && !held; ++i) {
                auto* images = dynamic_cast<ZENTVQImageScanSphere*>(instance->getSphere(kind, i));
                if (images == nullptr) {
                    continue;
                }
                ZENTPtrSequence<ZENTVQDefectPrimitive>& shapes = images->getDefectPrimitives();
                for (std::uint32_t s = 0; s < images->getNumberOfDefectPrimitives() && !held; ++s) {
                    // Only addresses are compared; the candidate is not dereferenced before it has
                    // been found in a list.
                    held = shapes[s] == shape;
                }
            }
        }
    }
    if (!held) {
        ZENTSysLogSingleton::getInstance()->log(4,
            "Evaluation dialog: the active defect shape %u names no shape of the instance; no shape is active\n",
            handle);
        return nullptr;
    }
    return shape;
}

// Page 1's views ------------------------------------------------------------------------

void ZENTVQEvaluationDialog::detachView(ZENTVQStateRecipient* recipient)
{
    if (m_sphere != nullptr && m_sphere->getMediator() != nullptr) {
        m_sphere->getMediator()->removeRecipient(recipient);
    }
}

void ZENTVQEvaluationDialog::attachZoomView()
{
    // For a screen 1080 pixels high, 1080 * 8960 >> 16 gives 147 pixels. The side is converted to
    // design units below because attachView places and sizes in those.
    const std::int32_t side = getZoomViewSide(ZENTGizmo::getScreenSize().getdY());
    std::unique_ptr<ZENTVQEvaluationZoomImageScanControl> view(
        createFromClassFactory<ZENTVQEvaluationZoomImageScanControl>(globalClassFactory));
    // The view reads the pitches of its instance's scan state.
    view->setState(getState());
    m_zoomView = attachView(std::move(view), ZENTGizmo::toDesignUnits(ZENTSize2(side, side)));
}

void ZENTVQEvaluationDialog::detachZoomView()
{
    // The pointer also marks that the view is registered. Clearing it makes a second call do
    // nothing and keeps the dialog from using a view that the child list deletes later.
    if (m_zoomView != nullptr) {
        detachView(m_zoomView);
        m_zoomView = nullptr;
    }
}

void ZENTVQEvaluationDialog::attachHistogramView()
{
    m_histogramView = attachView(std::unique_ptr<ZENTVQDefectPrimitiveHistogramControl>(
                                     createFromClassFactory<ZENTVQDefectPrimitiveHistogramControl>(globalClassFactory)),
        ZENTSize2(histogramWidth, dialHeight));
}

void ZENTVQEvaluationDialog::detachHistogramView()
{
    if (m_histogramView != nullptr) {
        detachView(m_histogramView);
        m_histogramView = nullptr;
    }
}

template <typename View> View* ZENTVQEvaluationDialog::attachView(std::unique_ptr<View> view, const ZENTSize2& size)
{
    // The parent and the position are set before create. Until the release below the unique_ptr
    // owns the view, so an exception up to there deletes it.
    view->setParent(this);
    view->setLocationInDesignUnits(placeControl(size, true));
    view->setSizeInDesignUnits(size);
    view->create();
    // From here the child list takes over ownership, and the raw pointer is kept for detaching
    // only.
    View* made = view.release();
    addChild(made);
    refreshControlIndex();
    made->setIsVisible(true);
    made->setIsFrozen(false);
    made->repaint(ZENTPaintEvent(false, true, false));
    // Registration comes last, so the mediator knows the view only once it is created, adopted and
    // shown.
    if (m_sphere != nullptr && m_sphere->getMediator() != nullptr) {
        m_sphere->getMediator()->addRecipient(made);
    }
    return made;
}
