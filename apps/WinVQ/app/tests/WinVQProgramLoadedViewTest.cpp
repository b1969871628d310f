// A loaded C-scan on the screen as the operator turns and moves it: the
// application started in-process as main() starts it, on the headless
// display, logged on automatically, a small C-scan file loaded. A flip of
// the Orient page shows at once; a wheel zoom, a drag and Fit 1:1 leave
// the whole image drawn, every pixel of it in its cell's colour.
#include "CScanSetFileSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTVQAppSphere.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQStateGUISuggester.h"

#include "BmpCodec.h"
#include "Display.h"
#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace headless = outside::win::headless;
namespace input = outside::display::headless;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMessage = 28;
constexpr std::uint32_t orientPage = 1;
constexpr std::int32_t indexFitViewXY = 3014; // the Fit 1:1 button
constexpr std::uint32_t columns = 60;
constexpr std::uint32_t rows = 40;

class WinVQProgramLoadedView : public SimulatedBoardProgramFixture {
protected:
    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
            pumpFor(std::chrono::milliseconds(200));
        }
        SimulatedBoardProgramFixture::TearDown();
    }

    // The program started and a C-scan file of columns x rows cells loaded;
    // its first C-scan view, or null.
    ZENTVQCScanControl* loadScan()
    {
        ZENTVQAppSphere& app = *startApplication().getAppSphere();
        if (!pumpUntil([&] { return app.getAppDialog() != nullptr; })) {
            return nullptr;
        }
        headless::takeMessageBoxRecords();
        const std::string drive = outside::path::toDriveForm(m_root);
        CScanSetFile::write(ZENTString(drive + "\\loaded.cscan.tif"), columns, rows, 1.0, 1);
        headless::scriptFileDialogAnswer(
            outside::win::FileDialogAnswer { outside::win::idOk, drive, { "loaded.cscan.tif" }, 0 });
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexLoad, unitMessage, true));
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        // The fixture file's colour maps are refused with a box; the scan shows.
        headless::takeMessageBoxRecords();
        m_instance = app.getInstance(0);
        m_instance->suppressDefaultSettingsSave();
        m_index = m_instance->getInstanceSphereIndex();
        auto* sphere = dynamic_cast<ZENTVQCScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
        return sphere != nullptr ? sphere->getCScanControl(0) : nullptr;
    }

    std::optional<outside::bmp::Image> capture()
    {
        const std::string path = m_root + "/screen.bmp";
        if (!outside::display::saveSnapshot(0, path)) {
            return std::nullopt;
        }
        return outside::bmp::readFile(path);
    }

    // The first pixel of the drawn image area that shows neither its
    // cell's colour nor that of a cell next to it (the 16.16 steps may put
    // an edge pixel one cell over), with expected(u, v) the sample the
    // cell should hold; empty when the whole area is right. The colours
    // come from the view's own table.
    static std::string firstWrongPixel(const outside::bmp::Image& screen, ZENTVQCScanControl& view,
        const std::function<std::int32_t(std::uint32_t, std::uint32_t)>& expected)
    {
        const ZENTVQImageViewport mapping = view.getCurrentImage(0);
        const ZENTVQBoundedColourLUT* lut = view.getColourLUT();
        const std::int64_t width = mapping.screenSize.getdX();
        const std::int64_t height = mapping.screenSize.getdY();
        const std::int64_t cells = mapping.dataSize.getdX();
        const std::int64_t lines = mapping.dataSize.getdY();
        if (lut == nullptr || width <= 0 || height <= 0 || cells <= 0 || lines <= 0) {
            return "nothing drawn";
        }
        const ZENTPoint2 origin = view.getAbsolutePosition(mapping.screenCorner);
        const auto colourAt = [&](std::int64_t u, std::int64_t v) -> std::optional<std::uint32_t> {
            if (u < 0 || v < 0 || u >= std::int64_t(columns) || v >= std::int64_t(rows)) {
                return std::nullopt;
            }
            return lut->getColourForValue(expected(std::uint32_t(u), std::uint32_t(v))) & 0xFFFFFFu;
        };
        for (std::int64_t y = 0; y < height; ++y) {
            for (std::int64_t x = 0; x < width; ++x) {
                const std::uint32_t shown
                    = screen.at(origin.getX() + std::int32_t(x), origin.getY() + std::int32_t(y)) & 0xFFFFFFu;
                const std::int64_t u = mapping.dataOrigin.getX() + x * cells / width;
                const std::int64_t v = mapping.dataOrigin.getY() + y * lines / height;
                bool right = false;
                for (std::int64_t du = -1; du <= 1 && !right; ++du) {
                    for (std::int64_t dv = -1; dv <= 1 && !right; ++dv) {
                        right = colourAt(u + du, v + dv) == shown;
                    }
                }
                if (!right) {
                    char text[120];
                    std::snprintf(text, sizeof text, "pixel (%lld, %lld) of the image, cell (%lld, %lld), shows %06x",
                        static_cast<long long>(x), static_cast<long long>(y), static_cast<long long>(u),
                        static_cast<long long>(v), shown);
                    return text;
                }
            }
        }
        return {};
    }

    // Delivers messages until the screen shows the view's image as
    // expected says (looked at every 100 ms) or the time is up; the last
    // fault seen, empty when it was shown.
    std::string waitForImage(ZENTVQCScanControl& view,
        const std::function<std::int32_t(std::uint32_t, std::uint32_t)>& expected, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string fault;
        for (;;) {
            const auto screen = capture();
            fault = screen.has_value() ? firstWrongPixel(*screen, view, expected) : "no screen image";
            if (fault.empty() || std::chrono::steady_clock::now() > end) {
                return fault;
            }
            pumpFor(std::chrono::milliseconds(100));
        }
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
    std::int32_t m_index = 0;
};

