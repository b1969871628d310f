// The T-scan sphere: construction, initialisation with its window, view and
// mediation, the dialog, the per-set records, tear-down and the check made
// before a T-scan is saved. Its answers to the image-scan operations and
// its report section are in ZENTVQTScanSphereOverrides.cpp.
#include "ZENTVQTScanSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTKeyModifierListener.h"
#include "ZENTMutex.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQHiddenGizmoScope.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantTScan.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanBScanState.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanDialog.h"
#include "ZENTVQTScanGatesState.h"
#include "ZENTVQTScanPreSaveRegateMessageBox.h"
#include "ZENTVQTScanSharedState.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQUniversalDataStore.h"

#include <algorithm>
#include <memory>

namespace {

// Where the T-scan window is made, and where it is placed once created, in
// design units.
const ZENTPoint2 initialWindowLocation(400, 4000);
const ZENTSize2 initialWindowSize(64000, 40000);
const ZENTPoint2 windowLocation(0, 5200);
const ZENTSize2 windowSize(65300, 47500);
constexpr const char* windowSkin = "skins\\value_display_background.bmp";

} // namespace

// The per-set record.

ZENTVQState* ZENTVQTScanSphere::ZENTTSSStatePointers::getSubState(std::uint32_t i) const
{
    // The order of the cases must agree with getPresent and with counts in getNumberOfValues,
    // since one index pairs a state with its array and its length: 2 gives gatesState,
    // gatesPresent and 124.
    switch (i) {
    case 0:
        return aScanState;
    case 1:
        return bScanState;
    case 2:
        return gatesState;
    case 3:
        return sharedState;
    default:
        throw new ZENTExceptionVQTScanInvalidSubStateIndex;
    }
}

bool* ZENTVQTScanSphere::ZENTTSSStatePointers::getPresent(std::uint32_t i) const
{
    switch (i) {
    case 0:
        return aScanPresent;
    case 1:
        return bScanPresent;
    case 2:
        return gatesPresent;
    case 3:
        return sharedPresent;
    default:
        throw new ZENTExceptionVQTScanInvalidSubStateIndex;
    }
}

std::uint32_t ZENTVQTScanSphere::ZENTTSSStatePointers::getNumberOfValues(std::uint32_t i)
{
    static constexpr std::uint32_t counts[numberOfSubStates] = { aScanValues, bScanValues, gatesValues, sharedValues };
    // The test stands before the read because counts has just four entries: 3 gives 810, 4 throws.
    if (i >= numberOfSubStates) {
        throw new ZENTExceptionVQTScanInvalidSubStateIndex;
    }
    return counts[i];
}

// With its pointers nulled, a record can be released again, as deleting null does nothing. A copy
// of the record is not nulled and would keep the freed addresses, so call this on the element in
// m_setStates and use no copy afterwards.
void ZENTVQTScanSphere::ZENTTSSStatePointers::release()
{
    delete aScanState;
    aScanState = nullptr;
    delete[] aScanPresent;
    aScanPresent = nullptr;
    delete bScanState;
    bScanState = nullptr;
    delete[] bScanPresent;
    bScanPresent = nullptr;
    delete gatesState;
    gatesState = nullptr;
    delete[] gatesPresent;
    gatesPresent = nullptr;
    delete sharedState;
    sharedState = nullptr;
    delete[] sharedPresent;
    sharedPresent = nullptr;
}

// The sphere.

ZENTVQTScanSphere::ZENTVQTScanSphere()
    : m_groupSetIndices(ZENTSequence<std::uint32_t>(groupSlots), maximumSets)
    , m_groupOrigins(ZENTSequence<ZENTPoint2>(ZENTPoint2(0, 0), groupSlots), maximumSets)
    , m_groupElementCounts(0u, maximumSets)
    , m_setGroups(0u, maximumSets)
    , m_focusGates(0u, focusGateSlots)
    , m_setNeedsRegate(false, maximumSets)
    , m_setStates(maximumSets)
    , m_setHasStates(false, maximumSets)
    , m_rememberedGroupCentres(ZENTPoint2(0, 0), maximumSets)
    , m_setMovedSinceUngroup(false, maximumSets)
{
}

ZENTVQTScanSphere::~ZENTVQTScanSphere()
{
    // Within a destructor the virtual call resolves to this class's teardown, not to an override
    // in a derived class.
    teardown();
}

void ZENTVQTScanSphere::checkDataStore() const
{
    if (m_universalDataStore == nullptr) {
        throw new ZENTExceptionVQTScanSphereMissingDataStore;
    }
}

