// The C-scan view mapped onto the part in the whole program: the built WinVQ
// run headless as the demo session runs it, in the 3D edition, on the
// simulated board and the simulated arm, with a flat plate from the stock
// surfaces as the part of a scan configuration in the run's drive C:. The
// macro scans the plate's length (the array reaching part of its rows),
// switches C-scan view 0 to 3-D and answers the file selector
// that asks for the scan configuration with the plate's; a cancelled Close
// then leaves an image of the screen with the textured part in the view.
// Then the evaluation's drawing tool drags a rectangle over the scanned
// cells with recorded mouse lines, and the next image shows the lifted
// patches of its outline on the part.
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"
#include "QuadValidityGenerator.h"
#include "RectMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcess3DView = MacroRunTest;

// A box (left, top, right, bottom) of the screen.
using Box = std::array<int, 4>;

// A view window's caption, and its frame's right and lower edges.
constexpr int captionHeight = 22;
constexpr int frameWidth = 2;

// C-scan view 0 of the window layout a new C-scan opens with (layout 3 of
// the edition's layouts, from its section onwards), caption and frame left
// out. The headless screen is narrower than 4:3, so the layout's values are
// its pixels.
void viewZeroOf(const std::string& product, std::size_t layouts, Box& view)
{
    const std::string key = "Layout3CScan0";
    const auto at = product.find(key, layouts);
    ASSERT_NE(at, std::string::npos) << "the 3D edition places no C-scan view 0";
    ASSERT_LT(at, product.find("\n[", layouts)) << key << " is not in the 3D edition's layouts";
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    ASSERT_EQ(4, std::sscanf(product.c_str() + at + key.size(), " = \"%d,%d,%d,%d\"", &x, &y, &width, &height))
        << product.substr(at, 40);
    view = { x, y + captionHeight, x + width - frameWidth, y + height - frameWidth };
}

// The run's system INI in the 3D edition: the test's keys in front (the
// first occurrence of a key wins); the product's file gives the edition its
// window layouts, and the place of C-scan view 0.
void useThe3DEdition(const std::string& run, const std::string& keys, Box& viewZero)
{
    const std::string ini = run + "/program/ini_files/WinVQSystem.eini";
    const std::string plain = run + "/keys.ini";
    const std::string enctool = run + "/program/enctool";
    ASSERT_EQ(0, shell(quoted(enctool) + " " + quoted(ini) + " " + quoted(plain) + " Wv7q.Ini >/dev/null"));
    const std::string product = readText(plain);
    const auto layouts = product.find("[VQ3DConfigurableWindowLayouts]");
    ASSERT_NE(layouts, std::string::npos) << "the 3D edition has no window layouts";
    ASSERT_NO_FATAL_FAILURE(viewZeroOf(product, layouts, viewZero));
    const std::string text = "[System]\r\nSystemType = \"VQ3D\"\r\n\r\n" + keys + product;
    std::filesystem::remove(ini);
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << text;
    ASSERT_EQ(0, shell(quoted(enctool) + " " + quoted(plain) + " " + quoted(ini) + " Wv7q.Ini >/dev/null"));
}

// The plate's size in quads (one quad a cell of the scan): the scan's
// length, and more rows than the array reaches in one pass.
constexpr int plateU = 100;
constexpr int plateV = 80;

// A scan configuration in the wizard's layout under drive C:'s demo folder:
// the region's part file names the plate, the tool folder's file the tool.
void writePlatePart(const std::string& run)
{
    namespace QuadMesh = ZENT::Geometry::ThreeDimensional::QuadMesh;
    using ZENT::Geometry::ThreeDimensional::Point;
    using ZENT::Geometry::ThreeDimensional::Vector;
    const std::string wizard = run + "/drive_c/demo/vq3d_settings/";
    const std::string region = wizard + "parts/01_plate/01_top/";
    std::filesystem::create_directories(region + "01_probeA");
    std::filesystem::create_directories(wizard + "tools/01_probeA");
    struct AllValid : QuadMesh::QuadValidityGenerator {
        bool getValidity(const ZENT::Geometry::TwoDimensional::Point<int>&) override { return true; }
    } valid;
    QuadMesh::RectMesh plate;
    ASSERT_TRUE(plate.setAsPlane(ZENT::Geometry::TwoDimensional::Vector<std::uint32_t>(plateU, plateV), 1.0,
        Point(0.0, 0.0, 0.0), Vector(1.0, 0.0, 0.0), Vector(0.0, 1.0, 0.0), valid));
    plate.save((region + "plate.quads").c_str());
    ASSERT_TRUE(std::filesystem::exists(region + "plate.quads"));
    std::ofstream(region + "top.qini", std::ios::binary) << "[QuadFile1]\r\nName = plate.quads\r\n";
    std::ofstream(region + "01_probeA/probeA.ini", std::ios::binary) << "";
    std::ofstream(wizard + "tools/01_probeA/probeA.tini", std::ios::binary)
        << "[PositionCapture]\r\nDevice = encoder\r\n";
}

