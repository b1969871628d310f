// The program as main() runs it: in-process for the order of its end, and
// the built WinVQ started as a process with folders of the test's own.
#include "WinVQProgram.h"
#include "ZENTAbortHook.h"

#include "WinVQFixtureSystemINI.h"
#include "WinVQProgramFolderSupport.h"
#include "WinVQProgramProcessFixture.h"
#include "WinVQProgramProcessSupport.h"
#include "ZENTClassFactory.h"
#include "ZENTLogHook.h"
#include "ZENTSleeper.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTThreadFactory.h"
#include "ZENTThreadable.h"
#include "ZENTVQApplicationMFC.h"
#include "ZENTVQMainWindow.h"

#include "OutsidePath.h"
#include "WinDisplayInfo.h"
#include "WinMessageBox.h"
#include "WinThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

namespace win = outside::win;
using namespace WinVQProcessTest;

// A worker that keeps asking the registry for objects until it is told to
// stop: if the registry went before the worker was joined, the sanitizer
// would see the freed registry in use.
class RegistryUser : public ZENTThreadable {
public:
    explicit RegistryUser(ZENTGlobalClassFactory* registry)
        : m_registry(registry)
    {
    }
    void run() override
    {
        m_started = true;
        while (!getIsStopRequested()) {
            delete createFromClassFactory<ZENTSleeper>(m_registry);
            ++m_rounds;
        }
        m_ended = true;
    }
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_ended { false };
    std::atomic<int> m_rounds { 0 };

private:
    ZENTGlobalClassFactory* m_registry;
};

class WinVQProgramTest : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        m_previousRegistry = globalClassFactory;
    }
    void TearDown() override
    {
        WinVQTest::installRegistry(m_previousRegistry);
        ZENTLogHook::setDebugOutputHook(nullptr);
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        ZENTSysLogTest::TearDown();
    }

private:
    ZENTGlobalClassFactory* m_previousRegistry = nullptr;
};

TEST_F(WinVQProgramTest, AFactoryThreadStillRunningAtTheEndIsStoppedAndJoinedBeforeTheRegistryGoes)
{
    // A screen below the program's need: the run ends after its box, with
    // the services started and the worker still running.
    win::DisplayDescription small;
    small.monitors.front().heightPixels = 767;
    win::setDisplayDescription(small);
    ZENTSystemInfoMFC::resetDisplayCaches();
    std::unique_ptr<RegistryUser> worker;
    {
        WinVQProgram program;
        worker = std::make_unique<RegistryUser>(program.getRegistry());
        {
            std::unique_ptr<ZENTThreadFactory> factory(createFromClassFactory<ZENTThreadFactory>(globalClassFactory));
            factory->createThread(worker.get());
        }
        while (!worker->m_started.load()) {
            std::this_thread::yield();
        }
        EXPECT_EQ(program.run(), 0);
        EXPECT_FALSE(worker->m_ended.load());
    }
    win::setDisplayDescription(win::DisplayDescription {});
    ZENTSystemInfoMFC::resetDisplayCaches();
    EXPECT_TRUE(worker->m_ended.load());
    EXPECT_GT(worker->m_rounds.load(), 0);
    EXPECT_EQ(outside::win::getRunningStartedThreadCount(), 0u);
    // The class factory is left without the freed registry.
    EXPECT_EQ(globalClassFactory, nullptr);
}

// The demo session's runs, each minutes long under the sanitizers, in a
// suite of their own so that they run beside the other process tests.
class WinVQProgramProcessDemoSession : public WinVQProgramProcessTest {
};

