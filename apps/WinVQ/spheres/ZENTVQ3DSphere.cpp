// The 3D sphere: its wiring, its reactions to committed settings, the job
// bracket, the flows it runs on the user-interface thread and the callbacks
// its arm jobs run on their worker threads.
#include "ZENTVQ3DSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTTimer.h"
#include "ZENTVQ3DDialog.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQArmConfig.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeCreateState.h"
#include "ZENTVQWizardSphere.h"
#include "ZENTVQWizardUtilities.h"
#include "ZENTWaitCursor.h"

#include <atomic>
#include <cctype>
#include <memory>

namespace {

using ThreeDNegotiatorBase = ZENTGroupNegotiator<ZENTVQSetting, ZENTVQStateMediator>;

constexpr std::int32_t threeDUnitPlain = 1;
constexpr std::int32_t threeDUnitMessage = 28;
// No completion is owed to the user-interface thread.
constexpr std::int32_t threeDNoCompletion = -1;

// The one 3D sphere of the process, which the job callbacks reach.
std::atomic<ZENTVQ3DSphere*> threeDCurrentSphere { nullptr };
// Made by the first sphere, never deleted (a callback may still hold one).
std::atomic<ZENTMutex*> threeDCallbackMutex { nullptr };
// Guards the plain flags below, which worker threads and the user-interface thread both use. The
// callback mutex guards the message sphere instead.
std::atomic<ZENTMutex*> threeDJobMutex { nullptr };

// Under the job mutex.
bool threeDCancelRequested = false;
// Cleared before a job is handed over, and set when it reports its end or its flow is closed. The
// wait in setCancelRequested() watches it.
bool threeDJobFinished = false;
// Holds the kind of the job that has ended on its worker but whose user-interface half has not run
// yet. finishJobOnWorker() fills it and accept() empties it.
std::int32_t threeDPendingCompletion = threeDNoCompletion;
// The instance the callbacks post to; set before a job is handed over.
std::atomic<std::int32_t> threeDPostInstance { 0 };
// The last calibration's result, written by the job's last progress report.
std::atomic<bool> threeDCalibrationResult { false };
// Under the callback mutex: where the status lines go.
ZENTVQAScanSphere* threeDMessageSphere = nullptr;

// User-interface thread.
std::int32_t threeDCalibrationSavedView = -1;
// A negative value means that no view has been saved yet.
std::int32_t threeDPartTestSavedView = -1;
// Set when a failed or cancelled calibration ends the creation of a part, and cleared when the
// next creation gets as far as its calibration step.
bool threeDPartCreationAbandoned = false;

// Fills the slot on the first call and hands back the same mutex afterwards, so a second sphere
// shares the locks of the first.
ZENTMutex* makeThreeDMutex(std::atomic<ZENTMutex*>& slot)
{
    ZENTMutex* mutex = slot.load();
    if (mutex == nullptr) {
        // Spheres are made on the user-interface thread only.
        mutex = createFromClassFactory<ZENTMutex>(globalClassFactory);
        slot.store(mutex);
    }
    return mutex;
}

// Holds one of the two mutexes for the length of a scope, so that early returns and exceptions
// release it too.
class ThreeDLock {
public:
    explicit ThreeDLock(std::atomic<ZENTMutex*>& slot)
        : m_mutex(slot.load())
    {
        // The slot is empty until the first sphere is made; the guard then does nothing.
        if (m_mutex != nullptr) {
            m_mutex->lock(-1);
        }
    }
    ~ThreeDLock()
    {
        if (m_mutex != nullptr) {
            // An exception that left a destructor would end the process, so a failing unlock is
            // swallowed here.
            try {
                m_mutex->unlock();
            } catch (ZENTException* e) {
                delete e;
            }
        }
    }
    ThreeDLock(const ThreeDLock&) = delete;
    ThreeDLock& operator=(const ThreeDLock&) = delete;

private:
    ZENTMutex* m_mutex;
};

} // namespace

ZENTVQ3DSphere::ZENTVQ3DSphere()
{
    // The mutexes come before the sphere is published, so whoever finds the sphere finds the locks
    // as well.
    makeThreeDMutex(threeDCallbackMutex);
    makeThreeDMutex(threeDJobMutex);
    threeDCurrentSphere.store(this);
}

ZENTVQ3DSphere::~ZENTVQ3DSphere()
{
    // Inside the destructor this runs the teardown of this class, even for a derived object. An
    // earlier teardown() is no obstacle to the arm part: the pointer was set to null then, and
    // deleting null does nothing.
    try {
        teardown();
    } catch (ZENTException* e) {
        delete e;
    }
    ZENTVQ3DSphere* self = this;
    // Clears the pointer just when it still names this object; a sphere made later may have
    // replaced it. The exchange needs a variable of its own because it writes the found value into
    // it on failure.
    threeDCurrentSphere.compare_exchange_strong(self, nullptr);
}

ZENTVQ3DDialog* ZENTVQ3DSphere::get3DDialog() const
{
    // Gives null while there is no dialog or one of another type, so callers test the result.
    return dynamic_cast<ZENTVQ3DDialog*>(getControlDialog());
}

