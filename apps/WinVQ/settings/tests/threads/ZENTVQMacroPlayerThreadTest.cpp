// The macro player's thread against the user-interface thread (the test's
// main thread), also run under ThreadSanitizer: the player builds settings
// from text while the user-interface thread registers states and commits
// settings, and the two meet in a message-box handshake. The clock runs
// twenty times fast so that the recorded pauses pass quickly, except in the
// tests of a long pause, which run on the real clock.
#include "ZENTVQMacroPlayerSingleton.h"

#include "../SettingsTestStates.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSleeper.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTimer.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQSetting.h"
#include "ZENTVQTestApplication.h"

#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace win = outside::win;

// The timer and the sleeper below must both use this factor, or the pauses slept would not match
// the time measured.
constexpr int speed = 20;

std::int64_t fastNow()
{
    using namespace std::chrono;
    // Scales microseconds before dividing, so little is lost to rounding: 50 real milliseconds are
    // 50000 * 20 / 1000 = 1000 on this clock.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() * speed / 1000;
}

class FastSleeper : public ZENTSleeper {
public:
    void sleep(std::uint32_t milliseconds) override
    {
        // Widened to 64 bits before multiplying, as a 32-bit product would wrap beyond about 4.29
        // million milliseconds. One recorded millisecond becomes 50 real microseconds.
        std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(milliseconds) * 1000 / speed));
    }
};

class FastTimer : public ZENTTimer {
public:
    FastTimer()
        : ZENTTimer(0)
        , m_start(fastNow())
    {
    }
    void reset() override { m_start = fastNow(); }
    // Strictly greater: at exactly the limit the time has not elapsed yet.
    bool hasElapsed(std::int32_t limit) override { return getElapsed() > limit; }
    std::int32_t getElapsed() override { return static_cast<std::int32_t>(fastNow() - m_start); }
    void getTimeStamp(ZENTString& out, int) override { out = ZENTString("12.12.2026.10.00.00.000"); }
    void wait(std::int32_t duration) override { FastSleeper().sleep(static_cast<std::uint32_t>(duration)); }

private:
    std::int64_t m_start;
};

// Builds one macro line. All of them carry the same time, so no recorded pause lies between two
// such lines.
std::string line(int instance, const std::string& name, const std::string& value)
{
    return "12/12/2026 10:00:00.000 debug MacroPlayer instance " + std::to_string(instance) + " setting \"" + name
        + "\" to \"" + value + "\"\n";
}

void playAgainstChangingStates();

using Clock = std::chrono::steady_clock;

// The player's mutex with a record of how long each lock waited, and on
// which thread.
class TimedMutex : public ZENTMutexMFC {
public:
    struct Wait {
        std::thread::id thread;
        Clock::duration waited;
    };
    // Static, like the list it protects: the player gets its mutex through the registry, so the
    // test has no object to ask and reads one list shared by all TimedMutex objects.
    static std::mutex& guard()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<Wait>& waits()
    {
        static std::vector<Wait> list;
        return list;
    }
    void lock(std::int32_t timeoutMs) override
    {
        const Clock::time_point asked = Clock::now();
        ZENTMutexMFC::lock(timeoutMs);
        std::lock_guard<std::mutex> hold(guard());
        // Runs with the player's mutex already held, so the figure covers the whole wait for it
        // plus the short one for guard(). A lock that throws leaves no entry.
        waits().push_back({ std::this_thread::get_id(), Clock::now() - asked });
    }
};

class RealTimer : public ZENTTimerMFC {
public:
    RealTimer()
        : ZENTTimerMFC(0)
    {
    }
};

// A player on the real clock whose macro pauses 3000 ms before its second
// line, which answers a box; the playing thread plays the two lines.
class LongPause {
public:
    LongPause()
    {
        m_registry.add<ZENTTimer, RealTimer>();
        m_registry.add<ZENTSleeper, ZENTSleeperMFC>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        // The one replacement in this registry that measures; the rest of the player runs on the
        // real classes.
        m_registry.add<ZENTMutex, TimedMutex>();
        m_registry.add<ZENTSystemInfo, ZENTSystemInfoMFC>();
        m_registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_registry.add<ZENTDebugger, ZENTDebuggerMFC>();
        m_registry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
        m_registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
        // Messages left by an earlier test would otherwise be counted as this player's.
        WinVQTest::discardQueuedMessages();
        m_application = std::make_unique<ZENTVQTestApplication>(&m_registry);
        m_shared.init();
        // The block 1 to 300 has n = 100, so the bounds of 72 are at 172 and 272.
        m_shared.store(ZENTVQSetting(1, 72, 10, 20.0), ZENTVQSetting(1, 172, 10, 0.0), ZENTVQSetting(1, 272, 10, 80.0));
        ZENTVQSetting(1, 72, 1, 0).setName(ZENTString("Gain"));
        {
            std::lock_guard<std::mutex> hold(TimedMutex::guard());
            // The list outlives each LongPause, so waits of an earlier run are dropped before this
            // player exists.
            TimedMutex::waits().clear();
        }
        m_player = std::make_unique<ZENTVQMacroPlayerSingleton>();
        const std::string text = "first\n" + line(1, "Shared.Gain", "1")
            + "12/12/2026 10:00:03.000 debug MacroPlayer instance 0 setting \"MessageBox.Go on?:8\" to \"6\"\n";
        m_player->setMacroText(text.data(), text.size());
        m_player->setPlaying(true);
        // Started last, because the thread uses the player at once; the text and the playing state
        // must be set by then.
        m_thread = std::thread([this] {
            m_player->playNextLine();
            m_player->playNextLine();
        });
    }
    ~LongPause()
    {
        // A test may have joined the thread already. Otherwise it has to end here, before the
        // player it uses is destroyed.
        if (m_thread.joinable()) {
            m_thread.join();
        }
        m_player.reset();
        // Handles what the player still posted while the application is there to receive it.
        m_application->processMessages();
        m_application.reset();
    }

