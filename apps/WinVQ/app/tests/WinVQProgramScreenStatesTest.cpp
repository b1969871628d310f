// What the screen shows through the states of a scan, in the whole program:
// the application started in-process on the headless display and one
// simulated board, a New C-scan open, the operator visiting the dialogs'
// tabs, scanning briefly, fitting the views and going online again.
//
// A locked value box (during the scan and offline after it) shows its value
// as plainly as a live one; the colour bar beside the views always shows
// the table and the whole threshold range of the shown view it belongs to,
// and each C-scan view its own bar; once online again, the live views show
// nothing of the finished scan's overlay.
#include "CScanSetFileSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTEditBox.h"
#include "ZENTTextDialArrows.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapBarLineRenderObject.h"
#include "ZENTVQColourMapBarRectangleRenderObject.h"
#include "ZENTVQColourMapBarRenderObjectMouseArbitrator.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQImageViewport.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLUTColourBarControl.h"

#include "Display.h"
#include "OutsidePath.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;
using Picture = outside::display::Display::Picture;

constexpr std::int32_t unitPlain = 1;
constexpr std::uint32_t keyF12 = 0x7B;
constexpr std::int32_t stateIdle = 0;
constexpr std::int32_t stateScanning = 4;
constexpr std::int32_t indexSelectAScanSphere = 69955;
constexpr std::int32_t indexSelectCScanSphere = 69957;
constexpr std::int32_t indexFitViewXY = 3014;
constexpr std::int32_t indexFitViewX = 3016;
constexpr std::int32_t indexFitViewY = 3017;
// The layout buttons: Layout 0 (A-scan, B-scan and a C-scan), ABC-Scan
// (four C-scan views) and C-Scan (one).
constexpr std::uint32_t layoutZero = 0;
constexpr std::uint32_t layoutABCScan = 3;
constexpr std::uint32_t layoutCScan = 5;
constexpr std::uint32_t white = 0xFFFFFFu;
constexpr std::uint32_t black = 0x000000u;

std::uint32_t pixelAt(const Picture& picture, std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
        return black;
    }
    return picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] & 0xFFFFFFu;
}

// The pixels of a gizmo's place on the screen that hold the colour.
std::int32_t pixelsOf(const Picture& picture, ZENTGizmo& gizmo, std::uint32_t colour)
{
    const ZENTPoint2 origin = gizmo.getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTSize2 size = gizmo.getSize();
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < size.getdY(); ++y) {
        for (std::int32_t x = 0; x < size.getdX(); ++x) {
            count += pixelAt(picture, origin.getX() + x, origin.getY() + y) == colour ? 1 : 0;
        }
    }
    return count;
}

