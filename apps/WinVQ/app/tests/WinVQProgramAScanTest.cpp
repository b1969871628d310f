// The A-scan and gates spheres in the whole program: the application
// started in-process as main() starts it, on the headless display and one
// simulated board, logged on automatically. Layout 0 shows the A-scan
// window; the live A-scan of the virtual test piece is drawn there, and
// gate 1's bar dragged with the pointer moves the gate's threshold.
#include "ScriptedUserSupport.h"

#include "ZENTGate.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTextDialArrows.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomTCGSettingPointRenderObject.h"
#include "ZENTVQGateSettingRenderObject.h"
#include "ZENTVQGates.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQTCGSphere.h"

#include "Display.h"
#include "OutsidePath.h"
#include "PointerInput.h"
#include "SimBoardAcquisition.h"
#include "SimBoardRegistry.h"
#include "SimCardTCGSupport.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Picture = outside::display::Display::Picture;

constexpr std::int32_t unitPlain = 1;

// A bar of one colour on the screen: its row and its columns.
struct Bar {
    std::int32_t row = 0;
    std::int32_t left = 0;
    std::int32_t right = 0; // exclusive
};

class WinVQProgramAScan : public SimulatedBoardProgramFixture {
protected:
    // New C-scan, layout 0 chosen, and the A-scan view drawn at least once.
    void openAScanView()
    {
        m_instance = openNewCScan();
        ASSERT_NE(nullptr, m_instance);
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            EXPECT_EQ(box.text.rfind("An internal error", 0), std::string::npos) << box.text;
        }
        m_index = m_instance->getInstanceSphereIndex();
        auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindAScan, 0));
        ASSERT_NE(nullptr, aScan);
        m_view = aScan->getAScanControl();
        ASSERT_NE(nullptr, m_view);
        send(ZENTVQSetting(m_index, ZENTVQInstanceSphere::indexViewBtn, unitPlain, 0u));
        ASSERT_TRUE(
            pumpUntil([&] { return m_view->getIsVisible() && m_view->getSampleMapping(0).screenSize.getdX() > 0; },
                std::chrono::seconds(30)));
        m_display = outside::display::getDisplay(0);
        ASSERT_NE(nullptr, m_display);
    }
    // The plot's place on the screen, as the last frame laid it out.
    ZENTPoint2 plotOrigin() const { return m_view->getAbsolutePosition(m_view->getSampleMapping(0).screenOrigin); }
    ZENTSize2 plotSize() const { return m_view->getSampleMapping(0).screenSize; }

    static std::uint32_t pixelAt(const Picture& picture, std::int32_t x, std::int32_t y)
    {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
            return 0;
        }
        return picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] & 0xFFFFFFu;
    }
    // Per column of the plot, how high the waveform's colour reaches above
    // the baseline (0 where the column holds none of it).
    std::vector<std::int32_t> waveformHeights(const Picture& picture) const
    {
        const ZENTPoint2 origin = plotOrigin();
        const ZENTSize2 size = plotSize();
        const std::uint32_t colour = m_view->getWaveformTable().getCentreColour() & 0xFFFFFFu;
        std::vector<std::int32_t> heights(std::size_t(std::max(size.getdX(), 0)), 0);
        const std::int32_t base = origin.getY() + size.getdY();
        for (std::int32_t c = 0; c < size.getdX(); ++c) {
            for (std::int32_t y = origin.getY(); y < base; ++y) {
                if (pixelAt(picture, origin.getX() + c, y) == colour) {
                    heights[std::size_t(c)] = base - y;
                    break;
                }
            }
        }
        return heights;
    }
    // Each channel within a few steps of the colour's: the bars are drawn
    // with smoothed edges, their middle row a step off the pure colour.
    static bool near(std::uint32_t pixel, std::uint32_t colour)
    {
        for (int shift : { 0, 8, 16 }) {
            const int a = int((pixel >> shift) & 0xFFu);
            const int b = int((colour >> shift) & 0xFFu);
            if (std::abs(a - b) > 8) {
                return false;
            }
        }
        return true;
    }
    // The longest horizontal run of a colour inside the plot.
    std::optional<Bar> longestRun(const Picture& picture, std::uint32_t colour) const
    {
        const ZENTPoint2 origin = plotOrigin();
        const ZENTSize2 size = plotSize();
        std::optional<Bar> best;
        for (std::int32_t y = origin.getY(); y < origin.getY() + size.getdY(); ++y) {
            std::int32_t start = -1;
            for (std::int32_t x = origin.getX(); x <= origin.getX() + size.getdX(); ++x) {
                const bool in = x < origin.getX() + size.getdX() && near(pixelAt(picture, x, y), colour);
                if (in && start < 0) {
                    start = x;
                } else if (!in && start >= 0) {
                    if (!best || x - start > best->right - best->left) {
                        best = Bar { y, start, x };
                    }
                    start = -1;
                }
            }
        }
        return best;
    }
    // The top left corners of the solid squares of a colour and size inside
    // the plot.
    std::vector<ZENTPoint2> squares(const Picture& picture, std::uint32_t colour, std::int32_t side) const
    {
        const ZENTPoint2 origin = plotOrigin();
        const ZENTSize2 size = plotSize();
        std::vector<ZENTPoint2> found;
        for (std::int32_t y = origin.getY(); y + side <= origin.getY() + size.getdY(); ++y) {
            for (std::int32_t x = origin.getX(); x + side <= origin.getX() + size.getdX(); ++x) {
                bool solid = true;
                for (std::int32_t dy = 0; solid && dy < side; ++dy) {
                    for (std::int32_t dx = 0; solid && dx < side; ++dx) {
                        solid = near(pixelAt(picture, x + dx, y + dy), colour);
                    }
                }
                if (solid) {
                    found.emplace_back(x, y);
                }
            }
        }
        return found;
    }
    // The topmost row of the plot that holds a run of at least length
    // pixels of exactly a colour, with the run.
    std::optional<Bar> topmostRun(const Picture& picture, std::uint32_t colour, std::int32_t length) const
    {
        const ZENTPoint2 origin = plotOrigin();
        const ZENTSize2 size = plotSize();
        for (std::int32_t y = origin.getY(); y < origin.getY() + size.getdY(); ++y) {
            std::int32_t start = -1;
            for (std::int32_t x = origin.getX(); x <= origin.getX() + size.getdX(); ++x) {
                const bool in = x < origin.getX() + size.getdX() && pixelAt(picture, x, y) == colour;
                if (in && start < 0) {
                    start = x;
                } else if (!in && start >= 0) {
                    if (x - start >= length) {
                        return Bar { y, start, x };
                    }
                    start = -1;
                }
            }
        }
        return std::nullopt;
    }
    // The highest row of the trace in the columns [left, right) of the plot,
    // its shaded sides included (a readout's marker may cover its centre);
    // -1 when they show none of it.
    std::int32_t traceTop(const Picture& picture, std::int32_t left, std::int32_t right) const
    {
        const auto isTrace = [](std::uint32_t pixel) {
            return ((pixel >> 8) & 0xFFu) >= 0x80u && ((pixel >> 16) & 0xFFu) <= 0x40u && (pixel & 0xFFu) <= 0x40u;
        };
        const ZENTPoint2 origin = plotOrigin();
        for (std::int32_t y = origin.getY(); y < origin.getY() + plotSize().getdY(); ++y) {
            for (std::int32_t x = left; x < right; ++x) {
                if (isTrace(pixelAt(picture, x, y))) {
                    return y;
                }
            }
        }
        return -1;
    }
    std::optional<Picture> capture() const { return m_display->capture(); }

    ZENTVQInstanceSphere* m_instance = nullptr;
    std::int32_t m_index = 0;
    ZENTVQAScanControl* m_view = nullptr;
    outside::display::Display* m_display = nullptr;
};

