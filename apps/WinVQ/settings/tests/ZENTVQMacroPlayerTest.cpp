// The macro player on a test clock: reading macro files, the timing of the
// lines, the loop, the handshakes with the user-interface side, mouse
// actions, the restore of the default files, and recording.
#include "ZENTVQMacroPlayerSingleton.h"

#include "MacroPlayerTestClock.h"
#include "SettingsTestStates.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutexMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQTestApplication.h"

#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace win = outside::win;

// The search moves on by one character after each hit, so overlapping occurrences count too.
std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string narrow(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// A macro line as the system log writes it.
std::string line(const std::string& time, int instance, const std::string& name, const std::string& value)
{
    // Nothing is escaped here, so names and values passed in must hold no quotes or line breaks.
    // The date is the same for all lines; tests vary the time alone.
    return "12/12/2026 " + time + " debug MacroPlayer instance " + std::to_string(instance) + " setting \"" + name
        + "\" to \"" + value + "\"\r\n";
}

// Sets up a macro player that needs neither real waiting nor a real user. The registry starts
// empty and gets the test clock's timer and sleeper, so pauses are listed in
// MacroTestClock::sleeps(), while played settings and mouse actions travel as messages to
// m_application. A test loads a text with play(), then calls run() for the whole thread loop or
// playNextLine() for single steps, and looks at received() or receivedGains() afterwards.
class MacroPlayerFixture : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        // Macro records are written at debug level, so the file must take that level for the
        // recording tests to find them.
        useSysLogSection("LogToFile = \"debug\"\nLogToDebugger = \"none\"");
        MacroTestClock::reset();
        m_registry.add<ZENTTimer, MacroTestTimer>();
        m_registry.add<ZENTSleeper, MacroTestSleeper>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry.add<ZENTMutex, ZENTMutexMFC>();
        m_registry.add<ZENTSystemInfo, ZENTSystemInfoMFC>();
        m_registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_registry.add<ZENTDebugger, ZENTDebuggerMFC>();
        m_registry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
        m_registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
        // Installed when all rows are in place and before the application, the state and the
        // player are made, so that whatever these create through the factory comes from the test's
        // rows.
        m_scoped = std::make_unique<WinVQTest::ScopedRegistry>(&m_registry);
        // Messages left in the queue by an earlier test would otherwise count as received here.
        drainQueue();
        m_application = std::make_unique<ZENTVQTestApplication>(&m_registry);
        m_shared.init();
        // The state's 300 indices form three blocks of 100: the value at 72, its minimum at 172
        // and its maximum at 272. Gains played by the tests have to lie within 0 to 80.
        m_shared.store(ZENTVQSetting(1, 72, 10, 20.0), ZENTVQSetting(1, 172, 10, 0.0), ZENTVQSetting(1, 272, 10, 80.0));
        // Macro lines name a setting by state and name, so without this "Shared.Gain" would not be
        // found.
        ZENTVQSetting(1, 72, 1, 0).setName(ZENTString("Gain"));
        makePlayer();
    }

    // Pauses in one sleep each on the stepped clock, so that tests can list
    // them; the slicing itself has tests of its own.
    void makePlayer()
    {
        m_player = std::make_unique<ZENTVQMacroPlayerSingleton>();
        // 2147483647 ms is longer than any pause in these tests, so none is split.
        m_player->setPauseSliceMs(0x7FFFFFFF);
    }

    void TearDown() override
    {
        // The player goes first, while the application and the registry still exist. The registry
        // is uninstalled after the application is gone.
        m_player.reset();
        // What was posted and not looked at is taken (and freed) here.
        m_application->processMessages();
        m_application.reset();
        drainQueue();
        m_scoped.reset();
        MacroTestClock::reset();
        ZENTSysLogTest::TearDown();
    }

    static void drainQueue() { WinVQTest::discardQueuedMessages(); }

    void play(const std::string& text)
    {
        // Callers pass temporaries that are gone before the first line is played, so the player
        // may not keep a pointer into the text. No line is played here: the test drives them
        // afterwards with run() or playNextLine().
        m_player->setMacroText(text.data(), text.size());
        m_player->setPlaying(true);
    }

    // The messages the application has received so far.
    std::vector<ZENTVQApplicationMessage*> received()
    {
        // The list grows for as long as the application lives, so a test with several cases either
        // makes a new application for each or checks the sum at the end. An entry is null if a
        // message is not of the product's class.
        m_application->processMessages();
        std::vector<ZENTVQApplicationMessage*> messages;
        for (ZENTApplicationMessage* message : m_application->getReceivedMessages()) {
            messages.push_back(dynamic_cast<ZENTVQApplicationMessage*>(message));
        }
        return messages;
    }

    // Collects setting messages in order of arrival and passes over the others. A setting other
    // than the gain fails the test, because its value would be mistaken for a gain.
    std::vector<double> receivedGains()
    {
        std::vector<double> gains;
        for (ZENTVQApplicationMessage* message : received()) {
            if (message != nullptr && message->getPayloadKind() == ZENTVQApplicationMessage::payloadSetting) {
                EXPECT_EQ(message->getSetting().getSettingIndex(), 72);
                gains.push_back(message->getSetting().getDouble());
            }
        }
        return gains;
    }

    // Declared first and so destroyed last, after everything that was made from its rows.
    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    std::unique_ptr<WinVQTest::ScopedRegistry> m_scoped;
    std::unique_ptr<ZENTVQTestApplication> m_application;
    TestState m_shared { 1, "Shared", 1, 300 };
    std::unique_ptr<ZENTVQMacroPlayerSingleton> m_player;
};

// Both classes add nothing to the fixture; they give playing and recording a suite name each.
class ZENTVQMacroPlayer : public MacroPlayerFixture { };
class ZENTVQMacroPlayerRecording : public MacroPlayerFixture { };

