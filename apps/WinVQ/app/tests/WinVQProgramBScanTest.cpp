// The B-scan and colour-map spheres in the whole program: the application
// started in-process as main() starts it, on the headless display and one
// simulated board, logged on automatically. New C-scan builds both spheres
// over the board; the B-scan window, once shown, is on display 0; a
// committed colour-map option of slot 00 reaches the B-scan view, whose
// table the application rebuilds from the posted request, and the colour
// map takes it.
#include "ScriptedUserSupport.h"

#include "ZENTGenericDataSource.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include "Display.h"
#include "OutsidePath.h"
#include "PixelBuffer.h"
#include "PointerInput.h"
#include "SimBoardAcquisition.h"
#include "SimBoardRegistry.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t unitPlain = 1;

class WinVQProgramBScan : public SimulatedBoardProgramFixture {
protected:
    // New C-scan and the view of its B-scan sphere; null when either is
    // missing.
    ZENTVQBScanControl* openBScanView()
    {
        m_instance = openNewCScan();
        auto* bScan = m_instance == nullptr
            ? nullptr
            : dynamic_cast<ZENTVQBScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindBScan, 0));
        return bScan == nullptr ? nullptr : bScan->getBScanControl();
    }
    // The pixels of display 0 inside a rectangle that differ from another
    // capture's.
    static std::uint32_t changedPixels(const outside::display::Display::Picture& before,
        const outside::display::Display::Picture& after, const ZENTPoint2& origin, const ZENTSize2& size)
    {
        std::uint32_t changed = 0;
        for (std::int32_t y = std::max(0, origin.getY()); y < std::min(after.height, origin.getY() + size.getdY());
             ++y) {
            for (std::int32_t x = std::max(0, origin.getX()); x < std::min(after.width, origin.getX() + size.getdX());
                 ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(after.width) + std::size_t(x);
                changed += (after.pixels[at] & 0xFFFFFFu) != (before.pixels[at] & 0xFFFFFFu) ? 1u : 0u;
            }
        }
        return changed;
    }

    // Paints a box of the display's framebuffer (32 bits a pixel) in one
    // colour, as a surface's direct access would.
    static void paintScreen(
        outside::display::Display& display, const ZENTPoint2& origin, const ZENTSize2& size, std::uint32_t colour)
    {
        const std::shared_ptr<outside::display::PixelBuffer> screen = display.getFramebuffer();
        ASSERT_NE(nullptr, screen);
        ASSERT_EQ(32, screen->getBitsPerPixel());
        std::lock_guard<std::mutex> lock(screen->getMutex());
        for (std::int32_t y = std::max(0, origin.getY()); y < std::min(screen->getHeight(), origin.getY() + size.getdY());
             ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(screen->getRow(y));
            for (std::int32_t x = std::max(0, origin.getX());
                 x < std::min(screen->getWidth(), origin.getX() + size.getdX()); ++x) {
                row[x] = colour;
            }
        }
        screen->markChanged();
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
};