// Gate k's setting i (13 a gate from the first).
constexpr std::int32_t gateSetting(std::int32_t gate, std::int32_t i)
{
    return ZENTVQGatesSphere::firstGateIndex + ZENTVQGatesSphere::settingsPerGate * gate + i;
}
constexpr std::int32_t thresholdOfGate1 = gateSetting(1, 5);
constexpr std::int32_t unitSamples = 6;

TEST_F(WinVQProgramAScan, TheLiveAScanShowsTheTestPiecesInterfaceEchoAtItsColumn)
{
    openAScanView();
    if (HasFatalFailure()) {
        return;
    }
    // The interface echo lies at the same time on every element and at
    // every position of the virtual test piece.
    const std::uint64_t seed = simboard::SimBoardRegistry::getInstance().getSeed();
    const std::int32_t echoTime = simboard::testPieceEchoes(seed, 0, 0).front().time;
    std::vector<std::int32_t> heights;
    std::int32_t expectedColumn = 0;
    std::int32_t span = 0;
    // The first frames may show no A-scan yet: the check waits for one.
    const bool drawn = pumpUntil(
        [&] {
            const auto picture = capture();
            if (!picture) {
                return false;
            }
            const std::int32_t range = m_view->getSampleMapping(0).logicalSize.getdX();
            span = plotSize().getdY();
            expectedColumn = echoTime * plotSize().getdX() / std::max(range, 1);
            heights = waveformHeights(*picture);
            return !heights.empty() && *std::max_element(heights.begin(), heights.end()) > span / 2;
        },
        std::chrono::seconds(30));
    const std::string image = m_root + "/ascan.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 with the A-scan window: " << image << std::endl;
    ASSERT_TRUE(drawn) << "no waveform above half height";
    // The tallest column is the interface echo's, within two columns of the
    // place its time gives; far after the back wall only noise remains.
    const auto tallest = std::max_element(heights.begin(), heights.end()) - heights.begin();
    EXPECT_NEAR(double(expectedColumn), double(tallest), 2.0);
    const std::size_t quietFrom = std::size_t(expectedColumn) * 10;
    ASSERT_LT(quietFrom, heights.size());
    EXPECT_LT(*std::max_element(heights.begin() + std::ptrdiff_t(quietFrom), heights.end()), span / 10);
    closeProgram();
}

