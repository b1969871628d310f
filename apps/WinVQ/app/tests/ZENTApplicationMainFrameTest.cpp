// The platform application object and the timer factory once a main frame
// exists: a headless main frame opened through the window stand-in becomes
// the main window, quit ends the stand-in's run loop through it, the idle
// action repaints it, and timer listeners tick from its window timers.
#include "ZENTFrameTestSupport.h"
#include "ZENTTestThrow.h"

#include "ZENTApplicationMessage.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTGizmo.h"
#include "ZENTTimerFactoryMFC.h"
#include "ZENTTimerListener.h"
#include "ZENTVQTestApplication.h"

#include "MfcTesting.h"
#include "MfcTypes.h"
#include "MfcWindows.h"
#include "MfcWnd.h"
#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQFrameTest;
namespace mfc = outside::mfc;
namespace win = outside::win;

// A parent window that counts how often it is drawn.
class CountingParentWindow : public ColouredParentWindow {
public:
    void draw(const ZENTDrawContext& context) override
    {
        // Counts first and then lets the base class draw, so the frame still paints as a coloured
        // one and the count includes a draw that is still under way.
        ++m_draws;
        ColouredParentWindow::draw(context);
    }
    // Opening and showing a frame may already draw it, so the tests set this back to 0 after
    // openMain before they count.
    int m_draws = 0;
};

// A gizmo whose handler is a plain gizmo handler, not a main frame.
class PlainHandlerGizmo : public ZENTGizmo {
public:
    // Hands out the address of the member, so the handler lives exactly as long as the gizmo and
    // the caller must not delete it.
    ZENTGizmoMessageHandler* getMessageHandler() override { return &m_handler; }
    ZENTGizmoMessageHandler m_handler;
};

// Counts its ticks, notes their thread, and runs what the test gives it on
// each tick.
class TickListener : public ZENTTimerListener {
public:
    explicit TickListener(std::uint32_t periodMs = 10)
        : m_periodMs(periodMs)
    {
    }
    void timerFired(const ZENTTimerEvent&) override
    {
        // The count goes up before m_onTick runs, so the action sees the number of the tick it
        // belongs to: 3 during the third tick.
        ++m_ticks;
        m_thread = std::this_thread::get_id();
        // An empty std::function throws when called, so a listener without an action only counts.
        if (m_onTick) {
            m_onTick();
        }
    }
    std::uint32_t getPeriod() override
    {
        // Counting the reads lets a test tell a registration that failed before asking for the
        // period (0 reads) from one that succeeded (1 read).
        ++m_periodReads;
        return m_periodMs;
    }
    std::uint32_t m_periodMs;
    int m_ticks = 0;
    int m_periodReads = 0;
    // Holds the "no thread" value until the first tick, so comparing it with a real thread also
    // fails if no tick came.
    std::thread::id m_thread;
    std::function<void()> m_onTick;
};

// The frame fixture with the platform application object of a test
// application (made on this thread, the user-interface thread).
class MainFrameFixture : public FrameFixture {
protected:
    MainFrameFixture()
    {
        // Added in the constructor so that both rows are in the registry before SetUp makes the
        // application, whose message handler has to be the platform class.
        m_registry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
        m_registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    }

    void SetUp() override
    {
        FrameFixture::SetUp();
        // The queue belongs to the thread and outlives a test; a leftover message would be the
        // first one that a later peekMessage returns.
        drainQueue();
        mfc::setApplicationActive(true);
        m_application = std::make_unique<ZENTVQTestApplication>();
        // The cast gives null if the application made another kind of handler, and the assertion
        // then stops the test before m_handler is used.
        m_handler = dynamic_cast<ZENTApplicationMessageHandlerMFC*>(m_application->getMessageHandler());
        ASSERT_NE(m_handler, nullptr);
    }

    void TearDown() override
    {
        // m_handler came from this application and must not be used from here on. The queue is
        // emptied afterwards because a test may end with a message still waiting, such as a quit
        // message it only peeked at.
        m_application.reset();
        drainQueue();
        FrameFixture::TearDown();
    }

    static void drainQueue() { WinVQTest::discardQueuedMessages(); }

    // A visible frame, the main window.
    template <typename W>::ZENTParentWindowMessageHandlerMFC* openMain(W& frame)
    {
        // The order matters: setMainWindow throws for a gizmo without a main frame, so the frame
        // is opened first. Pumping until idle lets the messages of opening and showing run out, so
        // that a test which then calls quit finds the quit message at the head of the queue.
        open(frame);
        frame.setIsVisible(true);
        pumpUntilIdle();
        m_handler->setMainWindow(&frame);
        return frameOf(frame);
    }