// The sample the file holds at a cell (as CScanSetFile::write makes it).
std::int32_t fileSample(std::uint32_t u, std::uint32_t v)
{
    return std::int32_t((u * 13 + v * 7 + 101) % 4000);
}

TEST_F(WinVQProgramLoadedView, AFlipIsDrawnAtOnceAndZoomPanAndFitDrawTheWholeImage)
{
    ZENTVQCScanControl* view = loadScan();
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(columns, view->getCScanImage().getNumberOfUSamples());
    EXPECT_EQ("", waitForImage(*view, fileSample, std::chrono::seconds(20)));

    // Flip U pressed on the C-Scan tab's Orient page, the views drawn and
    // left alone: the next frames show the columns the other way round.
    ZENTVQSphere* cScan = m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0);
    send(ZENTVQSetting(
        m_index, ZENTVQInstanceSphere::sphereKinds[ZENTVQInstanceSphere::kindCScan].selectSetting, unitMessage, true));
    ZENTVQControlDialog* dialog = cScan->getControlDialog();
    ASSERT_NE(nullptr, dialog);
    send(ZENTVQSetting(m_index, dialog->getMenuSettingIndex(), unitPlain, orientPage));
    auto* flipU = dynamic_cast<ZENTGizmo*>(dialog->findSuggester(ZENTVQCScanSphere::indexFlipU));
    ASSERT_NE(nullptr, flipU);
    pumpFor(std::chrono::milliseconds(500));
    clickOn(flipU);
    pumpFor(std::chrono::milliseconds(200));
    ASSERT_TRUE(ZENTVQSetting(m_index).getCurrentSetting(ZENTVQCScanSphere::indexFlipU).getBool());
    const auto flipped = [](std::uint32_t u, std::uint32_t v) { return fileSample(columns - 1 - u, v); };
    EXPECT_EQ("", waitForImage(*view, flipped, std::chrono::seconds(2)));

    // A wheel zoom and a drag over the image, then Fit 1:1: the whole image,
    // every pixel in its cell's colour.
    const ZENTVQImageViewport before = view->getCurrentImage(0);
    const ZENTPoint2 middle
        = view->getAbsolutePosition(ZENTPoint2(before.screenCorner.getX() + before.screenSize.getdX() / 2,
            before.screenCorner.getY() + before.screenSize.getdY() / 2));
    input::injectMove(outside::display::ScreenPoint { middle.getX(), middle.getY() });
    input::injectWheel(3);
    pumpFor(std::chrono::milliseconds(300));
    input::injectButton(outside::display::MouseButton::left, true);
    for (std::int32_t step = 1; step <= 4; ++step) {
        input::injectMove(outside::display::ScreenPoint { middle.getX() - 15 * step, middle.getY() - 10 * step });
        pumpFor(std::chrono::milliseconds(100));
    }
    input::injectButton(outside::display::MouseButton::left, false);
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_GT(view->getCurrentImage(0).dataOrigin.getX(), 0) << "the drag panned nothing";
    send(ZENTVQSetting(m_index, indexFitViewXY, unitMessage, true));
    EXPECT_EQ("", waitForImage(*view, flipped, std::chrono::seconds(5)));
    const ZENTVQImageViewport fitted = view->getCurrentImage(0);
    EXPECT_EQ(ZENTPoint2(0, 0), fitted.dataOrigin);
    EXPECT_EQ(ZENTSize2(std::int32_t(columns), std::int32_t(rows)), fitted.dataSize);
    for (const auto& box : headless::takeMessageBoxRecords()) {
        ADD_FAILURE() << box.text;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
