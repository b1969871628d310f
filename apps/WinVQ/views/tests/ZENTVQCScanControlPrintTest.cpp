// The C-scan view's printing and image export: each fetches the current
// C-scan from the source first (Ctrl+P to a PDF file of the print stand-in,
// the export and Ctrl+Shift+I through the real file chooser and selector),
// nothing is printed in 3-D-mapped mode, and there the export writes the
// view's part of the 3-D picture, none after a size change until the 3-D
// view has been drawn again.

#include "CScanViewTestSupport.h"

#include "ZENTFileSelectorMFC.h"
#include "ZENTKeyEvent.h"
#include "ZENTPrinterEvent.h"
#include "ZENTRenderSurfaceD3D.h"
#include "ZENTTestThrow.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQUserINIFile.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "Display.h"
#include "PrintPrinters.h"
#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;
namespace win = outside::win;

using Control = ::ZENTVQCScanControl;

// A C-scan view that notes the print events it is given, then prints.
class PrintNotingView : public ::ZENTVQCScanControl {
public:
    void print(const ZENTPrinterEvent& event) override
    {
        m_events.push_back(
            { event.getFirstFlag(), event.getSecondFlag(), event.getThirdFlag(), event.getFourthFlag() });
        ZENTVQCScanControl::print(event);
    }
    std::vector<std::array<bool, 4>> m_events;
};

// Screen pixel (x, y) of display 0 in the test's pattern.
std::uint32_t pattern(std::int32_t x, std::int32_t y)
{
    return 0xFF000000u | ((static_cast<std::uint32_t>(x) << 12 | static_cast<std::uint32_t>(y)) & 0x00FFFFFFu);
}

class ZENTVQCScanControlPrint : public CScanViewFixture {
protected:
    ZENTVQCScanControlPrint()
    {
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        m_registry.add<ZENTRenderSurface3D, ZENTRenderSurfaceD3D>();
    }

    void SetUp() override
    {
        CScanViewFixture::SetUp();
        storeTrueSizeFrame();
        setINI("EnglishWindowNamesText", "FileToSave", "Save title");
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        win::headless::resetFileDialogs();
        std::filesystem::create_directories(nativePath("exports"));
        outside::print::setPrintFolder(nativePath("printed"));
        fillWith(0);
    }

    void TearDown() override
    {
        win::setFileDialogHandler({});
        win::headless::resetFileDialogs();
        outside::print::setPrintFolder("");
        m_surfaces3D.clear();
        releaseUserINIFile();
        CScanViewFixture::TearDown();
    }

    // 100 x 40 samples of value u + 2 v + offset.
    void fillWith(std::int32_t offset)
    {
        m_source.fill(
            100, 40, 11, [offset](std::uint32_t u, std::uint32_t v) { return std::int32_t(u + 2 * v) + offset; });
    }

    // A created view with its table, showing the source's image drawn.
    template <typename View = Control> View* readyView()
    {
        View* view = addCScanView<View>();
        view->tick();
        handleRebuildMessages();
        EXPECT_NE(view->getColourLUT(), nullptr);
        ZENTRenderSurface* surface = view->getRenderSurface();
        view->drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
        return view;
    }

    std::vector<std::filesystem::path> printedFiles()
    {
        std::vector<std::filesystem::path> pdfs;
        if (std::filesystem::exists(nativePath("printed"))) {
            for (const auto& entry : std::filesystem::directory_iterator(nativePath("printed"))) {
                if (entry.path().extension() == ".pdf") {
                    pdfs.push_back(entry.path());
                }
            }
        }
        return pdfs;
    }

    // The next file dialog confirms the name in the exports folder.
    void answerWith(const std::string& name)
    {
        win::setFileDialogHandler([this, name](const win::FileDialogRequest&) {
            return win::FileDialogAnswer { win::idOk, drivePath("exports"), { name }, 0 };
        });
    }

    std::string exportedDrivePath(const std::string& name) { return drivePath("exports\\" + name); }
    std::string exported(const std::string& name) { return nativePath("exports/" + name); }