void ZENTVQTScanSphere::init()
{
    checkDataStore();
    setColourMapSettingIndices(
        indexFirstColourMapOption, indexLastColourMapOption, indexCreateHistogram, indexAutoSetColourMap);
    ZENTVQImageScanSphere::init();

    // The unique pointer holds the state until its init has returned, so an exception there frees
    // it; release then hands it to the sphere.
    std::unique_ptr<ZENTVQTScanState> made(createFromClassFactory<ZENTVQTScanState>(globalClassFactory));
    made->setInstanceSphereIndex(getInstanceSphereIndex());
    made->setMasterState(getMasterState());
    made->init();
    setState(made.release());

    // The state must be set before these two calls, as the view and the negotiator are both given
    // it. The state suggests its values only after makeMediation has registered it as a suggester.
    makeWindowAndView();
    makeMediation();
    getState()->suggestAll();
    m_keyModifierListener = createFromClassFactory<ZENTKeyModifierListener>(globalClassFactory);
}

void ZENTVQTScanSphere::makeWindowAndView()
{
    ZENTVQMainWindow* mainWindow = getMainWindow();
    auto* window = createFromClassFactory<ZENTVQChildWindow>(globalClassFactory);
    window->setIsTransparent(true);
    window->setParent(mainWindow);
    window->setLocationInDesignUnits(initialWindowLocation);
    window->setSizeInDesignUnits(initialWindowSize);
    window->setBackgroundSkin(ZENTString(windowSkin));
    // The main window owns the window from here on.
    mainWindow->addChild(window);
    m_childWindow = window;
    ZENTINIFile& ini = *ZENTVQSystemINIFile::getInstance();
    window->setName(ini.getString(ini.getTextSectionIndex(ZENTString("WindowNames")), ZENTString("TScan")));
    // init has checked the data store before coming here, so the pointer is not null.
    window->setTitle(m_universalDataStore->getName());
    window->create();
    window->setLocationInDesignUnits(windowLocation);
    window->setSizeInDesignUnits(windowSize);

    ZENTVQTScanControl* view = createFromClassFactory<ZENTVQTScanControl>(globalClassFactory);
    view->setState(getState());
    view->setSphere(this);
    // The window owns the view from here on.
    view->setParent(window);
    window->addChild(view);
    m_tScanControl = view;
    view->setTScanDataSource(m_universalDataStore);
    view->clearDataSources();
    // The window already has its final size, set from windowSize above, so the view does not start
    // with the smaller size the window was created with.
    view->setSize(window->getSize());
    view->setWindowSize(window->getSize());
    view->create();
    view->setIsFrozen(false);
    // Showing a window shows its children only when it was shown already,
    // and the instance's T-scan layout shows the window once: the view is
    // visible from the start and shows whenever its window does.
    view->setIsVisible(true);
    addViewControl(window, view);
}

// Wires the path of a setting change. The state suggests; the sphere and the T-scan rules propose;
// the bounds check and the rules take part in the negotiation; the bounds arbitrator is registered
// to settle it; the sphere is the recipient, with the state registered ahead as ante-recipient.
// Objects passed to addOwnedObject live until the base tears down.
void ZENTVQTScanSphere::makeMediation()
{
    auto* state = static_cast<ZENTVQTScanState*>(getState());
    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(getInstanceSphereIndex());
    // The negotiator, the bounds participant and the bounds arbitrator are given the same range,
    // 24091 to 68013 inclusive. Change the three together, or some settings would be negotiated
    // without a bounds check.
    negotiator->setRange(firstIndex, lastIndex);
    negotiator->addSuggester(state);
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    auto* bounds = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantBoundsCheck>(globalClassFactory));
    bounds->addIndexRange(firstIndex, lastIndex);
    negotiator->addParticipant(bounds);
    auto* rules = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantTScan>(globalClassFactory));
    rules->setState(state);
    negotiator->addParticipant(rules);
    // A pitch that would make the canvas too fine cuts its span.
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(rules));
    auto* boundsArbitrator
        = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorBoundsCheck>(globalClassFactory));
    boundsArbitrator->addIndexRange(firstIndex, lastIndex);
    negotiator->addArbitrator(boundsArbitrator);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    negotiator->setAnteRecipient(state);
    setMediator(negotiator);
}

