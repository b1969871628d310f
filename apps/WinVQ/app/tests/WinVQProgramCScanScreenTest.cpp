// The first scan seen on the screen: the application started in-process as
// main() starts it, on the headless display and one simulated board, logged
// on automatically. New C-scan, Go, a few seconds of scanning, Stop: what
// display 0 shows of the C-scan view while the scan runs and after it, and
// the view printed with Ctrl+P.
#include "RectanglePointFileSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQUserINIFile.h"

#include "BmpCodec.h"
#include "Display.h"
#include "OutsidePath.h"
#include "PointerInput.h"
#include "PrintPrinters.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t stateIdle = 0;
constexpr std::int32_t stateScanning = 4;
constexpr std::int32_t keyControl = 0x11;
// The shared Device: the position-capture device; 4 is the timed 1-D test
// map, which steps the probe along the scan on its own.
constexpr std::int32_t device1DTestMap = 4;
// Pulses a second: the map steps one B-scan (a column) for each round of
// the probe's elements, so that a second covers some columns, not all.
constexpr std::uint32_t repetitionRate = 500;
// A scan of 300 columns, without A-scans kept, so that the few seconds of
// the test cover part of it.
constexpr std::int32_t unitUPitches = 26;
constexpr std::uint32_t scanColumns = 300;
constexpr std::int32_t indexSharedAutoSave = 790;
// The C-scan sphere's evaluation tab, drawing, tool and point file.
constexpr std::int32_t indexSelectEvaluationSphere = 3226;
constexpr std::int32_t indexDrawing = 3235;
constexpr std::int32_t indexToolType = 3243;
constexpr std::int32_t indexSaveDefPs = 9928;

class WinVQProgramCScanScreen : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        outside::print::setPrintFolder(m_root + "/printed");
    }
    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        SimulatedBoardProgramFixture::TearDown();
        outside::print::setPrintFolder("");
    }

    std::int32_t scanState() const
    {
        return std::int32_t(ZENTVQSetting(m_index).getCurrentSetting(ZENTVQCScanSphere::indexCScanState).getAsLong());
    }
    // The program started and a new C-scan opened on the simulated board.
    ZENTVQCScanSphere* openNewCScan()
    {
        m_instance = SimulatedBoardProgramFixture::openNewCScan();
        if (m_instance == nullptr) {
            return nullptr;
        }
        m_index = m_instance->getInstanceSphereIndex();
        return dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
    }
    // The open instance closed as the application closes one, without
    // storing its settings as defaults.
    void closeInstance()
    {
        if (m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
            m_instance = nullptr;
        }
        pumpFor(std::chrono::milliseconds(300));
    }
    // The texts of the boxes shown since the last look, for a failure's
    // message.
    static std::string boxTexts()
    {
        std::string texts;
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            texts += "\n" + box.text;
        }
        return texts;
    }
    // What display 0 shows now.
    std::optional<outside::bmp::Image> capture(const std::string& name)
    {
        const std::string path = m_root + "/" + name + ".bmp";
        if (!outside::display::saveSnapshot(0, path)) {
            return std::nullopt;
        }
        return outside::bmp::readFile(path);
    }
    // Delivers messages until what display 0 shows passes the test (looked
    // at every 100 ms) or the time is up; whether it passed.
    bool pumpUntilShown(const std::function<bool(const outside::bmp::Image&)>& test, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto frame = capture("waiting");
            if (frame.has_value() && test(*frame)) {
                return true;
            }
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            pumpFor(std::chrono::milliseconds(100));
        }
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
    std::int32_t m_index = 0;
};

// Display 0 against the view's own image and table: the pixel at the middle
// of each cell of the drawn area holds the table's colour of the cell's
// sample (the empty value's colour where nothing was recorded).
struct CellCheck {
    int filled = 0;
    int filledRight = 0;
    int empty = 0;
    int emptyRight = 0;
    std::set<std::int32_t> filledColumns;
    std::string firstWrong;
};