TEST_F(ZENTVQMacroPlayer, LinesArePlayedWithTheirRecordedPauses)
{
    // The first line stands for a log's opening line and is not played.
    play("log opened\r\n" + line("10:00:00.000", 1, "Shared.Gain", "12dB")
        + line("10:00:02.500", 1, "Shared.Gain", "13dB") + line("10:00:02.600", 0, "StopPlaying", ""));
    // The loop in run() sleeps 1 ms before each line, which accounts for the ones in the list. The
    // final 100 is the way from 10:00:02.500 to 10:00:02.600, and StopPlaying ends the loop
    // without a further sleep.
    m_player->run();
    // Reading begins 2001 ms after the start, the first line 1000 ms later,
    // the second 2500 ms after the first.
    EXPECT_EQ(MacroTestClock::sleeps(), (std::vector<std::uint32_t> { 2000, 1, 1000, 1, 2500, 1, 100 }));
    EXPECT_EQ(receivedGains(), (std::vector<double> { 12.0, 13.0 }));
    EXPECT_FALSE(m_player->isPlaying());
}

TEST_F(ZENTVQMacroPlayer, PausesOfOneSecondAfterMidnightAResetAndAtTheStart)
{
    // A line waits for its distance from the line before. Where that would be negative, as from
    // 23:59:59.900 to 00:00:00.100, and where no earlier time counts, it waits 1000 ms instead.
    // ResetTime still waits its own 500 ms, but the line after it gets 1000 and not the 300
    // between their times. Equal times give a sleep of 0.
    const struct {
        const char* name;
        std::vector<std::string> times;
        std::vector<std::string> names;
        std::vector<std::uint32_t> pauses;
    } cases[] = {
        { "past midnight", { "23:59:59.900", "00:00:00.100" }, { "Shared.Gain", "Shared.Gain" }, { 1000, 1000 } },
        { "after ResetTime", { "10:00:00.000", "10:00:00.500", "10:00:00.800" },
            { "Shared.Gain", "ResetTime", "Shared.Gain" }, { 1000, 500, 1000 } },
        { "same time", { "10:00:00.000", "10:00:00.000" }, { "Shared.Gain", "Shared.Gain" }, { 1000, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "first\n";
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            text += line(c.times[i], 1, c.names[i], "1");
        }
        // Loading a text also forgets the time played last: each case starts with the 1000 ms of a
        // first line, although the case before ended at some other time.
        play(text);
        MacroTestClock::sleeps().clear();
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            m_player->playNextLine();
        }
        EXPECT_EQ(MacroTestClock::sleeps(), c.pauses);
    }
}