class WinVQProgramScreenStates : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        std::filesystem::create_directory_symlink(builtProgramFolder() / "colour_maps", m_program + "/colour_maps");
    }
    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        SimulatedBoardProgramFixture::TearDown();
    }

    bool open()
    {
        m_instance = openNewCScan();
        if (m_instance == nullptr) {
            return false;
        }
        m_index = m_instance->getInstanceSphereIndex();
        m_cScan = dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(Instance::kindCScan, 0));
        m_colourMap = dynamic_cast<ZENTVQColourMapSphere*>(m_instance->getSphere(Instance::kindColourMap, 0));
        return m_cScan != nullptr && m_colourMap != nullptr && m_colourMap->getColourBarControl() != nullptr;
    }

    std::int32_t scanState() const
    {
        return std::int32_t(stored(m_index, Instance::indexCScanStateMirror).getAsLong());
    }

    // The dial of a sphere's dialog bound to index, once it shows.
    ZENTTextDialArrows* dialOf(std::int32_t selectSetting, std::uint32_t kind, std::int32_t index)
    {
        send(ZENTVQSetting(m_index, selectSetting, messageUnit, true));
        ZENTTextDialArrows* dial = nullptr;
        pumpUntil([&] {
            ZENTVQSphere* sphere = m_instance->getSphere(kind, 0);
            ZENTVQControlDialog* dialog = sphere == nullptr ? nullptr : sphere->getControlDialog();
            dial = dialog == nullptr ? nullptr : dynamic_cast<ZENTTextDialArrows*>(dialog->findWidget(index));
            return dial != nullptr && dial->getIsVisible() && dial->getEditBox() != nullptr;
        });
        return dial;
    }

    static std::optional<Picture> capture() { return outside::display::getDisplay(0)->capture(); }

    // Delivers messages until a capture of the screen passes the check
    // (empty text) or the time is up; the last fault.
    std::string waitForScreen(const std::function<std::string(const Picture&)>& check,
        std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::string fault = "no screen";
        pumpUntil(
            [&] {
                const std::optional<Picture> screen = capture();
                fault = screen.has_value() ? check(*screen) : "no screen";
                return fault.empty();
            },
            limit);
        return fault;
    }

    // The white glyph pixels of the dial's value box once it shows a value.
    std::int32_t liveGlyphs(ZENTTextDialArrows* dial)
    {
        std::int32_t glyphs = 0;
        const std::string fault = waitForScreen([&](const Picture& screen) {
            glyphs = pixelsOf(screen, *dial->getEditBox(), white);
            return glyphs > 20 ? std::string() : "the live box shows no value";
        });
        EXPECT_EQ("", fault);
        return glyphs;
    }

    // A locked dial's box: greyed, and its value as plain as the live one.
    void expectReadableWhileLocked(ZENTTextDialArrows* dial, std::int32_t live, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_NE(nullptr, dial);
        EXPECT_TRUE(dial->getIsDisabled() || dial->getEditBox()->getIsGreyed());
        std::int32_t glyphs = 0;
        const std::string fault = waitForScreen([&](const Picture& screen) {
            glyphs = pixelsOf(screen, *dial->getEditBox(), white);
            if (pixelsOf(screen, *dial->getEditBox(), ZENTControl::disabledHatchColour & 0xFFFFFFu) == 0) {
                return std::string("the box is not greyed");
            }
            return glyphs * 10 >= live * 8 ? std::string() : "the greying covers the value";
        });
        EXPECT_EQ("", fault) << glyphs << " glyph pixels locked, " << live << " live";
    }

    void startScan()
    {
        setUpShortTimedScan(m_index);
        outside::display::headless::injectKey(std::int32_t(keyF12));
        ASSERT_TRUE(pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(120))) << scanState();
    }
    void stopScan()
    {
        outside::display::headless::injectKey(std::int32_t(keyF12));
        ASSERT_TRUE(pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(120))) << scanState();
    }

    // The shown C-scan view the colour-map view setting names; null when it
    // names none.
    ZENTVQCScanControl* colourMapView() const
    {
        const std::int32_t view = std::int32_t(stored(m_index, ZENTVQCScanSphere::indexColourMapView).getAsLong()) - 1;
        if (view < 0 || view > 3) {
            return nullptr;
        }
        ZENTVQCScanControl* control = m_cScan->getCScanControl(std::uint32_t(view));
        return control != nullptr && !control->getIsFrozen() ? control : nullptr;
    }

    // Empty when the colour bar beside the views shows the colour-map
    // view's table over a window holding its whole threshold range, on the
    // screen: the bar's middle column runs through the table's colours from
    // its lowest to its highest value.
    std::string bigBarFault(const Picture& screen) const
    {
        ZENTVQCScanControl* view = colourMapView();
        if (view == nullptr) {
            return "the colour bar belongs to no shown C-scan view";
        }
        ZENTVQLUTColourBarControl& bar = *m_colourMap->getColourBarControl();
        ZENTVQColourMapBarRectangleRenderObject* rectangle = bar.getArbitrator()->getRectangle();
        const ZENTVQBoundedColourLUT* table = view->getColourLUT();
        if (table == nullptr || rectangle->getColourTable() != table) {
            return "the colour bar has another table than its view";
        }
        double minimum = 0;
        double maximum = 0;
        rectangle->getVisibleRange(minimum, maximum);
        const auto& edge = rectangle->getEdge(ZENTVQColourMapBarLineRenderObject::roleLower);
        // Within the window's rounding (a 16-bit place of its middle).
        const double slack = (maximum - minimum) / 1000.0;
        if (!(minimum <= edge.getLowerThreshold() + slack && maximum >= edge.getUpperThreshold() - slack)) {
            std::ostringstream text;
            text << "the bar shows " << minimum << " to " << maximum << " of a map from " << edge.getLowerThreshold()
                 << " to " << edge.getUpperThreshold();
            return text.str();
        }
        // The band's column: colours of both ends of the table (its first
        // and last hundredth) there, and no row black.
        const ZENTPoint2 origin = bar.getAbsolutePosition(ZENTPoint2(0, 0));
        const std::int32_t x = origin.getX() + bar.getSize().getdX() / 4;
        const std::int32_t lo = table->getLowerBound();
        const std::int32_t hi = table->getUpperBound();
        const std::int32_t part = std::max(1, (hi - lo) / 100);
        std::set<std::uint32_t> lowest;
        std::set<std::uint32_t> highest;
        for (std::int32_t value = 0; value <= part; ++value) {
            lowest.insert(table->getColourForValue(lo + value) & 0xFFFFFFu);
            highest.insert(table->getColourForValue(hi - value) & 0xFFFFFFu);
        }
        bool low = false;
        bool high = false;
        for (std::int32_t y = origin.getY() + 2; y < origin.getY() + bar.getSize().getdY() - 2; ++y) {
            const std::uint32_t shown = pixelAt(screen, x, y);
            if (shown == black) {
                return "a black row in the colour bar";
            }
            low = low || lowest.count(shown) != 0;
            high = high || highest.count(shown) != 0;
        }
        return low && high ? std::string() : "the colour bar lacks an end of its map";
    }

    // Empty when every shown C-scan view draws its own colour bar in its
    // right margin: the table's colours down the bar's column.
    std::string ownBarsFault(const Picture& screen) const
    {
        for (std::uint32_t v = 0; v < 4; ++v) {
            ZENTVQCScanControl* view = m_cScan->getCScanControl(v);
            if (view == nullptr || view->getIsFrozen() || !view->getIsVisible()) {
                continue;
            }
            const ZENTVQBoundedColourLUT* table = view->getColourLUT();
            if (table == nullptr) {
                return "a view without a table";
            }
            const ZENTPoint2 origin = view->getAbsolutePosition(ZENTPoint2(0, 0));
            const std::int32_t right = origin.getX() + view->getSize().getdX();
            const std::int32_t x = right - view->getRightMargin() / 2;
            const std::int32_t top = origin.getY() + view->getSize().getdY() / 4;
            std::int32_t coloured = 0;
            for (std::int32_t y = top; y < top + view->getSize().getdY() / 2; ++y) {
                coloured += pixelAt(screen, x, y) != black ? 1 : 0;
            }
            if (coloured < view->getSize().getdY() / 4) {
                return "view " + std::to_string(v + 1) + " has no colour bar";
            }
        }
        return {};
    }

    Instance* m_instance = nullptr;
    std::int32_t m_index = 0;
    ZENTVQCScanSphere* m_cScan = nullptr;
    ZENTVQColourMapSphere* m_colourMap = nullptr;
};

