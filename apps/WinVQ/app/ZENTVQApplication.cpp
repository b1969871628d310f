#include "ZENTVQApplication.h"

#include "ZENTVQColourMappedScanControl.h"

#include "ZENTApplicationMessageHandler.h"
#include "ZENTClassFactory.h"
#include "ZENTControlRR.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTMessageBox.h"
#include "ZENTMessageBoxMacroHook.h"
#include "ZENTRenderLockHook.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTThreadFactory.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQProbeUnfoldSingleton.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQUserINIFile.h"

#include "Display.h"
#include "NativeWindows.h"
#include "WinThreadMessages.h"

#include <memory>

namespace {

// Names the file and loads it; an unreadable file leaves start-up going with
// whatever was read.
void loadINIFile(ZENTINIFile& file, const ZENTString& path)
{
    file.setFileName(path);
    file.requireFileName();
    try {
        file.load();
    } catch (ZENTException* e) {
        delete e;
    }
}

void showWarning(const ZENTString& text)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleWarning, text);
}

// Shows the exception once (the generic error box counts its reports).
void showInGenericErrorBox(ZENTException* e)
{
    try {
        ZENTGenericErrorMessageBox box(e);
    } catch (ZENTException* boxFailure) {
        delete boxFailure;
    }
}

} // namespace

ZENTVQApplication::ZENTVQApplication(ZENTGlobalClassFactory* registry)
    : ZENTApplication(registry)
{
}

ZENTVQApplication::~ZENTVQApplication()
{
    try {
        shutdown();
    } catch (ZENTException* e) {
        delete e;
    } catch (...) {
    }
}

void ZENTVQApplication::setCommandLine(const ZENTString& commandLine)
{
    const std::uint32_t length = commandLine.getLength();
    if (length >= 2 && commandLine.getAt(0) == u'"' && commandLine.getAt(length - 1) == u'"') {
        m_commandLine = commandLine.mid(1, length - 2);
    } else {
        m_commandLine = commandLine;
    }
}

void ZENTVQApplication::init()
{
    loadINIFiles();
    startServices();
    if (!checkDisplay()) {
        return;
    }
    ZENTApplication::init();
    createMainWindow();
    getMessageHandler()->setMainWindow(m_mainWindow);
    createAppSphere();
    m_mainWindow->setIsVisible(true);
    m_mainWindow->compose(ZENTPaintEvent(true, true, false));
}

void ZENTVQApplication::createMainWindow()
{
    try {
        m_mainWindow = createFromClassFactory<ZENTVQMainWindow>(globalClassFactory);
        m_mainWindow->setFunctionKeyRecipient(this);
        m_mainWindow->create();
    } catch (ZENTExceptionRenderSurfaceCreateFail* e) {
        // The graphics box instead of the generic one, which then stays quiet.
        showWarning(ZENTVQSystemINIFile::getInstance()->getTextString(
            ZENTString("MessageBox"), ZENTString("GraphicsHardwareFailure")));
        e->incrementReportCount();
        throw;
    } catch (ZENTException* e) {
        showInGenericErrorBox(e);
        throw;
    }
}

void ZENTVQApplication::createAppSphere()
{
    try {
        m_appSphere = createFromClassFactory<ZENTVQAppSphere>(globalClassFactory);
        m_appSphere->setMainWindow(m_mainWindow);
        m_appSphere->setApplication(this);
        m_mainWindow->setAppSphere(m_appSphere);
        m_appSphere->init();
    } catch (ZENTException* e) {
        showInGenericErrorBox(e);
        if (m_appSphere != nullptr) {
            m_appSphere->teardown();
        }
        throw;
    }
}

void ZENTVQApplication::loadINIFiles()
{
    ZENTString programFolder;
    ZENTString dataFolder;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        programFolder = info->getProgramFolder();
        dataFolder = info->getDataFolder();
    }

    m_systemINIPath = programFolder + ZENTString("\\ini_files\\WinVQSystem.eini");
    ZENTVQSystemINIFile* systemINI = ZENTVQSystemINIFile::getInstance();
    systemINI->setIsReadOnly(true); // never written back
    loadINIFile(*systemINI, m_systemINIPath);
    // From here on exception and level entries go to the system log.
    ZENTSysLogSingleton::installHooks();

    loadINIFile(*getUserINIFile(), dataFolder + ZENTString("\\WinVQUser.ini"));
}