TEST_F(ZENTVQMacroPlayer, TheFirstLineIsSkippedAndTheEndLoopsBack)
{
    // There is no header here, so the first gain line is itself the skipped first line and the
    // value 1 appears in no list.
    const std::string body = line("10:00:00.000", 1, "Shared.Gain", "1") + line("10:00:00.000", 1, "Shared.Gain", "2");
    const std::string last = "12/12/2026 10:00:00.000 debug MacroPlayer instance 1 setting \"Shared.Gain\" to \"4\"";
    // At the end, reading goes back to the line after the marker, or to the second line if there
    // is no marker. With the marker just before the last line the gains are 2, 4, 4, 4, 4. The
    // marker counts anywhere in its line, and a last line without a line feed is played too.
    const struct {
        const char* name;
        std::string text;
        std::vector<double> gains;
    } cases[] = {
        { "to the second line", body + last, { 2, 4, 2, 4, 2 } },
        { "after the marker", body + "***Loop To Here***\r\n" + last, { 2, 4, 4, 4, 4 } },
        { "marker in a macro line",
            body + line("10:00:00.000", 1, "Shared.Gain", "3") + "x ***Loop To Here*** \n" + last, { 2, 3, 4, 4, 4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_application->processMessages();
        // A new application starts with an empty list, so gains from the case before do not count.
        m_application = std::make_unique<ZENTVQTestApplication>(&m_registry);
        play(c.text);
        for (std::size_t i = 0; i < c.gains.size(); ++i) {
            m_player->playNextLine();
        }
        EXPECT_EQ(receivedGains(), c.gains);
    }
}

TEST_F(ZENTVQMacroPlayer, FilesWithoutMacroLinesFail)
{
    // The third text is a proper macro line, but it stands first and is skipped, so nothing is
    // left to play. Without the exception, the jump back at the end would search such a file for
    // ever.
    for (const std::string& text : { std::string(), std::string("no line feed at all"),
             std::string("12/12/2026 10:00:00.000 debug MacroPlayer instance 1 setting \"Shared.Gain\" to \"1\""),
             std::string("first\nsecond\r\nthird\n"), std::string("first\n***Loop To Here***\nplain\n") }) {
        SCOPED_TRACE(text);
        play(text);
        EXPECT_ZENT_THROW(m_player->playNextLine(), ZENTExceptionMacroPlayerNoValidLinesInFile);
    }
    // The thread stops playing on it.
    play("nothing");
    // Unlike playNextLine(), run() does not let the exception out; it ends playing instead.
    m_player->run();
    EXPECT_FALSE(m_player->isPlaying());
}

TEST_F(ZENTVQMacroPlayer, MalformedTimeWordsFail)
{
    // The separators must be two colons and a point, so even a comma before the milliseconds is
    // refused. This differs from a word of the right form whose values are out of range: there the
    // line is skipped and playing goes on.
    for (const char* time : { "10:00", "10-00-00.000", "x", "10:00:00,000" }) {
        SCOPED_TRACE(time);
        play("first\n" + line(time, 1, "Shared.Gain", "1"));
        EXPECT_ZENT_THROW(m_player->playNextLine(), ZENTExceptionMacroPlayerBadTimeStampInFile);
    }
    // One millisecond short of 24 x 3600000 = 86400000.
    EXPECT_EQ(ZENTVQMacroFile::parseTime(ZENTString("23:59:59.999")), 86399999);
    EXPECT_EQ(ZENTVQMacroFile::parseTime(ZENTString("1:2:3.4")), 3723004);
}

TEST_F(ZENTVQMacroPlayer, ALineWaitsForItsStateWithAnEntryEachSecond)
{
    // Not initialised yet, so "Scan.Gain" finds no state at first. Its 99 indices make blocks of
    // 33: value at 310, minimum at 343, maximum at 376.
    TestState scan { 1, "Scan", 301, 399 };
    int retries = 0;
    MacroTestClock::onSleep() = [&](std::uint32_t ms) {
        // The first sleep of 1000 ms is the line's own pause and the next two are waits for the
        // state. The state therefore appears during the second wait, and the third attempt finds
        // it.
        if (ms == 1000 && ++retries == 3) {
            scan.init();
            scan.store(ZENTVQSetting(1, 310, 10, 1.0), ZENTVQSetting(1, 343, 10, 0.0), ZENTVQSetting(1, 376, 10, 90.0));
            ZENTVQSetting(1, 310, 1, 0).setName(ZENTString("Gain"));
        }
    };
    play("first\n" + line("10:00:00.000", 1, "Scan.Gain", "7"));
    m_player->playNextLine();
    // The line's own 1000 ms pause, then two retries.
    EXPECT_EQ(MacroTestClock::sleeps(), (std::vector<std::uint32_t> { 1000, 1000, 1000 }));
    const auto messages = received();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->getSetting().getSettingIndex(), 310);
    EXPECT_EQ(messages[0]->getSetting().getDouble(), 7.0);
    deleteLog();
    const std::string log = readLog();
    const std::string entry = "notice  ZENTVQMacroPlayerSingleton::processSetting waiting for state to be created for "
                              "settingScan.Gain";
    std::size_t count = 0;
    for (std::size_t at = log.find(entry); at != std::string::npos; at = log.find(entry, at + 1)) {
        ++count;
    }
    // One entry for each of the two attempts that failed.
    EXPECT_EQ(count, 2u);
}

TEST_F(ZENTVQMacroPlayer, APauseIsSleptInSlicesAndEndsWhenExitIsRequested)
{
    // Goes back to the normal slice in place of the one from makePlayer(), so the first line's
    // 1000 ms become 100 sleeps of 10 ms.
    m_player->setPauseSliceMs(ZENTVQMacroPlayerSingleton::pauseSliceMs);
    play("first\n" + line("10:00:00.000", 1, "Shared.Gain", "1") + line("10:00:03.000", 1, "Shared.Gain", "2"));
    m_player->playNextLine();
    EXPECT_EQ(MacroTestClock::sleeps(), std::vector<std::uint32_t>(100, 10));
    // Exit is asked for 50 ms into the 3000 ms pause.
    MacroTestClock::sleeps().clear();
    MacroTestClock::onSleep() = [this](std::uint32_t) {
        // The sleep in progress is already in the list, so the request comes during the fifth
        // slice, at 5 x 10 = 50 ms.
        if (MacroTestClock::sleeps().size() == 5) {
            m_player->requestExit();
        }
    };
    m_player->playNextLine();
    EXPECT_EQ(MacroTestClock::sleeps(), std::vector<std::uint32_t>(5, 10));
    // The line after the pause was not played.
    EXPECT_EQ(receivedGains(), (std::vector<double> { 1.0 }));
    // Nor is the start delay sat out once exit is asked for.
    MacroTestClock::sleeps().clear();
    // The pause that was cut short does not use up the exit request: run() still sees it and
    // returns without a sleep.
    m_player->run();
    EXPECT_TRUE(MacroTestClock::sleeps().empty());
    EXPECT_FALSE(m_player->isPlaying());
}

TEST_F(ZENTVQMacroPlayer, ALineWhoseStateNeverComesIsSkippedAndReportedOnce)
{
    // Nothing is registered in instance 7, so the first line cannot be resolved. Six steps are
    // three passes over the two lines, which gives the gain 2 three times but the warning once.
    play("first\n" + line("10:00:00.000", 7, "Shared.Gain", "1") + line("10:00:00.000", 1, "Shared.Gain", "2"));
    for (int i = 0; i < 6; ++i) {
        MacroTestClock::sleeps().clear();
        m_player->playNextLine();
        if (i == 0) {
            // Tried at once and each second until the handshake time-out.
            EXPECT_EQ(MacroTestClock::sleeps(), (std::vector<std::uint32_t> { 1000, 1000, 1000, 1000 }));
        }
    }
    EXPECT_EQ(receivedGains(), (std::vector<double> { 2.0, 2.0, 2.0 }));
    deleteLog();
    EXPECT_EQ(countOf(readLog(),
                  "warning Macro Player skipped the line for \"Shared.Gain\" at 10:00:00.000: no state "
                  "of that name exists"),
        1u);
}

TEST_F(ZENTVQMacroPlayer, AMacroThatPlaysNothingInAWholePassEnds)
{
    // The three lines fail in three ways: no state in instance 7, a time outside the day, and a
    // name the Shared state does not define. Since the text loops, a full pass in which nothing
    // was played has to end it, or run() would not return.
    play("first\n" + line("10:00:00.000", 7, "Shared.Gain", "1") + line("99:99:99.999", 1, "Shared.Gain", "2")
        + line("10:00:01.000", 1, "Shared.Loudness", "3"));
    m_player->run();
    EXPECT_FALSE(m_player->isPlaying());
    EXPECT_TRUE(receivedGains().empty());
    deleteLog();
    const std::string log = readLog();
    // Two skip entries, for the missing state and for the time. The undefined name is logged as an
    // exception instead, which the count of err entries checks.
    EXPECT_EQ(countOf(log, "Macro Player skipped the line"), 2u) << log;
    EXPECT_EQ(countOf(log, "ZENTExceptionVQSettingMissingState"), 0u) << log << "a state still to come is no error";
    EXPECT_EQ(countOf(log, "err ZENTExceptionVQStateInvalidInternalSetting"), 1u) << log << "the name its state does not define";
    EXPECT_EQ(countOf(log, "Macro Player stopped playing : ZENTExceptionMacroPlayerNoValidLinesInFile"), 1u) << log;
}

// At namespace scope, because the hook lambdas capture nothing and still have to count somewhere.
int g_playingFailures = 0;

TEST_F(ZENTVQMacroPlayer, OnlyAMacroThatCannotBePlayedOnCallsThePlayingFailedHook)
{
    g_playingFailures = 0;
    m_player->setPlayingFailedHook([] { ++g_playingFailures; });
    const struct {
        const char* name;
        std::string text;
        int failures;
    } cases[] = {
        { "no valid line", "first\nsecond\n", 1 },
        { "malformed time", "first\n" + line("10:00", 1, "Shared.Gain", "1"), 1 },
        // Last: playing ends for good.
        { "stop playing", "first\n" + line("10:00:00.000", 0, "StopPlaying", ""), 0 },
    };
    // A running total, as the counter is not set back between the cases.
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.text);
        m_player->run();
        expected += c.failures;
        EXPECT_EQ(g_playingFailures, expected);
        EXPECT_FALSE(m_player->isPlaying());
    }
    // Nor does exit.
    makePlayer();
    // The hook belongs to the player, so the new one has to be given it again.
    m_player->setPlayingFailedHook([] { ++g_playingFailures; });
    play("first\n" + line("10:00:00.000", 1, "Shared.Gain", "1"));
    // Exit is asked for before the loop starts. An end that was asked for is no failure, so the
    // count must stay as it is.
    m_player->requestExit();
    m_player->run();
    EXPECT_EQ(g_playingFailures, expected);
}