TEST_F(WinVQProgramScreenStates, LockedBoxesShowTheirValuesAsPlainlyAsLiveOnes)
{
    ASSERT_TRUE(open());
    ZENTTextDialArrows* gain = dialOf(indexSelectAScanSphere, Instance::kindAScan, ZENTVQAScanSphere::indexGain);
    ASSERT_NE(nullptr, gain);
    const std::int32_t liveGain = liveGlyphs(gain);
    ZENTTextDialArrows* length = dialOf(indexSelectCScanSphere, Instance::kindCScan, ZENTVQCScanSphere::indexLength);
    ASSERT_NE(nullptr, length);
    const std::int32_t liveLength = liveGlyphs(length);
    EXPECT_FALSE(length->getEditBox()->getIsGreyed());

    ASSERT_NO_FATAL_FAILURE(startScan());
    expectReadableWhileLocked(length, liveLength, "Length during the scan");
    ASSERT_NO_FATAL_FAILURE(stopScan());
    expectReadableWhileLocked(length, liveLength, "Length offline after the scan");
    gain = dialOf(indexSelectAScanSphere, Instance::kindAScan, ZENTVQAScanSphere::indexGain);
    expectReadableWhileLocked(gain, liveGain, "Gain offline after the scan");
}

TEST_F(WinVQProgramScreenStates, TheColourBarsShowTheirViewsMapsInEveryLayoutAndState)
{
    ASSERT_TRUE(open());
    // Before Go the A-scan tab is visited, then the C-scan tab.
    send(ZENTVQSetting(m_index, indexSelectAScanSphere, messageUnit, true));
    send(ZENTVQSetting(m_index, indexSelectCScanSphere, messageUnit, true));
    ASSERT_NO_FATAL_FAILURE(startScan());
    EXPECT_EQ("", waitForScreen([&](const Picture& s) { return bigBarFault(s); })) << "during the scan";
    ASSERT_NO_FATAL_FAILURE(stopScan());
    EXPECT_EQ("", waitForScreen([&](const Picture& s) { return bigBarFault(s) + ownBarsFault(s); }))
        << "after the scan";

    // Each fit after a wider image, and the automatic map.
    for (const std::int32_t fit : { indexFitViewXY, indexFitViewY }) {
        SCOPED_TRACE(fit);
        send(ZENTVQSetting(m_index, indexFitViewX, messageUnit, true));
        send(ZENTVQSetting(m_index, fit, messageUnit, true));
        EXPECT_EQ("", waitForScreen([&](const Picture& s) { return ownBarsFault(s) + bigBarFault(s); }));
    }
    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexAutoSetColourMap, messageUnit, true));
    EXPECT_EQ("", waitForScreen([&](const Picture& s) { return ownBarsFault(s) + bigBarFault(s); }))
        << "after Auto map";

    // View 1 switched to time of flight: the bar takes its new table.
    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexFirstViewGroup, unitPlain, 1u));
    EXPECT_EQ("", waitForScreen([&](const Picture& s) { return bigBarFault(s); })) << "after time of flight";

    for (const std::uint32_t layout : { layoutCScan, layoutZero, layoutABCScan }) {
        SCOPED_TRACE(layout);
        send(ZENTVQSetting(m_index, Instance::indexViewBtn, unitPlain, layout));
        EXPECT_EQ("", waitForScreen([&](const Picture& s) { return bigBarFault(s) + ownBarsFault(s); }));
    }
}

