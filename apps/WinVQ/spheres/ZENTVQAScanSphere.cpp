// The A-scan sphere: its view, its mediation, its dialog and the limits that
// follow the repetition rate.
#include "ZENTVQAScanSphere.h"

#include "ZENTAScanDataSource.h"
#include "ZENTAScanSampleLimit.h"
#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanDialog.h"
#include "ZENTVQAScanLeftBorderRenderObjectMouseArbitrator.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQDataSourceRoles.h"
#include "ZENTVQGainSettingLineRenderObject.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateParticipantAScan.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTextDialArrowsSuggester.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitSamplePoints = 6;

} // namespace

ZENTVQAScanSphere::ZENTVQAScanSphere() = default;

ZENTVQAScanSphere::~ZENTVQAScanSphere()
{
    teardown();
}

void ZENTVQAScanSphere::setAScanDataSource(ZENTAScanDataSource* source)
{
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    m_dataSource = source;
    if (m_view != nullptr) {
        m_view->setAScanDataSource(source);
    }
    showSourceName();
    if (getNegotiator() != nullptr) {
        connectDataSource(source);
        showSourceName();
    }
}

void ZENTVQAScanSphere::connectDataSource(ZENTAScanDataSource* source)
{
    if (source != nullptr) {
        setDataSourceRoles(getNegotiator(), ZENTVQDataSourceRoles::of(source), true);
    }
}

void ZENTVQAScanSphere::disconnectDataSource(ZENTAScanDataSource* source)
{
    setDataSourceRoles(getNegotiator(), ZENTVQDataSourceRoles::of(source), false);
}

void ZENTVQAScanSphere::showSourceName()
{
    if (m_childWindow == nullptr) {
        return;
    }
    m_childWindow->setTitle(m_dataSource != nullptr ? m_dataSource->getName() : ZENTString());
    m_childWindow->updateTitle();
}

void ZENTVQAScanSphere::buildView(ZENTVQSphere& sphere, const ZENTPoint2& location, const ZENTSize2& size,
    ZENTAScanDataSource* source, ZENTVQState* state, ZENTVQChildWindow*& window, ZENTVQAScanControl*& view)
{
    ZENTVQMainWindow* mainWindow = sphere.getMainWindow();
    std::unique_ptr<ZENTVQChildWindow> madeWindow(createFromClassFactory<ZENTVQChildWindow>(globalClassFactory));
    madeWindow->setIsTransparent(true);
    madeWindow->setParent(mainWindow);
    madeWindow->setLocationInDesignUnits(location);
    madeWindow->setSizeInDesignUnits(size);
    ZENTVQSystemINIFile& ini = *sphere.getSystemINIFile();
    ZENTString name(ini.getString(ini.getTextSectionIndex(ZENTString("WindowNames")), ZENTString("AScan")));
    name += ZENTString(" 1");
    madeWindow->setName(name);
    if (source != nullptr) {
        madeWindow->setTitle(source->getName());
    }
    madeWindow->create();

    std::unique_ptr<ZENTVQAScanControl> madeView(createFromClassFactory<ZENTVQAScanControl>(globalClassFactory));
    madeView->setAScanDataSource(source);
    madeView->setParent(madeWindow.get());
    madeView->setSize(madeWindow->getSize());
    madeView->setWindowSize(madeWindow->getSize());
    madeView->setState(state);
    madeView->create();

    window = madeWindow.get();
    view = madeView.get();
    // From here on the windows own each other: the main window the child
    // window, the child window the view.
    madeWindow->addChild(madeView.release());
    mainWindow->addChild(madeWindow.release());
    sphere.addViewControl(window, view);
    view->setIsFrozen(false);
}