TEST_F(ZENTVQMacroPlayer, ATimeOutsideTheDaySkipsItsLineAndLeavesTheTiming)
{
    play("first\n" + line("10:00:00.000", 1, "Shared.Gain", "1") + line("99:99:99.999", 1, "Shared.Gain", "2")
        + line("10:00:00.400", 1, "Shared.Gain", "3") + line("10:00:00.400", 0, "StopPlaying", ""));
    MacroTestClock::sleeps().clear();
    // 2000 and 1 belong to the start, 1000 to the first line. The skipped line adds no pause,
    // which leaves two ones in a row. Then come 400 for the third line and 0 for StopPlaying at
    // the same time. Had 99:99:99.999 been kept as the last time, the third line would lie before
    // it and get 1000 ms.
    m_player->run();
    // No pause of days: the third line comes 400 ms after the first.
    EXPECT_EQ(MacroTestClock::sleeps(), (std::vector<std::uint32_t> { 2000, 1, 1000, 1, 1, 400, 1, 0 }));
    EXPECT_EQ(receivedGains(), (std::vector<double> { 1.0, 3.0 }));
    deleteLog();
    EXPECT_EQ(countOf(readLog(),
                  "Macro Player skipped the line for \"Shared.Gain\" at 99:99:99.999: its time lies "
                  "outside the day"),
        1u);
}

TEST_F(ZENTVQMacroPlayer, LinesThatDoNotMakeASettingAreSkipped)
{
    // An unknown name and a value that is no number. Both are dropped without an exception
    // reaching the caller, so the third line still plays.
    play("first\n" + line("10:00:00.000", 1, "Shared.Loudness", "1") + line("10:00:00.000", 1, "Shared.Gain", "loud")
        + line("10:00:00.000", 1, "Shared.Gain", "5"));
    for (int i = 0; i < 3; ++i) {
        m_player->playNextLine();
    }
    EXPECT_EQ(receivedGains(), (std::vector<double> { 5.0 }));
}

TEST_F(ZENTVQMacroPlayer, AMessageBoxTakesTheRecordedAnswerWithinTheTimeOut)
{
    // The name holds the box's text, a colon and the style number, 8 for styleYesNo. Text and
    // style must both match the box that asks; the value is the answer it gets.
    play("first\n" + line("10:00:00.000", 0, "MessageBox.Carry on?:8", "1")
        + line("10:00:00.000", 1, "Shared.Gain", "3"));
    // Everything runs on one thread here, so the answer has to be offered before the box asks for
    // it.
    m_player->playNextLine();
    // While the hook is set, show() can take its answer from the player.
    ZENTMessageBoxMacroHook::setHook(m_player.get());
    const std::uint32_t answer
        = ZENTSmartPointer2<ZENTMessageBox>(createFromClassFactory<ZENTMessageBox>(globalClassFactory))
              ->show(ZENTMessageBox::styleYesNo, ZENTString("Carry on?"));
    // The hook is a bare pointer to the player, so it is cleared before TearDown() destroys the
    // player.
    ZENTMessageBoxMacroHook::setHook(nullptr);
    EXPECT_EQ(answer, 1u);
    // Taken at once: no wait on either side.
    MacroTestClock::sleeps().clear();
    m_player->playNextLine();
    EXPECT_EQ(MacroTestClock::sleeps(), (std::vector<std::uint32_t> { 0 }));
    EXPECT_EQ(receivedGains(), (std::vector<double> { 3.0 }));
}

