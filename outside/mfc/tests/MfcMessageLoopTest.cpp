/*
 * Drives the message queue, the run and modal loops and default window processing from one thread,
 * with small windows and applications that record what reaches them. A test usually posts first,
 * then runs a loop or pump, and compares the records once that has returned. The queue belongs to
 * the thread, not to an application or a window, so what one loop leaves behind is there for the
 * next call. Where a local frame serves as m_pMainWnd, the pointer must be null again before the
 * frame goes out of scope: the test clears it unless closing the frame already did.
 */
#include "MfcTestWindows.h"

#include "WinThreadMessages.h"

#include <exception>
#include <functional>
#include <utility>

namespace {

using namespace mfctest;

class MfcMessageLoop : public MfcTest { };

// The lParam of a request tags it: the controls collect the tags in `requests`, so a lost,
// repeated or reordered message shows in the vector.
constexpr UINT request = WM_USER + 1;
constexpr UINT applicationMessage = 0x700;

// An application that counts its idle calls and takes thread message 0x700.
class TestApp : public CWinApp {
public:
    std::vector<LONG> idleCounts;
    std::vector<LPARAM> threadMessages;
    LONG idleCallsWanted = 3;
    std::function<void()> afterIdle; // run once, when the idle work is done

    BOOL OnIdle(LONG count) override
    {
        // Recorded before the decision, so the call that ends the idle work is in the list too.
        idleCounts.push_back(count);
        // With three calls wanted, counts 0 and 1 ask for another call (1 < 3, 2 < 3); count 2
        // gives 3 < 3 and ends the idle work.
        if (count + 1 < idleCallsWanted) {
            return TRUE;
        }
        if (afterIdle) {
            // The member is emptied before the function is called, so a later idle round, or one
            // started from inside the function, can't run it again.
            std::exchange(afterIdle, nullptr)();
        }
        return FALSE;
    }
    BOOL DispatchThreadMessageEx(MSG* msg) override
    {
        // FALSE leaves any other message to the usual handling; TRUE below marks this one as done.
        if (msg->message != applicationMessage) {
            return FALSE;
        }
        threadMessages.push_back(msg->lParam);
        return TRUE;
    }
};

TEST_F(MfcMessageLoop, APostedMessageReachesItsWindowAndOneForADestroyedWindowIsDropped)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    TestControl control;
    ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));
    TestControl doomed;
    ASSERT_TRUE(doomed.create(&frame, RECT { 0, 0, 10, 10 }));

    EXPECT_TRUE(control.PostMessage(request, 0, 41));
    EXPECT_TRUE(PostMessage(doomed.m_hWnd, request, 0, 42));
    EXPECT_TRUE(PostMessage(control.m_hWnd, request, 0, 43));
    // Kept now because destroying the window clears m_hWnd, and the checks below still need the
    // old handle.
    const HWND doomedHandle = doomed.m_hWnd;
    doomed.DestroyWindow();
    EXPECT_FALSE(PostMessage(doomedHandle, request, 0, 44)); // refused once it has gone

    // Created after the destruction, so the messages of the destruction itself don't count against
    // the empty record expected for the old handle.
    MessageRecorder recorder;
    EXPECT_EQ(pumpUntilIdle(), 3u); // the dropped one is taken off the queue too
    EXPECT_EQ(control.requests, (std::vector<LPARAM> { 41, 43 }));
    EXPECT_TRUE(doomed.requests.empty());
    EXPECT_TRUE(recorder.of(doomedHandle).empty());
}

TEST_F(MfcMessageLoop, TheRunLoopIdlesWithRisingCountsHandlesThreadMessagesAndEndsOnQuit)
{
    TestApp app;
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    app.m_pMainWnd = &frame;
    TestControl control;
    ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));

    // Runs inside the third idle call, so the loop finds all three messages only after OnIdle has
    // returned. The quit goes last: a message queued behind it would not be handled by this run.
    app.afterIdle = [&] {
        PostThreadMessage(app.m_nThreadID, applicationMessage, 0, 7);
        control.PostMessage(request, 0, 8);
        frame.PostMessage(WM_QUIT, 0, 0);
    };
    // The queue doesn't run empty between 7, 8 and the quit, so no second idle round begins and
    // the counts stop at 2.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.threadMessages, (std::vector<LPARAM> { 7 }));
    EXPECT_EQ(control.requests, (std::vector<LPARAM> { 8 }));
    // Idle work ran while nothing waited, with counts 0, 1, 2.
    EXPECT_EQ(app.idleCounts, (std::vector<LONG> { 0, 1, 2 }));
    app.m_pMainWnd = nullptr;
}