// A loaded scan: the A-scan dialog's boxes are locked, and each shows the
// scan's value.
TEST_F(WinVQProgramScreenStates, ALoadedScansLockedBoxesShowItsValues)
{
    ZENTVQAppSphere& app = *startApplication().getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
    outside::win::headless::takeMessageBoxRecords();
    const std::string drive = outside::path::toDriveForm(m_root);
    CScanSetFile::write(ZENTString(drive + "\\loaded.cscan.tif"), 60, 40, 1.0, 1);
    outside::win::headless::scriptFileDialogAnswer(
        outside::win::FileDialogAnswer { outside::win::idOk, drive, { "loaded.cscan.tif" }, 0 });
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    outside::win::headless::takeMessageBoxRecords();
    m_instance = app.getInstance(0);
    m_instance->suppressDefaultSettingsSave();
    m_index = m_instance->getInstanceSphereIndex();
    for (const std::int32_t index : { ZENTVQAScanSphere::indexGain, ZENTVQAScanSphere::indexRange,
             ZENTVQAScanSphere::indexDelay, ZENTVQAScanSphere::indexRepetitionRate }) {
        SCOPED_TRACE(index);
        ZENTTextDialArrows* dial = dialOf(indexSelectAScanSphere, Instance::kindAScan, index);
        ASSERT_NE(nullptr, dial);
        EXPECT_TRUE(dial->getIsDisabled() || dial->getEditBox()->getIsGreyed());
        std::string text;
        dial->getEditBox()->getText().toStdString(text);
        EXPECT_NE(std::string::npos, text.find_first_of("0123456789")) << text;
        std::int32_t glyphs = 0;
        const std::string fault = waitForScreen([&](const Picture& screen) {
            glyphs = pixelsOf(screen, *dial->getEditBox(), white);
            return glyphs > 20 ? std::string() : "the box shows no value";
        });
        EXPECT_EQ("", fault) << glyphs << " glyph pixels";
    }
}

