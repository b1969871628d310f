#pragma once

// The platform application object behind "ZENTApplicationMessageHandler":
// it owns the user-interface thread's message queue (the thread that
// constructs it), delivers the application messages that other threads
// post to that thread (message 0x700, the message pointer as its second
// parameter), runs the idle action and pumps messages for long operations.
//
// It is the window stand-in's application object (CWinApp) of that thread.
// The run, as the platform runs an application (runApplication): the
// start-up hook (InitInstance) passes the command line to the application
// and runs its initialisation; the stand-in's run loop (Run) then delivers
// messages until the quit message, and ends at once when the application
// opened no main window; ExitInstance's 0 is the run's result.
//
// The main window: setMainWindow makes the main frame of the gizmo's
// handler the platform's main window. The frame's class lives above the
// platform services, so it implements MainFrame here and installs the
// lookup from a gizmo to its frame (setMainFrameLookup); until it does, no
// gizmo has a main frame. With a main frame, quit posts the quit message
// to it, the idle action repaints it, and the timer factory keeps its
// listeners in its timer table.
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
//
// A window message (the operator's clicks and keys, timers, paints) whose
// handling throws does not end the run: the exception is logged and shown
// once in the internal-error box, and the loop goes on with the next
// message (ProcessWndProcException), so no scan is lost to one failed
// action.

#include "ZENTApplicationMessageHandler.h"
#include "ZENTException.h"

#include "MfcApp.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ZENTApplicationMessage;
class ZENTString;
class ZENTTimerListener;

class ZENTApplicationMessageHandlerMFC : public outside::mfc::CWinApp, public ZENTApplicationMessageHandler {
public:
    // What the platform services need of the program's main frame.
    class MainFrame {
    public:
        // The frame's platform window.
        virtual outside::mfc::CWnd* getFrameWindow() = 0;
        // Repaints the gizmo of the frame's handler (children included,
        // presented, not cleared first); nothing when it has none.
        virtual void repaintMainWindow() = 0;
        virtual void addTimerListener(ZENTTimerListener* listener) = 0;
        virtual void removeTimerListener(ZENTTimerListener* listener) = 0;

    protected:
        ~MainFrame() = default;
    };
    // The main frame whose handler serves the gizmo; null when the gizmo's
    // handler is not a main frame (or the gizmo is null).
    using MainFrameLookup = MainFrame* (*)(ZENTGizmo* gizmo);
    // Installed by the main frame's class; null removes it.
    static void setMainFrameLookup(MainFrameLookup lookup);

    ZENTApplicationMessageHandlerMFC();
    ~ZENTApplicationMessageHandlerMFC() override;

    // The start-up hook: the command line (the arguments after the program's
    // name, see buildCommandLine) to the application's setCommandLine, then
    // its init. True also when init opened no main window (a failed display
    // check); false when init threw a ZENTException, which has then been
    // shown in the generic error box and deleted.
    outside::mfc::BOOL InitInstance() override;
    // The end of the run; 0, the process's exit code.
    int ExitInstance() override;
    // InitInstance, then the stand-in's run loop (Run: the idle action while
    // nothing waits, messages until the quit message, at once ended when no
    // main window is set), which ends with ExitInstance; the result is
    // ExitInstance's, or 1 when InitInstance failed (ExitInstance still runs).
    int runApplication();

    // The command-line text for the arguments after the program's name:
    // separated by one space; an argument that is empty or holds a space or
    // a tab is put in double quotes, as the platform's command line shows
    // it; a native absolute path is given in the program's drive form.
    static ZENTString buildCommandLine(const std::vector<std::string>& arguments);

    // Posts the quit message (both parameters 0) to the main window; without
    // one (or when its window is gone) to the user-interface thread.
    void quit() override;
    // Stores the gizmo, then makes the main frame of its handler the
    // platform's main window. Throws
    // ZENTInvalidParentWindowMessageHandlerException when its handler is not
    // a main frame (the gizmo stays stored; the platform's main window does
    // not change).
    void setMainWindow(ZENTGizmo* gizmo) override;
    bool pumpMessages() override;

    // The platform main window as a main frame: the current application's
    // main window when it is one, null otherwise.
    static MainFrame* getMainFrame();

    // The idle action: the first idle moment after start-up or after a
    // kind-1 message sleeps 10 ms, repaints the main frame's gizmo and
    // marks the idle work done; later ones do nothing. Returns whether more
    // idle work is wanted (never, here).
    virtual bool onIdle(std::int32_t count);
    outside::mfc::BOOL OnIdle(outside::mfc::LONG count) override;
    // Application messages (0x700 without a window) to onThreadMessage.
    outside::mfc::BOOL DispatchThreadMessageEx(outside::mfc::MSG* msg) override;
    // Delivers one application message (the dispatch above).
    void onThreadMessage(std::uintptr_t wParam, ZENTApplicationMessage* message);
    // A window message of an operator's action (a click, a key, a timer, a
    // paint) threw on its way through the loop: the program goes on, with
    // its scans open. The exception is logged at level 4 and shown once in
    // the internal-error box (a ZENTException's own box, which names it;
    // the fixed text for any other), then deleted; the message counts as
    // handled (0).
    outside::mfc::LRESULT ProcessWndProcException(std::exception_ptr exception, const outside::mfc::MSG* msg) override;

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
    // The log entry and the box of ProcessWndProcException; what is the
    // text of a standard exception (empty otherwise).
    void reportActionFailure(ZENTException* exception, const std::string& what);

    bool m_idleDone = false;
    std::uint32_t m_threadId = 0;
};

ZENT_DECLARE_EXCEPTION(
    ZENTInvalidParentWindowMessageHandlerException, ZENTException, "ZENTInvalidParentWindowMessageHandlerException")
