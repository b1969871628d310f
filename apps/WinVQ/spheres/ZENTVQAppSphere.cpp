/*
 * Runs the application block from start-up to logon and turns its committed settings into actions.
 * init wires state, negotiator and sphere together, looks for boards and, as its last step, posts
 * a Logon setting. That setting comes back through dispatchPostedSetting, is suggested to the
 * negotiator and arrives in accept, as a button's command does. Only a successful logon builds the
 * application dialog, and the dialog's presence then serves as the sign that a user is logged on.
 * The instance list and its count are changed together, because posted settings and function keys
 * find their instance through both.
 */
#include "ZENTVQAppSphere.h"

#include "ZENTApplicationMessage.h"
#include "ZENTClassFactory.h"
#include "ZENTControl.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTGenericAcquisitionBoardEnumerator.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQ3DPositionDevice.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppState.h"
#include "ZENTVQApplication.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include <cctype>
#include <memory>
#include <string>

namespace {

const ZENTPaintEvent repaintAll(true, true, false);

// The sizes are compared first, so a mere beginning of the word does not match and the loop can
// index both strings with one counter.
bool equalsIgnoringCase(const ZENTString& text, const char* word)
{
    std::string a;
    text.toStdString(a);
    const std::string b(word);
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char above 127 can be;
        // hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Takes over the exception and deletes it at the end. A ZENTException thrown by the box itself is
// dropped, so that reporting one failure does not raise a second one out of accept.
void showInGenericErrorBox(ZENTException* e)
{
    try {
        ZENTGenericErrorMessageBox box(e);
    } catch (ZENTException* boxFailure) {
        delete boxFailure;
    }
    delete e;
}

} // namespace

ZENTVQAppSphere::ZENTVQAppSphere()
{
    m_instances.reserve(16);
    forgetSelfChecksDialog();
}

ZENTVQAppSphere::~ZENTVQAppSphere()
{
    // An exception leaving a destructor would end the process, so everything is caught here.
    // teardown resolves to this class's version, as a derived part is already gone.
    try {
        // The monitoring objects poll and load through the card: they go
        // before it is released.
        stopBoardMonitoring();
        // The enumerator owns the board and teardown deletes the enumerator, so the shutdown has
        // to come while the pointer is still valid.
        if (m_board != nullptr) {
            m_board->shutDown();
        }
        teardown();
    } catch (ZENTException* e) {
        delete e;
    } catch (...) {
    }
}

void ZENTVQAppSphere::init()
{
    // Checked before anything is made: the logon loop later calls the application without testing
    // it again.
    if (m_application == nullptr) {
        throw new ZENTVQAppSphereMissingApplication;
    }
    // Index 1 is the application's own; scan instances start at 2. State and negotiator get the
    // same index below.
    setInstanceSphereIndex(1);
    m_instanceCount = 0;
    ZENTVQSphere::init();

    auto* state = createFromClassFactory<ZENTVQAppState>(globalClassFactory);
    setState(state);
    state->setInstanceSphereIndex(1);
    state->init();

    m_mainHeading.format(u"%s%s.",
        getSystemINIFile()->getTextString(ZENTString("WindowNames"), ZENTString("MainHeading")),
        state->getVersionString());

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(1);
    negotiator->checkReady();
    negotiator->setRange(ZENTVQAppState::block.first, ZENTVQAppState::block.last);
    // The sphere stands at both ends of the negotiator: as suggester it hands in posted settings,
    // as recipient it gets the committed ones back in accept.
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(this));
    negotiator->addSuggester(state);
    negotiator->addProposer(&m_boardEventCallback);
    negotiator->setAnteRecipient(state);
    negotiator->addRecipient(this);
    setMediator(negotiator);

    createBoardEnumerator();
    getMainWindow()->setTitle(m_mainHeading);
    showArmOperationMode();

    // Posted instead of called, so that the logon runs from the message processing once init is
    // through. It comes last because the reaction needs the negotiator and the result of the board
    // search.
    ZENTVQSettingPoster().post(ZENTVQSetting(1, indexLogon, unitMessage, true));
}