ZENTVQWizardSettingsHandler* ZENTVQ3DSphere::getSettingsHandler() const
{
    ZENTVQWizardSettingsHandlerSingleton holder;
    return holder.getInstance();
}

void ZENTVQ3DSphere::init()
{
    ZENTVQSphere::init();
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string base;
    info->getProgramFolder().toStdString(base);
    m_wizardDirectory = ZENTVQWizardUtilities::getWizardDirectoryName(base);
    m_programFolder = base;

    bool armEnabled = false;
    // Without the key, armEnabled stays false and no arm configuration is made. connectArm() takes
    // the missing configuration as "no arm", which stops each arm flow before it starts a job.
    if (getSystemINIFile()->getIsKeyPresent(ZENTString("CScan"), ZENTString("ArmEnable"))) {
        getSystemINIFile()->getBool(ZENTString("CScan"), ZENTString("ArmEnable"), armEnabled);
    }
    if (armEnabled && m_armConfig == nullptr) {
        m_armConfig = new ZENTVQArmConfig();
        m_armConfig->init();
    }

    const std::int32_t instance = getInstanceSphereIndex();
    // Held by a unique_ptr while init() may still throw; release() gives up that ownership just
    // before the state is set on the sphere.
    std::unique_ptr<ZENTVQ3DState> made(createFromClassFactory<ZENTVQ3DState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQ3DState* state = made.release();
    setState(state);

    // The negotiator comes after the state because the state takes part in it twice: as a
    // suggester and as the ante recipient. The sphere itself is added as suggester and recipient,
    // which is how committed settings reach accept().
    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    negotiator->addSuggester(state);
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(this));
    addBoundsChecks(negotiator, firstIndex, lastIndex);
    negotiator->setAnteRecipient(state);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    setMediator(negotiator);
}

void ZENTVQ3DSphere::buildDialogs()
{
    // The unique_ptr frees the dialog if one of the steps up to create() throws. After release()
    // the sphere holds it as its control dialog.
    std::unique_ptr<ZENTVQ3DDialog> dialog(createFromClassFactory<ZENTVQ3DDialog>(globalClassFactory));
    getNegotiator()->addSuggester(static_cast<ZENTVQStateSuggester*>(dialog.get()));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    dialog->setSphere(this);
    dialog->setInstanceSphere(m_instanceSphere);
    dialog->setShapeCreateState(m_createState);
    dialog->setIsVisibleOnAttach(!getBuildFlag());
    dialog->setShapeName(m_shapeName);
    dialog->create();
    ZENTVQ3DDialog* made = dialog.release();
    setControlDialog(made);
    bindControlDialog(made, getNegotiator());
    // Comes last, when the dialog is created and bound, so that the values the state sends out can
    // reach it.
    getState()->suggestAll();
}

ZENTVQSphere* ZENTVQ3DSphere::removeControlDialog()
{
    if (ZENTVQ3DDialog* dialog = get3DDialog(); dialog != nullptr && getNegotiator() != nullptr) {
        // Takes back both links to the negotiator, the recipient entry and the suggester's signal,
        // while the dialog still exists. Otherwise the negotiator could keep a pointer to a dialog
        // that the base class is about to remove.
        getNegotiator()->removeRecipient(dialog);
        static_cast<ZENTVQStateSuggester*>(dialog)->getNegotiatorSignal().disconnect(
            static_cast<const ThreeDNegotiatorBase*>(getNegotiator()));
    }
    return ZENTVQSphere::removeControlDialog();
}

void ZENTVQ3DSphere::teardown()
{
    ZENTVQSphere::teardown();
    // Stops a running job before the object goes; its callbacks post
    // nothing more once stopped.
    delete m_armConfig;
    m_armConfig = nullptr;
    // Taken after the arm configuration is deleted. A callback of the job being stopped may need
    // this mutex, so holding it during the delete could leave both sides waiting for each other.
    ThreeDLock lock(threeDCallbackMutex);
    threeDMessageSphere = nullptr;
}

const ZENTString& ZENTVQ3DSphere::getKeySubString()
{
    static const ZENTString key("3D");
    return key;
}

void ZENTVQ3DSphere::suggestOwn(const ZENTVQSetting& setting)
{
    ZENTVQSetting result;
    suggest(setting, result);
}

void ZENTVQ3DSphere::suggestUnsigned(std::int32_t index, std::uint32_t value)
{
    suggestOwn(ZENTVQSetting(getInstanceSphereIndex(), index, threeDUnitPlain, value));
}

void ZENTVQ3DSphere::suggestMessage(std::int32_t index, bool value)
{
    suggestOwn(ZENTVQSetting(getInstanceSphereIndex(), index, threeDUnitMessage, value));
}

std::uint32_t ZENTVQ3DSphere::readUnsigned(std::int32_t index) const
{
    return ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(index).getUnsignedLong();
}

bool ZENTVQ3DSphere::readBool(std::int32_t index) const
{
    return ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(index).getBool();
}

