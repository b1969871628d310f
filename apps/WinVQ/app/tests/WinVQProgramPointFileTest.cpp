// A rectangle drawn with recorded mouse lines on a loaded C-scan and its
// points saved as text, in the whole program: the built WinVQ run headless
// as the demo session runs it. The test writes a C-scan file with the
// storage writer; the run loads it through Load and the scripted file
// selector (a file without B-scans opens with the active C-scan view
// alone), replays a drag over C-scan view 0 with the rectangle tool,
// commits SaveDefPs with the file selector's scripted answer, and closes.
#include "RectanglePointFileSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"
#include "OutsidePath.h"
#include "CScanSetFileSupport.h"
#include "ZENTCScan.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStoreManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

// A mouse line of C-scan view 0 at pixel (x, y) of the view, in the text's
// scale of the 1280 x 1024 headless screen.
std::string mouseLine(const std::string& time, int action, int buttons, int x, int y)
{
    const int textX = (x * 65536 + 640) / 1280;
    const int textY = (y * 65536 + 512) / 1024;
    return macroLine(time, 2, "MouseAction. CScan 0",
        std::to_string(action) + ", " + std::to_string(buttons) + ", (" + std::to_string(textX) + ", "
            + std::to_string(textY) + ") 0, 0");
}

// A C-scan file as the program saves one: the default settings and one
// C-scan of u x v cells of a gentle ramp for each gate and metric.
void writeCScanFile(const std::string& nativeFile, std::uint32_t u, std::uint32_t v)
{
    constexpr std::int32_t instance = 9;
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(instance);
    master.setVersion(5, 1, 34);
    master.init();
    master.registerInInstance();
    master.setSetting(ZENTVQSetting(instance, 70132, 1, 5u));
    master.setSetting(ZENTVQSetting(instance, 70133, 1, 1u));
    master.setSetting(ZENTVQSetting(instance, 70134, 1, 34u));
    {
        ZENTVQGenericDataStore store;
        // Every gate's amplitude and time of flight, so that whatever the
        // views show is in the file.
        std::uint32_t index = 0;
        for (std::int32_t gate = 0; gate < 8; ++gate) {
            for (std::int32_t metric = 0; metric < 2; ++metric) {
                ZENTCScan cScan(u, v, ZENTCScanParameter(gate, metric, 0, 0));
                cScan.setNumberOfUSamples(u);
                cScan.setNumberOfVSamples(v);
                cScan.setNumberOfFractionBits(metric == 0 ? 11 : 19);
                for (std::uint32_t y = 0; y < v; ++y) {
                    for (std::uint32_t x = 0; x < u; ++x) {
                        cScan.setSample(x, y, std::int32_t((x + y) * 2047 / (u + v)));
                    }
                }
                store.putCScan(index++, cScan);
            }
        }
        store.setDataExtentU(u);
        store.setDataExtentV(v);
        CScanSetFile::saveStore(master, store, ZENTVQIFDSerialiserFactory::FileContentSettings | ZENTVQIFDSerialiserFactory::FileContentCScan,
            ZENTString(outside::path::toDriveForm(nativeFile)));
    }
    master.unregisterFromInstance();
}

using WinVQProgramPointFile = MacroRunTest;

TEST_F(WinVQProgramPointFile, ARectangleDrawnByMouseLinesOnALoadedCScanIsSavedAsItsCornerPoints)
{
    const std::string scan = nativePath("scan.cscan.tif");
    writeCScanFile(scan, 100, 40);
    ASSERT_TRUE(std::filesystem::exists(scan));

    // The loaded file's one view stands at (0, 90) to (1024, 650) of the
    // screen, its image of 100 x 40 cells of 0.5 mm at the view's own scale
    // in its top left corner: from about (60, 25) to (300, 125) of the view.
    // The drag (pixels of the view) stays well inside the cells: the pointer
    // moves there, the left button goes down, moves with it and comes up
    // further right and down. The loaded instance's lines wait until the
    // view has been laid out.
    constexpr int fromX = 100;
    constexpr int fromY = 50;
    constexpr int toX = 200;
    constexpr int toY = 100;
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro = "Load a C-scan, draw a rectangle on view 0, save its points, Close, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.Load", "true")
        + macroLine("10:00:00.001", 0, "FileSelector.Open a file", outside::path::toDriveForm(scan) + ":1")
        + macroLine("10:00:05.000", 2, "CScan.SelectEvaluationSphere", "true")
        + macroLine("10:00:05.500", 2, "CScan.EvaluationDrawingEnabled", "true")
        + macroLine("10:00:06.000", 2, "CScan.EvaluationToolTypeIndex", "1")
        + mouseLine("10:00:08.000", 3, 0, fromX, fromY) + mouseLine("10:00:08.300", 0, 1, fromX, fromY)
        + mouseLine("10:00:08.600", 3, 1, (fromX + toX) / 2, (fromY + toY) / 2)
        + mouseLine("10:00:08.900", 3, 1, toX, toY) + mouseLine("10:00:09.200", 1, 1, toX, toY)
        + macroLine("10:00:11.000", 2, "CScan.SaveDefPs", "true")
        + macroLine("10:00:11.001", 0, "FileSelector.Save the file as", "C:\\demo\\points.txt:1")
        + macroLine("10:00:13.000", 1, "App.Close", "true") + macroLine("10:00:13.001", 0, save, "2")
        + macroLine("10:00:15.000", 1, "App.Close", "true");
    const std::string run = prepare("draw", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string FileSelector"), std::string::npos) << log;

    // The annotation line, the rectangle's points and an empty line, all
    // CRLF; the corners the drag spanned.
    const std::string points = readText(run + "/drive_c/demo/points.txt");
    ASSERT_FALSE(points.empty()) << log;
    const std::vector<std::pair<double, double>> corners = WinVQPointFileTest::rectangleCorners(points);
    ASSERT_EQ(corners.size(), 4u) << points;
    // Sides in the drag's proportion (the view's scale is the same both
    // ways).
    const double width = corners[1].first - corners[0].first;
    const double height = corners[2].second - corners[1].second;
    ASSERT_GT(height, 0.0) << points;
    EXPECT_NEAR(width / height, double(toX - fromX) / double(toY - fromY), 0.15) << points;

    // The image written as the point file's selector hid the main window
    // (the second: Load's selector wrote the first) shows the selected
    // outline's cyan along the drag, and none left of it. The view's client
    // area starts some 20 pixels below its place, under its title bar.
    const std::optional<outside::bmp::Image> drawn = outside::bmp::readFile(run + "/snapshot-2.bmp");
    ASSERT_TRUE(drawn.has_value());
    const auto cyanIn = [&drawn](int left, int right) {
        int count = 0;
        for (int y = 90; y < 400; ++y) {
            for (int x = left; x < right; ++x) {
                const std::uint32_t p = drawn->at(x, y);
                count += ((p >> 16) & 0xFF) < 40 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(cyanIn(fromX - 4, toX + 4), 3 * (toX - fromX) / 2);
    EXPECT_EQ(cyanIn(0, fromX - 10), 0);
}

} // namespace

} // namespace WINVQ_TEST_FILE
