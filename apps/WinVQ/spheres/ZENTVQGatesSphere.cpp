// The gates sphere: its wiring, mediation, overlays and the rules that
// follow committed gates settings. Its printed gate table is in
// ZENTVQGatesSphereReport.cpp.
#include "ZENTVQGatesSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTGenericDataSource.h"
#include "ZENTGenericDataStore.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTMutex.h"
#include "ZENTRaisedFlag.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanRenderObjectMouseArbitrator.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDataSourceRoles.h"
#include "ZENTVQGateDialog.h"
#include "ZENTVQGateSettingRenderObject.h"
#include "ZENTVQGatesRenderObjectProximityNode.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQStateArbitratorGates.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateParticipantAScan.h"
#include "ZENTVQStateParticipantGates.h"
#include "ZENTVQStateRecipientGate.h"

#include <vector>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMetres = 7;
// Offsets of a gate's settings.
constexpr std::int32_t offsetIsActive = 0;
constexpr std::int32_t offsetVelocity = 1;
constexpr std::int32_t offsetStart = 3;
constexpr std::int32_t offsetWidth = 4;
constexpr std::int32_t offsetPolarity = 6;
constexpr std::int32_t offsetEndBy = 11;
constexpr std::uint32_t negativePolarity = 2;
constexpr std::uint32_t positivePolarity = 1;

} // namespace

ZENTVQGatesSphere::ZENTVQGatesSphere() = default;

ZENTVQGatesSphere::~ZENTVQGatesSphere()
{
    // The software gating goes first, so that it no longer exists while teardown() takes the
    // overlays, the view and the data source's roles away.
    m_softwareGating.reset();
    teardown();
}

void ZENTVQGatesSphere::setGenericDataStore(ZENTGenericDataStore* store)
{
    // Kept even while there is no software gating yet: init() creates the gating later and hands
    // it this pointer.
    m_dataStore = store;
    if (m_softwareGating) {
        m_softwareGating->setDataStore(store);
    }
}

// Swaps the source's roles at the negotiator: the old ones are withdrawn before the new ones are
// entered, then all settings are suggested again so that the new source is brought up to the
// present state. A null source just leaves the roles withdrawn.
void ZENTVQGatesSphere::setDataSource(ZENTGenericDataSource* source)
{
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    m_dataSource = source;
    connectDataSource(source);
    suggestAllSettings();
}

void ZENTVQGatesSphere::connectDataSource(ZENTGenericDataSource* source)
{
    if (source != nullptr) {
        setDataSourceRoles(getNegotiator(), ZENTVQDataSourceRoles::of(source), true);
    }
}

// Unlike connectDataSource() this does not test for null; setDataSource() and teardown() both do
// so before they call it.
void ZENTVQGatesSphere::disconnectDataSource(ZENTGenericDataSource* source)
{
    setDataSourceRoles(getNegotiator(), ZENTVQDataSourceRoles::of(source), false);
}

// Puts a plain pointer to the software gating into the settings, where getSoftwareGating() finds
// it again. Ownership stays with m_softwareGating.
void ZENTVQGatesSphere::proposeSoftwareGating()
{
    propose(ZENTVQSetting(getInstanceSphereIndex(), indexSoftwareGating, unitPlain, m_softwareGating.get()));
}

// Looks the gating up through the settings and not in m_softwareGating, so the result depends on
// proposeSoftwareGating() having been accepted. Callers test it for null.
ZENTVQSoftwareGating* ZENTVQGatesSphere::getSoftwareGating(const ZENTVQSetting& setting)
{
    return setting.getCurrentSetting(indexSoftwareGating).getKind5();
}