std::string ZENTVQ3DSphere::readText(std::int32_t index) const
{
    // A setting without a text gives an empty string.
    const ZENTString* text = ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(index).getText();
    std::string out;
    if (text != nullptr) {
        text->toStdString(out);
    }
    return out;
}

void ZENTVQ3DSphere::setLayout(std::uint32_t layout) const
{
    // Posted, not suggested, so the view changes in a later turn of the message loop. Code that
    // reads indexView right after this call still gets the old view; the flows save the view first
    // all the same.
    ZENTVQSettingPoster().post(ZENTVQSetting(getInstanceSphereIndex(), indexView, threeDUnitPlain, layout));
}

// Receives the committed settings and starts or ends the flows. Buttons arrive here from the user,
// and the ends of jobs arrive as settings posted by worker threads, so both run on the
// user-interface thread.
void ZENTVQ3DSphere::accept(const ZENTVQSetting& setting)
{
    switch (setting.getSettingIndex()) {
    case indexStateButton:
        if (setting.getBool()) {
            // Marked as finished first, so that the cancel request on the next line returns at
            // once and does not wait for a job.
            setJobFinished(true);
            setCancelRequested(true);
        }
        break;
    case indexShapeName:
        if (const ZENTString* text = setting.getText(); text != nullptr) {
            m_shapeName = *text;
        }
        break;
    case indexShapeCreate:
        m_currentFlow = indexShapeCreate;
        createPart();
        break;
    case indexCalibrate:
        m_currentFlow = indexCalibrate;
        calibrate();
        break;
    case indexIsOnCompCalib:
        // Only the end of the calibration job handed over last: a report
        // that arrives after a cancel has nothing left to end.
        if (setting.getBool() && m_calibrationJobStarted) {
            // The callback stores the result before it posts this setting, so the value read here
            // belongs to the job that has just reported.
            m_calibrationSucceeded = threeDCalibrationResult.load();
            endCalibration();
        }
        break;
    case indexArmDialog:
        runArmDialog();
        break;
    case indexCalcPsiAngle:
        startPsiAngle();
        break;
    case indexTestArm:
        startArmTest();
        break;
    case indexTestPart:
        m_currentFlow = indexTestPart;
        startPartTest();
        break;
    case indexCancelAll:
        if (setting.getBool()) {
            cancelAll();
        }
        break;
    case indexView:
    case indexIsTestPart: {
        std::int32_t owed = threeDNoCompletion;
        {
            ThreeDLock lock(threeDJobMutex);
            // Decides whether this setting carries the end of a job. An arm test or psi angle job
            // ends with a view setting, a part test with indexIsTestPart set to false. The value
            // true comes from startPartTest() and ends nothing. Ordinary view changes find no
            // matching job kind and pass through.
            const bool carrier = setting.getSettingIndex() == indexView
                ? threeDPendingCompletion == jobKindTestArm || threeDPendingCompletion == jobKindPsiAngle
                : threeDPendingCompletion == jobKindTestPart && !setting.getBool();
            if (carrier) {
                // Taken and cleared under one lock, so a second view setting cannot run the same
                // completion again. The completion itself runs after the lock is gone, because it
                // suggests and posts settings that can lead back to this function and its lock.
                owed = threeDPendingCompletion;
                threeDPendingCompletion = threeDNoCompletion;
            }
        }
        if (owed == jobKindTestPart) {
            completePartTest();
        } else if (owed != threeDNoCompletion) {
            completeArmJob(owed);
        }
        break;
    }
    default:
        break;
    }
}

// --- The job bracket ---------------------------------------------------------

void ZENTVQ3DSphere::setJobFinished(bool finished)
{
    ThreeDLock lock(threeDJobMutex);
    threeDJobFinished = finished;
}

bool ZENTVQ3DSphere::getIsJobFinished()
{
    ThreeDLock lock(threeDJobMutex);
    return threeDJobFinished;
}

bool ZENTVQ3DSphere::getIsCancelRequested()
{
    ThreeDLock lock(threeDJobMutex);
    return threeDCancelRequested;
}

// Sets or clears the flag that running jobs poll through onCancelQuery(). A request to cancel then
// waits a limited time for the job to end; clearing the flag, or cancelling when the job is
// already finished, returns at once.
void ZENTVQ3DSphere::setCancelRequested(bool requested)
{
    {
        ThreeDLock lock(threeDJobMutex);
        threeDCancelRequested = requested;
        if (!requested || threeDJobFinished) {
            return;
        }
    }
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    timer->unit = 0;
    timer->reset();
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    // The job mutex is free during this wait. finishJobOnWorker() needs it to set the finished
    // flag, so holding it here would make each wait run to its time limit. The limit keeps a job
    // that does not react from blocking the caller for good.
    while (!getIsJobFinished() && timer->getElapsed() / 1000 <= 10) {
        sleeper->sleep(100);
    }
}

std::int32_t ZENTVQ3DSphere::getCalibrationSavedView()
{
    return threeDCalibrationSavedView;
}

std::int32_t ZENTVQ3DSphere::getPartTestSavedView()
{
    return threeDPartTestSavedView;
}

