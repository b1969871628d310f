// Taking the calling thread's messages in the platform's order, the free
// message functions, the modal loop and the pumping helpers.

#include "WindowManager.h"

#include "MfcTesting.h"
#include "MfcWindows.h"
#include "MfcWnd.h"

#include "NativeWindows.h"
#include "WinThreadMessages.h"

#include <algorithm>
#include <deque>

namespace outside::mfc {
namespace detail {
namespace {

// Takes a thread's messages from several sources in a fixed order and hands them to windows. The
// loops rest on peekNext, which looks at the thread's own t_next, then the posted queue, then
// paint and last timers, each held to a Selection. getNext repeats that look and sleeps in
// between, no longer than the next wanted timer or its deadline allows. Quit passes every
// selection, so a nested loop that takes it has to post it again for the loop outside.
bool inRange(const Selection& selection, UINT message)
{
    return (selection.first == 0 && selection.last == 0) || (message >= selection.first && message <= selection.last);
}

// A null window marks a thread message, which the selection's window cannot match; threadMessages
// alone admits it, subject to the range.
bool selects(const Selection& selection, HWND window, UINT message)
{
    // Comes before the other tests so that a loop filtering by window or range, or leaving thread
    // messages queued, can still be ended.
    if (message == WM_QUIT) {
        return true;
    }
    if (window == nullptr) {
        return selection.threadMessages && inRange(selection, message);
    }
    return selection.windowMessages && (selection.window == nullptr || selection.window == window)
        && inRange(selection, message);
}

// Keyboard input selects as the window it would go to now.
win::MessageSelection queueSelection(const Selection& selection)
{
    // The target is looked up once, when the selection is built, and not for each message tested.
    // A selection kept across a change of focus would go on using the old target.
    return [selection, keyboardTarget = keyboardInputTarget()](const win::ThreadMessage& m) {
        const auto window = static_cast<HWND>(m.window);
        return selects(selection, window == keyboardInput ? keyboardTarget : window, m.message);
    };
}

// Keyboard input that no window can take now goes: kept, it would reach
// whichever window next gets the focus.
void dropUntakenKeyboardInput()
{
    if (keyboardInputTarget() != nullptr) {
        return;
    }
    // Each message removed here is still reported to keyboardInputTaken, with its number but no
    // window, as input that was delivered would be.
    win::ThreadMessage typed;
    while (
        win::peekSelectedMessage(typed, true, [](const win::ThreadMessage& m) { return m.window == keyboardInput; })) {
        MSG dropped {};
        dropped.message = typed.message;
        keyboardInputTaken(dropped);
    }
}

// A null window keeps both kinds of message, HWND_THREAD_MESSAGES leaves out the window ones, and
// a real window leaves out the thread ones. A first and last of 0 set no range.
Selection fromFilter(HWND window, UINT first, UINT last)
{
    Selection selection;
    selection.first = first;
    selection.last = last;
    if (window == HWND_THREAD_MESSAGES) {
        selection.windowMessages = false;
    } else if (window != nullptr) {
        selection.window = window;
        selection.threadMessages = false;
    }
    return selection;
}

// Messages that go ahead of the posted queue, such as the characters from TranslateMessage. Each
// thread has its own, so no lock is needed.
thread_local std::deque<MSG> t_next;

// Waits for a selected message, through the display's native event loop on
// the thread that runs it (a post wakes it as well).
void waitQueued(std::int32_t timeoutMs, const win::MessageSelection& select)
{
    if (!display::waitForNativeEvents(timeoutMs)) {
        win::waitSelectedMessage(timeoutMs, select);
    }
}

} // namespace

void postNext(const MSG& msg)
{
    t_next.push_back(msg); // only the thread itself puts them, so nobody waits for them
}

// Clears the calling thread's messages only.
void dropNext()
{
    t_next.clear();
}

// With remove false, a message from t_next or the queue stays where it is and the input
// bookkeeping is not run. Messages that the selection refuses keep their place. The time in out is
// that of this look, not of the posting.
bool peekNext(MSG& out, bool remove, const Selection& selection)
{
    for (auto it = t_next.begin(); it != t_next.end(); ++it) {
        if (selects(selection, it->hwnd, it->message)) {
            out = *it;
            out.time = tickCount();
            if (remove) {
                t_next.erase(it);
            }
            return true;
        }
    }
    // The desktop's input and presents, as a look at the queue takes them
    // (a loop that only peeks while it idles still sees the user).
    display::waitForNativeEvents(0);
    // Has to precede the look at the queue: with no keyboard target, waiting input would carry a
    // null window and be selected as a thread message.
    dropUntakenKeyboardInput();
    win::ThreadMessage posted;
    // Read before the message is taken, so that out names the window the selection was tested
    // against.
    const HWND keyboardTarget = keyboardInputTarget();
    if (win::peekSelectedMessage(posted, remove, queueSelection(selection))) {
        const bool typed = posted.window == keyboardInput;
        out = MSG {};
        out.hwnd = typed ? keyboardTarget : static_cast<HWND>(posted.window);
        out.message = posted.message;
        out.wParam = posted.wParam;
        out.lParam = posted.lParam;
        out.time = tickCount();
        if (remove && typed) {
            keyboardInputTaken(out);
        } else if (remove && out.hwnd != nullptr) {
            mouseRetrieved(out);
        }
        return true;
    }
    // Paint and timer messages are made on demand for windows and come last, so a busy queue holds
    // them back. A caller that wants thread messages alone gets neither.
    if (!selection.windowMessages) {
        return false;
    }
    if (inRange(selection, WM_PAINT) && nextPaint(out, selection.window)) {
        return true;
    }
    return inRange(selection, WM_TIMER) && nextTimer(out, remove, selection.window);
}

// A negative timeout waits until a message comes, 0 looks once, and a positive one gives up with
// Got::nothing and an empty out. A quit message is removed and left in out, with its exit code in
// wParam.
Got getNext(MSG& out, const Selection& selection, std::int32_t timeoutMs)
{
    const auto deadline = now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (peekNext(out, true, selection)) {
            return out.message == WM_QUIT ? Got::quit : Got::message;
        }
        // A due timer is found by looking, not posted, so the sleep must end in time for it. A
        // selection without timers need not wake for them, and -1 sets no limit.
        std::int32_t wait
            = selection.windowMessages && inRange(selection, WM_TIMER) ? millisecondsToNextTimer(selection.window) : -1;
        if (timeoutMs >= 0) {
            // Rounded up, so that a last fraction of a millisecond is still waited for and not
            // taken as the end. With 100 ms left and a timer due in 30, the wait is 30 and the
            // next round finds the timer.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
            if (left <= 0) {
                out = MSG {};
                return Got::nothing;
            }
            wait = wait < 0 ? static_cast<std::int32_t>(left) : std::min(wait, static_cast<std::int32_t>(left));
        }
        waitQueued(wait, queueSelection(selection));
    }
}

} // namespace detail

