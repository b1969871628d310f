// One scan through the whole program, as a user runs it: the built WinVQ,
// started as scripts/run.sh starts it (the demo session's run folder,
// headless, the simulated board with a fixed seed), plays a macro: New
// C-scan, the scan set up over the virtual test piece's flaw, Go, and the
// scan runs to its last cell, stops by itself and is saved automatically;
// Close, Load of the saved file, a click on C-scan view 0, the acceptance
// threshold, the generated defect rectangles and their CSV file, Close,
// Close. The log, the files (tiffinfo, Pillow, the program's own reader),
// the CSV and the screen's images show each step. A second run stops the
// scan by hand through the stop question.
#include "CScanSetFileSupport.h"
#include "DefectRecordsSupport.h"
#include "WinVQProgramFolderSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "OutsidePath.h"
#include "SimBoardAcquisition.h"
#include "ZENTCMapData.h"
#include "ZENTVQColourMapFileSerialiserImpl.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

// The run's seed of the simulated board, and the seed card 0 gives its
// virtual test piece.
constexpr std::uint64_t simSeed = 7;
constexpr std::uint64_t cardSeed = simSeed ^ 0x5A17000000000000ull;

// The scan: U cells of 1 mm along the 1-D test map, V cells one an element.
constexpr int scanLength = 200;
constexpr int scanHeight = 64;
constexpr int flawDiameter = 25;
// Pulses a second: some 17 B-scans a second, which the downloads keep up
// with on a loaded machine under the sanitizers (the board drops B-scans
// when both its banks are full).
constexpr int pulseRate = 1000;

// The state lines of one scan that runs to its end, in their order.
const char* const scanStates[] = { "0 to 1", "1 to 2", "2 to 3", "3 to 4", "4 to 6", "6 to 7", "7 to 0" };

// Where the flaw disc lies in the scan: its cells, their bounding box and
// its centre cell.
struct Flaw {
    std::vector<std::vector<bool>> cells; // [u][v]
    int count = 0;
    int left = scanLength;
    int right = -1;
    int top = scanHeight;
    int bottom = -1;
    double centreU() const { return (left + right) / 2.0; }
    double centreV() const { return (top + bottom) / 2.0; }
};

// Whether the test piece shows its flaw to an element at the position of
// B-scan `position` of a test map scan.
bool flawAt(std::int64_t position, std::int64_t element)
{
    return simboard::testPieceEchoes(cardSeed, std::uint32_t(element), position * simboard::kTestMapStepMicrometres)
               .size()
        == 3;
}

Flaw flawOfScan()
{
    Flaw flaw;
    flaw.cells.assign(scanLength, std::vector<bool>(scanHeight, false));
    for (int u = 0; u < scanLength; ++u) {
        for (int v = 0; v < scanHeight; ++v) {
            if (flawAt(u, v)) {
                flaw.cells[std::size_t(u)][std::size_t(v)] = true;
                ++flaw.count;
                flaw.left = std::min(flaw.left, u);
                flaw.right = std::max(flaw.right, u);
                flaw.top = std::min(flaw.top, v);
                flaw.bottom = std::max(flaw.bottom, v);
            }
        }
    }
    return flaw;
}

// The flaw's echo strength in gate 1, and how far the noise moves a value.
constexpr std::int32_t flawAmplitude = 1200;
constexpr std::int32_t amplitudeNoise = 24;

// How a scan's cells lie on the test piece: column leadIn + p is position
// p. The scan's first columns may hold B-scans the card made before the
// scan's trigger mode (a positive lead-in), or the card's first B-scans in
// that mode may have come before the scan took B-scans (a negative one).
// Row v is the A-scan of element element0 + v (an aperture's element);
// rows from `rows` on were acquired by no A-scan.
struct Placement {
    bool found = false;
    int leadIn = 0;
    int element0 = 0;
    int rows = 0;
    int fewestMismatches = 0; // of the best placement
};