bool ZENTVQ3DSphere::getIsPartCreationAbandoned()
{
    return threeDPartCreationAbandoned;
}

void ZENTVQ3DSphere::setDialogJobControlsEnabled(bool enabled, std::int32_t jobKind)
{
    // A static function, so it finds the dialog through the current sphere. Without a sphere or a
    // dialog it does nothing.
    ZENTVQ3DSphere* sphere = threeDCurrentSphere.load();
    if (sphere == nullptr) {
        return;
    }
    if (ZENTVQ3DDialog* dialog = sphere->get3DDialog()) {
        dialog->setJobControlsEnabled(enabled, jobKind);
    }
}

// --- Shared by the flows -------------------------------------------------------

bool ZENTVQ3DSphere::getIsNameUsableAsFolder(const std::string& name)
{
    // The wizard's own rule for the names it makes folders of.
    return ZENTVQWizardSphere::getIsToolNameUsable(name);
}

std::string ZENTVQ3DSphere::makeTwoDigitNumber(std::uint32_t n)
{
    // Pads but does not cut: 7 gives "07", 12 gives "12" and 100 gives "100".
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Gives the connected device, or null when there is no arm configuration, no device or no
// connection. A non-null result therefore also means that m_armConfig is set, and the flows rely
// on this when they hand over a job without a test of their own.
ZENTVQ3DPositionDevice* ZENTVQ3DSphere::connectArm() const
{
    if (m_armConfig == nullptr) {
        return nullptr; // no arm configured: no job can be handed over
    }
    ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
    if (device == nullptr || !device->connect(nullptr)) {
        return nullptr;
    }
    device->setMachineMode(1);
    return device;
}

std::string ZENTVQ3DSphere::getStockFolder(const char* kind) const
{
    // Beside the wizard folder, in the folder the system information names.
    return m_programFolder + "\\" + ZENTVQWizardUtilities::getObjects3DDirectoryName() + "\\" + kind;
}

std::string ZENTVQ3DSphere::getPersistedConfigIni() const
{
    return getSettingsHandler()->getFullIniFilePath(readText(indexSharedPersistArm));
}

// Leaves the callbacks the two things they need, since they are static and get no sphere: where
// status lines go and which instance to post to. Each flow calls it before its job starts.
void ZENTVQ3DSphere::keepMessageSphere()
{
    // Looked up before the lock is taken, which keeps the locked part short. Without an A-scan
    // sphere the pointer is null and status lines are dropped.
    auto* aScan = m_instanceSphere != nullptr
        ? dynamic_cast<ZENTVQAScanSphere*>(m_instanceSphere->getSphere(ZENTVQInstanceSphere::kindAScan, 0))
        : nullptr;
    ThreeDLock lock(threeDCallbackMutex);
    threeDMessageSphere = aScan;
    threeDPostInstance.store(getInstanceSphereIndex());
}

// --- The jobs' callbacks (worker threads) --------------------------------------

void ZENTVQ3DSphere::onStatusLine(const ZENTString& text, bool clearFirst)
{
    // Held while the line is added, so teardown() cannot clear the pointer halfway through. The
    // flows also call this function on the user-interface thread; they must not hold the callback
    // mutex then.
    ThreeDLock lock(threeDCallbackMutex);
    if (threeDMessageSphere != nullptr) {
        threeDMessageSphere->addMessageLine(text, clearFirst);
    }
}

void ZENTVQ3DSphere::onCalibrationProgress(const ArmCalibrationStatus& status)
{
    ThreeDLock lock(threeDCallbackMutex);
    const std::int32_t instance = threeDPostInstance.load();
    // Reports during the run post the number of the current point, or 0 after a reset. The last
    // report posts the end of the calibration instead.
    if (!status.finished) {
        ZENTVQSettingPoster().post(
            ZENTVQSetting(instance, indexCalPointIndex, threeDUnitPlain, status.reset ? 0u : status.pointIndex));
        return;
    }
    // Stored before the post: accept() reads the result as soon as the posted setting arrives.
    threeDCalibrationResult.store(status.succeeded);
    ZENTVQSettingPoster().post(ZENTVQSetting(instance, indexIsOnCompCalib, threeDUnitMessage, true));
}

void ZENTVQ3DSphere::finishJobOnWorker(std::int32_t jobKind, const ZENTVQSetting& carrier)
{
    {
        // The three values change under one lock and before the post. If the carrier were posted
        // first, accept() could find no job kind waiting, and the job's controls would stay
        // disabled. The cancel flag stays set until the next flow clears it.
        ThreeDLock lock(threeDJobMutex);
        threeDPendingCompletion = jobKind;
        threeDJobFinished = true;
        threeDCancelRequested = true;
    }
    ZENTVQSettingPoster().post(carrier);
}

void ZENTVQ3DSphere::onArmTestFinished()
{
    // One message does two things: it switches the view and tells accept() that the test has
    // ended.
    finishJobOnWorker(
        jobKindTestArm, ZENTVQSetting(threeDPostInstance.load(), indexView, threeDUnitPlain, layoutShapeCreateSelect));
}

void ZENTVQ3DSphere::onPsiFinished()
{
    // The arm goes back to streaming before the buttons come back.
    if (ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()) {
        device->connect(nullptr);
        device->setMachineMode(2);
    }
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    // This pause is on the worker thread, so the user interface goes on while the arm settles, and
    // the completion is announced after it.
    sleeper->sleep(1000);
    finishJobOnWorker(
        jobKindPsiAngle, ZENTVQSetting(threeDPostInstance.load(), indexView, threeDUnitPlain, layoutShapeCreateSelect));
}

void ZENTVQ3DSphere::onPartTestFinished()
{
    // The value false both switches the part test setting off and marks the end of the test for
    // accept().
    finishJobOnWorker(
        jobKindTestPart, ZENTVQSetting(threeDPostInstance.load(), indexIsTestPart, threeDUnitMessage, false));
}

bool ZENTVQ3DSphere::onCancelQuery()
{
    return getIsCancelRequested();
}

// --- The user-interface halves of the completions -------------------------------

void ZENTVQ3DSphere::completeArmJob(std::int32_t jobKind)
{
    setDialogJobControlsEnabled(true, jobKind);
}

void ZENTVQ3DSphere::completePartTest()
{
    m_currentFlow = 0;
    setDialogJobControlsEnabled(true, jobKindTestPart);
    // Puts the cancel setting back for the next test. accept() acts on true alone, so this starts
    // no new cancel.
    suggestMessage(indexCancelAll, false);
    // The saved view stays for the next test's cancel.
    if (threeDPartTestSavedView >= 0) {
        setLayout(std::uint32_t(threeDPartTestSavedView));
    }
}

// --- The flows (user-interface thread) -------------------------------------------

namespace {

bool threeDEqualsNoCase(const std::string& a, const char* b)
{
    const std::string other(b);
    // Different lengths cannot match, and the loop can then index both strings with the same i.
    if (a.size() != other.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast is needed because tolower() is undefined for negative values, which a plain
        // char above 127 can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i]))) {
            return false;
        }
    }
    return true;
}

void logThreeD(const char16_t* format, const std::string& text, std::uint32_t level = ZENTSysLogSingleton::levelError)
{
    // A message that cannot be logged is dropped, so that the caller's remaining steps still run.
    try {
        ZENTSysLogSingleton::getInstance()->log(level, format, text.c_str());
    } catch (ZENTException* e) {
        delete e;
    }
}

// Announces the configuration INI file. What its readers throw (a file that
// is missing or unreadable) is logged: the flow's own steps still follow,
// above all the removal of a part whose calibration failed.
void announceThreeDIniPath(ZENTVQWizardSettingsHandler& handler, const std::string& path, bool keepFullPath)
{
    try {
        handler.setIniFilePath(path, keepFullPath);
    } catch (ZENTException* e) {
        std::string text;
        // The text is copied before the exception is deleted, since it may belong to it.
        ZENTString(e->getText()).toStdString(text);
        delete e;
        logThreeD(u"ZENTVQ3DSphere: the configuration INI file could not be announced: %S\n", text);
    }
}

// The number of parts the tree lists; a list that fails (no numbered part
// folder) counts none.
std::uint32_t countThreeDParts(const std::string& wizardDirectory)
{
    string_vector parts;
    return ZENTVQWizardUtilities::getParts(wizardDirectory, parts) ? std::uint32_t(parts.strings.size()) : 0u;
}

} // namespace

