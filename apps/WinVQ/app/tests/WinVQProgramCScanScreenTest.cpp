// The first scan seen on the screen: the application started in-process as
// main() starts it, on the headless display and one simulated board, logged
// on automatically. New C-scan, Go, a few seconds of scanning, Stop: what
// display 0 shows of the C-scan view while the scan runs and after it, and
// the view printed with Ctrl+P.
#include "ScriptedUserSupport.h"

#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQSettingPoster.h"

#include "BmpCodec.h"
#include "Display.h"
#include "PointerInput.h"
#include "PrintPrinters.h"
#include "SimBoardRegistry.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t stateIdle = 0;
constexpr std::int32_t stateScanning = 4;
constexpr std::int32_t keyControl = 0x11;
// The shared Device: the position-capture device; 4 is the timed 1-D test
// map, which steps the probe along the scan on its own.
constexpr std::int32_t indexSharedDevice = 33;
constexpr std::int32_t device1DTestMap = 4;
// Pulses a second: the map steps one B-scan (a column) for each round of
// the probe's elements, so that a second covers some columns, not all.
constexpr std::int32_t indexSharedRepetitionRate = 177;
constexpr std::int32_t unitHertz = 2;
constexpr std::uint32_t repetitionRate = 500;
// A scan of 300 columns, without A-scans kept, so that the few seconds of
// the test cover part of it.
constexpr std::int32_t indexSharedDitchAScanData = 23;
constexpr std::int32_t unitUPitches = 26;
constexpr std::uint32_t scanColumns = 300;