Placement placeOnThePiece(const ZENTCScan& amplitude)
{
    Placement placement;
    const int columns = int(amplitude.getNumberOfUSamples());
    const int lastColumn = columns - 1;
    while (placement.rows < int(amplitude.getNumberOfVSamples())
        && amplitude.getSample(std::uint32_t(lastColumn), std::uint32_t(placement.rows)) != ZENTCScan::emptyValue) {
        ++placement.rows;
    }
    int matches = 0;
    placement.fewestMismatches = columns * placement.rows;
    for (int leadIn = -32; leadIn <= 32; ++leadIn) {
        for (int element0 = 0; element0 <= 16; ++element0) {
            int mismatches = 0;
            for (int u = std::max(leadIn, 0); u < columns; ++u) {
                for (int v = 0; v < placement.rows; ++v) {
                    const bool strong = amplitude.getSample(std::uint32_t(u), std::uint32_t(v)) > flawAmplitude / 2;
                    mismatches += strong == flawAt(u - leadIn, v + element0) ? 0 : 1;
                }
            }
            matches += mismatches == 0 ? 1 : 0;
            if (mismatches < placement.fewestMismatches) {
                placement.fewestMismatches = mismatches;
                placement.leadIn = leadIn;
                placement.element0 = element0;
            }
        }
    }
    placement.found = matches == 1;
    return placement;
}

// The scan's strong cells against the piece's flaw under a placement, row
// by row: '#' both, 'X' the scan only, 'o' the piece only.
std::string drawnAgainstThePiece(const ZENTCScan& amplitude, const Placement& placement)
{
    std::string out;
    for (int v = 0; v < placement.rows; ++v) {
        for (int u = 0; u < int(amplitude.getNumberOfUSamples()); ++u) {
            const bool strong = amplitude.getSample(std::uint32_t(u), std::uint32_t(v)) > flawAmplitude / 2;
            const bool flaw = flawAt(u - placement.leadIn, v + placement.element0);
            out += strong ? (flaw ? '#' : 'X') : (flaw ? 'o' : '.');
        }
        out += '\n';
    }
    // The values of the columns that differ, along the middle row.
    const int middle = placement.rows / 2;
    for (int u = 0; u < int(amplitude.getNumberOfUSamples()); ++u) {
        const std::int32_t value = amplitude.getSample(std::uint32_t(u), std::uint32_t(middle));
        if ((value > flawAmplitude / 2) != flawAt(u - placement.leadIn, middle + placement.element0)) {
            out += "column " + std::to_string(u) + ": " + std::to_string(value) + "\n";
        }
    }
    return out;
}

// The user's own colour maps, in the default colour-map file of the
// program's data folder, which every instance reads as it starts: map 1,
// the amplitude map the C-scan views take unless told otherwise, two solid
// blocks, the lower one up to 30 % of full screen height in the background
// colour and the upper one in the flaw's colour; map 2, the time-of-flight
// map, one solid block. Solid blocks give every value of a block the same
// colour, so the flaw's cells (1200 of 2047, some 59 %) have one colour and
// the noise another.
constexpr std::uint32_t backgroundColour = 0x283C78u;
constexpr std::uint32_t flawColour = 0xFFC800u;
constexpr std::uint32_t depthColour = 0x5A5A5Au;
constexpr double flawColourFrom = 30.0; // % of full screen height

ZENTCMapData solidMap(const char* name, const std::vector<std::pair<double, std::uint32_t>>& blocks, double maximum)
{
    ZENTCMapData map;
    map.setName(ZENTString(name));
    map.scaleMinimum = 0.0;
    map.scaleMaximum = maximum;
    map.numberOfBlocks = std::uint32_t(blocks.size());
    map.blocks.setSize(std::uint32_t(blocks.size()) + 2);
    // Under range: the first block's colour; over range: the last one's.
    for (std::uint32_t b = 0; b < blocks.size() + 2; ++b) {
        const auto& source = blocks[std::min<std::size_t>(b == 0 ? 0 : b - 1, blocks.size() - 1)];
        BlockInfo block;
        block.startColour = 0xFF000000u | source.second;
        block.endColour = block.startColour;
        block.start = b == 0 ? 0.0 : b > blocks.size() ? maximum : source.first;
        map.blocks[b] = block;
    }
    return map;
}