TEST_F(WinVQProgramAScan, DraggingGateOnesBarUpRaisesItsThreshold)
{
    openAScanView();
    if (HasFatalFailure()) {
        return;
    }
    const std::uint32_t red = ZENTVQAScanControl::gateColours[1];
    std::optional<Bar> bar;
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto picture = capture();
            bar = picture ? longestRun(*picture, red) : std::nullopt;
            return bar && bar->right - bar->left >= 8;
        },
        std::chrono::seconds(30)))
        << "gate 1's bar is not drawn";
    const double before = stored(m_index, thresholdOfGate1).getDouble();
    const std::int32_t lift = plotSize().getdY() / 5;
    const std::int32_t x = (bar->left + bar->right) / 2;
    namespace input = outside::display::headless;
    input::injectMove(outside::display::ScreenPoint { x, bar->row });
    pumpFor(std::chrono::milliseconds(200));
    input::injectButton(outside::display::MouseButton::left, true);
    pumpFor(std::chrono::milliseconds(200));
    for (std::int32_t step = 1; step <= 4; ++step) {
        input::injectMove(outside::display::ScreenPoint { x, bar->row - lift * step / 4 });
        pumpFor(std::chrono::milliseconds(100));
    }
    input::injectButton(outside::display::MouseButton::left, false);
    ASSERT_TRUE(
        pumpUntil([&] { return stored(m_index, thresholdOfGate1).getDouble() > before; }, std::chrono::seconds(20)))
        << "threshold stays at " << before;
    // The threshold (a fraction of full scale) rose by the dragged fraction
    // of the plot's height, and the bar is drawn at its new row.
    const double after = stored(m_index, thresholdOfGate1).getDouble();
    EXPECT_NEAR(double(lift) / plotSize().getdY(), after - before, 0.02) << before << " -> " << after;
    std::optional<Bar> moved;
    const bool redrawn = pumpUntil(
        [&] {
            const auto picture = capture();
            moved = picture ? longestRun(*picture, red) : std::nullopt;
            return moved && std::abs(moved->row - (bar->row - lift)) <= 2;
        },
        std::chrono::seconds(20));
    const std::string image = m_root + "/gate1.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 after the drag: " << image << std::endl;
    EXPECT_TRUE(redrawn) << "bar at row " << (moved ? moved->row : -1) << ", expected " << bar->row - lift;
    closeProgram();
}

