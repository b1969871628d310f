// The B-scan sphere: its view, its mediation, its dialog and the reactions
// to committed settings.
#include "ZENTVQBScanSphere.h"

#include "ZENTBScanDataSource.h"
#include "ZENTClassFactory.h"
#include "ZENTColourLUT.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanDialog.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQDataSourceRoles.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateParticipantBScan.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>

namespace {

// Both buildView() and showWindowName() take their captions through here, so the two always read
// the same INI section.
ZENTString windowNameText(ZENTVQSystemINIFile& ini, const char* key)
{
    return ini.getString(ini.getTextSectionIndex(ZENTString("WindowNames")), ZENTString(key));
}

} // namespace

ZENTVQBScanSphere::ZENTVQBScanSphere() = default;

ZENTVQBScanSphere::~ZENTVQBScanSphere()
{
    // Inside a destructor this call runs this class's teardown(), never an override in a derived
    // class.
    teardown();
}

// The old source is taken off while m_dataSource still points to it; only then is the pointer
// replaced and passed to the view, the title and the negotiator. A null source is accepted: it
// leaves the title empty and connects nothing.
void ZENTVQBScanSphere::setBScanDataSource(ZENTBScanDataSource* source)
{
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    m_dataSource = source;
    if (m_view != nullptr) {
        m_view->setBScanDataSource(source);
    }
    showSourceName();
    // With no negotiator yet, the source is only stored; init() adds the source's participant and
    // recipient itself when it builds one.
    if (getNegotiator() != nullptr) {
        connectDataSource(source);
    }
}

void ZENTVQBScanSphere::connectDataSource(ZENTBScanDataSource* source)
{
    if (source != nullptr) {
        setDataSourceRoles(getNegotiator(), ZENTVQDataSourceRoles::of(source), true);
    }
}

// Unlike connectDataSource() this makes no null check of its own; both callers test the pointer
// first.
void ZENTVQBScanSphere::disconnectDataSource(ZENTBScanDataSource* source)
{
    setDataSourceRoles(getNegotiator(), ZENTVQDataSourceRoles::of(source), false);
}

void ZENTVQBScanSphere::showSourceName()
{
    if (m_childWindow == nullptr) {
        return;
    }
    m_childWindow->setTitle(m_dataSource != nullptr ? m_dataSource->getName() : ZENTString());
    m_childWindow->updateTitle();
}

// Builds the whole name anew on each call, so switching back and forth never piles up suffixes.
// The result is the "BScan" text followed by " 1" and, when normalised, by ": " and the
// "Normalised" text.
void ZENTVQBScanSphere::showWindowName(bool normalised)
{
    if (m_childWindow == nullptr) {
        return;
    }
    ZENTVQSystemINIFile& ini = *getSystemINIFile();
    ZENTString name = windowNameText(ini, "BScan");
    name += ZENTString(" 1");
    if (normalised) {
        name += ZENTString(": ");
        name += windowNameText(ini, "Normalised");
    }
    m_childWindow->setName(name);
    m_childWindow->updateTitle();
}