// The user's maps carry the names of the program's own first two maps
// (the amplitude and the depth map of its colour_maps folder), which the
// amplitude and time-of-flight views take: the defaults replace them in
// place, as a library saved after editing them does.
void writeUsersColourMaps(const std::string& dataFolder)
{
    ZENTCMapData amplitude
        = solidMap("Amplitude", { { 0.0, backgroundColour }, { flawColourFrom, flawColour } }, 100.0);
    amplitude.isAmplitude = true;
    amplitude.isTimeOfFlight = false;
    ZENTCMapData depth = solidMap("Depth", { { 0.0, depthColour } }, 10.0);
    depth.isAmplitude = false;
    depth.isTimeOfFlight = true;
    std::filesystem::create_directories(dataFolder);
    // Written through the program's serialiser from a library of these maps
    // alone, forgotten afterwards.
    delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
    getProgrammableColourLUTFactory()->setColourMap(&amplitude);
    getProgrammableColourLUTFactory()->setColourMap(&depth);
    ZENTVQColourMapFileSerialiserImpl().saveColourMaps(
        ZENTString(outside::path::toDriveForm(dataFolder + "/colourmapdef.cmap.tif")));
    delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
}

// Runs a Pillow script, written next to the picture it reads, with the
// picture and the arguments; its output, or Pillow's message when it failed.
bool runPictureScript(const std::string& python, const std::string& name, const char* script,
    const std::string& picture, const std::string& arguments, std::string& output)
{
    const std::string folder = std::filesystem::path(picture).parent_path().string();
    const std::string scriptFile = folder + "/" + name + ".py";
    const std::string out = folder + "/" + name + ".txt";
    std::ofstream(scriptFile, std::ios::binary | std::ios::trunc) << script;
    const bool ran = shell(python + " " + quoted(scriptFile) + " " + quoted(picture) + " " + arguments + " > "
                         + quoted(out) + " 2>&1")
        == 0;
    output = readText(out);
    return ran;
}

// The patches of one colour in a picture (a directory of a TIFF file, or a
// BMP file): groups of pixels of that colour joined side by side or corner
// to corner, each with its bounding box.
struct Patch {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int pixels = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// Read by Pillow; the patches largest first. Empty when Pillow failed,
// with its message in `failure`.
std::vector<Patch> patchesOfColour(
    const std::string& python, const std::string& picture, int frame, std::uint32_t colour, std::string& failure)
{
    static const char* const script = "import sys\n"
                                      "from PIL import Image\n"
                                      "im = Image.open(sys.argv[1])\n"
                                      "im.seek(int(sys.argv[2]))\n"
                                      "im = im.convert('RGB')\n"
                                      "c = int(sys.argv[3], 16)\n"
                                      "want = (c >> 16, (c >> 8) & 255, c & 255)\n"
                                      "w, h = im.size\n"
                                      "px = im.load()\n"
                                      "todo = {(x, y) for y in range(h) for x in range(w) if px[x, y] == want}\n"
                                      "out = []\n"
                                      "while todo:\n"
                                      "    stack = [todo.pop()]\n"
                                      "    xs = []; ys = []\n"
                                      "    while stack:\n"
                                      "        x, y = stack.pop(); xs.append(x); ys.append(y)\n"
                                      "        for dx in (-1, 0, 1):\n"
                                      "            for dy in (-1, 0, 1):\n"
                                      "                n = (x + dx, y + dy)\n"
                                      "                if n in todo:\n"
                                      "                    todo.discard(n); stack.append(n)\n"
                                      "    out.append((len(xs), min(xs), min(ys), max(xs), max(ys)))\n"
                                      "for n, l, t, r, b in sorted(out, reverse=True):\n"
                                      "    print(l, t, r, b, n)\n";
    char hex[16];
    std::snprintf(hex, sizeof hex, "%06x", unsigned(colour));
    std::vector<Patch> patches;
    std::string output;
    if (!runPictureScript(python, "patches", script, picture, std::to_string(frame) + " " + hex, output)) {
        failure = output;
        return patches;
    }
    std::istringstream lines(output);
    Patch patch;
    while (lines >> patch.left >> patch.top >> patch.right >> patch.bottom >> patch.pixels) {
        patches.push_back(patch);
    }
    return patches;
}

// The bounding box of the defect outline's pixels inside a region of a
// screen image: the outline's dark red, drawn with soft edges and seen
// through the translucent boxes of the defect's texts, is a strong red
// with little blue and far less green than red. Pixels 0 when there is
// none.
Patch outlineInside(const std::string& python, const std::string& picture, const Patch& region, std::string& failure)
{
    static const char* const script
        = "import sys\n"
          "from PIL import Image\n"
          "im = Image.open(sys.argv[1]).convert('RGB')\n"
          "l, t, r, b = (int(a) for a in sys.argv[2:6])\n"
          "px = im.load()\n"
          "w, h = im.size\n"
          "hits = [(x, y) for y in range(max(t, 0), min(b + 1, h))\n"
          "        for x in range(max(l, 0), min(r + 1, w))\n"
          "        if px[x, y][0] >= 140 and px[x, y][2] <= 40 and px[x, y][1] <= px[x, y][0] - 60]\n"
          "if hits:\n"
          "    xs = [p[0] for p in hits]; ys = [p[1] for p in hits]\n"
          "    print(min(xs), min(ys), max(xs), max(ys), len(hits))\n";
    Patch box;
    std::string output;
    if (!runPictureScript(python, "outline", script, picture,
            std::to_string(region.left) + " " + std::to_string(region.top) + " " + std::to_string(region.right) + " "
                + std::to_string(region.bottom),
            output)) {
        failure = output;
        return box;
    }
    std::istringstream(output) >> box.left >> box.top >> box.right >> box.bottom >> box.pixels;
    return box;
}

class MainProgramScan : public MacroRunTest {
protected:
    // The run folder of the demo session with the keys of this run in front
    // of its system INI file: the scan ends at its last cell, Stop asks
    // first, Close asks only for unsaved data, the scan end saves the
    // picture, and the log keeps the state lines.
    std::string prepareScan(const std::string& name, const std::string& macro)
    {
        const std::string run = prepare(name, macro);
        const std::string ini = run + "/program/ini_files/WinVQSystem.eini";
        const std::string plain = WinVQProgramFolderTest::scrambled(readText(ini));
        std::filesystem::remove(ini);
        std::ofstream(ini, std::ios::binary) << WinVQProgramFolderTest::scrambled(
            "[CScan]\r\nStopMode = \"length\"\r\nQueryOnScanStop = \"true\"\r\nSaveBeforeExit = \"data\"\r\n"
            "AutoSaveImage = \"basic\"\r\n[SysLog]\r\nLogToFile = \"notice\"\r\n"
            + plain);
        writeUsersColourMaps(run + "/common_appdata/Zent Labs/Vortaq 2");
        return run;
    }

