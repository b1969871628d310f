// The instance sphere's reactions to the committed settings of its own
// block: adding, selecting and closing spheres, going online and offline,
// the application state, the sampling frequency and the probe INI file in
// use (the views and the colour-map editing view are in
// ZENTVQInstanceSphereViews.cpp); and the
// replacement of the data source and of the generic data store, which the
// spheres follow.
#include "ZENTVQInstanceSphere.h"

#include "ZENTControl.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTGenericAcquisitionBoardEnumerator.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQState.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTWaitCursor.h"

namespace {

// The C-scan states at which updateApplicationState switches the Save and Close buttons. State 0
// is tested there directly and means that no scan runs; the values between these two leave the
// buttons as they are.
constexpr std::uint32_t cScanStatePreparing = 1;
constexpr std::uint32_t cScanStateFinished = 7;
constexpr std::int32_t applicationStateOnline = 0;
constexpr std::int32_t applicationStateOffline = 1;
constexpr std::int32_t applicationStateScanning = 2;

} // namespace

// Dispatches one committed setting. The add and select settings of the sphere kinds are looked up
// in sphereKinds first, and a match returns at once, so the switch below sees just the indexes
// that no kind claims.
void ZENTVQInstanceSphere::accept(const ZENTVQSetting& setting)
{
    try {
        const std::int32_t index = setting.getSettingIndex();
        for (std::uint32_t kind = 0; kind < numberOfSphereKinds; ++kind) {
            // Adding does not look at the setting's value: a commit of the add setting is enough.
            // Selecting, further down, needs a true value.
            if (index == sphereKinds[kind].addSetting) {
                switch (kind) {
                case kindAScan:
                    addAScanSphere(m_initialSpheresRequested);
                    break;
                case kindBScan:
                    addBScanSphere(m_initialSpheresRequested);
                    break;
                case kindCScan:
                    addCScanSphere();
                    break;
                case kindGates:
                    addGatesSphere(m_initialSpheresRequested);
                    break;
                case kindTCG:
                    addTCGSphere();
                    break;
                case kindShared:
                    addSharedSphere();
                    break;
                case kindTScan:
                    addTScanSphere();
                    break;
                case kindColourMap:
                    addColourMapSphere();
                    break;
                case kindWizard:
                    addWizardSphere();
                    break;
                case kind3D:
                    add3DSphere();
                    break;
                // A kind with no case of its own is built as an evaluation sphere, so a kind newly
                // added to sphereKinds ends up here until it gets a case.
                default:
                    addEvaluationSphere();
                    break;
                }
                return;
            }
            if (index == sphereKinds[kind].selectSetting) {
                // A false value is used up without effect. The selection goes to the first sphere
                // of the kind, whatever their number.
                if (setting.getBool()) {
                    selectSphere(kind, 0);
                }
                return;
            }
        }
        switch (index) {
        case indexViewBtn:
            onViewButton(setting.getUnsignedLong());
            break;
        case indexView:
            onView(setting.getUnsignedLong());
            break;
        case indexOnlineButton:
            onOnlineButton();
            break;
        case indexTScanSelectViewABScans:
            // Cleared while a T-scan layout is shown: back to the plain
            // T-scan view (button 0).
            if (!setting.getBool() && m_currentView >= 0 && isFixedLayoutView(std::uint32_t(m_currentView))) {
                // The break keeps onTScanSelectViewABScans from running: it turns button 0 into
                // button 1 and would undo this proposal.
                proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexViewBtn, unitPlain, std::uint32_t(0)));
                break;
            }
            onTScanSelectViewABScans();
            break;
        case indexOnlineStateMirror: {
            // setOnline and updateApplicationState each take this lock again, so it must allow
            // nesting. setOnline goes first because it may propose offline when there is no board;
            // updateApplicationState then works from the state, not from the setting passed in.
            ZENTVQControlRR::Lock renderLock;
            setOnline(setting);
            updateApplicationState(setting);
            break;
        }
        case indexSampleFrequencyMirror:
            onSampleFrequency(setting);
            break;
        case indexActiveDefectDrop:
            // A value of another kind, or a null one, leaves the previous drop in place.
            if (setting.getKind() == ZENTVQValue::kindDefect && setting.getKind14() != nullptr) {
                m_activeDefectDrop = setting.getKind14();
            }
            break;
        case indexCloseAScanSphere:
        case indexCloseBScanSphere:
        case indexCloseGatesSphere:
            // The closed sphere's mirrors are taken off first (and any left
            // go with its negotiator: a dying mediator makes its partners
            // forget it).
            if (setting.getBool()) {
                // The table is indexed by the distance from indexCloseAScanSphere, so the three
                // close settings must stay consecutive in the order A-scan, B-scan, gates: the
                // gates index gives 2 and with it kindGates.
                static constexpr std::uint32_t closedKinds[] = { kindAScan, kindBScan, kindGates };
                const std::uint32_t kind = closedKinds[index - indexCloseAScanSphere];
                if (kind == kindAScan) {
                    unmirrorAScanSphere(0);
                } else if (kind == kindBScan) {
                    unmirrorBScanSphere(0);
                } else {
                    unmirrorGatesSphere(0);
                }
                closeSphere(kind, 0);
            }
            break;
        case indexFocusCScanSetIndex:
            focusCScanSet(setting.getUnsignedLong());
            break;
        case indexCScanStateMirror:
            updateApplicationState(setting);
            break;
        case indexSaveDefectScan:
            saveDefectScan();
            break;
        case indexCmEdView:
            onColourMapEditView(setting.getBool());
            break;
        case indexTScanStateUpdateParameters:
            updateTScanParameters(setting);
            break;
        case indexRegate:
            regate(setting);
            break;
        case indexPrintSettings:
            printMachineSettings();
            break;
        case indexProbeIniFile:
            // The probe INI file in use is part of the info text.
            updateLastSettingsFile(m_fileName);
            break;
        case indexWizardPartNumber:
            showWizardPart(setting.getUnsignedLong());
            break;
        case indexWizardScanNumber:
            showWizardScan(setting.getUnsignedLong());
            break;
        case indexWizardToolNumber:
            showWizardTool(setting.getUnsignedLong());
            break;
        case indexWizardPosDevice:
            showWizardDevice(setting.getUnsignedLong());
            break;
        case indexWizardShapeTypes:
            showWizardShapeType(setting.getUnsignedLong());
            break;
        case indexWizardShapeTools:
            showWizardShapeTool(setting.getUnsignedLong());
            break;
        default:
            break;
        }
    } catch (ZENTException* e) {
        {
            ZENTVQControlRR::Lock renderLock;
            ZENTGenericErrorMessageBox box(e);
        }
        throw;
    }
}

