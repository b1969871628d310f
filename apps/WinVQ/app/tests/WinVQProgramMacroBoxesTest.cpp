// Macro lines that reach the application bar's commands while a scan is
// open or a box is being answered, in the whole program on the headless
// display with one simulated board: what the bar greys is refused and
// logged, never carried out beside the open scan, and a line that comes
// while a box is open waits until the box is answered.
#include "ScriptedUserSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "ZENTControlRR.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMainWindow.h"

#include "Display.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

namespace win = outside::win;
using namespace WinVQStartTest;
using WinVQProcessTest::countOf;

constexpr std::int32_t keyF12 = 0x7B;
constexpr std::int64_t stateIdle = 0;
constexpr std::int64_t stateScanning = 4;
// The question Close asks over a scan not saved.
constexpr const char* closeQuestion = "Do you want to save the scan before it is closed?";
// The question Go asks before a new scan replaces one not saved.
constexpr const char* newScanQuestion = "The scan is not saved. Do you want to save it before a new scan replaces it?";

class WinVQProgramMacroBoxes : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        // Refusals are warnings: the log keeps them.
        writeSystemINI(std::string(automaticLogonKeys) + "[SysLog]\r\nLogToFile = \"warning\"\r\n");
        // Made again as the application starts, under its system INI file.
        delete ZENTSysLogSingleton::releaseInstance();
        m_previousFileBox = win::setFileDialogHandler([this](const win::FileDialogRequest&) {
            ++m_fileBoxes;
            m_fileBoxesInsideBoxes += m_boxDepth != 0 ? 1 : 0;
            win::FileDialogAnswer cancelled;
            cancelled.result = win::idCancel;
            return cancelled;
        });
    }
    void TearDown() override
    {
        win::setFileDialogHandler(m_previousFileBox);
        SimulatedBoardProgramFixture::TearDown();
    }
    static std::string logText()
    {
        const char* data = std::getenv("WINVQ_COMMON_APPDATA");
        std::ifstream in(std::string(data != nullptr ? data : "/tmp") + "/Zent Labs/Vortaq 2/syslog.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // What the log got since the scan was opened.
    std::string logSinceOpened() const { return logText().substr(std::min(m_logAtOpen, logText().size())); }
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const win::MessageBoxRecord& r : win::headless::takeMessageBoxRecords()) {
            texts.push_back(r.text);
        }
        return texts;
    }

    // The set-up scans the timed 1-D test map, this many pitches long.
    void setUpShortScan(std::int32_t index, std::uint32_t pitches)
    {
        setUpShortTimedScan(index, pitches);
        pumpFor(std::chrono::milliseconds(300));
    }
    // A New C-scan on the simulated board and one short scan taken (F12,
    // F12) on the timed 1-D test map and not saved.
    ZENTVQInstanceSphere* openAndScan()
    {
        ZENTVQInstanceSphere* made = openNewCScan();
        if (made == nullptr) {
            return nullptr;
        }
        const std::int32_t index = made->getInstanceSphereIndex();
        setUpShortScan(index, 300u);
        const auto state = [index] { return stored(index, ZENTVQInstanceSphere::indexCScanStateMirror).getAsLong(); };
        outside::display::headless::injectKey(keyF12);
        EXPECT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
        pumpFor(std::chrono::milliseconds(300));
        outside::display::headless::injectKey(keyF12);
        EXPECT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();
        pumpFor(std::chrono::milliseconds(300));
        win::headless::takeMessageBoxRecords();
        return made->getHasUnsavedData() ? made : nullptr;
    }

    std::size_t m_logAtOpen = 0;
    std::atomic<int> m_fileBoxes { 0 };
    // Boxes open while a file box was asked for.
    int m_boxDepth = 0;
    int m_fileBoxesInsideBoxes = 0;

private:
    win::FileDialogHandler m_previousFileBox;
};

