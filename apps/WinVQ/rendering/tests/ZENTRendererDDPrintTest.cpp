// Printing a surface when its drawing pass ends: the scale, the tiling
// over pages, the footers, the dialog, and what lands in the PDF.
#include "ZENTRendererDDTestSupport.h"

#include "PrintDialog.h"
#include "PrintPrinters.h"
#include "PrintRecords.h"
#include "PrintTestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace printtest {

namespace print = outside::print;
namespace headless = outside::print::headless;

class ZENTRendererDDPrint : public WinVQRendererFixture {
protected:
    static constexpr std::uint32_t fillColour = 0xFFFF0000u;
    static constexpr int dotsPerInch = 60;

    // An A4 printer of a draft resolution as the default, so that the page
    // images stay small.
    void SetUp() override
    {
        WinVQRendererFixture::SetUp();
        headless::addPrinter(print::Printer { "A4 draft", 210, 297, dotsPerInch, dotsPerInch });
        headless::setDefaultPrinterName("A4 draft");
    }

    // A surface of the size asking to be printed, with the print settings
    // of the view that asks.
    std::unique_ptr<ZENTRenderSurface> printable(
        const ZENTSize2& size, bool fitsPage, bool keepsAspectRatio, const ZENTSize2& resolution)
    {
        auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, size, ZENTRenderSurface::placementSystem);
        surface->setName(ZENTString(u"C-scan"));
        surface->setPrintRequest(1);
        surface->setPrintFitsPage(fitsPage);
        surface->setPrintKeepsAspectRatio(keepsAspectRatio);
        surface->setPrintShowsDialog(false);
        surface->setPrintResolution(resolution);
        return surface;
    }

    // One drawing pass on the surface, which fills it; its end prints.
    static void drawAndPrint(ZENTRenderSurface& surface)
    {
        ZENTRenderTarget target;
        target.setRenderSurface(&surface);
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(&target, renderer);
        renderer->fillRectangle(ZENTPoint2(0, 0),
            ZENTPoint2(surface.getSize().getdX() - 1, surface.getSize().getdY() - 1), fillColour, false, nullptr);
    }

    // The viewport extent that maps a page extent at a scale of s picture
    // pixels per metre onto the printer's dots.
    static int viewportOf(int extent, int s) { return int(std::int64_t(extent) * 10000 / 254 * dotsPerInch / s); }

    static headless::JobRecord onlyJob()
    {
        std::vector<headless::JobRecord> jobs = headless::takeJobRecords();
        EXPECT_EQ(jobs.size(), 1u);
        return jobs.empty() ? headless::JobRecord {} : jobs.front();
    }
};

TEST_F(ZENTRendererDDPrint, APictureFittedWithoutItsAspectRatioFillsOnePage)
{
    auto surface = printable(ZENTSize2(1000, 700), true, false, ZENTSize2(-1, -1));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    EXPECT_EQ(job.outcome, headless::JobRecord::Outcome::Printed);
    EXPECT_EQ(job.documentName, "WinVQ: C-scan");
    ASSERT_EQ(job.pages.size(), 1u);
    const headless::PageRecord& page = job.pages[0];
    // S = (4761, 2439) pixels per metre; the bottom margin is 24 pixels.
    EXPECT_EQ(page.mapMode, print::MapMode::Anisotropic);
    EXPECT_EQ(page.windowExt, (print::Size { 1000, 724 }));
    EXPECT_EQ(page.viewportExt, (print::Size { viewportOf(1000, 4761), viewportOf(724, 2439) }));
    ASSERT_EQ(page.images.size(), 1u);
    EXPECT_EQ(page.images[0].rect, (print::Rect { 0, 0, 1000, 700 }));
    EXPECT_EQ(page.images[0].source, (print::Rect { 0, 0, 1000, 700 }));
    EXPECT_EQ(page.images[0].pixels.front() & 0x00FFFFFFu, fillColour & 0x00FFFFFFu);
    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_EQ(page.texts[0].text, "C-scan: page 1, 1.");
    EXPECT_EQ(page.texts[0].format, print::dtCenter | print::dtSingleLine | print::dtNoClip);
    EXPECT_EQ(page.texts[0].rect, (print::Rect { 500, 706, 500, 706 })); // 700 + 24 / 4
    EXPECT_EQ(page.texts[0].font.face, "Arial");
    EXPECT_EQ(page.texts[0].colour, (print::Rgb { 0, 0, 0 }));
    EXPECT_FALSE(surface->getIsLocked());
}