    // Whether the bitmap file shows the source's image at one pixel per
    // sample through the view's table.
    void expectSourceImage(Control& view, const std::string& name)
    {
        const std::optional<outside::bmp::Image> image = outside::bmp::readFile(exported(name));
        ASSERT_TRUE(image.has_value()) << name;
        ASSERT_EQ(image->width, 100);
        ASSERT_EQ(image->height, 40);
        int wrong = 0;
        for (std::int32_t v = 0; v < 40; ++v) {
            for (std::int32_t u = 0; u < 100; ++u) {
                const std::uint32_t expected = view.getColourLUT()->getColourForValue(
                    m_source.m_image.getSample(static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v)));
                wrong += (image->at(u, v) | 0xFF000000u) != (expected | 0xFF000000u);
            }
        }
        EXPECT_EQ(wrong, 0) << name;
    }

    // The fetches of the view's client since the count was last taken.
    std::size_t fetchesSince(std::size_t& mark)
    {
        const std::size_t now = m_source.m_requests.size();
        const std::size_t count = now - mark;
        mark = now;
        return count;
    }

    // The 3-D devices are made once for the process, at the displays there
    // are then: the two of the other two-display tests.
    void openTwoScreens() { openScreens(1024, 768, 0.5); }

    // A 3-D surface of display 0 (as the 3-D drawing renders into) over a
    // screen painted in the test's pattern.
    ZENTRenderSurface3D* screenSurface3D()
    {
        const std::shared_ptr<outside::display::PixelBuffer> screen = outside::display::getDisplay(0)->getFramebuffer();
        {
            std::lock_guard lock(screen->getMutex());
            for (std::int32_t y = 0; y < screen->getHeight(); ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(screen->getRow(y));
                for (std::int32_t x = 0; x < screen->getWidth(); ++x) {
                    row[x] = pattern(x, y);
                }
            }
            screen->markChanged();
        }
        std::unique_ptr<ZENTRenderSurface3D> surface(createFromClassFactory<ZENTRenderSurface3D>(globalClassFactory));
        surface->setSurfaceDomain(0);
        surface->create();
        m_surfaces3D.push_back(std::move(surface));
        return m_surfaces3D.back().get();
    }

    std::vector<std::unique_ptr<ZENTRenderSurface3D>> m_surfaces3D;
};

TEST_F(ZENTVQCScanControlPrint, CtrlPPrintsTheCurrentCScanFetchedAnewEachTime)
{
    auto* view = readyView<PrintNotingView>();
    std::size_t mark = m_source.m_requests.size();
    storeBool(Control::printAllSetting, true);
    storeBool(Control::printAspectRatioSetting, true);
    view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, u'P', ZENTKeyEvent::modifierCtrl, false));
    ASSERT_EQ(view->m_events.size(), 1u);
    // "Print all" is the negation of the first byte; to the printer.
    EXPECT_EQ(view->m_events[0], (std::array<bool, 4> { false, true, false, false }));
    EXPECT_EQ(fetchesSince(mark), 1u);
    const ZENTCScanParameter parameter = view->getColourMapParameter();
    EXPECT_EQ(m_source.m_requests.back().client, view->getDataSourceClient());
    EXPECT_EQ(m_source.m_requests.back().flag, 1u);
    EXPECT_TRUE(m_source.m_requests.back().parameter == parameter);
    EXPECT_EQ(printedFiles().size(), 1u);

    storeBool(Control::printAllSetting, false);
    view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, u'p', ZENTKeyEvent::modifierCtrl, false));
    ASSERT_EQ(view->m_events.size(), 2u);
    EXPECT_EQ(view->m_events[1], (std::array<bool, 4> { true, true, false, false }));
    EXPECT_EQ(fetchesSince(mark), 1u);
    EXPECT_EQ(printedFiles().size(), 2u);
    // Printing leaves the view showing its image.
    EXPECT_EQ(view->getCurrentImage(0).image, &view->getCScanImage());
}

