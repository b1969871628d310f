// The whole program in-process on the headless display, walked by a seeded
// operator (ProgramExerciserSupport.h): every enabled control the screen
// shows, text boxes, views, keys and boxes, through each state a scan can
// be in. A walk fails on the program's end, an abort, an internal-error
// box, an error line in the log that no refused input explains, or a
// scan's unsaved data gone without a question; its report names the seed
// and the actions that led there.
//
// The fixed seeds run in the test command; scripts/exercise runs a long
// walk of any seed (WINVQ_EXERCISE_SEED, WINVQ_EXERCISE_ACTIONS).
#include "ProgramExerciserSupport.h"
#include "ScriptedUserSupport.h"

#include "PointerInput.h"
#include "WinVQProgram.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTTimerFactory.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQInstanceSphere.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

class WinVQProgramExerciser : public SimulatedBoardProgramFixture {
public:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        // Each walk starts as a first start does: no default settings or
        // user settings left by an earlier walk of the process.
        if (const char* data = std::getenv("WINVQ_COMMON_APPDATA")) {
            for (const char* file : { "cscandef.vq2", "tscandef.vq2", "WinVQUser.ini" }) {
                std::filesystem::remove(std::filesystem::path(data) / "Zent Labs" / "Vortaq 2" / file);
            }
        }
        // The product's colour maps, copied: the walk may rename and save them.
        std::filesystem::copy(
            builtProgramFolder() / "colour_maps", m_program + "/colour_maps", std::filesystem::copy_options::recursive);
    }
    void TearDown() override
    {
        removeOpenInstances();
        SimulatedBoardProgramFixture::TearDown();
    }

    // The program started and walked; the walk's report when it failed,
    // empty otherwise.
    std::string walk(const ProgramExerciser::Options& options)
    {
        if (!startProgram()) {
            return "the application dialog did not come";
        }
        ProgramExerciser::Walk walk(*m_application, options);
        for (;;) {
            m_timers.reset(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
            m_timers->addListener(&walk);
            const bool ended = run(walk);
            walk.check();
            m_timers->removeListener(&walk);
            m_timers.reset();
            // Close with no scan open ends the program, as designed: the
            // walk goes on in a program started again.
            if (!ended || walk.isOver()) {
                break;
            }
            if (m_application->getAppSphere() == nullptr
                || m_application->getAppSphere()->getNumberOfInstances() != 0) {
                walk.programEnded("its loop ended with a scan open");
                break;
            }
            m_application.reset();
            WinVQProgram::discardApplicationMessages();
            if (!startProgram()) {
                walk.programEnded("and did not start again");
                break;
            }
            walk.restartedIn(*m_application);
        }
        walk.stopWatching();
        const std::string report = walk.getFailed() ? walk.report() : std::string();
        if (report.empty()) {
            bringToRest(walk);
        }
        std::cout << "exerciser seed " << options.seed << ": " << walk.getActionsDone() << " actions; states seen:";
        for (const std::string& state : walk.getStatesSeen()) {
            std::cout << " [" << state << "]";
        }
        std::cout << "; the longest time without a frame: " << walk.longestGap() << std::endl;
        return report;
    }

private:
    bool startProgram()
    {
        ZENTVQApplicationMFC& application = startApplication();
        return pumpUntil(
            [&] {
                return application.getAppSphere() != nullptr && application.getAppSphere()->getAppDialog() != nullptr;
            },
            std::chrono::seconds(30));
    }

    // The program's messages delivered until the walk is over; true when
    // the program's loop ended (or an exception left it).
    bool run(ProgramExerciser::Walk& walk)
    {
        while (!walk.isOver()) {
            walk.beat();
            try {
                if (!m_application->processPendingMessages()) {
                    return true;
                }
            } catch (ZENTException* e) {
                walk.programEnded(
                    "the exception " + ScreenLayoutTest::text(ZENTString(e->getText())) + " left the loop");
                delete e;
                return true;
            } catch (const std::exception& e) {
                walk.programEnded(std::string("the exception ") + e.what() + " left the loop");
                return true;
            } catch (...) {
                walk.programEnded("an exception left the loop");
                return true;
            }
        }
        return false;
    }

    // After a good walk: a running scan stopped and every scan closed as
    // the operator closes them (unsaved ones not saved).
    void bringToRest(ProgramExerciser::Walk& walk)
    {
        walk.settle();
        ZENTVQAppSphere* app = m_application->getAppSphere();
        const auto scanRuns = [app] {
            for (std::uint32_t i = 0; i < app->getNumberOfInstances(); ++i) {
                auto* sphere = dynamic_cast<ZENTVQCScanSphere*>(
                    app->getInstance(i)->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
                if (sphere != nullptr && sphere->getScanState() != ZENTVQCScanSphere::stateIdle) {
                    return true;
                }
            }
            return false;
        };
        if (scanRuns()) {
            outside::display::headless::injectKey(0x7B); // F12: Stop (or Go, on a paused scan)
            if (!pumpUntil([&] { return !scanRuns(); }, std::chrono::seconds(20))) {
                outside::display::headless::injectKey(0x7B);
                EXPECT_TRUE(pumpUntil([&] { return !scanRuns(); }, std::chrono::seconds(20)))
                    << "the scan does not stop";
            }
        }
        for (int closes = 0; closes < 4 && app->getNumberOfInstances() > 0; ++closes) {
            send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true));
            pumpFor(std::chrono::milliseconds(300));
        }
        EXPECT_EQ(app->getNumberOfInstances(), 0u) << "a scan did not close";
    }
};

// A few hundred actions from fixed seeds, each walk in a process of its
// own: each passes through the states a scan can be in and ends with the
// program up and nothing lost.
void walkFromSeed(WinVQProgramExerciser& test, std::uint32_t seed)
{
    ProgramExerciser::Options options;
    options.seed = seed;
    options.actions = 150;
    const std::string report = test.walk(options);
    EXPECT_TRUE(report.empty()) << report;
}

TEST_F(WinVQProgramExerciser, AWalkFromSeed1LeavesTheProgramUpWithNothingLost)
{
    walkFromSeed(*this, 1);
}

TEST_F(WinVQProgramExerciser, AWalkFromSeed2LeavesTheProgramUpWithNothingLost)
{
    walkFromSeed(*this, 2);
}

TEST_F(WinVQProgramExerciser, AWalkFromSeed3LeavesTheProgramUpWithNothingLost)
{
    walkFromSeed(*this, 3);
}

// The long walk of scripts/exercise: any seed and length.
TEST_F(WinVQProgramExerciser, DISABLED_LongWalk)
{
    ProgramExerciser::Options options;
    const char* seed = std::getenv("WINVQ_EXERCISE_SEED");
    const char* actions = std::getenv("WINVQ_EXERCISE_ACTIONS");
    options.seed = seed != nullptr ? std::uint32_t(std::strtoul(seed, nullptr, 10)) : 1u;
    options.actions = actions != nullptr ? std::uint32_t(std::strtoul(actions, nullptr, 10)) : 10000u;
    options.trace = std::getenv("WINVQ_EXERCISE_TRACE") != nullptr;
    if (const char* hang = std::getenv("WINVQ_EXERCISE_HANG_SECONDS")) {
        options.hangLimit = std::chrono::seconds(std::strtoul(hang, nullptr, 10));
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string report = walk(options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "exerciser seed " << options.seed << ": " << seconds << " s" << std::endl;
    EXPECT_TRUE(report.empty()) << report;
}

} // namespace

} // namespace WINVQ_TEST_FILE
