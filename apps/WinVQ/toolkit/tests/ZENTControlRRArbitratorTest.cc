// The render thread: the counted lock, registration, passes with frozen,
// failing and ordinary views, the render lock held by the user-interface
// thread, the lock left free while the thread waits for the vertical blank,
// and shut-down. Runs the real thread (label tsan).

#include "ZENTRenderRequestTestSupport.h"

#include "ZENTVQControlRR.h"

#include "Display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

using namespace WinVQToolkitTest;

namespace {

class ZENTControlRRArbitratorTest : public RenderRequestFixture {
protected:
    ZENTControlRRArbitratorTest()
        : RenderRequestFixture(Thread::Real)
    {
    }
    void SetUp() override
    {
        RenderRequestFixture::SetUp();
        openScreen();
    }

    // Waits for a few whole passes of the thread.
    static void letPassesGo(std::uint64_t passes = 3)
    {
        const std::uint64_t start = arbitrator().getPassCount();
        EXPECT_TRUE(waitFor([&] { return arbitrator().getPassCount() >= start + passes + 1; }));
    }
};

TEST_F(ZENTControlRRArbitratorTest, CountedLockNestsAndRefusesOneUnlockTooMany)
{
    ZENTControlRRArbitrator arbitrator; // not started
    EXPECT_TRUE(arbitrator.getIsLocked());
    EXPECT_EQ(arbitrator.getLockCount(), 1u);
    arbitrator.lock(false);
    EXPECT_FALSE(arbitrator.getIsLocked());
    arbitrator.lock(true);
    arbitrator.lock(true);
    EXPECT_EQ(arbitrator.getLockCount(), 2u);
    arbitrator.lock(false);
    EXPECT_TRUE(arbitrator.getIsLocked());
    arbitrator.lock(false);
    EXPECT_FALSE(arbitrator.getIsLocked());
    EXPECT_FALSE(ZENTRenderRequestLock::getIsHeldByThisThread());
    try {
        arbitrator.lock(false);
        ADD_FAILURE() << "a third unlock was accepted";
    } catch (ZENTExceptionControlRRArbitratorAlreadyUnlocked* exception) {
        EXPECT_EQ(std::u16string(exception->getText()), u"ZENTExceptionControlRRArbitratorAlreadyUnlocked");
        delete exception;
    }
    EXPECT_EQ(arbitrator.getLockCount(), 0u);
}

TEST_F(ZENTControlRRArbitratorTest, RegistrationKeepsOrderAndIgnoresStrangers)
{
    ZENTControlRRArbitrator arbitrator;
    FilledView a, b, c, stranger;
    for (FilledView* view : { &a, &b, &c }) {
        arbitrator.registerControl(view);
    }
    arbitrator.unregisterControl(&stranger);
    ASSERT_EQ(arbitrator.getNumberOfControls(), 3u);
    arbitrator.unregisterControl(&a);
    ASSERT_EQ(arbitrator.getNumberOfControls(), 2u);
    EXPECT_EQ(arbitrator.getControl(0), &b);
    EXPECT_EQ(arbitrator.getControl(1), &c);
    EXPECT_EQ(arbitrator.getControl(2), nullptr);
}

TEST_F(ZENTControlRRArbitratorTest, NothingIsRenderedBeforeTheFirstUnlock)
{
    FilledView* view = addView(ZENTPoint2(10, 10), ZENTSize2(40, 30), red);
    view->setIsFrozen(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(view->m_draws, 0);
    EXPECT_EQ(view->m_ticks, 0); // the thread waits at the control
    ZENTControlRR::lockArbitrator(false);
    EXPECT_TRUE(waitFor([&] { return view->m_draws > 0 && arbitrator().getFlushCount() > 0; }));
    EXPECT_EQ(screenPixel(20, 20), red);
    ZENTControlRR::lockArbitrator(true);
}

TEST_F(ZENTControlRRArbitratorTest, WithoutViewsOrWithFrozenViewsNothingIsFlushed)
{
    ZENTControlRR::ensureArbitrator();
    ZENTControlRR::lockArbitrator(false);
    letPassesGo();
    EXPECT_EQ(arbitrator().getFlushCount(), 0u);

    FilledView* a = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red);
    FilledView* b = addView(ZENTPoint2(40, 0), ZENTSize2(20, 20), blue);
    letPassesGo();
    EXPECT_EQ(arbitrator().getFlushCount(), 0u);
    EXPECT_GT(a->m_ticks, 0); // frozen views are only ticked
    EXPECT_GT(b->m_ticks, 0);
    EXPECT_EQ(a->m_draws + b->m_draws, 0);
    ZENTControlRR::lockArbitrator(true);
}

TEST_F(ZENTControlRRArbitratorTest, AStoredSettingWithNoViewDoesNotHoldTheThreadAtTheLock)
{
    // Locked since it was made and never unlocked, as in a program without
    // views: a stored setting concerns no view, so the thread goes on with
    // its passes, and a thread that ends at the program's exit is not held.
    ZENTControlRR::ensureArbitrator();
    ASSERT_TRUE(arbitrator().getIsLocked());
    arbitrator().requestRenderForSetting(7);
    letPassesGo();
}

TEST_F(ZENTControlRRArbitratorTest, UnregisteringTheFirstKeepsTheOthersInOrder)
{
    ZENTControlRRArbitrator::setNumberOfPasses(4);
    FilledView* a = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red, "a");
    FilledView* b = addView(ZENTPoint2(40, 0), ZENTSize2(20, 20), blue, "b");
    FilledView* c = addView(ZENTPoint2(80, 0), ZENTSize2(20, 20), green, "c");
    for (FilledView* view : { a, b, c }) {
        view->m_live = true;
        view->setIsFrozen(false);
    }
    a->destroy(); // unregisters; the object stays for the fixture
    m_log.take();
    ZENTControlRR::lockArbitrator(false);
    letPassesGo();
    ZENTControlRR::lockArbitrator(true); // whole passes only from here
    const std::vector<std::string> drawn = m_log.take();
    ASSERT_GE(drawn.size(), 4u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i], i % 2 == 0 ? "b" : "c") << i;
    }
}

