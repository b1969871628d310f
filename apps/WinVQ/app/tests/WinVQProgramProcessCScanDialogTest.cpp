// The C-scan dialog's Go button through a scan in the whole program: the
// built WinVQ run headless as the demo session runs it, on the simulated
// board, plays a macro of its own: New C-scan, Go, Stop. Three Closes, the
// first two cancelled, leave the screen's images before the scan, while it
// runs and after it: the Go button shows "Stop" while the scan runs and
// "Go" again after it, and the C-scan view shows the scanned image.
// The lines leave the program time: New C-scan builds the instance for some
// seconds, and a scan takes a moment to start after Go.
#include "ScreenImageSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;
using namespace ScreenImageTest;

using WinVQProgramProcessCScanDialog = MacroRunTest;

// The largest difference of the channel means of one box in two images.
double meanDifference(const outside::bmp::Image& a, const outside::bmp::Image& b, const Box& box)
{
    const auto m = channelMeans(a, box);
    const auto n = channelMeans(b, box);
    return std::max({ std::abs(m[0] - n[0]), std::abs(m[1] - n[1]), std::abs(m[2] - n[2]) });
}

// The white pixels of a box (a button's text), row by row.
std::vector<bool> whitePixels(const outside::bmp::Image& image, const Box& box)
{
    std::vector<bool> white;
    for (int y = box[1]; y < box[3]; ++y) {
        for (int x = box[0]; x < box[2]; ++x) {
            const std::uint32_t p = image.at(x, y);
            white.push_back(((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200);
        }
    }
    return white;
}

// How many pixels of a text are white where another text has none.
int pixelsBeyond(const std::vector<bool>& text, const std::vector<bool>& other)
{
    int beyond = 0;
    for (std::size_t i = 0; i < text.size() && i < other.size(); ++i) {
        beyond += text[i] && !other[i] ? 1 : 0;
    }
    return beyond;
}

TEST_F(WinVQProgramProcessCScanDialog, TheGoButtonSaysStopWhileTheScanRunsAndGoAgainAfterIt)
{
    // Each Close hides the main window first, which leaves a numbered image
    // of the screen; "Cancel" keeps the scan open, "No" closes it unsaved.
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro = "New C-scan, Close cancelled, Go, Close cancelled, Stop, Close answered No, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true") + macroLine("10:00:08.000", 1, "App.Close", "true")
        + macroLine("10:00:08.001", 0, save, "4") + macroLine("10:00:10.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:20.000", 1, "App.Close", "true") + macroLine("10:00:20.001", 0, save, "4")
        + macroLine("10:00:22.000", 2, "CScan.StateButton", "true") + macroLine("10:00:30.000", 1, "App.Close", "true")
        + macroLine("10:00:30.001", 0, save, "2") + macroLine("10:00:32.000", 1, "App.Close", "true");
    const std::string run = prepare("scan", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string MessageBox"), std::string::npos) << log;

    // Go started the scan, Stop ended it: the state left idle and came back
    // to it.
    const std::string change = "Changing C Scan state from ";
    EXPECT_NE(log.find(change + "0 to 1"), std::string::npos) << log;
    const auto last = log.rfind(change);
    ASSERT_NE(last, std::string::npos) << log;
    EXPECT_EQ(log.substr(last, change.size() + 6), change + "7 to 0") << log.substr(last, 80);

    const std::optional<outside::bmp::Image> before = outside::bmp::readFile(run + "/snapshot-1.bmp");
    const std::optional<outside::bmp::Image> during = outside::bmp::readFile(run + "/snapshot-2.bmp");
    const std::optional<outside::bmp::Image> after = outside::bmp::readFile(run + "/snapshot-3.bmp");
    ASSERT_TRUE(before && during && after) << log;

    // The text of the Go button at the bottom of the screen: while the scan
    // runs it is not the idle one ("Stop"); after Stop it is the idle one
    // again ("Go", on the face of a disabled button now that the instance
    // holds the finished scan: every pixel of it on the idle text).
    const Box goText { 72, 903, 142, 933 };
    const std::vector<bool> idle = whitePixels(*before, goText);
    const std::vector<bool> scanning = whitePixels(*during, goText);
    const std::vector<bool> stopped = whitePixels(*after, goText);
    const int idleCount = int(std::count(idle.begin(), idle.end(), true));
    ASSERT_GT(idleCount, 20) << "no text on the Go button";
    EXPECT_GT(pixelsBeyond(scanning, idle), 20) << "the Go button while scanning";
    EXPECT_EQ(pixelsBeyond(stopped, idle), 0) << "the Go button after Stop";
    EXPECT_GE(2 * int(std::count(stopped.begin(), stopped.end(), true)), idleCount) << "the Go button after Stop";
    // C-scan view 0 (top left) shows the scanned image instead of the empty
    // one.
    const Box view0 { 20, 130, 480, 340 };
    EXPECT_GT(meanDifference(*before, *after, view0), 5.0) << "C-scan view 0 after the scan";
}

} // namespace

} // namespace WINVQ_TEST_FILE