    // Waits for the first line's setting: the 3000 ms pause has begun.
    Clock::time_point waitForThePause()
    {
        // Polls for about three seconds at least, then gives up, so a player that never plays its
        // line fails the check below instead of hanging the test.
        for (int i = 0; i < 3000; ++i) {
            m_application->processMessages();
            if (!m_application->getReceivedMessages().empty()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(m_application->getReceivedMessages().size(), 1u);
        return Clock::now();
    }

    // The longest wait for the mutex on the given thread.
    static Clock::duration longestWaitOn(std::thread::id thread)
    {
        std::lock_guard<std::mutex> hold(TimedMutex::guard());
        Clock::duration longest {};
        bool seen = false;
        for (const auto& wait : TimedMutex::waits()) {
            if (wait.thread == thread) {
                longest = std::max(longest, wait.waited);
                seen = true;
            }
        }
        // Without this a thread that never locked the mutex would report a wait of zero and pass.
        EXPECT_TRUE(seen);
        return longest;
    }

    // Declared before m_scoped, which keeps its address, and therefore destroyed after it.
    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    WinVQTest::ScopedRegistry m_scoped { &m_registry };
    std::unique_ptr<ZENTVQTestApplication> m_application;
    TestState m_shared { 1, "Shared", 1, 300 };
    std::unique_ptr<ZENTVQMacroPlayerSingleton> m_player;
    std::thread m_thread;
};

// The box is the program's message box, headless as the tests run: the line
// the player pauses before is its answer, so it waits for it.
TEST(ZENTVQMacroPlayerThreads, ABoxAskedDuringAPauseTakesTheMutexAtOnceAndTheLineAfterIt)
{
    LongPause run;
    const Clock::time_point pauseBegan = run.waitForThePause();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::uint32_t answer = 0;
    std::thread::id boxThread;
    ZENTMessageBoxMacroHook::setHook(run.m_player.get());
    // Drops records of earlier boxes, so that the empty list at the end speaks for this box alone.
    win::headless::takeMessageBoxRecords();
    // The box gets a thread of its own so that its waits can be told apart by thread id. Both
    // captured results are read only after the join.
    std::thread box([&] {
        boxThread = std::this_thread::get_id();
        answer = ZENTSmartPointer2<ZENTMessageBox>(createFromClassFactory<ZENTMessageBox>(globalClassFactory))
                     ->show(8, ZENTString("Go on?"));
    });
    box.join();
    ZENTMessageBoxMacroHook::setHook(nullptr);
    // If the player kept its mutex through the pause, this wait would be near 2900 ms.
    EXPECT_LT(LongPause::longestWaitOn(boxThread), std::chrono::milliseconds(50));
    // Asked 2900 ms before its line, the box still got its recorded answer.
    EXPECT_EQ(answer, 6u);
    // The start was noted slightly after the pause began, so the bound stays 100 ms below the full
    // 3000.
    EXPECT_GE(Clock::now() - pauseBegan, std::chrono::milliseconds(2900));
    // No record means that the macro answered and no box was shown.
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

TEST(ZENTVQMacroPlayerThreads, ExitDuringAPauseReturnsAtOnceAndEndsThePlayingThread)
{
    LongPause run;
    const Clock::time_point pauseBegan = run.waitForThePause();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Clock::time_point asked = Clock::now();
    run.m_player->requestExit();
    EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(50));
    run.m_thread.join();
    // Well under the 3000 ms pause, so the thread must have been woken and did not sleep to the
    // end.
    EXPECT_LT(Clock::now() - pauseBegan, std::chrono::milliseconds(2000));
    // The box of the line after the pause is not answered from it.
    EXPECT_EQ(run.m_player->getMessageBoxAnswer(8, ZENTString("Go on?")), 0u);
}

TEST(ZENTVQMacroPlayerThreads, SettingsAreBuiltOnThePlayingThreadWhileStatesChange)
{
    try {
        playAgainstChangingStates();
    } catch (ZENTException* e) {
        // Copied before the delete, since the text belongs to the exception. The delete comes
        // before FAIL, which returns from the test.
        const std::u16string text = e->getText();
        delete e;
        FAIL() << std::string(text.begin(), text.end());
    }
}

void playAgainstChangingStates()
{
    ZENTTestRegistry registry(ZENTTestRegistry::Rows::None);
    registry.add<ZENTTimer, FastTimer>();
    registry.add<ZENTSleeper, FastSleeper>();
    registry.add<ZENTFile, ZENTFileMFC>();
    registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
    registry.add<ZENTMutex, ZENTMutexMFC>();
    registry.add<ZENTSystemInfo, ZENTSystemInfoMFC>();
    registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
    registry.add<ZENTDebugger, ZENTDebuggerMFC>();
    registry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
    registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    WinVQTest::ScopedRegistry scoped(&registry);
    WinVQTest::discardQueuedMessages();
    ZENTVQTestApplication application(&registry);

    TestState shared { 1, "Shared", 1, 300 };
    shared.init();
    shared.store(ZENTVQSetting(1, 72, 10, 20.0), ZENTVQSetting(1, 172, 10, 0.0), ZENTVQSetting(1, 272, 10, 80.0));
    ZENTVQSetting(1, 72, 1, 0).setName(ZENTString("Gain"));
    // Made by the user-interface thread while the player already waits for it.
    TestState late { 1, "Late", 401, 499 };

    // The box answer and the Level line stand before the loop mark, so they are played once; only
    // the five Gain lines, 10 to 14, repeat.
    std::string text
        = "first\n" + line(0, "MessageBox.Go on?:8", "1") + line(1, "Late.Level", "4") + "***Loop To Here***\n";
    for (int i = 0; i < 5; ++i) {
        text += line(1, "Shared.Gain", std::to_string(10 + i));
    }
    auto player = std::make_unique<ZENTVQMacroPlayerSingleton>();
    player->setMacroText(text.data(), text.size());
    player->setPlaying(true);
    std::thread thread([&player] { player->run(); });

    // The box asks until the player offers its answer.
    std::uint32_t answer = 0;
    // An answer of 0 means that none was offered yet. The number of attempts is limited so that a
    // silent player cannot hang the test.
    for (int attempt = 0; attempt < 20 && answer == 0; ++attempt) {
        answer = player->getMessageBoxAnswer(8, ZENTString("Go on?"));
    }
    EXPECT_EQ(answer, 1u);

    // Meanwhile states come and go and settings are committed here.
    std::size_t settings = 0;
    bool lateMade = false;
    // Twelve messages are one Level and eleven Gain settings, enough to go through the five looped
    // lines twice and begin a third time.
    for (int round = 0; round < 4000 && settings < 12; ++round) {
        // Registers and leaves again in every round, so the registry keeps changing while the
        // player looks up names in it.
        TestState passing { 1, "Passing", 301, 399 };
        passing.init();
        // Overwrites the stored Gain with the round number; the messages checked below must still
        // carry the macro's own values.
        shared.setSetting(ZENTVQSetting(1, 72, 10, double(round)));
        // Waits for the second round, so that the player meets a name no state holds yet.
        if (!lateMade && round == 1) {
            late.init();
            // The block 401 to 499 has n = 33, which puts the bounds of 410 at 443 and 476.
            late.store(ZENTVQSetting(1, 410, 10, 1.0), ZENTVQSetting(1, 443, 10, 0.0), ZENTVQSetting(1, 476, 10, 9.0));
            ZENTVQSetting(1, 410, 1, 0).setName(ZENTString("Level"));
            lateMade = true;
        }
        application.processMessages();
        settings = application.getReceivedMessages().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Must come before the join: the macro loops, so the thread does not end by itself.
    player->requestExit();
    thread.join();
    EXPECT_FALSE(player->isPlaying());
    // Collects what the player posted between the last round and its exit.
    application.processMessages();
    const auto& messages = application.getReceivedMessages();
    ASSERT_GE(messages.size(), 12u);
    auto* first = dynamic_cast<ZENTVQApplicationMessage*>(messages[0]);
    ASSERT_NE(first, nullptr);
    // The box line sends no setting, so Level comes first.
    EXPECT_EQ(first->getSetting().getSettingIndex(), 410);
    EXPECT_EQ(first->getSetting().getDouble(), 4.0);
    for (std::size_t i = 1; i < messages.size(); ++i) {
        auto* message = dynamic_cast<ZENTVQApplicationMessage*>(messages[i]);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getSetting().getSettingIndex(), 72);
        // Messages 1 to 5 carry 10 to 14 and message 6 starts again at 10, so a lost, doubled or
        // reordered line breaks the sequence.
        EXPECT_EQ(message->getSetting().getDouble(), 10.0 + double((i - 1) % 5));
    }
    // Destroyed by hand while the application, the states and the registry still exist.
    player.reset();
}

} // namespace