// FALSE stands for quit alone, which is copied to msg as well. A null msg still takes the message
// from the queue.
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last)
{
    MSG taken;
    const detail::Got got = detail::getNext(taken, detail::fromFilter(window, first, last));
    if (msg != nullptr) {
        *msg = taken;
    }
    return got == detail::Got::quit ? FALSE : TRUE;
}

// Does not wait, and leaves msg untouched when nothing is selected. Quit returns TRUE here like
// any other message, so the caller has to check for it.
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove)
{
    MSG taken;
    if (!detail::peekNext(taken, (remove & PM_REMOVE) != 0, detail::fromFilter(window, first, last))) {
        return FALSE;
    }
    if (msg != nullptr) {
        *msg = taken;
    }
    return TRUE;
}

// Looks without removing, so the message that ends the wait is still there for the next GetMessage
// or PeekMessage.
BOOL WaitMessage()
{
    MSG ignored;
    const detail::Selection all;
    while (!detail::peekNext(ignored, false, all)) {
        detail::waitQueued(detail::millisecondsToNextTimer(), detail::queueSelection(all));
    }
    return TRUE;
}

// Thread messages have no window to go to and give 0. The window is looked up again because it may
// have been destroyed since the message was taken.
LRESULT DispatchMessage(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    const detail::WindowEntry* entry = detail::findWindow(msg->hwnd);
    if (entry == nullptr || !detail::checkThread(*entry, "DispatchMessage")) {
        return 0; // the window has gone: the message is lost
    }
    if (!detail::compositionDispatched(*msg)) {
        return 0;
    }
    return detail::deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Goes to the queue of the thread that owns the window, which may not be the caller's; a window
// without a thread gives FALSE.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::uint32_t thread = detail::getWindowThread(window);
    if (thread == 0) {
        return FALSE;
    }
    return win::postWindowMessage(thread, window, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    return win::postThreadMessage(threadId, message, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    win::postQuitMessage(exitCode);
}

// Bypasses the queue and the checks in DispatchMessage, and returns the handler's own result.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return detail::deliver(window, message, wParam, lParam);
}

BOOL IsWindow(HWND window)
{
    return detail::findWindow(window) != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND window)
{
    const detail::WindowEntry* entry = detail::findWindow(window);
    return entry == nullptr ? nullptr : entry->parent;
}

DWORD GetWindowThreadId(HWND window)
{
    return detail::getWindowThread(window);
}

// A null window invalidates everything, and rect and erase are then ignored.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (window == nullptr) {
        detail::invalidateEverything();
        return TRUE;
    }
    CWnd* object = CWnd::FromHandle(window);
    if (object == nullptr) {
        return FALSE;
    }
    object->InvalidateRect(rect, erase);
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    CWnd* object = CWnd::FromHandle(window);
    if (object == nullptr) {
        return FALSE;
    }
    object->UpdateWindow();
    return TRUE;
}