TEST_F(WinVQProgramAScan, GateThreesBarFollowsItsStart)
{
    openAScanView();
    if (HasFatalFailure()) {
        return;
    }
    const std::uint32_t colour = ZENTVQAScanControl::gateColours[3];
    send(ZENTVQSetting(m_index, ZENTVQGatesSphere::indexActiveIndex, unitPlain, 3u));
    send(ZENTVQSetting(m_index, gateSetting(3, 0), unitPlain, true));
    // The bar drawn before the move stays on the screen until the render
    // thread has drawn the view again: the second bar counts only once it
    // has left the first one's place.
    const auto barAt = [&](std::uint32_t start, std::optional<Bar>& bar, const std::optional<Bar>& before) {
        send(ZENTVQSetting(m_index, gateSetting(3, 3), unitSamples, start));
        const std::uint32_t stored3 = stored(m_index, gateSetting(3, 3)).convert(unitSamples, false).getUnsignedLong();
        ZENTControlRR::waitForRenderPass(std::chrono::seconds(20));
        return pumpUntil(
            [&] {
                const auto picture = capture();
                bar = picture ? longestRun(*picture, colour) : std::nullopt;
                return stored3 == start && bar && bar->right - bar->left >= 4 && (!before || bar->left != before->left);
            },
            std::chrono::seconds(20));
    };
    std::optional<Bar> first;
    std::optional<Bar> second;
    const std::uint32_t range = std::uint32_t(m_view->getSampleMapping(0).logicalSize.getdX());
    ASSERT_TRUE(barAt(range / 4, first, std::nullopt)) << "gate 3's bar is not drawn at its first start";
    ASSERT_TRUE(barAt(range / 2, second, first)) << "gate 3's bar is not drawn at its second start";
    const std::string image = m_root + "/gate3.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 with gate 3 moved: " << image << std::endl;
    // A quarter of the range further on: a quarter of the plot's width.
    EXPECT_NEAR(plotSize().getdX() / 4.0, double(second->left - first->left), 2.0);
    EXPECT_NEAR(double(first->right - first->left), double(second->right - second->left), 1.0);
    closeProgram();
}

TEST_F(WinVQProgramAScan, TheChosenCustomTCGPointIsDrawnAsARedSquareAtItsDepth)
{
    openAScanView();
    if (HasFatalFailure()) {
        return;
    }
    send(ZENTVQSetting(m_index, ZENTVQTCGSphere::indexActiveState, unitPlain, 1u));
    const std::uint32_t range
        = stored(m_index, ZENTVQTCGSphere::indexRange).convert(unitSamples, false).getUnsignedLong();
    ASSERT_GT(range, 0u);
    send(ZENTVQSetting(m_index, ZENTVQTCGSphere::indexActiveIndex, unitPlain, 1u));
    send(ZENTVQSetting(m_index, ZENTVQTCGSphere::depthIndex(1), unitSamples, range * 3 / 4));
    ASSERT_EQ(
        range * 3 / 4, stored(m_index, ZENTVQTCGSphere::depthIndex(1)).convert(unitSamples, false).getUnsignedLong());
    using Point = ZENTVQCustomTCGSettingPointRenderObject;
    std::vector<ZENTPoint2> found;
    const bool drawn = pumpUntil(
        [&] {
            const auto picture = capture();
            found
                = picture ? squares(*picture, Point::selectedColour, Point::selectedSize) : std::vector<ZENTPoint2> {};
            return found.size() == 1;
        },
        std::chrono::seconds(20));
    const std::string image = m_root + "/tcg.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 with the custom TCG: " << image << std::endl;
    ASSERT_TRUE(drawn) << found.size() << " red squares";
    // The view's range and the TCG's are one: three quarters of the
    // range lie three quarters across the plot.
    const double centre = found.front().getX() + Point::selectedSize / 2.0 - plotOrigin().getX();
    EXPECT_NEAR(plotSize().getdX() * 0.75, centre, 3.0);
    closeProgram();
}

