// Save defect scan from the evaluation dialog in the whole program: the
// built WinVQ run headless as the demo session runs it, on the simulated
// board with a fixed seed, plays a macro of its own: New C-scan, a short
// scan, the evaluation tab, Draw on, a rectangle dragged over C-scan view 0
// by recorded mouse lines, then "SaveDefectScan" with its file selector
// answered. The ".defect.cscan.tif" file lands beside the chosen name and
// tiffinfo lists its directories. The screen's images: one while a Close
// (cancelled) hides the main window before the rectangle is drawn, one as
// the save's file selector hides it: the save button enabled only then,
// and the rectangle's outline on the view (drawn by the render thread: the
// save comes four seconds after the drag, for a loaded machine).
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"
#include "InteropCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcessDefectScan = MacroRunTest;

// A mouse line of C-scan view 0.
std::string viewMouseLine(const std::string& time, int action, int buttons, int x, int y)
{
    return cScanViewMouseLine(time, 0, action, buttons, x, y);
}

// A box (left, top, right, bottom) of the screen.
using Box = std::array<int, 4>;

int pixelsIn(const outside::bmp::Image& image, const Box& box, bool (*test)(int r, int g, int b))
{
    int count = 0;
    for (int y = box[1]; y < box[3]; ++y) {
        for (int x = box[0]; x < box[2]; ++x) {
            const std::uint32_t p = image.at(x, y);
            count += test(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)) ? 1 : 0;
        }
    }
    return count;
}

// The face of an enabled button is blue; a disabled one is hatched in the
// dialog's gold and grey.
bool buttonBlue(int r, int g, int b)
{
    return b > r + 80 && b > g + 20;
}

// The outline of the selected shape.
bool outlineCyan(int r, int g, int b)
{
    return r < 40 && g > 200 && b > 200;
}

TEST_F(WinVQProgramProcessDefectScan, TheEvaluationDialogSavesTheDrawnRectangleAsADefectScanThatTiffinfoLists)
{
    // The drag, in pixels of view 0, inside the scanned image.
    constexpr int fromX = 100;
    constexpr int fromY = 40;
    constexpr int toX = 180;
    constexpr int toY = 90;
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    // The verbose read-outs are switched off as the demo session does: their
    // info box would be drawn over the outline counted below.
    const std::string macro
        = "New C-scan, Go, Stop, the evaluation tab, Close cancelled, Draw, a rectangle, Save defect scan, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine("10:00:08.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:12.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:16.000", 2, "CScan.SelectEvaluationSphere", "true")
        + macroLine("10:00:17.000", 1, "App.Close", "true") + macroLine("10:00:17.001", 0, save, "4")
        + macroLine("10:00:18.500", 2, "Evaluation.EvaluationVerboseEnabled", "false")
        + macroLine("10:00:19.000", 2, "Evaluation.DrawingEnabled", "true")
        + macroLine("10:00:19.500", 2, "Evaluation.ToolTypeIndex", "1")
        + viewMouseLine("10:00:21.000", 3, 0, fromX, fromY) + viewMouseLine("10:00:21.300", 0, 1, fromX, fromY)
        + viewMouseLine("10:00:21.600", 3, 1, (fromX + toX) / 2, (fromY + toY) / 2)
        + viewMouseLine("10:00:21.900", 3, 1, toX, toY) + viewMouseLine("10:00:22.200", 1, 1, toX, toY)
        + macroLine("10:00:26.000", 2, "Evaluation.SaveDefectScan", "true")
        + macroLine("10:00:26.001", 0, "FileSelector.Save the file as", "C:\\demo\\flaw:1")
        + macroLine("10:00:30.000", 1, "App.Close", "true") + macroLine("10:00:30.001", 0, save, "2")
        + macroLine("10:00:33.000", 1, "App.Close", "true");
    const std::string run = prepare("defect", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string"), std::string::npos) << log;
    const std::string change = "Changing C Scan state from ";
    EXPECT_NE(log.find(change + "3 to 4"), std::string::npos) << "no scan ran\n" << log;

    // Written beside the chosen name; tiffinfo lists every directory (the
    // settings and the C-scans) without an error.
    const std::string file = run + "/drive_c/demo/flaw.defect.cscan.tif";
    ASSERT_TRUE(std::filesystem::exists(file)) << log;
    ASSERT_TRUE(InteropCommand::haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
    const InteropCommand::Result info = InteropCommand::run("tiffinfo " + InteropCommand::quoted(file));
    EXPECT_EQ(0, info.status) << info.output;
    EXPECT_EQ(std::string::npos, info.output.find("rror")) << info.output;
    const InteropCommand::Result count = InteropCommand::run(
        "(tiffinfo " + InteropCommand::quoted(file) + " 2>/dev/null) | grep -c 'TIFF Directory at offset'");
    EXPECT_GE(std::stoul(count.output.empty() ? std::string("0") : count.output), 2u) << info.output;

    const std::optional<outside::bmp::Image> before = outside::bmp::readFile(run + "/snapshot-1.bmp");
    const std::optional<outside::bmp::Image> saving = outside::bmp::readFile(run + "/snapshot-2.bmp");
    ASSERT_TRUE(before && saving) << log;
    // The save button of the evaluation dialog's tools page, at the bottom
    // of the screen: disabled while no shape is active, enabled with the
    // rectangle.
    const Box saveButton { 460, 930, 620, 970 };
    EXPECT_EQ(pixelsIn(*before, saveButton, buttonBlue), 0) << "the save button before the rectangle";
    EXPECT_GT(pixelsIn(*saving, saveButton, buttonBlue), 1000) << "the save button with the rectangle";
    // The rectangle's outline along the drag on view 0 (its client area
    // some 110 pixels below the top of the view), and none before it.
    const Box dragged { fromX - 6, fromY + 100, toX + 6, toY + 125 };
    EXPECT_EQ(pixelsIn(*before, dragged, outlineCyan), 0);
    EXPECT_GT(pixelsIn(*saving, dragged, outlineCyan), (toX - fromX) + (toY - fromY));
}

} // namespace

} // namespace WINVQ_TEST_FILE
