// A user's first scan: the built WinVQ run with fresh data folders as the
// demo session's script prepares them (its Operator logged on
// automatically), and a macro that changes no setting: New C-scan, Go, Stop
// a few seconds later, Save, Close. With nothing setting the positioning up,
// the simulated board pushes its probe along the test piece itself, so the
// saved C-scan holds the piece and its flaw. Stop acts at once, also a
// minute into a scan that ran on far past its length. Neither that first
// run nor a second one in the same folders logs an error.
#include "CScanSetFileSupport.h"
#include "WinVQProgramProcessFixture.h"

#include "OutsidePath.h"
#include "SimBoardAcquisition.h"
#include "ZENTCScan.h"
#include "ZENTVQGenericDataStore.h"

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

// The run's seed of the simulated board, and the seed card 0 gives its test
// piece.
constexpr const char* simSeed = "7";
constexpr std::uint64_t cardSeed = 7 ^ 0x5A17000000000000ull;
// The gate-1 amplitude of the flaw's echo, and a bound well above the noise
// where no echo lies in the gate.
constexpr std::int32_t flawAmplitude = 1200;
constexpr std::int32_t amplitudeTolerance = 60;
constexpr std::int32_t noiseBound = 100;

const std::string saveQuestion = "MessageBox.Do you want to save the scan before it is closed?:17";
const std::string stopMark = "MessageBox.The Stop line follows:0";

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

// The flaw disc's centre on the test piece: its position and element.
struct FlawCentre {
    double position = 0;
    double element = 0;
};

FlawCentre flawOfThePiece()
{
    double positions = 0;
    double elements = 0;
    int cells = 0;
    for (std::int64_t u = 0; u < simboard::kTestPiecePeriod; ++u) {
        for (std::uint32_t v = 0; v < 64; ++v) {
            if (simboard::testPieceEchoes(cardSeed, v, u).size() == 3) {
                positions += double(u);
                elements += double(v);
                ++cells;
            }
        }
    }
    return cells == 0 ? FlawCentre {} : FlawCentre { positions / cells, elements / cells };
}

class WinVQProgramProcessFirstScan : public WinVQProgramProcessTest {
protected:
    // New C-scan, Go, Stop some seconds later, Save under the name given to
    // the file selector, Close answered "No", Close: no setting is posted.
    // Marked, the Stop line follows the answer to a box that never comes:
    // the player logs when it gave up waiting and plays Stop at once (the
    // player's pauses run long on a busy machine, so the Go line's time
    // does not tell when Stop was played).
    void writeFirstScanMacro(const std::string& run, int stopAfterSeconds = 8, bool markStop = false)
    {
        const std::string saveAs = "FileSelector.Save the file as";
        // Go comes once the first set-up (with the board's self checks)
        // is open, even on a loaded machine.
        constexpr int goAt = 12;
        // Times from 10:00:00 of the lines after Stop.
        const auto at = [&](int seconds, int milliseconds = 0) {
            char text[16];
            const int t = goAt + stopAfterSeconds + seconds;
            std::snprintf(text, sizeof text, "10:%02d:%02d.%03d", t / 60, t % 60, milliseconds);
            return std::string(text);
        };
        writeMacro(run,
            "A first scan with nothing set up.\r\n" + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
                + macroLine("10:00:" + std::to_string(goAt) + ".000", 2, "CScan.StateButton", "true")
                + (markStop ? macroLine(at(0), 0, stopMark, "1") : std::string())
                + macroLine(at(0, 1), 2, "CScan.StateButton", "true") + macroLine(at(4), 1, "App.Save", "true")
                + macroLine(at(4, 1), 0, saveAs, "C:\\demo\\first.abcscan.tif:1")
                + macroLine(at(4, 2), 0, saveAs, "C:\\demo\\first.abcscan.tif:1")
                + macroLine(at(10), 1, "App.Close", "true") + macroLine(at(10, 1), 0, saveQuestion, "2")
                + macroLine(at(10, 2), 0, saveQuestion, "2") + macroLine(at(10, 3), 0, saveQuestion, "2")
                + macroLine(at(14), 1, "App.Close", "true"));
    }