TEST_F(WinVQProgramProcessDemoSession, TheDemoSessionLogsOnShowsTheApplicationDialogAndEndsWithExitCodeZero)
{
    const std::string root = prepareDemo();
    const ProgramRun run = runProgram(root, {}, programIn(root));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(root + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt");
    // The session's AutoLogon logs the Operator on, even as its macro plays.
    EXPECT_NE(log.find("User Operator has logged on automatically, without a password"), std::string::npos) << log;
    EXPECT_NE(log.find("User Operator has logged on as a member of group Operators"), std::string::npos) << log;
    EXPECT_EQ(log.find("The logon was skipped for macro playback"), std::string::npos) << log;
    // The session's New C-scan set up one instance (the board was set up
    // once, and its close saved the default settings file), its first Close
    // asked whether to save and the macro answered No (the question never
    // waited in vain), and the second Close ended the program.
    EXPECT_EQ(countOf(log, "Tarnel system 0x"), 1u) << log;
    EXPECT_TRUE(std::filesystem::exists(root + "/common_appdata/Zent Labs/Vortaq 2/cscandef.vq2")) << log;
    EXPECT_EQ(log.find("Windows thread timed out waiting for string MessageBox.Do you want to save"), std::string::npos)
        << log;
    const auto started = log.find("Started Application");
    const auto exited = log.find("Exited Application");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(exited, std::string::npos) << log;
    EXPECT_LT(started, exited);
    // The user INI file's folder was made; the system INI file was read, so
    // its log settings held (no start-up error box).
    EXPECT_TRUE(std::filesystem::is_directory(root + "/common_appdata/Zent Labs/Vortaq 2"));
    EXPECT_EQ(run.err.find("An error has occurred during startup"), std::string::npos) << run.err;

    // What display 0 showed at the end: the start screen with the
    // application dialog's buttons over its top bar.
    const std::string python = pillowPython();
    ASSERT_FALSE(python.empty()) << "python3 with Pillow (python3-pil) is needed";
    const std::string outPath = root + "/compare.txt";
    ASSERT_EQ(shell(python + " " + quoted(std::string(WINVQ_TEST_DATA_DIR) + "/check_snapshot.py") + " "
                  + quoted(root + "/snapshot.bmp") + " " + quoted(root + "/program/skins/first_screen.bmp") + " > "
                  + quoted(outPath)),
        0)
        << readText(outPath);
    double buttons = 0;
    double middle = 0;
    ASSERT_EQ(std::sscanf(readText(outPath).c_str(), "buttons=%lf middle=%lf", &buttons, &middle), 2)
        << readText(outPath);
    EXPECT_GT(buttons, 20.0);
    EXPECT_LT(middle, 4.0);
}

// The demo session's scan: Go on the simulated board, Stop, and the scan
// saved automatically under the first scan name in the default scan folder
// (the program's folder in the all-users documents folder).
TEST_F(WinVQProgramProcessDemoSession, TheDemoSessionsScanIsSavedAutomaticallyAndItsStateReturnsToIdle)
{
    const std::string root = prepareDemo();
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 300);
    EXPECT_FALSE(run.overTime);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));

    // No box waited in vain for its answer, and no answer was offered to a
    // box that never came.
    EXPECT_EQ(log.find("Macro Player Windows thread timed out waiting for string MessageBox."), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Macro Player playing thread timed out waiting for sync string"), std::string::npos) << log;

    // Every change of the scan state is logged; the last one ends idle.
    const std::string change = "Changing C Scan state from ";
    EXPECT_NE(log.find(change + "0 to 1"), std::string::npos) << log;
    EXPECT_NE(log.find(change + "6 to 7"), std::string::npos) << log;
    const auto last = log.rfind(change);
    ASSERT_NE(last, std::string::npos) << log;
    const std::string lastLine = log.substr(last, log.find('\n', last) - last);
    EXPECT_EQ(lastLine.substr(0, change.size() + 6), change + "7 to 0") << lastLine;

    const std::string folder = root + "/common_documents/Zent Labs/Vortaq 2/";
    ASSERT_TRUE(std::filesystem::exists(folder + "scan001.cscan.tif")) << log;
    std::vector<std::string> files { "scan001.cscan.tif" };
    if (std::filesystem::exists(folder + "scan001.abcscan.tif")) {
        files.push_back("scan001.abcscan.tif");
    }
    for (const std::string& file : files) {
        const std::string out = root + "/tiffinfo.txt";
        EXPECT_EQ(shell("tiffinfo " + quoted(folder + file) + " > " + quoted(out) + " 2>&1"), 0)
            << file << ": " << readText(out);
        EXPECT_EQ(readText(out).find("rror"), std::string::npos) << file << ": " << readText(out);
    }
    // The picture [CScan] AutoSaveImage asks for.
    ASSERT_TRUE(std::filesystem::exists(folder + "scan001.bmp"));
    const std::string python = pillowPython();
    ASSERT_FALSE(python.empty()) << "python3 with Pillow (python3-pil) is needed";
    const std::string out = root + "/bmp.txt";
    EXPECT_EQ(shell(python
                  + " -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                    "print(im.size[0], im.size[1])' "
                  + quoted(folder + "scan001.bmp") + " > " + quoted(out) + " 2>&1"),
        0)
        << readText(out);
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(readText(out).c_str(), "%d %d", &width, &height), 2) << readText(out);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);

    // Save on the application bar, under the name the macro gives the file
    // selector: the ABC-scan with its C-scan file, each between its two log
    // lines, each carrying the program's version.
    const std::string saved = root + "/drive_c/demo/saved";
    for (const std::string& file : { std::string("cscan.tif"), std::string("abcscan.tif") }) {
        const std::string path = saved + "." + file;
        ASSERT_TRUE(std::filesystem::exists(path)) << log;
        const std::string info = root + "/tiffinfo-saved.txt";
        EXPECT_EQ(shell("tiffinfo " + quoted(path) + " > " + quoted(info) + " 2>&1"), 0) << readText(info);
        EXPECT_EQ(readText(info).find("rror"), std::string::npos) << file << ": " << readText(info);
        EXPECT_NE(readText(path).find(" Vortaq 2 "), std::string::npos) << file << " holds no version line";
        const std::string name = "saved." + file;
        const auto saving = log.find("Saving file: ");
        ASSERT_NE(saving, std::string::npos) << log;
        EXPECT_NE(log.find(name, saving), std::string::npos) << log;
    }
    EXPECT_NE(log.find("File saved: "), std::string::npos) << log;
    // Save writes the scan's picture beside its files, as the automatic save does.
    EXPECT_TRUE(std::filesystem::exists(saved + ".bmp")) << log;
}