void ZENTVQAScanSphere::init()
{
    ZENTVQSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();

    std::unique_ptr<ZENTVQAScanState> made(createFromClassFactory<ZENTVQAScanState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQAScanState* state = made.release();
    setState(state);

    const bool dialogAtInit = getBuildFlag();
    if (dialogAtInit) {
        createControlDialog();
    }

    if (!getSharesFirstView()) {
        const ZENTPoint2 location = getHasViewLocation() ? getViewLocation() : ZENTPoint2(defaultViewX, defaultViewY);
        const ZENTSize2 size = getHasViewSize() ? getViewSize() : ZENTSize2(defaultViewWidth, defaultViewHeight);
        buildView(*this, location, size, m_dataSource, state, m_childWindow, m_view);
    }

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    negotiator->addSuggester(state);
    if (dialogAtInit && getControlDialog() != nullptr) {
        bindDialog(negotiator);
    }
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    if (ZENTVQStateParticipant* participant = ZENTVQDataSourceRoles::of(m_dataSource).participant) {
        negotiator->addParticipant(participant);
    }
    negotiator->addParticipant(addOwnedObject(createFromClassFactory<ZENTVQStateParticipantAScan>(globalClassFactory)));
    addBoundsChecks(negotiator, firstIndex, lastIndex);
    // A range, delay or rate typed beyond what the pulse period holds
    // becomes the most it holds.
    auto* periodArbitrator = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorShared>(globalClassFactory));
    periodArbitrator->addIndexRange(indexRange, indexRepetitionRate);
    negotiator->addArbitrator(periodArbitrator);
    if (ZENTVQStateRecipient* recipient = ZENTVQDataSourceRoles::of(m_dataSource).recipient) {
        negotiator->addRecipient(recipient);
    }
    if (m_view != nullptr) {
        negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(m_view));
    }
    negotiator->setAnteRecipient(state);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    setMediator(negotiator);

    // The gain line proposes gains when dragged and follows the committed
    // ones; it is changed under the mutex its view draws it under.
    if (m_view != nullptr && m_view->getLeftBorderMouseArbitrator() != nullptr) {
        if (ZENTVQGainSettingLineRenderObject* line = m_view->getLeftBorderMouseArbitrator()->getGainLine()) {
            const ZENTMutexLock held(m_view->getFirstMutex(), -1);
            line->setNegotiator(negotiator);
            line->addEndPoints();
        }
    }
}

