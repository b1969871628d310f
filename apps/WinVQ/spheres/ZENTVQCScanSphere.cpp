// The C-scan sphere: its wiring, initialisation with the four views, the
// dialog and the tear-down. Its view operations, view order and window
// names are in ZENTVQCScanSphereViews.cpp.
#include "ZENTVQCScanSphere.h"

#include "ZENTCScanDataSource.h"
#include "ZENTClassFactory.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanDialog.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateArbitratorCScan.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantCScan.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTWaitCursor.h"

#include <memory>

// Builds the C-scan sphere around one state and one negotiator, and takes it apart again in
// reverse dependency order. The data source and the data store can be set before init, which then
// picks up the source, or later, when the height is proposed through the live negotiator. In init
// the state comes first because the views take it, then the negotiator, the views and the roles,
// and last the proposals and suggestions that need all of these. buildDialogs needs a finished
// init, and teardown detaches the proposers before the base releases the negotiator.
bool ZENTVQCScanSphere::s_queryOnScanStop = false;
bool ZENTVQCScanSphere::s_queryOnScanStopRead = false;

namespace {

// Where a C-scan view window is made, before the layout places it.
const ZENTPoint2 initialWindowLocation(400, 32000);
const ZENTSize2 initialWindowSize(64000, 16000);
constexpr const char* windowSkin = "skins\\value_display_background.bmp";

// Gives null both for a null source and for one without this role, so callers need only test the
// result. A source may have one of the two roles, both or neither.
ZENTVQStateParticipant* participantOf(ZENTCScanDataSource* source)
{
    return dynamic_cast<ZENTVQStateParticipant*>(source);
}

ZENTVQStateRecipient* recipientOf(ZENTCScanDataSource* source)
{
    return dynamic_cast<ZENTVQStateRecipient*>(source);
}

} // namespace

ZENTVQCScanSphere::ZENTVQCScanSphere()
    : m_childWindows(numberOfViews)
    , m_views(numberOfViews)
    , m_viewOrder(numberOfViews)
{
    // Starts with the identity order: position i shows view i.
    for (std::uint32_t i = 0; i < numberOfViews; ++i) {
        m_viewOrder[i] = std::int32_t(i);
    }
    // The INI file is read by the first sphere constructed and the answer is shared by later ones,
    // so a change to the file during the run is not noticed. The local starts as false, the
    // default handed to the read.
    if (!s_queryOnScanStopRead) {
        bool query = false;
        ZENTVQSystemINIFile::getInstance()->getBool(ZENTString("CScan"), ZENTString("QueryOnScanStop"), query);
        s_queryOnScanStop = query;
        s_queryOnScanStopRead = true;
    }
}

ZENTVQCScanSphere::~ZENTVQCScanSphere()
{
    // Called from a destructor, this runs this class's teardown even if a derived class overrides
    // it.
    teardown();
}

// Works before and after init. Without a negotiator the source is only stored, and init connects
// it later. With one, the old source's roles are removed before the new ones are added, so setting
// the same source twice does not register it twice. A null source reaches the views as null, but
// the window titles keep their last text.
void ZENTVQCScanSphere::setCScanDataSource(ZENTCScanDataSource* source)
{
    ZENTVQStateNegotiator* negotiator = getNegotiator();
    if (m_dataSource != nullptr && negotiator != nullptr) {
        if (ZENTVQStateParticipant* participant = participantOf(m_dataSource)) {
            negotiator->removeParticipant(participant);
        }
        if (ZENTVQStateRecipient* recipient = recipientOf(m_dataSource)) {
            negotiator->removeRecipient(recipient);
        }
    }
    m_dataSource = source;
    for (std::uint32_t i = 0; i < numberOfViews; ++i) {
        if (m_views[i] != nullptr) {
            m_views[i]->setDataSource(source);
        }
        if (m_childWindows[i] != nullptr && source != nullptr) {
            m_childWindows[i]->setTitle(source->getName());
        }
    }
    if (source == nullptr || negotiator == nullptr) {
        return;
    }
    if (ZENTVQStateParticipant* participant = participantOf(source)) {
        negotiator->addParticipant(participant);
    }
    if (ZENTVQStateRecipient* recipient = recipientOf(source)) {
        negotiator->addRecipient(recipient);
    }
    // The height follows the new source, but only once there is a state to hold it; for a source
    // set earlier, init writes the height itself.
    if (getState() != nullptr) {
        proposeValue(indexHeight, unitScanLines, source->getNumberOfAScansPerBScan());
    }
}

