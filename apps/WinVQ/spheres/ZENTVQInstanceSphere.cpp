// The instance sphere's construction, its lists of spheres, the kinds of
// setting blocks, its own messages, selecting and closing spheres, posted
// settings and replayed mouse actions. Its initialisation is in
// ZENTVQInstanceSphereInit.cpp, the settings import in
// ZENTVQInstanceSphereImport.cpp, the reactions to its own settings in
// ZENTVQInstanceSphereRecipient.cpp, its teardown in
// ZENTVQInstanceSphereTeardown.cpp and the builders in
// ZENTVQInstanceSphereBuilders.cpp.
#include "ZENTVQInstanceSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTGenericDataSource.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTMouseEvent.h"
#include "ZENTVQAppState.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQState.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanSphere.h"

#include <memory>

namespace {

// The blocks of setting indices by sphere kind: first, last, kind.
struct Block {
    // Both ends belong to the block.
    std::int32_t first;
    std::int32_t last;
    std::int32_t kind;
};
// The ranges do not overlap, so the first match is the only one. Indices 70126 to 70164, the
// application's own settings, are in none of them: getSphereKindOfSetting throws for those.
constexpr Block blocks[] = {
    { 1, 2430, ZENTVQInstanceSphere::kindShared },
    { 2431, 2478, ZENTVQInstanceSphere::kindAScan },
    { 2479, 2592, ZENTVQInstanceSphere::kindBScan },
    { 2593, 2964, ZENTVQInstanceSphere::kindGates },
    { 2965, 23946, ZENTVQInstanceSphere::kindCScan },
    { 23947, 24090, ZENTVQInstanceSphere::kindTCG },
    { 24091, 68013, ZENTVQInstanceSphere::kindTScan },
    { 68014, 69939, ZENTVQInstanceSphere::kindColourMap },
    { 69940, 70125, ZENTVQInstanceSphere::kindInstance },
    { 70165, 70326, ZENTVQInstanceSphere::kindWizard },
    { 70327, 70428, ZENTVQInstanceSphere::kind3D },
    { 70429, 70584, ZENTVQInstanceSphere::kindEvaluation },
};

} // namespace

ZENTVQInstanceSphere::ZENTVQInstanceSphere()
{
    m_dialogEntries = createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory);
    // The destructor does not run for an object whose constructor throws, so the entries have to
    // be freed here before the exception goes on.
    try {
        m_dialogEntries->setDialogName(ZENTString("InstanceDialog"), true);
        m_dialogEntries->loadAccess();
    } catch (...) {
        delete m_dialogEntries;
        throw;
    }
    // These two are static and so not kept per instance: constructing an instance resets them for
    // the whole program.
    ZENTVQSystemInfo::setInstanceKind(0);
    ZENTVQSystemInfo::setIsDefectFile(false);
}

// Only double clicks are passed on; other button actions end here.
void ZENTVQInstanceSphere::ScanControlMouseListener::mouseButton(const ZENTMouseEvent& e)
{
    if (e.getAction() == ZENTMouseEvent::actionDoubleClick) {
        m_owner->onScanViewDoubleClick(m_view, e.getButtons());
    }
}

// A view number without a listener is still counted but steps no picture. The number is also the
// position of the view's listener, which knows the kind of picture shown last.
void ZENTVQInstanceSphere::onScanViewDoubleClick(std::int32_t view, std::uint32_t buttons)
{
    // Counted so that a replayed action can be followed to its end.
    ++m_doubleClicks;
    if (view >= 0 && view < std::int32_t(m_mouseListeners.size())) {
        stepWizardPicture(m_mouseListeners[std::size_t(view)].getPictureKind(), buttons);
    }
}

// The count and the list are separate, so both are checked. The result is also null for an entry
// that closeSphere has emptied, so callers must test it even for an index below the count.
ZENTVQSphere* ZENTVQInstanceSphere::getSphere(std::uint32_t kind, std::uint32_t i) const
{
    if (kind >= numberOfKindLists || i >= m_sphereCounts[kind] || i >= m_spheres[kind].size()) {
        return nullptr;
    }
    return m_spheres[kind][i];
}