TEST_F(ZENTControlRRArbitratorTest, AFailingViewIsReportedOnceAndSkippedWhileOthersGoOn)
{
    FilledView* failing = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red, "failing");
    FilledView* good = addView(ZENTPoint2(40, 0), ZENTSize2(20, 20), blue, "good");
    failing->m_throws = true;
    failing->m_live = true;
    good->m_live = true;
    failing->setIsFrozen(false);
    good->setIsFrozen(false);
    outside::win::headless::takeMessageBoxRecords();
    ZENTControlRR::lockArbitrator(false);
    EXPECT_TRUE(waitFor([&] { return good->m_draws > 5; }));
    ZENTControlRR::lockArbitrator(true);
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("FilledViewFailure"), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(arbitrator().getIsControlActive(0));
    EXPECT_TRUE(arbitrator().getIsControlActive(1));
    EXPECT_EQ(failing->m_draws, 0);
    EXPECT_EQ(failing->m_ticks, 1);
    EXPECT_EQ(screenPixel(45, 5), blue);
}

TEST_F(ZENTControlRRArbitratorTest, TheErrorBoxIsShownFromTheRenderThreadWithTheLockLeft)
{
    // An installed form, as the windowed back end installs one, is called on
    // the render thread; while it is up the user-interface thread can take
    // the render lock (and would deadlock if the thread still held it).
    FilledView* failing = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red, "failing");
    failing->m_throws = true;
    failing->setIsFrozen(false);
    struct Shown {
        std::string text;
        std::thread::id thread;
        bool lockHeld = true;
        bool userInterfaceGotTheLock = false;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Shown> shown;
    bool boxUp = false;
    bool lockTaken = false;
    const auto previous
        = outside::win::setMessageBoxHandler([&](const std::string& text, const std::string&, std::uint32_t) {
              Shown box { text, std::this_thread::get_id(), ZENTRenderRequestLock::getIsHeldByThisThread() };
              std::unique_lock lock(mutex);
              boxUp = true;
              changed.notify_all();
              box.userInterfaceGotTheLock = changed.wait_for(lock, std::chrono::seconds(5), [&] { return lockTaken; });
              shown.push_back(box);
              return outside::win::idOk;
          });
    ZENTControlRR::lockArbitrator(false);
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return boxUp; }));
    }
    {
        ZENTRenderRequestLock renderLock;
        std::lock_guard lock(mutex);
        lockTaken = true;
        changed.notify_all();
    }
    EXPECT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return !shown.empty();
    }));
    ZENTControlRR::lockArbitrator(true);
    outside::win::setMessageBoxHandler(previous);

    std::lock_guard lock(mutex);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("FilledViewFailure"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].thread, std::this_thread::get_id());
    EXPECT_FALSE(shown[0].lockHeld);
    EXPECT_TRUE(shown[0].userInterfaceGotTheLock);
}