// The height is proposed before the pointer changes, so whatever runs during the proposal still
// sees the earlier store. Before init has made the state only the pointer is kept, and null clears
// it without touching the height.
void ZENTVQCScanSphere::setDataStore(ZENTVQGenericDataStore* store)
{
    if (store != nullptr && getState() != nullptr) {
        proposeValue(indexHeight, unitScanLines, store->getBScanHeight());
    }
    m_dataStore = store;
}

void ZENTVQCScanSphere::init()
{
    ZENTVQSphere::init();
    m_pausedTitleSuffix = ZENTVQSystemINIFile::getInstance()->getTextString(
        ZENTString("WindowNames"), ZENTString("LiveTarnelBoardPausedSuffix"));
    // Handed over before the image-scan base's init, so that the indices are in place when it
    // runs.
    setColourMapSettingIndices(
        indexFirstColourMapOption, indexLastColourMapOption, indexCreateHistogram, indexAutoSetColourMap);
    ZENTVQImageScanSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();

    // The unique_ptr deletes the state if one of the set-up calls throws; release gives it up just
    // before setState takes it.
    std::unique_ptr<ZENTVQCScanState> made(createFromClassFactory<ZENTVQCScanState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQCScanState* state = made.release();
    setState(state);
    if (m_dataSource != nullptr) {
        // Written straight into the state, as there is no negotiator yet to propose through.
        state->setSetting(
            ZENTVQSetting(instance, indexHeight, unitScanLines, m_dataSource->getNumberOfAScansPerBScan()));
    }

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);

    makeViews();

    // The state has two roles, suggester here and ante-recipient below. The rules object is
    // likewise both participant and proposer, and the sphere itself both proposer and recipient.
    // The bounds check and its arbitrator cover the same index range as the negotiator, so a
    // change of the block's limits has to reach all of them.
    negotiator->addSuggester(state);
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    if (ZENTVQStateParticipant* participant = participantOf(m_dataSource)) {
        negotiator->addParticipant(participant);
    }
    auto* bounds = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantBoundsCheck>(globalClassFactory));
    bounds->addIndexRange(firstIndex, lastIndex);
    negotiator->addParticipant(bounds);
    auto* boundsArbitrator
        = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorBoundsCheck>(globalClassFactory));
    boundsArbitrator->addIndexRange(firstIndex, lastIndex);
    negotiator->addArbitrator(boundsArbitrator);
    auto* rules = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantCScan>(globalClassFactory));
    rules->setState(state);
    negotiator->addParticipant(rules);
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(rules));
    auto* ruleArbitrator = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorCScan>(globalClassFactory));
    ruleArbitrator->addIndexRange(firstIndex, lastIndex);
    negotiator->addArbitrator(ruleArbitrator);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    if (ZENTVQStateRecipient* recipient = recipientOf(m_dataSource)) {
        negotiator->addRecipient(recipient);
    }
    negotiator->setAnteRecipient(state);
    // Set once the roles are registered and before the first proposals, which follow directly.
    setMediator(negotiator);

    // Done before suggestAll, so that the suggested settings already carry gate 0 for views whose
    // gate was off.
    switchInactiveViewGatesToInterface();
    state->suggestAll();
    m_isInitialised = true;
}