TEST_F(WinVQProgramProcessTest, WithoutAutoLogonThePlayingMacroSkipsTheLogonAndSaysSo)
{
    // The product's system INI file (no AutoLogon) with only the macro and
    // the log level of the session in front.
    const std::string root = prepareQuickRun();
    const std::string bin = std::filesystem::path(WINVQ_PROGRAM_PATH).parent_path().string();
    const std::string product = WinVQProgramFolderTest::scrambled(readText(bin + "/ini_files/WinVQSystem.eini"));
    ASSERT_EQ(product.find("\nAutoLogon"), std::string::npos);
    const std::string ini = root + "/program/ini_files/WinVQSystem.eini";
    std::filesystem::remove(ini);
    std::ofstream(ini, std::ios::binary) << WinVQProgramFolderTest::scrambled(
        "[MacroPlayer]\r\nFileToRun = \"C:\\demo\\session.mac\"\r\n[SysLog]\r\nLogToFile = \"warning\"\r\n" + product);
    const ProgramRun run = runProgram(root, {}, programIn(root));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(root + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt");
    EXPECT_NE(log.find("The logon was skipped for macro playback"), std::string::npos) << log;
    EXPECT_EQ(log.find("has logged on as a member of group"), std::string::npos) << log;
}

TEST_F(WinVQProgramProcessTest, EachRunAddsItsOwnStartAndExitToTheLog)
{
    const std::string root = prepareQuickRun();
    for (const std::vector<std::string>& arguments : { std::vector<std::string> {},
             std::vector<std::string> { "scan1.vq2" }, std::vector<std::string> { "/home/op/my scan.vq2" } }) {
        const ProgramRun run = runProgram(root, arguments, programIn(root));
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    const std::string log = readText(root + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt");
    EXPECT_EQ(countOf(log, "Started Application"), 3u);
    EXPECT_EQ(countOf(log, "Exited Application"), 3u);
}

// The top of the start screen: the main window's title bar (the default
// display's caption of 22 pixels and its border of 1) shows whole with the
// program's title in it, and the application bar starts below it, at the
// frame's client area (the title bar and the frame's own 8 pixels lower),
// its buttons on its top edge. The rows between the title bar and the bar
// are the screen's background, never title bar.
TEST_F(WinVQProgramProcessTest, TheApplicationBarStartsBelowTheWholeTitleBarWithTheProgramsTitle)
{
    const std::string root = prepareDemo();
    writeMacro(root, "The start screen, then Close.\r\n" + macroLine("10:00:04.000", 1, "App.Close", "true"));
    const ProgramRun run = runProgram(root, {}, programIn(root));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(std::filesystem::exists(root + "/snapshot.bmp"));

    // Over the buttons' columns (x 5 to 340): the title bar's blue in every
    // row above the bar; dark text pixels of the title in its upper and in
    // its lower rows; the largest channel distance of each row between the
    // title bar and the bar from the title bar's last row; the bar's first
    // row (the buttons' light edge: red well above blue) and the row above.
    const std::string script
        = "from PIL import Image, ImageStat; import sys\n"
          "im = Image.open(sys.argv[1]).convert(\"RGB\")\n"
          "title = 23; bar = title + 8\n"
          "mean = lambda box: ImageStat.Stat(im.crop(box)).mean\n"
          "row = lambda y: mean((5, y, 340, y + 1))\n"
          "blue = min(row(y)[2] - row(y)[0] for y in range(title))\n"
          "dark = lambda y0, y1: sum(1 for y in range(y0, y1) for x in range(0, 400) if sum(im.getpixel((x, y))) < 150)\n"
          "last = row(title - 1)\n"
          "gap = min(max(abs(a - b) for a, b in zip(row(y), last)) for y in range(title, bar))\n"
          "edge = row(bar); above = row(bar - 1)\n"
          "print(blue, dark(0, 8), dark(8, title), gap, edge[0] - edge[2], above[0] - above[2])\n";
    const std::vector<double> v = measureImages(root, script, { "snapshot.bmp" });
    ASSERT_EQ(v.size(), 6u);
    EXPECT_GT(v[0], 100.0) << "a row above the bar is not the title bar's";
    EXPECT_GT(v[1], 10.0) << "the title's upper rows";
    EXPECT_GT(v[2], 20.0) << "the title's lower rows";
    EXPECT_GT(v[3], 30.0) << "title bar rows between the title bar and the application bar";
    EXPECT_GT(v[4], 100.0) << "the buttons' top edge at the bar's top";
    EXPECT_LT(v[5], 0.0) << "the row above the bar";
}

TEST_F(WinVQProgramProcessTest, AScreenBelowTheProgramsNeedsShowsItsBoxAndOpensNothing)
{
    const std::string resolution = "Vortaq 2 requires a screen resolution of at least 1024x768.";
    const std::string depth = "requires a screen colour-depth of 32 bits";
    const struct {
        const char* display;
        bool resolutionBox;
        bool depthBox;
    } cases[] = {
        { "headless:1024x768x32", false, false },
        { "headless:1023x768x32", true, false },
        { "headless:1024x767x32", true, false },
        { "headless:1280x1024x24", false, true },
    };
    const std::string root = prepareQuickRun();
    const std::string macro = root + "/drive_c/demo/session.mac";
    const std::string macroText = readText(macro);
    for (const auto& c : cases) {
        std::filesystem::remove(root + "/snapshot.bmp");
        // A playing macro would answer the boxes itself: only the run that
        // passes the checks plays the session (to its Close).
        const bool passes = !c.resolutionBox && !c.depthBox;
        if (passes) {
            std::ofstream(macro, std::ios::binary | std::ios::trunc) << macroText;
        } else {
            std::filesystem::remove(macro);
        }
        const ProgramRun run = runProgram(root, {}, programIn(root), c.display);
        EXPECT_EQ(run.exitCode, 0) << c.display << run.err;
        EXPECT_EQ(run.err.find(resolution) != std::string::npos, c.resolutionBox) << c.display << run.err;
        EXPECT_EQ(run.err.find(depth) != std::string::npos, c.depthBox) << c.display << run.err;
        // A main window was opened (and so left a snapshot) only when both
        // checks passed.
        EXPECT_EQ(std::filesystem::exists(root + "/snapshot.bmp"), !c.resolutionBox && !c.depthBox) << c.display;
    }
    // Every run released its services: each start has its end in the log.
    const std::string log = readText(root + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt");
    EXPECT_EQ(countOf(log, "Started Application"), 4u);
    EXPECT_EQ(countOf(log, "Exited Application"), 4u);
}

TEST_F(WinVQProgramProcessTest, AMalformedDisplaySettingIsReportedAndTheDefaultScreenUsed)
{
    const std::string root = prepareQuickRun();
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless:wide");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("WinVQ: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("requires a screen resolution"), std::string::npos) << run.err;
}

TEST_F(WinVQProgramProcessTest, WithoutItsSystemINIFileTheProgramEndsAtTheLogsStartUpErrorBox)
{
    // A program folder without ini_files: the program and, beside it, links
    // to the libraries of the build's program folder.
    namespace fs = std::filesystem;
    const fs::path built = fs::path(WINVQ_PROGRAM_PATH).parent_path();
    fs::create_directories(nativePath("program"));
    fs::copy_file(WINVQ_PROGRAM_PATH, nativePath("program/WinVQ"));
    for (const auto& entry : fs::directory_iterator(built)) {
        if (entry.path().filename().string().find(".so") != std::string::npos) {
            fs::create_symlink(entry.path(), nativePath("program/" + entry.path().filename().string()));
        }
    }
    const ProgramRun run = runProgram(nativePath(), {}, nativePath("program/WinVQ"));
    // The INI step passes; the system log then finds no [SysLog] settings,
    // says so and ends the program with a status of its own, no signal.
    EXPECT_EQ(run.exitCode, ZENTAbortHook::startUpFailureStatus) << run.err;
    EXPECT_NE(run.err.find("It is likely that WinVQSystem.ini has been corrupted."), std::string::npos) << run.err;
}

// The time limits below are the most a run may take (it is ended there);
// sanitizer builds on a busy two-core machine take several times what a
// plain build on a quiet one does, so the limits leave that room.
TEST_F(WinVQProgramProcessTest, ADamagedSystemINIFileEndsTheProgramAfterItsBoxWithAStatusOfItsOwn)
{
    const std::string root = prepareQuickRun();
    const std::string whole = readText(systemINIIn(root));
    // Scrambling goes byte by byte: a cut of the file is the same cut of
    // its text.
    const std::size_t sysLog = WinVQProgramFolderTest::scrambled(whole).find("[SysLog]");
    ASSERT_NE(sysLog, std::string::npos);
    const std::string startUpBox = "It is likely that WinVQSystem.ini has been corrupted.";
    // A section lost after [SysLog]: the first look-up of it fails, in the
    // generic error box that names the file and the section.
    const std::string lostSection = "WinVQSystem.eini' is missing section";
    const struct {
        const char* name;
        std::string bytes;
        int status;
        const std::string& box;
    } cases[] = {
        { "empty", "", ZENTAbortHook::startUpFailureStatus, startUpBox },
        { "cut before [SysLog]", whole.substr(0, sysLog), ZENTAbortHook::startUpFailureStatus, startUpBox },
        { "cut after [SysLog]", whole.substr(0, whole.size() / 3), 1, lostSection },
        { "random", randomBytes(4096, 136), ZENTAbortHook::startUpFailureStatus, startUpBox },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(systemINIIn(root), c.bytes);
        const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 10);
        std::printf("%s: ended after %.1f s\n", c.name, run.seconds);
        EXPECT_FALSE(run.overTime);
        // A status of the program's own, never a signal, after the box.
        EXPECT_EQ(run.exitCode, c.status) << run.err;
        EXPECT_EQ(countOf(run.err, c.box), 1u) << run.err;
        EXPECT_EQ(run.err.find("The subsequent behaviour of the program is undefined"), std::string::npos) << run.err;
    }
}

TEST_F(WinVQProgramProcessTest, ALogonFileThatCannotBeReadEndsTheProgramAndNobodyIsLoggedOn)
{
    // The demo session's INI: AutoLogon, and a macro that plays.
    const std::string root = prepareQuickRun();
    runWithUnreadableLogonFiles(
        root, 60, [](const UnreadableLogonFile& c, const ProgramRun& run, const std::string& log) {
            EXPECT_FALSE(run.overTime);
            EXPECT_EQ(run.exitCode, ZENTAbortHook::startUpFailureStatus) << run.err;
            EXPECT_NE(log.find(c.said), std::string::npos) << log;
            if (c.present) {
                EXPECT_NE(log.find("WinVQLogons.eini cannot be read"), std::string::npos) << log;
            }
            EXPECT_EQ(log.find("has logged on"), std::string::npos) << log;
            EXPECT_EQ(log.find("The logon was skipped"), std::string::npos) << log;
        });
}

TEST_F(WinVQProgramProcessTest, ALogonFileThatCannotBeReadEndsTheDemoSessionAtOnceAndItsMacroPlaysNoLine)
{
    // The demo session as it is: AutoLogon, and its whole macro, whose first
    // line opens a new C-scan. The box naming the file ends the program
    // without waiting for anything the macro might answer.
    const std::string root = prepareDemo();
    runWithUnreadableLogonFiles(
        root, 45, [](const UnreadableLogonFile& c, const ProgramRun& run, const std::string& log) {
            EXPECT_FALSE(run.overTime);
            EXPECT_LT(run.seconds, 15.0);
            EXPECT_EQ(run.exitCode, ZENTAbortHook::startUpFailureStatus) << run.err;
            EXPECT_EQ(countOf(run.err, c.said), 1u) << run.err;
            EXPECT_NE(log.find(c.said), std::string::npos) << log;
            EXPECT_EQ(log.find("has logged on"), std::string::npos) << log;
            EXPECT_EQ(log.find("The logon was skipped"), std::string::npos) << log;
            // No line of the macro played, skipped or waited for: the
            // player never began.
            EXPECT_EQ(log.find("Macro Player"), std::string::npos) << log;
            EXPECT_EQ(log.find("MacroPlayer"), std::string::npos) << log;
            EXPECT_EQ(log.find("NewCScan"), std::string::npos) << log;
        });
}

TEST_F(WinVQProgramProcessTest, AnAutomaticLogonIsLoggedAlsoWhenTheLogKeepsOnlyErrors)
{
    const std::string root = prepareQuickRun();
    const std::string bin = std::filesystem::path(WINVQ_PROGRAM_PATH).parent_path().string();
    const std::string product = WinVQProgramFolderTest::scrambled(readText(bin + "/ini_files/WinVQSystem.eini"));
    writeBytes(systemINIIn(root),
        WinVQProgramFolderTest::scrambled("[Logon]\r\nAutoLogon = \"Operator\"\r\n[MacroPlayer]\r\nFileToRun = "
                                          "\"C:\\demo\\session.mac\"\r\n[SysLog]\r\nLogToFile = \"err\"\r\n"
            + product));
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 60);
    EXPECT_FALSE(run.overTime);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    EXPECT_NE(log.find("warning User Operator has logged on automatically"), std::string::npos) << log;
    EXPECT_NE(log.find("warning User Operator has logged on as a member of group"), std::string::npos) << log;
}

TEST_F(WinVQProgramProcessTest, MacrosThatCannotBePlayedEndTheRunByThemselves)
{
    const std::string root = prepareQuickRun();
    const struct {
        const char* name;
        std::string macro;
        const char* logged; // once
    } cases[] = {
        { "random bytes", randomBytes(100 * 1024, 42), "Macro Player stopped playing" },
        { "instance 7", "An instance that never comes.\r\n" + macroLine("10:00:00.000", 7, "Shared.Gain", "3"),
            "Macro Player skipped the line for \"Shared.Gain\" at 10:00:00.000: no state of that name exists" },
        { "time of no day",
            "A time that is no time of day.\r\n" + macroLine("99:99:99.999", 1, "App.NewTScan", "true")
                + macroLine("10:00:00.000", 1, "App.Close", "true") + macroLine("10:00:00.001", 1, "App.Close", "true"),
            "Macro Player skipped the line for \"App.NewTScan\" at 99:99:99.999: its time lies outside the day" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(logIn(root));
        writeMacro(root, c.macro);
        const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 60);
        std::printf("%s: ended after %.1f s\n", c.name, run.seconds);
        EXPECT_FALSE(run.overTime);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string log = readText(logIn(root));
        EXPECT_EQ(countOf(log, c.logged), 1u) << log;
        EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    }
}

TEST_F(WinVQProgramProcessTest, AFileThatIsNotAScanFileOfTheProgramGetsOneBoxAndTheRunGoesOn)
{
    const std::string root = prepareQuickRun();
    const std::string folder = root + "/common_documents";
    // Little-endian TIFF: one directory of (tag, type, count, value).
    auto tiff = [](const std::vector<std::array<std::uint32_t, 4>>& entries, std::uint32_t next) {
        auto le = [](std::uint32_t v, int bytes) {
            std::string out;
            for (int i = 0; i < bytes; ++i) {
                out += char((v >> (8 * i)) & 0xFF);
            }
            return out;
        };
        std::string bytes = std::string("II*\0", 4) + le(8, 4) + le(std::uint32_t(entries.size()), 2);
        for (const auto& e : entries) {
            bytes += le(e[0], 2) + le(e[1], 2) + le(e[2], 4) + le(e[3], 4);
        }
        return bytes + le(next, 4) + std::string(1536, '\x7F');
    };
    // Pictures of a drawing program: Pillow's where it is installed, else
    // the same baseline TIFF layout written here.
    const std::string python = pillowPython();
    if (python.empty()
        || shell(python + " -c "
               + quoted("import sys; from PIL import Image; "
                        "Image.new(\"RGB\", (32, 16), (200, 40, 10)).save(sys.argv[1]); "
                        "Image.new(\"L\", (32, 16), 90).save(sys.argv[2])")
               + " " + quoted(folder + "/photo.cscan.tif") + " " + quoted(folder + "/grey.tscan.tif"))
            != 0) {
        std::fprintf(stderr, "Pillow is not there: baseline pictures written by the test instead\n");
        writeBytes(folder + "/photo.cscan.tif",
            tiff({ { 256, 3, 1, 32 }, { 257, 3, 1, 16 }, { 258, 3, 3, 8 }, { 259, 3, 1, 1 }, { 262, 3, 1, 2 },
                     { 273, 4, 1, 200 }, { 277, 3, 1, 3 }, { 278, 3, 1, 16 }, { 279, 4, 1, 1536 } },
                0));
        writeBytes(folder + "/grey.tscan.tif",
            tiff({ { 256, 3, 1, 32 }, { 257, 3, 1, 16 }, { 258, 3, 1, 8 }, { 259, 3, 1, 1 }, { 262, 3, 1, 1 },
                     { 273, 4, 1, 200 }, { 277, 3, 1, 1 }, { 278, 3, 1, 16 }, { 279, 4, 1, 512 } },
                0));
    }
    const std::string rgb = readText(folder + "/photo.cscan.tif");
    writeBytes(folder + "/notes.cscan.tif", "These are notes, not a scan.\n");
    writeBytes(folder + "/cut.cscan.tif", rgb.substr(0, 100));
    writeBytes(folder + "/huge.cscan.tif",
        tiff({ { 256, 4, 1, 0xFFFFFFFFu }, { 257, 4, 1, 0xFFFFFFFFu }, { 258, 3, 1, 8 }, { 259, 3, 1, 1 },
                 { 262, 3, 1, 1 }, { 273, 4, 1, 100 }, { 277, 3, 1, 1 }, { 278, 4, 1, 1 }, { 279, 4, 1, 1 } },
            0));
    writeBytes(folder + "/loop.cscan.tif",
        tiff({ { 256, 4, 1, 4 }, { 257, 4, 1, 4 }, { 258, 3, 1, 8 }, { 273, 4, 1, 200 }, { 279, 4, 1, 16 } }, 8));
    for (const char* name : { "photo.cscan.tif", "grey.tscan.tif", "notes.cscan.tif", "cut.cscan.tif", "huge.cscan.tif",
             "loop.cscan.tif" }) {
        SCOPED_TRACE(name);
        std::filesystem::remove(logIn(root));
        const std::string path = outside::path::toDriveForm(folder) + "\\" + name;
        const std::string box = "MessageBox.The file " + path + " is not a scan file of Vortaq 2.:1";
        // Offered twice: the box takes one offer, the other runs out.
        writeMacro(root,
            "The box about the file, then Close.\r\n" + macroLine("10:00:00.000", 0, box, "1")
                + macroLine("10:00:00.001", 0, box, "1") + macroLine("10:00:00.002", 1, "App.Close", "true"));
        const ProgramRun run = runProgram(root, { folder + "/" + name }, programIn(root), "headless", 60);
        std::printf("%s: ended after %.1f s\n", name, run.seconds);
        EXPECT_FALSE(run.overTime);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string log = readText(logIn(root));
        // One box asked: it took one of the two offers, or, asking before
        // the macro had begun, ran out of time itself.
        const std::size_t offersLeft
            = countOf(log, "playing thread timed out waiting for sync string " + box.substr(0, 40));
        const std::size_t boxTimeOuts
            = countOf(log, "Windows thread timed out waiting for string " + box.substr(0, 40));
        EXPECT_EQ(boxTimeOuts + (2 - offersLeft), 1u) << log;
        EXPECT_EQ(log.find("The subsequent behaviour of the program is undefined"), std::string::npos) << log;
        EXPECT_EQ(run.err.find("The subsequent behaviour of the program is undefined"), std::string::npos) << run.err;
    }
}

TEST_F(WinVQProgramProcessTest, NewCScanWritesFewLinesToTheLogWhateverIsStillMissing)
{
    const std::string root = prepareQuickRun();
    // Every sphere kind is built, so New C-scan asks nothing; the macro
    // answers only the box Close asks.
    writeNewCScanMacro(root, "New C-scan, then Close answered No, and Close.", "");
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 300);
    EXPECT_FALSE(run.overTime);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    // The records of the run, the macro's own handshake lines aside (the
    // boxes of the sphere kinds still missing come and go at their pace).
    std::size_t records = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const bool stamped = line.size() > 11 && line[2] == '/' && line[5] == '/' && line[10] == ' ';
        records += stamped && line.find("Macro Player") == std::string::npos ? 1 : 0;
    }
    EXPECT_LT(records, 50u) << log;
    EXPECT_LE(countOf(log, "ZENTExceptionVQSettingMissingSetting: 2973"), 1u) << log;
    // Each answer the macro offers is taken by a box that asks.
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
}

