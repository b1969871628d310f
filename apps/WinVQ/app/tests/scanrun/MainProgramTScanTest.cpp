// A T-scan built, arranged, saved and loaded through the whole program, as
// a user does it: the built WinVQ, started as scripts/run.sh starts it (the
// demo session's run folder, headless, the simulated board), plays a macro:
// New T-scan, "AddC" with two scan files chosen in the file selector
// (written beforehand by the program's own file save), a drag of the second
// set in the T-scan view, Save as a T-scan file, Close, Load of that file
// into a new instance, Close. tiffinfo and the program's own reader read
// the saved file; the images written as Close hid the main window show
// both sets where the drag left them, before and after the file came back.
// And a stored T-scan set-up, written by the storage's own writer, loaded
// through the file selector into a new instance: the image written as its
// Close hid the main window shows each of its two sets in its own colour of
// the set-up's colour map, where the set's origin places it at the view's
// scale, on the canvas the view draws for the composite's empty cells.
#include "CScanSetFileSupport.h"
#include "ScreenImageSupport.h"
#include "TScanSetUpFileSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "OutsidePath.h"
#include "ZENTCMapData.h"
#include "ZENTPoint2.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQColourMapFileSerialiserImpl.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;
using namespace ScreenImageTest;

// The scan files: 50 x 40 positions on the T-scan's own 0.8 mm cells; the
// T-scan places the second set 56 cells below the first.
constexpr std::uint32_t setU = 50;
constexpr std::uint32_t setV = 40;
constexpr double setPitch = 0.8;
constexpr int secondSetRow = 56;

// The T-scan window of the fixed T-scan layout: its view's client area
// begins under the window's title bar; the sets are drawn inside it.
constexpr int viewLeft = 0;
constexpr int viewTop = 113;
const Box viewArea { 0, 113, 900, 650 };

// The drag: from the middle of the second set, this far right and down, in
// screen pixels.
constexpr int dragX = 120;
constexpr int dragY = 24;

// A mouse line of the T-scan view at pixel (x, y) of the screen, in the
// text's scale of the 1280 x 1024 headless screen: action 0 a button down,
// 1 up, 3 a move; buttons 1 the left one.
std::string tScanViewMouseLine(const std::string& time, int action, int buttons, int screenX, int screenY)
{
    const int x = screenX - viewLeft;
    const int y = screenY - viewTop;
    const int textX = (x * 65536 + 640) / 1280;
    const int textY = (y * 65536 + 512) / 1024;
    return macroLine(time, 2, "MouseAction. TScan 0",
        std::to_string(action) + ", " + std::to_string(buttons) + ", (" + std::to_string(textX) + ", "
            + std::to_string(textY) + ") 0, 0");
}

// The sets as the T-scan view draws them through the default colour map:
// solid red patches on the black canvas (the sets' names and corner
// read-outs drawn over them in other colours).
bool isSetColour(std::uint32_t pixel)
{
    const int r = int((pixel >> 16) & 0xFF);
    const int g = int((pixel >> 8) & 0xFF);
    const int b = int(pixel & 0xFF);
    return r >= 200 && g <= 60 && b <= 60;
}

struct Patch {
    int left = 0;
    int top = 0;
    int right = 0; // inclusive
    int bottom = 0; // inclusive
    int pixels = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The patches of pixels of a kind inside a box, joined side by side or
// corner to corner, of at least minimum pixels; top to bottom.
template <typename IsOfKind>
std::vector<Patch> patchesOf(const outside::bmp::Image& image, const Box& box, int minimum, IsOfKind isOfKind)
{
    const int w = box[2] - box[0];
    const int h = box[3] - box[1];
    std::vector<char> seen(std::size_t(w) * std::size_t(h), 0);
    std::vector<Patch> patches;
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            const std::size_t at0 = std::size_t(y0) * std::size_t(w) + std::size_t(x0);
            if (seen[at0] || !isOfKind(image.at(box[0] + x0, box[1] + y0))) {
                continue;
            }
            seen[at0] = 1;
            Patch patch { x0, y0, x0, y0, 0 };
            stack.assign(1, { x0, y0 });
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++patch.pixels;
                patch.left = std::min(patch.left, x);
                patch.right = std::max(patch.right, x);
                patch.top = std::min(patch.top, y);
                patch.bottom = std::max(patch.bottom, y);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                            continue;
                        }
                        const std::size_t at = std::size_t(ny) * std::size_t(w) + std::size_t(nx);
                        if (!seen[at] && isOfKind(image.at(box[0] + nx, box[1] + ny))) {
                            seen[at] = 1;
                            stack.push_back({ nx, ny });
                        }
                    }
                }
            }
            if (patch.pixels >= minimum) {
                patch.left += box[0];
                patch.right += box[0];
                patch.top += box[1];
                patch.bottom += box[1];
                patches.push_back(patch);
            }
        }
    }
    std::sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) { return a.top < b.top; });
    return patches;
}

