#pragma once

// The platform application object behind "ZENTApplicationMessageHandler":
// it owns the user-interface thread's message queue (the thread that
// constructs it), delivers the application messages that other threads
// post to that thread (message 0x700, the message pointer as its second
// parameter), runs the idle action and pumps messages for long operations.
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

class ZENTApplicationMessage;

class ZENTApplicationMessageHandlerMFC : public ZENTApplicationMessageHandler {
public:
    ZENTApplicationMessageHandlerMFC();
    ~ZENTApplicationMessageHandlerMFC() override;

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
    void abortAfterDispatchFailure();

    bool m_idleDone = false;
    std::uint32_t m_threadId = 0;
};
