// The application sphere's scan instances: opening them (new C-scan, new
// T-scan, a loaded file, the file named on the command line), saving and
// closing them, the instance list and the application dialog's buttons.
#include "ZENTVQAppSphere.h"

#include "ZENTApplicationMessage.h"
#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTGenericAcquisitionBoardEnumerator.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQApplication.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQScanFileProbe.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTWaitCursor.h"

#include <memory>

namespace {

const ZENTPaintEvent repaintAll(true, true, false);

// The scan files the open dialog offers: C-scan, ABC-scan and T-scan.
constexpr std::uint32_t scanFileTypes
    = ZENTVQFileSelector::typeCScan | ZENTVQFileSelector::typeABCScan | ZENTVQFileSelector::typeTScan;

// Shows the exception in the internal-error box; a failing box is dropped.
void showInternalError(ZENTException* e)
{
    try {
        ZENTGenericErrorMessageBox box(e);
    } catch (ZENTException* boxFailure) {
        delete boxFailure;
    }
}

std::uint32_t showBox(std::uint32_t style, const ZENTString& text)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    return box->show(style, text);
}

} // namespace

ZENTVQInstanceSphere* ZENTVQAppSphere::createInstanceSphere()
{
    std::unique_ptr<ZENTVQInstanceSphere> made(createFromClassFactory<ZENTVQInstanceSphere>(globalClassFactory));
    made->setMainWindow(getMainWindow());
    made->setInstanceSphereIndex(static_cast<std::int32_t>(m_instanceCount) + 2);
    made->setAppSphere(this);
    m_instances.push_back(made.get());
    ++m_instanceCount;
    return made.release();
}

void ZENTVQAppSphere::removeInstanceSphere(std::int32_t instanceIndex)
{
    for (std::uint32_t position = 0; position < m_instanceCount; ++position) {
        ZENTVQInstanceSphere* instance = m_instances[position];
        if (instance->getInstanceSphereIndex() != instanceIndex) {
            continue;
        }
        // Out of the list first: the instance's teardown may ask the sphere
        // about its instances.
        --m_instanceCount;
        m_instances[position] = m_instances[m_instanceCount];
        m_instances.pop_back();
        delete instance;
        // The instance's own clean-up (a scan it ends, its board calls) runs
        // first, while the board still watches for it.
        if (instanceIndex == m_monitoredInstanceIndex) {
            stopBoardMonitoring();
        }
        return;
    }
    throw new ZENTExceptionVQAppSphereMissingInstance;
}

void ZENTVQAppSphere::startBoardMonitoring(std::int32_t instanceIndex)
{
    stopBoardMonitoring();
    // Whatever monitoring made before a failure is the board's to end when
    // the instance goes; the scan itself does not depend on it.
    m_monitoredInstanceIndex = instanceIndex;
    try {
        m_board->startMonitoring();
    } catch (ZENTException* e) {
        logMonitoringFailure(u"starting", e);
    }
}

void ZENTVQAppSphere::stopBoardMonitoring()
{
    if (m_monitoredInstanceIndex == 0 || m_board == nullptr) {
        m_monitoredInstanceIndex = 0;
        return;
    }
    m_monitoredInstanceIndex = 0;
    try {
        m_board->stopMonitoring();
    } catch (ZENTException* e) {
        logMonitoringFailure(u"stopping", e);
    }
}

void ZENTVQAppSphere::logMonitoringFailure(const char16_t* step, ZENTException* e)
{
    try {
        ZENTSysLogSingleton::getInstance()->log(ZENTSysLogSingleton::levelError,
            u"ZENTVQAppSphere: %s the board's monitoring failed: %s\n", step, e->getText());
    } catch (ZENTException* logFailure) {
        delete logFailure;
    }
    delete e;
}

std::uint32_t ZENTVQAppSphere::getActiveInstancePosition() const
{
    for (std::uint32_t position = 0; position < m_instanceCount; ++position) {
        if (m_instances[position]->hasVisibleChildWindow()) {
            return position;
        }
    }
    return m_instanceCount - 1;
}