// Builds the sphere in order of dependence: the state, the dialog that reads it, the negotiator,
// the view with its overlays, then the parties to the negotiation and the software gating.
// Suggesting all settings comes last, when everyone who has to hear them is connected.
void ZENTVQGatesSphere::init()
{
    ZENTVQSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();

    // Held by a smart pointer until its own init() has succeeded, so an exception on the way does
    // not leak the state.
    std::unique_ptr<ZENTVQGatesState> made(createFromClassFactory<ZENTVQGatesState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->setGatesSphereObject(this);
    made->init();
    ZENTVQGatesState* state = made.release();
    setState(state);

    const bool dialogAtInit = getBuildFlag();
    // Needs the state set above, because the dialog is given getState(). It is bound to the
    // negotiator only at the end of init().
    if (dialogAtInit) {
        createControlDialog();
    }

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    setMediator(negotiator);

    // The gates draw over the A-scan view of the sphere they share it with,
    // or over one of their own.
    if (getSharesFirstView()) {
        // Null if the shared control is no A-scan view; the overlay methods then return without
        // drawing.
        m_view = dynamic_cast<ZENTVQAScanControl*>(getFirstViewOwner()->getSharedControl());
        m_viewOwner = dynamic_cast<ZENTVQAScanSphere*>(getFirstViewOwner());
        if (m_viewOwner != nullptr) {
            // Has to be paired with removeViewUser(), which teardown() calls as long as
            // m_viewOwner is set.
            m_viewOwner->addViewUser(this);
        }
    } else {
        ZENTVQAScanSphere::buildView(*this, ZENTPoint2(ownViewX, ownViewY), ZENTSize2(ownViewWidth, ownViewHeight),
            m_dataSource, state, m_ownWindow, m_view);
    }
    // Must follow setState() and setMediator(): the rebuild reads the active gates from the state
    // and gives each bar the negotiator.
    rebuildGateOverlays(m_view);

    negotiator->addSuggester(state);
    if (ZENTVQStateParticipant* participant = ZENTVQDataSourceRoles::of(m_dataSource).participant) {
        negotiator->addParticipant(participant);
    }
    negotiator->addParticipant(addOwnedObject(createFromClassFactory<ZENTVQStateParticipantAScan>(globalClassFactory)));
    auto* gatesParticipant = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantGates>(globalClassFactory));
    gatesParticipant->setState(state);
    negotiator->addParticipant(gatesParticipant);
    negotiator->addProposer(gatesParticipant);
    addBoundsChecks(negotiator, firstIndex, lastIndex);
    auto* gateRecipient = addOwnedObject(createFromClassFactory<ZENTVQStateRecipientGate>(globalClassFactory));
    negotiator->addRecipient(gateRecipient);
    negotiator->addProposer(gateRecipient);
    auto* gatesArbitrator = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorGates>(globalClassFactory));
    gatesArbitrator->addIndexRange(firstIndex, lastIndex);
    negotiator->addArbitrator(gatesArbitrator);
    if (ZENTVQStateRecipient* recipient = ZENTVQDataSourceRoles::of(m_dataSource).recipient) {
        negotiator->addRecipient(recipient);
    }
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    negotiator->setAnteRecipient(state);

    m_softwareGating = std::make_unique<ZENTVQSoftwareGating>();
    m_softwareGating->setDataStore(m_dataStore);
    m_softwareGating->setInstanceIndex(std::uint32_t(instance));
    // Only the initial sphere keeps the timer of its gating, just as only its dialog shows the
    // automatic re-gate button.
    if (!m_isInitialSphere) {
        m_softwareGating->disableTimer();
    }
    m_softwareGating->init();

    if (dialogAtInit && getControlDialog() != nullptr) {
        // Proposed before the dialog is bound, so the gating is already among the settings when
        // the dialog starts to take part.
        proposeSoftwareGating();
        bindControlDialog(getControlDialog(), negotiator);
    }
    state->suggestAll();
}