    // A run that plays the macro on a display back end; the log lines it
    // added.
    std::string play(const std::string& run, const std::string& display)
    {
        const std::string log = logIn(run);
        const std::size_t before = std::filesystem::exists(log) ? readText(log).size() : 0;
        const ProgramRun result = runProgram(run, {}, programIn(run), display, 300);
        EXPECT_FALSE(result.overTime);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string text = readText(log);
        EXPECT_NE(text.find("Exited Application", before), std::string::npos) << text.substr(before);
        EXPECT_EQ(text.find("Macro Player skipped the line", before), std::string::npos) << text.substr(before);
        return text.substr(std::min(before, text.size()));
    }

    ScopedEnvironment m_seed { "WINVQ_SIM_SEED", simSeed };
};

// The saved C-scan holds the test piece and its flaw: more than 50
// columns acquired, and the flaw's echo where the probe crossed the flaw
// (the board sets its probe down a lead-in before the flaw, one column a
// trigger period, one row an element).
void expectTheTestPieceAndItsFlaw(const std::string& scanFile, const std::string& log)
{
    ASSERT_TRUE(std::filesystem::exists(scanFile)) << log;
    ZENTVQGenericDataStore store;
    ASSERT_TRUE(CScanSetFile::loadStore(
        94, store, ZENTString(outside::path::toDriveForm(scanFile)), [](const ZENTVQMasterState&) {}));
    ZENTCScan* amplitude = nullptr;
    store.getCScanForWritingByIndex(2, &amplitude);
    ASSERT_NE(amplitude, nullptr);
    ASSERT_EQ(1, amplitude->getCScanParameter().getGate());
    ASSERT_EQ(0, amplitude->getCScanParameter().getMetric());
    const std::uint32_t columns = amplitude->getNumberOfUSamples();
    const std::uint32_t rows = amplitude->getNumberOfVSamples();

    std::uint32_t filled = 0;
    int flawCells = 0;
    double flawColumns = 0;
    double flawRows = 0;
    for (std::uint32_t u = 0; u < columns; ++u) {
        bool any = false;
        for (std::uint32_t v = 0; v < rows; ++v) {
            const std::int32_t value = amplitude->getSample(u, v);
            if (value == ZENTCScan::emptyValue) {
                continue;
            }
            any = true;
            if (value > noiseBound) {
                EXPECT_NEAR(flawAmplitude, value, amplitudeTolerance) << "cell " << u << ", " << v;
                ++flawCells;
                flawColumns += u;
                flawRows += v;
            }
        }
        filled += any ? 1 : 0;
    }
    EXPECT_GT(filled, 50u) << columns << " x " << rows;
    ASSERT_GT(flawCells, 200) << "the flaw disc (radius 12) in the scan";
    const FlawCentre flaw = flawOfThePiece();
    EXPECT_NEAR(flawColumns / flawCells, double(simboard::kPushLeadIn), 3.0);
    // The rows are a window of the probe's 64 elements: row v is element
    // v + first for a first element between 0 and 64 - rows.
    const double row = flawRows / flawCells;
    EXPECT_GE(row, flaw.element - double(64 - rows) - 2.0);
    EXPECT_LE(row, flaw.element + 2.0);
}

// The time of day, in seconds, of the log's first line holding the text
// (a line starts "dd/mm/yyyy hh:mm:ss.mmm"); none: -1.
double loggedAt(const std::string& log, const std::string& text)
{
    const std::size_t at = log.find(text);
    if (at == std::string::npos) {
        return -1;
    }
    const std::size_t line = log.rfind('\n', at);
    const std::size_t start = line == std::string::npos ? 0 : line + 1;
    int day = 0;
    int month = 0;
    int year = 0;
    int hours = 0;
    int minutes = 0;
    double seconds = 0;
    if (std::sscanf(log.c_str() + start, "%d/%d/%d %d:%d:%lf", &day, &month, &year, &hours, &minutes, &seconds) != 6) {
        return -1;
    }
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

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