// Needs the finished state, which the view is given before it is created. Until the hand-over at
// the end both windows are held by local smart pointers, so an exception on the way frees them,
// the view before the window that is its parent.
void ZENTVQBScanSphere::buildView(ZENTVQState* state)
{
    ZENTVQMainWindow* mainWindow = getMainWindow();
    std::unique_ptr<ZENTVQChildWindow> window(createFromClassFactory<ZENTVQChildWindow>(globalClassFactory));
    window->setIsTransparent(true);
    window->setParent(mainWindow);
    // Location and size fall back to their defaults independently: a stored location with no
    // stored size still gets the default size.
    window->setLocationInDesignUnits(getHasViewLocation() ? getViewLocation() : ZENTPoint2(defaultViewX, defaultViewY));
    window->setSizeInDesignUnits(getHasViewSize() ? getViewSize() : ZENTSize2(defaultViewWidth, defaultViewHeight));
    ZENTString name = windowNameText(*getSystemINIFile(), "BScan");
    name += ZENTString(" 1");
    window->setName(name);
    if (m_dataSource != nullptr) {
        window->setTitle(m_dataSource->getName());
    }
    window->create();

    std::unique_ptr<ZENTVQBScanControl> view(createFromClassFactory<ZENTVQBScanControl>(globalClassFactory));
    view->setBScanDataSource(m_dataSource);
    view->setState(state);
    view->setParent(window.get());
    view->setSize(window->getSize());
    view->setWindowSize(window->getSize());
    view->setColourMappedSphere(static_cast<ZENTVQColourMappedScanControl::SphereNotices*>(this));
    view->create();

    // These are plain observing pointers, taken while the smart pointers still hold the objects;
    // after release() those would give null. teardown() therefore only clears them and deletes
    // nothing.
    m_childWindow = window.get();
    m_view = view.get();
    // From here on the windows own each other: the main window the child
    // window, the child window the view.
    window->addChild(view.release());
    mainWindow->addChild(window.release());
    addViewControl(m_childWindow, m_view);
    m_view->setIsFrozen(false);
}

// The order matters: the state comes first because the dialog, the view and the negotiator all
// receive it, and the negotiator becomes the mediator only after its proposers, participants and
// recipients have been added.
void ZENTVQBScanSphere::init()
{
    setColourMapSettingIndices(
        indexFirstColourMapOption, indexLastColourMapOption, indexCreateHistogram, indexAutoSetColourMap);
    ZENTVQColourMappedScanSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();

    std::unique_ptr<ZENTVQBScanState> made(createFromClassFactory<ZENTVQBScanState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQBScanState* state = made.release();
    setState(state);

    // With the build flag set the dialog is made now and bound below; otherwise buildDialogs()
    // makes and binds it later.
    const bool dialogAtInit = getBuildFlag();
    if (dialogAtInit) {
        createControlDialog();
    }
    buildView(state);

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    negotiator->addSuggester(state);
    if (dialogAtInit && getControlDialog() != nullptr) {
        // The local negotiator is passed along because setMediator() has not run yet at this
        // point.
        bindControlDialog(getControlDialog(), negotiator);
        connectDialogProposer(negotiator);
    }
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    // A source may lack a participant or a recipient, so each role is tested separately and
    // skipped when null.
    if (ZENTVQStateParticipant* participant = ZENTVQDataSourceRoles::of(m_dataSource).participant) {
        negotiator->addParticipant(participant);
    }
    auto* rules = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantBScan>(globalClassFactory));
    rules->setState(state);
    negotiator->addParticipant(rules);
    addBoundsChecks(negotiator, firstIndex, lastIndex);
    // A range typed beyond what the pulse period holds becomes the most it
    // holds.
    auto* periodArbitrator = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorShared>(globalClassFactory));
    // First and last index are the same, so the arbitrator is given the range setting alone.
    periodArbitrator->addIndexRange(ZENTVQBScanDialog::rangeSettingIndex, ZENTVQBScanDialog::rangeSettingIndex);
    negotiator->addArbitrator(periodArbitrator);
    negotiator->setAnteRecipient(state);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    if (ZENTVQStateRecipient* recipient = ZENTVQDataSourceRoles::of(m_dataSource).recipient) {
        negotiator->addRecipient(recipient);
    }
    setMediator(negotiator);
}