    std::unique_ptr<ZENTVQTestApplication> m_application;
    // Borrowed from m_application; the fixture never deletes it.
    ZENTApplicationMessageHandlerMFC* m_handler = nullptr;
};

class ZENTApplicationMessageHandlerMFCMainWindow : public MainFrameFixture { };

TEST_F(ZENTApplicationMessageHandlerMFCMainWindow, TheGizmosFrameBecomesThePlatformMainWindow)
{
    EXPECT_EQ(ZENTApplicationMessageHandlerMFC::getMainFrame(), nullptr);
    ColouredParentWindow frame;
    ::ZENTParentWindowMessageHandlerMFC* window = openMain(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_handler->getMainWindow(), &frame);
    EXPECT_EQ(m_handler->m_pMainWnd, window);
    EXPECT_EQ(mfc::AfxGetApp(), m_handler);
    EXPECT_EQ(ZENTApplicationMessageHandlerMFC::getMainFrame(), window);
}

TEST_F(ZENTApplicationMessageHandlerMFCMainWindow, AGizmoWithoutAMainFrameIsStoredButLeavesThePlatformMainWindow)
{
    ColouredParentWindow frame;
    ::ZENTParentWindowMessageHandlerMFC* window = openMain(frame);

    PlainHandlerGizmo withPlainHandler;
    ZENTGizmo withoutHandler;
    // Three ways to have no main frame: a handler of the wrong type, a gizmo with its default
    // handler, and no gizmo.
    ZENTGizmo* const cases[] = { &withPlainHandler, &withoutHandler, nullptr };
    for (ZENTGizmo* gizmo : cases) {
        // The gizmo is stored although the call throws, so afterwards the two records differ: in
        // the last round getMainWindow gives null while m_pMainWnd still points to the first
        // frame's window.
        EXPECT_ZENT_THROW(m_handler->setMainWindow(gizmo), ZENTInvalidParentWindowMessageHandlerException);
        EXPECT_EQ(m_handler->getMainWindow(), gizmo) << "the portable base keeps the gizmo";
        EXPECT_EQ(m_handler->m_pMainWnd, window) << "the platform's main window stays";
    }
}

TEST_F(ZENTApplicationMessageHandlerMFCMainWindow, TheFirstIdleMomentRepaintsTheMainWindowOnceUntilAKindOneMessage)
{
    CountingParentWindow frame;
    openMain(frame);
    frame.m_draws = 0;

    EXPECT_FALSE(m_handler->onIdle(0));
    EXPECT_EQ(frame.m_draws, 1);
    EXPECT_TRUE(m_handler->getIsIdleDone());
    // The done flag decides, not the idle count: once it is set, a new idle period starting at 0
    // does not repaint either.
    EXPECT_FALSE(m_handler->onIdle(1));
    EXPECT_FALSE(m_handler->onIdle(0));
    EXPECT_EQ(frame.m_draws, 1) << "later idle moments do nothing";

    // An idle-kind message clears the done flag, so one more repaint is due: the total goes from 1
    // to 2, and the following onIdle(1) leaves it there.
    auto* rearm = new ZENTApplicationMessage;
    rearm->setKind(ZENTApplicationMessage::kindIdle);
    m_handler->onThreadMessage(0, rearm);
    EXPECT_FALSE(m_handler->getIsIdleDone());
    m_handler->onIdle(0);
    EXPECT_EQ(frame.m_draws, 2);
    m_handler->onIdle(1);
    EXPECT_EQ(frame.m_draws, 2);
}

TEST_F(ZENTApplicationMessageHandlerMFCMainWindow, QuitPostsTheQuitMessageToTheMainWindow)
{
    ColouredParentWindow frame;
    ::ZENTParentWindowMessageHandlerMFC* window = openMain(frame);
    m_handler->quit();
    win::ThreadMessage posted;
    // Passing true takes the message out of the queue, while false, used in the pumping test
    // below, only looks at it.
    ASSERT_TRUE(win::peekMessage(posted, true));
    EXPECT_EQ(posted.message, win::messageQuit);
    EXPECT_EQ(posted.window, static_cast<void*>(window->GetSafeHwnd()));
    EXPECT_EQ(posted.wParam, 0u);
    EXPECT_EQ(posted.lParam, 0);
}

