// A new T-scan through the whole program, as the demo session opens one:
// the built WinVQ plays a macro of its own (New T-scan, its sphere selected,
// Close answered "No", Close) in a run folder prepared by the demo
// session's own script, ends with status 0, reports no failure of the
// T-scan kind, and the image written as the first Close hid the main window
// shows the T-scan view's window with its title bar and the T-scan dialog.
#include "ScreenImageSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;
using namespace ScreenImageTest;

using WinVQTScanProcessTest = MacroRunTest;

TEST_F(WinVQTScanProcessTest, ANewTScanShowsItsViewAndDialogAndTheRunEndsWithZero)
{
    // New T-scan; its sphere selected (its dialog shows); Close, whose
    // save question is answered "No" (offered again and again until it is
    // asked: the boxes of the kinds the program does not have yet come
    // first); Close again.
    std::string macro = "New T-scan, its dialog, Close answered No, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewTScan", "true")
        + macroLine("10:00:00.500", 2, "Instance.SelectTScanSphere", "true")
        // The screen is taken when Close's box comes: by then the T-scan
        // has had seconds to draw itself, even on a loaded machine.
        + macroLine("10:00:06.000", 1, "App.Close", "true");
    for (int offer = 0; offer < 8; ++offer) {
        macro += macroLine("10:00:06.00" + std::to_string(offer + 1), 0,
            "MessageBox.Do you want to save the scan before it is closed?:17", "2");
    }
    macro += macroLine("10:00:06.100", 1, "App.Close", "true");
    const std::string run = prepare("run", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");

    const std::string log = readText(run + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt");
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string MessageBox.Do you want to save"), std::string::npos) << log;
    EXPECT_EQ(log.find("skipped the line"), std::string::npos) << log;
    // No failure of the T-scan kind: no box or log line names one of its
    // classes or exceptions.
    const std::string said = log + readText(run + "/stderr");
    EXPECT_EQ(said.find("ZENTVQTScan"), std::string::npos) << said;
    EXPECT_EQ(said.find("ZENTExceptionVQTScan"), std::string::npos) << said;

    // The image of the open T-scan on the 1280 x 1024 screen: the T-scan
    // window's title bar across the top and the dialog across the bottom
    // differ from the main window's background between them.
    ASSERT_TRUE(std::filesystem::exists(run + "/snapshot-1.bmp"));
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(run + "/snapshot-1.bmp");
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(1280, image->width);
    ASSERT_EQ(1024, image->height);
    const Box background { 600, 300, 1200, 600 };
    const Box titleBar { 20, 80, 400, 104 };
    const Box dialog { 20, 870, 1200, 1000 };
    EXPECT_GT(meanDifference(*image, titleBar, background), 40.0) << "title bar";
    EXPECT_GT(meanDifference(*image, dialog, background), 40.0) << "dialog";
}

} // namespace

} // namespace WINVQ_TEST_FILE