// The patches of the sets' colour inside a box.
std::vector<Patch> setPatches(const outside::bmp::Image& image, const Box& box, int minimum = 1500)
{
    return patchesOf(image, box, minimum, isSetColour);
}

std::string describe(const std::vector<Patch>& patches)
{
    std::string out;
    for (const Patch& p : patches) {
        out += "(" + std::to_string(p.left) + ", " + std::to_string(p.top) + ") - (" + std::to_string(p.right) + ", "
            + std::to_string(p.bottom) + ") " + std::to_string(p.pixels) + " px; ";
    }
    return out;
}

// Each set's placement in T-scan cells and the number of sets, as the
// program's own reader takes them from a T-scan file's settings directory;
// empty (and a failure when it refused the file) when the reader found
// nothing.
std::vector<ZENTPoint2> placementsInFile(std::int32_t instance, const ZENTString& path)
{
    // The reader makes the T-scan's stores through the class registry.
    ZENTTestRegistry registry;
    registry.add<ZENTVQGenericDataStore, ZENTVQGenericDataStore>();
    registry.add<ZENTVQUniversalDataStore, ZENTVQUniversalDataStore>();
    const WinVQTest::ScopedRegistry installed(&registry);
    ZENTVQMasterState master;
    master.setInstanceSphereIndex(instance);
    master.setVersion(5, 1, 34);
    master.init();
    master.registerInInstance();
    ZENTVQStoreManager manager;
    manager.setMasterState(&master);
    std::vector<std::uint8_t> loaded(std::size_t(ZENTVQMasterState::lastIndex) + 1, 0);
    manager.setSettingsInterfaceParameter(loaded.data());
    std::vector<ZENTPoint2> placements;
    try {
        ZENTVQIFDSerialiserFactory factory;
        factory.setMasterState(&master);
        factory.setStoreManager(&manager);
        constexpr std::uint32_t mask
            = ZENTVQIFDSerialiserFactory::FileContentSettings | ZENTVQIFDSerialiserFactory::FileContentTScan;
        factory.setFileContentFlags(mask);
        ZENTFileTiffTagStream stream;
        stream.setFileName(path);
        const bool read = ZENTIFDSerialiser::load(stream, factory, mask);
        if (read && manager.hasUniversalDataStore()) {
            ZENTVQUniversalDataStore* universal = manager.getUniversalDataStore();
            for (std::uint32_t k = 0; k < universal->getNumberOfGenericDataStores(); ++k) {
                ZENTPoint2 point;
                universal->getPosition(k, point);
                placements.push_back(point);
            }
        }
    } catch (ZENTException* e) {
        std::string text;
        ZENTString(e->getText()).toStdString(text);
        delete e;
        ADD_FAILURE() << "the reader refused the file: " << text;
        placements.clear();
    } catch (...) {
        if (manager.hasUniversalDataStore()) {
            delete manager.getUniversalDataStore();
        }
        master.unregisterFromInstance();
        throw;
    }
    if (manager.hasUniversalDataStore()) {
        delete manager.getUniversalDataStore();
    }
    master.unregisterFromInstance();
    return placements;
}

// The user's own colour maps, in a colour-map library of the test's made
// for the scope (the default map and these), which writes them as the
// default colour-map file of the program's data folder, read as the
// program starts: a scan file is saved with the user's maps, and the
// library's built-in default map is never written into one. Map k of the
// list is map k + 1 of the library.
class UsersColourMaps {
public:
    explicit UsersColourMaps(const std::vector<ZENTCMapData>& maps)
    {
        delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
        for (const ZENTCMapData& map : maps) {
            getProgrammableColourLUTFactory()->setColourMap(&map);
        }
    }
    ~UsersColourMaps() { delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance(); }
    UsersColourMaps(const UsersColourMaps&) = delete;
    UsersColourMaps& operator=(const UsersColourMaps&) = delete;