// Ctrl+S and Ctrl+I over the A-scan view, each file selector answered: a
// CSV of one line per sample of the shown A-scan and a BMP picture of the
// view at the export's size.
TEST_F(WinVQProgramAScan, CtrlSAndCtrlIOverTheViewWriteTheAScanAndItsPicture)
{
    openAScanView();
    if (HasFatalFailure()) {
        return;
    }
    const std::string folder = m_root + "/export";
    std::filesystem::create_directories(folder);
    namespace input = outside::display::headless;
    constexpr std::int32_t keyControl = 0x11;
    const auto press = [&](char key, const std::string& name) {
        outside::win::headless::scriptFileDialogAnswer(
            outside::win::FileDialogAnswer { outside::win::idOk, outside::path::toDriveForm(folder), { name }, 0 });
        input::injectFocus(true);
        m_view->setFocus();
        // The keys are read as their messages are handled: Ctrl is held
        // until the file is there.
        input::injectKeyDown(keyControl);
        input::injectKeyDown(key);
        input::injectKeyUp(key);
        const std::string file = folder + "/" + name;
        const bool written
            = pumpUntil([&] { return std::filesystem::exists(file) && std::filesystem::file_size(file) > 0; },
                std::chrono::seconds(20));
        input::injectKeyUp(keyControl);
        pumpFor(std::chrono::milliseconds(300));
        return written;
    };
    ASSERT_TRUE(press('S', "trace.csv"));
    std::ifstream csv(folder + "/trace.csv");
    std::size_t lines = 0;
    for (std::string line; std::getline(csv, line);) {
        ASSERT_FALSE(line.empty()) << "line " << lines;
        ++lines;
    }
    EXPECT_EQ(std::size_t(m_view->getSampleMapping(0).logicalSize.getdX()), lines);

    ASSERT_TRUE(press('I', "trace.bmp"));
    std::ifstream bmp(folder + "/trace.bmp", std::ios::binary);
    unsigned char header[26] = {};
    ASSERT_TRUE(bmp.read(reinterpret_cast<char*>(header), sizeof header));
    ASSERT_EQ('B', header[0]);
    ASSERT_EQ('M', header[1]);
    const auto field = [&](int at) {
        return std::int32_t(std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8
            | std::uint32_t(header[at + 2]) << 16 | std::uint32_t(header[at + 3]) << 24);
    };
    // One column a sample, no narrower than 512 and no wider than the
    // screen, with the view's margins; three quarters as high.
    const std::int32_t samples = m_view->getSampleMapping(0).logicalSize.getdX();
    const auto screen = capture();
    ASSERT_TRUE(screen.has_value());
    const std::int32_t plot = std::clamp(samples, 512, std::max(512, screen->width));
    EXPECT_EQ(m_view->getLeftMargin() + plot + m_view->getRightMargin(), field(18));
    EXPECT_EQ(plot * 3 / 4 + 2 * m_view->getVerticalMargin(), std::abs(field(22)));
    closeProgram();
}

// The A-scan sphere's tab chosen, a click on the upper arrow of the A-scan
// dialog's gain dial raises the shared gain by the dial's step of 1 dB, and
// the card gets a gain curve raised by it, code by code.
TEST_F(WinVQProgramAScan, TheGainDialsUpperArrowRaisesTheGainOnTheCard)
{
    openAScanView();
    if (HasFatalFailure()) {
        return;
    }
    constexpr std::int32_t indexSelectAScanSphere = 69955;
    constexpr std::int32_t indexSharedGain = 172;
    constexpr std::int32_t indexAScanGain = 2433;
    send(ZENTVQSetting(m_index, indexSelectAScanSphere, messageUnit, true));
    auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindAScan, 0));
    ASSERT_NE(nullptr, aScan);
    auto* board = dynamic_cast<ZENTTarnelBoard*>(m_instance->getDataSource());
    ASSERT_NE(nullptr, board);
    ZENTTextDialArrows* gain = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        ZENTVQControlDialog* dialog = aScan->getControlDialog();
        gain = dialog == nullptr ? nullptr : dynamic_cast<ZENTTextDialArrows*>(dialog->findWidget(indexAScanGain));
        return gain != nullptr && gain->getUpperArrow() != nullptr && gain->getIsVisible();
    })) << "no gain dial in the A-scan dialog";
    const double gainBefore = stored(m_index, indexSharedGain).getDouble();
    const CardTCG curveBefore = cardTCG(board->getCardIndex());
    ASSERT_FALSE(curveBefore.codes.empty());

    clickOn(gain->getUpperArrow());
    ASSERT_TRUE(
        pumpUntil([&] { return stored(m_index, indexSharedGain).getDouble() > gainBefore; }, std::chrono::seconds(20)))
        << "gain stays at " << gainBefore;
    EXPECT_NEAR(gainBefore + 1.0, stored(m_index, indexSharedGain).getDouble(), 1e-9);
    CardTCG curveAfter;
    ASSERT_TRUE(pumpUntil(
        [&] {
            curveAfter = cardTCG(board->getCardIndex());
            return curveAfter.loads > curveBefore.loads;
        },
        std::chrono::seconds(20)));
    ASSERT_EQ(curveBefore.codes.size(), curveAfter.codes.size());
    for (std::size_t i = 0; i < curveAfter.codes.size(); ++i) {
        ASSERT_GT(curveAfter.codes[i], curveBefore.codes[i]) << "code " << i;
    }
    const std::string image = m_root + "/gain.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 after the gain step: " << image << std::endl;
    closeProgram();
}

