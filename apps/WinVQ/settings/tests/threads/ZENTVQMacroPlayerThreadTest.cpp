// The macro player's thread against the user-interface thread (the test's
// main thread), also run under ThreadSanitizer: the player builds settings
// from text while the user-interface thread registers states and commits
// settings, and the two meet in a message-box handshake. The clock runs
// twenty times fast so that the recorded pauses pass quickly.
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
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTimer.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQSetting.h"
#include "ZENTVQTestApplication.h"

#include "WinThreadMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace win = outside::win;

constexpr int speed = 20;

std::int64_t fastNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() * speed / 1000;
}

class FastSleeper : public ZENTSleeper {
public:
    void sleep(std::uint32_t milliseconds) override
    {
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
    bool hasElapsed(std::int32_t limit) override { return getElapsed() > limit; }
    std::int32_t getElapsed() override { return static_cast<std::int32_t>(fastNow() - m_start); }
    void getTimeStamp(ZENTString& out, int) override { out = ZENTString("12.12.2026.10.00.00.000"); }
    void wait(std::int32_t duration) override { FastSleeper().sleep(static_cast<std::uint32_t>(duration)); }

private:
    std::int64_t m_start;
};

std::string line(int instance, const std::string& name, const std::string& value)
{
    return "12/12/2026 10:00:00.000 debug MacroPlayer instance " + std::to_string(instance) + " setting \"" + name
        + "\" to \"" + value + "\"\n";
}

void playAgainstChangingStates();

TEST(ZENTVQMacroPlayerThreads, SettingsAreBuiltOnThePlayingThreadWhileStatesChange)
{
    try {
        playAgainstChangingStates();
    } catch (ZENTException* e) {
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
    {
        win::ThreadMessage m;
        while (win::peekMessage(m, true)) { }
    }
    ZENTVQTestApplication application(&registry);

    TestState shared { 1, "Shared", 1, 300 };
    shared.init();
    shared.store(ZENTVQSetting(1, 72, 10, 20.0), ZENTVQSetting(1, 172, 10, 0.0), ZENTVQSetting(1, 272, 10, 80.0));
    ZENTVQSetting(1, 72, 1, 0).setName(ZENTString("Gain"));
    // Made by the user-interface thread while the player already waits for it.
    TestState late { 1, "Late", 401, 499 };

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
    for (int attempt = 0; attempt < 20 && answer == 0; ++attempt) {
        answer = player->getMessageBoxAnswer(8, ZENTString("Go on?"));
    }
    EXPECT_EQ(answer, 1u);

    // Meanwhile states come and go and settings are committed here.
    std::size_t settings = 0;
    bool lateMade = false;
    for (int round = 0; round < 4000 && settings < 12; ++round) {
        TestState passing { 1, "Passing", 301, 399 };
        passing.init();
        shared.setSetting(ZENTVQSetting(1, 72, 10, double(round)));
        if (!lateMade && round == 20) {
            late.init();
            late.store(ZENTVQSetting(1, 410, 10, 1.0), ZENTVQSetting(1, 443, 10, 0.0), ZENTVQSetting(1, 476, 10, 9.0));
            ZENTVQSetting(1, 410, 1, 0).setName(ZENTString("Level"));
            lateMade = true;
        }
        application.processMessages();
        settings = application.getReceivedMessages().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    player->requestExit();
    thread.join();
    EXPECT_FALSE(player->isPlaying());
    application.processMessages();
    const auto& messages = application.getReceivedMessages();
    ASSERT_GE(messages.size(), 12u);
    auto* first = dynamic_cast<ZENTVQApplicationMessage*>(messages[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSetting().getSettingIndex(), 410);
    EXPECT_EQ(first->getSetting().getDouble(), 4.0);
    for (std::size_t i = 1; i < messages.size(); ++i) {
        auto* message = dynamic_cast<ZENTVQApplicationMessage*>(messages[i]);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getSetting().getSettingIndex(), 72);
        EXPECT_EQ(message->getSetting().getDouble(), 10.0 + double((i - 1) % 5));
    }
    player.reset();
}

} // namespace