// Headless (as the tests run), a box whose answer is neither offered nor the
// next line to play has nobody to wait for: it takes the headless box's
// answer at once, logged with its text. A box whose line comes next still
// takes the macro's answer.
TEST_F(ZENTVQMacroPlayer, HeadlessABoxNoLineAnswersTakesItsDefaultAtOnceAndOneWhoseLineIsNextTheMacros)
{
    // The answer stands in the second macro line. The first "Carry on?" box therefore comes too
    // early for it, and the one shown after two steps gets it.
    play("first\n" + line("10:00:00.000", 1, "Shared.Gain", "3")
        + line("10:00:01.000", 0, "MessageBox.Carry on?:8", "2"));
    ZENTMessageBoxMacroHook::setHook(m_player.get());
    const auto show = [](std::uint32_t style, const char* text) {
        return ZENTSmartPointer2<ZENTMessageBox>(createFromClassFactory<ZENTMessageBox>(globalClassFactory))
            ->show(style, ZENTString(text));
    };
    // Taking the records also empties the list, so the count below covers this test's boxes alone.
    win::headless::takeMessageBoxRecords();
    MacroTestClock::sleeps().clear();
    // The Gain line comes first: its box's answer is not yet the next line.
    EXPECT_EQ(show(ZENTMessageBox::styleYesNo, "Carry on?"), ZENTMessageBox::answerYes);
    m_player->playNextLine();
    EXPECT_EQ(show(ZENTMessageBox::styleExclamation, "Nobody asked?"), ZENTMessageBox::answerOther);
    // Only the Gain line's pause: neither box waited.
    EXPECT_EQ(MacroTestClock::sleeps(), (std::vector<std::uint32_t> { 1000 }));
    const auto shown = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Carry on?");
    EXPECT_EQ(shown[1].text, "Nobody asked?");

    // Its line is next now, and then offered: the macro answers (No).
    EXPECT_TRUE(m_player->getIsAnswerAhead(ZENTMessageBox::styleYesNo, ZENTString("Carry on?")));
    m_player->playNextLine();
    EXPECT_EQ(show(ZENTMessageBox::styleYesNo, "Carry on?"), ZENTMessageBox::answerNo);
    ZENTMessageBoxMacroHook::setHook(nullptr);
    // The macro answered this time, so no headless box was shown.
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(receivedGains(), (std::vector<double> { 3.0 }));
    deleteLog();
    const std::string log = readLog();
    EXPECT_EQ(countOf(log,
                  "warning Macro Player has no answer for the box \"Carry on?\": with no screen it takes the "
                  "answer Yes at once"),
        1u)
        << log;
    EXPECT_EQ(countOf(log,
                  "warning Macro Player has no answer for the box \"Nobody asked?\": with no screen it "
                  "takes the answer OK at once"),
        1u)
        << log;
}

TEST_F(ZENTVQMacroPlayer, AnAnswerNotTakenInTimeIsWithdrawn)
{
    play("first\n" + line("10:00:00.000", 0, "MessageBox.Carry on?:8", "1")
        + line("10:00:00.000", 1, "Shared.Gain", "3"));
    // Offers the answer, which no box takes. The wait for a taker falls into the next step, after
    // the list of sleeps has been cleared.
    m_player->playNextLine();
    MacroTestClock::sleeps().clear();
    m_player->playNextLine();
    // 1 ms slices until more than 3000 ms have passed, then the line.
    ASSERT_EQ(MacroTestClock::sleeps().size(), 3002u);
    // 3001 slices of 1 ms are the first total above 3000, and the 0 at the end is the gain line's
    // own pause.
    EXPECT_EQ(MacroTestClock::sleeps().back(), 0u);
    EXPECT_EQ(receivedGains(), (std::vector<double> { 3.0 }));

    // A box asking later gets no answer, not the withdrawn one.
    MacroTestClock::sleeps().clear();
    // 0 means that there is no answer. This side looks once a second, and it takes four waits
    // until more than 3000 ms have passed.
    EXPECT_EQ(m_player->getMessageBoxAnswer(ZENTMessageBox::styleYesNo, ZENTString("Carry on?")), 0u);
    EXPECT_EQ(MacroTestClock::sleeps(), (std::vector<std::uint32_t> { 1000, 1000, 1000, 1000 }));
    deleteLog();
    const std::string log = readLog();
    // Each side logs its own time-out. The second text shows an empty sync string because the
    // offer had been withdrawn by then.
    EXPECT_NE(log.find("warning Macro Player playing thread timed out waiting for sync string MessageBox.Carry on?:8"),
        std::string::npos);
    EXPECT_NE(log.find("warning Macro Player Windows thread timed out waiting for string MessageBox.Carry on?:8.  The "
                       "sync string is currently \"\""),
        std::string::npos);
}

TEST_F(ZENTVQMacroPlayer, FileSelectorAndEncoderAnswers)
{
    // File names are parted by > and followed by :1 for a choice that was made. The encoder line
    // is matched by its encoder index 2; the 5 passed in below need not agree with the 999 in the
    // name.
    play("first\n" + line("10:00:00.000", 0, "FileSelector.Open scan", "a>b:1")
        + line("10:00:00.000", 0, "EncoderClicks.BScan Index 999.  Encoder Index 2", "-17"));
    m_player->playNextLine();
    bool chosen = false;
    ZENTSequence<ZENTString> names;
    std::uint32_t count = 0;
    m_player->getFileSelectorAnswer(ZENTString("Open scan"), chosen, names, count);
    EXPECT_TRUE(chosen);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(narrow(names[0]), "a");
    EXPECT_EQ(narrow(names[1]), "b");
    // The file answer has been taken by now, so this step need not wait for it before it offers
    // the clicks.
    m_player->playNextLine();
    std::int32_t clicks = 0;
    m_player->getEncoderClicksAnswer(5, 2, clicks);
    EXPECT_EQ(clicks, -17);
}