TEST_F(MfcMessageLoop, TheRunLoopEndsAtOnceWithoutAMainWindow)
{
    TestApp app;
    // The first idle call, count 0, already ends the idle work (1 < 1 is false). Nothing is posted
    // here, so Run has to return on its own.
    app.idleCallsWanted = 1;
    EXPECT_EQ(app.Run(), 0);
    MSG msg;
    // The quit that ended the run must be used up, or it would end the next loop on this thread.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MfcMessageLoop, PostQuitMessageEndsGetMessageWithItsCode)
{
    PostQuitMessage(5);
    MSG msg;
    // GetMessage answers FALSE for a quit and takes it off the queue, so PumpMessage below needs a
    // fresh one.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    // PumpMessage reports the quit too.
    TestApp app;
    PostQuitMessage(0);
    EXPECT_FALSE(app.PumpMessage());
}

TEST_F(MfcMessageLoop, DestroyingTheMainWindowEndsTheLoop)
{
    TestApp app;
    // The test owns the frame object, because its m_hWnd is read after the window has gone.
    auto frame = std::make_unique<TestFrame>();
    ASSERT_TRUE(frame->create());
    app.m_pMainWnd = frame.get();
    ASSERT_TRUE(frame->PostMessage(WM_CLOSE));
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(frame->m_hWnd, nullptr); // closed by default processing; the object stays
}

TEST_F(MfcMessageLoop, TheFramesPreTranslationHoldsBackQueuedNonClientMessagesOfWindowsInside)
{
    TestApp app;
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    app.m_pMainWnd = &frame;
    // The control sits two levels below the frame, so holding back must cover nested windows, not
    // just direct children.
    TestChild child;
    ASSERT_TRUE(child.create(&frame, RECT { 0, 0, 100, 100 }));
    TestControl control;
    ASSERT_TRUE(control.create(&child, RECT { 0, 0, 10, 10 }));

    MessageRecorder recorder;
    ASSERT_TRUE(control.PostMessage(WM_NCPAINT, 1, 0));
    ASSERT_TRUE(control.PostMessage(WM_NCLBUTTONDOWN, 0, 0));
    ASSERT_TRUE(control.PostMessage(request, 0, 1));
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(control.m_hWnd), (std::vector<UINT> { request }));
    // Sent, the same message reaches the window.
    control.SendMessage(WM_NCPAINT, 1, 0);
    // SendMessage calls the window procedure without going through the queue, so pre-translation
    // has no chance to stop it.
    EXPECT_EQ(recorder.of(control.m_hWnd), (std::vector<UINT> { request, WM_NCPAINT }));
    app.m_pMainWnd = nullptr;
}

// A window running a modal loop that ends after a number of ticks.
class ModalWindow : public TestControl {
public:
    int ticks = 0;
    int ticksToRun = 3;

protected:
    void OnTimer(UINT_PTR id) override
    {
        // Ticks 1 and 2 leave the loop running; the third stops the timer, which would otherwise
        // go on ticking after the loop, and makes 7 the result of RunModalLoop.
        if (++ticks == ticksToRun) {
            KillTimer(id);
            EndModalLoop(7);
        }
    }
};

TEST_F(MfcMessageLoop, AModalLoopDispatchesTimersAndWindowMessagesAndKeepsThreadMessages)
{
    TestApp app;
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    app.m_pMainWnd = &frame;
    ModalWindow modal;
    ASSERT_TRUE(modal.create(&frame, RECT { 0, 0, 10, 10 }));

    // Posted ahead of the window message, so the modal loop has to get past it without taking it
    // or stopping at it.
    ASSERT_TRUE(PostThreadMessage(app.m_nThreadID, applicationMessage, 0, 99));
    ASSERT_TRUE(modal.PostMessage(request, 0, 1));
    ASSERT_EQ(modal.SetTimer(1, 10), 1u);
    EXPECT_EQ(modal.RunModalLoop(), 7);
    EXPECT_EQ(modal.ticks, 3);
    EXPECT_EQ(modal.requests, (std::vector<LPARAM> { 1 }));
    EXPECT_TRUE(app.threadMessages.empty());

    // The thread message waits for the main loop.
    MSG msg;
    // PM_NOREMOVE only looks, which leaves the message for PumpMessage to hand to
    // DispatchThreadMessageEx.
    ASSERT_TRUE(PeekMessage(&msg, HWND_THREAD_MESSAGES, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, applicationMessage);
    EXPECT_EQ(msg.lParam, 99);
    ASSERT_TRUE(app.PumpMessage());
    EXPECT_EQ(app.threadMessages, (std::vector<LPARAM> { 99 }));
    app.m_pMainWnd = nullptr;
}

TEST_F(MfcMessageLoop, AQuitEndsAModalLoopAndStaysForTheMainLoop)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    ModalWindow modal;
    ASSERT_TRUE(modal.create(&frame, RECT { 0, 0, 10, 10 }));
    PostQuitMessage(3);
    // -1 stands for a loop ended by a quit instead of EndModalLoop. The quit is still in the queue
    // afterwards with its code 3, so the outer loop ends as well.
    EXPECT_EQ(modal.RunModalLoop(), -1);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MfcMessageLoop, SentMessagesAreHandledAtOnceOnlyOnTheWindowsThread)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    TestControl control;
    ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));
    EXPECT_EQ(SendMessage(control.m_hWnd, request, 0, 5), 0);
    EXPECT_EQ(control.requests, (std::vector<LPARAM> { 5 }));
    MSG msg;
    // The request was handled inside the SendMessage call and never passed through the queue.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// Default processing of the messages the window classes leave to it.