// The colour bar's window beside a T-scan: its children lie below its
// title bar, so that the title reads whole.
TEST_F(WinVQProgramScreenStates, TheColourBarWindowsTitleIsNotCoveredBesideATScan)
{
    m_instance = openNewTScan();
    ASSERT_NE(nullptr, m_instance);
    m_colourMap = dynamic_cast<ZENTVQColourMapSphere*>(m_instance->getSphere(Instance::kindColourMap, 0));
    ASSERT_NE(nullptr, m_colourMap);
    ZENTVQChildWindow* window = m_colourMap->getViewWindow(0);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(pumpUntil([&] { return window->getIsVisible(); }));
    ASSERT_TRUE(window->getHasTitleBar());
    ASSERT_GT(window->getNumberOfChildren(), 0u);
    for (std::uint32_t i = 0; i < window->getNumberOfChildren(); ++i) {
        const ZENTGizmo* child = window->getChild(i);
        EXPECT_GE(child->getLocation().getY(), ZENTGizmo::getTitleBarHeight()) << i;
        EXPECT_LE(child->getLocation().getY() + child->getSize().getdY(), window->getSize().getdY()) << i;
    }
}

TEST_F(WinVQProgramScreenStates, OnlineAgainTheLiveViewsShowNothingOfTheFinishedScan)
{
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(startScan());
    ASSERT_NO_FATAL_FAILURE(stopScan());
    EXPECT_EQ("", waitForScreen([&](const Picture& s) { return ownBarsFault(s); })) << "offline";
    send(ZENTVQSetting(m_index, Instance::indexOnlineButton, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return stored(m_index, Instance::indexOnlineStateMirror).getBool(); }));
    // Beside the live readout in each view's top left corner, nothing but
    // black: no rulers, markers, colour bar or defect shapes.
    const std::string fault = waitForScreen([&](const Picture& screen) {
        for (std::uint32_t v = 0; v < 4; ++v) {
            ZENTVQCScanControl* view = m_cScan->getCScanControl(v);
            if (view == nullptr || view->getIsFrozen()) {
                continue;
            }
            const ZENTPoint2 origin = view->getAbsolutePosition(ZENTPoint2(0, 0));
            const ZENTSize2 size = view->getSize();
            for (std::int32_t y = size.getdY() / 8; y < size.getdY(); ++y) {
                for (std::int32_t x = 0; x < size.getdX(); ++x) {
                    if (pixelAt(screen, origin.getX() + x, origin.getY() + y) != black) {
                        return "view " + std::to_string(v + 1) + " shows something at " + std::to_string(x) + ", "
                            + std::to_string(y);
                    }
                }
            }
        }
        return std::string();
    });
    EXPECT_EQ("", fault);
}

} // namespace

} // namespace WINVQ_TEST_FILE