void ZENTVQAppSphere::createBoardEnumerator()
{
    try {
        // A failure here leaves the pointer null; a failure in enumerate leaves an enumerator that
        // may hold no boards. buildAppDialog tests for both.
        m_boardEnumerator = createFromClassFactory<ZENTGenericAcquisitionBoardEnumerator>(globalClassFactory);
        m_boardEnumerator->setSelfCheckCallback(&ZENTVQAppSphere::onInitialisationStatus);
        m_boardEnumerator->enumerate();
    } catch (ZENTException* e) {
        // No board then: the program runs on, without New C-scan.
        e->showInternalErrorBox();
        delete e;
    }
}

std::int32_t ZENTVQAppSphere::getArmOperationMode(const ZENTString& text)
{
    // The text is compared whole: "emulatewitharm" gives 1, but the same word with a trailing
    // blank has 15 characters against 14 and falls through to 0, normal operation.
    if (text == ZENTString("NoEmulation")) {
        return 0;
    }
    if (equalsIgnoringCase(text, "EmulateWithArm")) {
        return 1;
    }
    if (equalsIgnoringCase(text, "EmulateWithoutArmWithSync")) {
        return 2;
    }
    if (equalsIgnoringCase(text, "EmulateWithoutArmNoSync")) {
        return 3;
    }
    return 0;
}

void ZENTVQAppSphere::showArmOperationMode()
{
    ZENTString text;
    getSystemINIFile()->getString(ZENTString("CScan"), ZENTString("ArmOperationMode"), text);
    if (getArmOperationMode(text) == 0) {
        return;
    }
    ZENTString message;
    message.format(u"Vortaq 2 is in mode %s.\n\nChange ArmOperationMode key in WinVQSystem.ini file to "
                   u"\"NoEmulation\" to return to normal operation.",
        text);
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleInformation, message);
}

void ZENTVQAppSphere::buildDialogs() { }

// Can run more than once, as the destructor calls it too: each step leaves an empty list, a zero
// or a null pointer, so a second pass finds nothing to delete.
void ZENTVQAppSphere::teardown()
{
    stopBoardMonitoring();
    while (!m_instances.empty()) {
        ZENTVQInstanceSphere* instance = m_instances.back();
        // The instance leaves the list and the count before it is deleted, so a lookup made during
        // its destruction cannot return it. The newest instance goes first.
        m_instances.pop_back();
        m_instanceCount = static_cast<std::uint32_t>(m_instances.size());
        delete instance;
    }
    m_instanceCount = 0;
    m_board = nullptr;
    delete m_boardEnumerator;
    m_boardEnumerator = nullptr;
    // Only forgotten, not passed through setSharedNegotiator(nullptr): that would call
    // removeProposer on a negotiator whose instance has just been deleted.
    m_sharedNegotiator = nullptr;
    ZENTVQSphere::teardown();
}

// A ZENTException from a command ends here and does not reach the negotiator. A refused command
// and one that throws both skip the focus change at the end.
void ZENTVQAppSphere::accept(const ZENTVQSetting& setting)
{
    try {
        if (getIsCommandRefused(setting)) {
            return;
        }
        switch (setting.getSettingIndex()) {
        case indexNewCScan:
            newCScan();
            break;
        case indexNewTScan:
            newTScan();
            break;
        case indexLoad:
            load();
            break;
        case indexSave:
            save();
            break;
        case indexClose:
            close();
            break;
        case indexTarnelevt:
            relayBoardEvent(setting);
            break;
        case indexLogon:
            // The dialog has to exist before the file is opened, since setButtonEnabled does
            // nothing without it and the buttons for an open scan would keep their state.
            if (logon()) {
                buildAppDialog();
                openCommandLineFile();
            }
            break;
        default:
            // The version, user-name and in-progress settings need nothing.
            break;
        }
        focusFirstControl();
    } catch (ZENTException* e) {
        showInGenericErrorBox(e);
    }
}

// A command is refused only when it gets both a name and a reason. Save, Close and Tarnelevt get
// no name and so pass. Load with one scan open gets "App.Load", then the open-scan reason from the
// count of 1, and is logged. For a repeated Logon the reason is set in the switch and is not
// replaced by the open-scan one.
bool ZENTVQAppSphere::getIsCommandRefused(const ZENTVQSetting& setting)
{
    const char16_t* name = nullptr;
    const char16_t* reason = nullptr;
    switch (setting.getSettingIndex()) {
    case indexNewCScan:
        name = u"App.NewCScan";
        break;
    case indexNewTScan:
        name = u"App.NewTScan";
        break;
    case indexLoad:
        name = u"App.Load";
        break;
    case indexLogon:
        // Logged on already: the bar is there, and maybe a scan with it.
        if (getAppDialog() != nullptr) {
            name = u"App.Logon";
            reason = u"a user is logged on already";
        }
        break;
    default:
        break;
    }
    // The bar greys New C-scan, New T-scan and Load while a scan is open; a
    // macro's line reaches here all the same. A second instance would take
    // the render hold the first one's set-up let go of, and its settings
    // would clash with the first one's.
    if (name != nullptr && reason == nullptr && m_instanceCount != 0) {
        reason = u"a scan is open, and only one can be; close it first";
    }
    if (reason == nullptr) {
        return false;
    }
    ZENTSysLogSingleton::getInstance()->log(
        ZENTSysLogSingleton::levelWarning, u"%s was not carried out: %s\n", ZENTString(name), ZENTString(reason));
    return true;
}

