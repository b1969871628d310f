// A user's first scan: the built WinVQ run with fresh data folders as the
// demo session's script prepares them (its Operator logged on
// automatically), and a macro that changes no setting: New C-scan, Go, Stop
// a few seconds later, Save, Close. With nothing setting the positioning up,
// the simulated board pushes its probe along the test piece itself, so the
// saved C-scan holds the piece and its flaw. Neither that first run nor a
// second one in the same folders logs an error.
#include "CScanSetFileSupport.h"
#include "WinVQProgramProcessFixture.h"

#include "OutsidePath.h"
#include "SimBoardAcquisition.h"
#include "ZENTCScan.h"
#include "ZENTVQGenericDataStore.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // New C-scan, Go, Stop after some seconds, Save under the name given to
    // the file selector, Close answered "No", Close: no setting is posted.
    void writeFirstScanMacro(const std::string& run)
    {
        const std::string saveAs = "FileSelector.Save the file as";
        writeMacro(run,
            "A first scan with nothing set up.\r\n" + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
                + macroLine("10:00:08.000", 2, "CScan.StateButton", "true")
                + macroLine("10:00:16.000", 2, "CScan.StateButton", "true")
                + macroLine("10:00:20.000", 1, "App.Save", "true")
                + macroLine("10:00:20.001", 0, saveAs, "C:\\demo\\first.abcscan.tif:1")
                + macroLine("10:00:20.002", 0, saveAs, "C:\\demo\\first.abcscan.tif:1")
                + macroLine("10:00:26.000", 1, "App.Close", "true") + macroLine("10:00:26.001", 0, saveQuestion, "2")
                + macroLine("10:00:26.002", 0, saveQuestion, "2") + macroLine("10:00:26.003", 0, saveQuestion, "2")
                + macroLine("10:00:30.000", 1, "App.Close", "true"));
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

TEST_F(WinVQProgramProcessFirstScan, NewCScanGoAndStopWithNoSettingsScanTheTestPieceAndItsFlaw)
{
    const std::string run = prepareDemo();
    writeFirstScanMacro(run);
    const std::string log = play(run, "headless");
    EXPECT_NE(log.find("Changing C Scan state from 3 to 4"), std::string::npos) << log;
    EXPECT_NE(log.find("Changing C Scan state from 7 to 0"), std::string::npos) << log;

    const std::string scanFile = run + "/drive_c/demo/first.cscan.tif";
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

    // More than 50 columns acquired, and the flaw's echo where the probe
    // crossed the flaw: the board sets its probe down a lead-in before the
    // flaw, one column a trigger period, one row an element.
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