// Needs init to have run, since it uses the state and the negotiator made there.
void ZENTVQTScanSphere::buildDialogs()
{
    ZENTVQControlDialog* dialog = nullptr;
    makeControlDialog(static_cast<ZENTVQTScanState*>(getState()), dialog);
    bindControlDialog(dialog, getNegotiator());
    proposeValue(indexColourMapView, unitPlain, colourMapViewNumber);
    // The suggestions made in init came before the dialog existed, so the state suggests
    // everything again now that the dialog is bound.
    getState()->suggestAll();
}

void ZENTVQTScanSphere::makeControlDialog(ZENTVQTScanState* state, ZENTVQControlDialog*& out)
{
    // Held by the unique pointer until create has returned, so a dialog that fails on the way is
    // deleted and never becomes the control dialog.
    std::unique_ptr<ZENTVQTScanDialog> dialog(createFromClassFactory<ZENTVQTScanDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(state);
    dialog->setTScanSphere(this);
    dialog->create();
    ZENTVQTScanDialog* made = dialog.release();
    setControlDialog(made);
    // This registration is undone in removeControlDialog and in teardown; a dialog destroyed while
    // still registered would leave the negotiator with a stale proposer.
    getNegotiator()->addProposer(made);
    out = made;
    // The increments' maxima follow the T-scan's settings once they react.
}

ZENTVQSphere* ZENTVQTScanSphere::removeControlDialog()
{
    if (ZENTVQControlDialog* dialog = getControlDialog(); dialog != nullptr && getNegotiator() != nullptr) {
        // The dialog is taken off the negotiator in both roles before the base removes it, because
        // afterwards the pointer can no longer be relied on.
        getNegotiator()->removeRecipient(dialog);
        // The proposer's signal holds a slot that calls the negotiator.
        if (auto* proposer = dynamic_cast<ZENTVQStateProposer*>(dialog)) {
            getNegotiator()->removeProposer(proposer);
        }
    }
    return ZENTVQImageScanSphere::removeControlDialog();
}

void ZENTVQTScanSphere::freeSetStates(std::uint32_t count)
{
    // Stops at the smaller of count and the sequence's size. The records stay in the sequence,
    // emptied, and m_setHasStates is not changed, so a raised flag alone does not prove that a
    // state is there.
    for (std::uint32_t i = 0; i < count && i < m_setStates.getSize(); ++i) {
        m_setStates[i].release();
    }
}

void ZENTVQTScanSphere::teardown()
{
    if (ZENTVQStateNegotiator* negotiator = getNegotiator()) {
        // The proposers' signals hold slots that call the negotiator, which
        // goes with the owned objects.
        negotiator->removeProposer(static_cast<ZENTVQStateProposer*>(this));
        // Without a control dialog the cast of a null pointer gives null, and the step is skipped.
        if (auto* proposer = dynamic_cast<ZENTVQStateProposer*>(getControlDialog())) {
            negotiator->removeProposer(proposer);
        }
    }
    // The view goes with its window; forget both first.
    m_tScanControl = nullptr;
    m_childWindow = nullptr;
    ZENTVQImageScanSphere::teardown();
    // Every record is released, not only those below the store's number of
    // sets: the store may be gone already when the destructor tears down,
    // and records beyond the sets are empty.
    freeSetStates(m_setStates.getSize());
    delete m_keyModifierListener;
    // Nulled because teardown can run twice, once when called and again from the destructor; the
    // second delete then does nothing.
    m_keyModifierListener = nullptr;
}

void ZENTVQTScanSphere::resetSetFlags()
{
    checkDataStore();
    const std::uint32_t n = m_universalDataStore->getNumberOfGenericDataStores();
    // The sequences only grow here. They start with 1024 elements, so a store with 3 sets resets
    // the first 3 flags and leaves the rest as they are.
    if (m_setNeedsRegate.getSize() < n) {
        m_setNeedsRegate.setSize(n);
    }
    if (m_setHasStates.getSize() < n) {
        m_setHasStates.setSize(n);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        m_setNeedsRegate[i] = false;
        m_setHasStates[i] = false;
        // A store of another kind gives null from the cast and is passed over.
        if (auto* store = dynamic_cast<ZENTVQGenericDataStore*>(m_universalDataStore->getGenericDataStore(i))) {
            store->setInstanceSpecifier(getInstanceSphereIndex());
        }
    }
}

bool ZENTVQTScanSphere::getIsGateModeActive()
{
    const ZENTVQSetting specifier(getInstanceSphereIndex());
    // hasState must come first: && then skips reading a setting that the instance does not have,
    // and the result is false.
    return specifier.hasState(indexInstanceGateModeActive)
        && specifier.getCurrentSetting(indexInstanceGateModeActive).getBool();
}

// Takes the first comparable set as the reference and compares each later comparable set with it,
// value by value, stopping at the first difference.
bool ZENTVQTScanSphere::haveEqualGateSettings()
{
    checkDataStore();
    const std::uint32_t n = std::min(m_universalDataStore->getNumberOfGenericDataStores(), m_setStates.getSize());
    // Only sets whose file gave them gate settings can be compared: sets of
    // a loaded T-scan file carry none.
    auto comparable = [this](std::uint32_t set) {
        return m_setHasStates.getAt(set) && m_setStates.getAt(set).gatesState != nullptr
            && m_setStates.getAt(set).gatesPresent != nullptr && m_universalDataStore->getStoreNumberOfBScans(set) != 0;
    };
    std::uint32_t reference = noIndex;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (comparable(i)) {
            reference = i;
            break;
        }
    }
    // With no comparable set there is nothing to differ, so the answer is true; a single
    // comparable set ends the same way, as the loop below finds no partner for it.
    if (reference == noIndex) {
        return true;
    }
    const ZENTTSSStatePointers& first = m_setStates.getAt(reference);
    // Presence arrays count from 0 and states from their first global index, so k is added to this
    // base: with a first index of 2593, k = 123 reads setting 2716.
    const std::int32_t base = first.gatesState->getFirst();
    const std::uint32_t values = ZENTTSSStatePointers::gatesValues;
    for (std::uint32_t j = reference + 1; j < n; ++j) {
        if (!comparable(j)) {
            continue;
        }
        const ZENTTSSStatePointers& other = m_setStates.getAt(j);
        for (std::uint32_t k = 0; k < values; ++k) {
            // A value is compared only when both files held it; otherwise one side would not be a
            // setting read from its file.
            if (!first.gatesPresent[k] || !other.gatesPresent[k]) {
                continue;
            }
            const std::int32_t index = base + std::int32_t(k);
            if (static_cast<const ZENTValue&>(first.gatesState->getSetting(index))
                != static_cast<const ZENTValue&>(other.gatesState->getSetting(index))) {
                return false;
            }
        }
    }
    return true;
}

