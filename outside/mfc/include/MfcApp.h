#pragma once

// The thread and application objects: a thread object runs its thread's
// message loop (Run), pumping one message at a time (PumpMessage) through
// pre-translation (PreTranslateMessage: thread messages to
// DispatchThreadMessageEx, window messages up their window's ancestors to
// the main window) and calling OnIdle with a rising count while nothing
// waits. The application object is the thread object of the thread that
// makes it (the user-interface thread) and the process's one application.
//
// Both are used on their own thread only; AfxGetApp works from anywhere.

#include "MfcExport.h"
#include "MfcTypes.h"

#include <exception>

namespace outside::mfc {

class CWnd;

class OUTSIDE_MFC_API CWinThread {
public:
    // Becomes the calling thread's thread object (when it has none).
    CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    virtual ~CWinThread();

    CWnd* m_pMainWnd = nullptr; // not owned
    DWORD m_nThreadID = 0;

    virtual BOOL InitInstance();
    virtual int ExitInstance(); // 0
    // The loop: idle work while nothing waits, then messages until the
    // quit message; the result is ExitInstance's.
    virtual int Run();
    // Takes one message (waiting for it) and delivers it; FALSE for the
    // quit message.
    virtual BOOL PumpMessage();
    // Idle work for the count-th idle call since the last message; TRUE
    // asks for another call. Here: nothing, FALSE.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Whether the message ends an idle period (a paint does not).
    virtual BOOL IsIdleMessage(MSG* msg);
    // A thread message (no window) to handle; TRUE when it was handled.
    virtual BOOL DispatchThreadMessageEx(MSG* msg);
    // What a message taken from the queue threw on its way through
    // pre-translation and its window's procedure (in any loop: Run, a modal
    // loop, a pump): the exception and the message. The result stands for
    // the message's. Here the exception goes on to whoever runs the loop;
    // an application that keeps running after a failed message overrides
    // it. A message sent straight to a window (SendMessage) is not caught:
    // its sender sees what it throws.
    virtual LRESULT ProcessWndProcException(std::exception_ptr exception, const MSG* msg);
    virtual CWnd* GetMainWnd();

protected:
    MSG m_msgCur {};
};

class OUTSIDE_MFC_API CWinApp : public CWinThread {
public:
    // Becomes the process's application object.
    explicit CWinApp(const char16_t* appName = nullptr);
    ~CWinApp() override;

    // The platform's run: with no main window the quit message is posted
    // first, so the loop ends at once.
    int Run() override;
};

// The calling thread's thread object (null when it has none), the
// process's application object, and the calling thread's main window.
OUTSIDE_MFC_API CWinThread* AfxGetThread();
OUTSIDE_MFC_API CWinApp* AfxGetApp();
OUTSIDE_MFC_API CWnd* AfxGetMainWnd();
// One message through the thread object (or straight to its window when
// the thread has none); FALSE for the quit message.
OUTSIDE_MFC_API BOOL AfxPumpMessage();

} // namespace outside::mfc
