// The program as main() runs it: in-process for the order of its end, and
// the built WinVQ started as a process with folders of the test's own.
#include "WinVQProgram.h"

#include "WinVQFixtureSystemINI.h"
#include "WinVQProgramFolderSupport.h"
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

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace win = outside::win;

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

// The built program, started from the program folder with its data folders,
// drive C: and display in the test's folder, as a user starts it.
struct ProgramRun {
    int exitCode = -1; // as a shell sees it; 1000 + signal when killed
    std::string err;
};

ProgramRun runProgram(const std::string& root, const std::vector<std::string>& arguments,
    std::string program = WINVQ_PROGRAM_PATH, const std::string& display = "headless")
{
    std::vector<std::string> environment;
    const char* replaced[] = { "WINVQ_COMMON_APPDATA=", "WINVQ_COMMON_DOCUMENTS=", "WINVQ_USER_APPDATA=",
        "WINVQ_DRIVE_C=", "XDG_DATA_HOME=", "WINVQ_DISPLAY=", "WINVQ_SNAPSHOT=" };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool keep = true;
        for (const char* name : replaced) {
            keep = keep && std::strncmp(*entry, name, std::strlen(name)) != 0;
        }
        if (keep) {
            environment.emplace_back(*entry);
        }
    }
    for (const char* folder : { "common_appdata", "common_documents", "user_appdata", "drive_c", "xdg_data" }) {
        std::filesystem::create_directories(root + "/" + folder);
    }
    environment.push_back("WINVQ_COMMON_APPDATA=" + root + "/common_appdata");
    environment.push_back("WINVQ_COMMON_DOCUMENTS=" + root + "/common_documents");
    environment.push_back("WINVQ_USER_APPDATA=" + root + "/user_appdata");
    environment.push_back("WINVQ_DRIVE_C=" + root + "/drive_c");
    environment.push_back("XDG_DATA_HOME=" + root + "/xdg_data");
    environment.push_back("WINVQ_DISPLAY=" + display);
    environment.push_back("WINVQ_SNAPSHOT=" + root + "/snapshot.bmp");
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    std::vector<std::string> argumentCopies(arguments);
    std::vector<char*> argv { program.data() };
    for (auto& argument : argumentCopies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const std::string errPath = root + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("cannot wait for " + program);
        }
    }
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    std::ifstream err(errPath, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shell command's exit status (-1 when it did not run to its end).
int runCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// A Python that has Pillow (the test job's packages install it).
std::string pillowPython()
{
    for (const char* candidate : { "python3", "/usr/bin/python3" }) {
        if (runCommand(std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1") == 0) {
            return candidate;
        }
    }
    return {};
}

// The demo session's run folder, prepared by the session's own script as
// scripts/run.sh prepares it: the program folder linked, its system INI
// file with the session's keys, the macro on drive C: and the data folders.
class WinVQProgramProcessTest : public ZENTTempFolderTest {
protected:
    std::string prepareDemo()
    {
        const std::string run = nativePath("run");
        const std::string bin = std::filesystem::path(WINVQ_PROGRAM_PATH).parent_path().string();
        EXPECT_EQ(runCommand(quoted(std::string(WINVQ_DEMO_SESSION_DIR) + "/prepare.sh") + " " + quoted(bin) + " "
                      + quoted(run)),
            0);
        return run;
    }
    static std::string programIn(const std::string& run) { return run + "/program/WinVQ"; }
    static std::string macroIn(const std::string& run) { return run + "/drive_c/demo/session.mac"; }
    static std::string logIn(const std::string& run) { return run + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt"; }
    // A macro line as the program records it.
    static std::string macroLine(
        const std::string& time, int instance, const std::string& name, const std::string& value)
    {
        return "12/13/2026 " + time + " debug MacroPlayer instance " + std::to_string(instance) + " setting \"" + name
            + "\" to \"" + value + "\"\r\n";
    }
    // The demo's run folder whose macro only presses Close: for the tests
    // of the start and the end, which need no scan opened.
    std::string prepareQuickRun()
    {
        const std::string run = prepareDemo();
        std::ofstream(macroIn(run), std::ios::binary | std::ios::trunc)
            << "A run that ends at once.\r\n"
            << macroLine("10:00:00.000", 1, "App.Close", "true");
        return run;
    }
};

TEST_F(WinVQProgramProcessTest, TheDemoSessionLogsOnShowsTheApplicationDialogAndEndsWithExitCodeZero)
{
    const std::string root = prepareDemo();
    const ProgramRun run = runProgram(root, {}, programIn(root));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(root + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt");
    // The session's AutoLogon logs the Operator on, even as its macro plays.
    EXPECT_NE(log.find("User Operator has logged on automatically, without a password"), std::string::npos) << log;
    EXPECT_NE(log.find("User Operator has logged on as a member of group Operators"), std::string::npos) << log;
    EXPECT_EQ(log.find("The logon was skipped for macro playback"), std::string::npos) << log;
    // The session's New T-scan set up one instance (its default settings
    // file was looked for once), its first Close asked whether to save and
    // the macro answered No (the question never waited in vain), and the
    // second Close ended the program.
    EXPECT_EQ(countOf(log, "tscandef.vq2' Mode=Read"), 1u) << log;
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
    ASSERT_EQ(runCommand(python + " " + quoted(std::string(WINVQ_TEST_DATA_DIR) + "/check_snapshot.py") + " "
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
    // says so and ends the program through the abort signal.
    EXPECT_EQ(run.exitCode, 1000 + SIGABRT) << run.err;
    EXPECT_NE(run.err.find("It is likely that WinVQSystem.ini has been corrupted."), std::string::npos) << run.err;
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

// A new C-scan in the whole program: New C-scan, then Close answered "No"
// and Close again; each hiding of the main window leaves a numbered image
// beside the end image.
using WinVQProgramCScanWindows = WinVQProgramProcessTest;

TEST_F(WinVQProgramCScanWindows, NewCScanBuildsTheCScanSphereAndCloseLeavesNumberedImages)
{
    const std::string root = prepareDemo();
    std::ofstream macro(macroIn(root), std::ios::binary | std::ios::trunc);
    macro << "New C-scan, Close answered No, Close.\r\n"
          << macroLine("10:00:00.000", 1, "App.NewCScan", "true") << macroLine("10:00:00.001", 1, "App.Close", "true");
    for (int offer = 0; offer < 8; ++offer) {
        macro << macroLine("10:00:00.00" + std::to_string(offer + 2), 0,
            "MessageBox.Do you want to save the scan before it is closed?:17", "2");
    }
    macro << macroLine("10:00:00.100", 1, "App.Close", "true");
    macro.close();
    const ProgramRun run = runProgram(root, {}, programIn(root));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(logIn(root));
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    // The C-scan kind is built now: no internal error names it.
    EXPECT_EQ(log.find("ZENTVQCScanSphere"), std::string::npos) << log;
    // The first Close hid the main window while the instance was open.
    ASSERT_TRUE(std::filesystem::exists(root + "/snapshot-1.bmp"));
    EXPECT_TRUE(std::filesystem::exists(root + "/snapshot.bmp"));

    // The C-scan dialog's Go button (an orange face) at the bottom left.
    const std::string python = pillowPython();
    ASSERT_FALSE(python.empty()) << "python3 with Pillow (python3-pil) is needed";
    const std::string outPath = root + "/go.txt";
    const std::string script
        = "from PIL import Image, ImageStat; import sys; "
          "im = Image.open(sys.argv[1]).convert(\"RGB\"); w, h = im.size; "
          "r, g, b = ImageStat.Stat(im.crop((4, h * 835 // 1000, w * 5 // 100, h * 860 // 1000))).mean; "
          "print(\"%.1f\" % (r - b))";
    ASSERT_EQ(
        runCommand(python + " -c " + quoted(script) + " " + quoted(root + "/snapshot-1.bmp") + " > " + quoted(outPath)),
        0)
        << readText(outPath);
    double orange = 0;
    ASSERT_EQ(std::sscanf(readText(outPath).c_str(), "%lf", &orange), 1) << readText(outPath);
    EXPECT_GT(orange, 40.0);
}

TEST(ZENTVQMainWindowSnapshot, TheNumberedImageTakesItsNumberBeforeTheExtension)
{
    EXPECT_EQ(ZENTVQMainWindow::getNumberedSnapshotPath("/r/snapshot.bmp", 1), "/r/snapshot-1.bmp");
    EXPECT_EQ(ZENTVQMainWindow::getNumberedSnapshotPath("/r/end", 2), "/r/end-2");
    EXPECT_EQ(ZENTVQMainWindow::getNumberedSnapshotPath("/r.d/end", 3), "/r.d/end-3");
    EXPECT_EQ(ZENTVQMainWindow::getNumberedSnapshotPath("a.b.bmp", 12), "a.b-12.bmp");
}

} // namespace