std::uint32_t ZENTVQInstanceSphere::getNumberOfSpheres(std::uint32_t kind) const
{
    return kind < numberOfKindLists ? m_sphereCounts[kind] : 0;
}

// For example, 2964 still belongs to the gates and 2965 is the first C-scan setting, while a
// select message such as 69957 belongs to the instance itself.
std::int32_t ZENTVQInstanceSphere::getSphereKindOfSetting(std::int32_t settingIndex)
{
    for (const Block& block : blocks) {
        if (settingIndex >= block.first && settingIndex <= block.last) {
            return block.kind;
        }
    }
    throw new ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex;
}

void ZENTVQInstanceSphere::handlePostedSetting(const ZENTVQSetting& setting)
{
    const std::int32_t kind = getSphereKindOfSetting(setting.getSettingIndex());
    // The kind is at most 11, since the lookup above has thrown for anything else, and so it is a
    // valid list number, the instance's own list included.
    ZENTVQSphere* sphere = getSphere(static_cast<std::uint32_t>(kind), 0);
    if (sphere == nullptr || sphere->getNegotiator() == nullptr) {
        return; // the sphere that would own it is not (or no longer) there
    }
    ZENTVQSetting result;
    sphere->getNegotiator()->negotiate(setting, result);
}

void ZENTVQInstanceSphere::copyAllSettingsTo(
    ZENTVQState& state, std::int32_t firstA, std::int32_t lastA, std::int32_t firstB, std::int32_t lastB)
{
    // Stops before list 11, so this sphere is not asked to copy itself; kinds 0 to 10 are.
    for (std::uint32_t kind = 0; kind < numberOfSphereKinds; ++kind) {
        for (std::uint32_t i = 0; i < m_sphereCounts[kind]; ++i) {
            if (ZENTVQSphere* sphere = getSphere(kind, i)) {
                sphere->copySettingsTo(state, firstA, lastA, firstB, lastB);
            }
        }
    }
    const ZENTVQSetting application(1);
    for (std::int32_t index = ZENTVQAppState::block.first; index <= ZENTVQAppState::block.last; ++index) {
        state.getStoredSetting(index) = application.getCurrentSetting(index);
    }
}

void ZENTVQInstanceSphere::proposeSetting(const ZENTVQSetting& setting)
{
    propose(setting);
}

// The unit check needs the instance state; while there is none the message is proposed unchecked.
void ZENTVQInstanceSphere::proposeMessage(std::int32_t settingIndex, bool value)
{
    if (getState() != nullptr && isRangedUnit(getState()->getSetting(settingIndex).getUnit())) {
        throw new ZENTExceptionVQInstanceSphereIndexIsNotMessage;
    }
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), settingIndex, unitMessage, value));
}

// The old dialog is taken away before the new one is built, and the main window's children are
// ordered last, when the new dialog is among them. Selecting the sphere that is already selected
// goes through the same steps and so rebuilds its dialog.
void ZENTVQInstanceSphere::selectSphere(std::uint32_t kind, std::uint32_t i)
{
    ZENTVQControlRR::Lock renderLock;
    ZENTVQSphere* sphere = getSphere(kind, i);
    if (sphere == nullptr) {
        // Thrown before anything is changed, so a failed selection leaves the old dialog and
        // selection in place.
        throw new ZENTExceptionVQInstanceSphereMissingSphereInstance;
    }
    if (m_selectedKind >= 0) {
        // Guards the sphereKinds table below, which has entries for kinds 0 to 10 only.
        if (m_selectedKind >= std::int32_t(numberOfSphereKinds)) {
            throw new ZENTVQExceptionInstanceSphereUnsupportedSphereIndex;
        }
        // The sphere may be gone by now; its select message is still reset below, whether or not
        // there was a dialog to remove.
        if (ZENTVQSphere* selected = getSphere(std::uint32_t(m_selectedKind), std::uint32_t(m_selectedIndex))) {
            selected->removeControlDialog();
        }
        // Resets the message that selected the old kind: leaving the C-scan sphere, kind 2,
        // proposes 69957 as false.
        proposeMessage(sphereKinds[m_selectedKind].selectSetting, false);
    }
    sphere->buildDialogs();
    m_selectedKind = std::int32_t(kind);
    m_selectedIndex = std::int32_t(i);
    // The colour-map editing view goes with the colour-map sphere, so choosing another kind asks
    // to leave it.
    if (kind != kindColourMap && getIsColourMapEditViewActive()) {
        m_poster.post(ZENTVQSetting(getInstanceSphereIndex(), indexCmEdView, unitPlain, false));
    }
    if (ZENTVQControlDialog* dialog = sphere->getControlDialog()) {
        dialog->setIsShown(true);
        dialog->setIsVisible(true);
    }
    orderMainWindowChildren();
}