TEST_F(WinVQProgramBScan, NewCScanBuildsTheBScanAndColourMapSpheresAndShowsTheBScanWindow)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
        EXPECT_EQ(box.text.rfind("An internal error", 0), std::string::npos) << box.text;
    }
    auto* bScan = dynamic_cast<ZENTVQBScanSphere*>(instance->getSphere(ZENTVQInstanceSphere::kindBScan, 0));
    ASSERT_NE(nullptr, bScan);
    auto* colourMap = dynamic_cast<ZENTVQColourMapSphere*>(instance->getSphere(ZENTVQInstanceSphere::kindColourMap, 0));
    ASSERT_NE(nullptr, colourMap);
    ZENTVQBScanControl* view = bScan->getBScanControl();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(static_cast<ZENTBScanDataSource*>(instance->getDataSource()), view->getBScanDataSource());
    EXPECT_NE(nullptr, colourMap->getColourBarControl());
    EXPECT_NE(nullptr, colourMap->getCMapEditControl());

    // Shown, the B-scan window stands on display 0 where it was placed.
    // The C-scan windows the layout shows are hidden first, and the place
    // where the B-scan window will stand is painted in a colour no view
    // uses, so that the window is measured against that rather than against
    // what the views that look alike left on the screen.
    if (ZENTVQSphere* cScan = instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0)) {
        for (std::uint32_t i = 0; i < cScan->getNumberOfChildWindows(); ++i) {
            if (ZENTVQChildWindow* shown = cScan->getChildWindow(i)) {
                shown->setIsVisible(false);
            }
        }
    }
    outside::display::Display* display = outside::display::getDisplay(0);
    ASSERT_NE(nullptr, display);
    pumpFor(std::chrono::milliseconds(300));
    ZENTVQChildWindow* window = bScan->getChildWindow(0);
    const ZENTPoint2 origin = window->getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTSize2 size = window->getWindowSize();
    const std::uint32_t area = std::uint32_t(size.getdX()) * std::uint32_t(size.getdY());
    ASSERT_GT(area, 0u);
    paintScreen(*display, origin, size, 0xFFFF00FFu);
    const auto before = display->capture();
    ASSERT_TRUE(before.has_value());
    window->setIsVisible(true);
    // Most of a B-scan of the test piece is quiet material in the table's
    // darkest colours; the frame, the echoes and the noise above them change
    // well over a tenth of the place. On a loaded machine the first frame
    // can take a while, so the screen is watched until it comes.
    std::uint32_t changed = 0;
    pumpUntil(
        [&] {
            const auto after = display->capture();
            changed = after.has_value() ? changedPixels(*before, *after, origin, size) : 0;
            return changed > area / 10;
        },
        std::chrono::seconds(30));
    const std::string image = m_root + "/bscan-window.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 with the B-scan window: " << image << std::endl;
    EXPECT_GT(changed, area / 10);

    closeProgram();
}

TEST_F(WinVQProgramBScan, ASlot00OptionRebuildsTheBScanTableThroughTheApplicationAndTheColourMapTakesIt)
{
    ZENTVQBScanControl* view = openBScanView();
    ASSERT_NE(nullptr, view);
    const std::int32_t index = m_instance->getInstanceSphereIndex();
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    ASSERT_GT(library->getNumberOfColourMaps(), 0u);
    const std::uint32_t map = library->getNumberOfColourMaps() - 1;

    // The B-scan view is the colour-map view (view number 1).
    send(ZENTVQSetting(index, 181, unitPlain, 0u)); // Shared.ColourMapView
    send(ZENTVQSetting(index, 187, unitPlain, map)); // Shared.CMOScheme00
    EXPECT_EQ(map, stored(index, 2499).getUnsignedLong());
    ASSERT_TRUE(pumpUntil([&] { return !view->getIsRebuildPending() && view->getColourLUT() != nullptr; }));
    EXPECT_EQ(library->getColourMapName(map), view->getColourMapName());
    // The new table is the B-scan's and, through the mirror, the colour
    // map's, whose colour bar draws it.
    ZENTColourLUT* table = view->getColourLUT();
    EXPECT_EQ(table, stored(index, 2509).getKind12());
    EXPECT_EQ(table, stored(index, 68026).getKind12());

    closeProgram();
}