// Hooks are kept per kind, not per sphere, so keeping them again for a kind replaces the earlier
// ones for its existing spheres too. setDataSource and setGenericDataStore call them later; a hook
// left empty makes them skip the kind.
void ZENTVQInstanceSphere::keepSphereHooks(std::uint32_t kind, const BuildSteps& steps)
{
    SphereHooks& hooks = m_sphereHooks.at(kind);
    hooks.takeDataSource = steps.takeDataSource;
    hooks.takeGenericDataStore = steps.takeGenericDataStore;
    hooks.initForLoadedScan = steps.initForLoadedScan;
}

// Swaps the source in a fixed order: the member first, then the spheres through their hooks, and
// last the old source's removal from the negotiator, when the spheres with a hook have already
// been given the new one. The old source is not deleted here.
void ZENTVQInstanceSphere::setDataSource(ZENTGenericDataSource* source)
{
    ZENTGenericDataSource* old = m_dataSource;
    m_dataSource = source;
    // Before initialisation the pointer is just remembered: no sphere is told and the negotiator
    // is left alone.
    if (!m_initialised) {
        return;
    }
    static constexpr std::uint32_t takingKinds[] = { kindAScan, kindBScan, kindCScan, kindGates, kindTCG, kindShared };
    for (std::uint32_t kind : takingKinds) {
        const auto& take = m_sphereHooks[kind].takeDataSource;
        for (std::uint32_t i = 0; take && i < m_sphereCounts[kind]; ++i) {
            if (ZENTVQSphere* sphere = getSphere(kind, i)) {
                take(*sphere, source);
            }
        }
    }
    // Setting the same source again still hands it to the spheres, but it must not lose its place
    // in the negotiator, hence the comparison with the old one.
    if (old == nullptr || old == source || getNegotiator() == nullptr) {
        return;
    }
    if (auto* participant = dynamic_cast<ZENTVQStateParticipant*>(old)) {
        getNegotiator()->removeParticipant(participant);
    }
}