bool ZENTVQTScanSphere::confirmRegateBeforeSave()
{
    // The sets of an expanded group are lifted out of the composite, so they are composed back
    // before the save. This is done before the locks below are taken.
    if (m_expandedGroup != noIndex) {
        setGroupExpanded(m_expandedGroup, false);
    }
    ZENTVQControlRR::Lock renderLock;
    // Without a view there is no mutex to take, and both the lock and the unlock are skipped.
    ZENTMutex* mutex = m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr;
    if (mutex != nullptr) {
        mutex->lock(-1);
    }
    // Releases the mutex on every return and also when an exception passes, such as the one for a
    // missing message text. Being declared after renderLock, it is destroyed first, so the mutex
    // is let go before the render lock.
    struct Unlock {
        ZENTMutex* mutex;
        ~Unlock()
        {
            if (mutex != nullptr) {
                mutex->unlock();
            }
        }
    } unlock { mutex };

    std::uint32_t flagged = 0;
    for (std::uint32_t i = 0; i < m_setNeedsRegate.getSize(); ++i) {
        flagged += m_setNeedsRegate.getAt(i) ? 1 : 0;
    }
    // Asking needs both a flagged set and differing gate settings. The comparison covers all
    // comparable sets, not just the flagged ones, and is not run when no flag is raised.
    if (flagged == 0 || haveEqualGateSettings()) {
        return true;
    }
    const bool gateMode = getIsGateModeActive();
    std::int32_t answer = 0;
    {
        // The scope ends with this block, so the hiding is over before the answer is acted on.
        ZENTVQHiddenGizmoScope hidden(getMainWindow());
        answer = ZENTVQTScanPreSaveRegateMessageBox(gateMode).getAnswer();
    }
    // Outside gate mode the box offers yes and no: yes lets the save go on, without a re-gate
    // being proposed here, and no cancels it.
    if (!gateMode) {
        return answer == ZENTVQTScanPreSaveRegateMessageBox::answerYes;
    }
    // In gate mode, yes proposes the software gating and lets the save go on, no saves the sets as
    // they are, and cancel (4) or an unlisted answer (0) returns false.
    if (answer == ZENTVQTScanPreSaveRegateMessageBox::answerYes) {
        proposeValue(indexSoftwareGateNow, unitMessage, true);
        return true;
    }
    return answer == ZENTVQTScanPreSaveRegateMessageBox::answerNo;
}