void ZENTVQAppSphere::relayBoardEvent(const ZENTVQSetting& setting)
{
    // Taken before the test and held through the proposal, so both happen under the same hold of
    // the lock.
    ZENTVQControlRR::Lock renderLock;
    if (m_sharedNegotiator == nullptr) {
        return; // no live C-scan instance: the event ends here
    }
    // Only the address changes; unit and value are carried over. With live instance 2, a value of
    // 5 under index 70135 goes out as instance 2, index 30, value 5.
    propose(ZENTVQSetting(m_sharedInstanceIndex, indexSharedTarnelevent, setting.getUnit(), setting.getUnsignedLong()));
}

// The sphere leaves the old negotiator before it joins the new one, so the old one must still
// exist at this call. Passing the same negotiator again does not register the sphere twice; null
// only disconnects.
void ZENTVQAppSphere::setSharedNegotiator(ZENTVQStateNegotiator* negotiator, std::int32_t instanceIndex)
{
    if (m_sharedNegotiator != nullptr) {
        m_sharedNegotiator->removeProposer(this);
    }
    m_sharedNegotiator = negotiator;
    m_sharedInstanceIndex = instanceIndex;
    if (negotiator != nullptr) {
        negotiator->addProposer(this);
    }
}

void ZENTVQAppSphere::focusFirstControl()
{
    ZENTVQControlDialog* dialog = getControlDialog();
    // accept comes here after a failed logon too, when there is no dialog.
    if (dialog == nullptr) {
        return;
    }
    if (ZENTGizmo* first = ZENTGizmo::findNextInTree(dialog, nullptr, false)) {
        first->setFocus();
    }
}

void ZENTVQAppSphere::dispatchPostedSetting(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getInstanceIndex();
    if (index == 1) {
        ZENTVQSetting result;
        suggest(setting, result);
        return;
    }
    // Below 2 no instance is named (a bad poster); at or beyond the count
    // the instance is gone.
    if (index < 2 || static_cast<std::uint32_t>(index - 2) >= m_instanceCount) {
        // With one instance open, index 2 gives position 0 and is delivered; index 3 gives
        // position 1, which is not below the count, and is dropped. The test for less than 2 comes
        // first, so the subtraction cannot turn negative before the cast.
        return;
    }
    if (auto* instance = dynamic_cast<ZENTVQInstanceSphere*>(getInstance(std::uint32_t(index - 2)))) {
        instance->handlePostedSetting(setting);
    }
}