void ZENTVQApplication::startServices()
{
    // The log is made from the system INI file's [SysLog]; it writes its
    // opening lines now and its closing lines when stopServices deletes it.
    ZENTSysLogSingleton::getInstance();
    // From here on stopServices has something to release.
    m_servicesStarted = true;
    ZENTVQProgrammableColourLUTFactorySingleton* colourMaps = getProgrammableColourLUTFactory();
    colourMaps->scanColourMapFolder();
    // The maps just read are the saved state, not an edit.
    colourMaps->setIsChanged(false);
    ZENTControlRR::ensureArbitrator();
    // The encoder map holds the render lock while it loads a probe file;
    // acquisition cannot reach the toolkit's lock itself.
    ZENTRenderLockHook::install(&ZENTControlRR::lockArbitrator);
    try {
        startMacroPlayer();
    } catch (ZENTException* e) {
        showInGenericErrorBox(e);
        throw;
    }
    ZENTVQConfigIniFile::ConfigSingleton::getInstance();
    ZENTVQProbeUnfoldSingleton::getInstance();
}

void ZENTVQApplication::startMacroPlayer()
{
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->init();
    // Idle and recording players have no thread of their own.
    if (!player->isPlaying()) {
        return;
    }
    readLogonFileBeforePlaying();
    if (outside::display::getBackEndName() == "headless") {
        // Nobody can take over from a macro that cannot be played on: the
        // run closes as the application bar's Close would.
        player->setPlayingFailedHook([] {
            ZENTVQSettingPoster().post(
                ZENTVQSetting(1, ZENTVQAppSphere::indexClose, ZENTVQAppSphere::unitMessage, true));
        });
    }
    m_macroThreadFactory = createFromClassFactory<ZENTThreadFactory>(globalClassFactory);
    m_macroThreadFactory->createThread(player);
}

void ZENTVQApplication::readLogonFileBeforePlaying()
{
    // A macro plays only once the logon file has been read: a file nobody
    // can log on with ends the program through its box at once. That box is
    // the user's, never the macro's: were it to wait for an answer from the
    // macro, the macro would play on against a program where nobody is
    // logged on.
    ZENTMessageBoxMacroHook* const hook = ZENTMessageBoxMacroHook::getHook();
    struct HookRestorer {
        ZENTMessageBoxMacroHook* hook;
        ~HookRestorer() { ZENTMessageBoxMacroHook::setHook(hook); }
    } restorer { hook };
    ZENTMessageBoxMacroHook::setHook(nullptr);
    getLogonSingleton();
}

void ZENTVQApplication::stopMacroPlayer()
{
    if (!ZENTVQMacroPlayerSingleton::getHasInstance()) {
        return;
    }
    ZENTVQMacroPlayerSingleton::getInstance()->requestExit();
    bool ended = true;
    if (m_macroThreadFactory != nullptr) {
        try {
            ended = m_macroThreadFactory->killThread();
        } catch (ZENTException* e) {
            // Never started: nothing to wait for.
            delete e;
        }
    }
    delete m_macroThreadFactory;
    m_macroThreadFactory = nullptr;
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::releaseInstance();
    if (ended) {
        delete player;
    } else {
        // Still inside a recorded pause: the thread keeps using it until
        // the process ends, so it is left alive; the hook goes now.
        player->removeHook();
    }
}

void ZENTVQApplication::stopServices()
{
    // The macro player first: its thread may still read the INI file.
    stopMacroPlayer();
    // The shapes keep the font and the INI file below for every view that
    // draws them; they let go before both do.
    ZENTVQDefectPrimitive::releaseClassResources();
    delete ZENTVQSystemINIFile::releaseInstance();
    releaseUserINIFile();
    ZENTFastgraphFontFactorySingleton::destroyInstance();
    delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
    releaseLogonSingleton();
    delete ZENTSysLogSingleton::releaseInstance();
    ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
    delete ZENTVQProbeUnfoldSingleton::releaseInstance();
    // Last: everything that draws is gone.
    ZENTRenderLockHook::install(nullptr);
    ZENTControlRR::destroyArbitrator();
}