// Builds a new part in the wizard's folder tree: a part folder with a picture, a scan folder in it
// with its own picture, and a tool folder in that with an empty INI file. A part made for the arm
// goes on to the calibration; for other devices endCalibration() follows directly.
void ZENTVQ3DSphere::createPart()
{
    if (m_createState == nullptr) {
        return;
    }
    if (!readBool(indexLdIni)) {
        suggestOwn(ZENTVQSetting(getInstanceSphereIndex(), indexLdIni, threeDUnitPlain, true));
    }
    const std::string name = m_createState->getObjectName();
    const std::string tool = m_createState->getTool();
    const bool transient = readBool(indexIsTransientPart);
    const bool arm = threeDEqualsNoCase(m_createState->getDevice(), "arm");
    if (arm) {
        setLayout(layoutCalibrationFeedback);
    }
    // The names become folder and file names inside the tree: only a single
    // path component is taken, so nothing outside it is made or deleted.
    if (!getIsNameUsableAsFolder(name) || !getIsNameUsableAsFolder(tool)) {
        logThreeD(u"ZENTVQ3DSphere: the part or tool name \"%S\" cannot name a folder\n", name + "\", \"" + tool);
        return;
    }

    string_vector parts;
    string_vector tools;
    if (!ZENTVQWizardUtilities::getParts(m_wizardDirectory, parts)
        || !ZENTVQWizardUtilities::getTools(m_wizardDirectory, tools)) {
        return;
    }
    const std::string partsFolder = m_wizardDirectory + "\\" + ZENTVQWizardUtilities::getPartsDirectoryName();
    std::uint32_t count = std::uint32_t(parts.strings.size());
    // Folder numbers start at 1, so with 3 parts the last folder begins with "03_". deletePart()
    // is given the number counted from 0, here 2.
    const std::string lastPart = partsFolder + "\\" + makeTwoDigitNumber(count) + "_" + parts.strings.back();
    if (ZENTVQWizardUtilities::getDoesFileExist(lastPart + "\\IsTransient")) {
        ZENTVQWizardUtilities::deletePart(m_wizardDirectory, count - 1);
        ZENTVQ3DDialog::s_ignoreLastPart = true;
        // The transient part may have been the only one.
        count = countThreeDParts(m_wizardDirectory);
    }

    // With 3 parts left and the name "Pipe" the folder is "04_Pipe". The count was taken again
    // after a deletion, so the new part gets the number of the transient one it replaces.
    const std::string part = partsFolder + "\\" + makeTwoDigitNumber(count + 1) + "_" + name;
    if (!ZENTVQWizardUtilities::makeDirectory(part)) {
        return;
    }
    if (transient && !ZENTVQWizardUtilities::makeBlankFile(part + "\\IsTransient")) {
        return;
    }
    const std::string templates = getStockFolder("templates");
    std::string partPicture;
    std::string scanPicture;
    const std::string scan = part + "\\01_" + name;
    const std::string toolFolder = scan + "\\01_" + tool;
    // For the name "Pipe" and the tool "Probe" this ends in "04_Pipe\01_Pipe\01_Probe\Probe.ini".
    const std::string toolIni = toolFolder + "\\" + tool + ".ini";
    // The order matters, since a folder must exist before a file can be put into it. The chain
    // stops at the first step that fails.
    if (!m_createState->getObjectTemplatePartImageFileName(partPicture)
        || !ZENTVQWizardUtilities::copyFile(templates + "\\" + partPicture, part + "\\" + name + ".bmp")
        || !ZENTVQWizardUtilities::makeDirectory(scan)
        || !m_createState->getObjectTemplateScanImageFileName(scanPicture)
        || !ZENTVQWizardUtilities::copyFile(templates + "\\" + scanPicture, scan + "\\01_" + name + ".bmp")
        || !ZENTVQWizardUtilities::makeDirectory(toolFolder) || !ZENTVQWizardUtilities::makeBlankFile(toolIni)) {
        return;
    }
    // Kept for calibrate(), which reads its file names from it, and for endCalibration(), which
    // announces it after a success.
    m_newToolIni = toolIni;

    ZENTVQWizardSettingsHandler* handler = getSettingsHandler();
    handler->initShapeSelectState();
    if (ZENTVQ3DDialog* dialog = get3DDialog()) {
        dialog->updateListMaxima();
    }
    // This mark steers the later steps: calibrate() takes the new tool's INI file, and
    // endCalibration() selects the part after a success or removes it after a failure.
    handler->setIsPartCreated(true);

    if (arm) {
        std::string calibrationIni;
        std::string partIni;
        if (!m_createState->getObjectCalibrationINIFileName(calibrationIni)) {
            return;
        }
        {
            // The inner scope gives the render lock back before the next file is copied.
            ZENTVQControlRR::Lock renderLock;
            announceThreeDIniPath(*handler, getStockFolder("calibration") + "\\" + calibrationIni, true);
        }
        if (!m_createState->getObjectTemplateQINIFileName(partIni)
            || !ZENTVQWizardUtilities::copyFile(templates + "\\" + partIni, scan + "\\" + name + ".qini")) {
            return;
        }
    }

    // Recorded before the calibration starts, because a failure or a cancel uses this path to
    // delete the folder.
    m_newPartDirectory = part;
    threeDPartCreationAbandoned = false;
    if (arm) {
        // Goes through the setting instead of calling calibrate() directly, so accept() also
        // records the calibration as the current flow.
        suggestMessage(indexCalibrate, true);
        return;
    }
    threeDCalibrationSavedView = std::int32_t(readUnsigned(indexView));
    endCalibration();
}