class WinVQProgramCScanScreen : public ScriptedStartFixture {
protected:
    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });
        ZENTVQAppSphere::setShowSelfChecks(false);
        outside::print::setPrintFolder(m_root + "/printed");
    }
    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        ScriptedStartFixture::TearDown();
        outside::print::setPrintFolder("");
        outside::win::headless::takeMessageBoxRecords();
        ZENTVQAppSphere::setShowSelfChecks(true);
    }

    // A setting sent as a playing macro sends it, then the messages it
    // brings delivered for a while.
    void send(const ZENTVQSetting& setting)
    {
        ZENTVQSettingPoster().post(setting);
        pumpFor(std::chrono::milliseconds(200));
    }
    std::int32_t scanState() const
    {
        return std::int32_t(ZENTVQSetting(m_index).getCurrentSetting(ZENTVQCScanSphere::indexCScanState).getAsLong());
    }
    // The program started and a new C-scan opened on the simulated board.
    ZENTVQCScanSphere* openNewCScan()
    {
        ZENTVQApplicationMFC& application = startApplication();
        ZENTVQAppSphere& app = *application.getAppSphere();
        if (!pumpUntil([&] { return app.getAppDialog() != nullptr; })) {
            return nullptr;
        }
        outside::win::headless::takeMessageBoxRecords();
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, unitMessage, true));
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        m_instance = app.getInstance(0);
        m_instance->suppressDefaultSettingsSave();
        m_index = m_instance->getInstanceSphereIndex();
        return dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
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
            const std::uint32_t table = mapping.colourLUT->getColourForValue(sample) & 0xFFFFFFu;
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
// labels cross it in grey and white).
std::int32_t gaugeBarRows(const outside::bmp::Image& screen, ZENTVQCScanControl& view)
{
    const ZENTPoint2 origin = view.getAbsolutePosition(ZENTPoint2(0, 0));
    const std::int32_t x = origin.getX() + view.getLeftMargin() / 2;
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

int shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The check of the C-scan view's drawing, gauge and printing in the running
// program: a short scan on the timed 1-D test map, stopped part-way.
TEST_F(WinVQProgramCScanScreen, AStoppedScanShowsItsEchoColoursTheGaugeFollowedTheSpeedAndCtrlPPrintsTheView)
{
    ZENTVQCScanSphere* sphere = openNewCScan();
    ASSERT_NE(nullptr, sphere);
    ZENTVQCScanControl* view = sphere->getCScanControl(0);
    ASSERT_NE(nullptr, view);
    auto* board = dynamic_cast<ZENTGenericAcquisitionBoard*>(m_instance->getDataSource());
    ASSERT_NE(nullptr, board);
    send(ZENTVQSetting(m_index, indexSharedDevice, unitPlain, device1DTestMap));
    send(ZENTVQSetting(m_index, indexSharedRepetitionRate, unitHertz, repetitionRate));
    send(ZENTVQSetting(m_index, indexSharedDitchAScanData, unitPlain, true));
    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexLength, unitUPitches, scanColumns));
    ASSERT_EQ(scanColumns,
        ZENTVQSetting(m_index)
            .getCurrentSetting(ZENTVQCScanSphere::indexLength)
            .convert(unitUPitches, false)
            .getUnsignedLong());
    ASSERT_EQ(device1DTestMap, ZENTVQSetting(m_index).getCurrentSetting(ZENTVQCScanSphere::indexDevice).getAsLong());

    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(30))) << scanState();

    // While the scan runs: the gauge's bar stands at the board's speed over
    // its maximum, of the strip's height. The board measures the speed over
    // a short window (and each reading may start a new one), so the bars of
    // a few images are held against the speeds read around them.
    const std::int32_t rows = view->getSize().getdY() - 2 * view->getVerticalMargin();
    const auto scannedColumns = [&] {
        const ZENTCScan& image = view->getCScanImage();
        std::uint32_t columns = 0;
        while (columns < image.getNumberOfUSamples()
            && image.getSample(columns, image.getNumberOfVSamples() / 2) != ZENTCScan::emptyValue) {
            ++columns;
        }
        return columns;
    };
    ASSERT_TRUE(pumpUntil([&] { return scannedColumns() >= 3; }, std::chrono::seconds(20)));
    std::vector<std::int32_t> bars;
    std::vector<std::int32_t> expected;
    std::string seen;
    for (int image = 0; image < 8; ++image) {
        pumpFor(std::chrono::milliseconds(150));
        double speed = 0.0;
        double maximum = 0.0;
        board->getSpeeds(&speed, &maximum);
        const auto running = capture("running");
        ASSERT_TRUE(running.has_value());
        EXPECT_TRUE(view->getIsSpeedGaugeShown(0));
        ASSERT_GT(maximum, 0.0);
        const std::int32_t bar = gaugeBarRows(*running, *view);
        seen += " " + std::to_string(bar) + "/" + std::to_string(speed);
        if (bar > 0) {
            bars.push_back(bar);
        }
        if (speed > 0.0) {
            expected.push_back(std::int32_t(std::trunc(double(rows) * std::min(speed, maximum) / maximum)));
        }
    }
    ASSERT_FALSE(bars.empty()) << seen;
    ASSERT_FALSE(expected.empty()) << seen;
    std::sort(bars.begin(), bars.end());
    const auto [fewest, most] = std::minmax_element(expected.begin(), expected.end());
    const std::int32_t median = bars[bars.size() / 2];
    EXPECT_GE(median, *fewest - 3) << "bar rows / speeds:" << seen;
    EXPECT_LE(median, *most + 3) << "bar rows / speeds:" << seen;
    // Not a full strip: the probe moves below the board's maximum.
    EXPECT_LT(*most + 3, rows) << seen;

    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(60))) << scanState();
    pumpFor(std::chrono::seconds(1));

    // After the scan: the echo colours over the scanned columns, the empty
    // colour beyond them.
    const auto stopped = capture("stopped");
    ASSERT_TRUE(stopped.has_value());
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
    for (std::int32_t u : cells.filledColumns) {
        for (std::int32_t v = 0; v < mapping.dataSize.getdY(); ++v) {
            colours.insert(mapping.colourLUT->getColourForValue(
                view->getCScanImage().getSample(std::uint32_t(u), std::uint32_t(mapping.dataOrigin.getY() + v))));
        }
    }
    EXPECT_EQ(0u, colours.count(mapping.colourLUT->getColourForValue(ZENTCScan::emptyValue)));
    // The C-scan sphere holds the finished scan's store and names it.
    EXPECT_EQ(m_instance->getGenericDataStore(), sphere->getDataStore());

    // Ctrl+P over the view prints it: a new PDF in the print folder.
    outside::display::headless::injectFocus(true);
    view->setFocus();
    // The keys are read as their messages are handled: Ctrl is held until
    // P's message has been.
    outside::display::headless::injectKeyDown(keyControl);
    outside::display::headless::injectKeyDown('P');
    pumpFor(std::chrono::milliseconds(300));
    outside::display::headless::injectKeyUp('P');
    outside::display::headless::injectKeyUp(keyControl);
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
    ASSERT_TRUE(pumpUntil([&] { return !printedPDF().empty(); }, std::chrono::seconds(30)));
    pumpFor(std::chrono::milliseconds(500));
    const std::string pdf = printedPDF();
    EXPECT_EQ(0, shell("pdfinfo '" + pdf + "' > '" + m_root + "/pdfinfo.txt' 2>&1"))
        << WinVQStartTest::readBytes(m_root + "/pdfinfo.txt");
}

} // namespace