class Answering : public TestControl {
public:
    LRESULT cursorAnswer = FALSE;
    int cursorAsks = 0;
    int wheels = 0;

protected:
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override
    {
        ++cursorAsks;
        return static_cast<BOOL>(cursorAnswer);
    }
    // Counts the wheel and still passes it on, so default processing runs as it would without the
    // count.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEWHEEL) {
            ++wheels;
        }
        return TestControl::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MfcMessageLoop, DefaultProcessingAsksTheParentForTheCursorPassesTheWheelUpAndClosesByDestroying)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    Answering parent;
    ASSERT_TRUE(parent.create(&frame, RECT { 0, 0, 100, 100 }));
    TestControl child;
    ASSERT_TRUE(child.create(&parent, RECT { 0, 0, 10, 10 }));

    // The parent says it set the cursor: the child's default answers handled.
    parent.cursorAnswer = TRUE;
    EXPECT_EQ(
        child.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(child.m_hWnd), MAKELPARAM(1, WM_MOUSEMOVE)), TRUE);
    parent.cursorAnswer = FALSE;
    EXPECT_EQ(
        child.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(child.m_hWnd), MAKELPARAM(1, WM_MOUSEMOVE)), FALSE);
    // One question for each of the two messages sent to the child, whatever the answer was.
    EXPECT_EQ(parent.cursorAsks, 2);

    // The high word of wParam holds the wheel distance, 120 for one notch. The child doesn't
    // handle it, so its default processing hands it to the parent.
    child.SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, MAKELPARAM(5, 5));
    EXPECT_EQ(parent.wheels, 1);

    EXPECT_EQ(child.DefWindowProc(WM_ERASEBKGND, 0, 0), 0); // nothing drawn
    child.SendMessage(WM_CLOSE);
    EXPECT_EQ(child.m_hWnd, nullptr);
}

TEST_F(MfcMessageLoop, TheFramesFirstShowActivatesTheApplication)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    EXPECT_FALSE(getApplicationActive());
    MessageRecorder recorder;
    frame.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(getApplicationActive());
    // The filter drops other messages in between, so only the order of these six matters: the
    // activation falls between the two position messages.
    const std::vector<UINT> shown = recorder.of(frame.m_hWnd,
        { WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_WINDOWPOSCHANGED });
    EXPECT_EQ(shown,
        (std::vector<UINT> {
            WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_WINDOWPOSCHANGED }));
    for (const Received& r : recorder.all()) {
        if (r.message == WM_ACTIVATEAPP) {
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(TRUE));
        }
    }
    EXPECT_EQ(frame.activations, 1);

    // Hidden and shown again: the application stays active.
    frame.ShowWindow(SW_HIDE);
    frame.ShowWindow(SW_SHOW);
    // Still 1: showing a window while the application is active is no new activation.
    EXPECT_EQ(frame.activations, 1);

    // The native window loses the focus and gets it back.
    setApplicationActive(false);
    EXPECT_EQ(frame.deactivations, 1);
    setApplicationActive(true);
    EXPECT_EQ(frame.activations, 2);

    // With its last top-level window gone, the application is inactive.
    frame.DestroyWindow();
    EXPECT_FALSE(getApplicationActive());
}

TEST_F(MfcMessageLoop, ChildWindowsAndShowingWithoutActivationLeaveTheApplicationAlone)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    TestControl control;
    ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));
    // Neither call activates: the control is not a top-level window, and SW_SHOWNA shows the frame
    // without activating it.
    control.ShowWindow(SW_SHOW);
    frame.ShowWindow(SW_SHOWNA);
    EXPECT_FALSE(getApplicationActive());
    EXPECT_EQ(frame.activations, 0);
}