CellCheck checkCells(const outside::bmp::Image& screen, ZENTVQCScanControl& view)
{
    CellCheck check;
    const ZENTVQImageViewport mapping = view.getCurrentImage(0);
    const ZENTCScan& image = view.getCScanImage();
    const ZENTPoint2 origin = view.getAbsolutePosition(ZENTPoint2(0, 0));
    if (mapping.colourLUT == nullptr || mapping.dataSize.getdX() <= 0 || mapping.dataSize.getdY() <= 0) {
        check.firstWrong = "nothing drawn";
        return check;
    }
    // The view's own table: the drawn record's pointer goes stale when a
    // colour-map change replaces the table before the next draw.
    const ZENTVQBoundedColourLUT* lut = view.getColourLUT();
    if (lut == nullptr) {
        check.firstWrong = "no colour table";
        return check;
    }
    for (std::int32_t u = 0; u < mapping.dataSize.getdX(); ++u) {
        for (std::int32_t v = 0; v < mapping.dataSize.getdY(); ++v) {
            const std::int32_t column = mapping.dataOrigin.getX() + u;
            const std::int32_t sample
                = image.getSample(std::uint32_t(column), std::uint32_t(mapping.dataOrigin.getY() + v));
            const std::int32_t x = origin.getX() + mapping.screenCorner.getX()
                + std::int32_t((u + 0.5) * mapping.screenSize.getdX() / mapping.dataSize.getdX());
            const std::int32_t y = origin.getY() + mapping.screenCorner.getY()
                + std::int32_t((v + 0.5) * mapping.screenSize.getdY() / mapping.dataSize.getdY());
            const std::uint32_t shown = screen.at(x, y) & 0xFFFFFFu;
            const std::uint32_t table = lut->getColourForValue(sample) & 0xFFFFFFu;
            const bool right = shown == table;
            if (sample == ZENTCScan::emptyValue) {
                ++check.empty;
                check.emptyRight += right ? 1 : 0;
            } else {
                ++check.filled;
                check.filledRight += right ? 1 : 0;
                check.filledColumns.insert(column);
            }
            if (!right && check.firstWrong.empty()) {
                char text[120];
                std::snprintf(text, sizeof text, "cell (%d, %d) sample %d shows %06x, the table %06x", column,
                    mapping.dataOrigin.getY() + v, sample, shown, table);
                check.firstWrong = text;
            }
        }
    }
    return check;
}

// The speed gauge's bar in the view's left strip: its height in rows from
// the strip's bottom (the rows of the green-to-red ramp; scale lines and
// labels cross it in grey and white), read in its last column.
std::int32_t gaugeBarRows(const outside::bmp::Image& screen, ZENTVQCScanControl& view)
{
    const ZENTPoint2 origin = view.getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTVQCScanControl::GaugeColumns columns
        = view.getSpeedGaugeColumns(ZENTRect2(ZENTPoint2(0, 0), view.getSize()), 0);
    const auto x = static_cast<std::int32_t>(origin.getX() + columns.right - 1);
    std::int32_t lowest = -1;
    std::int32_t highest = -1;
    for (std::int32_t row = 0; row < view.getSize().getdY(); ++row) {
        const std::uint32_t c = screen.at(x, origin.getY() + row);
        const std::uint32_t r = (c >> 16) & 0xFF;
        const std::uint32_t g = (c >> 8) & 0xFF;
        const std::uint32_t b = c & 0xFF;
        if (b == 0 && (r > 0x80 || g > 0x80)) {
            highest = highest < 0 ? row : highest;
            lowest = row;
        }
    }
    return highest < 0 ? 0 : lowest - highest + 1;
}

// The columns the scan has filled so far (the middle row's cells from the
// first column on).
std::uint32_t scannedColumns(ZENTVQCScanControl& view)
{
    const ZENTCScan& image = view.getCScanImage();
    std::uint32_t columns = 0;
    while (columns < image.getNumberOfUSamples()
        && image.getSample(columns, image.getNumberOfVSamples() / 2) != ZENTCScan::emptyValue) {
        ++columns;
    }
    return columns;
}

int shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The C-scan view's drawing, gauge and printing in the running program: a
// short scan on the timed 1-D test map, stopped part-way and saved
// automatically; the scan file opened again with Load lays out and shows
// the views (a scan without B-scans opens in layout 5), which draw the
// file's scan; a rectangle drawn with the pointer on view 0 is saved as its
// points (SaveDefPs). One application for all: the simulated card is set
// up once a process.
TEST_F(WinVQProgramCScanScreen, AScanIsDrawnWithItsGaugePrintedSavedAndLoadedWithItsViewsWhereARectangleIsDrawnAndSaved)
{
    ZENTVQCScanSphere* sphere = openNewCScan();
    ASSERT_NE(nullptr, sphere);
    ZENTVQCScanControl* view = sphere->getCScanControl(0);
    ASSERT_NE(nullptr, view);
    auto* board = dynamic_cast<ZENTGenericAcquisitionBoard*>(m_instance->getDataSource());
    ASSERT_NE(nullptr, board);
    setUpShortTimedScan(m_index, scanColumns, repetitionRate);
    send(ZENTVQSetting(m_index, indexSharedAutoSave, unitPlain, true));
    std::filesystem::create_directories(m_root + "/scans");
    getUserINIFile()->setString(ZENTString("WinVQUserDefaults"), ZENTString("DefaultScanDirectory"),
        ZENTString(outside::path::toDriveForm(m_root + "/scans").c_str()));
    ASSERT_EQ(scanColumns,
        ZENTVQSetting(m_index)
            .getCurrentSetting(ZENTVQCScanSphere::indexLength)
            .convert(unitUPitches, false)
            .getUnsignedLong());
    ASSERT_EQ(device1DTestMap, ZENTVQSetting(m_index).getCurrentSetting(ZENTVQCScanSphere::indexDevice).getAsLong());

    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(30))) << scanState();

    // While the scan runs: the gauge's bar, from green at the bottom up,
    // stands at the board's speed over its maximum, of the strip's height.
    // The board measures the speed on its data path and every reader reads
    // the same value; the test reads it once, after the images.
    const std::int32_t rows = view->getSize().getdY() - 2 * view->getVerticalMargin();
    ASSERT_TRUE(pumpUntil([&] { return scannedColumns(*view) >= 3; }, std::chrono::seconds(60))) << boxTexts();
    std::vector<std::int32_t> bars;
    std::string seen;
    // The views' speed reading can come out 0 for a frame or two on a busy
    // machine, so up to 16 images are looked at until one shows a bar.
    for (int image = 0; image < 16 && scanState() == stateScanning && (bars.size() < 6 || bars.back() <= 0); ++image) {
        pumpFor(std::chrono::milliseconds(250));
        const auto running = capture("running");
        ASSERT_TRUE(running.has_value());
        EXPECT_TRUE(view->getIsSpeedGaugeShown(0));
        bars.push_back(gaugeBarRows(*running, *view));
        seen += " " + std::to_string(bars.back());
    }
    double speed = 0.0;
    double maximum = 0.0;
    board->getSpeeds(&speed, &maximum);
    ASSERT_GT(maximum, 0.0);
    std::sort(bars.begin(), bars.end());
    ASSERT_FALSE(bars.empty()) << "the scan ended before the view showed 3 columns";
    // The probe moves, below the board's maximum speed: a bar part-way up.
    EXPECT_GT(bars.back(), 0) << "bar rows:" << seen;
    EXPECT_LT(bars.back(), rows) << "bar rows:" << seen;

    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(60))) << scanState();
    // The view is drawn again without the gauge once the scan has ended; on
    // a busy machine that frame can come late.
    pumpUntilShown(
        [&](const outside::bmp::Image& frame) {
            return !view->getIsSpeedGaugeShown(0) && gaugeBarRows(frame, *view) == 0;
        },
        std::chrono::seconds(30));

    // After the scan: the echo colours over the scanned columns, the empty
    // colour beyond them.
    const auto stopped = capture("stopped");
    ASSERT_TRUE(stopped.has_value());
    // The gauge went with the scan.
    EXPECT_FALSE(view->getIsSpeedGaugeShown(0));
    EXPECT_EQ(0, gaugeBarRows(*stopped, *view));
    const CellCheck cells = checkCells(*stopped, *view);
    EXPECT_GT(cells.filledColumns.size(), 0u);
    EXPECT_GT(cells.empty, 0) << "the scan covered the whole length";
    EXPECT_EQ(cells.filled, cells.filledRight) << cells.firstWrong;
    EXPECT_EQ(cells.empty, cells.emptyRight) << cells.firstWrong;
    // The columns scanned come first, without a gap.
    ASSERT_FALSE(cells.filledColumns.empty());
    EXPECT_EQ(std::int32_t(cells.filledColumns.size()), *cells.filledColumns.rbegin() + 1);
    // The echoes' colours are not the empty one.
    std::set<std::uint32_t> colours;
    const ZENTVQImageViewport mapping = view->getCurrentImage(0);
    const ZENTVQBoundedColourLUT* lut = view->getColourLUT();
    ASSERT_NE(lut, nullptr);
    for (std::int32_t u : cells.filledColumns) {
        for (std::int32_t v = 0; v < mapping.dataSize.getdY(); ++v) {
            colours.insert(lut->getColourForValue(
                view->getCScanImage().getSample(std::uint32_t(u), std::uint32_t(mapping.dataOrigin.getY() + v))));
        }
    }
    EXPECT_EQ(0u, colours.count(lut->getColourForValue(ZENTCScan::emptyValue)));
    // The C-scan sphere holds the finished scan's store and names it.
    EXPECT_EQ(m_instance->getGenericDataStore(), sphere->getDataStore());

    // Ctrl+P over the view prints it: a new PDF in the print folder.
    outside::display::headless::injectFocus(true);
    view->setFocus();
    // The keys are read as their messages are handled: Ctrl is held until
    // the print is there.
    outside::display::headless::injectKeyDown(keyControl);
    outside::display::headless::injectKeyDown('P');
    outside::display::headless::injectKeyUp('P');
    const std::string folder = m_root + "/printed";
    const auto printedPDF = [&] {
        std::error_code ignored;
        if (!std::filesystem::is_directory(folder, ignored)) {
            return std::string();
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".pdf" && entry.file_size() > 0) {
                return entry.path().string();
            }
        }
        return std::string();
    };
    const bool printed = pumpUntil([&] { return !printedPDF().empty(); }, std::chrono::seconds(60));
    outside::display::headless::injectKeyUp(keyControl);
    ASSERT_TRUE(printed) << boxTexts();
    pumpFor(std::chrono::milliseconds(500));
    const std::string pdf = printedPDF();
    EXPECT_EQ(0, shell("pdfinfo '" + pdf + "' > '" + m_root + "/pdfinfo.txt' 2>&1"))
        << WinVQStartTest::readBytes(m_root + "/pdfinfo.txt");

    // The scan was saved automatically under the first scan name.
    const std::string file = m_root + "/scans/scan001.cscan.tif";
    pumpUntil([&] { return std::filesystem::exists(file); }, std::chrono::seconds(30));
    ASSERT_TRUE(std::filesystem::exists(file));
    closeInstance();

    outside::win::headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {
        outside::win::idOk, outside::path::toDriveForm(m_root + "/scans"), { "scan001.cscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, unitMessage, true));
    ZENTVQAppSphere& app = *m_application->getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        // The sphere kinds the program does not have yet are reported.
        EXPECT_NE(std::string::npos, box.text.find("ZENTExceptionClassFactoryInvalidClass")) << box.text;
    }
    m_instance = app.getInstance(0);
    m_instance->suppressDefaultSettingsSave();
    m_index = m_instance->getInstanceSphereIndex();
    EXPECT_EQ(2, m_instance->getInstanceMode());
    auto* loaded = dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(m_instance->getGenericDataStore(), loaded->getDataStore());
    ZENTVQCScanControl* shown = loaded->getCScanControl(0);
    ASSERT_NE(nullptr, shown);
    // The loaded scan's view is shown and painted with its columns.
    pumpUntilShown(
        [&](const outside::bmp::Image& frame) {
            return loaded->getViewWindow(0)->getIsVisible() && shown->getIsVisible()
                && checkCells(frame, *shown).filledColumns.size() >= 3u;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(loaded->getViewWindow(0)->getIsVisible());
    EXPECT_TRUE(shown->getIsVisible());
    const auto screen = capture("loaded");
    ASSERT_TRUE(screen.has_value());
    const CellCheck shownCells = checkCells(*screen, *shown);
    EXPECT_GE(shownCells.filledColumns.size(), 3u);
    EXPECT_EQ(shownCells.filled, shownCells.filledRight) << shownCells.firstWrong;
    EXPECT_EQ(shownCells.empty, shownCells.emptyRight) << shownCells.firstWrong;

    // The rectangle tool of the evaluation, dragged over view 0 from cell
    // (1, 5) to cell (4, 20) of the image.
    send(ZENTVQSetting(m_index, indexSelectEvaluationSphere, unitMessage, true));
    send(ZENTVQSetting(m_index, indexDrawing, unitPlain, true));
    send(ZENTVQSetting(m_index, indexToolType, unitPlain, ZENTVQImageScanSphere::toolRectangle));
    const ZENTVQImageViewport shownMapping = shown->getCurrentImage(0);
    const ZENTPoint2 origin = shown->getAbsolutePosition(ZENTPoint2(0, 0));
    const auto pixelOf = [&](std::int32_t u, std::int32_t v) {
        return outside::display::ScreenPoint { origin.getX() + shownMapping.screenCorner.getX()
                + std::int32_t((u - shownMapping.dataOrigin.getX() + 0.5) * shownMapping.screenSize.getdX()
                    / shownMapping.dataSize.getdX()),
            origin.getY() + shownMapping.screenCorner.getY()
                + std::int32_t((v - shownMapping.dataOrigin.getY() + 0.5) * shownMapping.screenSize.getdY()
                    / shownMapping.dataSize.getdY()) };
    };
    namespace input = outside::display::headless;
    input::injectMove(pixelOf(1, 5));
    pumpFor(std::chrono::milliseconds(200));
    input::injectButton(outside::display::MouseButton::left, true);
    pumpFor(std::chrono::milliseconds(200));
    input::injectMove(pixelOf(3, 12));
    pumpFor(std::chrono::milliseconds(100));
    input::injectMove(pixelOf(4, 20));
    pumpFor(std::chrono::milliseconds(200));
    input::injectButton(outside::display::MouseButton::left, false);
    pumpUntil([&] { return loaded->getNumberOfDefectPrimitives() > 0u; }, std::chrono::seconds(20));
    ASSERT_EQ(1u, loaded->getNumberOfDefectPrimitives());
    // Its corners lie on the corners of the cells under the pointer, where
    // the tool tip reads, whatever part of the cell the pointer was on.
    ZENTVQDefectPrimitive& drawn = *(*loaded->getDefectPrimitives())[0];
    const ZENTPoint2M* corners = drawn.getPoints();
    EXPECT_EQ(ZENTPoint2(1, 5), static_cast<const ZENTPoint2&>(corners[0]));
    EXPECT_EQ(ZENTPoint2(4, 20), static_cast<const ZENTPoint2&>(corners[2]));
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(0, corners[k].getFractionX()) << k;
        EXPECT_EQ(0, corners[k].getFractionY()) << k;
    }

    // Its points, to the file the file dialog names.
    outside::win::headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, outside::path::toDriveForm(m_root), { "points.txt" }, 0 });
    send(ZENTVQSetting(m_index, indexSaveDefPs, unitMessage, true));
    pumpUntil([&] { return !WinVQStartTest::readBytes(m_root + "/points.txt").empty(); }, std::chrono::seconds(30));
    const std::string points = WinVQStartTest::readBytes(m_root + "/points.txt");
    ASSERT_FALSE(points.empty());
    const std::vector<std::pair<double, double>> written = WinVQPointFileTest::rectangleCorners(points);
    ASSERT_EQ(4u, written.size()) << points;
    // Each corner as its label shows it, and the Info centre their middle.
    const auto labelOf = [&drawn](std::uint32_t k) {
        std::string text;
        drawn.getPointText(k).toStdString(text);
        std::pair<double, double> at;
        EXPECT_EQ(2, std::sscanf(text.c_str(), "%lf, %lf", &at.first, &at.second)) << text;
        return at;
    };
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(labelOf(k), written[k]) << k << "\n" << points;
    }
    std::string info;
    drawn.getInfoText(1).toStdString(info);
    const std::size_t colon = info.find(':');
    ASSERT_NE(std::string::npos, colon) << info;
    double centreU = 0.0;
    double centreV = 0.0;
    ASSERT_EQ(2, std::sscanf(info.c_str() + colon + 1, "%lf, %lf", &centreU, &centreV)) << info;
    EXPECT_NEAR((written[0].first + written[2].first) / 2, centreU, 0.011) << info;
    EXPECT_NEAR((written[0].second + written[2].second) / 2, centreV, 0.011) << info;
}

} // namespace

} // namespace WINVQ_TEST_FILE