struct RGB {
    int r;
    int g;
    int b;
};

RGB rgbAt(const outside::bmp::Image& image, int x, int y)
{
    const std::uint32_t p = image.at(x, y);
    return { int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF) };
}

// A scanned cell's colour, lit: one of the amplitude map's bright ramp
// colours, far from grey (the overlays) and from the dark no-data colour.
bool echoColour(const RGB& c)
{
    const int most = std::max({ c.r, c.g, c.b });
    const int least = std::min({ c.r, c.g, c.b });
    return most > 120 && most - least > 90;
}

// The colour map's colour of the cells the scan did not reach, lit.
bool untexturedColour(const RGB& c)
{
    return c.b > 30 && c.b < 100 && c.r < 25 && c.g < 25;
}

// The overlays take the device's material, lit: a bright grey.
bool patchColour(const RGB& c)
{
    return c.r > 140 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
}

// The smallest box around the pixels of a box that pass a test (empty when
// none does), and their number.
struct Found {
    Box box { 0, 0, 0, 0 };
    int count = 0;
};

template <typename Test> Found findIn(const outside::bmp::Image& image, const Box& within, Test test)
{
    Found found { { within[2], within[3], within[0], within[1] }, 0 };
    for (int y = within[1]; y < within[3]; ++y) {
        for (int x = within[0]; x < within[2]; ++x) {
            if (test(x, y)) {
                ++found.count;
                found.box = { std::min(found.box[0], x), std::min(found.box[1], y), std::max(found.box[2], x + 1),
                    std::max(found.box[3], y + 1) };
            }
        }
    }
    return found;
}

