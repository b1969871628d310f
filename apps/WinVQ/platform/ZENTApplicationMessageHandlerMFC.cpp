/*
 * Turns what arrives on the user-interface thread into calls on the application and decides what a
 * failure there leads to. runApplication starts the application and enters the run loop; posted
 * messages come through DispatchThreadMessageEx and onThreadMessage to dispatch, which acts by
 * kind. A failure in dispatch ends in the abort signal, whereas one in a window message is
 * reported and the loop continues. The constructor publishes the object and its thread id in
 * process-wide atomics, which other threads read in order to post here.
 */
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

#include "MfcTypes.h"
#include "MfcWindows.h"
#include "MfcWnd.h"
#include "OutsidePath.h"
#include "WinCommandLine.h"
#include "WinThreadMessages.h"

#include <exception>
#include <memory>
#include <string>

namespace win = outside::win;
namespace mfc = outside::mfc;

namespace {

// Atomic because senders on other threads read the id while the constructor or destructor may be
// changing it; 0 means there is no thread to post to.
struct Current {
    std::atomic<ZENTApplicationMessageHandlerMFC*> handler { nullptr };
    std::atomic<std::uint32_t> threadId { 0 };
};

Current& current()
{
    static Current instance;
    return instance;
}

// A function-local static is built on first use, so the lookup can be installed even while static
// objects are still being constructed.
std::atomic<ZENTApplicationMessageHandlerMFC::MainFrameLookup>& mainFrameLookup()
{
    static std::atomic<ZENTApplicationMessageHandlerMFC::MainFrameLookup> lookup { nullptr };
    return lookup;
}

} // namespace

void ZENTApplicationMessageHandlerMFC::setMainFrameLookup(MainFrameLookup lookup)
{
    mainFrameLookup().store(lookup);
}

// The window is cross-cast to MainFrame, so a frame comes back only when the window object itself
// also derives from MainFrame; a null main window gives null.
ZENTApplicationMessageHandlerMFC::MainFrame* ZENTApplicationMessageHandlerMFC::getMainFrame()
{
    mfc::CWinApp* application = mfc::AfxGetApp();
    return application == nullptr ? nullptr : dynamic_cast<MainFrame*>(application->m_pMainWnd);
}

// The CWinApp base is constructed before the members, so its thread id is already there to copy.
ZENTApplicationMessageHandlerMFC::ZENTApplicationMessageHandlerMFC()
    : m_threadId(m_nThreadID)
{
    current().handler.store(this);
    current().threadId.store(m_threadId);
}

ZENTApplicationMessageHandlerMFC::~ZENTApplicationMessageHandlerMFC()
{
    ZENTApplicationMessageHandlerMFC* self = this;
    // Clears the entry only if it still names this object; a handler constructed later stays
    // registered.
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
        // Tested after the path conversion, so the quotes fit the final word. The three arguments
        // a b, an empty one and x give "a b" "" x.
        if (word.empty() || word.find_first_of(" \t") != std::string::npos) {
            text += '"' + word + '"';
        } else {
            text += word;
        }
    }
    return ZENTString(text);
}

mfc::BOOL ZENTApplicationMessageHandlerMFC::InitInstance()
{
    ZENTApplication* application = getApplication();
    if (application == nullptr) {
        return mfc::TRUE;
    }
    std::vector<std::string> arguments = win::getCommandLineArguments();
    if (!arguments.empty()) {
        arguments.erase(arguments.begin()); // the program's own name
    }
    try {
        application->setCommandLine(buildCommandLine(arguments));
        application->init();
    } catch (ZENTException* e) {
        // The box may throw as well; catching that here lets the start-up exception still be
        // deleted below.
        try {
            ZENTGenericErrorMessageBox box(e);
        } catch (ZENTException* boxFailure) {
            delete boxFailure; // the failure is reported by the exit code
        }
        delete e;
        return mfc::FALSE;
    }
    return mfc::TRUE;
}

int ZENTApplicationMessageHandlerMFC::ExitInstance()
{
    return 0;
}

int ZENTApplicationMessageHandlerMFC::runApplication()
{
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    return Run();
}

// FALSE leaves other thread messages to the caller. The cast undoes the one in
// ZENTApplicationMessageSenderMFC::send, so the parameter must hold a live message, which passes
// to the dispatch.
mfc::BOOL ZENTApplicationMessageHandlerMFC::DispatchThreadMessageEx(mfc::MSG* msg)
{
    if (msg->message != ZENTApplicationMessage::threadMessageNumber) {
        return mfc::FALSE;
    }
    onThreadMessage(msg->wParam, reinterpret_cast<ZENTApplicationMessage*>(msg->lParam));
    return mfc::TRUE;
}

