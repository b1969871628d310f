// A user's first scan: the built WinVQ run with fresh data folders as the
// demo session's script prepares them (its Operator logged on
// automatically), and a macro that changes no setting: New C-scan, Go, Stop
// a few seconds later, Save, Close. With nothing setting the positioning up,
// the simulated board pushes its probe along the test piece itself, so the
// saved C-scan holds the piece and its flaw. Stop acts at once, also a
// minute into a scan that ran on far past its length. Neither that first
// run nor a second one in the same folders logs an error.
#include "ScannedTestPieceSupport.h"
#include "WinVQProgramProcessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using ScannedTestPiece::expectTheTestPieceAndItsFlaw;
using ScannedTestPiece::loggedAt;
using ScannedTestPiece::stopMark;

// The lines of a log at level err.
std::vector<std::string> errorLines(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" err ") != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

using WinVQProgramProcessFirstScan = ScannedTestPiece::ScanRunTest;

TEST_F(WinVQProgramProcessFirstScan, NewCScanGoAndStopWithNoSettingsScanTheTestPieceAndItsFlaw)
{
    const std::string run = prepareDemo();
    writeFirstScanMacro(run);
    const std::string log = play(run, "headless");
    EXPECT_NE(log.find("Changing C Scan state from 3 to 4"), std::string::npos) << log;
    EXPECT_NE(log.find("Changing C Scan state from 7 to 0"), std::string::npos) << log;
    expectTheTestPieceAndItsFlaw(run + "/drive_c/demo/first.cscan.tif", log);
}

// Stop acts at once whether the probe is still on the piece's 80 mm or the
// board has pushed it on far past them: the scan leaves scanning (4 to 6)
// within 2 s of the Stop line being played, 5 s or a minute after Go, and
// the saved scan still holds the flaw.
TEST_F(WinVQProgramProcessFirstScan, StopActsAtOnceWithinTheLengthAndLongPastIt)
{
    for (const int stopAfter : { 5, 60 }) {
        SCOPED_TRACE(stopAfter);
        const std::string run = prepareDemo("stop-" + std::to_string(stopAfter));
        writeFirstScanMacro(run, stopAfter, true);
        const std::string log = play(run, "headless");
        const double go = loggedAt(log, "Changing C Scan state from 0 to 1");
        const double played = loggedAt(log, "waiting for sync string " + stopMark);
        const double stopping = loggedAt(log, "Changing C Scan state from 4 to 6");
        ASSERT_GE(go, 0) << log;
        ASSERT_GE(played, 0) << log;
        ASSERT_GE(stopping, 0) << log;
        EXPECT_GE(played - go, stopAfter) << log;
        EXPECT_GE(stopping, played) << log;
        EXPECT_LE(stopping - played, 2.0) << log;
        EXPECT_NE(log.find("Changing C Scan state from 7 to 0"), std::string::npos) << log;
        expectTheTestPieceAndItsFlaw(run + "/drive_c/demo/first.cscan.tif", log);
    }
}

// The SDL screen is not played here: its real message boxes (the question
// whether to play the macro) wait for a person.
TEST_F(WinVQProgramProcessFirstScan, AFirstAndASecondRunLogNoError)
{
    for (const char* display : { "headless" }) {
        SCOPED_TRACE(display);
        const std::string run = prepareDemo(std::string("run-") + display);
        writeFirstScanMacro(run);
        const std::string first = play(run, display);
        EXPECT_EQ(joined(errorLines(first)), "") << "first run";
        // The first run left the default settings and the user's folders
        // behind; the second one reads them.
        const std::string data = run + "/common_appdata/Zent Labs/Vortaq 2/";
        EXPECT_TRUE(std::filesystem::exists(data + "cscandef.vq2"));
        // The user INI file is written in 16-bit units: its text without the
        // zero bytes of the ASCII characters.
        std::string user = readText(data + "WinVQUser.ini");
        std::erase(user, '\0');
        EXPECT_NE(user.find("DefaultScanDirectory"), std::string::npos) << user;
        std::filesystem::remove(run + "/drive_c/demo/first.cscan.tif");
        std::filesystem::remove(run + "/drive_c/demo/first.abcscan.tif");
        writeFirstScanMacro(run);
        const std::string second = play(run, display);
        EXPECT_EQ(joined(errorLines(second)), "") << "second run";
        EXPECT_NE(second.find("Changing C Scan state from 7 to 0"), std::string::npos) << second;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
