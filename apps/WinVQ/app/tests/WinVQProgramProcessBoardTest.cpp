// The board's monitoring in the whole program, on the simulated board.
//
// In-process: a gain change with Normalise on loads one quick block of the
// A-scan on show at once, and the delayed TCG load follows by itself a
// moment later with the full normalised curve, read back from the card.
//
// As a process (the demo session's run folder, its macro replaced): the
// water-pump button pressed on the simulated board (the environment's
// WINVQ_SIM_BUTTON, counted in reads of the board's peripheral input) during
// a live C-scan starts, pauses, resumes and aborts its scan, as the log's
// scan state changes show; with [CScan] LogCRC = "always" a bank the board
// hands over wrong once (WINVQ_SIM_BAD_BANK) is logged as a transfer error,
// and with the product's "summary" it is not; closing the instance closes
// the transfer statistics, which both settings report.
#include "ScriptedUserSupport.h"
#include "WinVQProgramProcessFixture.h"

#include "ZENTTNDelayNormalisation.h"
#include "ZENTTNWPButton.h"
#include "ZENTTarnelBoard.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQInstanceSphere.h"

#include "SimDriverCard.h"
#include "WinMessageBox.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

// --- in-process --------------------------------------------------------------

constexpr std::int32_t indexNormalise = 21;
constexpr std::int32_t indexGain = 172;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitYesNo = 28;

struct CardLoad {
    std::uint32_t loads = 0;
    std::uint32_t mode = 0;
    std::size_t codes = 0;
};

CardLoad cardLoad(std::uint32_t card)
{
    CardLoad load;
    zenttn::getCard(std::int32_t(card))->read([&](const simboard::SimDriverState& s) {
        load.loads = s.tcgLoads;
        load.mode = s.tcgMode;
        load.codes = s.tcgCodes.size();
    });
    return load;
}

using WinVQProgramBoardDelayedTCG = WinVQStartTest::SimulatedBoardProgramFixture;

TEST_F(WinVQProgramBoardDelayedTCG, AGainChangeLoadsAQuickBlockAtOnceAndTheWholeCurveAMomentLater)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    instance->suppressDefaultSettingsSave();
    auto* board = dynamic_cast<ZENTTarnelBoard*>(instance->getDataSource());
    ASSERT_NE(nullptr, board);
    ASSERT_NE(nullptr, board->getDelayNormalisation()) << "the live C-scan's board monitors";
    const std::int32_t index = instance->getInstanceSphereIndex();
    const std::uint32_t card = board->getCardIndex();

    // Normalise on, and the loads it brings over.
    ZENTVQSettingPoster().post(ZENTVQSetting(index, indexNormalise, unitPlain, true));
    ASSERT_TRUE(pumpUntil([&] { return stored(index, indexNormalise).getBool(); }));
    ASSERT_TRUE(pumpUntil([&] { return !board->getDelayNormalisation()->getIsArmed(); }));
    pumpFor(std::chrono::milliseconds(400));
    const CardLoad settled = cardLoad(card);
    ASSERT_NE(0u, settled.mode) << "a normalised curve, one block per A-scan";

    // The gain changed: one block for the A-scan on show at once ...
    const double gain = stored(index, indexGain).convert(unitDecibels, false).getDouble();
    ZENTVQSettingPoster().post(ZENTVQSetting(index, indexGain, unitDecibels, gain + 6.0));
    ASSERT_TRUE(pumpUntil([&] { return cardLoad(card).loads > settled.loads; }));
    const CardLoad quick = cardLoad(card);
    EXPECT_EQ(0u, quick.mode);
    EXPECT_TRUE(board->getDelayNormalisation()->getIsArmed());

    // ... and the delayed load, by itself: the whole normalised curve again.
    ASSERT_TRUE(pumpUntil([&] { return cardLoad(card).loads > quick.loads; }, std::chrono::seconds(10)));
    const CardLoad delayed = cardLoad(card);
    EXPECT_EQ(settled.mode, delayed.mode);
    EXPECT_EQ(settled.codes, delayed.codes);
    EXPECT_FALSE(board->getDelayNormalisation()->getIsArmed());
    // Once: nothing more comes without a further change.
    pumpFor(std::chrono::milliseconds(600));
    EXPECT_EQ(delayed.loads, cardLoad(card).loads);

    ZENTVQSettingPoster().post(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, unitYesNo, true));
    ASSERT_TRUE(pumpUntil([&] { return m_application->getAppSphere()->getNumberOfInstances() == 0; }));
    EXPECT_EQ(nullptr, board->getDelayNormalisation()) << "closing the instance stops the monitoring";
    EXPECT_EQ(nullptr, board->getWPButton());
}

// --- as a process ------------------------------------------------------------