TEST_F(ZENTControlRRArbitratorTest, HoldingTheRenderLockKeepsTheThreadFromDrawing)
{
    FilledView* view = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red);
    view->setIsFrozen(false);
    ZENTControlRR::lockArbitrator(false);
    EXPECT_TRUE(waitFor([&] { return view->m_draws > 0; }));
    {
        ZENTRenderRequestLock lock; // as the internal-error report takes it
        const int draws = view->m_draws;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(view->m_draws, draws);
    }
    EXPECT_TRUE(waitFor([&] { return view->m_draws > 0; }));
    {
        ZENTVQControlRR::Lock lock;
        EXPECT_TRUE(ZENTRenderRequestLock::getIsHeldByThisThread());
        const int draws = view->m_draws;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(view->m_draws, draws);
    }
    ZENTControlRR::lockArbitrator(true);
}

// The vertical blank of a windowed desktop: it is seen only when the
// user-interface thread presents a frame, and a wait that sees no present
// gives up after 50 ms, as the windowed display does. It counts the waits
// that began with the render lock held by the waiting thread.
class PresentedBlankClock : public outside::display::VerticalBlankClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void sleepUntil(std::chrono::steady_clock::time_point) override
    {
        if (ZENTRenderRequestLock::getIsHeldByThisThread()) {
            ++m_waitsUnderLock;
        }
        ++m_waits;
        std::unique_lock lock(m_mutex);
        const std::uint64_t seen = m_presents;
        m_presented.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_presents > seen; });
    }
    // The user-interface thread's present.
    void present()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_presents;
        }
        m_presented.notify_all();
    }

    std::atomic<int> m_waits { 0 };
    std::atomic<int> m_waitsUnderLock { 0 };

private:
    std::mutex m_mutex;
    std::condition_variable m_presented;
    std::uint64_t m_presents = 0;
};

// A live scan: the thread flushes after every pass while the user-interface
// thread takes the counted lock for each setting and presents between
// them. Were the thread to wait for the blank with the render lock held,
// the user-interface thread could not present, every take would last the
// wait's whole patience and the settings would pile up.
TEST_F(ZENTControlRRArbitratorTest, TheUserInterfaceTakesTheLockWhileTheThreadWaitsForTheBlank)
{
    outside::display::Screen blanking = WinVQRenderTest::screen(); // the screen of SetUp, with a blank
    blanking.refreshHz = 60;
    configure({ blanking });
    const auto clock = std::make_shared<PresentedBlankClock>();
    outside::display::setVerticalBlankClock(clock);
    FilledView* view = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red);
    view->m_live = true;
    view->setIsFrozen(false);
    ZENTControlRRArbitrator::setNumberOfPasses(32); // as in a live scan
    ZENTControlRR::lockArbitrator(false);
    EXPECT_TRUE(waitFor([&] { return clock->m_waits > 2 && arbitrator().getFlushCount() > 2; }));

    std::vector<std::chrono::steady_clock::duration> takes;
    for (int i = 0; i < 20; ++i) {
        const auto asked = std::chrono::steady_clock::now();
        ZENTControlRR::lockArbitrator(true);
        takes.push_back(std::chrono::steady_clock::now() - asked);
        ZENTControlRR::lockArbitrator(false);
        clock->present();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::uint64_t flushes = arbitrator().getFlushCount();
    EXPECT_TRUE(waitFor([&] { return arbitrator().getFlushCount() > flushes + 2; })); // still flushing
    ZENTControlRR::lockArbitrator(true);
    outside::display::setVerticalBlankClock(nullptr);

    EXPECT_EQ(clock->m_waitsUnderLock, 0) << "of " << clock->m_waits << " waits";
    // Half the takes are quicker than half the wait's patience: a loaded
    // machine may slow some, a thread waiting under the lock slows them all.
    std::sort(takes.begin(), takes.end());
    EXPECT_LT(takes[takes.size() / 2], std::chrono::milliseconds(25))
        << std::chrono::duration_cast<std::chrono::milliseconds>(takes[takes.size() / 2]).count() << " ms";
}

