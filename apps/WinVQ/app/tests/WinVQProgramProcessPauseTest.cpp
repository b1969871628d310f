// Pause and Resume in a user's first scan: the built WinVQ run as the demo
// session's script prepares it, a macro that changes no setting: New
// C-scan, Go, Pause for a second as the probe crosses the flaw, Resume,
// Pause for three seconds, Resume, Stop, Save. The simulated board holds its
// probe still while the scan is paused, as an operator does, so the saved
// scan holds the whole flaw and no empty column: the scan goes on after
// either pause where it stopped.
#include "ScannedTestPieceSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;
using namespace ScannedTestPiece;

using WinVQProgramProcessPause = ScanRunTest;

// The pauses, in seconds after Go: the board pushes its probe a column a
// twentieth of a second, a lead-in of 40 columns before the flaw's middle,
// so the first pause falls about the flaw.
struct Pause {
    int from;
    int seconds;
};
constexpr Pause pauses[] = { { 2, 1 }, { 4, 3 } };
constexpr int stopAfter = 9;

std::string pauseLines()
{
    std::string lines;
    for (const Pause& pause : pauses) {
        lines += macroLine(clockAt(goAt + pause.from), 2, "CScan.PauseButton", "true")
            + macroLine(clockAt(goAt + pause.from + pause.seconds), 2, "CScan.PauseButton", "false");
    }
    return lines;
}

TEST_F(WinVQProgramProcessPause, PauseAndResumeOfOneAndThreeSecondsLeaveTheFlawWholeAndNoColumnEmpty)
{
    const std::string run = prepareDemo();
    writeMacro(run, firstScanMacro("C:\\demo\\paused.abcscan.tif", stopAfter, false, pauseLines()));
    const std::string log = play(run, "headless");

    // Both pauses came while scanning and lasted their time.
    std::size_t from = 0;
    for (const Pause& pause : pauses) {
        SCOPED_TRACE(pause.seconds);
        const std::size_t paused = log.find("Changing C Scan state from 4 to 5", from);
        ASSERT_NE(paused, std::string::npos) << log;
        const std::size_t resumed = log.find("Changing C Scan state from 5 to 4", paused);
        ASSERT_NE(resumed, std::string::npos) << log;
        EXPECT_GE(loggedAt(log, "from 5 to 4", resumed) - loggedAt(log, "from 4 to 5", paused), pause.seconds - 0.1);
        from = resumed + 1;
    }
    EXPECT_NE(log.find("Changing C Scan state from 7 to 0"), std::string::npos) << log;
    expectTheTestPieceAndItsFlaw(run + "/drive_c/demo/paused.cscan.tif", log, true);
}

} // namespace

} // namespace WINVQ_TEST_FILE