TEST_F(ZENTVQMacroPlayer, FileSelectorAnswerTexts)
{
    // The last colon parts names and flag, so the one after the drive letter in C:\x.vq2:0 stays
    // in the name. Two > in a row keep an empty name between them. Without a name, or without a
    // flag, the result is not chosen and the count is 0, even for ":1".
    const struct {
        const char* answer;
        bool chosen;
        std::vector<std::string> names;
    } cases[] = {
        { "a>b:1", true, { "a", "b" } },
        { "C:\\x.vq2:0", false, { "C:\\x.vq2" } },
        { "a>>b:1", true, { "a", "", "b" } },
        { ":1", false, {} },
        { "", false, {} },
        { "x", false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both outputs start with values that are wrong for the case, so the test fails if the
        // parser leaves one unwritten.
        bool chosen = !c.chosen;
        ZENTSequence<ZENTString> names;
        std::uint32_t count = 99;
        ZENTVQMacroFile::parseFileSelectorAnswer(ZENTString(c.answer), chosen, names, count);
        EXPECT_EQ(chosen, c.chosen);
        ASSERT_EQ(count, c.names.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(narrow(names[i]), c.names[i]);
        }
    }
}

TEST_F(ZENTVQMacroPlayer, StopPlayingEndsPlaying)
{
    // StopPlaying takes effect before the next line is read, so the gain 3 is not posted and the
    // text does not loop.
    play("first\n" + line("10:00:00.000", 1, "Shared.Gain", "1") + line("10:00:00.000", 0, "StopPlaying", "")
        + line("10:00:00.000", 1, "Shared.Gain", "3"));
    m_player->run();
    EXPECT_FALSE(m_player->isPlaying());
    EXPECT_EQ(receivedGains(), (std::vector<double> { 1.0 }));
}

TEST_F(ZENTVQMacroPlayer, MouseActionsArePostedForScanViewsOnly)
{
    // The text of a default event serves as the value of all the mouse lines, so they differ in
    // view name, number and instance alone.
    ZENTMouseEvent event;
    ZENTString eventText;
    event.toString(eventText);
    const std::string value = narrow(eventText);
    // Four mouse lines give two messages: MapEdit is no scan view, and TScan without a number is
    // passed over as well. The line's instance becomes the target and the number after the view
    // the value, so instance 3 with "TScan 4" arrives as target 3, action code 6 and value 4.
    play("first\n" + line("10:00:00.000", 3, "MouseAction. MapEdit 1", value)
        + line("10:00:00.000", 3, "MouseAction. TScan 4", value) + line("10:00:00.000", 3, "MouseAction. TScan", value)
        + line("10:00:00.000", 2, "MouseAction. AScan 5", value) + line("10:00:00.000", 0, "StopPlaying", ""));
    m_player->run();
    const auto messages = received();
    ASSERT_EQ(messages.size(), 2u);
    const struct {
        std::uint32_t target;
        std::int32_t kind;
        std::int32_t value;
    } expected[] = { { 3, 6, 4 }, { 2, 0, 5 } };
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(messages[i]->getPayloadKind(), ZENTVQApplicationMessage::payloadMouseEvent);
        const auto& container = messages[i]->getMouseEvent();
        EXPECT_EQ(container.getTarget(), expected[i].target);
        EXPECT_EQ(container.getActionCode(), expected[i].kind);
        EXPECT_EQ(container.getValue(), expected[i].value);
    }
}

TEST_F(ZENTVQMacroPlayer, CopyDefFilesRestoresSavedCopiesNamedByATimeStampOnly)
{
    // The file "secret" lies beside the default files: appended to the path of cscandef.vq2, the
    // first line's value \..\secret would lead to it.
    writeFile("cscandef.vq2", "current c");
    writeFile("tscandef.vq2", "current t");
    writeFile("cscandef.vq2.01.02.2026.03.04.05.006", "saved c");
    writeFile("secret", "elsewhere");
    // Paths and suffix are set by hand, as init() does not run in this test.
    m_player->setDefaultsPaths(
        ZENTString(drivePath("cscandef.vq2").c_str()), ZENTString(drivePath("tscandef.vq2").c_str()));
    m_player->setBackupSuffix(ZENTString(".backup.12.12.2026.10.00.00.000"));
    play("first\n" + line("10:00:00.000", 0, "CopyDefFiles.", "\\..\\secret")
        + line("10:00:00.000", 0, "CopyDefFiles.", ".01.02.2026.03.04.05.006"));
    // The value does not have the form of a time stamp, so the line is passed over and changes no
    // file.
    m_player->playNextLine();
    EXPECT_EQ(readFile("cscandef.vq2"), "current c");
    EXPECT_EQ(readFile("tscandef.vq2"), "current t");
    // The current files are copied to their backup names before a saved copy replaces one, so the
    // old content of cscandef.vq2 can still be read afterwards.
    m_player->playNextLine();
    EXPECT_EQ(readFile("cscandef.vq2"), "saved c");
    EXPECT_EQ(readFile("cscandef.vq2.backup.12.12.2026.10.00.00.000"), "current c");
    // No saved T-scan copy: the default file stays as it was.
    EXPECT_EQ(readFile("tscandef.vq2"), "current t");
    EXPECT_EQ(readFile("tscandef.vq2.backup.12.12.2026.10.00.00.000"), "current t");
    EXPECT_EQ(readFile("secret"), "elsewhere");
}