void ZENTVQ3DSphere::calibrate()
{
    threeDCalibrationSavedView = std::int32_t(readUnsigned(indexView));
    setLayout(layoutCalibrationFeedback);
    ZENTWaitCursor waitCursor;
    ZENTVQ3DPositionDevice* device = connectArm();
    if (device == nullptr) {
        return;
    }
    ZENTVQWizardSettingsHandler* handler = getSettingsHandler();
    // For a part just created this is the INI file of its new tool; otherwise the persisted arm
    // configuration is calibrated again.
    const std::string configIni = handler->getIsPartCreated() ? m_newToolIni : getPersistedConfigIni();
    std::string partIni;
    std::string toolIni;
    if (!ZENTVQWizardUtilities::getINIFileNames(configIni, partIni, toolIni)) {
        return;
    }
    suggestMessage(indexIsOnCompCalib, false);
    suggestMessage(indexIsCalib, true);

    CalibrationRequest request;
    request.device = device;
    request.pitch = ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(indexShapePitch).getDouble();
    request.partFile = partIni;
    request.toolFile = toolIni;
    request.isUltrasonicProbe = readBool(indexIsUltrasonicProbe);
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    // The shift divides by 4,194,304, so 8,589,934,592 becomes 2,048. Counted in bytes, that is a
    // quarter of the free memory in units of 1,048,576.
    request.memoryAllowance = info->getAvailablePhysicalMemory(nullptr) >> 22;
    request.message = &onStatusLine;
    request.status = &onCalibrationProgress;
    request.abortQuery = &onCancelQuery;
    keepMessageSphere();
    threeDCalibrationResult.store(false);
    // The previous job or flow leaves both flags set. They must be cleared before the job is
    // handed over, or its first cancel query would stop it at once. The same order is kept in the
    // other start functions.
    setJobFinished(false);
    setCancelRequested(false);
    // Set before the start, because accept() ignores the end of a calibration while this is false.
    m_calibrationJobStarted = true;
    m_armConfig->startCalibration(request, true);
}