void ZENTVQBScanSphere::createControlDialog()
{
    std::unique_ptr<ZENTVQBScanDialog> dialog(createFromClassFactory<ZENTVQBScanDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    // A dialog made during init() with the build flag set does not appear on attaching; one made
    // later with the flag clear does.
    dialog->setIsVisibleOnAttach(!getBuildFlag());
    dialog->create();
    setControlDialog(dialog.release());
}

// Must follow init(), which supplies the state and the negotiator used here. The dialog joins
// late, so all settings are suggested once more for it.
void ZENTVQBScanSphere::buildDialogs()
{
    createControlDialog();
    bindControlDialog(getControlDialog(), getNegotiator());
    connectDialogProposer(getNegotiator());
    suggestAllSettings();
}

void ZENTVQBScanSphere::connectDialogProposer(ZENTVQStateNegotiator* negotiator)
{
    // A missing dialog, or one of another type, fails the cast and adds no proposer.
    if (auto* dialog = dynamic_cast<ZENTVQBScanDialog*>(getControlDialog())) {
        negotiator->addProposer(static_cast<ZENTVQStateProposer*>(dialog));
    }
}

ZENTVQSphere* ZENTVQBScanSphere::removeControlDialog()
{
    // The proposer is withdrawn before the base class removes the dialog; otherwise the negotiator
    // would keep a pointer to a dialog that is gone.
    if (auto* dialog = dynamic_cast<ZENTVQBScanDialog*>(getControlDialog()); dialog != nullptr && getNegotiator()) {
        getNegotiator()->removeProposer(static_cast<ZENTVQStateProposer*>(dialog));
    }
    return ZENTVQColourMappedScanSphere::removeControlDialog();
}

void ZENTVQBScanSphere::teardown()
{
    // Disconnecting works through the negotiator, so it comes before the base class's teardown.
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    ZENTVQColourMappedScanSphere::teardown();
    m_childWindow = nullptr;
    m_view = nullptr;
}

// Works as a step of a search: the caller starts with position 0, and a match sets it to 1 and
// returns the view. A second call with position 1 returns null, so the one view is found once.
// Only gate 0, not relative and with reference gate 0, matches.
ZENTVQColourMappedScanControl* ZENTVQBScanSphere::findColourMappedScanControl(
    const ZENTCScanParameter& parameter, std::uint32_t& position)
{
    // A parameter that is not a colour map parameter keeps this value and so counts as a possible
    // match below.
    std::uint32_t scanType = ZENTVQColourMapParameter::scanTypeNotSet;
    if (const auto* colourMap = dynamic_cast<const ZENTVQColourMapParameter*>(&parameter)) {
        scanType = colourMap->getScanType();
    }
    const bool bScanOrUnset
        = scanType == ZENTVQColourMapParameter::scanTypeBScan || scanType == ZENTVQColourMapParameter::scanTypeNotSet;
    if (position != 0 || !bScanOrUnset || parameter.getGate() != 0 || parameter.getIsRelative() != 0
        || parameter.getReferenceGate() != 0) {
        return nullptr;
    }
    position = 1;
    return m_view;
}

void ZENTVQBScanSphere::clearColourLUT()
{
    // The cleared table goes out as a proposal instead of being written into the state directly.
    // The cast gives the null pointer the table's type, so the matching constructor is chosen.
    propose(ZENTVQSetting(getInstanceSphereIndex(), indexColourLUT, 1, static_cast<ZENTColourLUT*>(nullptr)));
}

ZENTVQSphereReportSection ZENTVQBScanSphere::getReportSection()
{
    ZENTVQSphereReportSection section;
    section.headingKey = ZENTString("PrintSectionHeading");
    section.textSection = ZENTString("BScanDialog");
    // Must agree with the entries filled in below, items 0 and 1; another row needs a higher count
    // as well.
    section.itemCount = 2;
    section.items[0].settingIndex = indexGain;
    section.items[0].labelKey = ZENTString("Gain");
    section.items[0].unit = 10;
    section.items[1].settingIndex = indexRange;
    section.items[1].labelKey = ZENTString("Range");
    section.items[1].unit = 8;
    section.tableCount = 0;
    return section;
}

// The position is ignored, as there is a single window; the result is null before buildView() and
// after teardown().
ZENTVQChildWindow* ZENTVQBScanSphere::getViewWindow(std::uint32_t)
{
    return m_childWindow;
}

ZENTVQScanControl* ZENTVQBScanSphere::getScanControl(std::uint32_t)
{
    return m_view;
}

ZENTVQColourMappedScanControl* ZENTVQBScanSphere::getColourBarView()
{
    return m_view;
}

const ZENTString& ZENTVQBScanSphere::getKeySubString()
{
    // Static because the function returns a reference, which must outlive the call.
    static const ZENTString key("BScan");
    return key;
}
