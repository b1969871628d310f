// A very long name typed into the logon dialog in the whole program: the
// application started in-process on the headless display with the product's
// logon file and nobody logged on by himself, a user who types 5,000
// characters into the user-name box in pieces, as fast as the program takes
// them, and then presses Cancel.
//
// The times are compared with each other in the same run, never with a
// fixed time: the pieces at the end of the long name with the first ones,
// and Cancel after the long name with Cancel after a short one.
#include "ScriptedUserSupport.h"

#include "ZENTEditBox.h"
#include "ZENTSysLogTest.h"
#include "ZENTVQApplicationMFC.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Clock = std::chrono::steady_clock;

// The processor time the whole process has used: what typing costs the
// program, whatever else a loaded machine runs beside it (the wall clock
// counts the time it waits for a processor too).
struct ProcessorClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ProcessorClock>;
    [[maybe_unused]] static constexpr bool is_steady = true;
    static time_point now()
    {
        timespec t {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

// A scripted user on the quickest window timer there is. A timer's tick
// comes only when no other message waits and the windows are painted, so a
// step that types a piece runs once the program has taken (and drawn) the
// piece before it: the processor time between two such steps is what that
// piece cost.
class QuickUser : public ScriptedUser {
public:
    using ScriptedUser::ScriptedUser;
    std::uint32_t getPeriod() override { return 10; }
};

// The middle one of some times (the upper one of an even count).
Clock::duration median(std::vector<Clock::duration> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? Clock::duration::zero() : times[times.size() / 2];
}

struct SysLogFile : ZENTSysLogTest {
    using ZENTSysLogTest::readLog;
};

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

class ZENTVQLogonLongNameProgram : public ScriptedStartFixture {
protected:
    static constexpr std::size_t pieceLength = 50;

    // What one start of the program showed: when each piece of the name
    // was typed (and, last, when the box held all of it), how long Cancel
    // took to end the run loop and the program's end after it.
    struct Run {
        bool sawLogon = false;
        std::vector<ProcessorClock::time_point> typed;
        std::size_t held = 0;
        bool ended = false;
        Clock::duration cancelled {};
        Clock::duration shutDown {};
    };

    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        // The fixture's keys log the tests on by themselves, so the logon
        // dialog would never show: the product's keys here, with warnings
        // (logons among them) in the log's file.
        writeSystemINI("[SysLog]\r\nLogToFile = \"warning\"\r\n");
    }

    // Starts the program, types name into the logon dialog's user-name box
    // in pieces and presses Cancel once the box holds all of it; then runs
    // the messages until the run loop ends, and ends the program.
    Run typeAndCancel(const std::string& name, std::chrono::seconds limit = std::chrono::seconds(120))
    {
        Run run;
        Clock::time_point clicked {};
        startApplication();
        const auto held = [this] {
            ZENTVQLogonDialog* dialog = logonDialog();
            return dialog == nullptr ? std::size_t(0) : std::size_t(dialog->getUserNameField()->getText().getLength());
        };
        std::vector<std::function<bool()>> steps {
            [this, &run] {
                run.sawLogon = logonDialog() != nullptr && logonDialog()->getUserNameField()->getHasFocus();
                return run.sawLogon;
            },
        };
        for (std::size_t at = 0; at < name.size(); at += pieceLength) {
            steps.push_back([&run, &name, held, at] {
                // The pieces before are all in the box.
                if (held() != at) {
                    return false;
                }
                run.typed.push_back(ProcessorClock::now());
                outside::display::headless::injectText(name.substr(at, pieceLength));
                return true;
            });
        }
        steps.push_back([&run, &name, held] {
            if (held() != name.size()) {
                return false;
            }
            run.typed.push_back(ProcessorClock::now());
            run.held = held();
            return true;
        });
        steps.push_back([this, &clicked] {
            clickOn(logonDialog()->getCancelButton());
            clicked = Clock::now();
            return true;
        });
        QuickUser user(steps);
        play(user);
        const auto end = Clock::now() + limit;
        bool running = true;
        // Logged on without the dialog, nobody would ever type.
        while (running && Clock::now() < end && (run.sawLogon || !dialogShown())) {
            running = m_application->processPendingMessages();
        }
        run.ended = !running && user.getIsDone();
        if (run.ended) {
            run.cancelled = Clock::now() - clicked;
        }
        // The program's end: its timers go with the main window, then the
        // application's shutdown stops the services and closes the log.
        const auto ending = Clock::now();
        if (m_application->getMainWindow() != nullptr) {
            m_timers->removeListener(&user);
        }
        m_timers.reset();
        m_user = nullptr;
        m_application.reset();
        run.shutDown = Clock::now() - ending;
        // What the run loop left, freed before the next start.
        WinVQProgram::discardApplicationMessages();
        return run;
    }
};

TEST_F(
    ZENTVQLogonLongNameProgram, ALongNameCostsPerCharacterWhatItsFirstCharactersCostAndCancelEndsTheProgramAsPromptly)
{
    // A short name, then Cancel.
    const Run shortName = typeAndCancel("Operator");
    ASSERT_TRUE(shortName.sawLogon) << "the logon dialog never showed";
    ASSERT_TRUE(shortName.ended) << "Cancel after a short name did not end the program";
    ASSERT_EQ(shortName.held, 8u);

    // 5,000 characters, letters and digits, then Cancel.
    std::string name;
    for (std::size_t i = 0; i < 5000; ++i) {
        name += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 62];
    }
    const Run longName = typeAndCancel(name);
    ASSERT_EQ(longName.held, name.size()) << "the box did not take every character";
    ASSERT_TRUE(longName.ended) << "Cancel after a long name did not end the program";

    // What each piece cost: the first ten (the first 500 characters, a
    // short name) against the last ten (the 4,501st character on).
    const std::size_t pieces = longName.typed.size() - 1;
    ASSERT_EQ(pieces, name.size() / pieceLength);
    std::vector<ProcessorClock::duration> first;
    std::vector<ProcessorClock::duration> last;
    for (std::size_t i = 0; i < 10; ++i) {
        first.push_back(longName.typed[i + 1] - longName.typed[i]);
        last.push_back(longName.typed[pieces - 10 + i + 1] - longName.typed[pieces - 10 + i]);
    }
    std::cout << "a piece of " << pieceLength << " characters (processor time): " << milliseconds(median(first))
              << " ms at the start of the name, " << milliseconds(median(last)) << " ms after 4,500; "
              << "all 5,000 in " << milliseconds(longName.typed.back() - longName.typed.front()) << " ms\n"
              << "Cancel to the end of the run loop: " << milliseconds(shortName.cancelled)
              << " ms after a short name, " << milliseconds(longName.cancelled) << " ms after the long one; "
              << "the program's end after it: " << milliseconds(shortName.shutDown) << " ms and "
              << milliseconds(longName.shutDown) << " ms\n";
    // The medians, so that a pause of a loaded machine counts for neither.
    // The instrumented builds pay for every copy of the text many times
    // over, still far below the seconds a piece cost when each character
    // counted the whole text again.
#if defined(WINVQ_ADDRESS_SANITIZER) || defined(WINVQ_THREAD_SANITIZER)
    EXPECT_LT(median(last), 6 * median(first) + std::chrono::milliseconds(60));
#else
    EXPECT_LT(median(last), 3 * median(first) + std::chrono::milliseconds(30));
#endif
    // Cancel and the end after it as after a short name.
    EXPECT_LT(longName.cancelled, 3 * shortName.cancelled + std::chrono::milliseconds(500));
    EXPECT_LT(longName.shutDown, 3 * shortName.shutDown + std::chrono::milliseconds(500));

    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    const std::string log = SysLogFile::readLog();
    EXPECT_EQ(log.find("has logged on"), std::string::npos) << log;
}

} // namespace

} // namespace WINVQ_TEST_FILE