TEST_F(ZENTApplicationMessageHandlerMFCMainWindow, ADeletedFrameIsNoLongerTheMainWindowAndQuitGoesToTheThread)
{
    {
        // The inner block deletes the frame while the application lives on, so the frame's
        // destruction has to clear m_pMainWnd or a dangling pointer would remain.
        ColouredParentWindow frame;
        openMain(frame);
        ASSERT_NE(ZENTApplicationMessageHandlerMFC::getMainFrame(), nullptr);
    }
    EXPECT_EQ(m_handler->m_pMainWnd, nullptr);
    EXPECT_EQ(ZENTApplicationMessageHandlerMFC::getMainFrame(), nullptr);
    // Destroying the window may leave messages behind; they are dropped so that the next one read
    // is the quit message.
    drainQueue();
    m_handler->quit();
    win::ThreadMessage posted;
    ASSERT_TRUE(win::peekMessage(posted, true));
    EXPECT_EQ(posted.message, win::messageQuit);
    EXPECT_EQ(posted.window, nullptr);
    // The quit message was already taken out above, so it is the missing main window that ends
    // this run and not a waiting quit.
    EXPECT_EQ(m_handler->Run(), 0) << "without a main window the run ends at once";
}

TEST_F(ZENTApplicationMessageHandlerMFCMainWindow, TheRunLoopDeliversTicksAndMessagesUntilQuitAndEndsWithZero)
{
    CountingParentWindow frame;
    openMain(frame);
    frame.m_draws = 0;
    auto* waiting = new ZENTApplicationMessage;
    waiting->setKind(ZENTApplicationMessage::kindApplication);
    waiting->post();

    // The third tick quits the application from inside the loop.
    TickListener listener;
    // Testing for exactly 3 makes the listener quit once. Run must then return before a fourth
    // tick arrives, which the count checked after it confirms.
    listener.m_onTick = [&] {
        if (listener.m_ticks == 3) {
            m_application->quit();
        }
    };
    ::ZENTTimerFactoryMFC timers;
    timers.addListener(&listener);

    EXPECT_EQ(m_handler->Run(), 0);
    EXPECT_EQ(listener.m_ticks, 3);
    ASSERT_EQ(m_application->getReceivedMessages().size(), 1u);
    // Compares pointers: the application receives the very object that was posted, not a copy.
    EXPECT_EQ(m_application->getReceivedMessages()[0], waiting);
    EXPECT_EQ(frame.m_draws, 1) << "the idle action repainted the main window once";
    EXPECT_TRUE(mfc::IsWindow(frameOf(frame)->GetSafeHwnd())) << "quitting leaves the frame";
    // The frame keeps the listener's address in its timer table. Locals are destroyed in reverse
    // order, so the listener would go before the frame and has to be taken out first.
    timers.removeListener(&listener);
}

TEST_F(ZENTApplicationMessageHandlerMFCMainWindow, PumpingMessagesDispatchesTheFramesTicksAndStopsAtQuit)
{
    ColouredParentWindow frame;
    ::ZENTParentWindowMessageHandlerMFC* window = openMain(frame);
    TickListener listener;
    ::ZENTTimerFactoryMFC timers;
    timers.addListener(&listener);
    // The first listener of a frame gets identifier 1, so this posted timer message reaches it
    // without waiting for its period to pass.
    window->PostMessage(mfc::WM_TIMER, 1, 0);
    EXPECT_TRUE(m_handler->pumpMessages());
    EXPECT_EQ(listener.m_ticks, 1);

    m_handler->quit();
    // Pumping returns false at a quit message and leaves it queued, so an outer run loop still
    // sees it and ends too.
    EXPECT_FALSE(m_handler->pumpMessages());
    win::ThreadMessage left;
    ASSERT_TRUE(win::peekMessage(left, false)) << "the quit message waits for the outer loop";
    EXPECT_EQ(left.message, win::messageQuit);
    timers.removeListener(&listener);
}

// Within this namespace the fixture's name hides the platform class of the same name, which is why
// the tests write the class with a leading "::".
class ZENTTimerFactoryMFC : public MainFrameFixture { };

TEST_F(ZENTTimerFactoryMFC, WithoutAMainFrameAddingFailsAndRemovingDoesNothing)
{
    ::ZENTTimerFactoryMFC timers;
    TickListener listener;
    EXPECT_ZENT_THROW(timers.addListener(&listener), ZENTExceptionTimerFactoryAddListenerFail);
    // The search for the main frame fails before the listener is asked for its period.
    EXPECT_EQ(listener.m_periodReads, 0);
    timers.removeListener(&listener);

    // A frame that is not the main window does not take listeners either.
    ColouredParentWindow frame;
    open(frame);
    // Opening alone is not enough: the factory looks for the application's main window, and
    // setMainWindow was not called for this frame.
    EXPECT_ZENT_THROW(timers.addListener(&listener), ZENTExceptionTimerFactoryAddListenerFail);
    EXPECT_EQ(frameOf(frame)->getNumberOfTimers(), 0u);
}