    // New C-scan and the scan's set-up over the test piece (pitches before
    // the extent, which the C-scan keeps in cells), then Go.
    static std::string newScanLines()
    {
        return macroLine("10:00:00.000", 1, "App.NewCScan", "true") + macroLine("10:00:05.000", 2, "Shared.Device", "4")
            + macroLine("10:00:05.050", 2, "Shared.RepetitionRate", std::to_string(pulseRate))
            + macroLine("10:00:05.100", 2, "CScan.PitchU", "1")
            + macroLine("10:00:05.150", 2, "Shared.ElementPitchAbsolute", "1")
            + macroLine("10:00:05.200", 2, "CScan.PitchV", "1")
            + macroLine("10:00:05.300", 2, "CScan.Length", std::to_string(scanLength))
            + macroLine("10:00:05.400", 2, "CScan.Height", std::to_string(scanHeight))
            + macroLine("10:00:05.450", 2, "Shared.NumberArrayElementsAbsolute", std::to_string(scanHeight))
            + macroLine("10:00:05.500", 2, "Gates.IsActive00", "true")
            + macroLine("10:00:05.600", 2, "Gates.IsActive01", "true")
            + macroLine("10:00:05.700", 2, "Gates.IsActive02", "true")
            + macroLine("10:00:05.800", 2, "Gates.Start01", "180") + macroLine("10:00:05.900", 2, "Gates.Width01", "60")
            + macroLine("10:00:06.000", 2, "Shared.AutoSave", "true")
            + macroLine("10:00:07.000", 2, "CScan.StateButton", "true");
    }

    static std::string scanFolder(const std::string& run) { return run + "/common_documents/Zent Labs/Vortaq 2/"; }