TEST_F(WinVQProgramProcess3DView, ScannedCellsShowOnThePartAndADrawnRectangleLiftsItsOutline)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string partFile = "C:\\demo\\vq3d_settings\\parts\\01_plate\\01_top\\01_probeA\\probeA.ini:1";
    // The demo session's set-up of the simulated board's test piece, with
    // gate 1 over the back-wall echo: every scanned cell has an echo.
    const char* setUp[][2] = { { "Shared.Device", "4" }, { "Shared.RepetitionRate", "1000" }, { "CScan.PitchU", "1" },
        { "Shared.ElementPitchAbsolute", "1" }, { "CScan.PitchV", "1" }, { "CScan.Length", "100" },
        { "CScan.Height", "80" }, { "Shared.NumberArrayElementsAbsolute", "64" }, { "Gates.IsActive00", "true" },
        { "Gates.IsActive01", "true" }, { "Gates.Start01", "330" }, { "Gates.Width01", "60" } };
    std::string macro = "New C-scan, Go (the scan ends by itself), view 0 in 3-D on the plate, Close cancelled; a "
                        "rectangle drawn, Close cancelled.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true");
    int at = 5000;
    for (const auto& line : setUp) {
        char time[16];
        std::snprintf(time, sizeof time, "10:00:%02d.%03d", at / 1000, at % 1000);
        macro += macroLine(time, 2, line[0], line[1]);
        at += 100;
    }
    macro += macroLine("10:00:07.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:25.000", 2, "CScan.SelectEvaluationSphere", "true")
        + macroLine("10:00:26.000", 2, "CScan.DimensionView1", "1")
        + macroLine("10:00:26.001", 0, "FileSelector.Open a file", partFile)
        + macroLine("10:00:33.000", 1, "App.Close", "true") + macroLine("10:00:33.001", 0, save, "4")
        + macroLine("10:00:35.000", 2, "Evaluation.DrawingEnabled", "true")
        + macroLine("10:00:35.500", 2, "Evaluation.ToolTypeIndex", "1")
        + cScanViewMouseLine("10:00:37.000", 0, 3, 0, 20, 20) + cScanViewMouseLine("10:00:37.300", 0, 0, 1, 20, 20)
        + cScanViewMouseLine("10:00:37.600", 0, 3, 1, 250, 120) + cScanViewMouseLine("10:00:37.900", 0, 3, 1, 480, 235)
        + cScanViewMouseLine("10:00:38.200", 0, 1, 1, 480, 235) + macroLine("10:00:43.000", 1, "App.Close", "true")
        + macroLine("10:00:43.001", 0, save, "4") + macroLine("10:00:45.000", 1, "App.Close", "true")
        + macroLine("10:00:45.001", 0, save, "2") + macroLine("10:00:48.000", 1, "App.Close", "true");
    const std::string run = prepare("threed", macro);
    Box viewZero {};
    ASSERT_NO_FATAL_FAILURE(useThe3DEdition(run, "", viewZero));
    ASSERT_NO_FATAL_FAILURE(writePlatePart(run));
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for"), std::string::npos) << log;
    EXPECT_EQ(log.find("MutexLockTimedOut"), std::string::npos) << log;
    const std::string change = "Changing C Scan state from ";
    EXPECT_NE(log.find(change + "3 to 4"), std::string::npos) << "no scan ran\n" << log;
    EXPECT_NE(log.find(change + "7 to 0"), std::string::npos) << "the scan did not end\n" << log;

    const std::optional<outside::bmp::Image> mapped = outside::bmp::readFile(run + "/snapshot-2.bmp");
    const std::optional<outside::bmp::Image> drawn = outside::bmp::readFile(run + "/snapshot-3.bmp");
    ASSERT_TRUE(mapped && drawn) << log;
    ASSERT_EQ(mapped->width, 1280);
    ASSERT_EQ(mapped->height, 1024);

    // The textured part in view 0: the scanned cells in the echo's colour,
    // the rows beyond the array's reach in the colour of no data, around it
    // the cleared background. The plate lies across the view with v going
    // up and away; the cells are found along the middle column of the
    // part's area.
    const auto onPart = [&mapped](int x, int y) {
        const RGB c = rgbAt(*mapped, x, y);
        return echoColour(c) || untexturedColour(c);
    };
    const Found part = findIn(*mapped, viewZero, onPart);
    ASSERT_GT(part.count, 2000) << "no textured part in view 0";
    const Box& area = part.box;
    EXPECT_GT(area[2] - area[0], 100);
    EXPECT_GT(area[3] - area[1], 50);
    EXPECT_EQ(mapped->at(viewZero[0] + 4, viewZero[3] - 4) & 0xFFFFFFu, 0u) << "the cleared background";
    const int column = (area[0] + area[2]) / 2;
    const Found line = findIn(*mapped, { column, area[1], column + 1, area[3] }, onPart);
    ASSERT_GT(line.count, 50);
    const int top = line.box[1];
    const int height = line.box[3] - line.box[1];
    // Cell (50, 8) near the array's first element, cell (50, 77) beyond its
    // last (the far rows are drawn smaller).
    for (const int dy : { -1, 0, 1 }) {
        const int scanned = line.box[3] - 1 - height / 10 + dy;
        const int beyond = top + height / 20 + dy;
        EXPECT_TRUE(echoColour(rgbAt(*mapped, column, scanned))) << column << ", " << scanned;
        EXPECT_TRUE(untexturedColour(rgbAt(*mapped, column, beyond))) << column << ", " << beyond;
    }

    // The rectangle (the 3-D pick puts the drag's cells around the part's
    // middle, among the scanned ones): lifted patches along its outline in
    // the overlays' colour, the cells inside it as they were.
    const auto patched = [&drawn, &onPart](int x, int y) { return patchColour(rgbAt(*drawn, x, y)) && onPart(x, y); };
    const Found outline = findIn(*drawn, area, patched);
    ASSERT_GT(outline.count, 60) << "no patches on the part";
    const Box& r = outline.box;
    ASSERT_GT(r[2] - r[0], 12);
    ASSERT_GT(r[3] - r[1], 6);
    const int across = (r[1] + r[3]) / 2;
    const int quarter = (r[2] - r[0]) / 4;
    // Two outline cells halfway down: one on the left side, one on the
    // right.
    const Found leftSide = findIn(*drawn, { r[0], across - 1, r[0] + quarter, across + 2 }, patched);
    const Found rightSide = findIn(*drawn, { r[2] - quarter, across - 1, r[2], across + 2 }, patched);
    EXPECT_GT(leftSide.count, 0) << r[0] << ", " << across;
    EXPECT_GT(rightSide.count, 0) << r[2] << ", " << across;
    const int cx = (r[0] + r[2]) / 2;
    EXPECT_TRUE(echoColour(rgbAt(*drawn, cx, across))) << "inside the outline " << cx << ", " << across;
    EXPECT_EQ(drawn->at(cx, across) & 0xFFFFFFu, mapped->at(cx, across) & 0xFFFFFFu);
}

} // namespace

} // namespace WINVQ_TEST_FILE