    void saveAsDefaults(const std::string& dataFolder)
    {
        std::filesystem::create_directories(dataFolder);
        ZENTVQColourMapFileSerialiserImpl().saveColourMaps(
            ZENTString(outside::path::toDriveForm(dataFolder + "/colourmapdef.cmap.tif")));
    }
};

// An amplitude map of solid blocks over 0 to 100 percent, block b from
// starts[b] in colours[b], black under and white over its range, its own
// range fixed.
ZENTCMapData solidAmplitudeMap(
    const char* name, const std::vector<double>& starts, const std::vector<std::uint32_t>& colours)
{
    ZENTCMapData map;
    map.setName(ZENTString(name));
    map.isAmplitude = true;
    map.isTimeOfFlight = false;
    map.isFixedRange = true;
    map.scaleMinimum = 0.0;
    map.scaleMaximum = 100.0;
    const auto n = std::uint32_t(colours.size());
    map.numberOfBlocks = n;
    map.blocks.setSize(n + 2);
    for (std::uint32_t b = 0; b < n + 2; ++b) {
        BlockInfo block;
        block.startColour = b == 0 ? 0xFF000000u : b == n + 1 ? 0xFFFFFFFFu : colours[b - 1];
        block.endColour = block.startColour;
        block.start = b == 0 ? 0.0 : b == n + 1 ? map.scaleMaximum : starts[b - 1];
        map.blocks[b] = block;
    }
    return map;
}

// The scan run's colour map: one amplitude map of a single solid block.
void writeUsersColourMap(const std::string& dataFolder)
{
    UsersColourMaps({ solidAmplitudeMap("Set amplitude", { 0.0 }, { 0xFF20D060u }) }).saveAsDefaults(dataFolder);
}

class MainProgramTScan : public MacroRunTest {
protected:
    // Two scan files of the program's own save in the test's folder; their
    // paths in the program's form, empty when they could not be written.
    std::vector<std::string> writeScanFiles()
    {
        const std::string folder = nativePath("scans");
        std::filesystem::create_directories(folder);
        const std::string drive = outside::path::toDriveForm(folder);
        std::vector<std::string> paths { drive + "\\north.cscan.tif", drive + "\\south.cscan.tif" };
        try {
            CScanSetFile::write(ZENTString(paths[0]), setU, setV, setPitch, 1);
            CScanSetFile::write(ZENTString(paths[1]), setU, setV, setPitch, 2);
        } catch (ZENTException* e) {
            std::string text;
            ZENTString(e->getText()).toStdString(text);
            delete e;
            ADD_FAILURE() << "the files are not written: " << text;
            return {};
        }
        return paths;
    }

    // Close with the answer No to each of the questions offered in turn
    // until it is asked (an answer not asked for is withdrawn after three
    // seconds; the boxes that come before a question take their turn first).
    // Each question is offered eight times: closing a T-scan takes long on
    // a loaded machine before the first question comes.
    static std::string closeAnswered(const std::string& time, const std::vector<std::string>& questions)
    {
        std::string lines = macroLine(time + ".000", 1, "App.Close", "true");
        const int offers = 8 * int(questions.size());
        for (int offer = 0; offer < offers; ++offer) {
            char milliseconds[16];
            std::snprintf(milliseconds, sizeof milliseconds, ".%03d", offer + 1);
            const std::string& question = questions[std::size_t(offer) % questions.size()];
            lines += macroLine(time + milliseconds, 0, question, "2");
        }
        return lines;
    }

    // The program run on the prepared folder's macro (ten minutes at most),
    // ended by it: its log, every line of the macro played, every file
    // selector answered, no internal error told.
    std::string playMacro(const std::string& run)
    {
        EXPECT_EQ(0, runProgram(run, 600)) << readText(run + "/stderr");
        const std::string log = logOf(run);
        EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
        EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
        EXPECT_EQ(log.find("timed out waiting for string FileSelector"), std::string::npos) << log;
        EXPECT_EQ(log.find("An internal error has occurred"), std::string::npos) << log;
        return log;
    }

