// The sphere base's wiring, life cycle, dialogs, mirroring, copying of
// settings and report hooks; its views are in ZENTVQSphereViews.cpp, its
// window layouts in ZENTVQSphereLayout.cpp.
#include "ZENTVQSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTControl.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSettingsLock.h"
#include "ZENTVQState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQSystemINIFile.h"

// Runs the part of a sphere that is common to every mode: it takes wiring from outside, checks it,
// holds a state, a negotiator and dialogs, and takes them down again. The setters must run before
// init, which throws on missing wiring. Committed values reach the control dialog through the
// negotiator, and suggestAllSettings makes the state offer its values again. Dialogs pass to the
// main window when one is set, while the state and the factory-made objects stay with the sphere
// until teardown.
ZENTVQSphere::ZENTVQSphere()
    : m_systemINIFile(ZENTVQSystemINIFile::getInstance())
{
    // The member initializer sizes only the outer list, so each of the 16 views gets its eight
    // control slots here, 128 in all.
    for (std::uint32_t view = 0; view < maximumViews; ++view) {
        m_controls[view].setSize(maximumControlsPerView);
    }
}

// After teardown the state is null and the owned list empty, so nothing is deleted twice. Windows
// and dialogs are not touched here.
ZENTVQSphere::~ZENTVQSphere()
{
    // A sphere whose teardown did not run still frees what it owns.
    delete m_state;
    for (ZENTObject* object : m_ownedObjects) {
        delete object;
    }
}

void ZENTVQSphere::init()
{
    if (m_mainWindow == nullptr) {
        throw new ZENTExceptionVQSphereMissingMainWindow;
    }
    // Zero is the field's initial value and so means that no index was set.
    if (m_instanceSphereIndex == 0) {
        throw new ZENTExceptionVQSphereMissingInstanceSphereIndex;
    }
    // Index 1 passes without a master state; index 2, for example, throws if none was set.
    if (m_instanceSphereIndex != 1 && m_masterState == nullptr) {
        throw new ZENTExceptionVQSphereMissingMasterState;
    }
}

void ZENTVQSphere::setViewLocation(const ZENTPoint2& location)
{
    m_viewLocation = location;
    // The location starts as 0,0, which is also a usable place, so a separate flag records that it
    // was set.
    m_hasViewLocation = true;
}

void ZENTVQSphere::setViewSize(const ZENTSize2& size)
{
    m_viewSize = size;
    m_hasViewSize = true;
}

const ZENTPoint2& ZENTVQSphere::getViewLocation() const
{
    if (!m_hasViewLocation) {
        throw new ZENTExceptionVQSphereInvalidViewLocation;
    }
    return m_viewLocation;
}

const ZENTSize2& ZENTVQSphere::getViewSize() const
{
    if (!m_hasViewSize) {
        throw new ZENTExceptionVQSphereInvalidViewSize;
    }
    return m_viewSize;
}

void ZENTVQSphere::teardown()
{
    // Views and dialogs go before the state and the negotiator they work with.
    removeChildWindows();
    removeFromMainWindow(m_controlDialog);
    removeFromMainWindow(m_secondaryDialog);
    delete m_state;
    m_state = nullptr;
    // The negotiator goes with the owned objects; the state left its
    // registry above, so nothing mediates into it any more.
    std::vector<ZENTObject*> owned;
    // The member list is empty before the first delete, so a repeated teardown or the destructor
    // finds nothing to delete again.
    owned.swap(m_ownedObjects);
    for (ZENTObject* object : owned) {
        delete object;
    }
    m_negotiator = nullptr;
}

void ZENTVQSphere::setState(ZENTVQState* state)
{
    // Setting the current state again must not delete it, or the member would point to freed
    // memory.
    if (state != m_state) {
        delete m_state;
    }
    m_state = state;
}

void ZENTVQSphere::setControlDialog(ZENTVQControlDialog* dialog)
{
    m_controlDialog = dialog;
    addToMainWindow(dialog);
}

void ZENTVQSphere::setSecondaryDialog(ZENTVQControlDialog* dialog)
{
    m_secondaryDialog = dialog;
    addToMainWindow(dialog);
}

void ZENTVQSphere::bindControlDialog(ZENTVQControlDialog* dialog, ZENTVQStateNegotiator* negotiator)
{
    // The dialog follows commits before its controls are bound, so that the
    // state's suggest-all during the binding shows every committed value.
    dialog->setNegotiator(negotiator);
    negotiator->addRecipient(dialog);
    dialog->bindControls();
}

ZENTVQSphere* ZENTVQSphere::removeControlDialog()
{
    // The dialog no longer follows commits once it is gone.
    if (m_controlDialog != nullptr && m_controlDialog->getNegotiator() != nullptr) {
        m_controlDialog->getNegotiator()->removeRecipient(m_controlDialog);
    }
    // This deletes the dialog and nulls the member, so the recipient has to be removed before it.
    // A second call finds null and does nothing.
    removeFromMainWindow(m_controlDialog);
    return this;
}

void ZENTVQSphere::setIsVisible(bool visible)
{
    if (m_controlDialog != nullptr) {
        m_controlDialog->setIsVisible(visible);
    }
    if (m_secondaryDialog != nullptr) {
        m_secondaryDialog->setIsVisible(visible);
    }
    // A window shared from another sphere sits in slot 0 uncounted, so the count is tested and not
    // the slot; the owner decides whether that window shows.
    if (m_numberOfChildWindows > 0) {
        m_childWindows[0]->setIsVisible(visible);
    }
}

