#pragma once

// A scan of the simulated board's test piece as a user makes it, and the
// saved scan checked against the piece: the macro of a first scan (New
// C-scan, Go, lines of the test's own, Stop, Save, Close answered "No",
// Close; no setting posted, so the board pushes its probe along the piece
// itself), the board's seed, and the checks of the saved C-scan: the piece
// and its flaw where the probe crossed it, and no column left empty inside
// the scan.

#include "CScanSetFileSupport.h"
#include "WinVQProgramProcessFixture.h"

#include "OutsidePath.h"
#include "SimBoardAcquisition.h"
#include "ZENTCScan.h"
#include "ZENTVQGenericDataStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ScannedTestPiece {

using WinVQProcessTest::macroLine;

// The run's seed of the simulated board, and the seed card 0 gives its test
// piece.
inline constexpr const char* simSeed = "7";
inline constexpr std::uint64_t cardSeed = 7 ^ 0x5A17000000000000ull;
// The gate-1 amplitude of the flaw's echo, and a bound well above the noise
// where no echo lies in the gate.
inline constexpr std::int32_t flawAmplitude = 1200;
inline constexpr std::int32_t amplitudeTolerance = 60;
inline constexpr std::int32_t noiseBound = 100;
inline constexpr std::uint32_t elements = 64;

inline const std::string saveQuestion = "MessageBox.Do you want to save the scan before it is closed?:17";
inline const std::string stopMark = "MessageBox.The Stop line follows:0";
// Go comes once the first set-up (with the board's self checks) is open,
// even on a loaded machine.
inline constexpr int goAt = 12;

// The time of day 10:mm:ss.mmm at seconds (and milliseconds) after 10:00.
inline std::string clockAt(int seconds, int milliseconds = 0)
{
    char text[24];
    std::snprintf(text, sizeof text, "10:%02d:%02d.%03d", (seconds / 60) % 60, seconds % 60, milliseconds % 1000);
    return text;
}

// New C-scan, Go, `afterGo` (lines of the test, timed from Go), Stop some
// seconds after Go, Save under the name given to the file selector, Close
// answered "No", Close: no setting is posted. Marked, the Stop line follows
// the answer to a box that never comes: the player logs when it gave up
// waiting and plays Stop at once (the player's pauses run long on a busy
// machine, so the Go line's time does not tell when Stop was played).
inline std::string firstScanMacro(
    const std::string& savedAs, int stopAfterSeconds = 8, bool markStop = false, const std::string& afterGo = "")
{
    const std::string saveAs = "FileSelector.Save the file as";
    const std::string file = savedAs + ":1";
    // Times from 10:00:00 of the lines after Stop.
    const auto at
        = [&](int seconds, int milliseconds = 0) { return clockAt(goAt + stopAfterSeconds + seconds, milliseconds); };
    return "A first scan with nothing set up.\r\n" + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine(clockAt(goAt), 2, "CScan.StateButton", "true") + afterGo
        + (markStop ? macroLine(at(0), 0, stopMark, "1") : std::string())
        + macroLine(at(0, 1), 2, "CScan.StateButton", "true") + macroLine(at(4), 1, "App.Save", "true")
        + macroLine(at(4, 1), 0, saveAs, file) + macroLine(at(4, 2), 0, saveAs, file)
        + macroLine(at(10), 1, "App.Close", "true") + macroLine(at(10, 1), 0, saveQuestion, "2")
        + macroLine(at(10, 2), 0, saveQuestion, "2") + macroLine(at(10, 3), 0, saveQuestion, "2")
        + macroLine(at(14), 1, "App.Close", "true");
}

// The flaw disc on the test piece: its centre's position (micrometres) and
// element.
struct Flaw {
    double position = 0;
    double element = 0;
};

inline Flaw flawOfThePiece()
{
    double positions = 0;
    double elementSum = 0;
    int cells = 0;
    constexpr std::int64_t step = simboard::kTestMapStepMicrometres;
    for (std::int64_t u = 0; u < simboard::kTestPiecePeriodMicrometres; u += step) {
        for (std::uint32_t v = 0; v < elements; ++v) {
            if (simboard::testPieceEchoes(cardSeed, v, u).size() == 3) {
                positions += double(u);
                elementSum += double(v);
                ++cells;
            }
        }
    }
    return cells == 0 ? Flaw {} : Flaw { positions / cells, elementSum / cells };
}