// The order matters: the negotiator leaves the sequence while the sphere can still be asked for
// it, then the sphere is deleted, and only then are the tab and the selection tidied up. An index
// out of range throws before anything is touched.
void ZENTVQInstanceSphere::closeSphere(std::uint32_t kind, std::uint32_t i)
{
    ZENTVQControlRR::Lock renderLock;
    ZENTVQSphere* sphere = getSphere(kind, i);
    if (kind >= numberOfSphereKinds || i >= m_sphereCounts[kind]) {
        throw new ZENTExceptionVQInstanceSphereMissingSphereInstance;
    }
    // Its negotiator leaves the sequence the serialisers walk.
    if (sphere != nullptr && sphere->getNegotiator() != nullptr) {
        for (std::uint32_t n = 0; n < m_negotiators.getSize(); ++n) {
            if (m_negotiators[n] == sphere->getNegotiator()) {
                // Closes the gap without changing the order: from A, B, C with B removed, C moves
                // to place 1 and the size becomes 2. The sequence does not own its entries, so one
                // left behind would point to a deleted object.
                for (std::uint32_t k = n + 1; k < m_negotiators.getSize(); ++k) {
                    m_negotiators[k - 1] = m_negotiators[k];
                }
                m_negotiators.setSize(m_negotiators.getSize() - 1);
                break;
            }
        }
    }
    delete sphere;
    // Emptied and not erased, so that getSphere gives null for it instead of a deleted sphere.
    m_spheres[kind][i] = nullptr;
    --m_sphereCounts[kind];
    if (ZENTVQButtonSuggester* tab = findSphereTab(kind)) {
        // The dialog needs no null test here: findSphereTab finds a tab only when the dialog
        // exists.
        getSecondaryDialog()->removeControl(tab);
    }
    // Compares the kind only, so closing any sphere of the selected kind drops the selection. With
    // -1, the next selectSphere does not look for an old dialog.
    if (m_selectedKind == std::int32_t(kind)) {
        m_selectedKind = -1;
        m_selectedIndex = 0;
    }
}

// Entries without a sphere and empty window places are passed over; the search ends at the first
// visible window.
bool ZENTVQInstanceSphere::hasVisibleChildWindow() const
{
    for (std::uint32_t kind = 0; kind < numberOfSphereKinds; ++kind) {
        for (std::uint32_t i = 0; i < m_sphereCounts[kind]; ++i) {
            const ZENTVQSphere* sphere = getSphere(kind, i);
            for (std::uint32_t w = 0; sphere != nullptr && w < sphere->getNumberOfChildWindows(); ++w) {
                const ZENTVQChildWindow* window = sphere->getChildWindow(w);
                if (window != nullptr && window->getIsVisible()) {
                    return true;
                }
            }
        }
    }
    return false;
}

// A tab is recognised by the select message its button carries, as listed in sphereKinds, not by
// its text or position. Children that are no such buttons are skipped by the cast.
ZENTVQButtonSuggester* ZENTVQInstanceSphere::findSphereTab(std::uint32_t kind) const
{
    ZENTVQControlDialog* tabs = getSecondaryDialog();
    if (tabs == nullptr) {
        return nullptr;
    }
    const std::int32_t index = kind < numberOfSphereKinds ? sphereKinds[kind].selectSetting : 0;
    for (std::uint32_t i = 0; i < tabs->getNumberOfChildren(); ++i) {
        auto* button = dynamic_cast<ZENTVQButtonSuggester*>(tabs->getChild(i));
        if (button != nullptr && button->getSettingIndex() == index) {
            return button;
        }
    }
    return nullptr;
}

