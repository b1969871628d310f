// An operator's action whose handling throws, in the whole program: the
// application started in-process on the headless display and one simulated
// board, a new C-scan open. The action runs on a window timer of the main
// frame, as clicks and keys run in the user-interface loop. The loop shows
// the internal-error box once and goes on: the scan stays open, later
// actions run, and the program ends only when asked.
#include "ScriptedUserSupport.h"

#include "ZENTException.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQInstanceSphere.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

class WinVQProgramFailedAction : public SimulatedBoardProgramFixture { };

TEST_F(WinVQProgramFailedAction, TheLoopShowsTheInternalErrorBoxAndTheProgramGoesOnWithItsScan)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    outside::win::headless::takeMessageBoxRecords();
    ZENTVQAppSphere& app = *m_application->getAppSphere();

    struct Case {
        std::function<void()> fail;
        std::string boxStart;
        std::string named;
    };
    const Case cases[] = {
        { [] { throw new ZENTException("ZENTExceptionOfAnAction"); }, "An internal error has occurred",
            "ZENTExceptionOfAnAction" },
        { [] { throw std::runtime_error("a standard failure"); }, "An internal error has occurred", "" },
    };
    for (const Case& c : cases) {
        bool failed = false;
        bool afterRan = false;
        // A step that answers nothing is tried again: the failed one is
        // passed on the next tick.
        ScriptedUser user({
            [&] {
                if (!failed) {
                    failed = true;
                    c.fail();
                }
                return true;
            },
            [&] {
                afterRan = true;
                return true;
            },
        });
        play(user);
        ASSERT_TRUE(pumpUntil([&] { return user.getIsDone(); })) << "the action after the failed one runs";
        m_timers->removeListener(&user);
        m_user = nullptr;
        EXPECT_TRUE(afterRan);
        const auto boxes = outside::win::headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size()) << "one box for one failure";
        EXPECT_EQ(0u, boxes[0].text.rfind(c.boxStart, 0)) << boxes[0].text;
        EXPECT_NE(std::string::npos, boxes[0].text.find(c.named)) << boxes[0].text;
        // The program runs on with its scan.
        EXPECT_EQ(1u, app.getNumberOfInstances());
        EXPECT_EQ(instance, app.getInstance(0));
        EXPECT_TRUE(m_application->processPendingMessages());
    }
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