void ZENTVQAppSphere::functionKey(
    std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
{
    if (m_instanceCount == 0) {
        return;
    }
    if (ZENTVQInstanceSphere* instance = getInstance(getActiveInstancePosition())) {
        instance->handleFunctionKey(key, repeatCount, flags, modifiers);
    }
}

ZENTVQAppDialog* ZENTVQAppSphere::getAppDialog() const
{
    // Null until buildAppDialog has run; getIsCommandRefused relies on this to tell whether a user
    // is logged on.
    return dynamic_cast<ZENTVQAppDialog*>(getControlDialog());
}

void ZENTVQAppSphere::setButtonEnabled(std::int32_t settingIndex, bool enabled)
{
    ZENTVQAppDialog* dialog = getAppDialog();
    if (dialog == nullptr) {
        return;
    }
    ZENTControl::setIsDisabled(dynamic_cast<ZENTControl*>(dialog->findWidget(settingIndex)), !enabled);
    dialog->repaint(repaintAll);
}

void ZENTVQAppSphere::repaintMainWindow()
{
    getMainWindow()->repaint(repaintAll);
}

bool ZENTVQAppSphere::logon()
{
    ZENTString systemType;
    getSystemINIFile()->getRawString(ZENTString("System"), ZENTString("SystemType"), systemType);
    // The heading set in init is made again here, now by edition: "VQ3D" selects the 3D text, any
    // other system type the plain one.
    const char* headingKey = systemType == ZENTString("VQ3D") ? "MainHeading3D" : "MainHeading";
    auto* state = dynamic_cast<ZENTVQAppState*>(getState());
    m_mainHeading.format(u"%s%s.", getSystemINIFile()->getTextString(ZENTString("WindowNames"), ZENTString(headingKey)),
        state != nullptr ? state->getVersionString() : ZENTString());
    getMainWindow()->setTitle(m_mainHeading);
    if (!runLogonDialog()) {
        return false;
    }
    auto* idle = new ZENTApplicationMessage;
    idle->setKind(ZENTApplicationMessage::kindIdle);
    idle->post();
    return true;
}

bool ZENTVQAppSphere::runLogonDialog()
{
    if (getLogonSingleton()->tryAutomaticLogon()) {
        return true;
    }
    ZENTVQMainWindow* mainWindow = getMainWindow();
    // The unique_ptr frees the dialog if setParent or create throws. It is released just before
    // the main window takes the dialog as a child.
    std::unique_ptr<ZENTVQLogonDialog> made(createFromClassFactory<ZENTVQLogonDialog>(globalClassFactory));
    made->setParent(mainWindow);
    made->create();
    ZENTVQLogonDialog* dialog = made.release();
    mainWindow->addChild(dialog);
    dialog->setIsVisible(true);
    dialog->setHasFocus(true);
    bool running = m_application->processPendingMessages();
    repaintMainWindow();
    // The loop waits briefly for input in each round (processPendingMessages).
    while (running && !dialog->getIsLoggedOn() && !dialog->getIsExitRequested()) {
        running = m_application->processPendingMessages();
    }
    dialog->setIsVisible(false);
    dialog->setIsShown(false);
    // Both answers are read before removeChild, after which the dialog is not used again. A
    // processing that has ended counts as an exit request, and an exit request wins over a logon.
    const bool exitRequested = dialog->getIsExitRequested() || !running;
    const bool loggedOn = dialog->getIsLoggedOn();
    mainWindow->removeChild(dialog);
    repaintMainWindow();
    mainWindow->setBackgroundSkins(false);
    if (exitRequested || !loggedOn) {
        // Nothing is open yet: the program ends, saving and showing nothing.
        if (running) {
            // Needed only while messages are still processed; otherwise the program is already
            // ending.
            m_application->quit();
        }
        return false;
    }
    return true;
}

void ZENTVQAppSphere::buildAppDialog()
{
    std::unique_ptr<ZENTVQAppDialog> made(createFromClassFactory<ZENTVQAppDialog>(globalClassFactory));
    made->setParent(getMainWindow());
    made->setState(getState());
    made->create();
    ZENTVQAppDialog* dialog = made.release();
    // Must precede the setButtonEnabled calls, which find the dialog through getAppDialog.
    setControlDialog(dialog);
    for (std::uint32_t i = 0; i < dialog->getNumberOfChildren(); ++i) {
        // Children without a suggester give null and are passed over; the others can then send
        // their settings to the block's negotiator.
        if (ZENTVQStateGUISuggester* suggester = dialog->getSuggester(i)) {
            getNegotiator()->addSuggester(suggester);
        }
    }
    if (m_boardEnumerator == nullptr || m_boardEnumerator->getNumberOfBoards() == 0) {
        setButtonEnabled(indexNewCScan, false);
    }
    // No scan is open yet, so there is nothing to save. The button states are set before the
    // dialog is shown.
    setButtonEnabled(indexSave, false);
    dialog->setIsShown(true);
    dialog->setIsVisible(true);
    dialog->repaint(repaintAll);
    focusFirstControl();
}

void ZENTVQAppSphere::disconnectArm()
{
    if (ZENTVQSystemInfo::getSystemType() != 1) {
        return; // only the VQ3D edition has a measuring arm
    }
    try {
        if (ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()) {
            device->disconnect();
        }
    } catch (ZENTException* e) {
        // The program ends all the same.
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            log->logException(e, u"The measuring arm could not be disconnected at the end");
        } else {
            // Without a log nothing else takes the exception, so it is freed here.
            delete e;
        }
    }
}
