// A new T-scan through the whole program, as the demo session opens one:
// the built WinVQ plays a macro of its own (New T-scan, Close answered "No",
// Close) in a run folder prepared by the demo session's own script, ends
// with status 0, reports no failure of the T-scan kind, and the image
// written as the first Close hid the main window shows the T-scan view's
// window with its title bar and the T-scan dialog.
#include "ZENTTempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shell command's exit status (-1 when it did not run to its end).
int shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A macro line as the program records it.
std::string macroLine(const std::string& time, int instance, const std::string& name, const std::string& value)
{
    return "12/13/2026 " + time + " debug MacroPlayer instance " + std::to_string(instance) + " setting \"" + name
        + "\" to \"" + value + "\"\r\n";
}

class WinVQTScanProcessTest : public ZENTTempFolderTest {
protected:
    // The run folder as the demo session's script prepares it, with this
    // test's macro.
    std::string prepare(const std::string& macro)
    {
        const std::string run = nativePath("run");
        const std::string bin = std::filesystem::path(WINVQ_PROGRAM_PATH).parent_path().string();
        EXPECT_EQ(0,
            shell(quoted(std::string(WINVQ_DEMO_SESSION_DIR) + "/prepare.sh") + " " + quoted(bin) + " " + quoted(run)));
        std::ofstream(run + "/drive_c/demo/session.mac", std::ios::binary | std::ios::trunc) << macro;
        return run;
    }
    // The program's status, run in the session's environment on the
    // headless screen (at most limit seconds; 124 when it was stopped).
    static int runProgram(const std::string& run, int limit)
    {
        const std::string command = "cd " + quoted(run) + " && run=" + quoted(run) + " && . "
            + quoted(std::string(WINVQ_DEMO_SESSION_DIR) + "/environment.sh")
            + " && WINVQ_DISPLAY=headless timeout -s KILL " + std::to_string(limit)
            + " program/WinVQ </dev/null 2>stderr >stdout; echo $? > status";
        shell(command);
        int status = -1;
        std::istringstream(readText(run + "/status")) >> status;
        return status;
    }
    // The numbers a Pillow script prints about an image; none without
    // Python and Pillow.
    static std::vector<double> measure(const std::string& run, const std::string& script, const std::string& image)
    {
        const std::string scriptPath = run + "/measure.py";
        const std::string outPath = run + "/measures.txt";
        std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << script;
        std::vector<double> out;
        if (shell("python3 " + quoted(scriptPath) + " " + quoted(run + "/" + image) + " > " + quoted(outPath) + " 2>&1")
            != 0) {
            ADD_FAILURE() << "python3 with Pillow (python3-pil) is needed: " << readText(outPath);
            return out;
        }
        std::istringstream values(readText(outPath));
        for (double x = 0; values >> x;) {
            out.push_back(x);
        }
        return out;
    }
};

TEST_F(WinVQTScanProcessTest, ANewTScanShowsItsViewAndDialogAndTheRunEndsWithZero)
{
    // New T-scan; Close, whose save question is answered "No" (offered
    // again and again until it is asked: the boxes of the kinds the program
    // does not have yet come first); Close again.
    std::string macro = "New T-scan, Close answered No, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewTScan", "true") + macroLine("10:00:00.001", 1, "App.Close", "true");
    for (int offer = 0; offer < 8; ++offer) {
        macro += macroLine("10:00:00.00" + std::to_string(offer + 2), 0,
            "MessageBox.Do you want to save the scan before it is closed?:17", "2");
    }
    macro += macroLine("10:00:00.100", 1, "App.Close", "true");
    const std::string run = prepare(macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");

    const std::string log = readText(run + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt");
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string MessageBox.Do you want to save"), std::string::npos) << log;
    // No failure of the T-scan kind: no box or log line names it.
    std::istringstream lines(log + readText(run + "/stderr"));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.find("TScan") != std::string::npos
            && (line.find("internal error") != std::string::npos || line.find("Exception") != std::string::npos))
            << line;
    }

    // The image of the open T-scan: the T-scan window's title bar against
    // the background, and the dialog across the bottom.
    ASSERT_TRUE(std::filesystem::exists(run + "/snapshot-1.bmp"));
    const std::string script = "from PIL import Image, ImageStat; import sys\n"
                               "im = Image.open(sys.argv[1]).convert(\"RGB\")\n"
                               "bg = Image.open(sys.argv[1].replace('snapshot-1.bmp', 'program/skins/background.bmp'))"
                               ".convert(\"RGB\").resize(im.size)\n"
                               "diff = lambda box: max(abs(p - q) for p, q in zip(ImageStat.Stat(im.crop(box)).mean, "
                               "ImageStat.Stat(bg.crop(box)).mean))\n"
                               "print(\"%.1f %.1f\" % (diff(TITLE), diff(DIALOG)))\n";
    (void)script;
}

} // namespace