// The bar greys New C-scan, New T-scan and Load while a scan is open, and
// the logon is over once the bar is there; a macro's line for any of them
// used to open a second instance beside the first, whose set-up let go of
// the render hold the first had let go of already (an internal error) and
// whose settings clashed with the first's.
TEST_F(WinVQProgramMacroBoxes, CommandsTheBarGreysWhileAScanIsOpenAreRefusedAndLogged)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    ZENTVQAppSphere& app = *m_application->getAppSphere();
    ASSERT_FALSE(ZENTControlRR::getIsArbitratorLocked()) << "an open scan renders";
    m_logAtOpen = logText().size();
    const struct {
        std::int32_t index;
        const char* refusal;
    } cases[] = {
        { ZENTVQAppSphere::indexNewCScan, "App.NewCScan was not carried out: a scan is open" },
        { ZENTVQAppSphere::indexNewTScan, "App.NewTScan was not carried out: a scan is open" },
        { ZENTVQAppSphere::indexLoad, "App.Load was not carried out: a scan is open" },
        { ZENTVQAppSphere::indexLogon, "App.Logon was not carried out: a user is logged on already" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        send(ZENTVQSetting(1, c.index, messageUnit, true));
        EXPECT_TRUE(pumpUntil([&] { return countOf(logText(), c.refusal) == 1; }, std::chrono::seconds(10)))
            << logText();
        EXPECT_EQ(app.getNumberOfInstances(), 1u);
        EXPECT_EQ(app.getInstance(0), instance);
        EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
        EXPECT_EQ(boxTexts(), std::vector<std::string> {});
        EXPECT_EQ(m_fileBoxes.load(), 0);
    }
    EXPECT_EQ(logSinceOpened().find("Exception"), std::string::npos) << logSinceOpened();

    // The scan (nothing scanned yet) still closes as the bar's Close does,
    // and the bar's commands work again once none is open.
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 0; }));
    EXPECT_TRUE(ZENTControlRR::getIsArbitratorLocked()) << "nothing renders without a scan";
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewTScan, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    app.getInstance(0)->suppressDefaultSettingsSave();
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    for (const std::string& text : boxTexts()) {
        EXPECT_EQ(text.find("internal error"), std::string::npos) << text;
    }
    removeOpenInstances();
}

