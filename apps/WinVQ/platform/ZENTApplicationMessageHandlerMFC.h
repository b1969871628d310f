#pragma once

// The platform application object behind "ZENTApplicationMessageHandler":
// it owns the user-interface thread's message queue (the thread that
// constructs it), delivers the application messages that other threads
// post to that thread (message 0x700, the message pointer as its second
// parameter), runs the idle action and pumps messages for long operations.
//
// The run, as the platform runs an application (runApplication): the
// start-up hook (InitInstance) passes the command line to the application
// and runs its initialisation; the run loop (run) then delivers messages
// until the quit message, and ends at once when the application opened no
// main window; ExitInstance's 0 is the run's result.
//
// Constructing it makes it the process's one platform application object
// (getCurrent); the sender posts to its thread. Every operation but
// getCurrent and getUserInterfaceThreadId runs on the user-interface thread.
//
// Dispatch of an application message by kind:
//   0  under the render-request lock: the internal-error box for the
//      exception (none when the payload is null), the exception and the
//      message deleted, the application's abort flag set, the abort signal;
//   1  the idle action is re-armed; the message deleted;
//   2  the log entry of the extra word written on this thread; entry and
//      message deleted (nothing posts this kind: every thread writes its
//      own entries);
//   3  handed to the application, which takes it;
//   any other kind throws ZENTExceptionInvalidThreadMessage. Every
//   exception leaving the dispatch is logged at level 4, the fixed
//   internal-error text is shown, the abort flag set and the abort signal
//   raised.

#include "ZENTApplicationMessageHandler.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ZENTApplicationMessage;
class ZENTString;

class ZENTApplicationMessageHandlerMFC : public ZENTApplicationMessageHandler {
public:
    ZENTApplicationMessageHandlerMFC();
    ~ZENTApplicationMessageHandlerMFC() override;

    // The start-up hook: the command line (the arguments after the program's
    // name, see buildCommandLine) to the application's setCommandLine, then
    // its init. True also when init opened no main window (a failed display
    // check); false when init threw a ZENTException, which has then been
    // shown in the generic error box and deleted.
    virtual bool InitInstance();
    // The end of the run; 0, the process's exit code.
    virtual int ExitInstance();
    // The run loop: runs the idle action while nothing waits, delivers
    // application messages, and returns the quit message's exit code. With
    // no main window set it posts the quit message first, so it ends at once.
    int run();
    // InitInstance, run, ExitInstance; the result is ExitInstance's, or 1
    // when InitInstance failed (ExitInstance still runs).
    int runApplication();

    // The command-line text for the arguments after the program's name:
    // separated by one space; an argument that is empty or holds a space or
    // a tab is put in double quotes, as the platform's command line shows
    // it; a native absolute path is given in the program's drive form.
    static ZENTString buildCommandLine(const std::vector<std::string>& arguments);

    // Posts the quit message to the user-interface thread.
    void quit() override;
    bool pumpMessages() override;

    // The idle action: the first idle moment after start-up or after a
    // kind-1 message sleeps 10 ms and marks the idle work done; later ones
    // do nothing. Returns whether more idle work is wanted (never, here).
    virtual bool onIdle(std::int32_t count);
    // Delivers one application message (the dispatch above).
    void onThreadMessage(std::uintptr_t wParam, ZENTApplicationMessage* message);

    bool getIsIdleDone() const { return m_idleDone; }
    std::uint32_t getThreadId() const { return m_threadId; }

    // The process's platform application object; null when there is none.
    static ZENTApplicationMessageHandlerMFC* getCurrent();
    // Its thread; 0 when there is none.
    static std::uint32_t getUserInterfaceThreadId();

    static constexpr const char* fixedInternalErrorText
        = "An internal error has occurred. The subsequent behaviour of the program is undefined.";

private:
    void dispatch(ZENTApplicationMessage* message);
    // Delivers a message taken off the queue (application messages only:
    // there are no windows to receive others).
    void deliver(std::uint32_t number, void* window, std::uintptr_t wParam, std::intptr_t lParam);
    void abortAfterDispatchFailure();

    bool m_idleDone = false;
    std::uint32_t m_threadId = 0;
};