TEST_F(WinVQProgramProcessTest, ALogThatCannotBeWrittenIsSaidOnceNamingTheFolderAndTheRunGoesOn)
{
    // Places no user, root neither, can write the log in (root ignores
    // permission bits, so read-only folders would not do).
    const std::string dataFolder = "/common_appdata/Zent Labs/Vortaq 2";
    const struct {
        const char* name;
        const char* runFolder;
        std::function<void(const std::string& root)> spoil;
    } cases[] = {
        { "a folder where the log file should be", "run-log-folder",
            [](const std::string& root) { std::filesystem::create_directories(logIn(root)); } },
        { "a data folder that cannot be made: its parent is a file", "run-parent-file",
            [](const std::string& root) {
                std::filesystem::create_directories(root + "/common_appdata");
                writeBytes(root + "/common_appdata/Zent Labs", "not a folder\n");
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = prepareQuickRun(c.runFolder);
        c.spoil(root);
        const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 60);
        EXPECT_FALSE(run.overTime);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string folder = outside::path::toDriveForm(root + dataFolder);
        EXPECT_EQ(countOf(run.err, "the system log cannot be written in " + folder + ":"), 1u) << run.err;
        EXPECT_EQ(countOf(run.err, "the system log cannot be written"), 1u) << run.err;
    }
}

// The end of a session with a scan on the simulated board: every thread the
// program started ends before the program does. The render arbitrator,
// kept waiting on the render lock while no scan is open, and the board's
// data collection, which ends with the board, used not to. Four runs at
// once; Close asks nothing. The pause before Close lets a busy machine
// finish New C-scan first: sanitized runs side by side on a loaded machine
// take up to about a minute for it, and a Close that comes while the
// spheres are still being built is another matter than the end of the
// threads. (Twenty runs were checked once; four keep the test affordable.)
TEST_F(WinVQProgramProcessTest, EveryThreadStopsBeforeTheEndOfASessionWithAScan)
{
    constexpr std::size_t runs = 4;
    constexpr std::size_t atOnce = 4;
    std::vector<std::string> roots;
    for (std::size_t i = 0; i < runs; ++i) {
        const std::string root = prepareDemo("run-" + std::to_string(i));
        const std::string session = WinVQProgramFolderTest::scrambled(readText(systemINIIn(root)));
        writeBytes(systemINIIn(root),
            WinVQProgramFolderTest::scrambled("[CScan]\r\nSaveBeforeExit = \"never\"\r\n" + session));
        writeMacro(root,
            "New C-scan, then Close twice.\r\n" + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
                + macroLine("10:01:30.000", 1, "App.Close", "true")
                + macroLine("10:01:30.100", 1, "App.Close", "true"));
        roots.push_back(root);
    }
    std::vector<ProgramRun> results(runs);
    std::vector<std::string> failures(runs);
    for (std::size_t first = 0; first < runs; first += atOnce) {
        std::vector<std::thread> batch;
        for (std::size_t i = first; i < std::min(runs, first + atOnce); ++i) {
            batch.emplace_back([&, i] {
                try {
                    results[i] = runProgram(roots[i], {}, programIn(roots[i]), "headless", 600);
                } catch (const std::exception& e) {
                    failures[i] = e.what();
                }
            });
        }
        for (std::thread& running : batch) {
            running.join();
        }
    }
    double longest = 0;
    for (std::size_t i = 0; i < runs; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const ProgramRun& run = results[i];
        longest = std::max(longest, run.seconds);
        ASSERT_EQ(failures[i], "");
        EXPECT_FALSE(run.overTime);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("did not stop"), std::string::npos) << run.err;
        const std::string log = readText(logIn(roots[i]));
        EXPECT_EQ(log.find("did not stop"), std::string::npos) << log;
        // The scan was there: the board was set up once and the instance
        // saved its default settings file.
        EXPECT_EQ(countOf(log, "Tarnel system 0x"), 1u) << log;
        EXPECT_TRUE(std::filesystem::exists(roots[i] + "/common_appdata/Zent Labs/Vortaq 2/cscandef.vq2")) << log;
        EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    }
    std::printf("the longest of %zu runs took %.1f s\n", runs, longest);
}

