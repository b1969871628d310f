#pragma once

// What the process tests that play a macro of their own share: the built
// WinVQ run as scripts/run.sh runs it (the demo session's run folder and
// environment, the headless screen, a fixed seed of the simulated board),
// the macro lines as the program records them, and the run's files read
// back.

#include "ZENTTempFolderTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>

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

// A macro line as the program records it.
inline std::string macroLine(const std::string& time, int instance, const std::string& name, const std::string& value)
{
    return "12/13/2026 " + time + " debug MacroPlayer instance " + std::to_string(instance) + " setting \"" + name
        + "\" to \"" + value + "\"\r\n";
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

} // namespace WinVQProcessTest