    // The state lines' changes in the order of the log.
    static std::vector<std::string> stateChanges(const std::string& log)
    {
        std::vector<std::string> changes;
        const std::regex line("Changing C Scan state from ([0-9]+ to [0-9]+)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
            changes.push_back((*it)[1]);
        }
        return changes;
    }
};

TEST_F(MainProgramScan, AScanRunsToItsEndIsSavedLoadedAndItsFlawMeasured)
{
    const Flaw flaw = flawOfScan();
    // The whole disc lies inside the scanned area.
    ASSERT_GT(flaw.count, 400);
    ASSERT_EQ(flaw.right - flaw.left + 1, flawDiameter);
    ASSERT_EQ(flaw.bottom - flaw.top + 1, flawDiameter);
    ASSERT_GT(flaw.left, 0);
    ASSERT_LT(flaw.right, scanLength - 1);
    ASSERT_GT(flaw.top, 0);
    ASSERT_LT(flaw.bottom, scanHeight - 1);

    const std::string run = nativePath("scan");
    const std::string scanFile = outside::path::toDriveForm(scanFolder(run)) + "scan001.cscan.tif";
    const std::string csv = run + "/drive_c/demo/flaw.csv";
    const std::string macro = "A scan to its end, saved, loaded and measured.\r\n" + newScanLines()
        + macroLine("10:01:00.000", 1, "App.Close", "true") + macroLine("10:01:03.000", 1, "App.Load", "true")
        + macroLine("10:01:03.001", 0, "FileSelector.Open a file", scanFile + ":1")
        + macroLine("10:01:09.000", 2, "CScan.SelectEvaluationSphere", "true")
        + cScanViewMouseLine("10:01:11.000", 0, 3, 0, 100, 50) + cScanViewMouseLine("10:01:11.300", 0, 0, 1, 100, 50)
        + cScanViewMouseLine("10:01:11.600", 0, 1, 1, 100, 50)
        + macroLine("10:01:12.500", 2, "Evaluation.ViewIndex", "2")
        + macroLine("10:01:13.000", 2, "Evaluation.AcceptanceThresholdReferenceAmplitude", "50.1187")
        + macroLine("10:01:13.100", 2, "Evaluation.AcceptanceThresholdDeltaAmplitude", "0")
        + macroLine("10:01:13.150", 2, "Evaluation.AcceptanceThresholdMaskStatus", "0")
        + macroLine("10:01:13.200", 2, "Evaluation.GenerateMinDefectRects", "true")
        + macroLine("10:01:15.000", 2, "Evaluation.SaveCSV", "true")
        + macroLine("10:01:15.001", 0, "FileSelector.Save the file as", "C:\\demo\\flaw.csv:1")
        + macroLine("10:01:18.000", 2, "Evaluation.AcceptanceThresholdMaskStatus", "2")
        + macroLine("10:01:18.100", 2, "Evaluation.EvaluationVerboseEnabled", "false")
        // The defects found make the loaded scan's Close ask: No.
        + macroLine("10:01:22.000", 1, "App.Close", "true")
        + macroLine("10:01:22.001", 0, "MessageBox.Do you want to save the scan before it is closed?:17", "2")
        + macroLine("10:01:25.000", 1, "App.Close", "true");
    std::filesystem::create_directories(run);
    std::filesystem::remove_all(run);
    prepareScan("scan", macro);
    EXPECT_EQ(0, runProgram(run, 600)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    const std::vector<std::string> expected(std::begin(scanStates), std::end(scanStates));
    EXPECT_EQ(stateChanges(log), expected) << log;

    // The scan end's files under the first scan name, each read by
    // tiffinfo without an error: the settings directory and per enabled
    // gate an amplitude and a time-of-flight C-scan of the scan's cells.
    const std::string folder = scanFolder(run);
    ASSERT_TRUE(std::filesystem::exists(folder + "scan001.cscan.tif")) << log;
    ASSERT_TRUE(std::filesystem::exists(folder + "scan001.bmp")) << log;
    std::vector<std::string> tiffs { "scan001.cscan.tif" };
    if (std::filesystem::exists(folder + "scan001.abcscan.tif")) {
        tiffs.push_back("scan001.abcscan.tif");
    }
    for (const std::string& file : tiffs) {
        const std::string out = run + "/tiffinfo.txt";
        EXPECT_EQ(0, shell("tiffinfo " + quoted(folder + file) + " > " + quoted(out) + " 2>/dev/null")) << file;
        EXPECT_EQ(readText(out).find("rror"), std::string::npos) << file << ": " << readText(out);
    }
    const std::string info = run + "/tiffinfo-cscan.txt";
    shell("tiffinfo " + quoted(folder + "scan001.cscan.tif") + " > " + quoted(info) + " 2>/dev/null");
    EXPECT_EQ(7u, countOf(readText(info), "TIFF Directory at offset")) << readText(info);
    const std::string scanSize
        = "Image Width: " + std::to_string(scanLength) + " Image Length: " + std::to_string(scanHeight);
    EXPECT_EQ(6u, countOf(readText(info), scanSize)) << readText(info);

    // Pillow opens the scan file and loads every directory, and the picture.
    const std::string python = pillowPython();
    ASSERT_FALSE(python.empty()) << "python3 with Pillow (python3-pil) is needed";
    const std::string sizes = run + "/sizes.txt";
    ASSERT_EQ(0,
        shell(python
            + " -c 'import sys\nfrom PIL import Image\nfor name in sys.argv[1:]:\n    im = Image.open(name)\n"
              "    for k in range(getattr(im, \"n_frames\", 1)):\n        im.seek(k); im.load(); print(im.size[0], "
              "im.size[1])' "
            + quoted(folder + "scan001.cscan.tif") + " " + quoted(folder + "scan001.bmp") + " > " + quoted(sizes)
            + " 2>&1"))
        << readText(sizes);
    EXPECT_EQ(countOf(readText(sizes), std::to_string(scanLength) + " " + std::to_string(scanHeight)), 7u)
        << readText(sizes);

    // Read back through the program's own reader: the gate-1 amplitude
    // C-scan holds, in every cell, the amplitude the test piece gives the
    // element and position the cell was acquired at.
    ZENTVQGenericDataStore store;
    ASSERT_TRUE(CScanSetFile::loadStore(93, store, ZENTString(scanFile), [](const ZENTVQMasterState&) {}));
    ASSERT_EQ(6u, store.getNumberOfCScans());
    for (std::uint32_t k = 0; k < 6; ++k) {
        ZENTCScan* cScan = nullptr;
        store.getCScanForWritingByIndex(k, &cScan);
        EXPECT_EQ(std::int32_t(k / 2), cScan->getCScanParameter().getGate()) << k;
        EXPECT_EQ(std::int32_t(k % 2), cScan->getCScanParameter().getMetric()) << k;
    }
    ZENTCScan* amplitude = nullptr;
    store.getCScanForWritingByIndex(2, &amplitude);
    ASSERT_EQ(std::uint32_t(scanLength), amplitude->getNumberOfUSamples());
    ASSERT_EQ(std::uint32_t(scanHeight), amplitude->getNumberOfVSamples());
    const Placement placement = placeOnThePiece(*amplitude);
    ASSERT_TRUE(placement.found) << "no single placement on the test piece explains the scan; the best, lead-in "
                                 << placement.leadIn << " and element " << placement.element0 << ", misses "
                                 << placement.fewestMismatches << " cells:\n"
                                 << drawnAgainstThePiece(*amplitude, placement);
    std::printf("lead-in %d B-scans, element of row 0: %d, %d rows acquired\n", placement.leadIn, placement.element0,
        placement.rows);
    EXPECT_LE(std::abs(placement.leadIn), 16) << "B-scans before the scan's own, or missed at its start";
    EXPECT_GE(placement.rows, scanHeight - 8);
    int flawCells = 0;
    int left = scanLength;
    int right = -1;
    int top = scanHeight;
    int bottom = -1;
    for (int u = std::max(placement.leadIn, 0); u < scanLength; ++u) {
        for (int v = 0; v < scanHeight; ++v) {
            const std::int32_t value = amplitude->getSample(std::uint32_t(u), std::uint32_t(v));
            if (v >= placement.rows) {
                EXPECT_EQ(ZENTCScan::emptyValue, value) << "cell " << u << ", " << v;
                continue;
            }
            if (flawAt(u - placement.leadIn, v + placement.element0)) {
                EXPECT_NEAR(flawAmplitude, value, amplitudeNoise) << "cell " << u << ", " << v;
                ++flawCells;
                left = std::min(left, u);
                right = std::max(right, u);
                top = std::min(top, v);
                bottom = std::max(bottom, v);
            } else {
                EXPECT_LE(value, amplitudeNoise) << "cell " << u << ", " << v;
            }
        }
    }
    // The whole disc is in the scan.
    EXPECT_EQ(flaw.count, flawCells);
    EXPECT_EQ(flawDiameter, right - left + 1);
    EXPECT_EQ(flawDiameter, bottom - top + 1);

    // The pictures drawn through the user's colour map: the gate-1
    // amplitude directory's (the settings directory first, then the
    // C-scans in the store's order; one pixel a cell) and the scan end's
    // picture of the C-scan view each show the flaw as one patch of the
    // flaw's colour, as large as the disc and where it lies.
    const double discCentreU = (left + right) / 2.0;
    const double discCentreV = (top + bottom) / 2.0;
    const struct {
        std::string picture;
        int frame;
    } pictures[] = { { folder + "scan001.cscan.tif", 1 + 2 }, { folder + "scan001.bmp", 0 } };
    for (const auto& picture : pictures) {
        std::string failure;
        const std::vector<Patch> patches = patchesOfColour(python, picture.picture, picture.frame, flawColour, failure);
        ASSERT_EQ(1u, patches.size()) << picture.picture << " " << failure;
        EXPECT_NEAR(flawDiameter, patches[0].width(), 1) << picture.picture;
        EXPECT_NEAR(flawDiameter, patches[0].height(), 1) << picture.picture;
        EXPECT_NEAR(discCentreU, patches[0].centreX(), 1.0) << picture.picture;
        EXPECT_NEAR(discCentreV, patches[0].centreY(), 1.0) << picture.picture;
        // The rest of the scanned cells keep the background's colour.
        std::string backgroundFailure;
        const std::vector<Patch> background
            = patchesOfColour(python, picture.picture, picture.frame, backgroundColour, backgroundFailure);
        EXPECT_FALSE(background.empty()) << picture.picture << " " << backgroundFailure;
    }

    // The CSV of the loaded scan's one generated rectangle: the disc's size
    // and centre at 1 mm a cell.
    const std::string records = readText(csv);
    const std::optional<WinVQDefectRecordsTest::Record> record = WinVQDefectRecordsTest::onlyRecord(records);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(1, record->number);
    EXPECT_NEAR(flawDiameter, record->length, 1.0) << records;
    EXPECT_NEAR(flawDiameter, record->width, 1.0) << records;
    EXPECT_NEAR((left + right) / 2.0 + 0.5, record->cu, 1.0) << records;
    EXPECT_NEAR((top + bottom) / 2.0 + 0.5, record->cv, 1.0) << records;

    // The screen images of the hidden main window, numbered in their order:
    // the last one is written as the last Close hides the main window for
    // good, the one before it as the Close of the loaded instance does.
    int images = 0;
    while (std::filesystem::exists(run + "/snapshot-" + std::to_string(images + 1) + ".bmp")) {
        ++images;
    }
    ASSERT_GE(images, 2);
    const std::string measured = run + "/snapshot-" + std::to_string(images - 1) + ".bmp";
    // The loaded scan's C-scan view 0, drawn through the user's map with
    // the threshold's mask off again and the defects' read-outs brief (the
    // rectangle's texts would cover the flaw): the flaw is the largest
    // patch of its colour on the screen that is about as wide as it is
    // high, since the cells are square (the C-scan's colour bar shows the
    // flaw's colour in a tall narrow block beside the view).
    std::string failure;
    const std::vector<Patch> screenPatches = patchesOfColour(python, measured, 0, flawColour, failure);
    const auto square = std::find_if(screenPatches.begin(), screenPatches.end(),
        [](const Patch& p) { return 4 * std::abs(p.width() - p.height()) <= std::max(p.width(), p.height()); });
    ASSERT_NE(square, screenPatches.end()) << measured << " " << failure;
    const Patch& patch = *square;
    const double cellPixels = double(patch.width()) / flawDiameter;
    EXPECT_GE(cellPixels, 1.0) << measured;
    EXPECT_NEAR(patch.width(), patch.height(), 2 * cellPixels) << measured;
    // The generated rectangle's outline around it: its pixels near the
    // patch enclose the patch. The smallest rectangle around the disc's
    // cells may lie turned (a disc's cells span less across their
    // diagonals), so its outline spans between the disc's width and that
    // width times the square root of two, give or take two cells.
    Patch region = patch;
    region.left -= patch.width();
    region.top -= patch.height();
    region.right += patch.width();
    region.bottom += patch.height();
    const Patch outline = outlineInside(python, measured, region, failure);
    ASSERT_GT(outline.pixels, 0) << measured << " " << failure;
    EXPECT_LE(outline.left, patch.left) << measured;
    EXPECT_LE(outline.top, patch.top) << measured;
    EXPECT_GE(outline.right, patch.right) << measured;
    EXPECT_GE(outline.bottom, patch.bottom) << measured;
    EXPECT_LE(outline.width(), patch.width() * 1.4143 + 2 * cellPixels) << measured;
    EXPECT_LE(outline.height(), patch.height() * 1.4143 + 2 * cellPixels) << measured;
    std::printf("flaw patch %d x %d pixels, outline %d x %d pixels, %.2f pixels a cell\n", patch.width(),
        patch.height(), outline.width(), outline.height(), cellPixels);

    // The end image is the start screen: its middle as the start screen's
    // skin shows it, the application dialog's buttons over its top bar, and
    // no C-scan view's window left, so neither the flaw's nor the
    // background's colour shows.
    ASSERT_TRUE(std::filesystem::exists(run + "/snapshot.bmp"));
    const std::string compared = run + "/compare.txt";
    ASSERT_EQ(0,
        shell(python + " " + quoted(std::string(WINVQ_TEST_DATA_DIR) + "/check_snapshot.py") + " "
            + quoted(run + "/snapshot.bmp") + " " + quoted(run + "/program/skins/first_screen.bmp") + " > "
            + quoted(compared)))
        << readText(compared);
    double buttons = 0;
    double middle = 0;
    ASSERT_EQ(2, std::sscanf(readText(compared).c_str(), "buttons=%lf middle=%lf", &buttons, &middle))
        << readText(compared);
    EXPECT_GT(buttons, 20.0);
    EXPECT_LT(middle, 4.0);
    for (const std::uint32_t colour : { flawColour, backgroundColour }) {
        failure.clear();
        const std::vector<Patch> left = patchesOfColour(python, run + "/snapshot.bmp", 0, colour, failure);
        EXPECT_TRUE(left.empty() && failure.empty()) << colour << " " << failure;
    }
}

// Go, then Go again part-way along the scan: the stop question, answered
// Yes, ends the scan by hand, which is saved all the same.
TEST_F(MainProgramScan, AScanStoppedByHandAfterTheStopQuestionIsSavedAndReadable)
{
    const std::string run = nativePath("stop");
    const std::string macro = "A scan stopped by hand.\r\n" + newScanLines()
        + macroLine("10:00:14.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:14.001", 0, "MessageBox.Do you want to stop the scan?:8", "1")
        + macroLine("10:00:40.000", 1, "App.Close", "true") + macroLine("10:00:43.000", 1, "App.Close", "true");
    prepareScan("stop", macro);
    EXPECT_EQ(0, runProgram(run, 600)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    // The question was asked and took its answer: an answer not taken
    // leaves a time-out in the log.
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    const std::vector<std::string> expected(std::begin(scanStates), std::end(scanStates));
    EXPECT_EQ(stateChanges(log), expected) << log;

    const std::string file = scanFolder(run) + "scan001.cscan.tif";
    ASSERT_TRUE(std::filesystem::exists(file)) << log;
    const std::string out = run + "/tiffinfo.txt";
    EXPECT_EQ(0, shell("tiffinfo " + quoted(file) + " > " + quoted(out) + " 2>/dev/null")) << readText(out);
    EXPECT_EQ(readText(out).find("rror"), std::string::npos) << readText(out);

    // Stopped part-way: the scan's last column was never reached.
    ZENTVQGenericDataStore store;
    ASSERT_TRUE(CScanSetFile::loadStore(
        94, store, ZENTString(outside::path::toDriveForm(file)), [](const ZENTVQMasterState&) {}));
    ASSERT_EQ(6u, store.getNumberOfCScans());
    ZENTCScan* amplitude = nullptr;
    store.getCScanForWritingByIndex(2, &amplitude);
    ASSERT_GT(amplitude->getNumberOfUSamples(), 0u);
    ASSERT_GT(amplitude->getNumberOfVSamples(), 0u);
    EXPECT_NE(ZENTCScan::emptyValue, amplitude->getSample(0, 0));
    const std::uint32_t last = amplitude->getNumberOfUSamples() - 1;
    EXPECT_TRUE(amplitude->getNumberOfUSamples() < std::uint32_t(scanLength)
        || amplitude->getSample(last, 0) == ZENTCScan::emptyValue)
        << amplitude->getNumberOfUSamples() << " columns, the last filled";
}

} // namespace

} // namespace WINVQ_TEST_FILE