TEST_F(ZENTVQMacroPlayer, InitDecidesBetweenPlayingRecordingAndIdle)
{
    writeFile("macro.txt",
        "first\n" + line("10:00:00.000", 1, "Shared.Gain", "9") + line("10:00:00.000", 0, "StopPlaying", ""));
    const std::string macroPath = drivePath("macro.txt");
    // Playing needs a macro file that exists and the operator's Yes, and then there is no
    // recording even at debug level. A missing file leads to recording without a question. With no
    // file named, the log decides: recording is on when its file takes the record level, debug
    // here, and off at err.
    const struct {
        const char* name;
        std::string logToFile;
        std::string fileToRun;
        int operatorAnswer; // 0: no box expected
        bool playing;
        bool recording;
    } cases[] = {
        { "default installation", "err", "", 0, false, false },
        { "recording", "debug", "", 0, false, true },
        { "missing file", "debug", "nowhere.txt", 0, false, true },
        { "operator says no", "err", macroPath, win::idNo, false, false },
        { "playing", "debug", macroPath, win::idYes, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deleteLog();
        // The section must be written before init(), which takes the macro file's name and the
        // record level from it.
        useSysLogSection("LogToFile = \"" + c.logToFile + "\"\nLogToDebugger = \"none\"\n[MacroPlayer]\nFileToRun = \""
            + c.fileToRun + "\"\nSysLogLevelToRecordAt = \"debug\"");
        win::headless::takeMessageBoxRecords();
        if (c.operatorAnswer != 0) {
            // The reply has to be waiting before init() shows its box, as nobody is there to press
            // a button.
            win::headless::scriptMessageBoxAnswer(c.operatorAnswer);
        }
        makePlayer();
        // Boxes shown before init are shown, not answered by the player.
        EXPECT_FALSE(m_player->isPlaying());
        m_player->init();
        EXPECT_EQ(m_player->isPlaying(), c.playing);
        EXPECT_EQ(m_player->getIsRecording(), c.recording);
        EXPECT_EQ(ZENTMessageBoxMacroHook::getHook(), m_player.get());
        const auto boxes = win::headless::takeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), c.operatorAnswer != 0 ? 1u : 0u);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text,
                "Do you want to run the macro file " + macroPath
                    + "?\nIf so, your c/tscandef.vq2 files may be renamed to "
                      "c/tscandef.vq2.backup.12.12.2026.10.00.00.000 and overwritten with saved ones");
        }
        MacroTestClock::sleeps().clear();
        // A player that is not playing returns at once without a sleep, and the check on the
        // sleeps relies on this.
        m_player->run();
        EXPECT_FALSE(m_player->isPlaying());
        EXPECT_EQ(MacroTestClock::sleeps().empty(), !c.playing);
        // In each case init() has set the player as the message-box hook. It must be taken out
        // again here, since the next makePlayer() destroys this player and would leave the hook
        // pointing at it.
        m_player->cleanup();
        EXPECT_EQ(ZENTMessageBoxMacroHook::getHook(), nullptr);
    }
    // The same application served all five cases, so a single gain shows that just the playing
    // case posted anything.
    EXPECT_EQ(receivedGains(), (std::vector<double> { 9.0 }));
}

TEST_F(ZENTVQMacroPlayer, InitNeedsItsSection)
{
    deleteLog();
    // This section has no [MacroPlayer] after it. That counts as an error and not as a reason to
    // stay idle.
    useSysLogSection("LogToFile = \"err\"");
    EXPECT_ZENT_THROW(m_player->init(), ZENTExceptionINIFileMissingSection);
}

TEST_F(ZENTVQMacroPlayerRecording, RecordsAreMacroLinesThatReplayToTheSameSettings)
{
    // Record level and recording switch are separate, and both are set by hand because init() does
    // not run here.
    m_player->setRecordLevel(ZENTSysLogSingleton::levelDebug);
    m_player->setRecording(true);
    m_player->logSetting(ZENTVQSetting(1, 72, 10, 12.5));
    m_player->logMessageBox(8, ZENTString("Carry on?"), 2);
    // The 0 is the starting length. The number of names goes to logFileSelector() as an argument
    // of its own, so it has to agree with the two appended here.
    ZENTSequence<ZENTString> names(std::uint32_t(0));
    names.append(ZENTString("a"));
    names.append(ZENTString("b"));
    m_player->logFileSelector(ZENTString("Open"), true, names, 2);
    // The 4 does not appear in the record, which says 999 for the B-scan index; the 1 is the
    // encoder index and the 12 the clicks.
    m_player->logEncoderClicks(4, 1, 12);
    ZENTMouseEvent event;
    m_player->logMouseAction(2, ZENTString("CScan"), 7, event);
    deleteLog();
    const std::string log = readLog();
    ZENTString eventText;
    event.toString(eventText);
    for (const std::string& record :
        { std::string("debug MacroPlayer instance 1 setting \"Shared.Gain\" to \"12.5000000000dB\""),
            std::string("debug MacroPlayer instance 0 setting \"MessageBox.Carry on?:8\" to \"2\""),
            std::string("debug MacroPlayer instance 0 setting \"FileSelector.Open\" to \"a>b:1\""),
            std::string(
                "debug MacroPlayer instance 0 setting \"EncoderClicks.BScan Index 999.  Encoder Index 1\" to \"12\""),
            "debug MacroPlayer instance 2 setting \"MouseAction. CScan 7\" to \"" + narrow(eventText) + "\"" }) {
        EXPECT_NE(log.find(record), std::string::npos) << record << "\n" << log;
    }

    // The log itself is a macro file.
    play(log);
    // Switched off before the replay, so that the player does not record what it plays.
    m_player->setRecording(false);
    // The log's opening line takes the part of the skipped first line, which makes the gain record
    // the next one to play.
    m_player->playNextLine();
    EXPECT_EQ(receivedGains(), (std::vector<double> { 12.5 }));
}