// The receiver follows the gain: 6 dB more doubles the back wall's echo in
// gate 2's readout of the live A-scan (within the card's steps of 80/255
// dB), well below full scale. The trace is drawn up to the echo's peak as
// the readout gives it, within a pixel, before and after, and wherever among
// its column's samples the peak falls.
TEST_F(WinVQProgramAScan, SixDecibelsMoreGainDoubleTheEchoInTheGateReadoutAndTheTraceReachesIt)
{
    openAScanView();
    if (HasFatalFailure()) {
        return;
    }
    constexpr std::int32_t indexSharedGain = 172;
    constexpr std::int32_t unitDecibels = 10;
    auto* board = dynamic_cast<ZENTTarnelBoard*>(m_instance->getDataSource());
    ASSERT_NE(nullptr, board);
    // Without noise the back wall the A-scan's element sees reads the same
    // at every position off the flaw.
    simboard::SimBoardAcquisition& acquisition = zenttn::getCard(std::int32_t(board->getCardIndex()))->getAcquisition();
    acquisition.setNoise(0);
    // What gate 2's readout shows: the label the frame draws from the gate
    // it evaluated (none: -1).
    std::string label;
    const auto backWall = [&] {
        ZENTVQControlRR::Lock lock;
        ZENTGate* gate = nullptr;
        if (!m_view->getGates()->getGate(2, gate) || gate == nullptr || !gate->getIsValid()
            || !gate->getAmplitudeFound()) {
            return -1;
        }
        m_view->getGateLabel(2, true, gate->getAmplitude(), false, false).toStdString(label);
        return std::int32_t(gate->getAmplitude());
    };
    // The back wall's echo, not the flaw's shadow of it.
    std::int32_t before = -1;
    ASSERT_TRUE(pumpUntil([&] {
        before = backWall();
        return before >= 800;
    })) << "gate 2 reads "
        << before;

    // One frame's picture holds both the trace and gate 2's peak line, which
    // the readout draws across the gate at the echo's amplitude.
    const std::uint32_t peakColour = ZENTVQAScanControl::markerColour(ZENTVQAScanControl::gateColours[2]) & 0xFFFFFFu;
    int shots = 0;
    const auto traceMeetsThePeakLine = [&](const std::string& when) {
        std::optional<Bar> peak;
        std::int32_t top = -1;
        const bool seen = pumpUntil([&] {
            const auto picture = capture();
            peak = picture ? topmostRun(*picture, peakColour, 4) : std::nullopt;
            top = peak ? traceTop(*picture, peak->left, peak->right) : -1;
            return top >= 0;
        });
        const std::string image = m_root + "/gate2-peak-" + std::to_string(++shots) + ".bmp";
        EXPECT_TRUE(outside::display::saveSnapshot(0, image));
        std::cout << "display 0 with gate 2's echo " << when << ": " << image << std::endl;
        ASSERT_TRUE(seen) << "no peak line of gate 2 over the trace " << when;
        EXPECT_NEAR(double(peak->row), double(top), 1.0) << when << ", " << label;
    };
    // Whichever sample of its column the echo's peak falls on: the record
    // moved on by one sample at a time.
    constexpr std::int32_t indexSharedDelay = 175;
    for (std::uint32_t delay = 1; delay <= 5; ++delay) {
        send(ZENTVQSetting(m_index, indexSharedDelay, unitSamples, delay));
        ASSERT_EQ(delay, stored(m_index, indexSharedDelay).convert(unitSamples, false).getUnsignedLong());
        ZENTControlRR::waitForRenderPass(std::chrono::seconds(20));
        pumpFor(std::chrono::milliseconds(100));
        traceMeetsThePeakLine("at a delay of " + std::to_string(delay) + " samples");
    }
    send(ZENTVQSetting(m_index, indexSharedDelay, unitSamples, 0u));
    traceMeetsThePeakLine("before");

    const double gain = stored(m_index, indexSharedGain).convert(unitDecibels, false).getDouble();
    send(ZENTVQSetting(m_index, indexSharedGain, unitDecibels, gain + 6.0));
    std::int32_t after = -1;
    ASSERT_TRUE(pumpUntil(
        [&] {
            after = backWall();
            return after > before * 3 / 2;
        },
        std::chrono::seconds(20)))
        << "gate 2 stays at " << after << " from " << before;
    // The card's steps leave the ratio within 4 % of two.
    EXPECT_NEAR(2.0, double(after) / double(before), 0.08) << label;
    EXPECT_LT(after, 2047);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%4.2f%%", double(after) * 100.0 / 2047.0);
    EXPECT_NE(std::string::npos, label.find(percent)) << label;
    traceMeetsThePeakLine("after");
    acquisition.setNoise(6);
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