namespace {

// A recorded mouse event fired through a view's window signals as the
// platform window fires a live one: the view's own handling (the sphere's
// gestures and tools, panning, zooming) and every listener attached to the
// view see it. False when the view or its window is not there.
bool fireAsLiveMouseEvent(ZENTGizmo* view, const ZENTMouseEvent& recorded)
{
    ZENTGizmoMessageHandler* handler = view == nullptr ? nullptr : view->getMessageHandler();
    if (handler == nullptr) {
        return false;
    }
    // The event is made anew with this view as its source, because the recorded one cannot name
    // the view it is replayed in; action, buttons, modifiers, position and wheel steps are taken
    // over.
    const ZENTMouseEvent event(view, recorded.getAction(), recorded.getButtons(), recorded.getModifiers(),
        recorded.getPosition(), recorded.getWheelSteps(), false);
    switch (event.getAction()) {
    case ZENTMouseEvent::actionMove:
        handler->getMouseMoveSignal().fire(event);
        break;
    case ZENTMouseEvent::actionWheel:
        handler->getMouseWheelSignal().fire(event);
        break;
    // Everything that is neither a move nor a wheel step, double clicks included, goes out as a
    // button event.
    default:
        handler->getMouseButtonSignal().fire(event);
        break;
    }
    return true;
}

} // namespace

// Routes by view kind: C-scan and T-scan actions are fired through the view's own signals, while
// A-scan and B-scan actions go straight to the instance's listener. The result tells whether there
// was a receiver, not whether the action had an effect.
bool ZENTVQInstanceSphere::replayMouseEvent(const ZENTVQApplicationMessage::MouseEventContainer& container)
{
    const std::int32_t viewKind = container.getActionCode();
    // Has to come before the range test below: there are three listeners, so kind 2 would pass it
    // and reach only the listener and not the view.
    if (viewKind == std::int32_t(kindCScan)) {
        return replayCScanViewMouseEvent(container);
    }
    if (viewKind == std::int32_t(kindTScan)) {
        // The instance's one T-scan view, whatever number the line gives.
        auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(getSphere(kindTScan, 0));
        return tScan != nullptr && fireAsLiveMouseEvent(tScan->getTScanControl(), container.getEvent());
    }
    // After the two tests above only 0 and 1 get past this line; kind 3, the gates, is dropped.
    if (viewKind < 0 || viewKind >= std::int32_t(m_mouseListeners.size())) {
        return false;
    }
    ZENTVQControlRR::Lock renderLock;
    ScanControlMouseListener& listener = m_mouseListeners[std::size_t(viewKind)];
    const ZENTMouseEvent& event = container.getEvent();
    switch (event.getAction()) {
    // The listener ignores moves and wheel steps, so of the A-scan and B-scan actions only a
    // double click does something; the others still count as delivered.
    case ZENTMouseEvent::actionMove:
        listener.mouseMoved(event);
        break;
    case ZENTMouseEvent::actionWheel:
        listener.mouseWheel(event);
        break;
    default:
        listener.mouseButton(event);
        break;
    }
    return true;
}

bool ZENTVQInstanceSphere::replayCScanViewMouseEvent(const ZENTVQApplicationMessage::MouseEventContainer& container)
{
    // All C-scan spheres of an instance share its one C-scan state, so the
    // recorded view number names a view of the first of them.
    auto* sphere = dynamic_cast<ZENTVQCScanSphere*>(getSphere(kindCScan, 0));
    const std::int32_t number = container.getValue();
    // A negative number has to be refused here, as the cast below would turn it into a very large
    // view index.
    if (sphere == nullptr || number < 0 || number >= std::int32_t(ZENTVQCScanSphere::numberOfViews)) {
        return false;
    }
    return fireAsLiveMouseEvent(sphere->getCScanControl(std::uint32_t(number)), container.getEvent());
}