TEST_F(ZENTVQMacroPlayerRecording, TextsWithLineFeedsQuotesAndNonASCIIReplayExactly)
{
    // A line feed would cut the record in two and a quote would end its text too early, so this
    // text needs the escaped form. The letters outside ASCII in the next two need no escape and
    // are written as UTF-8.
    const ZENTString boxText(u"Line one\nLine \"two\"");
    const ZENTString path(u"C:\\Pr\u00FCfung\\Blech 1.vq2");
    const ZENTString weld(u"Schwei\u00DFnaht");
    m_shared.store(ZENTVQSetting(1, 73, 1, &weld), ZENTVQSetting(1, 173, 1, static_cast<const ZENTString*>(nullptr)),
        ZENTVQSetting(1, 273, 1, static_cast<const ZENTString*>(nullptr)));
    ZENTVQSetting(1, 73, 1, 0).setName(ZENTString("Seam"));
    // Names are the program's: the next test finds none here.
    struct ForgetName {
        // Done in a destructor so that it also happens when an ASSERT leaves the test early.
        ~ForgetName() { ZENTVQSetting::getNameStore().clear(73); }
    } forgetName;
    m_player->setRecordLevel(ZENTSysLogSingleton::levelDebug);
    m_player->setRecording(true);
    m_player->logMessageBox(ZENTMessageBox::styleYesNo, boxText, ZENTMessageBox::answerYes);
    ZENTSequence<ZENTString> names(std::uint32_t(0));
    names.append(path);
    m_player->logFileSelector(ZENTString(u"Open \"scan\""), true, names, 1);
    m_player->logSetting(ZENTVQSetting(1, 73, 1, &weld));
    deleteLog();
    const std::string log = readLog();
    // The box's record is one line of the log.
    const std::size_t box = log.find("MessageBox.Line one");
    ASSERT_NE(box, std::string::npos) << log;
    // Cuts out the one line that holds the box. If that were the log's first line, rfind() would
    // return npos, and npos + 1 wraps to 0, the start of the log.
    const std::size_t lineStart = log.rfind('\n', box) + 1;
    const std::string boxLine = log.substr(lineStart, log.find('\n', box) - lineStart);
    EXPECT_NE(boxLine.find("MacroPlayer instance 0 escaped setting"), std::string::npos) << boxLine;
    EXPECT_NE(boxLine.find("to \"" + std::to_string(ZENTMessageBox::answerYes) + "\""), std::string::npos) << boxLine;
    // Texts without such characters keep the plain record.
    EXPECT_NE(log.find("MacroPlayer instance 1 setting \"Shared.Seam\" to \"Schwei\xC3\x9Fnaht\""), std::string::npos)
        << log;

    play(log);
    m_player->setRecording(false);
    m_player->playNextLine();
    MacroTestClock::sleeps().clear();
    // Asks with the original text, line feed and quotes included, so the match succeeds only if
    // the reader has undone the escapes.
    EXPECT_EQ(m_player->getMessageBoxAnswer(ZENTMessageBox::styleYesNo, boxText), ZENTMessageBox::answerYes);
    // Taken without a wait, so without a time-out.
    EXPECT_TRUE(MacroTestClock::sleeps().empty());

    // Lines replay in the order they were recorded: box, file selector, setting. Each answer must
    // be taken before the next step, or that step would wait for the time-out.
    m_player->playNextLine();
    bool chosen = false;
    std::uint32_t count = 0;
    ZENTSequence<ZENTString> answered;
    m_player->getFileSelectorAnswer(ZENTString(u"Open \"scan\""), chosen, answered, count);
    EXPECT_TRUE(chosen);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(std::u16string(answered[0].getWideString()), std::u16string(path.getWideString()));

    m_player->playNextLine();
    const auto messages = received();
    // The box and file answers are handed over directly and not posted, so the setting is the one
    // message to arrive.
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_NE(messages[0]->getSetting().getText(), nullptr);
    EXPECT_EQ(std::u16string(messages[0]->getSetting().getText()->getWideString()), u"Schwei\u00DFnaht");
}

TEST_F(ZENTVQMacroPlayerRecording, SettingsWithoutATextFormWriteASkipEntry)
{
    m_player->setRecordLevel(ZENTSysLogSingleton::levelDebug);
    m_player->setRecording(true);
    // A setting that holds a pointer has no text to play back. The recorder leaves a note with the
    // setting's name in place of a macro line, so the gap can be seen in the log.
    m_player->logSetting(ZENTVQSetting(1, 72, 1, static_cast<ZENTVQSoftwareGating*>(nullptr)));
    deleteLog();
    EXPECT_NE(readLog().find("debug  ZENTVQMacroPlayerSingleton::logSetting "
                             "ZENTVQTEvaluationZoomImageScanControlParametersPointer will not be played back for "
                             "settingShared.Gain"),
        std::string::npos);
}

TEST_F(ZENTVQMacroPlayerRecording, NothingIsWrittenWhenNotRecording)
{
    // The record level alone does not start recording: setRecording(true) is missing here, and
    // each of the three calls has to notice that by itself.
    m_player->setRecordLevel(ZENTSysLogSingleton::levelDebug);
    m_player->logSetting(ZENTVQSetting(1, 72, 10, 12.5));
    m_player->logMessageBox(8, ZENTString("Carry on?"), 2);
    m_player->backupDefaultsForRecording();
    deleteLog();
    // This is the word that opens a macro record. The player's own warnings say "Macro Player"
    // with a blank and would not match.
    EXPECT_EQ(readLog().find("MacroPlayer"), std::string::npos);
}

TEST_F(ZENTVQMacroPlayerRecording, RecordingStartsWithSavedDefaultFiles)
{
    writeFile("cscandef.vq2", "c");
    writeFile("tscandef.vq2", "t");
    m_player->setDefaultsPaths(
        ZENTString(drivePath("cscandef.vq2").c_str()), ZENTString(drivePath("tscandef.vq2").c_str()));
    m_player->setRecordLevel(ZENTSysLogSingleton::levelDebug);
    m_player->setRecording(true);
    // Copies each default file to its name plus the test clock's date and time, and records that
    // suffix as a CopyDefFiles line. Replaying the line restores these same copies, so the macro
    // starts from the defaults it was recorded with.
    m_player->backupDefaultsForRecording();
    EXPECT_EQ(readFile("cscandef.vq2.12.12.2026.10.00.00.000"), "c");
    EXPECT_EQ(readFile("tscandef.vq2.12.12.2026.10.00.00.000"), "t");
    deleteLog();
    EXPECT_NE(readLog().find("MacroPlayer instance 0 setting \"CopyDefFiles.\" to \".12.12.2026.10.00.00.000\""),
        std::string::npos);
}

} // namespace