void ZENTVQAScanSphere::createControlDialog()
{
    std::unique_ptr<ZENTVQAScanDialog> dialog(createFromClassFactory<ZENTVQAScanDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    dialog->setIsVisibleOnAttach(!getBuildFlag());
    dialog->create();
    setControlDialog(dialog.release());
}

void ZENTVQAScanSphere::buildDialogs()
{
    createControlDialog();
    bindDialog(getNegotiator());
    suggestAllSettings();
}

void ZENTVQAScanSphere::bindDialog(ZENTVQStateNegotiator* negotiator)
{
    ZENTVQControlDialog* dialog = getControlDialog();
    bindControlDialog(dialog, negotiator);
    if (auto* aScanDialog = dynamic_cast<ZENTVQAScanDialog*>(dialog)) {
        negotiator->addProposer(static_cast<ZENTVQStateProposer*>(aScanDialog));
    }
    // The dials were placed before their settings were committed through
    // this negotiator: each shows the committed value now, without a
    // proposal of its own.
    for (std::uint32_t i = 0; i < dialog->getNumberOfChildren(); ++i) {
        if (auto* dial = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(dialog->getChild(i))) {
            dial->refreshDial();
        }
    }
}

ZENTVQSphere* ZENTVQAScanSphere::removeControlDialog()
{
    // The dialog's proposals end with it.
    if (auto* dialog = dynamic_cast<ZENTVQAScanDialog*>(getControlDialog()); dialog != nullptr && getNegotiator()) {
        getNegotiator()->removeProposer(static_cast<ZENTVQStateProposer*>(dialog));
    }
    return ZENTVQSphere::removeControlDialog();
}

void ZENTVQAScanSphere::addViewUser(ViewUser* user)
{
    if (std::find(m_viewUsers.begin(), m_viewUsers.end(), user) == m_viewUsers.end()) {
        m_viewUsers.push_back(user);
    }
}

void ZENTVQAScanSphere::removeViewUser(ViewUser* user)
{
    m_viewUsers.erase(std::remove(m_viewUsers.begin(), m_viewUsers.end(), user), m_viewUsers.end());
}

void ZENTVQAScanSphere::teardown()
{
    // The users' overlays are bound to their own negotiators: they leave the
    // view while those still stand.
    std::vector<ViewUser*> users;
    users.swap(m_viewUsers);
    for (ViewUser* user : users) {
        user->aScanViewGone();
    }
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    ZENTVQSphere::teardown();
    m_childWindow = nullptr;
    m_view = nullptr;
}

void ZENTVQAScanSphere::accept(const ZENTVQSetting& setting)
{
    // The limits follow every value they are made of: the rate, the
    // sampling, both delays, the range (whose commit may be the card's way
    // back to a range it holds) and the A-scans per B-scan, whose count
    // commits the maximum of the A-scan index.
    switch (setting.getSettingIndex()) {
    case indexRange:
    case indexDelay:
    case indexRepetitionRate:
    case indexSampleFrequency:
    case indexProbeDelay:
    case indexAScanIndexMaximum:
        updateRangeAndDelayMaximums();
        break;
    default:
        break;
    }
}

void ZENTVQAScanSphere::updateRangeAndDelayMaximums()
{
    const ZENTVQState& state = *getState();
    auto read = [&state](std::int32_t index, std::int32_t unit) {
        return state.getSetting(index).convert(unit, false).getUnsignedLong();
    };
    const std::uint32_t frequency = read(indexSampleFrequency, unitHertz);
    const std::uint32_t rate = read(indexRepetitionRate, unitHertz);
    const std::uint32_t probeDelay = read(indexProbeDelay, unitSamplePoints);
    const std::uint32_t delay = read(indexDelay, unitSamplePoints);
    const std::uint32_t range = read(indexRange, unitSamplePoints);
    // A rate below 1 Hz has no period to limit anything by, and delays
    // beyond the period leave no span to limit the range to.
    if (rate == 0) {
        return;
    }
    const std::uint32_t period = frequency / rate;
    const std::uint32_t used = probeDelay + delay;
    if (used >= period) {
        return;
    }
    // The span the period leaves after both delays, no longer than an
    // A-scan may be, and no more than the card's memory holds.
    const std::uint32_t span = std::min(period - used, periodLimit);
    const std::uint32_t card = getCardSampleLimit();
    const bool cardBound = card != 0 && card < span;
    const std::uint32_t rangeMaximum = cardBound ? card : span;
    // A maximum below the range would be refused: the range keeps its own.
    // The card holds a range at its limit; a period's span holds less.
    const bool rangeFits = range < rangeMaximum || (cardBound && range == rangeMaximum);
    if (rangeFits && rangeMaximum != read(indexRange + maximumOffset, unitSamplePoints)) {
        proposeMaximum(indexRange, rangeMaximum);
    }
    // A period that limits the delay by nothing gives it back the shared
    // delay's own maximum, rather than leaving a shorter period's.
    std::uint32_t delayMaximum = period;
    if (period >= periodLimit) {
        constexpr std::int32_t sharedDelay = 175;
        ZENTVQValue sharedMaximum;
        ZENTVQSetting(getInstanceSphereIndex()).findState(sharedDelay)->getMaximum(sharedMaximum, sharedDelay, false);
        delayMaximum = sharedMaximum.getUnsignedLong();
    }
    if (delayMaximum != read(indexDelay + maximumOffset, unitSamplePoints)) {
        proposeMaximum(indexDelay, delayMaximum);
    }
}

std::uint32_t ZENTVQAScanSphere::getCardSampleLimit() const
{
    auto* card = dynamic_cast<ZENTAScanSampleLimit*>(m_dataSource);
    return card != nullptr ? card->getMaximumNumberOfSamples() : 0;
}

void ZENTVQAScanSphere::proposeMaximum(std::int32_t index, std::uint32_t value)
{
    propose(ZENTVQSetting(getInstanceSphereIndex(), index + maximumOffset, unitSamplePoints, value));
    auto* dialog = dynamic_cast<ZENTVQAScanDialog*>(getControlDialog());
    if (dialog == nullptr) {
        return;
    }
    if (ZENTVQStateGUISuggester* widget = dialog->findSuggester(index)) {
        widget->refreshRange();
        if (dynamic_cast<ZENTVQTextDialArrowsSuggester*>(widget) != nullptr) {
            widget->refreshValue();
        }
    }
}

ZENTVQSphereReportSection ZENTVQAScanSphere::getReportSection()
{
    // In the dialog's order, each with the decimals of its dial.
    struct ReportItem {
        std::int32_t settingIndex;
        const char* labelKey;
        std::int32_t unit;
        std::int32_t decimals;
    };
    static constexpr ReportItem items[] = {
        { indexGain, "Gain", 10, 1 },
        { indexRange, "Range", 8, 1 },
        { indexDelay, "Delay", 8, 1 },
        { indexRepetitionRate, "RepRate", 3, 1 },
        { indexMaterialVelocity, "MatVel", 9, 0 },
    };
    ZENTVQSphereReportSection section;
    section.headingKey = ZENTString("PrintSectionHeading");
    section.textSection = ZENTString("AScanDialog");
    section.itemCount = 0;
    for (const ReportItem& item : items) {
        section.addItem(item.settingIndex, item.labelKey, item.unit, item.decimals);
    }
    section.tableCount = 0;
    return section;
}

ZENTVQChildWindow* ZENTVQAScanSphere::getViewWindow(std::uint32_t)
{
    return m_childWindow;
}

ZENTVQScanControl* ZENTVQAScanSphere::getScanControl(std::uint32_t)
{
    return m_view;
}

const ZENTString& ZENTVQAScanSphere::getKeySubString()
{
    static const ZENTString key("AScan");
    return key;
}

void ZENTVQAScanSphere::addMessageLine(const ZENTString& text, bool clearFirst)
{
    if (m_view != nullptr) {
        m_view->addMessageLine(text, clearFirst);
    }
}
