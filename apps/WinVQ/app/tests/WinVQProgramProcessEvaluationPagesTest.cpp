// Page 1 of the evaluation dialog in the whole program: the built WinVQ run
// headless as the demo session runs it, on the simulated board with a fixed
// seed (a short scan of the timed test map), plays a macro of its own. It
// opens page 1 and moves the pointer over C-scan view 0 (the C-scan focus);
// a Close, cancelled, leaves the screen's image: the zoom view, its side as
// computed for the 1024-pixel-high screen, with the focus box, the focus
// sample's colour and the read-out, and no histogram bars without a shape.
// Then page 0, Draw, a rectangle on view 1 (gate 2's amplitudes), page 1
// again, the rectangle's corner dragged (the shape edited, so its values
// reach the histogram), and the next image shows the histogram's bars.
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcessEvaluationPages = MacroRunTest;

std::string pointerLine(const std::string& time, int view, int action, int buttons, int x, int y)
{
    return cScanViewMouseLine(time, view, action, buttons, x, y);
}

using Rgb = std::array<int, 3>;

Rgb rgbAt(const outside::bmp::Image& image, int x, int y)
{
    const std::uint32_t p = image.at(x, y);
    return { int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF) };
}

// White drawn half over a colour, as the focus box is.
bool isBoxOver(const Rgb& box, const Rgb& under)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(box[std::size_t(c)] - (under[std::size_t(c)] + 255) / 2) > 2) {
            return false;
        }
    }
    return true;
}

// The pixels of a box (left, top, right, bottom) in the histogram's red.
int redPixels(const outside::bmp::Image& image, const std::array<int, 4>& box)
{
    int count = 0;
    for (int y = box[1]; y < box[3]; ++y) {
        for (int x = box[0]; x < box[2]; ++x) {
            const Rgb p = rgbAt(image, x, y);
            count += p[0] > 180 && p[1] < 110 && p[2] < 110 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(WinVQProgramProcessEvaluationPages, PageOneShowsTheZoomViewOfTheFocusAndTheHistogramOfTheEditedShape)
{
    // The focus, in pixels of view 0, on the scanned image; the rectangle's
    // drag on view 1, and its lower right corner's drag. The image's right
    // edge lies near 140 pixels and moves by some 10 with the B-scans the
    // live scan made in its time: the corner stays well inside it, or the
    // shape ends at the edge and the corner's drag pans the view instead.
    constexpr int focusX = 110;
    constexpr int focusY = 145;
    constexpr int fromX = 70;
    constexpr int fromY = 40;
    constexpr int toX = 120;
    constexpr int toY = 120;
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro
        = "New C-scan, a short scan, page 1 and the focus, Close cancelled, a rectangle, page 1, its corner, Close "
          "cancelled, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true") + macroLine("10:00:06.000", 2, "Shared.Device", "4")
        + macroLine("10:00:06.500", 2, "Shared.DitchAScanData", "true")
        + macroLine("10:00:07.000", 2, "CScan.Length", "40")
        + macroLine("10:00:08.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:18.000", 2, "CScan.SelectEvaluationSphere", "true")
        + macroLine("10:00:19.000", 2, "Evaluation.ViewIndex", "1")
        + pointerLine("10:00:20.000", 0, 3, 0, focusX, focusY)
        + macroLine("10:00:24.000", 1, "App.Close", "true") + macroLine("10:00:24.001", 0, save, "4")
        + macroLine("10:00:26.000", 2, "Evaluation.ViewIndex", "0")
        + macroLine("10:00:26.500", 2, "Evaluation.DrawingEnabled", "true")
        + macroLine("10:00:27.000", 2, "Evaluation.ToolTypeIndex", "1")
        + pointerLine("10:00:28.000", 1, 3, 0, fromX, fromY) + pointerLine("10:00:28.300", 1, 0, 1, fromX, fromY)
        + pointerLine("10:00:28.600", 1, 3, 1, (fromX + toX) / 2, (fromY + toY) / 2)
        + pointerLine("10:00:28.900", 1, 3, 1, toX, toY) + pointerLine("10:00:29.200", 1, 1, 1, toX, toY)
        + macroLine("10:00:31.000", 2, "Evaluation.ViewIndex", "1")
        + pointerLine("10:00:32.000", 1, 3, 0, toX, toY) + pointerLine("10:00:32.300", 1, 0, 1, toX, toY)
        + pointerLine("10:00:32.500", 1, 3, 1, toX + 3, toY + 3)
        + pointerLine("10:00:32.700", 1, 3, 1, toX + 6, toY + 6)
        + pointerLine("10:00:32.800", 1, 1, 1, toX + 6, toY + 6)
        + pointerLine("10:00:32.900", 0, 3, 0, focusX, focusY)
        + macroLine("10:00:40.000", 1, "App.Close", "true") + macroLine("10:00:40.001", 0, save, "4")
        + macroLine("10:00:42.000", 1, "App.Close", "true") + macroLine("10:00:42.001", 0, save, "2")
        + macroLine("10:00:45.000", 1, "App.Close", "true");
    const std::string run = prepare("pages", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string"), std::string::npos) << log;

    const std::optional<outside::bmp::Image> focus = outside::bmp::readFile(run + "/snapshot-1.bmp");
    const std::optional<outside::bmp::Image> edited = outside::bmp::readFile(run + "/snapshot-2.bmp");
    ASSERT_TRUE(focus && edited) << log;

    // The zoom view, at the left of the dialog's page, its box one sample
    // (the whole window at the default side length) round the focus: from
    // a point inside it, the box is met at the same distance each way, a
    // side of 1024 x 8960 / 65536 = 140 pixels.
    constexpr int side = 1024 * 8960 / 65536;
    constexpr int insideX = 90;
    constexpr int insideY = 900;
    const Rgb sample = rgbAt(*focus, insideX, insideY);
    const auto boxWhere = [&](int x, int y, int dx, int dy) {
        while (x > 0 && y > 0 && x < focus->width - 1 && y < focus->height - 1 && rgbAt(*focus, x, y) == sample) {
            x += dx;
            y += dy;
        }
        EXPECT_TRUE(isBoxOver(rgbAt(*focus, x, y), sample)) << "no focus box at (" << x << ", " << y << ")";
        return dx != 0 ? x : y;
    };
    const int left = boxWhere(insideX, insideY, -1, 0);
    const int right = boxWhere(insideX, insideY, 1, 0);
    const int top = boxWhere(insideX, insideY, 0, -1);
    const int bottom = boxWhere(insideX, insideY, 0, 1);
    EXPECT_EQ(side, right - left + 1);
    EXPECT_EQ(side, bottom - top + 1);
    // Its colour is the focus sample's on C-scan view 0 (whose client area
    // starts some 112 pixels below the view's place).
    EXPECT_EQ(rgbAt(*focus, focusX, focusY + 112), sample);
    // The read-out under the focus box's centre: a text box over the sample.
    int readout = 0;
    for (int y = top + side / 2; y < bottom; ++y) {
        for (int x = left + 1; x < right; ++x) {
            readout += rgbAt(*focus, x, y) != sample ? 1 : 0;
        }
    }
    EXPECT_GT(readout, 100) << "no read-out in the zoom view";

    // The histogram, at the right of the page: no bars without a shape,
    // bars of the edited rectangle's values after it.
    const std::array<int, 4> histogram { 770, 855, 1188, 985 };
    EXPECT_EQ(0, redPixels(*focus, histogram));
    EXPECT_GT(redPixels(*edited, histogram), 500);
}

} // namespace

} // namespace WINVQ_TEST_FILE