TEST_F(MfcMessageLoop, FiltersSelectThreadMessagesOrOneWindow)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    TestControl a;
    TestControl b;
    ASSERT_TRUE(a.create(&frame, RECT { 0, 0, 10, 10 }));
    ASSERT_TRUE(b.create(&frame, RECT { 0, 0, 10, 10 }));
    ASSERT_TRUE(a.PostMessage(request, 0, 1));
    ASSERT_TRUE(b.PostMessage(request, 0, 2));
    // There is no application object here to supply m_nThreadID, so the thread id comes from
    // ensureMessageQueue.
    ASSERT_TRUE(PostThreadMessage(outside::win::ensureMessageQueue(), applicationMessage, 0, 3));

    MSG msg;
    // The window filter passes over the older message for `a`, which stays queued.
    ASSERT_TRUE(PeekMessage(&msg, b.m_hWnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.lParam, 2);
    ASSERT_TRUE(PeekMessage(&msg, HWND_THREAD_MESSAGES, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.lParam, 3);
    // The request to `a` is still waiting, but WM_USER + 1 lies above WM_TIMER and so outside the
    // range.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_TIMER, PM_REMOVE));
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, a.m_hWnd);
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_EQ(a.requests, (std::vector<LPARAM> { 1 }));
}

// A control whose handling of a request throws for the parameter 13.
class ThrowingControl : public TestControl {
public:
    struct Failure {
        LPARAM parameter;
    };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Thrown before the base class sees the message, so 13 never appears in `requests`.
        if (message == request && lParam == 13) {
            throw Failure { lParam };
        }
        return TestControl::WindowProc(message, wParam, lParam);
    }
};

// An application that keeps running after a message failed, and records
// what failed.
class ForgivingApp : public TestApp {
public:
    std::vector<LPARAM> failed;
    LRESULT ProcessWndProcException(std::exception_ptr exception, const MSG* msg) override
    {
        try {
            // An exception_ptr can be examined only by rethrowing it. A type other than Failure is
            // not caught here and leaves the function.
            std::rethrow_exception(exception);
        } catch (const ThrowingControl::Failure& failure) {
            EXPECT_EQ(msg->lParam, failure.parameter);
            failed.push_back(failure.parameter);
        }
        return 0;
    }
};

TEST_F(MfcMessageLoop, AMessageThatThrowsGoesToTheApplicationAndTheLoopsGoOn)
{
    ForgivingApp app;
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    app.m_pMainWnd = &frame;
    ThrowingControl control;
    ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));

    // The run loop: the message after the failed one arrives, the quit
    // ends the run as usual.
    app.afterIdle = [&] {
        control.PostMessage(request, 0, 12);
        control.PostMessage(request, 0, 13);
        control.PostMessage(request, 0, 14);
        PostQuitMessage(0);
    };
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(control.requests, (std::vector<LPARAM> { 12, 14 }));
    EXPECT_EQ(app.failed, (std::vector<LPARAM> { 13 }));

    // A pump and a modal loop alike.
    control.PostMessage(request, 0, 13);
    control.PostMessage(request, 0, 15);
    // The failed message counts as pumped, so 13 and 15 make two.
    EXPECT_EQ(pumpUntilIdle(), 2u);
    EXPECT_EQ(control.requests, (std::vector<LPARAM> { 12, 14, 15 }));
    ModalWindow modal;
    ASSERT_TRUE(modal.create(&frame, RECT { 0, 0, 10, 10 }));
    // The modal loop dispatches for the control as well as for its own window. This is the third
    // failure, after one in Run and one in the pump.
    control.PostMessage(request, 0, 13);
    ASSERT_EQ(modal.SetTimer(1, 10), 1u);
    EXPECT_EQ(modal.RunModalLoop(), 7);
    EXPECT_EQ(app.failed, (std::vector<LPARAM> { 13, 13, 13 }));

    // A message sent straight to the window throws to its sender.
    EXPECT_THROW(control.SendMessage(request, 0, 13), ThrowingControl::Failure);
    app.m_pMainWnd = nullptr;
}

TEST_F(MfcMessageLoop, WithoutAnOverrideAFailedMessageLeavesThePump)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    ThrowingControl control;
    ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));
    control.PostMessage(request, 0, 13);
    control.PostMessage(request, 0, 14);
    {
        CWinThread thread; // the thread object's own: the exception goes on
        // The message is off the queue before its handler throws, so the next PumpMessage gets 14
        // and not 13 again.
        EXPECT_THROW(thread.PumpMessage(), ThrowingControl::Failure);
        EXPECT_TRUE(thread.PumpMessage());
    }
    EXPECT_EQ(control.requests, (std::vector<LPARAM> { 14 }));
}

} // namespace