void ZENTVQGatesSphere::createControlDialog()
{
    std::unique_ptr<ZENTVQGateDialog> dialog(createFromClassFactory<ZENTVQGateDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    dialog->setShowAutoReGateButton(m_isInitialSphere);
    // A dialog made while the sphere is being built stays hidden when attached; one made later
    // through buildDialogs() appears at once.
    dialog->setIsVisibleOnAttach(!getBuildFlag());
    dialog->create();
    setControlDialog(dialog.release());
}

// Creates the dialog after init(), whose negotiator it needs. The new dialog has heard none of the
// earlier settings, hence the full suggestion at the end.
void ZENTVQGatesSphere::buildDialogs()
{
    createControlDialog();
    bindControlDialog(getControlDialog(), getNegotiator());
    suggestAllSettings();
}

void ZENTVQGatesSphere::clearGateOverlays()
{
    if (m_view == nullptr || m_view->getRenderObjectMouseArbitrator() == nullptr) {
        return;
    }
    ZENTVQGatesRenderObjectProximityNode* group = m_view->getRenderObjectMouseArbitrator()->getGatesRenderObject();
    if (group != nullptr) {
        // The same mutex guards the exchange of bars in rebuildGateOverlays(); the children may
        // not change without it.
        const ZENTMutexLock held(m_view->getFirstMutex(), -1);
        group->removeAllChildren();
    }
}

void ZENTVQGatesSphere::aScanViewGone()
{
    // Needs m_view, so it runs before the pointers are dropped. With both null, later rebuilds do
    // nothing and teardown() does not call the former owner.
    clearGateOverlays();
    m_view = nullptr;
    m_viewOwner = nullptr;
}

// Clears the overlays while the view is still known, then leaves the view's owner. The pointers
// are nulled so that a second call skips these steps. The source's roles are withdrawn through the
// negotiator before the base class tears down.
void ZENTVQGatesSphere::teardown()
{
    clearGateOverlays();
    if (m_viewOwner != nullptr) {
        m_viewOwner->removeViewUser(this);
        m_viewOwner = nullptr;
    }
    m_view = nullptr;
    m_ownWindow = nullptr;
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    ZENTVQSphere::teardown();
}

ZENTVQSetting ZENTVQGatesSphere::current(std::int32_t index) const
{
    return getState()->getSetting(index);
}

// Proposes the value the state already holds. Nothing changes, but the recipients hear it again,
// which is how new bars learn their position.
void ZENTVQGatesSphere::proposeAgain(std::int32_t index)
{
    ZENTVQSetting setting = current(index);
    setting.setSettingIndex(index);
    propose(setting);
}

// Replaces all bars by new ones for the active gates, then proposes delay, range and the settings
// of those gates again, since a new bar knows only its gate and colour.
void ZENTVQGatesSphere::rebuildGateOverlays(ZENTVQAScanControl* view)
{
    if (view == nullptr || view->getRenderObjectMouseArbitrator() == nullptr) {
        return;
    }
    ZENTVQGatesRenderObjectProximityNode* group = view->getRenderObjectMouseArbitrator()->getGatesRenderObject();
    if (group == nullptr) {
        return;
    }
    // Remembers the gates that got a bar, so that their settings can be proposed after the mutex
    // is released.
    std::vector<std::int32_t> shown;
    {
        const ZENTMutexLock held(view->getFirstMutex(), -1);
        group->removeAllChildren();
        for (std::int32_t gate = 0; gate < numberOfGates; ++gate) {
            if (!current(gateIndex(gate, offsetIsActive)).getBool()) {
                continue;
            }
            auto bar = std::make_unique<ZENTVQGateSettingRenderObject>();
            bar->setNegotiator(getNegotiator());
            bar->setGateIndex(gate);
            bar->setColour(ZENTVQGateSettingRenderObject::gateColours[std::size_t(gate)]);
            bar->addEndPoints();
            // The bar is released to the group only when fully set up; an exception before that
            // still frees it.
            group->addGate(bar.release());
            shown.push_back(gate);
        }
    }
    {
        // react() rebuilds the overlays on a change of range unless this flag is raised. Without
        // it, proposing the range here would start the next rebuild, and so on.
        ZENTRaisedFlag flag(m_reproposing);
        proposeAgain(indexDelay);
        proposeAgain(indexRange);
    }
    for (std::int32_t gate : shown) {
        reproposeGate(gate);
    }
}

void ZENTVQGatesSphere::reproposeGate(std::int32_t gate)
{
    // The loop also proposes the active and velocity settings, on which react() would otherwise
    // rebuild the bars or call this method again.
    ZENTRaisedFlag flag(m_reproposing);
    for (std::int32_t k = 0; k < settingsPerGate; ++k) {
        proposeAgain(gateIndex(gate, k));
    }
}

void ZENTVQGatesSphere::accept(const ZENTVQSetting& setting)
{
    try {
        react(setting);
    } catch (ZENTException* e) {
        // The error is shown here and then passed on, so the caller still sees the failure.
        ZENTGenericErrorMessageBox box(e);
        throw;
    }
}

void ZENTVQGatesSphere::react(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    const std::int32_t instance = getInstanceSphereIndex();
    const bool isGateSetting = index >= firstGateIndex && index <= lastGateIndex;
    // Quotient and remainder undo gateIndex(): firstGateIndex + settingsPerGate + 3 gives gate 1
    // and k 3, its start. For other settings both are -1, which matches no offset, so the tests on
    // k below need no check of isGateSetting.
    const std::int32_t gate = isGateSetting ? (index - firstGateIndex) / settingsPerGate : -1;
    const std::int32_t k = isGateSetting ? (index - firstGateIndex) % settingsPerGate : -1;

    // A gate switched off is ended by no gate any more.
    if (k == offsetIsActive && !setting.getBool()) {
        // Once accepted, this comes back with k == offsetEndBy, and the variable-width flag is
        // worked out anew without this gate.
        propose(ZENTVQSetting(instance, gateIndex(gate, offsetEndBy), unitPlain, noGate));
    }
    // Gates whose width another gate sets need the variable-width gating.
    if (k == offsetEndBy) {
        bool anyEnded = false;
        for (std::int32_t g = 0; g < numberOfGates && !anyEnded; ++g) {
            // A gate counts only if it is active as well: if gate 2 is ended by gate 0 but
            // switched off, it does not keep the variable-width gating on.
            anyEnded = current(gateIndex(g, offsetEndBy)).getUnsignedLong() != noGate
                && current(gateIndex(g, offsetIsActive)).getBool();
        }
        propose(ZENTVQSetting(instance, indexVWGActive, unitPlain, anyEnded));
    }
    // The software gating re-evaluates on request and, when automatic,
    // follows every other change of the gating.
    if (index == indexSoftwareGateNow) {
        if (ZENTVQSoftwareGating* gating = getSoftwareGating(setting)) {
            gating->recomputeWithWaitCursor(false);
        }
    }
    if (index == indexScheduleReGate && !setting.getBool()) {
        if (ZENTVQSoftwareGating* gating = getSoftwareGating(setting)) {
            gating->cancelRegate();
        }
    }
    // The excluded settings steer the gating or the dialog and are no change of the gates; the
    // first and third have their own handling above.
    if (index != indexScheduleReGate && index != indexSuggestAllInProgress && index != indexSoftwareGateNow
        && index != indexEnableAutoSwGate && index != indexActiveIndex && current(indexEnableAutoSwGate).getBool()) {
        if (ZENTVQSoftwareGating* gating = getSoftwareGating(setting)) {
            gating->settingChanged(setting);
        }
    }
    // The bars follow the set of active gates and the range.
    if (index == indexSuggestAllInProgress && !setting.getBool()) {
        rebuildGateOverlays(m_view);
    }
    if (index == indexRange && !m_reproposing) {
        rebuildGateOverlays(m_view);
    }
    if (isGateSetting && !m_reproposing && !current(indexSuggestAllInProgress).getBool()) {
        if (k == offsetIsActive) {
            ZENTVQControlRR::Lock renderLock;
            rebuildGateOverlays(m_view);
        } else if (k == offsetVelocity) {
            // A new velocity leaves the set of bars as it is, so proposing this gate's settings
            // again is enough.
            ZENTVQControlRR::Lock renderLock;
            reproposeGate(gate);
        }
    }
    // No gate may start or reach beyond the range.
    if (index == indexRange) {
        // The range becomes the maximum of start and width for every gate, active or not: with a
        // range of 0.05 m, both maxima are proposed as 0.05 m. This also runs when a rebuild
        // proposes the range again.
        const double range = current(indexRange).convert(unitMetres, false).getDouble();
        for (std::int32_t g = 0; g < numberOfGates; ++g) {
            propose(ZENTVQSetting(instance, gateIndex(g, offsetWidth) + maximumOffset, unitMetres, range));
            propose(ZENTVQSetting(instance, gateIndex(g, offsetStart) + maximumOffset, unitMetres, range));
        }
    }
    // A negative polarity needs the unrectified signal.
    if (index == indexRectification || k == offsetPolarity) {
        // Rectification 2 is the one that keeps the negative half-waves.
        const bool keepsNegative = current(indexRectification).getUnsignedLong() == 2;
        for (std::int32_t g = 0; g < numberOfGates; ++g) {
            // A change of rectification concerns all gates, a change of polarity only the gate it
            // belongs to.
            if (index != indexRectification && index != gateIndex(g, offsetPolarity)) {
                continue;
            }
            // With rectification 1, a gate of polarity 2 is set to 1. That proposal returns here
            // as a polarity change, finds 1 and proposes nothing more.
            if (current(gateIndex(g, offsetPolarity)).getUnsignedLong() == negativePolarity && !keepsNegative) {
                propose(ZENTVQSetting(instance, gateIndex(g, offsetPolarity), unitPlain, positivePolarity));
            }
        }
    }
}
