#pragma once

// What the process tests share: the built WinVQ started with an
// environment of the test's own (its data folders, drive C:, display and
// screen image in the test's folder) or run as scripts/run.sh runs it (the
// demo session's run folder and environment, the headless screen, a fixed
// seed of the simulated board), the macro lines as the program records
// them, the run's files read back, and a Python with Pillow for the images.

#include "ZENTTempFolderTest.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace WinVQProcessTest {

inline std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shell command's exit status (-1 when it did not run to its end).
inline int shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A Python that has Pillow (the test job's packages install it); empty when
// there is none.
inline std::string pillowPython()
{
    for (const char* candidate : { "python3", "/usr/bin/python3" }) {
        if (shell(std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1") == 0) {
            return candidate;
        }
    }
    return {};
}

// One run of the built program, started from the program folder with its
// data folders, drive C: and display in the test's folder, as a user starts
// it.
struct ProgramRun {
    int exitCode = -1; // as a shell sees it; 1000 + signal when killed
    std::string err;
    bool overTime = false; // killed at its time limit
    double seconds = 0; // from its start to its end
};

// Runs program in root (its working folder) with the arguments; the data
// folders are root's common_appdata, common_documents, user_appdata,
// drive_c and xdg_data, the image of the hidden main window root's
// snapshot.bmp; no limit when timeLimitSeconds is 0.
inline ProgramRun runProgram(const std::string& root, const std::vector<std::string>& arguments,
    std::string program = WINVQ_PROGRAM_PATH, const std::string& display = "headless", int timeLimitSeconds = 0)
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
    bool overTime = false;
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        const pid_t ended = waitpid(pid, &status, timeLimitSeconds > 0 ? WNOHANG : 0);
        if (ended == pid) {
            break;
        }
        if (ended < 0 && errno != EINTR) {
            throw std::runtime_error("cannot wait for " + program);
        }
        if (ended == 0) {
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(timeLimitSeconds) && !overTime) {
                // Over its time: ended from outside, and said so.
                overTime = true;
                kill(pid, SIGKILL);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    run.overTime = overTime;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.err = readText(errPath);
    return run;
}

// A macro line as the program records it.
inline std::string macroLine(const std::string& time, int instance, const std::string& name, const std::string& value)
{
    return "12/13/2026 " + time + " debug MacroPlayer instance " + std::to_string(instance) + " setting \"" + name
        + "\" to \"" + value + "\"\r\n";
}

// A macro line of instance 0 (a box's answer) whose name holds line feeds
// and backslashes: the escaped form the program records.
inline std::string escapedMacroLine(const std::string& time, const std::string& name, const std::string& value)
{
    std::string escaped;
    for (const char c : name) {
        escaped += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return "12/13/2026 " + time + " debug MacroPlayer instance 0 escaped setting \"" + escaped + "\" to \"" + value
        + "\"\r\n";
}

// A mouse line of C-scan view `view` at pixel (x, y) of the view, in the
// text's scale of the 1280 x 1024 headless screen: action 0 a button down, 1
// up, 3 a move; buttons 1 the left one.
inline std::string cScanViewMouseLine(const std::string& time, int view, int action, int buttons, int x, int y)
{
    const int textX = (x * 65536 + 640) / 1280;
    const int textY = (y * 65536 + 512) / 1024;
    return macroLine(time, 2, "MouseAction. CScan " + std::to_string(view),
        std::to_string(action) + ", " + std::to_string(buttons) + ", (" + std::to_string(textX) + ", "
            + std::to_string(textY) + ") 0, 0");
}

class MacroRunTest : public ZENTTempFolderTest {
protected:
    // A run folder prepared by the demo session's script, playing macro.
    std::string prepare(const std::string& name, const std::string& macro)
    {
        const std::string run = nativePath(name);
        const std::string bin = std::filesystem::path(WINVQ_PROGRAM_PATH).parent_path().string();
        EXPECT_EQ(0,
            shell(quoted(std::string(WINVQ_DEMO_SESSION_DIR) + "/prepare.sh") + " " + quoted(bin) + " " + quoted(run)
                + " >/dev/null"));
        std::ofstream(run + "/drive_c/demo/session.mac", std::ios::binary | std::ios::trunc) << macro;
        return run;
    }
    // The program's status, run in the session's environment (which names
    // the image files of the hidden main window) on the headless screen (at
    // most limit seconds; 137 when it was killed).
    static int runProgram(const std::string& run, int limit)
    {
        const std::string command = "cd " + quoted(run) + " && run=" + quoted(run) + " && . "
            + quoted(std::string(WINVQ_DEMO_SESSION_DIR) + "/environment.sh")
            + " && WINVQ_DISPLAY=headless WINVQ_SIM_SEED=7 timeout -s KILL " + std::to_string(limit)
            + " program/WinVQ </dev/null 2>stderr >stdout; echo $? > status";
        shell(command);
        int status = -1;
        std::istringstream(readText(run + "/status")) >> status;
        return status;
    }
    static std::string logOf(const std::string& run)
    {
        return readText(run + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt");
    }
};

// The scan-setup wizard's dialog tests: keys in front of the run's system
// INI file (the first occurrence of a key wins), scrambled again with the
// program's cipher tool, and a wizard folder of one part "red" (a red
// picture), its scan "s1" of region "r1" and the tool "probeA" in the run's
// program folder.
inline void writeWizardBitmap(const std::string& path, std::uint32_t colour)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    const int side = 64;
    const std::uint32_t rowBytes = side * 3;
    const std::uint32_t size = 54 + rowBytes * side;
    const auto word = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(char((v >> (8 * i)) & 0xFF));
        }
    };
    out.put('B');
    out.put('M');
    word(size, 4);
    word(0, 4);
    word(54, 4);
    word(40, 4);
    word(side, 4);
    word(side, 4);
    word(1, 2);
    word(24, 2);
    word(0, 4);
    word(rowBytes * side, 4);
    word(2835, 4);
    word(2835, 4);
    word(0, 4);
    word(0, 4);
    for (int i = 0; i < side * side; ++i) {
        word(colour & 0xFFFFFF, 3);
    }
}

// Puts keys (INI text) in front of the run's system INI file, scrambled
// again with the program's cipher tool. False when the file could not be
// read or written again.
inline bool prependSystemKeys(const std::string& run, const std::string& keys)
{
    const std::string ini = run + "/program/ini_files/WinVQSystem.eini";
    const std::string plain = run + "/front-system.ini";
    const std::string tool = quoted(run + "/program/enctool");
    if (shell(tool + " " + quoted(ini) + " " + quoted(plain) + " Wv7q.Ini >/dev/null") != 0) {
        return false;
    }
    const std::string product = readText(plain);
    std::filesystem::remove(ini);
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << keys + "\r\n" + product;
    return shell(tool + " " + quoted(plain) + " " + quoted(ini) + " Wv7q.Ini >/dev/null") == 0;
}

// False when the system INI file could not be read or written again.
inline bool useWizard(const std::string& run, const std::string& keys)
{
    if (!prependSystemKeys(run, "[Wizard]\r\nIsAvailable = \"true\"\r\n" + keys)) {
        return false;
    }
    const std::string w = run + "/program/vq2_settings/";
    writeWizardBitmap(w + "parts/01_red/red.bmp", 0xE02020u);
    std::filesystem::create_directories(w + "parts/01_red/01_r1/01_probeA");
    writeWizardBitmap(w + "parts/01_red/01_r1/01_s1.bmp", 0x808080u);
    std::filesystem::create_directories(w + "tools/01_probeA");
    std::ofstream(w + "tools/01_probeA/probeA.tini", std::ios::binary) << "[PositionCapture]\r\nDevice=encoder\r\n";
    writeWizardBitmap(w + "misc/missing.bmp", 0x000000u);
    return true;
}

// Sets an environment variable for the scope (the program started in it
// inherits it).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace WinVQProcessTest