TEST_F(ZENTVQCScanControlPrint, APrintToAFileShowsTheDataTheSourceHoldsNow)
{
    Control* view = readyView();
    // The data moved on after the last drawing.
    fillWith(500);
    view->print(ZENTPrinterEvent(true, true, false, true, ZENTString(exportedDrivePath("page.bmp").c_str())));
    const std::optional<outside::bmp::Image> page = outside::bmp::readFile(exported("page.bmp"));
    ASSERT_TRUE(page.has_value());
    // Three pixels per sample (0.5 mm cells, 0.25 mm pixels) inside margins
    // of 24 samples: sample (10, 5) at pixel (3 x 34 + 1, 3 x 29 + 1).
    const std::uint32_t expected = view->getColourLUT()->getColourForValue(m_source.m_image.getSample(10, 5));
    EXPECT_EQ(page->at(3 * 34 + 1, 3 * 29 + 1) | 0xFF000000u, expected | 0xFF000000u);
    EXPECT_EQ(view->getCScanImage().getSample(10, 5), 10 + 10 + 500);
}

TEST_F(ZENTVQCScanControlPrint, NothingIsPrintedInTheMappedMode)
{
    auto* view = readyView<PrintNotingView>();
    std::size_t mark = m_source.m_requests.size();
    view->setRenderMode(1);
    ASSERT_TRUE(view->drawsOwnSurfaces());
    view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, u'P', ZENTKeyEvent::modifierCtrl, false));
    EXPECT_EQ(view->m_events.size(), 1u);
    EXPECT_EQ(fetchesSince(mark), 0u);
    EXPECT_TRUE(printedFiles().empty());
    view->setRenderMode(0);
}

TEST_F(ZENTVQCScanControlPrint, WithoutACScanOfItsParameterNothingIsPrintedOrWritten)
{
    auto* view = readyView<PrintNotingView>();
    std::size_t mark = m_source.m_requests.size();
    // The stores' answer while no scan holds the view's gate value.
    m_source.m_failure = [] { return new ZENTExceptionVQGenericDataStoreMissingCScanParameters(); };
    view->keyDown(ZENTKeyEvent(view, ZENTKeyEvent::kindDown, u'P', ZENTKeyEvent::modifierCtrl, false));
    EXPECT_EQ(view->m_events.size(), 1u);
    // The C-scan sphere's print commands: to the printer and to a file.
    view->print(ZENTPrinterEvent(true, false, true, false, ZENTString()));
    view->print(ZENTPrinterEvent(true, true, false, true, ZENTString(exportedDrivePath("page.bmp").c_str())));
    EXPECT_EQ(fetchesSince(mark), 3u);
    EXPECT_TRUE(printedFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(exported("page.bmp")));

    view->exportImage(ZENTString(exportedDrivePath("export.bmp").c_str()), false, false);
    view->exportFlatImage(ZENTString(exportedDrivePath("flat.bmp").c_str()), false, false);
    answerWith("chosen.bmp");
    view->keyDown(ZENTKeyEvent(
        view, ZENTKeyEvent::kindDown, u'I', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift, false));
    EXPECT_EQ(fetchesSince(mark), 3u);
    EXPECT_TRUE(std::filesystem::is_empty(nativePath("exports")));
    // The view still shows its last image.
    EXPECT_EQ(view->getCurrentImage(0).image, &view->getCScanImage());
    EXPECT_EQ(view->getCScanImage().getSample(10, 5), 20);

    // Any other failure of the source is the caller's.
    m_source.m_failure = [] { return new ZENTException("The source failed"); };
    EXPECT_ZENT_THROW(view->print(ZENTPrinterEvent(true, false, true, false, ZENTString())), ZENTException);
    EXPECT_TRUE(printedFiles().empty());

    // Once the scan is there it prints.
    m_source.m_failure = nullptr;
    view->print(ZENTPrinterEvent(true, false, false, false, ZENTString()));
    EXPECT_EQ(printedFiles().size(), 1u);
}