// A scan has ended and the screen is drawn: idle turns of the thread
// render no view and present nothing, overlapping views included, until
// something asks; then only what was asked for is drawn.
TEST_F(ZENTControlRRArbitratorTest, AnUnchangedScreenCostsNoRenderAndNoFlush)
{
    ZENTControlRRArbitrator::setNumberOfPasses(32);
    FilledView* a = addView(ZENTPoint2(0, 0), ZENTSize2(60, 40), red, "a");
    FilledView* b = addView(ZENTPoint2(50, 30), ZENTSize2(60, 40), blue, "b"); // overlaps a
    FilledView* c = addView(ZENTPoint2(200, 0), ZENTSize2(20, 20), green, "c");
    for (FilledView* view : { a, b, c }) {
        view->setIsFrozen(false);
    }
    ZENTControlRR::lockArbitrator(false);
    EXPECT_TRUE(waitFor([&] { return a->m_draws > 0 && b->m_draws > 0 && c->m_draws > 0; }));
    letPassesGo();
    const std::uint64_t renders = arbitrator().getRenderCount();
    const std::uint64_t flushes = arbitrator().getFlushCount();
    const int ticks = a->m_ticks;
    letPassesGo(20);
    EXPECT_EQ(arbitrator().getRenderCount(), renders);
    EXPECT_EQ(arbitrator().getFlushCount(), flushes);
    EXPECT_GT(a->m_ticks, ticks); // still looked at, for live data
    EXPECT_EQ(screenPixel(55, 35), blue); // the later view stays on top

    // A change made under one view's lock by the user-interface thread
    // draws that view again, and no other.
    m_log.take();
    {
        ZENTControlRR::Lock lock(c);
    }
    EXPECT_TRUE(waitFor([&] { return arbitrator().getFlushCount() > flushes; }));
    letPassesGo();
    EXPECT_EQ(m_log.take(), std::vector<std::string> { "c" });
    // The render lock taken for no control, as a report takes it, asks for
    // nothing.
    {
        ZENTControlRR::Lock lock;
    }
    letPassesGo();
    EXPECT_TRUE(m_log.take().empty());
    // A committed setting, or the end of a counted hold, draws every view.
    const std::vector<std::function<void()>> askers { [] { ZENTRenderRequestLock::requestRenderAll(); },
        [] {
            ZENTControlRR::lockArbitrator(true);
            ZENTControlRR::lockArbitrator(false);
        } };
    for (const auto& ask : askers) {
        const std::uint64_t before = arbitrator().getRenderCount();
        ask();
        EXPECT_TRUE(waitFor([&] { return arbitrator().getRenderCount() >= before + 3; }));
        letPassesGo();
        EXPECT_EQ(m_log.take().size(), 3u);
    }
    ZENTControlRR::lockArbitrator(true);
}

// A view whose tick takes a while and records its start and end.
class SlowView : public FilledView {
public:
    void tick() override
    {
        ++m_started;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++m_ended;
    }
    std::atomic<int> m_started { 0 };
    std::atomic<int> m_ended { 0 };
};