// Makes one window and one view per index. It needs the state, which every view is given, while
// the data source may still be null: the title is then left out and the view gets its source later
// from setCScanDataSource.
void ZENTVQCScanSphere::makeViews()
{
    ZENTVQMainWindow* mainWindow = getMainWindow();
    for (std::uint32_t i = 0; i < numberOfViews; ++i) {
        auto* window = new ZENTVQChildWindow();
        window->setIsTransparent(true);
        window->setParent(mainWindow);
        window->setLocationInDesignUnits(initialWindowLocation);
        window->setSizeInDesignUnits(initialWindowSize);
        window->setBackgroundSkin(ZENTString(windowSkin));
        window->setIsBuffered(true);
        // The main window owns the window from here on.
        mainWindow->addChild(window);
        m_childWindows[i] = window;
        updateViewWindowName(i);
        if (m_dataSource != nullptr) {
            window->setTitle(m_dataSource->getName());
        }
        window->create();

        ZENTVQCScanControl* view = createFromClassFactory<ZENTVQCScanControl>(globalClassFactory);
        view->setSphere(this);
        view->setCScanViewIndex(std::int32_t(i));
        view->setState(getState());
        view->setParent(window);
        // The window owns the view from here on.
        window->addChild(view);
        m_views[i] = view;
        view->setDataSource(m_dataSource);
        // The view fills its window, so both sizes are read back from the window, whose size was
        // set in design units.
        view->setSize(window->getSize());
        view->setWindowSize(window->getSize());
        view->setViewNumber(i);
        view->create();
        view->setIsFrozen(false);
        addViewControl(window, view);
    }
}

void ZENTVQCScanSphere::switchInactiveViewGatesToInterface()
{
    const std::int32_t instance = getInstanceSphereIndex();
    const ZENTVQSetting specifier(instance);
    for (std::uint32_t i = 0; i < numberOfViews; ++i) {
        // The gate is the second setting of a view's group: for view 2 it lies at
        // indexFirstViewGroup + 2 * viewGroupSize + 1. The gate number found there then selects
        // the active flag, gateActiveStride settings per gate.
        const std::int32_t gateIndex = indexFirstViewGroup + viewGroupSize * std::int32_t(i) + 1;
        const std::int32_t gate = std::int32_t(getStoredUnsigned(gateIndex));
        const std::int32_t active = indexFirstGateActive + gateActiveStride * gate;
        // Without a gates block nothing is known to be off.
        if (!specifier.hasState(active) || specifier.getCurrentSetting(active).getBool()) {
            continue;
        }
        proposeValue(gateIndex, unitPlain, std::uint32_t(0));
    }
}

// Call only after init, since the state and the negotiator are used without a null check. The
// unique_ptr keeps the dialog from leaking if create or an earlier step throws. suggestAll comes
// last, when the dialog is bound and can receive the present values.
void ZENTVQCScanSphere::buildDialogs()
{
    std::unique_ptr<ZENTVQCScanDialog> dialog(createFromClassFactory<ZENTVQCScanDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    dialog->setIsLoadedScan(m_isLoadedScan);
    dialog->setInstanceSphere(m_instanceSphere);
    dialog->setSphere(this);
    dialog->create();
    ZENTVQCScanDialog* made = dialog.release();
    setControlDialog(made);
    getNegotiator()->addProposer(made);
    bindControlDialog(made, getNegotiator());
    getState()->suggestAll();
}

ZENTVQSphere* ZENTVQCScanSphere::removeControlDialog()
{
    // The negotiator must drop the dialog as recipient and as proposer before the base removes it,
    // or it would keep pointers to a dialog no longer in use. Without a dialog or a negotiator
    // only the base's removal runs.
    if (ZENTVQControlDialog* dialog = getControlDialog(); dialog != nullptr && getNegotiator() != nullptr) {
        getNegotiator()->removeRecipient(dialog);
        if (auto* proposer = dynamic_cast<ZENTVQStateProposer*>(dialog)) {
            getNegotiator()->removeProposer(proposer);
        }
    }
    return ZENTVQImageScanSphere::removeControlDialog();
}

void ZENTVQCScanSphere::teardown()
{
    if (ZENTVQStateNegotiator* negotiator = getNegotiator()) {
        // The proposers' signals hold slots that call the negotiator, which
        // goes with the owned objects.
        negotiator->removeProposer(static_cast<ZENTVQStateProposer*>(this));
        // With no control dialog the cast gives null and nothing is removed.
        if (auto* proposer = dynamic_cast<ZENTVQStateProposer*>(getControlDialog())) {
            negotiator->removeProposer(proposer);
        }
    }
    // The views go with their windows; forget them first.
    for (std::uint32_t i = 0; i < numberOfViews; ++i) {
        m_views[i] = nullptr;
        m_childWindows[i] = nullptr;
    }
    m_waitCursor.reset();
    // Runs after the proposers are detached, because it releases the owned objects and the
    // negotiator with them.
    ZENTVQImageScanSphere::teardown();
    m_isInitialised = false;
}