void ZENTVQAppSphere::abandonInstance(ZENTVQInstanceSphere* instance, ZENTException* e, bool exemptDriverFailure)
{
    if (instance != nullptr) {
        instance->suppressDefaultSettingsSave();
        try {
            removeInstanceSphere(instance->getInstanceSphereIndex());
        } catch (ZENTException* removal) {
            delete removal; // it is in the list: removal finds it
        }
        // What the instance drew before it failed (its tab strip, its layout
        // buttons) goes with it: the screen shows what is open again.
        repaintMainWindow();
    }
    // A load that failed has shown its own box.
    const bool fileError = dynamic_cast<ZENTExceptionFileError*>(e) != nullptr
        || dynamic_cast<ZENTExceptionVQInstanceSphereLoadFailed*>(e) != nullptr;
    // A failure of the board's driver has been reported line by line in the
    // self-checks dialog, which stays with its last report.
    const bool driverFailure
        = exemptDriverFailure && ZENTString(e->getText()).contains(ZENTString("ZENTExceptionTarnelBoardTNApiCallFail"));
    if (!fileError && !driverFailure) {
        showInternalError(e);
    }
    delete e;
}

void ZENTVQAppSphere::setButtonsForOpenInstance(bool liveCScan)
{
    setButtonEnabled(indexNewCScan, false);
    setButtonEnabled(indexNewTScan, false);
    setButtonEnabled(indexLoad, false);
    // A live set-up has nothing to save until it has scanned; its instance
    // switches Save and Close itself from then on.
    setButtonEnabled(indexSave, !liveCScan);
    if (liveCScan) {
        setButtonEnabled(indexClose, true);
    }
}

void ZENTVQAppSphere::setButtonsForNoInstance()
{
    setButtonEnabled(indexNewCScan, m_boardEnumerator != nullptr && m_boardEnumerator->getNumberOfBoards() != 0);
    setButtonEnabled(indexLoad, true);
    setButtonEnabled(indexNewTScan, true);
    setButtonEnabled(indexSave, false);
}

void ZENTVQAppSphere::repaintAppDialog()
{
    if (ZENTVQAppDialog* dialog = getAppDialog()) {
        dialog->repaint(repaintAll);
    }
}

void ZENTVQAppSphere::newCScan()
{
    ZENTVQControlRR::Lock renderLock;
    if (m_boardEnumerator == nullptr || m_boardEnumerator->getNumberOfBoards() == 0) {
        throw new ZENTExceptionVQAppSphereMissingAcquisitionBoard;
    }
    ZENTWaitCursor waitCursor;
    if (getShowSelfChecks()) {
        // A dialog left by an earlier attempt goes; a fresh one follows this
        // attempt's initialisation.
        closeSelfChecksDialog();
        openSelfChecksDialog();
    }
    ZENTVQInstanceSphere* instance = nullptr;
    try {
        // The enumerator makes and sets up the board on the first request;
        // the driver reports its self checks then.
        m_board = m_boardEnumerator->getBoard(0);
        instance = createInstanceSphere();
        instance->setDataSource(m_board);
        instance->setBoardEnumerator(m_boardEnumerator);
        // A live set-up takes the dialog away itself once it shows its
        // first view.
        instance->setSelfChecksDialogRemover([this] { closeSelfChecksDialog(); });
        if (m_board != nullptr) {
            // The listener goes into the button watcher that monitoring makes.
            startBoardMonitoring(instance->getInstanceSphereIndex());
            m_board->setListener(&m_boardEventCallback);
            m_board->setSelfCheckCallback(&ZENTVQAppSphere::onInitialisationStatus);
        }
        try {
            instance->init();
        } catch (ZENTException*) {
            if (m_board != nullptr) {
                m_board->setSelfCheckCallback(nullptr);
            }
            throw;
        }
        if (m_board != nullptr) {
            m_board->setSelfCheckCallback(nullptr);
        }
        ZENTVQSphere* shared = instance->getSphere(ZENTVQInstanceSphere::kindShared, 0);
        setSharedNegotiator(shared != nullptr ? shared->getMediator() : nullptr, instance->getInstanceSphereIndex());
        setButtonsForOpenInstance(true);
        if (getShowSelfChecks()) {
            closeSelfChecksDialog();
            setShowSelfChecks(false);
        }
        repaintAppDialog();
    } catch (ZENTException* e) {
        abandonInstance(instance, e, true);
    }
}