    static std::optional<outside::bmp::Image> image(const std::string& run, int number)
    {
        return outside::bmp::readFile(run + "/snapshot-" + std::to_string(number) + ".bmp");
    }
};

TEST_F(MainProgramTScan, TwoSetsArrangedByADragAreSavedAndLoadBackWhereTheyWere)
{
    const std::vector<std::string> scans = writeScanFiles();
    ASSERT_EQ(2u, scans.size());
    const std::string run = nativePath("arrange");
    const std::string saved = "C:\\demo\\arranged.tscan.tif";
    const std::string savedNative = run + "/drive_c/demo/arranged.tscan.tif";

    // The second set's middle on the screen before the drag: the T-scan
    // fits its two sets into the view from its top left corner at about
    // three pixels a cell. The drag comes well after the sets were added,
    // which takes seconds on a loaded machine.
    const int pressX = 135;
    const int pressY = 365;
    std::string drag = tScanViewMouseLine("10:01:25.000", 3, 0, pressX, pressY)
        + tScanViewMouseLine("10:01:25.400", 0, 1, pressX, pressY);
    for (int step = 1; step <= 6; ++step) {
        drag += tScanViewMouseLine("10:01:25." + std::to_string(400 + 90 * step), 3, 1, pressX + dragX * step / 6,
            pressY + dragY * step / 6);
    }
    drag += tScanViewMouseLine("10:01:26.500", 1, 1, pressX + dragX, pressY + dragY);

    // The file selectors open seconds after their buttons (the main window
    // hidden first), half a minute on a loaded machine; each waits for its
    // answer as long as the macro pauses, while an answer that comes first
    // is withdrawn after three seconds: the answers come late. Each Close
    // may ask whether to save the T-scan, and the loaded file's, whose
    // colour maps came into the library, whether to keep them as the
    // default ones: both answered No. The loaded T-scan's views take long
    // to draw first on a loaded machine, and the image is taken as Close
    // hides the main window: its Close comes half a minute after the load.
    const std::string saveQuestion = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string colourMapsQuestion
        = "MessageBox.The colour maps have been changed. Do you want to save them as the default colour maps?:8";
    const std::string macro = "New T-scan, AddC of two files, a drag, Save, Close, Load, Close, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewTScan", "true")
        + macroLine("10:00:04.000", 2, "Instance.SelectTScanSphere", "true")
        + macroLine("10:00:07.000", 2, "TScan.LoadCScanSet", "true")
        + macroLine("10:01:07.000", 0, "FileSelector.Open a file", scans[0] + ">" + scans[1] + ":1") + drag
        + macroLine("10:01:31.000", 1, "App.Save", "true")
        + macroLine("10:02:01.000", 0, "FileSelector.Save the file as", saved + ":1")
        + closeAnswered("10:02:10", { saveQuestion }) + macroLine("10:02:15.000", 1, "App.Load", "true")
        + macroLine("10:02:45.000", 0, "FileSelector.Open a file", saved + ":1")
        + closeAnswered("10:03:15", { saveQuestion, colourMapsQuestion })
        + macroLine("10:03:20.000", 1, "App.Close", "true");
    std::filesystem::remove_all(run);
    ASSERT_EQ(run, prepare("arrange", macro));
    writeUsersColourMap(run + "/common_appdata/Zent Labs/Vortaq 2");
    const std::string log = playMacro(run);
    EXPECT_NE(log.find("File saved: " + saved), std::string::npos) << log;

    // The saved T-scan file: tiffinfo reads it without an error.
    ASSERT_TRUE(std::filesystem::exists(savedNative)) << log;
    const std::string info = run + "/tiffinfo.txt";
    EXPECT_EQ(0, shell("tiffinfo " + quoted(savedNative) + " > " + quoted(info) + " 2>&1")) << readText(info);
    EXPECT_EQ(readText(info).find("rror"), std::string::npos) << readText(info);

    // Read back by the program's own reader: two sets, the first where the
    // T-scan put it, the second moved by the drag from its place under the
    // first, right and down.
    const std::vector<ZENTPoint2> placements
        = placementsInFile(95, ZENTString(outside::path::toDriveForm(savedNative)));
    ASSERT_EQ(2u, placements.size());
    EXPECT_EQ(0, placements[0].getX());
    EXPECT_EQ(0, placements[0].getY());
    const int movedU = placements[1].getX();
    const int movedV = placements[1].getY();
    EXPECT_GT(movedU, 0) << "the drag moved the second set to the right";
    EXPECT_GT(movedV, secondSetRow) << "and down";

    // The images of the hidden main window, in their order: the file
    // selector of "AddC" (no set yet), the one of Save, the Close of the
    // arranged T-scan, the Close of the loaded one.
    const std::optional<outside::bmp::Image> arranged = image(run, 3);
    const std::optional<outside::bmp::Image> reloaded = image(run, 4);
    ASSERT_TRUE(arranged && reloaded) << log;
    const std::vector<Patch> before = setPatches(*arranged, viewArea);
    const std::vector<Patch> after = setPatches(*reloaded, viewArea);
    std::printf("arranged: %s\nloaded: %s\nsecond set at %d, %d cells\n", describe(before).c_str(),
        describe(after).c_str(), movedU, movedV);
    ASSERT_EQ(2u, before.size()) << "both sets in the arranged T-scan: " << describe(before);
    ASSERT_EQ(2u, after.size()) << "both sets in the loaded T-scan: " << describe(after);

    // The arranged T-scan: the second set, which the T-scan placed under
    // the first at the same column, lies as far right and down as the
    // pointer went (give or take a cell), and its place in the file is
    // where the view draws it.
    const int offsetX = before[1].left - before[0].left;
    const int offsetY = before[1].top - before[0].top;
    const double cellPixels = double(offsetX) / double(movedU);
    EXPECT_GT(cellPixels, 2.0);
    EXPECT_LT(cellPixels, 4.0);
    EXPECT_NEAR(dragX, offsetX, cellPixels + 1.0);
    EXPECT_NEAR(double(secondSetRow) * cellPixels + dragY, offsetY, 2.0 * cellPixels + 1.0);
    EXPECT_NEAR(double(movedV) * cellPixels, offsetY, cellPixels + 1.0);

    // The loaded T-scan draws both sets at the same places again: the
    // second set as far from the first as before it was saved.
    EXPECT_NEAR(offsetX, after[1].left - after[0].left, 2) << describe(before) << " / " << describe(after);
    EXPECT_NEAR(offsetY, after[1].top - after[0].top, 2) << describe(before) << " / " << describe(after);
    EXPECT_NEAR(before[0].left, after[0].left, 2);
    EXPECT_NEAR(before[0].top, after[0].top, 2);
}