// Unlike setDataSource, this goes through all the sphere kinds, does not wait for initialisation
// and leaves the negotiator alone. A null store is passed on to the hooks as well, so they must
// cope with it.
void ZENTVQInstanceSphere::setGenericDataStore(ZENTVQGenericDataStore* store)
{
    m_genericDataStore = store;
    for (std::uint32_t kind = 0; kind < numberOfSphereKinds; ++kind) {
        const auto& take = m_sphereHooks[kind].takeGenericDataStore;
        for (std::uint32_t i = 0; take && i < m_sphereCounts[kind]; ++i) {
            if (ZENTVQSphere* sphere = getSphere(kind, i)) {
                take(*sphere, store);
            }
        }
    }
}

// Carries out a committed online state by exchanging the data source: the first board for online,
// the recorded store for offline. Either way it returns early if the source in use already fits,
// so a repeated commit does not rebuild the settings shown.
void ZENTVQInstanceSphere::setOnline(ZENTVQSetting setting)
{
    ZENTVQControlRR::Lock renderLock;
    // Only a live set-up's dialog has the online button.
    ZENTVQControlDialog* dialog = getControlDialog();
    const bool hasButton = dialog != nullptr && dialog->findSuggester(indexOnlineButton) != nullptr;
    if (setting.getBool()) {
        if (m_dataSource != nullptr && m_dataSource->getIsLive()) {
            return; // online already
        }
        if (hasButton) {
            setControlValue(indexOnlineButton, m_dialogEntries->getText(ZENTString("GoOffline")));
        }
        ZENTGenericAcquisitionBoard* board = nullptr;
        // Just the first board is used. A missing enumerator and an empty one both leave the
        // pointer null, which leads to the offline proposal below.
        if (m_boardEnumerator != nullptr && m_boardEnumerator->getNumberOfBoards() != 0) {
            board = m_boardEnumerator->getBoard(0);
        }
        if (board == nullptr) {
            const ZENTVQSetting offline(getInstanceSphereIndex(), indexOnlineStateMirror, unitPlain, false);
            // Inside the commit of its mirror the proposal can be refused;
            // then it follows on the next turn of the message loop.
            if (!propose(offline)) {
                m_poster.post(offline);
            }
            return;
        }
        // The board becomes the data source, and reaches the spheres, before it is given its
        // instance index and switched on. The layout is applied last, from the view held in the
        // state.
        setDataSource(board);
        board->setInstanceIndex(getInstanceSphereIndex());
        board->setDIBoardState(true);
        // The card is set up for the next scan, not as the recorded one was.
        showLiveSettings();
        applyLayout(std::int32_t(getState()->getSetting(indexView).getUnsignedLong()));
        return;
    }
    // A store sized for a scan holds its C-scans; before the first scan it
    // holds none.
    const bool storeIsSized = m_genericDataStore != nullptr && m_genericDataStore->getIsCScansAllocated()
        && m_genericDataStore->getNumberOfCScans() != 0;
    // Going offline needs a live source to leave and a store to read from. With a live board and a
    // store of 0 C-scans the method stops here and the board remains the source.
    if (m_dataSource == nullptr || !storeIsSized || !m_dataSource->getIsLive()) {
        return; // nothing recorded to go offline to
    }
    if (hasButton) {
        setControlValue(indexOnlineButton, m_dialogEntries->getText(ZENTString("GoOnline")));
        dialog->setControlsDisabled(false, indexOnlineButton, -1);
    }
    // The store is known to be non-null here, since storeIsSized requires it. A live source that
    // is not an acquisition board is not exchanged, and the settings shown stay as they are.
    if (dynamic_cast<ZENTGenericAcquisitionBoard*>(m_dataSource) != nullptr) {
        setDataSource(m_genericDataStore);
        // The recorded scan reads as it was taken.
        showScanSettings();
    }
}

// Proposes the opposite online state; the switch itself happens in setOnline once the proposal is
// committed and comes back through accept. Going online is proposed without a condition on the
// store, while going offline needs at least one C-scan in it.
void ZENTVQInstanceSphere::onOnlineButton()
{
    const ZENTVQState& state = *getState();
    if (state.getSetting(indexCScanStateMirror).getAsLong() != 0) {
        return; // a scan runs
    }
    const bool online = state.getSetting(indexOnlineStateMirror).getBool();
    if (!online || (m_genericDataStore != nullptr && m_genericDataStore->getNumberOfCScans() != 0)) {
        proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexOnlineStateMirror, unitPlain, !online));
    }
}