// The default encoder set-up: a column every 0.8 mm, the encoder
// calibrated at 15778 clicks a metre, the trigger period in clicks with 16
// fraction bits. Column u is the B-scan the count's crossing into it made.
inline constexpr double pitchMillimetres = 0.8;
inline std::int64_t countOfColumn(std::int64_t u)
{
    const auto period = std::int64_t(std::llround(std::ldexp(pitchMillimetres / 1000.0 * 15778.0, 16)));
    return (u * period + 65535) / 65536;
}

// The flaw cells of a scan the board pushed itself, its columns from 0 to
// `columns` and every element: the board set its probe down a lead-in
// before the flaw's centre at column 0's count.
inline int flawCellsOfAPushedScan(std::int64_t columns)
{
    const Flaw flaw = flawOfThePiece();
    const auto setDown = std::int64_t(flaw.position) - simboard::kPushLeadInMicrometres;
    int cells = 0;
    for (std::int64_t u = 0; u < columns; ++u) {
        const std::int64_t at = setDown + simboard::encoderMicrometres(countOfColumn(u));
        for (std::uint32_t v = 0; v < elements; ++v) {
            cells += simboard::testPieceEchoes(cardSeed, v, at).size() == 3 ? 1 : 0;
        }
    }
    return cells;
}

// Reads the saved scan's gate-1 amplitude C-scan and hands it to check.
template <typename Check> void withAmplitudeCScan(const std::string& scanFile, const std::string& log, Check check)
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
    check(*amplitude);
}

// The saved C-scan holds the test piece and its flaw: more than 50
// columns acquired, and the flaw's echo where the probe crossed the flaw
// (the board sets its probe down a lead-in before the flaw, one column
// every 0.8 mm, the default pitch, one row an element). Whole: every cell
// of the disc the rows show, and no column inside the scan empty.
inline void expectTheTestPieceAndItsFlaw(const std::string& scanFile, const std::string& log, bool whole = false)
{
    withAmplitudeCScan(scanFile, log, [&](ZENTCScan& amplitude) {
        const std::uint32_t columns = amplitude.getNumberOfUSamples();
        const std::uint32_t rows = amplitude.getNumberOfVSamples();
        std::uint32_t filled = 0;
        std::int64_t first = -1;
        std::int64_t last = -1;
        int flawCells = 0;
        double flawColumns = 0;
        double flawRows = 0;
        for (std::uint32_t u = 0; u < columns; ++u) {
            bool any = false;
            for (std::uint32_t v = 0; v < rows; ++v) {
                const std::int32_t value = amplitude.getSample(u, v);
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
            if (any) {
                ++filled;
                first = first < 0 ? u : first;
                last = u;
            }
        }
        EXPECT_GT(filled, 50u) << columns << " x " << rows;
        ASSERT_GT(flawCells, 200) << "the flaw disc (radius 12) in the scan";
        const Flaw flaw = flawOfThePiece();
        EXPECT_NEAR(
            flawColumns / flawCells, double(simboard::kPushLeadInMicrometres) / (pitchMillimetres * 1000.0), 3.0);
        // The rows are a window of the probe's 64 elements: row v is element
        // v + first for a first element between 0 and 64 - rows.
        const double row = flawRows / flawCells;
        EXPECT_GE(row, flaw.element - double(elements - rows) - 2.0);
        EXPECT_LE(row, flaw.element + 2.0);
        if (whole) {
            EXPECT_EQ(std::uint64_t(last - first + 1), filled)
                << "an empty column between " << first << " and " << last;
            if (rows == elements) {
                EXPECT_EQ(flawCellsOfAPushedScan(columns), flawCells) << "every cell of the flaw";
            }
        }
    });
}

// The time of day, in seconds, of the log's first line holding the text
// (a line starts "dd/mm/yyyy hh:mm:ss.mmm") from `from` on; none: -1.
inline double loggedAt(const std::string& log, const std::string& text, std::size_t from = 0)
{
    const std::size_t at = log.find(text, from);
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

// The demo session's run folder with the board's seed of these checks.
class ScanRunTest : public WinVQProcessTest::WinVQProgramProcessTest {
protected:
    void writeFirstScanMacro(const std::string& run, int stopAfterSeconds = 8, bool markStop = false)
    {
        writeMacro(run, firstScanMacro("C:\\demo\\first.abcscan.tif", stopAfterSeconds, markStop));
    }

    // A run that plays the macro on a display back end; the log lines it
    // added.
    std::string play(const std::string& run, const std::string& display)
    {
        using namespace WinVQProcessTest;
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

    WinVQProcessTest::ScopedEnvironment m_seed { "WINVQ_SIM_SEED", simSeed };
};

} // namespace ScannedTestPiece