TEST_F(WinVQProgramProcessTest, AMacroLoadsThroughTheApplicationBarAndAnswersTheFileSelector)
{
    // Load on the application bar runs the open dialog; the playing macro
    // answers it with a name that does not exist, so the sphere shows the
    // invalid-file-name box, which the macro answers too; Close then ends
    // the program with nothing opened.
    const std::string root = prepareDemo();
    const std::string missing = outside::path::toDriveForm(root) + "\\gone.cscan.tif";
    std::ofstream(macroIn(root), std::ios::binary | std::ios::trunc)
        << "Load through the application bar.\r\n"
        << macroLine("10:00:00.000", 1, "App.Load", "true")
        << macroLine("10:00:00.001", 0, "FileSelector.Open a file", missing + ":1")
        << macroLine("10:00:00.002", 0, "MessageBox.The file name is not valid.:1", "0")
        << macroLine("10:00:00.003", 1, "App.Close", "true");
    const ProgramRun run = runProgram(root, {}, programIn(root));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    // Both answers were taken, so the selector asked the macro and the name
    // reached the sphere, whose box asked it too: an answer not taken
    // leaves a time-out in the log.
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
}

// Export of the Settings sphere through the whole program: the macro
// triggers Export on a new C-scan and answers the save dialog with a
// settings file name; the file is written in the program's form, a
// third-party reader reads it and the log names it as saved.
TEST_F(WinVQProgramProcessTest, ExportSavesTheSettingsFileTheMacroNames)
{
    const std::string root = prepareDemo();
    const std::string file = root + "/common_documents/exported.vq2";
    const std::string path = outside::path::toDriveForm(file);
    writeNewCScanMacro(root, "New C-scan, Export as a settings file, Close answered No, Close.",
        macroLine("10:00:01.000", 2, "Shared.Export", "true")
            + macroLine("10:00:01.001", 0, "FileSelector.Save the file as", path + ":1"));
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 300);
    EXPECT_FALSE(run.overTime);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    EXPECT_EQ(log.find("timed out waiting for string FileSelector"), std::string::npos) << log;
    ASSERT_TRUE(std::filesystem::exists(file)) << log;
    const std::string out = root + "/tiffinfo.txt";
    EXPECT_EQ(shell("tiffinfo " + quoted(file) + " > " + quoted(out) + " 2>&1"), 0) << readText(out);
    EXPECT_EQ(readText(out).find("rror"), std::string::npos) << readText(out);
    EXPECT_NE(readText(out).find("Vortaq 2 "), std::string::npos) << readText(out);
    EXPECT_EQ(countOf(log, "Saving file: " + path + "."), 1u) << log;
    EXPECT_EQ(countOf(log, "File saved: " + path + "."), 1u) << log;
}