TEST_F(ZENTControlRRArbitratorTest, DestroyingTheArbitratorWaitsForTheThreadsCycle)
{
    SlowView view;
    ZENTControlRR::lockArbitrator(false); // the shared arbitrator's hold
    auto arbitrator = std::make_unique<ZENTControlRRArbitrator>();
    arbitrator->registerControl(&view);
    arbitrator->setIsRunning(true);
    arbitrator->lock(false);
    EXPECT_TRUE(waitFor([&] { return view.m_started > 0; }));
    arbitrator.reset();
    EXPECT_EQ(view.m_started.load(), view.m_ended.load());
    const int ticks = view.m_ended;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(view.m_ended, ticks); // no cycle after the destructor returned
}

// The program's end: the user-interface thread holds the counted lock, so
// the thread waits for the render lock at its next control. Ending it must
// neither wait for ever on that lock nor let the thread tick a control
// again, since what the controls read is freed next.
TEST_F(ZENTControlRRArbitratorTest, EndingTheThreadWhileTheCountedLockIsHeldTicksNothingMore)
{
    SlowView view;
    ZENTControlRR::lockArbitrator(false); // the shared arbitrator's hold
    ZENTControlRRArbitrator arbitrator;
    arbitrator.registerControl(&view);
    arbitrator.setIsRunning(true);
    arbitrator.lock(false);
    EXPECT_TRUE(waitFor([&] { return view.m_started > 2; }));
    arbitrator.lock(true); // waits for the control being ticked
    const int ticks = view.m_started;
    EXPECT_EQ(view.m_ended.load(), ticks);
    // Time for the thread to come round to the lock at the control again
    // (a tick takes 5 ms, the pause between passes 1 ms).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    EXPECT_TRUE(arbitrator.endThread());
    EXPECT_TRUE(arbitrator.getHasFinished());
    EXPECT_EQ(view.m_started.load(), ticks);
    // The counted lock is as it was.
    EXPECT_EQ(arbitrator.getLockCount(), 1u);
    EXPECT_TRUE(ZENTRenderRequestLock::getIsHeldByThisThread());

    // An ended thread is not started again.
    arbitrator.setIsRunning(true);
    arbitrator.lock(false);
    EXPECT_FALSE(ZENTRenderRequestLock::getIsHeldByThisThread());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(view.m_started.load(), ticks);
    EXPECT_TRUE(arbitrator.endThread());
    arbitrator.lock(true);
    ZENTControlRR::lockArbitrator(true);
}

// A view that remembers the mark it last saw at the start of a tick.
class MarkSeeingView : public FilledView {
public:
    void tick() override
    {
        const int mark = m_mark.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        m_seen.store(mark);
    }
    std::atomic<int> m_mark { 0 };
    std::atomic<int> m_seen { -1 };
};

// The screen image is taken after waiting for a pass: that pass must have
// begun after the change, not merely ended after it.
TEST_F(ZENTControlRRArbitratorTest, WaitingForTheNextPassSeesEveryEarlierChange)
{
    MarkSeeingView view;
    ZENTControlRR::lockArbitrator(false); // the shared arbitrator's hold
    ZENTControlRRArbitrator arbitrator;
    arbitrator.registerControl(&view);
    // Not started: no thread to wait for.
    arbitrator.lock(false);
    auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(arbitrator.waitForNextPass(std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));

    arbitrator.setIsRunning(true);
    for (int mark = 1; mark <= 20; ++mark) {
        view.m_mark.store(mark);
        ASSERT_TRUE(arbitrator.waitForNextPass(std::chrono::seconds(30)));
        EXPECT_EQ(view.m_seen.load(), mark);
    }
    // Held by the counted lock: the thread cannot draw, and the wait says so
    // at once.
    arbitrator.lock(true);
    began = std::chrono::steady_clock::now();
    EXPECT_FALSE(arbitrator.waitForNextPass(std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
    arbitrator.lock(false);
    {
        ZENTRenderRequestLock held; // taken directly, as a box's caller may
        began = std::chrono::steady_clock::now();
        EXPECT_FALSE(arbitrator.waitForNextPass(std::chrono::seconds(5)));
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
    }
    EXPECT_TRUE(arbitrator.endThread());
    EXPECT_FALSE(arbitrator.waitForNextPass(std::chrono::seconds(5)));
    arbitrator.lock(true);
    ZENTControlRR::lockArbitrator(true);
}

} // namespace