// Asks the calibration job to stop and tells whether it has ended. False means that it still runs
// after the wait, and the caller must then leave the part folder alone.
bool ZENTVQ3DSphere::stopCalibrationJob()
{
    if (m_armConfig == nullptr) {
        return true;
    }
    ZENTWaitCursor waitCursor;
    m_armConfig->killJob();
    if (!m_armConfig->getIsJobRunning()) {
        return true;
    }
    // The job has not noticed the stop yet: the part folder it writes in
    // stays until it has ended.
    onStatusLine(ZENTString("Waiting for the arm job to end...\n"), false);
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    timer->unit = 0;
    timer->reset();
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    // This loop blocks the message loop, so an end the job posts meanwhile arrives later. By then
    // endCalibration() has cleared m_calibrationJobStarted, and accept() passes over it.
    while (m_armConfig->getIsJobRunning() && timer->getElapsed() / 1000 <= 10) {
        sleeper->sleep(100);
    }
    return !m_armConfig->getIsJobRunning();
}

// Closes a calibration or a part creation. It is reached from accept() when the job reports its
// end, from createPart() when no arm is used, and from cancelAll(). It acts on
// m_calibrationSucceeded, removes or selects the new part, restores the view and resets the flow.
void ZENTVQ3DSphere::endCalibration()
{
    ZENTWaitCursor waitCursor;
    m_calibrationJobStarted = false;
    logThreeD(m_calibrationSucceeded ? u"ZENTVQ3DSphere: calibration end, succeeded: %S\n"
                                     : u"ZENTVQ3DSphere: calibration end, failed: %S\n",
        m_newPartDirectory, ZENTSysLogSingleton::levelInfo);
    ZENTVQWizardSettingsHandler* handler = getSettingsHandler();
    if (!m_calibrationSucceeded) {
        {
            ZENTVQControlRR::Lock renderLock;
            if (handler->getIsPartCreated()) {
                // The handler is pointed at another INI file before the folder goes, so that it no
                // longer refers to a file inside the folder being deleted.
                announceThreeDIniPath(*handler, getStockFolder("calibration") + "\\dummy.ini", true);
                // Empty when cancelAll() could not stop the job; the folder is then left in place.
                if (!m_newPartDirectory.empty()) {
                    ZENTVQWizardUtilities::deleteDirectory(m_newPartDirectory);
                }
                threeDPartCreationAbandoned = true;
            }
        }
        if (ZENTVQ3DDialog* dialog = get3DDialog()) {
            dialog->updateListMaxima();
        }
        ZENTString text;
        if (getSystemINIFile()->getIsKeyPresent(
                getSystemINIFile()->getTextSectionName(ZENTString("3DPointCalibrationInstructions")),
                ZENTString("CalibrationFail"))) {
            // Without the key the text stays empty and just a line break is shown.
            text = getSystemINIFile()->getTextString(
                ZENTString("3DPointCalibrationInstructions"), ZENTString("CalibrationFail"));
        }
        // The failure may come from a cancel before any job was started, so the target of the
        // status lines is set again here.
        keepMessageSphere();
        onStatusLine(text + ZENTString("\n"), false);
    } else if (handler->getIsPartCreated()) {
        std::uint32_t parts = 0;
        {
            ZENTVQControlRR::Lock renderLock;
            announceThreeDIniPath(*handler, m_newToolIni, false);
            handler->updateSelectionLimits();
            parts = countThreeDParts(m_wizardDirectory);
        }
        // Settings count parts from 0: with 5 parts the new one, last in the list, is number 4.
        // The test for 0 avoids an unsigned wrap to 4,294,967,295. The new part has one scan and
        // one tool, hence 0 for both.
        suggestUnsigned(indexPartNumber, parts == 0 ? 0u : parts - 1);
        suggestUnsigned(indexScanNumber, 0);
        suggestUnsigned(indexToolNumber, 0);
        handler->saveSettings(false, false);
    }
    if (m_calibrationSucceeded) {
        suggestMessage(indexImport, true);
    }
    suggestMessage(indexIsCalib, false);

    // The flows' own layouts are not returned to: the view chosen with the
    // instance's view button is. A creation that never started its
    // calibration saved no view and returns there too.
    std::int32_t view = threeDCalibrationSavedView;
    // A saved view of -1 means none was saved. That case and the two flow layouts fall back to the
    // view button's setting.
    if (view < 0 || view == std::int32_t(layoutCalibrationFeedback) || view == std::int32_t(layoutShapeCreateSelect)) {
        view = std::int32_t(readUnsigned(indexViewBtn));
    }
    setLayout(std::uint32_t(view));
    threeDCalibrationSavedView = -1;
    // Finished comes before cancel, so the second call sets its flag and returns without waiting.
    setJobFinished(true);
    setCancelRequested(true);
    // The flow has ended: a later cancel has nothing to undo (it must never
    // remove a part whose calibration succeeded).
    m_currentFlow = 0;
}