void ZENTVQAppSphere::newTScan()
{
    ZENTWaitCursor waitCursor;
    ZENTVQInstanceSphere* instance = nullptr;
    try {
        instance = createInstanceSphere();
        instance->init();
        setButtonsForOpenInstance(false);
        repaintAppDialog();
    } catch (ZENTException* e) {
        abandonInstance(instance, e, false);
    }
}

bool ZENTVQAppSphere::checkFileReadable(const ZENTString& path)
{
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (!file->exists(path)) {
        return false;
    }
    file->open(path, ZENTFileMode(false, false));
    file->getLength();
    file->close();
    return true;
}

void ZENTVQAppSphere::showInvalidFileNameBox()
{
    showBox(ZENTMessageBox::styleExclamation,
        getSystemINIFile()->getTextString(ZENTString("MessageBox"), ZENTString("InvalidFileName")));
}

void ZENTVQAppSphere::openFile(const ZENTString& path, bool checked, bool showBoxOnFailure)
{
    if (!checked) {
        if (showBoxOnFailure) {
            showInvalidFileNameBox();
        }
        repaintMainWindow();
        return;
    }
    // A waveform is read by its own codec, which reports its own failures;
    // anything else must be named and made as one of the program's scan
    // files before an instance is made for it.
    const bool namesScanKind = path.contains(ZENTString(".abcscan.")) || path.contains(ZENTString(".cscan."))
        || path.contains(ZENTString(".tscan."));
    if (!path.contains(ZENTString(".wfm")) && (!namesScanKind || !ZENTVQScanFileProbe::getIsProgramScanFile(path))) {
        ZENTString text;
        text.format(
            getSystemINIFile()->getTextString(ZENTString("MessageBox"), ZENTString("NotAScanFile")).getWideString(),
            path);
        showBox(ZENTMessageBox::styleExclamation, text);
        repaintMainWindow();
        return;
    }
    ZENTWaitCursor waitCursor;
    ZENTVQInstanceSphere* instance = nullptr;
    try {
        instance = createInstanceSphere();
        instance->setBoardEnumerator(m_boardEnumerator);
        instance->setFileName(path);
        instance->init();
        setButtonsForOpenInstance(false);
        repaintAppDialog();
    } catch (ZENTException* e) {
        abandonInstance(instance, e, false);
    }
}

void ZENTVQAppSphere::openCommandLineFile()
{
    ZENTVQControlRR::Lock renderLock;
    if (m_application == nullptr) {
        return;
    }
    const ZENTString path = m_application->getCommandLine();
    if (path.getLength() == 0) {
        return;
    }
    try {
        openFile(path, checkFileReadable(path), true);
    } catch (ZENTException* e) {
        abandonInstance(nullptr, e, false);
    }
}