class WinVQProgramProcessBoard : public WinVQProgramProcessTest {
protected:
    // Puts keys in front of the run's system INI file (the first occurrence
    // of a key wins), scrambled again with the program's cipher tool.
    static void addSystemKeys(const std::string& run, const std::string& keys)
    {
        const std::string ini = systemINIIn(run);
        const std::string plain = run + "/board-system.ini";
        const std::string tool = quoted(run + "/program/enctool");
        ASSERT_EQ(0, shell(tool + " " + quoted(ini) + " " + quoted(plain) + " Wv7q.Ini >/dev/null"));
        const std::string product = readText(plain);
        std::filesystem::remove(ini);
        std::ofstream(plain, std::ios::binary | std::ios::trunc) << keys << "\r\n" << product;
        ASSERT_EQ(0, shell(tool + " " + quoted(plain) + " " + quoted(ini) + " Wv7q.Ini >/dev/null"));
    }
    // New C-scan, the lines of the test (from 10:00:01), Close answered No
    // at closeTime and Close again.
    static void writeMacro(
        const std::string& run, const std::string& title, const std::string& lines, const std::string& closeTime)
    {
        std::string macro = title + "\r\n" + macroLine("09:59:45.000", 1, "App.NewCScan", "true") + lines
            + macroLine(closeTime + ".000", 1, "App.Close", "true");
        for (int offer = 0; offer < 4; ++offer) {
            macro += macroLine(closeTime + ".00" + std::to_string(offer + 1), 0,
                "MessageBox.Do you want to save the scan before it is closed?:17", "2");
        }
        WinVQProgramProcessTest::writeMacro(run, macro + macroLine(closeTime + ".100", 1, "App.Close", "true"));
    }
    // The scan state changes the log holds, "from to" each, in order.
    static std::vector<std::string> stateChanges(const std::string& log)
    {
        std::vector<std::string> changes;
        const std::regex line("Changing C Scan state from ([0-9]+) to ([0-9]+)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
            changes.push_back((*it)[1].str() + " " + (*it)[2].str());
        }
        return changes;
    }
    static bool contains(const std::vector<std::string>& changes, const std::string& change, std::size_t from = 0)
    {
        for (std::size_t i = from; i < changes.size(); ++i) {
            if (changes[i] == change) {
                return true;
            }
        }
        return false;
    }
    static std::size_t positionOf(const std::vector<std::string>& changes, const std::string& change)
    {
        std::size_t i = 0;
        while (i < changes.size() && changes[i] != change) {
            ++i;
        }
        return i;
    }
};

TEST_F(WinVQProgramProcessBoard, TheWaterPumpButtonStartsPausesResumesAndAbortsTheLiveScan)
{
    const std::string run = prepareDemo();
    // The button is watched once the instance enables it (10:00:01), polled
    // every 100 ms: a short press a second later starts the scan, later
    // short presses pause and resume it and a long one (more than five
    // polls) asks it to stop.
    ScopedEnvironment presses("WINVQ_SIM_BUTTON", "10+2,100+2,140+2,180+8");
    writeMacro(run, "New C-scan, the water-pump button enabled, Close answered No, Close.",
        macroLine("10:00:01.000", 2, "Shared.WPButtonEnabled", "true"), "10:00:32");
    const ProgramRun result = runProgram(run, {}, programIn(run), "headless", 300);
    EXPECT_FALSE(result.overTime);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = readText(logIn(run));
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("skipped the line"), std::string::npos) << log;

    const std::vector<std::string> changes = stateChanges(log);
    // Idle: a press starts a scan.
    ASSERT_FALSE(changes.empty()) << log;
    EXPECT_EQ("0 1", changes.front()) << log;
    // Scanning: a short press pauses it, the next resumes it.
    const std::size_t paused = positionOf(changes, "4 5");
    ASSERT_LT(paused, changes.size()) << log;
    EXPECT_TRUE(contains(changes, "5 4", paused + 1)) << log;
    // A long press asks the scan to stop: it ends and the state returns to
    // idle, before Close.
    EXPECT_TRUE(contains(changes, "7 0", paused + 1)) << log;
    EXPECT_EQ("7 0", changes.back()) << log;
}

TEST_F(WinVQProgramProcessBoard, WithoutTheButtonEnabledAPressDoesNothing)
{
    const std::string run = prepareDemo();
    ScopedEnvironment presses("WINVQ_SIM_BUTTON", "1+2,10+2,30+2");
    writeMacro(run, "New C-scan, Close answered No, Close.", "", "10:00:06");
    const ProgramRun result = runProgram(run, {}, programIn(run), "headless", 300);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = readText(logIn(run));
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_TRUE(stateChanges(log).empty()) << log;
}

TEST_F(WinVQProgramProcessBoard, AWrongTransferIsLoggedOnlyWhenLogCRCIsAlwaysAndCloseReportsTheStatistics)
{
    // A bank handed over some seconds into the live C-scan reads wrong once.
    ScopedEnvironment badBank("WINVQ_SIM_BAD_BANK", "150");
    const std::string always = prepareDemo("always");
    addSystemKeys(always, "[CScan]\r\nLogCRC = \"always\"\r\n");
    writeMacro(always, "New C-scan, Close answered No, Close.", "", "10:00:12");
    const std::string product = prepareDemo("product");
    writeMacro(product, "New C-scan, Close answered No, Close.", "", "10:00:12");

    for (const std::string& run : { always, product }) {
        const ProgramRun result = runProgram(run, {}, programIn(run), "headless", 300);
        EXPECT_FALSE(result.overTime) << run;
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    const std::string logged = readText(logIn(always));
    EXPECT_NE(logged.find("Exited Application"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Tarnel transfer error condition. Event: A Scan Recovered"), std::string::npos) << logged;
    // Monitoring ends with the instance: the statistics of the whole time.
    EXPECT_NE(logged.find("Transfer Statistics\r\n==================="), std::string::npos) << logged;
    EXPECT_NE(logged.find("Out of range memory access count 0"), std::string::npos) << logged;

    const std::string quiet = readText(logIn(product));
    EXPECT_NE(quiet.find("Exited Application"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("Tarnel transfer error condition"), std::string::npos) << quiet;
    // The product's "summary" still reports the statistics as the
    // instance closes.
    EXPECT_NE(quiet.find("Transfer Statistics\r\n==================="), std::string::npos) << quiet;
}

} // namespace

} // namespace WINVQ_TEST_FILE