// A new C-scan in the whole program: New C-scan, then Close answered "No"
// and Close again; each hiding of the main window leaves a numbered image
// beside the end image.
using WinVQProgramCScanWindows = WinVQProgramProcessTest;

TEST_F(WinVQProgramCScanWindows, NewCScanShowsTheFourCScanWindowsAndCloseLeavesNumberedImages)
{
    const std::string root = prepareDemo();
    writeNewCScanMacro(root, "New C-scan, Close answered No, Close.", "");
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 300);
    EXPECT_FALSE(run.overTime);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    // The C-scan kind is built now: no internal error names it.
    EXPECT_EQ(log.find("ZENTVQCScanSphere"), std::string::npos) << log;
    // Close asked once, and the macro's one answer was taken.
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
    // The first Close hid the main window while the instance was open.
    ASSERT_TRUE(std::filesystem::exists(root + "/snapshot-1.bmp"));
    ASSERT_TRUE(std::filesystem::exists(root + "/snapshot.bmp"));

    // In the image before Close, on the 1280 x 1024 screen (no wider than
    // 4:3, so the places stand as the C-scan layout gives them): each
    // window's title bar and its body differ from the main window's
    // background right of the windows (the largest channel difference of
    // the means), and the C-scan dialog's Go button shows its green face.
    // The end image is the start screen: where the instance's windows and
    // dialogs were, the blue background (blue above red).
    const std::string script
        = "from PIL import Image, ImageStat; import sys\n"
          "im = Image.open(sys.argv[1]).convert(\"RGB\"); end = Image.open(sys.argv[2]).convert(\"RGB\")\n"
          "mean = lambda image, box: ImageStat.Stat(image.crop(box)).mean\n"
          "bg = mean(im, (1040, 300, 1270, 600))\n"
          "differs = lambda m: max(abs(a - b) for a, b in zip(m, bg))\n"
          "out = []\n"
          "for x, y in ((0, 90), (512, 90), (0, 370), (512, 370)):\n"
          "    out.append(differs(mean(im, (x + 5, y + 3, x + 200, y + 20))))\n"
          "    out.append(differs(mean(im, (x + 20, y + 40, x + 480, y + 250))))\n"
          "r, g, b = mean(im, (72, 879, 139, 908)); out.append(g - (r + b) / 2)\n"
          "blue = [m[2] - m[0] for m in (mean(end, box) for box in ((4, 68, 85, 93), (0, 75, 1270, 110),\n"
          "    (0, 90, 1024, 650), (0, 873, 1270, 983)))]\n"
          "out.append(min(blue))\n"
          "print(\" \".join(\"%.1f\" % v for v in out))\n";
    const std::vector<double> v = measureImages(root, script, { "snapshot-1.bmp", "snapshot.bmp" });
    ASSERT_EQ(v.size(), 10u);
    for (std::size_t window = 0; window < 4; ++window) {
        EXPECT_GT(v[2 * window], 20.0) << "title bar of window " << window;
        EXPECT_GT(v[2 * window + 1], 20.0) << "body of window " << window;
    }
    EXPECT_GT(v[8], 40.0) << "Go button";
    EXPECT_GT(v[9], 30.0) << "end image";
}