TEST_F(ZENTVQCScanControlPrint, TheExportsWriteTheSourcesCurrentDataAtOnePixelPerSample)
{
    Control* view = readyView();
    std::size_t mark = m_source.m_requests.size();
    fillWith(300);
    view->exportImage(ZENTString(exportedDrivePath("export.bmp").c_str()), false, false);
    EXPECT_EQ(fetchesSince(mark), 1u);
    expectSourceImage(*view, "export.bmp");

    fillWith(700);
    view->exportFlatImage(ZENTString(exportedDrivePath("flat.bmp").c_str()), false, false);
    EXPECT_EQ(fetchesSince(mark), 1u);
    expectSourceImage(*view, "flat.bmp");

    // The image view's key: the file chosen in the selector.
    fillWith(900);
    answerWith("chosen.bmp");
    view->keyDown(ZENTKeyEvent(
        view, ZENTKeyEvent::kindDown, u'I', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift, false));
    EXPECT_EQ(fetchesSince(mark), 1u);
    expectSourceImage(*view, "chosen.bmp");

    // Mirrored as asked.
    view->exportImage(ZENTString(exportedDrivePath("mirrored.bmp").c_str()), true, false);
    const std::optional<outside::bmp::Image> mirrored = outside::bmp::readFile(exported("mirrored.bmp"));
    ASSERT_TRUE(mirrored.has_value());
    EXPECT_EQ(mirrored->at(99, 0) | 0xFF000000u,
        view->getColourLUT()->getColourForValue(m_source.m_image.getSample(0, 0)) | 0xFF000000u);
}

TEST_F(ZENTVQCScanControlPrint, InTheMappedModeTheExportSavesTheViewsPartOfThe3DPicture)
{
    openTwoScreens();
    Control* view = readyView();
    view->setPosition(ZENTPoint2(30, 20));
    view->setRenderMode(1);
    std::size_t mark = m_source.m_requests.size();
    // Before the 3-D view has been drawn: no file.
    view->exportImage(ZENTString(exportedDrivePath("none.bmp").c_str()), false, false);
    EXPECT_FALSE(std::filesystem::exists(exported("none.bmp")));

    ZENTRenderSurface3D* surface = screenSurface3D();
    view->setContextSurface(surface);
    view->exportImage(ZENTString(exportedDrivePath("mapped.bmp").c_str()), false, false);
    EXPECT_EQ(fetchesSince(mark), 0u);
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(exported("mapped.bmp"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 400);
    ASSERT_EQ(image->height, 300);
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 399, 0 }, std::pair { 0, 299 }, std::pair { 399, 299 },
             std::pair { 123, 45 } }) {
        EXPECT_EQ(image->at(x, y) & 0x00FFFFFFu, pattern(30 + x, 20 + y) & 0x00FFFFFFu) << x << ", " << y;
    }

    // Right after a resize: nothing until the 3-D view is drawn again.
    view->sizeChanged(ZENTSize2(400, 300));
    EXPECT_EQ(view->getContextSurface(), nullptr);
    view->exportImage(ZENTString(exportedDrivePath("resized.bmp").c_str()), false, false);
    EXPECT_FALSE(std::filesystem::exists(exported("resized.bmp")));
    view->setContextSurface(surface);
    view->exportImage(ZENTString(exportedDrivePath("redrawn.bmp").c_str()), false, false);
    EXPECT_TRUE(std::filesystem::exists(exported("redrawn.bmp")));

    // The flat export still writes the flat image.
    view->exportFlatImage(ZENTString(exportedDrivePath("flat.bmp").c_str()), false, false);
    EXPECT_EQ(fetchesSince(mark), 1u);
    expectSourceImage(*view, "flat.bmp");
    view->setRenderMode(0);
}

TEST_F(ZENTVQCScanControlPrint, TheFlatFrameLeavesNo3DPictureToExport)
{
    openTwoScreens();
    Control* view = readyView();
    view->setContextSurface(screenSurface3D());
    ZENTRenderSurface* surface = view->getRenderSurface();
    view->drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    EXPECT_EQ(view->getContextSurface(), nullptr);
}

} // namespace

} // namespace WINVQ_TEST_FILE