// The live B-scan of the test piece: the column of the interface echo
// (a strong echo on every element) is drawn in the table's colours of
// strong samples, a column far after the back wall in those of weak ones;
// Ctrl+S on the view writes the last B-scan as one CSV line per sample,
// whose strongest line on each element is the interface echo's.
TEST_F(WinVQProgramBScan, TheInterfaceEchoIsDrawnInTheTablesStrongColoursAndCtrlSWritesOneLinePerSample)
{
    ZENTVQBScanControl* view = openBScanView();
    ASSERT_NE(nullptr, view);
    const std::int32_t index = m_instance->getInstanceSphereIndex();
    // Layout 0 shows the B-scan window under the A-scan's.
    send(ZENTVQSetting(index, ZENTVQInstanceSphere::indexViewBtn, unitPlain, 0u));
    ASSERT_TRUE(pumpUntil(
        [&] {
            return view->getIsVisible() && view->getColourLUT() != nullptr
                && view->getSampleMapping(0).screenSize.getdX() > 0 && view->getSampleMapping(0).screenSize.getdY() > 0;
        },
        std::chrono::seconds(30)));
    outside::display::Display* display = outside::display::getDisplay(0);
    ASSERT_NE(nullptr, display);

    const std::uint64_t seed = simboard::SimBoardRegistry::getInstance().getSeed();
    const std::vector<simboard::SimEcho> echoes = simboard::testPieceEchoes(seed, 0, 0);
    const std::int32_t echoTime = echoes.front().time;
    const std::int32_t echoPeak = echoes.front().amplitude;
    const auto* table = dynamic_cast<const ZENTVQBoundedColourLUT*>(view->getColourLUT());
    ASSERT_NE(nullptr, table);
    std::set<std::uint32_t> strong;
    std::set<std::uint32_t> weak;
    for (std::int32_t v = echoPeak / 2; v <= 2047; ++v) {
        strong.insert(table->getColourForValue(v) & 0xFFFFFFu);
    }
    for (std::int32_t v = -echoPeak / 8; v <= echoPeak / 8; ++v) {
        weak.insert(table->getColourForValue(v) & 0xFFFFFFu);
    }
    // The share of a column's rows whose colour is in a set.
    const auto share = [&](const outside::display::Display::Picture& picture, std::int32_t sample,
                           const std::set<std::uint32_t>& colours) {
        const auto& m = view->getSampleMapping(0);
        const ZENTPoint2 origin = view->getAbsolutePosition(m.screenOrigin);
        const std::int32_t x = origin.getX()
            + std::int32_t((double(sample - m.logicalOrigin.getX()) + 0.5) * m.screenSize.getdX()
                / std::max(m.logicalSize.getdX(), 1));
        std::uint32_t in = 0;
        for (std::int32_t y = origin.getY(); y < origin.getY() + m.screenSize.getdY(); ++y) {
            const std::size_t at = std::size_t(y) * std::size_t(picture.width) + std::size_t(x);
            in += colours.count(picture.pixels[at] & 0xFFFFFFu) != 0 ? 1u : 0u;
        }
        return double(in) / m.screenSize.getdY();
    };
    const std::int32_t quietSample = echoes.back().time * 3;
    ASSERT_LT(quietSample, view->getSampleMapping(0).logicalOrigin.getX() + view->getSampleMapping(0).logicalSize.getdX());
    double echoShare = 0.0;
    double quietShare = 0.0;
    const bool drawn = pumpUntil(
        [&] {
            const auto picture = display->capture();
            if (!picture) {
                return false;
            }
            echoShare = share(*picture, echoTime, strong);
            quietShare = share(*picture, quietSample, weak);
            return echoShare > 0.9 && quietShare > 0.9;
        },
        std::chrono::seconds(30));
    const std::string image = m_root + "/bscan-echo.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 with the live B-scan: " << image << std::endl;
    EXPECT_TRUE(drawn) << "interface column " << echoShare << " strong, quiet column " << quietShare << " weak";

    // Ctrl+S, the file selector answered.
    const std::string folder = m_root + "/csv";
    std::filesystem::create_directories(folder);
    outside::win::headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, outside::path::toDriveForm(folder), { "live.csv" }, 0 });
    namespace input = outside::display::headless;
    input::injectFocus(true);
    view->setFocus();
    // The keys are read as their messages are handled: Ctrl is held until
    // the file is there.
    constexpr std::int32_t keyControl = 0x11;
    input::injectKeyDown(keyControl);
    input::injectKeyDown('S');
    input::injectKeyUp('S');
    const std::string file = folder + "/live.csv";
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(file) && std::filesystem::file_size(file) > 0; },
        std::chrono::seconds(20)))
        << outside::win::headless::takeFileDialogRecords().size() << " file dialogs, "
        << std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()) << " files";
    pumpFor(std::chrono::milliseconds(300));
    std::ifstream in(file);
    std::vector<std::vector<double>> lines;
    for (std::string line; std::getline(in, line);) {
        std::vector<double> values;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) {
            values.push_back(std::stod(field));
        }
        lines.push_back(std::move(values));
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::size_t(view->getSampleMapping(0).logicalSize.getdX()), lines.size());
    // On every element the strongest sample is the interface echo's.
    const std::size_t elements = lines.front().size();
    ASSERT_GT(elements, 0u);
    for (std::size_t a = 0; a < elements; ++a) {
        std::size_t strongest = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(elements, lines[i].size()) << "line " << i;
            if (std::abs(lines[i][a]) > std::abs(lines[strongest][a])) {
                strongest = i;
            }
        }
        EXPECT_NEAR(double(echoTime), double(strongest), 3.0) << "element " << a;
    }

    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