// The C-scan dialog's second menu chosen by a macro line for the C-scan
// instance's state (instance 2, the first instance opened): the side tab
// "Orient" is lit and the three flip buttons stand where menu 0's Go button
// was.
TEST_F(WinVQProgramProcessTest, AMacroLineForTheCScanViewIndexShowsTheDialogsSecondMenu)
{
    const std::string root = prepareDemo();
    writeNewCScanMacro(root, "New C-scan, menu 1 of the C-scan dialog, Close answered No, Close.",
        macroLine("10:00:01.000", 2, "CScan.ViewIndex", "1"));
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 300);
    EXPECT_FALSE(run.overTime);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("skipped the line for \"CScan.ViewIndex\""), std::string::npos) << log;
    ASSERT_TRUE(std::filesystem::exists(root + "/snapshot-1.bmp"));

    // Go's place without its green face; the two side tabs (red above blue
    // on the lit one); each flip button against the dialog's background.
    const std::string script
        = "from PIL import Image, ImageStat; import sys\n"
          "im = Image.open(sys.argv[1]).convert(\"RGB\")\n"
          "mean = lambda box: ImageStat.Stat(im.crop(box)).mean\n"
          "r, g, b = mean((72, 879, 139, 908)); out = [g - (r + b) / 2]\n"
          "for box in ((8, 883, 44, 901), (8, 913, 44, 931)):\n"
          "    r, g, b = mean(box); out.append(r - b)\n"
          "for y0, y1 in ((880, 901), (905, 927), (931, 952)):\n"
          "    out.append(max(abs(p - q) for p, q in zip(mean((70, y0, 178, y1)), mean((300, y0, 600, y1)))))\n"
          "print(\" \".join(\"%.1f\" % v for v in out))\n";
    const std::vector<double> v = measureImages(root, script, { "snapshot-1.bmp" });
    ASSERT_EQ(v.size(), 6u);
    EXPECT_LT(v[0], 15.0) << "Go button still shown";
    EXPECT_LT(v[1], 0.0) << "side tab Scan";
    EXPECT_GT(v[2], 40.0) << "side tab Orient";
    for (std::size_t button = 0; button < 3; ++button) {
        EXPECT_GT(v[3 + button], 20.0) << "flip button " << button;
    }
}