bool ZENTVQApplication::checkDisplay()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const ZENTSize2 size = info->getMonitorSize(0);
    if (size.getdX() < minimumWidth || size.getdY() < minimumHeight) {
        showWarning(ZENTString(resolutionText));
        return false;
    }
    if (info->getColourDepth() != requiredColourDepth) {
        showWarning(ZENTString(colourDepthText));
        return false;
    }
    return true;
}

void ZENTVQApplication::shutdown()
{
    if (m_servicesStarted) {
        // The render thread ticks the scan views, which read the boards'
        // records; the spheres below close the boards and free their pools,
        // so it ends first (stopServices destroys the arbitrator later).
        ZENTControlRR::endArbitratorThread();
    }
    if (m_appSphere != nullptr && getIsAborting()) {
        m_appSphere->setIsAborting();
    }
    if (m_mainWindow != nullptr) {
        // The frame's end must not reach a sphere that is gone.
        m_mainWindow->setAppSphere(nullptr);
    }
    delete m_appSphere;
    m_appSphere = nullptr;
    delete m_mainWindow;
    m_mainWindow = nullptr;
    if (m_servicesStarted) {
        m_servicesStarted = false;
        stopServices();
    }
    ZENTApplication::shutdown();
}

void ZENTVQApplication::handleApplicationMessage(ZENTApplicationMessage* message)
{
    auto* productMessage = dynamic_cast<ZENTVQApplicationMessage*>(message);
    if (productMessage == nullptr || productMessage->getPayloadKind() == ZENTVQApplicationMessage::payloadNone) {
        throw new ZENTExceptionVQApplicationBadThreadMessage;
    }
    std::unique_ptr<ZENTVQApplicationMessage> owned(productMessage);
    switch (productMessage->getPayloadKind()) {
    case ZENTVQApplicationMessage::payloadSetting:
        if (m_appSphere != nullptr) {
            m_appSphere->dispatchPostedSetting(productMessage->getSetting());
        }
        break;
    case ZENTVQApplicationMessage::payloadObject:
        // A colour-mapped view asking for its table: views live only while
        // an instance is open; a view destroyed since the post is skipped.
        if (m_appSphere != nullptr && m_appSphere->getNumberOfInstances() > 0) {
            try {
                ZENTVQColourMappedScanControl::rebuildColourLUTOfPostedView(productMessage->getObject());
            } catch (ZENTVQColourMappedScanControlMissingColourMap* e) {
                // A scheme naming a map the library does not hold (a
                // settings file from another machine): the view keeps the
                // table it had, the log has the exception, and the program
                // goes on rather than ending over a colour table.
                delete e;
            }
        }
        break;
    default:
        // A macro's mouse action goes to the active instance's listener of
        // the view kind it names; with no instance open it is dropped.
        if (m_appSphere != nullptr && m_appSphere->getNumberOfInstances() > 0) {
            auto* instance = dynamic_cast<ZENTVQInstanceSphere*>(
                m_appSphere->getInstance(m_appSphere->getActiveInstancePosition()));
            if (instance != nullptr) {
                instance->replayMouseEvent(productMessage->getMouseEvent());
            }
        }
        break;
    }
}

bool ZENTVQApplication::processMessages()
{
    ZENTApplicationMessageHandler* handler = getMessageHandler();
    return handler == nullptr || handler->pumpMessages();
}

bool ZENTVQApplication::processPendingMessages()
{
    if (!processMessages()) {
        return false;
    }
    if (!outside::display::waitForNativeEvents(pendingWaitMs)) {
        outside::win::waitMessage(pendingWaitMs);
    }
    return true;
}

void ZENTVQApplication::onFunctionKey(
    std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
{
    if (m_appSphere != nullptr) {
        m_appSphere->functionKey(virtualKey, repeatCount, flags, modifiers);
    }
}
