// The program as main() runs it: in-process for the order of its end, and
// the built WinVQ started as a process with folders of the test's own.
#include "WinVQProgram.h"

#include "WinVQFixtureSystemINI.h"
#include "ZENTClassFactory.h"
#include "ZENTLogHook.h"
#include "ZENTSleeper.h"
#include "ZENTSysLogTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTThreadFactory.h"
#include "ZENTThreadable.h"
#include "ZENTVQApplicationMFC.h"

#include "WinMessageBox.h"
#include "WinThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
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
        "WINVQ_DRIVE_C=", "XDG_DATA_HOME=", "WINVQ_DISPLAY=" };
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

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WinVQProgramProcessTest : public ZENTTempFolderTest { };

TEST_F(WinVQProgramProcessTest, StartedHeadlessTheProgramChecksItsSetUpAndEndsWithExitCodeZero)
{
    const ProgramRun run = runProgram(nativePath(), {});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = readText(nativePath("common_appdata/Zent Labs/Vortaq 2/syslog.txt"));
    const auto started = log.find("Started Application");
    const auto exited = log.find("Exited Application");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(exited, std::string::npos) << log;
    EXPECT_LT(started, exited);
    // The user INI file's folder was made; the system INI file was read, so
    // its log settings held (no start-up error box).
    EXPECT_TRUE(std::filesystem::is_directory(nativePath("common_appdata/Zent Labs/Vortaq 2")));
    EXPECT_EQ(run.err.find("An error has occurred during startup"), std::string::npos) << run.err;
}

TEST_F(WinVQProgramProcessTest, EachRunAddsItsOwnStartAndExitToTheLog)
{
    for (const std::vector<std::string>& arguments : { std::vector<std::string> {},
             std::vector<std::string> { "scan1.vq2" }, std::vector<std::string> { "/home/op/my scan.vq2" } }) {
        const ProgramRun run = runProgram(nativePath(), arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    const std::string log = readText(nativePath("common_appdata/Zent Labs/Vortaq 2/syslog.txt"));
    std::size_t starts = 0;
    std::size_t exits = 0;
    for (auto at = log.find("Started Application"); at != std::string::npos;
         at = log.find("Started Application", at + 1)) {
        ++starts;
    }
    for (auto at = log.find("Exited Application"); at != std::string::npos;
         at = log.find("Exited Application", at + 1)) {
        ++exits;
    }
    EXPECT_EQ(starts, 3u);
    EXPECT_EQ(exits, 3u);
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
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(nativePath(), {}, WINVQ_PROGRAM_PATH, c.display);
        EXPECT_EQ(run.exitCode, 0) << c.display << run.err;
        EXPECT_EQ(run.err.find(resolution) != std::string::npos, c.resolutionBox) << c.display << run.err;
        EXPECT_EQ(run.err.find(depth) != std::string::npos, c.depthBox) << c.display << run.err;
    }
}

TEST_F(WinVQProgramProcessTest, AMalformedDisplaySettingIsReportedAndTheDefaultScreenUsed)
{
    const ProgramRun run = runProgram(nativePath(), {}, WINVQ_PROGRAM_PATH, "headless:wide");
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

} // namespace