TEST_F(ZENTTimerFactoryMFC, ListenersGetIdentifiersThatAreNotReusedAndEveryFactoryServesTheSameTable)
{
    ColouredParentWindow frame;
    ::ZENTParentWindowMessageHandlerMFC* window = openMain(frame);
    ::ZENTTimerFactoryMFC first;
    ::ZENTTimerFactoryMFC second;
    TickListener one;
    TickListener two;
    // A minute's period: only the posted tick reaches it, however slow the
    // machine.
    TickListener three(60000);
    TickListener stranger;

    first.addListener(&one);
    second.addListener(&two);
    ASSERT_EQ(window->getNumberOfTimers(), 2u);
    EXPECT_EQ(window->getTimerIdentifier(0), 1u);
    EXPECT_EQ(window->getTimerIdentifier(1), 2u);
    EXPECT_EQ(one.m_periodReads, 1) << "the period is read once, at registration";

    // The second factory removes what the first one added, since the table belongs to the frame.
    // The entries move up but keep their identifiers: "two" goes from index 1 to 0 and stays 2,
    // and "three" gets 3 rather than the freed 1.
    second.removeListener(&one);
    second.removeListener(&stranger); // never added: nothing
    first.addListener(&three);
    ASSERT_EQ(window->getNumberOfTimers(), 2u);
    EXPECT_EQ(window->getTimerListener(0), &two);
    EXPECT_EQ(window->getTimerIdentifier(0), 2u);
    EXPECT_EQ(window->getTimerListener(1), &three);
    EXPECT_EQ(window->getTimerIdentifier(1), 3u);

    // The removed listener's timer no longer ticks anybody.
    window->PostMessage(mfc::WM_TIMER, 1, 0);
    // Identifier 3 is still in the table, so this one message accounts for the single tick
    // expected of "three".
    window->PostMessage(mfc::WM_TIMER, 3, 0);
    pumpUntilIdle();
    EXPECT_EQ(one.m_ticks, 0);
    EXPECT_EQ(three.m_ticks, 1);
    EXPECT_EQ(three.m_thread, std::this_thread::get_id());
    first.removeListener(&two);
    first.removeListener(&three);
    EXPECT_EQ(window->getNumberOfTimers(), 0u);
}

TEST_F(ZENTTimerFactoryMFC, ARefusedTimerStopThrowsAndKeepsTheListener)
{
    ColouredParentWindow frame;
    ::ZENTParentWindowMessageHandlerMFC* window = openMain(frame);
    ::ZENTTimerFactoryMFC timers;
    TickListener listener;
    timers.addListener(&listener);
    // The window timer is gone behind the frame's back: the platform
    // refuses to stop it.
    ASSERT_TRUE(window->KillTimer(1));
    EXPECT_ZENT_THROW(timers.removeListener(&listener), ZENTExceptionTimerFactoryRemoveListenerFail);
    // The entry is dropped only when the platform stops the timer, so after the refusal the table
    // still lists the listener at index 0.
    ASSERT_EQ(window->getNumberOfTimers(), 1u);
    EXPECT_EQ(window->getTimerListener(0), &listener);
}

TEST_F(ZENTTimerFactoryMFC, AListenerTicksOnTheUserInterfaceThreadAtItsPeriod)
{
    ColouredParentWindow frame;
    openMain(frame);
    ::ZENTTimerFactoryMFC timers;
    TickListener fast(20);
    TickListener slow(60000);
    timers.addListener(&fast);
    timers.addListener(&slow);
    // The stand-in's window timers run on the steady clock: a bounded pump
    // instead of a sleep.
    pumpFor(std::chrono::milliseconds(130));
    // A busy machine may delay or merge timer ticks, so only one is demanded.
    EXPECT_GE(fast.m_ticks, 1);
    // 130 ms hold six whole periods of 20 ms; the seventh tick is allowed for a pump that ends a
    // little late.
    EXPECT_LE(fast.m_ticks, 7) << "no more than one tick per period";
    EXPECT_EQ(fast.m_thread, std::this_thread::get_id());
    EXPECT_EQ(slow.m_ticks, 0);
    timers.removeListener(&fast);
    const int ticks = fast.m_ticks;
    // Two more periods of 20 ms fit into this wait, so a timer that was still running would show
    // in the count.
    pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(fast.m_ticks, ticks) << "a removed listener does not tick";
    timers.removeListener(&slow);
}

} // namespace

} // namespace WINVQ_TEST_FILE
