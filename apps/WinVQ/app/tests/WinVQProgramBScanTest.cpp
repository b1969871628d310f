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
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t unitPlain = 1;

class WinVQProgramBScan : public SimulatedBoardProgramFixture {
protected:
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
    // The C-scan windows the layout shows are hidden first, so that the
    // window is measured against the background rather than against views
    // that look alike.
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
    const auto before = display->capture();
    ASSERT_TRUE(before.has_value());
    ZENTVQChildWindow* window = bScan->getChildWindow(0);
    window->setIsVisible(true);
    pumpFor(std::chrono::milliseconds(500));
    const auto after = display->capture();
    ASSERT_TRUE(after.has_value());
    const std::string image = m_root + "/bscan-window.bmp";
    ASSERT_TRUE(outside::display::saveSnapshot(0, image));
    std::cout << "display 0 with the B-scan window: " << image << std::endl;
    const ZENTPoint2 origin = window->getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTSize2 size = window->getWindowSize();
    const std::uint32_t area = std::uint32_t(size.getdX()) * std::uint32_t(size.getdY());
    ASSERT_GT(area, 0u);
    // Most of a B-scan of the test piece is quiet material in the table's
    // darkest colours; the frame, the echoes and the noise above them change
    // well over a tenth of the place.
    EXPECT_GT(changedPixels(*before, *after, origin, size), area / 10);

    closeProgram();
}

TEST_F(WinVQProgramBScan, ASlot00OptionRebuildsTheBScanTableThroughTheApplicationAndTheColourMapTakesIt)
{
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    const std::int32_t index = instance->getInstanceSphereIndex();
    auto* bScan = dynamic_cast<ZENTVQBScanSphere*>(instance->getSphere(ZENTVQInstanceSphere::kindBScan, 0));
    ASSERT_NE(nullptr, bScan);
    ZENTVQBScanControl* view = bScan->getBScanControl();
    ASSERT_NE(nullptr, view);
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

} // namespace
