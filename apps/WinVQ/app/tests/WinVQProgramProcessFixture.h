#pragma once

// The fixture of the process tests that run the demo session's run folder:
// shared so that each group of process tests can live in a file of its own.

#include "WinVQProgramProcessSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace WinVQProcessTest {

// The demo session's run folder, prepared by the session's own script as
// scripts/run.sh prepares it: the program folder linked, its system INI
// file with the session's keys, the macro on drive C: and the data folders.
class WinVQProgramProcessTest : public ZENTTempFolderTest {
protected:
    std::string prepareDemo(const std::string& name = "run")
    {
        const std::string run = nativePath(name);
        const std::string bin = std::filesystem::path(WINVQ_PROGRAM_PATH).parent_path().string();
        EXPECT_EQ(
            shell(quoted(std::string(WINVQ_DEMO_SESSION_DIR) + "/prepare.sh") + " " + quoted(bin) + " " + quoted(run)),
            0);
        return run;
    }
    static std::string programIn(const std::string& run) { return run + "/program/WinVQ"; }
    static std::string macroIn(const std::string& run) { return run + "/drive_c/demo/session.mac"; }
    static std::string logIn(const std::string& run) { return run + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt"; }
    // A C-scan run's macro: New C-scan (it builds every sphere kind, so no
    // box asks anything), a pause in which a busy machine builds the
    // instance (an answer to a box or a file selector waits for it only so
    // long), the lines of the test (times from 10:00:01), Close answered
    // "No" and, once the closed instance's board has stopped and the start
    // screen is back (a busy machine takes its time), Close again.
    static void writeNewCScanMacro(const std::string& run, const std::string& title, const std::string& lines)
    {
        writeMacro(run,
            title + "\r\n" + macroLine("09:59:45.000", 1, "App.NewCScan", "true") + lines
                + macroLine("10:00:04.000", 1, "App.Close", "true")
                + macroLine("10:00:04.001", 0, "MessageBox.Do you want to save the scan before it is closed?:17", "2")
                + macroLine("10:00:06.000", 1, "App.Close", "true"));
    }
    // The numbers a Pillow script prints about the images (their paths are
    // its arguments); none when Python with Pillow is missing or the script
    // fails.
    static std::vector<double> measureImages(
        const std::string& run, const std::string& script, const std::vector<std::string>& images)
    {
        const std::string python = pillowPython();
        EXPECT_FALSE(python.empty()) << "python3 with Pillow (python3-pil) is needed";
        const std::string scriptPath = run + "/measure.py";
        const std::string outPath = run + "/measures.txt";
        std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << script;
        std::string command = python + " " + quoted(scriptPath);
        for (const std::string& image : images) {
            command += " " + quoted(run + "/" + image);
        }
        std::vector<double> out;
        if (python.empty() || shell(command + " > " + quoted(outPath) + " 2>&1") != 0) {
            ADD_FAILURE() << readText(outPath);
            return out;
        }
        std::istringstream values(readText(outPath));
        for (double x = 0; values >> x;) {
            out.push_back(x);
        }
        return out;
    }
    static std::string systemINIIn(const std::string& run) { return run + "/program/ini_files/WinVQSystem.eini"; }
    static std::string logonFileIn(const std::string& run) { return run + "/program/ini_files/WinVQLogons.eini"; }
    static void writeBytes(const std::string& path, const std::string& bytes)
    {
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static void writeMacro(const std::string& run, const std::string& text) { writeBytes(macroIn(run), text); }
    // Bytes that no reader makes sense of, the same in every run.
    static std::string randomBytes(std::size_t count, unsigned seed)
    {
        std::mt19937 generator(seed);
        std::string bytes(count, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(generator() & 0xFF);
        }
        return bytes;
    }
    // A logon file nobody can log on with, as a run finds it.
    struct UnreadableLogonFile {
        const char* name;
        bool present;
        std::string bytes;
        const char* said; // what the box and the log say
    };
    // Runs the program in root once with each such logon file (missing, cut
    // short, random bytes), each run with a fresh log, and hands the run and
    // its log to check.
    static void runWithUnreadableLogonFiles(const std::string& root, int timeLimitSeconds,
        const std::function<void(const UnreadableLogonFile&, const ProgramRun&, const std::string& log)>& check)
    {
        const std::string whole = readText(logonFileIn(root));
        const UnreadableLogonFile cases[] = {
            { "missing", false, "", "The file WinVQLogons.eini is missed" },
            { "truncated", true, whole.substr(0, 40), "cannot be read. Nobody can log on without it." },
            { "random", true, randomBytes(2048, 7), "cannot be read. Nobody can log on without it." },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::filesystem::remove(logIn(root));
            std::filesystem::remove(logonFileIn(root));
            if (c.present) {
                writeBytes(logonFileIn(root), c.bytes);
            }
            const ProgramRun run = runProgram(root, {}, programIn(root), "headless", timeLimitSeconds);
            std::printf("%s: ended after %.1f s\n", c.name, run.seconds);
            check(c, run, readText(logIn(root)));
        }
    }
    // The demo's run folder whose macro only presses Close: for the tests
    // of the start and the end, which need no scan opened.
    std::string prepareQuickRun(const std::string& name = "run")
    {
        const std::string run = prepareDemo(name);
        std::ofstream(macroIn(run), std::ios::binary | std::ios::trunc)
            << "A run that ends at once.\r\n"
            << macroLine("10:00:00.000", 1, "App.Close", "true");
        return run;
    }
};

} // namespace WinVQProcessTest