// The gate dialog through the whole program: macro lines for the C-scan
// instance select the gates sphere's tab, choose gate 3 and set its start;
// every line reaches its state, and the image before Close shows the gate
// dialog with its first side tab lit where the C-scan dialog was.
TEST_F(WinVQProgramProcessTest, MacroLinesSelectTheGatesTabAndSetGateThreesStart)
{
    const std::string root = prepareDemo();
    writeNewCScanMacro(root, "New C-scan, the gates tab, gate 3 and its start, Close answered No, Close.",
        macroLine("10:00:01.000", 2, "Instance.SelectGatesSphere", "true")
            + macroLine("10:00:01.200", 2, "Gates.ActiveIndex", "3")
            + macroLine("10:00:01.400", 2, "Gates.Start03", "600"));
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 300);
    EXPECT_FALSE(run.overTime);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    ASSERT_TRUE(std::filesystem::exists(root + "/snapshot-1.bmp"));

    // The side tabs "Gates" (lit: red above blue) and "End"; the C-scan
    // dialog's Go button is gone (its green face); the swatch beside the
    // gate selector in gate 3's colour, 0xFF80FF80.
    const std::string script = "from PIL import Image, ImageStat; import sys\n"
                               "im = Image.open(sys.argv[1]).convert(\"RGB\")\n"
                               "mean = lambda box: ImageStat.Stat(im.crop(box)).mean\n"
                               "out = []\n"
                               "for box in ((8, 883, 44, 901), (8, 913, 44, 931)):\n"
                               "    r, g, b = mean(box); out.append(r - b)\n"
                               "r, g, b = mean((72, 879, 139, 908)); out.append(g - (r + b) / 2)\n"
                               "out.extend(mean((164, 883, 172, 1003)))\n"
                               "print(\" \".join(\"%.1f\" % v for v in out))\n";
    const std::vector<double> v = measureImages(root, script, { "snapshot-1.bmp" });
    ASSERT_EQ(v.size(), 6u);
    EXPECT_GT(v[0], 40.0) << "side tab Gates";
    EXPECT_LT(v[1], 0.0) << "side tab End";
    EXPECT_LT(v[2], 15.0) << "Go button still shown";
    EXPECT_NEAR(v[3], 0x80, 2.0) << "swatch red";
    EXPECT_NEAR(v[4], 0xFF, 2.0) << "swatch green";
    EXPECT_NEAR(v[5], 0x80, 2.0) << "swatch blue";
}

// The shared dialog in the whole program: a new C-scan, the shared sphere
// selected and its probe and encoder menu shown; Close is cancelled once
// (the image of the metric menu), the unit domain switched to imperial, and
// Close answered No (the image of the imperial menu), then Close.
TEST_F(WinVQProgramProcessTest, TheSharedDialogShowsItsProbeMenuAndSwitchesTheUnitDomain)
{
    const std::string root = prepareDemo();
    const std::string internal = "MessageBox.An internal error has occurred. The subsequent behaviour of the program "
                                 "is undefined.\\n\\nError string: ZENTExceptionClassFactoryInvalidClass:1";
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    std::string macro = "New C-scan, the shared dialog's probe menu in both unit domains, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true");
    // The sphere kinds the program does not have yet are reported first.
    for (int i = 0; i < 6; ++i) {
        macro += "12/13/2026 10:00:00.00" + std::to_string(i + 1) + " debug MacroPlayer instance 0 escaped setting \""
            + internal + "\" to \"1\"\r\n";
    }
    macro += macroLine("10:00:00.010", 2, "Instance.SelectSharedSphere", "true")
        + macroLine("10:00:00.011", 2, "Shared.ViewIndex", "1") + macroLine("10:00:00.012", 1, "App.Close", "true")
        + macroLine("10:00:00.013", 0, save, "4") + macroLine("10:00:00.014", 2, "Shared.UnitDomain", "1")
        + macroLine("10:00:06.015", 1, "App.Close", "true") + macroLine("10:00:06.016", 0, save, "2")
        + macroLine("10:00:06.017", 1, "App.Close", "true");
    writeMacro(root, macro);
    const ProgramRun run = runProgram(root, {}, programIn(root), "headless", 300);
    EXPECT_FALSE(run.overTime);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    // Every line of the shared dialog was played, and nothing of it failed.
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player stopped playing"), std::string::npos) << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" err ") != std::string::npos) {
            EXPECT_EQ(line.find("ZENTVQShared"), std::string::npos) << line;
            EXPECT_EQ(line.find("VQControlDialog"), std::string::npos) << line;
        }
    }
    // Cancelled, the first Close left the instance open: its image and the
    // one of the second Close.
    ASSERT_TRUE(std::filesystem::exists(root + "/snapshot-1.bmp"));
    ASSERT_TRUE(std::filesystem::exists(root + "/snapshot-2.bmp"));

    // The dialog at the bottom is not the bare background, and the probe
    // delay's column (left, after the side tabs) changed with the unit
    // domain: its value is shown in inches now.
    const std::string python = pillowPython();
    ASSERT_FALSE(python.empty()) << "python3 with Pillow (python3-pil) is needed";
    const std::string outPath = root + "/shared.txt";
    const std::string script
        = "from PIL import Image, ImageChops, ImageStat; import sys; "
          "a = Image.open(sys.argv[1]).convert(\"RGB\"); b = Image.open(sys.argv[2]).convert(\"RGB\"); "
          "w, h = b.size; bg = Image.open(sys.argv[3]).convert(\"RGB\").resize(b.size, Image.BILINEAR); "
          "strip = (0, h * 81 // 100, w * 9 // 10, h * 95 // 100); "
          "delay = (w * 4 // 100, h * 80 // 100, w * 13 // 100, h * 98 // 100); "
          "skin = sum(ImageStat.Stat(ImageChops.difference(b.crop(strip), bg.crop(strip))).mean) / 3; "
          "changed = ImageChops.difference(a.crop(delay), b.crop(delay)).getbbox() is not None; "
          "print(\"%.1f %d\" % (skin, changed))";
    ASSERT_EQ(shell(python + " -c " + quoted(script) + " " + quoted(root + "/snapshot-1.bmp") + " "
                  + quoted(root + "/snapshot-2.bmp") + " " + quoted(root + "/program/skins/background.bmp") + " > "
                  + quoted(outPath)),
        0)
        << readText(outPath);
    double skin = 0;
    int changed = 0;
    ASSERT_EQ(std::sscanf(readText(outPath).c_str(), "%lf %d", &skin, &changed), 2) << readText(outPath);
    EXPECT_GT(skin, 10.0);
    EXPECT_EQ(changed, 1);
}

TEST(ZENTVQMainWindowSnapshot, TheNumberedImageTakesItsNumberBeforeTheExtension)
{
    EXPECT_EQ(ZENTVQMainWindow::getNumberedSnapshotPath("/r/snapshot.bmp", 1), "/r/snapshot-1.bmp");
    EXPECT_EQ(ZENTVQMainWindow::getNumberedSnapshotPath("/r/end", 2), "/r/end-2");
    EXPECT_EQ(ZENTVQMainWindow::getNumberedSnapshotPath("/r.d/end", 3), "/r.d/end-3");
    EXPECT_EQ(ZENTVQMainWindow::getNumberedSnapshotPath("a.b.bmp", 12), "a.b-12.bmp");
}

} // namespace

} // namespace WINVQ_TEST_FILE
