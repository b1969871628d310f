/*
 * Runs the message loop of a thread. Run calls OnIdle while the queue is empty, then PumpMessage
 * takes one message at a time, offers it to pre-translation and dispatches it if nothing held it
 * back. A thread-local pointer finds the thread object and a process-wide atomic the application
 * object; both are set by constructors. deliverTaken serves PumpMessage and dispatchQueued alike,
 * so a message taken by another loop gets the same treatment. When the main window is destroyed,
 * windowGone posts the quit message that ends Run.
 */
#include "MfcApp.h"

#include "MfcWindows.h"
#include "MfcWnd.h"
#include "WindowManager.h"

#include "WinThreadMessages.h"

#include <atomic>

namespace outside::mfc {
namespace {

// The first CWinThread made on a thread holds this slot; a later one does not replace it, and only
// the holder clears it.
thread_local CWinThread* t_thread = nullptr;
std::atomic<CWinApp*> g_app { nullptr };

// From the message's window up through its ancestors (to stop at most),
// each window's pre-translation; true when one held the message back.
bool walkPreTranslateTree(HWND stop, MSG* msg)
{
    // A handle without an object is passed over but its ancestors are still asked. The stop window
    // itself is asked too, since the check comes after its turn.
    for (HWND h = msg->hwnd; h != nullptr; h = GetParent(h)) {
        if (CWnd* wnd = CWnd::FromHandle(h); wnd != nullptr && wnd->PreTranslateMessage(msg)) {
            return true;
        }
        if (h == stop) {
            break;
        }
    }
    return false;
}

void translateAndDispatch(MSG& msg)
{
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

// One message taken from the queue, through the thread's pre-translation
// and on to its window; what it throws goes to the thread object.
void deliverTaken(CWinThread& thread, MSG& msg)
{
    std::exception_ptr failure;
    try {
        if (!thread.PreTranslateMessage(&msg)) {
            translateAndDispatch(msg);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Outside the handler: the thread object may run a message box.
    if (failure) {
        thread.ProcessWndProcException(failure, &msg);
    }
}

} // namespace

CWinThread::CWinThread()
    : m_nThreadID(win::ensureMessageQueue())
{
    if (t_thread == nullptr) {
        t_thread = this;
    }
}

CWinThread::~CWinThread()
{
    if (t_thread == this) {
        t_thread = nullptr;
    }
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return 0;
}

int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        MSG waiting;
        // PM_NOREMOVE leaves the message for PumpMessage. The base OnIdle returns FALSE at once,
        // so it gets one call, with count 0, in each idle period.
        while (idle && !PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) {
                idle = FALSE;
            }
        }
        do {
            if (!PumpMessage()) {
                return ExitInstance();
            }
            // A paint message does not start idling again; otherwise an OnIdle that invalidates a
            // window would keep itself running for ever.
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    if (!GetMessage(&m_msgCur, nullptr, 0, 0)) {
        return FALSE;
    }
    deliverTaken(*this, m_msgCur);
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG count)
{
    (void)count;
    return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == nullptr) {
        return DispatchThreadMessageEx(msg);
    }
    CWnd* main = GetMainWnd();
    const HWND mainWindow = main == nullptr ? nullptr : main->m_hWnd;
    if (walkPreTranslateTree(mainWindow, msg)) {
        return TRUE;
    }
    // A window outside the main window (another frame) gets the main
    // window's pre-translation as well.
    if (mainWindow != nullptr) {
        CWnd* target = CWnd::FromHandle(msg->hwnd);
        // Inside the main window's tree the walk above has already asked the main window, so
        // asking again would translate the message twice.
        if (target != nullptr && target->GetTopLevelParent() != main) {
            return main->PreTranslateMessage(msg);
        }
    }
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    return msg->message == WM_PAINT ? FALSE : TRUE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* msg)
{
    (void)msg;
    return FALSE;
}

LRESULT CWinThread::ProcessWndProcException(std::exception_ptr exception, const MSG* msg)
{
    (void)msg;
    // Unless overridden, the exception leaves PumpMessage and Run and so ends the loop.
    std::rethrow_exception(exception);
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

CWinApp::CWinApp(const char16_t* appName)
{
    (void)appName;
    g_app.store(this);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    // Clears the pointer only if it still names this object; an application constructed later has
    // replaced it and must stay.
    g_app.compare_exchange_strong(self, nullptr);
}

int CWinApp::Run()
{
    // With no window whose end could post the quit message, the loop would wait for ever.
    if (m_pMainWnd == nullptr) {
        PostQuitMessage(0);
    }
    return CWinThread::Run();
}

CWinThread* AfxGetThread()
{
    return t_thread;
}

CWinApp* AfxGetApp()
{
    return g_app.load();
}

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread == nullptr ? nullptr : thread->GetMainWnd();
}

BOOL AfxPumpMessage()
{
    if (CWinThread* thread = AfxGetThread()) {
        return thread->PumpMessage();
    }
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
        return FALSE;
    }
    detail::dispatchQueued(msg);
    return TRUE;
}

namespace detail {

void dispatchQueued(MSG& msg)
{
    if (CWinThread* thread = AfxGetThread()) {
        deliverTaken(*thread, msg);
        return;
    }
    // Without a thread object the walk goes up to the root window, and exceptions pass to the
    // caller.
    if (!walkPreTranslateTree(nullptr, &msg)) {
        translateAndDispatch(msg);
    }
}

void windowGone(CWnd* window, bool destroyed)
{
    CWinThread* thread = AfxGetThread();
    if (thread != nullptr && thread->m_pMainWnd == window) {
        thread->m_pMainWnd = nullptr;
        // An object that merely lets go of its window clears the pointer without ending the
        // program.
        if (destroyed) {
            PostQuitMessage(0); // the program ends with its main window
        }
    }
}

} // namespace detail

} // namespace outside::mfc