void ZENTVQSphere::setControlValue(std::int32_t settingIndex, const ZENTString& text)
{
    if (m_controlDialog == nullptr) {
        throw new ZENTExceptionVQSphereMissingControlDialog;
    }
    // The cast gives null both when no suggester is found and when the one found is not a
    // ZENTControl, so both cases end in the same exception.
    auto* control = dynamic_cast<ZENTControl*>(m_controlDialog->findSuggester(settingIndex));
    if (control == nullptr) {
        throw new ZENTExceptionVQSphereMissingControl;
    }
    control->setTitle(text);
    control->repaint(ZENTPaintEvent(false, true, false));
}

void ZENTVQSphere::suggestAllSettings()
{
    if (m_state != nullptr) {
        m_state->suggestAll();
    }
}

void ZENTVQSphere::mirrorSettings(std::int32_t index, std::uint32_t count, const MirrorPartners& partners,
    const ZENTSequence<std::int32_t>& partnerIndices)
{
    if (m_negotiator == nullptr) {
        throw new ZENTExceptionVQSphereMissingMediator;
    }
    m_negotiator->addMirror(index, count, partners, partnerIndices);
    // Without a state the pairs stay registered and only the copying of values is skipped.
    if (m_state == nullptr) {
        return;
    }
    const ZENTVQSetting instance(m_instanceSphereIndex);
    for (std::uint32_t i = 0; i < count; ++i) {
        ZENTVQSetting copy = instance.getCurrentSetting(partnerIndices.getAt(i));
        // The copy carries the partner's index and must take this sphere's own before it is
        // stored. With index 120 and partners 130 and 140, setting 120 gets the value of 130, then
        // that of 140, which stays.
        copy.setSettingIndex(index);
        m_state->setSetting(copy);
    }
}

void ZENTVQSphere::unmirrorSettings(std::int32_t index, std::uint32_t count, const MirrorPartners& partners,
    const ZENTSequence<std::int32_t>& partnerIndices)
{
    if (m_negotiator == nullptr) {
        throw new ZENTExceptionVQSphereMissingMediator;
    }
    m_negotiator->removeMirror(index, count, partners, partnerIndices);
}

void ZENTVQSphere::copySettingsTo(
    ZENTVQState& target, std::int32_t firstA, std::int32_t lastA, std::int32_t firstB, std::int32_t lastB)
{
    if (m_state == nullptr) {
        return;
    }
    const std::int32_t first = m_state->getFirst();
    const std::int32_t last = m_state->getLast();
    // The whole own block must fit, even indices that are skipped later: an own block of 100 to
    // 109 throws for a target of 100 to 105. The test comes before the first write, so a refused
    // target is unchanged.
    if (target.getFirst() > first || target.getLast() < last) {
        throw new ZENTExceptionVQSphereBadStateBounds;
    }
    // One hold of the settings lock for the whole block: other threads read
    // stored settings under it.
    ZENTVQSettingsLock lock;
    for (std::int32_t index = first; index <= last; ++index) {
        // Both ends of a range are excluded. For a block of 100 to 109 with A as 102 to 104 and B
        // as 1 to 0, B matches nothing and 100, 101 and 105 to 109 are copied.
        if ((index >= firstA && index <= lastA) || (index >= firstB && index <= lastB)) {
            continue;
        }
        // Stored at this index even when the stored setting is a default
        // one without an index of its own.
        target.getStoredSetting(index) = m_state->getSetting(index);
    }
}

void ZENTVQSphere::printReportTables(ZENTStringPrinter& printer)
{
    (void)printer;
}

ZENTVQSphereReportSection ZENTVQSphere::getReportSection()
{
    return ZENTVQSphereReportSection();
}

void ZENTVQSphere::addToMainWindow(ZENTVQControlDialog* dialog)
{
    // A dialog set without a main window is kept only by the sphere; removeFromMainWindow then
    // deletes it directly if there is still none.
    if (dialog != nullptr && m_mainWindow != nullptr) {
        m_mainWindow->addChild(dialog);
    }
}

void ZENTVQSphere::removeFromMainWindow(ZENTVQControlDialog*& dialog)
{
    if (dialog == nullptr) {
        return;
    }
    ZENTVQControlDialog* leaving = dialog;
    // The caller's member is cleared through the reference before the dialog is destroyed, so code
    // running during the removal can't reach it through the sphere.
    dialog = nullptr;
    if (m_mainWindow != nullptr) {
        m_mainWindow->removeChild(leaving); // destroys and deletes it
    } else {
        delete leaving;
    }
}

void ZENTVQSphere::addBoundsChecks(ZENTVQStateNegotiator* negotiator, ZENTVQSettingIndex first, ZENTVQSettingIndex last)
{
    // Each check is owned before it is set up and registered, so teardown frees it even if a later
    // step throws.
    auto* participant = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantBoundsCheck>(globalClassFactory));
    participant->addIndexRange(first, last);
    negotiator->addParticipant(participant);
    auto* arbitrator = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorBoundsCheck>(globalClassFactory));
    arbitrator->addIndexRange(first, last);
    negotiator->addArbitrator(arbitrator);
}