void ZENTVQ3DSphere::startArmTest()
{
    setLayout(layoutCalibrationFeedback);
    // The controls come back through completeArmJob(), once the job's finished callback has posted
    // its carrier setting.
    setDialogJobControlsEnabled(false, jobKindTestArm);
    ZENTVQ3DPositionDevice* device = connectArm();
    if (device == nullptr) {
        return;
    }
    ArmJobRequest request;
    request.device = device;
    request.message = &onStatusLine;
    request.finished = &onArmTestFinished;
    request.abortQuery = &onCancelQuery;
    keepMessageSphere();
    setJobFinished(false);
    setCancelRequested(false);
    m_armConfig->startArmTest(request, true);
}

void ZENTVQ3DSphere::startPartTest()
{
    // Read before the feedback layout is posted, so completePartTest() can bring back the view the
    // user had.
    threeDPartTestSavedView = std::int32_t(readUnsigned(indexView));
    setLayout(layoutCalibrationFeedback);
    suggestMessage(indexIsTestPart, true);
    setDialogJobControlsEnabled(false, jobKindTestPart);
    ZENTVQ3DPositionDevice* device = connectArm();
    if (device == nullptr) {
        return;
    }
    setJobFinished(false);
    setCancelRequested(false);
    std::string partIni;
    std::string toolIni;
    ZENTVQWizardUtilities::getINIFileNames(getPersistedConfigIni(), partIni, toolIni);
    PartTestRequest request;
    request.device = device;
    request.message = &onStatusLine;
    request.finished = &onPartTestFinished;
    request.abortQuery = &onCancelQuery;
    request.numberOfElements = readUnsigned(indexSharedNumberArrayElements);
    request.partFile = partIni;
    keepMessageSphere();
    m_armConfig->startPartTest(request, true);
}

void ZENTVQ3DSphere::startPsiAngle()
{
    // Suggested directly instead of posted: the pause below blocks the message loop, so a posted
    // change of view would not arrive until after it.
    suggestUnsigned(indexView, layoutCalibrationFeedback);
    setDialogJobControlsEnabled(false, jobKindPsiAngle);
    ZENTVQ3DPositionDevice* device = connectArm();
    if (device == nullptr) {
        return;
    }
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    sleeper->sleep(1000);
    ArmJobRequest request;
    request.device = device;
    request.message = &onStatusLine;
    // This callback differs from that of the arm test: it also switches the machine mode back
    // before it reports the end.
    request.finished = &onPsiFinished;
    request.abortQuery = &onCancelQuery;
    keepMessageSphere();
    setJobFinished(false);
    setCancelRequested(false);
    m_armConfig->startPsiCalibration(request, true);
}

// Shows the arm's own dialog with the main window hidden. No job is handed over, so no completion
// will arrive and the controls are enabled again right here.
void ZENTVQ3DSphere::runArmDialog()
{
    setDialogJobControlsEnabled(false, jobKindArmDialog);
    ZENTVQMainWindow* mainWindow = getMainWindow();
    if (mainWindow != nullptr) {
        mainWindow->setIsVisible(false);
    }
    ZENTVQControlRR::Lock renderLock;
    if (ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()) {
        device->connect(nullptr);
        device->showArmDialog();
    }
    if (mainWindow != nullptr) {
        mainWindow->setIsVisible(true);
    }
    setDialogJobControlsEnabled(true, jobKindArmDialog);
}

void ZENTVQ3DSphere::cancelAll()
{
    if (m_currentFlow == indexShapeCreate || m_currentFlow == indexCalibrate) {
        // Cleared first, so endCalibration() takes its failure branch and removes a part that was
        // just created.
        m_calibrationSucceeded = false;
        if (!stopCalibrationJob()) {
            // Never delete a folder a running job may still write in.
            logThreeD(
                u"ZENTVQ3DSphere: the calibration job did not end; the part folder %S stays\n", m_newPartDirectory);
            m_newPartDirectory.clear();
        }
        endCalibration();
    } else if (m_currentFlow == indexTestPart) {
        ThreeDLock lock(threeDJobMutex);
        // Sets just the flag and returns, unlike setCancelRequested(), which would wait for the
        // job on this thread. The test sees the flag at its next query, and its finished callback
        // then leads to completePartTest().
        threeDCancelRequested = true;
    }
    m_currentFlow = 0;
}