// A colour near another, channel by channel.
bool isNear(std::uint32_t pixel, std::uint32_t colour, int tolerance = 24)
{
    for (int shift : { 16, 8, 0 }) {
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string hexOf(std::uint32_t pixel)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(pixel & 0xFFFFFFu));
    return text;
}

// The first and last pixel of a colour along a row (across, at fixed y)
// or a column (down, at fixed x), from one place to another; (-1, -1)
// when there is none.
std::array<int, 2> runOf(
    const outside::bmp::Image& image, std::uint32_t colour, bool across, int fixed, int from, int to)
{
    std::array<int, 2> run { -1, -1 };
    for (int at = from; at <= to; ++at) {
        if (isNear(across ? image.at(at, fixed) : image.at(fixed, at), colour)) {
            run[0] = run[0] < 0 ? at : run[0];
            run[1] = at;
        }
    }
    return run;
}

TEST_F(MainProgramTScan, AStoredSetUpOfTwoSetsShowsEachSetInItsColoursWhereItsOriginPlacesIt)
{
    // The set-up: a composite of 180 x 130 cells of 0.8 mm; a set of high
    // amplitude near its top left and one of low amplitude right of and
    // below it, their origins inside cells, as an operator's placement
    // leaves them. The T-scan's views draw with the user's map of two solid
    // blocks, low amplitudes blue, high ones orange.
    TScanSetUpFile::SetUp setUp;
    setUp.pitch = 0.8;
    setUp.spanU = 0.1444;
    setUp.spanV = 0.1044;
    setUp.sets = { { "high", 40, 30, 0.0204, 0.0164, 80.0 }, { "low", 50, 36, 0.0844, 0.0580, 20.0 } };
    setUp.colourMap = 1;
    constexpr std::uint32_t lowColour = 0xFF2050E0u;
    constexpr std::uint32_t highColour = 0xFFF0A020u;
    const std::array<std::uint32_t, 2> setColours { highColour, lowColour };
    // Empty cells once the canvas is switched to its light colour.
    constexpr std::uint32_t canvasColour = 0xFFDDDDDDu;

    // Each Close may ask whether to save the T-scan, and, the file's colour
    // maps having come into the library, whether to keep them as the
    // default ones: both answered No. The file selector is answered late
    // (see the case above); the canvas is switched 40 seconds after the
    // load, and the image is taken as the Close half a minute later hides
    // the main window.
    const std::string file = "C:\\demo\\two-levels.tscan.tif";
    const std::string saveQuestion = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string colourMapsQuestion
        = "MessageBox.The colour maps have been changed. Do you want to save them as the default colour maps?:8";
    const std::string macro = "Load of a stored T-scan set-up, its canvas made light, Close, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.Load", "true")
        + macroLine("10:00:30.000", 0, "FileSelector.Open a file", file + ":1")
        + macroLine("10:01:10.000", 2, "TScan.CanvasColour", "true")
        + closeAnswered("10:01:40", { saveQuestion, colourMapsQuestion })
        + macroLine("10:01:45.000", 1, "App.Close", "true");
    const std::string run = nativePath("stored");
    const std::string stored = outside::path::toDriveForm(run + "/drive_c/demo/two-levels.tscan.tif");
    std::filesystem::remove_all(run);
    ASSERT_EQ(run, prepare("stored", macro));
    {
        UsersColourMaps maps({ solidAmplitudeMap("Two levels", { 0.0, 50.0 }, { lowColour, highColour }) });
        maps.saveAsDefaults(run + "/common_appdata/Zent Labs/Vortaq 2");
        try {
            TScanSetUpFile::write(ZENTString(stored), setUp);
        } catch (ZENTException* e) {
            std::string text;
            ZENTString(e->getText()).toStdString(text);
            delete e;
            FAIL() << "the set-up is not written: " << text;
        }
    }

    // Where the file places the sets, in cells: their origins taken onto
    // the composite's cells; the program's own reader finds them there.
    const std::uint32_t cellsU = std::uint32_t(TScanSetUpFile::cellsOf(setUp.spanU, setUp.pitch));
    const std::uint32_t cellsV = std::uint32_t(TScanSetUpFile::cellsOf(setUp.spanV, setUp.pitch));
    std::vector<ZENTPoint2> origins;
    for (const TScanSetUpFile::Set& set : setUp.sets) {
        origins.emplace_back(
            TScanSetUpFile::cellsOf(set.originU, setUp.pitch), TScanSetUpFile::cellsOf(set.originV, setUp.pitch));
    }
    ASSERT_EQ(180u, cellsU);
    ASSERT_EQ(130u, cellsV);
    const std::vector<ZENTPoint2> placements = placementsInFile(95, ZENTString(stored));
    ASSERT_EQ(2u, placements.size());
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(origins[k].getX(), placements[k].getX()) << "set " << k;
        EXPECT_EQ(origins[k].getY(), placements[k].getY()) << "set " << k;
    }

    const std::string log = playMacro(run);

    // The images of the hidden main window: the Close of the loaded T-scan
    // (the program's own Close writes the last).
    const std::optional<outside::bmp::Image> shown = image(run, 1);
    ASSERT_TRUE(shown) << log;

    // The canvas: the composite's cells, empty but for the sets, drawn in
    // the light canvas colour, the largest patch of it on the screen.
    const std::vector<Patch> light = patchesOf(
        *shown, Box { 0, 0, 1280, 1024 }, 20000, [](std::uint32_t pixel) { return isNear(pixel, canvasColour, 8); });
    ASSERT_FALSE(light.empty()) << "no canvas on the screen";
    const Patch canvas = *std::max_element(
        light.begin(), light.end(), [](const Patch& a, const Patch& b) { return a.pixels < b.pixels; });
    std::printf("canvas: %s\n", describe({ canvas }).c_str());
    // The view's scale, as it drew the whole composite: its pixels across
    // and down over its cells, the same both ways at the aspect ratio of 1.
    const double pixelsPerCellU = double(canvas.width()) / double(cellsU);
    const double pixelsPerCellV = double(canvas.height()) / double(cellsV);
    ASSERT_GT(pixelsPerCellU, 1.0);
    ASSERT_NEAR(pixelsPerCellU, pixelsPerCellV, 0.05) << "the whole composite in the view";
    // The first screen pixel across and down that shows cell (u, v): the
    // view shows in each pixel the cell its corner lies in.
    const auto screenOf = [&](std::int64_t u, std::int64_t v) {
        const auto first = [](int start, std::int64_t pixels, std::int64_t cell, std::int64_t cells) {
            return start + int((pixels * cell + cells - 1) / cells);
        };
        return std::array<int, 2> { first(canvas.left, canvas.width(), u, cellsU),
            first(canvas.top, canvas.height(), v, cellsV) };
    };

    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("set " + std::to_string(k));
        const TScanSetUpFile::Set& set = setUp.sets[k];
        const auto [x0, y0] = screenOf(origins[k].getX(), origins[k].getY());
        const auto [x1, y1] = screenOf(origins[k].getX() + set.u, origins[k].getY() + set.v);
        std::printf("set %zu: (%d, %d) - (%d, %d) on the screen\n", k, x0, y0, x1 - 1, y1 - 1);
        // A few pixels inside its rectangle, clear of its name in the middle
        // and of the read-outs and marker at its top left corner; and the
        // canvas a few pixels outside its edges.
        const int insideX[] = { x0 + 4, x1 - 5, x1 - 5, x0 + 4 };
        const int insideY[] = { y1 - 5, y1 - 5, y0 + (y1 - y0) * 3 / 4, y0 + (y1 - y0) * 3 / 4 };
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t pixel = shown->at(insideX[i], insideY[i]);
            EXPECT_TRUE(isNear(pixel, setColours[k]))
                << "at (" << insideX[i] << ", " << insideY[i] << "): " << hexOf(pixel);
        }
        const int outsideX[] = { x0 - 4, x1 + 3, x0 + (x1 - x0) * 7 / 8 };
        const int outsideY[] = { y0 + (y1 - y0) * 3 / 4, y0 + (y1 - y0) * 3 / 4, y1 + 3 };
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t pixel = shown->at(outsideX[i], outsideY[i]);
            EXPECT_TRUE(isNear(pixel, canvasColour))
                << "at (" << outsideX[i] << ", " << outsideY[i] << "): " << hexOf(pixel);
        }
        // Along a row and a column through it, its colour nowhere outside
        // its rectangle and up to within a few pixels of each edge (where
        // the outline of a hovered set lies over it): a set a cell away
        // from its place shows its colour outside.
        const auto [firstX, lastX] = runOf(*shown, setColours[k], true, y0 + (y1 - y0) * 3 / 4, x0 - 12, x1 + 12);
        const auto [firstY, lastY] = runOf(*shown, setColours[k], false, x0 + (x1 - x0) * 3 / 4, y0 - 12, y1 + 12);
        EXPECT_GE(firstX, x0);
        EXPECT_LE(firstX, x0 + 4);
        EXPECT_LE(lastX, x1 - 1);
        EXPECT_GE(lastX, x1 - 5);
        EXPECT_GE(firstY, y0);
        EXPECT_LE(firstY, y0 + 4);
        EXPECT_LE(lastY, y1 - 1);
        EXPECT_GE(lastY, y1 - 5);
        // Most of its inside in its colour: its name and read-outs take
        // little of it.
        int matching = 0;
        int sampled = 0;
        for (int y = y0 + 4; y < y1 - 4; y += 3) {
            for (int x = x0 + 4; x < x1 - 4; x += 3) {
                ++sampled;
                matching += isNear(shown->at(x, y), setColours[k]) ? 1 : 0;
            }
        }
        EXPECT_GT(matching, sampled * 8 / 10) << matching << " of " << sampled;
    }

    // The canvas between the sets and away from them.
    const std::array<std::array<std::int64_t, 2>, 3> emptyCells { { { 85, 61 }, { 170, 5 }, { 5, 120 } } };
    for (const auto& cell : emptyCells) {
        const auto [x, y] = screenOf(cell[0], cell[1]);
        const std::uint32_t pixel = shown->at(x + 1, y + 1);
        EXPECT_TRUE(isNear(pixel, canvasColour))
            << "cell (" << cell[0] << ", " << cell[1] << ") at (" << x << ", " << y << "): " << hexOf(pixel);
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