void ZENTApplicationMessageHandlerMFC::quit()
{
    if (m_pMainWnd != nullptr && m_pMainWnd->PostMessage(mfc::WM_QUIT, 0, 0)) {
        return;
    }
    // No main window (or its window is gone): the quit message goes to this
    // thread's queue, which the main window's would have been.
    win::postThreadMessage(m_threadId, win::messageQuit, 0, 0);
}

void ZENTApplicationMessageHandlerMFC::setMainWindow(ZENTGizmo* gizmo)
{
    ZENTApplicationMessageHandler::setMainWindow(gizmo);
    // Loaded once, so the null test and the call use the same pointer even if the lookup is
    // replaced meanwhile.
    const MainFrameLookup lookup = mainFrameLookup().load();
    MainFrame* frame = lookup == nullptr ? nullptr : lookup(gizmo);
    if (frame == nullptr) {
        throw new ZENTInvalidParentWindowMessageHandlerException;
    }
    m_pMainWnd = frame->getFrameWindow();
}

mfc::BOOL ZENTApplicationMessageHandlerMFC::OnIdle(mfc::LONG count)
{
    return onIdle(count) ? mfc::TRUE : mfc::FALSE;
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
    if (MainFrame* frame = dynamic_cast<MainFrame*>(m_pMainWnd)) {
        frame->repaintMainWindow();
    }
    // Set last: if the repaint throws, the next idle moment tries again.
    m_idleDone = true;
    return false;
}

bool ZENTApplicationMessageHandlerMFC::pumpMessages()
{
    for (;;) {
        mfc::MSG waiting;
        // Only looks: the message stays queued for PumpMessage to take. Once the queue is empty
        // the idle action runs and the caller gets true, while false means that the quit message
        // came.
        if (!mfc::PeekMessage(&waiting, nullptr, 0, 0, mfc::PM_NOREMOVE)) {
            for (mfc::LONG count = 0; OnIdle(count); ++count) { }
            return true;
        }
        if (!PumpMessage()) {
            // Left for the outer loop, which ends too.
            win::postQuitMessage(static_cast<int>(m_msgCur.wParam));
            return false;
        }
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
        // Taken first so that it covers the box, the clean-up and the abort signal.
        ZENTRenderRequestLock renderLock;
        // Both are freed also when the box itself fails.
        std::unique_ptr<ZENTApplicationMessage> owned(message);
        std::unique_ptr<ZENTException> exception(static_cast<ZENTException*>(message->getPayload()));
        if (exception) {
            exception->showInternalErrorBox();
        }
        // Freed by hand before the abort is raised, so nothing is left to the destructors should
        // raise not return.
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
            // Without a log the entry is dropped, but both objects are still freed.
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

mfc::LRESULT ZENTApplicationMessageHandlerMFC::ProcessWndProcException(
    std::exception_ptr exception, const mfc::MSG* msg)
{
    (void)msg;
    std::unique_ptr<ZENTException> caught;
    std::string what;
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. A ZENTException is
        // thrown as a pointer, so caught takes it over; a standard one leaves only a copy of its
        // text.
        std::rethrow_exception(exception);
    } catch (ZENTException* e) {
        caught.reset(e);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        // Nothing more to tell of it.
    }
    reportActionFailure(caught.get(), what);
    return 0;
}

void ZENTApplicationMessageHandlerMFC::reportActionFailure(ZENTException* exception, const std::string& what)
{
    try {
        // Logged before the report count is looked at, so an exception already shown still leaves
        // an entry. A std::exception with the text bad index is logged as a non-ZENT exception
        // followed by bad index.
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            const ZENTString name(exception != nullptr && exception->getText() != nullptr ? exception->getText()
                                                                                          : u"a non-ZENT exception");
            log->log(ZENTSysLogSingleton::levelError,
                u"Exception %s %S caught in the message loop; the program goes on.\n", name, what);
        }
    } catch (ZENTException* e) {
        delete e;
    }
    // The box once per exception: one a handler already reported shows none.
    if (exception != nullptr && exception->getReportCount() != 0) {
        return;
    }
    ZENTRenderRequestLock renderLock;
    try {
        if (exception != nullptr) {
            // Counted before the box opens, so it counts as reported even when the box fails.
            exception->incrementReportCount();
            exception->showInternalErrorBox();
        } else {
            ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
            box->show(ZENTMessageBox::styleExclamation, ZENTString(fixedInternalErrorText));
        }
    } catch (ZENTException* e) {
        delete e; // the log has it; the program goes on all the same
    }
}

// Log and box each have their own try block, so a ZENTException from either does not keep the
// abort flag from being set and the signal from being raised.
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