// Ends when a handler calls EndModalLoop, when the window is gone, or on quit. The object has to
// outlive the loop, as its members are read after each dispatch.
int CWnd::RunModalLoop(DWORD flags)
{
    (void)flags;
    // Kept as a copy, so that the check below asks about the window the loop began with even if a
    // handler changes m_hWnd.
    const HWND self = m_hWnd;
    m_inModalLoop = true;
    // Remains the result if the window goes away without EndModalLoop.
    m_modalResult = -1;
    // Window messages, paint and timers; thread messages wait for the main
    // loop, so that nothing posted to the application is lost meanwhile.
    detail::Selection modal;
    modal.threadMessages = false;
    while (ContinueModal() && detail::findWindow(self) != nullptr) {
        MSG msg;
        if (detail::getNext(msg, modal) == detail::Got::quit) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the outer loop
            m_inModalLoop = false;
            return -1;
        }
        detail::dispatchQueued(msg);
    }
    m_inModalLoop = false;
    return m_modalResult;
}

// Only records the result and clears the flag; RunModalLoop notices once the running handler has
// returned. A call made before the loop starts is lost, since the loop resets both fields.
void CWnd::EndModalLoop(int result)
{
    m_modalResult = result;
    m_inModalLoop = false;
}

BOOL CWnd::ContinueModal()
{
    return m_inModalLoop ? TRUE : FALSE;
}

namespace {

// Without waitForTimers it stops at the first look that finds nothing; with it, it sleeps between
// messages until the deadline. The count leaves out a quit message.
std::size_t pump(std::chrono::milliseconds limit, bool waitForTimers)
{
    const auto deadline = detail::now() + limit;
    std::size_t dispatched = 0;
    const detail::Selection all;
    // Checked before each message, so handlers that keep posting cannot hold the pump past its
    // limit by more than the one running.
    while (detail::now() < deadline) {
        MSG msg;
        detail::Got got = detail::Got::nothing;
        if (waitForTimers) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - detail::now()).count();
            // The deadline can pass between the loop's test and this line, and a negative timeout
            // would make getNext wait without end, so it is raised to 0.
            got = detail::getNext(msg, all, static_cast<std::int32_t>(std::max<std::int64_t>(left, 0)));
        } else if (detail::peekNext(msg, true, all)) {
            got = msg.message == WM_QUIT ? detail::Got::quit : detail::Got::message;
        }
        if (got == detail::Got::nothing) {
            break;
        }
        if (got == detail::Got::quit) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // left for whoever runs the loop
            break;
        }
        detail::dispatchQueued(msg);
        ++dispatched;
    }
    return dispatched;
}

} // namespace

std::size_t pumpUntilIdle(std::chrono::milliseconds limit)
{
    return pump(limit, false);
}

std::size_t pumpFor(std::chrono::milliseconds duration)
{
    return pump(duration, true);
}

} // namespace outside::mfc