TEST_F(ZENTRendererDDPrint, KeepingTheAspectRatioScalesByThePrintResolution)
{
    // A wide picture: sx = 1000 x 1000 / 210 = 4761, sy = 1000 x 4761 / 2000
    // = 2380, and 200 rows fit the 287 mm between the margins.
    auto surface = printable(ZENTSize2(1000, 200), true, true, ZENTSize2(2000, 1000));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 1u);
    // The page holds the picture and the 23-pixel bottom margin.
    EXPECT_EQ(job.pages[0].windowExt, (print::Size { 1000, 200 + 23 }));
    EXPECT_EQ(job.pages[0].viewportExt, (print::Size { viewportOf(1000, 4761), viewportOf(200 + 23, 2380) }));
}

TEST_F(ZENTRendererDDPrint, APictureScaledToFitWithItsAspectRatioLiesOnOnePage)
{
    // At sy = 2380 the 700 rows would need 294 mm, more than the 287 mm
    // between the margins: the height decides, sy = 700 x 1000 / 287 = 2439
    // and sx = 2000 x 2439 / 1000 = 4878.
    auto surface = printable(ZENTSize2(1000, 700), true, true, ZENTSize2(2000, 1000));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].windowExt, (print::Size { 1000, 700 + 24 }));
    EXPECT_EQ(job.pages[0].viewportExt, (print::Size { viewportOf(1000, 4878), viewportOf(700 + 24, 2439) }));
    ASSERT_EQ(job.pages[0].images.size(), 1u);
    EXPECT_EQ(job.pages[0].images[0].source, (print::Rect { 0, 0, 1000, 700 }));
    EXPECT_EQ(job.pages[0].texts.at(0).text, "C-scan: page 1, 1.");
    ASSERT_FALSE(job.path.empty());
    EXPECT_EQ(PrintTest::pdfInfo(job.path, "Pages"), "1");
}

TEST_F(ZENTRendererDDPrint, ATallPictureKeepingItsAspectRatioIsFittedByItsHeight)
{
    auto surface = printable(ZENTSize2(100, 1000), true, true, ZENTSize2(1000, 1000));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 1u);
    // sy = 1000 x 1000 / 287 = 3484, sx = sy: the picture fits one page.
    const int bottom = 3484 * 10 / 1000;
    EXPECT_EQ(job.pages[0].windowExt, (print::Size { 100, 1000 + bottom }));
    EXPECT_EQ(job.pages[0].viewportExt, (print::Size { viewportOf(100, 3484), viewportOf(1000 + bottom, 3484) }));
}

TEST_F(ZENTRendererDDPrint, AtActualSizeALargePictureIsTiledOverPages)
{
    auto surface = printable(ZENTSize2(500, 800), false, true, ZENTSize2(1000, 1000));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    // Pages of 211 x 288 picture pixels: three across, three down.
    ASSERT_EQ(job.pages.size(), 9u);
    const int widths[3] = { 211, 211, 78 };
    const int heights[3] = { 288, 288, 224 };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const headless::PageRecord& page = job.pages[std::size_t(row * 3 + column)];
            ASSERT_EQ(page.images.size(), 1u);
            ASSERT_EQ(page.texts.size(), 1u);
            // Columns and rows counted from 1.
            EXPECT_EQ(page.texts[0].text,
                "C-scan: page " + std::to_string(column + 1) + ", " + std::to_string(row + 1) + ".");
            EXPECT_EQ(page.images[0].source,
                (print::Rect { 211 * column, 288 * row, 211 * column + widths[column], 288 * row + heights[row] }));
            EXPECT_EQ(page.images[0].rect, (print::Rect { 0, 0, widths[column], heights[row] }));
            EXPECT_EQ(page.windowExt, (print::Size { widths[column], heights[row] + 10 }));
        }
    }
}

TEST_F(ZENTRendererDDPrint, ActualSizeWithoutAPrintResolutionPrintsNothing)
{
    auto surface = printable(ZENTSize2(100, 100), false, true, ZENTSize2(-1, -1));
    drawAndPrint(*surface);
    EXPECT_TRUE(headless::takeJobRecords().empty());
    EXPECT_TRUE(headless::takeDialogRecords().empty());
    EXPECT_EQ(countInLog("nothing printed of C-scan: no print resolution is set"), 1);
    EXPECT_FALSE(surface->getIsLocked());
}

TEST_F(ZENTRendererDDPrint, ACancelledDialogPrintsNothingAndThePassEnds)
{
    auto surface = printable(ZENTSize2(100, 100), true, false, ZENTSize2(-1, -1));
    surface->setPrintShowsDialog(true);
    headless::scriptPrintDialog(headless::DialogChoice::Cancel);
    drawAndPrint(*surface);
    EXPECT_TRUE(headless::takeJobRecords().empty());
    const std::vector<headless::DialogRecord> dialogs = headless::takeDialogRecords();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].flags, 0x14000Cu);
    EXPECT_FALSE(surface->getIsLocked());
    // The next pass runs as usual.
    surface->setPrintRequest(0);
    drawAndPrint(*surface);
    EXPECT_EQ(WinVQRenderTest::readPixels(*surface).at(0, 0), fillColour);
}

