#include "WinVQProgram.h"

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTUTF8.h"
#include "ZENTVQApplicationMFC.h"
#include "ZENTVQProgramClassRows.h"

#include "ZENTApplicationMessage.h"

#include "Display.h"
#include "DisplayProblems.h"
#include "WinThreadMessages.h"
#include "WinThreads.h"

#include <cstdio>
#include <string>

namespace {

// An error entry in the log; false when there is no log to write it to.
bool logError(const std::string& text)
{
    try {
        if (ZENTSysLogSingleton::getHasInstance()) {
            ZENTSysLogSingleton::getInstance()->writeEntry(
                ZENTSysLogEntry(ZENTSysLogSingleton::levelError, ZENTString(text)));
            return true;
        }
    } catch (ZENTException* e) {
        delete e;
    }
    return false;
}

} // namespace

WinVQProgram::WinVQProgram()
    : m_registry(std::make_unique<ZENTVQGlobalClassFactory>())
{
    ZENTDebuggerMFC::installAsDebugOutputHook();
    // The desktop's faults that the program goes on after are logged.
    outside::display::setProblemReporter([](const std::string& text) {
        const std::string line = "Display: " + text + "\n";
        if (!logError(line)) {
            std::fputs(line.c_str(), stderr);
        }
    });
    m_application = std::make_unique<ZENTVQApplicationMFC>(m_registry.get());
}

WinVQProgram::~WinVQProgram()
{
    // The application's shutdown ends the render thread before anything it
    // draws goes, then the spheres close the boards (which ends their data
    // collection) and the services stop their own threads. Asked to stop
    // before, the board's thread would wait for a close that never comes.
    // The log goes with it: the desktop's faults go to standard error again.
    outside::display::setProblemReporter({});
    m_application.reset();
    // Whatever the shutdown did not end is stopped here.
    stopThreads();
    // Nothing posts any more: what the run loop left is freed here.
    discardApplicationMessages();
    // Nothing may reach the registry once it is gone.
    setGlobalClassFactory(nullptr);
    m_registry.reset();
}

ZENTGlobalClassFactory* WinVQProgram::getRegistry() const
{
    return m_registry.get();
}

int WinVQProgram::run()
{
    auto* handler = dynamic_cast<ZENTApplicationMessageHandlerMFC*>(m_application->getMessageHandler());
    if (handler == nullptr) {
        return 1;
    }
    return handler->runApplication();
}

void WinVQProgram::discardApplicationMessages()
{
    outside::win::ThreadMessage waiting;
    while (outside::win::peekMessage(waiting, true)) {
        if (waiting.message != ZENTApplicationMessage::threadMessageNumber || waiting.window != nullptr) {
            continue;
        }
        auto* message = reinterpret_cast<ZENTApplicationMessage*>(waiting.lParam);
        if (message == nullptr) {
            continue;
        }
        // What a message of each kind carries that it does not free itself.
        if (message->getKind() == ZENTApplicationMessage::kindException) {
            delete static_cast<ZENTException*>(message->getPayload());
        } else if (message->getKind() == ZENTApplicationMessage::kindLogEntry) {
            delete static_cast<ZENTSysLogEntry*>(message->getExtra());
        }
        delete message;
    }
}

void WinVQProgram::stopThreads()
{
    const std::size_t notStopped = outside::win::stopAndJoinStartedThreads(threadStopWaitMs);
    if (notStopped == 0) {
        return;
    }
    const std::string text = std::to_string(notStopped) + " thread(s) did not stop at the end of the program.\n";
    std::fputs(text.c_str(), stderr);
    logError(text);
}

int runWinVQProgram()
{
    // The screens first: everything after this may ask about the monitors.
    bool displayFailed = false;
    const std::string displayMessage = outside::display::startDisplays(&displayFailed);
    if (!displayMessage.empty()) {
        std::fputs(("WinVQ: " + displayMessage + "\n").c_str(), stderr);
    }
    if (displayFailed) {
        return 1; // real windows were asked for: running unseen would help nobody
    }
    try {
        WinVQProgram program;
        return program.run();
    } catch (ZENTException* e) {
        const char16_t* text = e->getText();
        std::u16string wide(text != nullptr ? text : u"");
        const std::string line = "WinVQ: " + ZENTUTF8::encode(wide.data(), wide.size()) + "\n";
        std::fputs(line.c_str(), stderr);
        delete e;
        return 1;
    }
}
