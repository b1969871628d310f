/*
 * Checks that a deferred message box stays silent until a timer tick, then shows its text once
 * with its lock held and leaves the timer list. The fixture installs a registry in which the box
 * finds test timers and a message box that notes the lock depth before passing the call on to the
 * platform box. Headless recording catches what is shown, and the tests tick the timers by hand
 * and take the records. The lock depth and its notes are globals, so SetUp clears them before each
 * test.
 */
#include "ZENTDeferredMessageBox.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTRenderLockHook.h"
#include "ZENTString.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTTestTimers.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace headless = outside::win::headless;

namespace {

// What the lock saw: how deep it was held whenever a box was shown.
int g_lockDepth = 0;
std::vector<int> g_depthWhileShown;

// Passed as the template argument, so the deferred box makes and drops it by itself. Copying is
// barred because a copy would be counted down without having been counted up.
class CountingLock {
public:
    CountingLock() { ++g_lockDepth; }
    ~CountingLock() { --g_lockDepth; }
    CountingLock(const CountingLock&) = delete;
    CountingLock& operator=(const CountingLock&) = delete;
};

class DepthRecordingMessageBox : public ZENTMessageBoxMFC {
public:
    std::uint32_t show(std::uint32_t style, const ZENTString& text) override
    {
        // The depth is noted before the base class shows the box, so an entry of 1 proves that the
        // lock was already held at the call.
        g_depthWhileShown.push_back(g_lockDepth);
        return ZENTMessageBoxMFC::show(style, text);
    }
};

class RefusingTimerFactory : public ZENTTimerFactory {
public:
    void addListener(ZENTTimerListener*) override { throw new ZENTExceptionTimerFactoryAddListenerFail; }
    void removeListener(ZENTTimerListener*) override { }
};

class ZENTDeferredMessageBoxTest : public ::testing::Test {
protected:
    ZENTDeferredMessageBoxTest()
    {
        WinVQTest::addTestTimerRows(m_registry);
        m_registry.add<ZENTMessageBox, DepthRecordingMessageBox>();
    }

    void SetUp() override
    {
        WinVQTest::resetTestTimers();
        headless::resetMessageBoxes();
        // The previous setting is kept so that TearDown can put it back for tests outside this
        // fixture.
        m_wasRecording = headless::setMessageBoxRecording(true);
        g_lockDepth = 0;
        g_depthWhileShown.clear();
    }
    void TearDown() override { headless::setMessageBoxRecording(m_wasRecording); }

    bool m_wasRecording = false;

    // Only what a deferred box asks for, so that the recording box is found.
    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

TEST_F(ZENTDeferredMessageBoxTest, ShowsItsTextOnceAtTheNextTickUnderTheLockAndGoes)
{
    // No delete follows: the box removes itself after its tick, and the later checks do not touch
    // the pointer.
    auto* box = new ZENTDeferredMessageBox<CountingLock>(ZENTMessageBox::styleWarning, ZENTString("Scan aborted. "));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty()) << "nothing is shown before the timer fires";
    ASSERT_TRUE(WinVQTest::getIsTimerListenerRegistered(box));
    EXPECT_EQ(WinVQTest::getTimerListenerPeriod(box), 1u);

    EXPECT_EQ(WinVQTest::tickTimers(), 1u);
    const auto records = headless::takeMessageBoxRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "Scan aborted. ");
    EXPECT_EQ(records[0].caption, "ZENTWinVQ");
    EXPECT_EQ(records[0].flags, ZENTMessageBoxMFC::flagsForStyle(ZENTMessageBox::styleWarning));
    EXPECT_EQ(g_depthWhileShown, std::vector<int> { 1 });
    EXPECT_EQ(g_lockDepth, 0) << "the lock is left once the box is gone";

    // It unregistered itself: a second tick shows nothing (and, under the
    // sanitizers, touches no freed object).
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty());
    EXPECT_EQ(WinVQTest::tickTimers(), 0u);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTDeferredMessageBoxTest, SeveralBoxesEachShowTheirOwnTextInOrder)
{
    new ZENTDeferredMessageBox<CountingLock>(ZENTMessageBox::styleInformation, ZENTString("first"));
    new ZENTDeferredMessageBox<CountingLock>(ZENTMessageBox::styleWarning, ZENTString("second"));
    // Five units against a period of 1 leave room for repeats, so two records prove that each box
    // fired once.
    WinVQTest::advanceTimers(5);
    const auto records = headless::takeMessageBoxRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "first");
    EXPECT_EQ(records[1].text, "second");
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty());
}

TEST_F(ZENTDeferredMessageBoxTest, ARefusedRegistrationThrowsAndShowsNothing)
{
    ZENTTestRegistry refusing;
    refusing.add<ZENTTimerFactory, RefusingTimerFactory>();
    WinVQTest::ScopedRegistry installed(&refusing);
    EXPECT_ZENT_THROW(
        (new ZENTDeferredMessageBox<CountingLock>(0, ZENTString("never"))), ZENTExceptionTimerFactoryAddListenerFail);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

// Below the toolkit the render lock is whatever the program installed.
int g_hookCalls = 0;
void countingHook(bool lock)
{
    // Taking adds 1 and leaving adds 100, so one sum tells them apart: a balanced pair gives 101,
    // two takes without a leave give 2.
    g_hookCalls += lock ? 1 : 100;
}

TEST_F(ZENTDeferredMessageBoxTest, TheRenderLockHookTakesTheInstalledLockOnlyWhenOneIsInstalled)
{
    g_hookCalls = 0;
    {
        ZENTRenderLockHook::Lock none;
    }
    EXPECT_EQ(g_hookCalls, 0);

    ZENTRenderLockHook::install(&countingHook);
    new ZENTDeferredMessageBox<ZENTRenderLockHook::Lock>(0, ZENTString("hooked"));
    WinVQTest::tickTimers();
    // The hook is global, so it is taken out before the checks and later tests run without it.
    ZENTRenderLockHook::install(nullptr);
    EXPECT_EQ(g_hookCalls, 101) << "taken once and left once";
    EXPECT_EQ(headless::takeMessageBoxRecords().size(), 1u);
}

} // namespace
