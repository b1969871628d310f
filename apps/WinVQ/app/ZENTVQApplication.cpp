#include "ZENTVQApplication.h"

#include "ZENTApplicationMessageHandler.h"
#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTThreadFactory.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQUserINIFile.h"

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

void showWarning(const char* text)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleWarning, ZENTString(text));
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
    ZENTVQConfigIniFile::ConfigSingleton::getInstance();
    m_servicesStarted = true;
    startMacroPlayer();
}

void ZENTVQApplication::startMacroPlayer()
{
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    player->init();
    // Idle and recording players have no thread of their own.
    if (!player->isPlaying()) {
        return;
    }
    m_macroThreadFactory = createFromClassFactory<ZENTThreadFactory>(globalClassFactory);
    m_macroThreadFactory->createThread(player);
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
    stopMacroPlayer();
    delete ZENTVQSystemINIFile::releaseInstance();
    releaseUserINIFile();
    delete ZENTSysLogSingleton::releaseInstance();
    ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
}

bool ZENTVQApplication::checkDisplay()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const ZENTSize2 size = info->getMonitorSize(0);
    if (size.getdX() < minimumWidth || size.getdY() < minimumHeight) {
        showWarning(resolutionText);
        return false;
    }
    if (info->getColourDepth() != requiredColourDepth) {
        showWarning(colourDepthText);
        return false;
    }
    return true;
}

void ZENTVQApplication::shutdown()
{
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
    // No receiver of a payload exists yet: the message is taken and dropped.
    delete productMessage;
}

bool ZENTVQApplication::processMessages()
{
    ZENTApplicationMessageHandler* handler = getMessageHandler();
    return handler == nullptr || handler->pumpMessages();
}

void ZENTVQApplication::onFunctionKey(
    std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
{
    (void)virtualKey;
    (void)repeatCount;
    (void)flags;
    (void)modifiers;
}