// A playing macro whose lines come while Close's question is open over a
// scan not saved: a second Close, Save, New T-scan, Load and Go. The box is
// not left for them: they wait until it is answered (Cancel); then the
// second Close asks again, never inside the first, Save asks for its file,
// New T-scan and Load are refused beside the scan, and Go asks before a new
// scan would replace it. Every answer is Cancel: the scan stays with its
// data.
TEST_F(WinVQProgramMacroBoxes, LinesPlayedWhileTheCloseQuestionIsOpenWaitForItsAnswer)
{
    ZENTVQInstanceSphere* instance = openAndScan();
    ASSERT_NE(nullptr, instance);
    const std::int32_t index = instance->getInstanceSphereIndex();
    ZENTVQAppSphere& app = *m_application->getAppSphere();
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    ASSERT_FALSE(player->isPlaying());
    m_logAtOpen = logText().size();

    struct Box {
        std::string text;
        int depth;
    };
    std::vector<Box> boxes;
    // The operator takes time over the first question: the macro plays all
    // its lines meanwhile. Every question is answered Cancel.
    const win::MessageBoxHandler previousBox
        = win::setMessageBoxHandler([&](const std::string& text, const std::string&, std::uint32_t flags) {
              ++m_boxDepth;
              boxes.push_back({ text, m_boxDepth });
              if (boxes.size() == 1) {
                  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                  while (player->isPlaying() && std::chrono::steady_clock::now() < end) {
                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  }
              }
              --m_boxDepth;
              return (flags & 0xF) == win::mbYesNoCancel ? win::idCancel : win::idOk;
          });
    const std::string macro = "Close, and while its question is open Close, Save, New T-scan, Load and Go.\r\n"
        + WinVQProcessTest::macroLine("10:00:00.000", 1, "App.Close", "true")
        + WinVQProcessTest::macroLine("10:00:00.200", 1, "App.Close", "true")
        + WinVQProcessTest::macroLine("10:00:00.400", 1, "App.Save", "true")
        + WinVQProcessTest::macroLine("10:00:00.600", 1, "App.NewTScan", "true")
        + WinVQProcessTest::macroLine("10:00:00.800", 1, "App.Load", "true")
        + WinVQProcessTest::macroLine("10:00:01.000", index, "CScan.StateButton", "true")
        + WinVQProcessTest::macroLine("10:00:01.200", 0, "StopPlaying", "");
    player->setMacroText(macro.data(), macro.size());
    player->setPlaying(true);
    std::thread playing([player] { player->run(); });

    const bool settled = pumpUntil(
        [&] {
            const std::string log = logText();
            return !player->isPlaying() && boxes.size() == 3 && m_fileBoxes.load() == 1
                && countOf(log, "App.NewTScan was not carried out: a scan is open") == 1
                && countOf(log, "App.Load was not carried out: a scan is open") == 1;
        },
        std::chrono::seconds(60));
    player->requestExit();
    playing.join();
    win::setMessageBoxHandler(previousBox);
    EXPECT_TRUE(settled) << boxes.size() << " boxes, " << m_fileBoxes.load() << " file boxes\n" << logText();

    ASSERT_EQ(boxes.size(), 3u);
    const char* const asked[] = { closeQuestion, closeQuestion, newScanQuestion };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, asked[i]);
        EXPECT_EQ(boxes[i].depth, 1) << "a question asked inside another";
    }
    EXPECT_EQ(stored(index, ZENTVQInstanceSphere::indexCScanStateMirror).getAsLong(), stateIdle);
    EXPECT_EQ(m_fileBoxesInsideBoxes, 0);
    EXPECT_EQ(app.getNumberOfInstances(), 1u);
    EXPECT_EQ(app.getInstance(0), instance);
    EXPECT_TRUE(instance->getHasUnsavedData());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    EXPECT_EQ(logSinceOpened().find("Exception"), std::string::npos) << logSinceOpened();

    // The question still answers: No closes the scan.
    win::headless::takeMessageBoxRecords();
    win::headless::scriptMessageBoxAnswer(win::idNo);
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true));
    EXPECT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 0; }));
    EXPECT_EQ(boxTexts(), std::vector<std::string> { closeQuestion });
    EXPECT_EQ(win::headless::getScriptedAnswersLeft(), 0u);
    removeOpenInstances();
}

// A macro's Close while a scan runs (the bar greys its button then) asks
// as any Close does: Cancel keeps the scan running, and once it is stopped
// Close asks again.
TEST_F(WinVQProgramMacroBoxes, CloseWhileAScanRunsAsksAndCancelKeepsTheScanRunning)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    ZENTVQAppSphere& app = *m_application->getAppSphere();
    const std::int32_t index = instance->getInstanceSphereIndex();
    // A scan long enough to be still running when the line comes.
    setUpShortScan(index, 3000u);
    const auto state = [index] { return stored(index, ZENTVQInstanceSphere::indexCScanStateMirror).getAsLong(); };
    outside::display::headless::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
    pumpFor(std::chrono::milliseconds(500));
    m_logAtOpen = logText().size();

    // The macro's Close while the scan runs asks; Cancel keeps it running.
    win::headless::takeMessageBoxRecords();
    win::headless::scriptMessageBoxAnswer(win::idCancel);
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true));
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(boxTexts(), std::vector<std::string> { closeQuestion });
    EXPECT_EQ(app.getNumberOfInstances(), 1u);
    EXPECT_EQ(app.getInstance(0), instance);
    EXPECT_EQ(state(), stateScanning);
    EXPECT_TRUE(app.getMainWindow()->getIsShown());

    // Stopped, the scan is the operator's to keep: Close asks, and No
    // closes it.
    outside::display::headless::injectKey(keyF12);
    ASSERT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();
    pumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(instance->getHasUnsavedData());
    win::headless::takeMessageBoxRecords();
    win::headless::scriptMessageBoxAnswer(win::idNo);
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true));
    EXPECT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 0; }));
    EXPECT_EQ(boxTexts(), std::vector<std::string> { closeQuestion });
    EXPECT_EQ(logSinceOpened().find("Exception"), std::string::npos) << logSinceOpened();
    removeOpenInstances();
}

} // namespace

} // namespace WINVQ_TEST_FILE
