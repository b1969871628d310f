#include "ZENTApplicationMessageHandlerMFC.h"

#include "ZENTAbortHook.h"
#include "ZENTApplication.h"
#include "ZENTApplicationMessage.h"
#include "ZENTClassFactory.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTMessageBox.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTSysLogSingleton.h"

#include "OutsidePath.h"
#include "WinCommandLine.h"
#include "WinThreadMessages.h"

#include <memory>

namespace win = outside::win;

namespace {

struct Current {
    std::atomic<ZENTApplicationMessageHandlerMFC*> handler { nullptr };
    std::atomic<std::uint32_t> threadId { 0 };
};

Current& current()
{
    static Current instance;
    return instance;
}

} // namespace

ZENTApplicationMessageHandlerMFC::ZENTApplicationMessageHandlerMFC()
    : m_threadId(win::ensureMessageQueue())
{
    current().handler.store(this);
    current().threadId.store(m_threadId);
}

ZENTApplicationMessageHandlerMFC::~ZENTApplicationMessageHandlerMFC()
{
    ZENTApplicationMessageHandlerMFC* self = this;
    if (current().handler.compare_exchange_strong(self, nullptr)) {
        current().threadId.store(0);
    }
}

ZENTApplicationMessageHandlerMFC* ZENTApplicationMessageHandlerMFC::getCurrent()
{
    return current().handler.load();
}

std::uint32_t ZENTApplicationMessageHandlerMFC::getUserInterfaceThreadId()
{
    return current().threadId.load();
}

ZENTString ZENTApplicationMessageHandlerMFC::buildCommandLine(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) {
            text += ' ';
        }
        const std::string word
            = !argument.empty() && argument.front() == '/' ? outside::path::toDriveForm(argument) : argument;
        if (word.empty() || word.find_first_of(" \t") != std::string::npos) {
            text += '"' + word + '"';
        } else {
            text += word;
        }
    }
    return ZENTString(text);
}

bool ZENTApplicationMessageHandlerMFC::InitInstance()
{
    ZENTApplication* application = getApplication();
    if (application == nullptr) {
        return true;
    }
    std::vector<std::string> arguments = win::getCommandLineArguments();
    if (!arguments.empty()) {
        arguments.erase(arguments.begin()); // the program's own name
    }
    try {
        application->setCommandLine(buildCommandLine(arguments));
        application->init();
    } catch (ZENTException* e) {
        try {
            ZENTGenericErrorMessageBox box(e);
        } catch (ZENTException* boxFailure) {
            delete boxFailure; // the failure is reported by the exit code
        }
        delete e;
        return false;
    }
    return true;
}

int ZENTApplicationMessageHandlerMFC::ExitInstance()
{
    return 0;
}

int ZENTApplicationMessageHandlerMFC::run()
{
    if (getMainWindow() == nullptr) {
        win::postQuitMessage(0);
    }
    bool idle = true;
    std::int32_t idleCount = 0;
    for (;;) {
        win::ThreadMessage message;
        while (idle && !win::peekMessage(message, false)) {
            if (!onIdle(idleCount++)) {
                idle = false;
            }
        }
        if (!win::getMessage(message)) {
            return static_cast<int>(message.wParam);
        }
        deliver(message.message, message.window, message.wParam, message.lParam);
        idle = true;
        idleCount = 0;
    }
}

int ZENTApplicationMessageHandlerMFC::runApplication()
{
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    run();
    return ExitInstance();
}

void ZENTApplicationMessageHandlerMFC::deliver(
    std::uint32_t number, void* window, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (number == ZENTApplicationMessage::threadMessageNumber && window == nullptr) {
        onThreadMessage(wParam, reinterpret_cast<ZENTApplicationMessage*>(lParam));
    }
}

void ZENTApplicationMessageHandlerMFC::quit()
{
    // The main window's thread is this one: its quit message goes to this
    // thread's queue.
    win::postThreadMessage(m_threadId, win::messageQuit, 0, 0);
}

bool ZENTApplicationMessageHandlerMFC::onIdle(std::int32_t count)
{
    (void)count;
    if (m_idleDone) {
        return false;
    }
    {
        ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
        sleeper->sleep(10);
    }
    m_idleDone = true;
    return false;
}

bool ZENTApplicationMessageHandlerMFC::pumpMessages()
{
    for (;;) {
        win::ThreadMessage message;
        if (!win::peekMessage(message, false)) {
            for (std::int32_t count = 0; onIdle(count); ++count) { }
            return true;
        }
        win::peekMessage(message, true);
        if (message.message == win::messageQuit) {
            // Left for the outer loop, which ends too.
            win::postQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        deliver(message.message, message.window, message.wParam, message.lParam);
    }
}

void ZENTApplicationMessageHandlerMFC::onThreadMessage(std::uintptr_t wParam, ZENTApplicationMessage* message)
{
    (void)wParam;
    try {
        dispatch(message);
    } catch (ZENTException* e) {
        delete e;
        abortAfterDispatchFailure();
    } catch (...) {
        abortAfterDispatchFailure();
    }
}

void ZENTApplicationMessageHandlerMFC::dispatch(ZENTApplicationMessage* message)
{
    switch (message->getKind()) {
    case ZENTApplicationMessage::kindException: {
        ZENTRenderRequestLock renderLock;
        // Both are freed also when the box itself fails.
        std::unique_ptr<ZENTApplicationMessage> owned(message);
        std::unique_ptr<ZENTException> exception(static_cast<ZENTException*>(message->getPayload()));
        if (exception) {
            exception->showInternalErrorBox();
        }
        exception.reset();
        owned.reset();
        if (ZENTApplication* application = getApplication()) {
            application->setIsAborting();
        }
        ZENTAbortHook::raise();
        return;
    }
    case ZENTApplicationMessage::kindIdle:
        m_idleDone = false;
        delete message;
        return;
    case ZENTApplicationMessage::kindLogEntry: {
        std::unique_ptr<ZENTApplicationMessage> owned(message);
        std::unique_ptr<ZENTSysLogEntry> entry(static_cast<ZENTSysLogEntry*>(message->getExtra()));
        if (entry) {
            if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
                log->writeEntry(*entry);
            }
        }
        return;
    }
    case ZENTApplicationMessage::kindApplication:
        handleApplicationMessage(message);
        return;
    default:
        throw new ZENTExceptionInvalidThreadMessage;
    }
}

void ZENTApplicationMessageHandlerMFC::abortAfterDispatchFailure()
{
    try {
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            log->log(ZENTSysLogSingleton::levelError,
                u"Exception ... caught in ZENTApplicationMessageHandlerMFC::OnThreadMessage.\n");
        }
    } catch (ZENTException* e) {
        delete e;
    }
    ZENTRenderRequestLock renderLock;
    try {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation, ZENTString(fixedInternalErrorText));
    } catch (ZENTException* e) {
        delete e; // the abort follows all the same
    }
    if (ZENTApplication* application = getApplication()) {
        application->setIsAborting();
    }
    ZENTAbortHook::raise();
}