void ZENTVQAppSphere::load()
{
    ZENTVQControlRR::Lock renderLock;
    try {
        bool confirmed = false;
        ZENTString path;
        {
            ZENTSmartPointer2<ZENTVQFileSelector> selector(
                createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
            selector->setDialogType(ZENTFileSelector::dialogTypeLoad);
            selector->setFileTypes(scanFileTypes);
            selector->setDefaultDirectoryType(ZENTVQFileSelector::directoryScan);
            selector->init();
            selector->run();
            repaintMainWindow();
            confirmed = selector->getIsOK();
            if (confirmed) {
                path = selector->getPathName();
            }
        }
        openFile(path, confirmed && checkFileReadable(path), confirmed);
    } catch (ZENTException* e) {
        abandonInstance(nullptr, e, false);
    }
}

void ZENTVQAppSphere::saveInstance(ZENTVQInstanceSphere& instance)
{
    instance.saveScanFiles(true);
}

bool ZENTVQAppSphere::getIsTScanMemoryBad(ZENTVQInstanceSphere& instance)
{
    return instance.getTScanOutOfMemoryOnLoad();
}

bool ZENTVQAppSphere::save()
{
    // Saving needs exactly one open instance.
    if (m_instanceCount != 1) {
        return true;
    }
    ZENTVQControlRR::Lock renderLock;
    try {
        saveInstance(*m_instances[getActiveInstancePosition()]);
        return true;
    } catch (ZENTException* e) {
        ZENTVQControlRR::Lock boxLock;
        // A file that could not be written is told once, with its folder and
        // the reason; the scan stays open and unsaved for another try.
        if (!reportFileWriteFailure(e)) {
            // Anything else is as much a failed save: the user must know the
            // scan is not on disk.
            showInternalError(e);
        }
        delete e;
        return false;
    }
}

bool ZENTVQAppSphere::getMustAskBeforeClose(ZENTVQInstanceSphere& instance)
{
    ZENTVQSystemINIFile* ini = getSystemINIFile();
    if (ini->getIsValueEqual(ZENTString("CScan"), ZENTString("SaveBeforeExit"), ZENTString("never"))) {
        return false;
    }
    if (ini->getIsValueEqual(ZENTString("CScan"), ZENTString("SaveBeforeExit"), ZENTString("data"))) {
        // A scan being taken is data too, before its first column counts.
        return instance.getHasUnsavedData() || getIsScanRunning(instance);
    }
    return true;
}

bool ZENTVQAppSphere::getIsScanRunning(ZENTVQInstanceSphere& instance)
{
    const ZENTVQState* state = instance.getState();
    if (state == nullptr) {
        return false;
    }
    const auto scanState = std::int32_t(state->getSetting(ZENTVQInstanceSphere::indexCScanStateMirror).getAsLong());
    return scanState != ZENTVQCScanSphere::stateIdle && scanState != ZENTVQCScanSphere::stateFinished;
}

bool ZENTVQAppSphere::askToSaveBeforeScanGoes(ZENTVQInstanceSphere& instance, const char* questionKey)
{
    ZENTVQControlRR::Lock renderLock;
    const std::uint32_t answer = showBox(ZENTMessageBox::styleExclamation | ZENTMessageBox::styleYesNoCancel,
        getSystemINIFile()->getTextString(ZENTString("WindowNames"), ZENTString(questionKey)));
    if (answer == ZENTMessageBox::answerNo) {
        return true;
    }
    if (answer != ZENTMessageBox::answerYes) {
        return false;
    }
    // A save that failed, or whose file box was cancelled, leaves the scan
    // unsaved: going on now would lose what the user asked to keep.
    return save() && !instance.getHasUnsavedData();
}

bool ZENTVQAppSphere::confirmNewScan(ZENTVQInstanceSphere& instance)
{
    // Only a scan not written yet is lost to the next one; "never" lets it
    // go as it lets Close.
    if (!instance.getHasUnsavedData() || !getMustAskBeforeClose(instance)) {
        return true;
    }
    return askToSaveBeforeScanGoes(instance, "SaveBeforeNewScan");
}

void ZENTVQAppSphere::close()
{
    if (m_isQuitting) {
        return;
    }
    ZENTVQMainWindow* mainWindow = getMainWindow();
    // Nothing in the window paints or takes the focus while closing; it is
    // shown again on every way out, also when a lookup below throws.
    struct ShownAgain {
        ZENTVQMainWindow* window;
        ~ShownAgain() { window->setIsShown(true); }
    } shownAgain { mainWindow };
    mainWindow->setIsShown(false);

    bool quit = true;
    bool memoryBad = false;
    if (m_instanceCount != 0) {
        ZENTVQInstanceSphere& active = *m_instances[getActiveInstancePosition()];
        memoryBad = getIsTScanMemoryBad(active);
        quit = memoryBad;

        ZENTWaitCursor waitCursor;
        ZENTVQControlRR::Lock renderLock;
        if (getMustAskBeforeClose(active) && !askToSaveBeforeScanGoes(active, "SaveBeforeExit")) {
            return;
        }
        setSharedNegotiator(nullptr, 0);
        removeInstanceSphere(active.getInstanceSphereIndex());
        ZENTVQSetting::setDeferredUnitDomain(-1);
        setButtonsForNoInstance();
        auto* idle = new ZENTApplicationMessage;
        idle->setKind(ZENTApplicationMessage::kindIdle);
        idle->post();
    }
    if (quit) {
        disconnectArm();
        if (memoryBad) {
            showBox(ZENTMessageBox::styleExclamation,
                getSystemINIFile()->getTextString(ZENTString("MessageBox"), ZENTString("TScanMemoryBad")));
        }
        if (m_application != nullptr) {
            m_isQuitting = true;
            m_application->quit();
        }
    }
}