TEST_F(ZENTRendererDDPrint, WithoutADefaultPrinterTheDialogChooses)
{
    print::Printer small { "Small", 50, 40, 100, 100 };
    headless::addPrinter(small);
    headless::setDefaultPrinterName("");
    headless::scriptPrintDialog(headless::DialogChoice::NamedPrinter, "Small");
    auto surface = printable(ZENTSize2(100, 100), true, false, ZENTSize2(-1, -1));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    EXPECT_EQ(job.printerName, "Small");
    EXPECT_EQ(headless::takeDialogRecords().size(), 1u);
}

TEST_F(ZENTRendererDDPrint, AFailedLastPageAbortsTheJob)
{
    headless::scriptPageEndFailures(1);
    auto surface = printable(ZENTSize2(100, 100), true, false, ZENTSize2(-1, -1));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    EXPECT_EQ(job.outcome, headless::JobRecord::Outcome::Aborted);
    EXPECT_TRUE(job.path.empty());
}

TEST_F(ZENTRendererDDPrint, ThePrintedPageShowsThePictureAndItsFooter)
{
    headless::setKeepPageImages(true);
    auto surface = printable(ZENTSize2(1000, 700), true, false, ZENTSize2(-1, -1));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    ASSERT_FALSE(job.path.empty());
    EXPECT_EQ(PrintTest::pdfInfo(job.path, "Pages"), "1");
    EXPECT_NE(PrintTest::pdfText(job.path).find("C-scan: page 1, 1."), std::string::npos);
    const PrintTest::Raster raster = PrintTest::renderPage(job.path, 1, dotsPerInch);
    ASSERT_GT(raster.width, 0);
    // The picture covers the page's width and stops above the footer.
    const std::uint32_t middle = raster.at(raster.width / 2, raster.height / 2);
    EXPECT_GE(middle >> 16, 0xF0u);
    EXPECT_LE((middle >> 8) & 0xFFu, 0x10u);
    EXPECT_LE(middle & 0xFFu, 0x10u);
    EXPECT_EQ(raster.at(raster.width / 2, raster.height - 2), 0xFFFFFFu);

    // The page image beside the PDF, at the page's size in dots.
    ASSERT_EQ(job.pages.size(), 1u);
    const std::string image = job.pages[0].imagePath;
    ASSERT_FALSE(image.empty());
    const std::string python = PrintTest::pillowPython();
    if (python.empty()) {
        GTEST_SKIP() << "Pillow is not installed";
    }
    const std::string info = PrintTest::runCommand(python + " -c \"from PIL import Image; im = Image.open('" + image
        + "'); print(im.size, im.getpixel((im.size[0] // 2, im.size[1] // 2))[:3])\" 2>&1");
    EXPECT_EQ(info, "(496, 702) (255, 0, 0)\n");
}

// A print leaves its PDF alone in the print folder (no page picture), under
// a name a shell takes as it is: the view's title keeps every word, and the
// colons of the document name and the title become underscores.
TEST_F(ZENTRendererDDPrint, APrintLeavesOnlyItsPdfNamedWithoutColons)
{
    // A print folder of the test's own, so that only this print is in it.
    const std::string shared = print::getPrintFolder();
    const std::filesystem::path folder = std::filesystem::path(shared) / "only-pdf";
    std::filesystem::remove_all(folder);
    print::setPrintFolder(folder.string());
    struct Restore {
        std::string folder;
        ~Restore() { print::setPrintFolder(folder); }
    } restore { shared };
    auto surface = printable(ZENTSize2(1000, 700), true, false, ZENTSize2(-1, -1));
    surface->setName(ZENTString(u"C-scan view 1 - Amplitude: 12.5 dB"));
    drawAndPrint(*surface);
    const headless::JobRecord job = onlyJob();
    ASSERT_EQ(job.outcome, headless::JobRecord::Outcome::Printed);
    EXPECT_EQ(job.documentName, "WinVQ: C-scan view 1 - Amplitude: 12.5 dB");
    const std::filesystem::path pdf(job.path);
    EXPECT_EQ(pdf.filename().string(), "WinVQ_ C-scan view 1 - Amplitude_ 12.5 dB.pdf");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::vector<std::string> { pdf.filename().string() }));
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(job.pages[0].imagePath.empty());
    EXPECT_EQ(job.pages[0].texts.at(0).text, "C-scan view 1 - Amplitude: 12.5 dB: page 1, 1.");
}

} // namespace printtest