// Derives the application state from the C-scan state and the online state, for a commit of
// either. A running scan outranks the online state: C-scan state 3 gives 2 (scanning) online or
// offline, while C-scan state 0 gives 0 online and 1 offline.
void ZENTVQInstanceSphere::updateApplicationState(const ZENTVQSetting& setting)
{
    ZENTVQControlRR::Lock renderLock;
    const ZENTVQState& state = *getState();
    const std::int32_t index = setting.getSettingIndex();
    // The state holds the latest commits: a reaction to this one may have
    // committed a newer value already.
    const std::int32_t cScanState = std::int32_t(state.getSetting(indexCScanStateMirror).getAsLong());
    const bool online = state.getSetting(indexOnlineStateMirror).getBool();
    std::int32_t applicationState = applicationStateScanning;
    if (cScanState == 0) {
        applicationState = online ? applicationStateOnline : applicationStateOffline;
    }
    // Proposing just a changed value spares the negotiator a round for each commit that makes no
    // difference, such as a scan passing from one nonzero state to the next.
    if (state.getSetting(indexApplicationStateMirror).getAsLong() != applicationState) {
        proposeSetting(
            ZENTVQSetting(getInstanceSphereIndex(), indexApplicationStateMirror, unitPlain, applicationState));
    }
    // A change of the online state ends here; the buttons and the view below follow the scan's
    // progress alone.
    if (index != indexCScanStateMirror) {
        return;
    }
    if (std::uint32_t(cScanState) == cScanStatePreparing) {
        if (m_appSphere != nullptr) {
            m_appSphere->setButtonEnabled(ZENTVQAppSphere::indexSave, false);
            m_appSphere->setButtonEnabled(ZENTVQAppSphere::indexClose, false);
        }
        // The view to return to is read from indexViewBtn, the view button's own setting, because
        // indexView holds the view being left.
        if (m_titleMode != titleModeNormal) {
            // A scan shows scan data: back from a special layout.
            proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexView, unitPlain,
                std::uint32_t(state.getSetting(indexViewBtn).getUnsignedLong())));
        }
    } else if (std::uint32_t(cScanState) == cScanStateFinished && m_appSphere != nullptr) {
        m_appSphere->setButtonEnabled(ZENTVQAppSphere::indexSave, true);
        m_appSphere->setButtonEnabled(ZENTVQAppSphere::indexClose, true);
    }
}

// Has the spheres suggest their settings again when the frequency really changes. A last value of
// 0.0 counts as none known: 0 to 100 is just remembered, 100 to 50 suggests again, and 50 to 50
// does nothing. Converting first keeps the comparison in one unit.
void ZENTVQInstanceSphere::onSampleFrequency(const ZENTVQSetting& setting)
{
    const double frequency = setting.convert(unitFrequency, false).getDouble();
    const bool resuggest = frequency != m_lastSampleFrequency && m_lastSampleFrequency != 0.0;
    // Stored before the spheres are asked, so that a commit of the same frequency arriving
    // meanwhile does not start a second round.
    m_lastSampleFrequency = frequency;
    if (resuggest) {
        resuggestAllSpheres();
    }
}

// One lock spans the whole round over the spheres. The loop runs to numberOfKindLists, not to
// numberOfSphereKinds as in setGenericDataStore, so m_sphereCounts and getSphere must cover that
// range.
void ZENTVQInstanceSphere::resuggestAllSpheres()
{
    ZENTVQControlRR::Lock renderLock;
    for (std::uint32_t kind = 0; kind < numberOfKindLists; ++kind) {
        for (std::uint32_t i = 0; i < m_sphereCounts[kind]; ++i) {
            if (ZENTVQSphere* sphere = getSphere(kind, i)) {
                sphere->suggestAllSettings();
            }
        }
    }
}

// Button 0 is the plain T-scan view, so button 1 is proposed in its place; any other button is
// proposed again unchanged. Reached for a true value, and for a false one when no fixed layout is
// shown.
void ZENTVQInstanceSphere::onTScanSelectViewABScans()
{
    std::uint32_t button = getState()->getSetting(indexViewBtn).getUnsignedLong();
    if (button == 0) {
        button = 1;
    }
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexViewBtn, unitPlain, button));
}
