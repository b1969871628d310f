#include "BmpCodec.h"
#include "PrintDC.h"
#include "PrintDialog.h"
#include "PrintPrinters.h"
#include "PrintRecords.h"
#include "PrintTestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace print = outside::print;
namespace headless = outside::print::headless;
using headless::DialogChoice;
using headless::JobRecord;

namespace {

class PrintStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::resetPrinting();
        headless::setRecording(true);
        print::setPrintFolder(m_folder.path());
    }
    void TearDown() override
    {
        headless::resetPrinting();
        print::setPrintFolder({});
    }

    // A context on the standard printer, mapped as reports map it: points
    // of a 451 x 751 area whose corner is 600 dots in and 600 dots down.
    static void mapToPoints(print::PrinterDC& dc)
    {
        dc.setMapMode(print::MapMode::Anisotropic);
        dc.setWindowExt(451, 751);
        dc.setWindowOrg(0, 0);
        dc.setViewportExt(3760, 6265);
        dc.setViewportOrg(600, 600);
    }

    // Starts a job of one page and selects a font of the cell height.
    static void startJobWithFont(print::PrinterDC& dc, const char* name, print::Font& font, int height)
    {
        ASSERT_GT(dc.startDoc(name), 0);
        ASSERT_GT(dc.startPage(), 0);
        font.height = height;
        dc.selectFont(font);
    }

    static JobRecord onlyJob()
    {
        std::vector<JobRecord> jobs = headless::takeJobRecords();
        EXPECT_EQ(jobs.size(), 1u);
        return jobs.empty() ? JobRecord {} : jobs.front();
    }

    PrintTest::TempFolder m_folder;
};

// The dialog's choices: script, default, another printer, cancel.
TEST_F(PrintStandIn, DialogTakesItsChoicesFromTheScript)
{
    const print::Printer letter { "Letter 300", 216, 279, 300, 300 };
    headless::addPrinter(letter);

    struct Case {
        const char* what;
        bool script;
        DialogChoice choice;
        std::string name;
        bool haveDefault;
        int answer;
        std::string chosen;
    };
    const std::vector<Case> cases {
        { "empty script: the default printer", false, DialogChoice::Cancel, "", true, print::idOk, "WinVQ PDF" },
        { "empty script, no default: cancel", false, DialogChoice::Cancel, "", false, print::idCancel, "" },
        { "the default printer", true, DialogChoice::DefaultPrinter, "", true, print::idOk, "WinVQ PDF" },
        { "another printer", true, DialogChoice::NamedPrinter, "Letter 300", true, print::idOk, "Letter 300" },
        { "another printer, no default", true, DialogChoice::NamedPrinter, "Letter 300", false, print::idOk,
            "Letter 300" },
        { "a printer that does not exist", true, DialogChoice::NamedPrinter, "Plotter", true, print::idCancel, "" },
        { "cancel", true, DialogChoice::Cancel, "", true, print::idCancel, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::setDefaultPrinterName(c.haveDefault ? "WinVQ PDF" : "");
        if (c.script) {
            headless::scriptPrintDialog(c.choice, c.name);
        }
        print::PrintDialog dialog(0x14000C);
        EXPECT_EQ(dialog.doModal(), c.answer);
        EXPECT_EQ(headless::getScriptedChoicesLeft(), 0u);
        EXPECT_EQ(dialog.getPrinter() ? dialog.getPrinter()->name : std::string(), c.chosen);
        EXPECT_EQ(dialog.createPrinterDC() != nullptr, !c.chosen.empty());
        const std::vector<headless::DialogRecord> shown = headless::takeDialogRecords();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].flags, 0x14000Cu);
        EXPECT_EQ(shown[0].printerName, c.chosen);
    }
}

TEST_F(PrintStandIn, DefaultsChooseWithoutADialogAndFailWithoutADefault)
{
    print::PrintDialog dialog(0);
    ASSERT_TRUE(dialog.getDefaults());
    EXPECT_EQ(*dialog.getPrinter(), print::getStandardPrinter());
    headless::setDefaultPrinterName("");
    print::PrintDialog none(0);
    EXPECT_FALSE(none.getDefaults());
    EXPECT_FALSE(none.getPrinter().has_value());
    EXPECT_TRUE(headless::takeDialogRecords().empty());
}

TEST_F(PrintStandIn, AWindowedFormReplacesTheHeadlessDialog)
{
    std::uint32_t seenFlags = 0;
    print::setPrintDialogHandler([&](std::uint32_t flags) -> std::optional<print::Printer> {
        seenFlags = flags;
        return std::nullopt;
    });
    headless::scriptPrintDialog(DialogChoice::DefaultPrinter);
    print::PrintDialog dialog(0x14000C);
    EXPECT_EQ(dialog.doModal(), print::idCancel);
    EXPECT_EQ(seenFlags, 0x14000Cu);
    EXPECT_EQ(headless::getScriptedChoicesLeft(), 1u); // the script is the headless dialog's
    headless::resetPrinting();
    EXPECT_EQ(print::PrintDialog(0).doModal(), print::idOk);
}

TEST_F(PrintStandIn, DeviceReportsItsPrintableAreaAndResolution)
{
    print::PrinterDC a4(print::getStandardPrinter());
    EXPECT_EQ(a4.getDeviceCaps(print::capHorzSize), 210);
    EXPECT_EQ(a4.getDeviceCaps(print::capVertSize), 297);
    EXPECT_EQ(a4.getDeviceCaps(print::capLogPixelsX), 600);
    EXPECT_EQ(a4.getDeviceCaps(print::capLogPixelsY), 600);
    EXPECT_EQ(a4.getDeviceCaps(print::capHorzRes), 4960);
    EXPECT_EQ(a4.getDeviceCaps(print::capVertRes), 7015);
    EXPECT_EQ(a4.getDeviceCaps(print::capBitsPixel), 32);
    EXPECT_EQ(a4.getDeviceCaps(1234), 0);
    print::PrinterDC odd(print::Printer { "odd", 100, 50, 300, 150 });
    EXPECT_EQ(odd.getDeviceCaps(print::capHorzRes), 1181);
    EXPECT_EQ(odd.getDeviceCaps(print::capVertRes), 295);
}

TEST_F(PrintStandIn, AnisotropicMappingScalesEachAxisOnItsOwn)
{
    print::PrinterDC dc(print::getStandardPrinter());
    EXPECT_EQ(dc.logicalToDevice(print::Point { 10, 20 }), (print::Point { 10, 20 })); // text mode: dots
    mapToPoints(dc);
    EXPECT_EQ(dc.logicalToDevice(print::Point { 0, 0 }), (print::Point { 600, 600 }));
    EXPECT_EQ(dc.logicalToDevice(print::Point { 451, 751 }), (print::Point { 4360, 6865 }));
    dc.setWindowExt(100, 200);
    dc.setViewportExt(300, 100);
    dc.setViewportOrg(0, 0);
    dc.setWindowOrg(10, 10);
    EXPECT_EQ(dc.logicalToDevice(print::Rect { 10, 10, 110, 210 }), (print::Rect { 0, 0, 300, 100 }));
    // A zero extent is refused rather than divided by.
    EXPECT_EQ(dc.setWindowExt(0, 5), (print::Size { 100, 200 }));
    EXPECT_EQ(dc.setWindowExt(100, 200), (print::Size { 100, 200 }));
}

TEST_F(PrintStandIn, TextIsMeasuredWithTheRealFont)
{
    print::PrinterDC dc(print::getStandardPrinter());
    mapToPoints(dc);
    print::Font font;
    font.height = 12; // a 12-point cell
    dc.selectFont(font);
    const print::Size one = dc.getTextExtent("Report line");
    EXPECT_EQ(one.cy, 12);
    EXPECT_GT(one.cx, 40);
    EXPECT_LT(one.cx, 70);
    font.height = 24;
    dc.selectFont(font);
    const print::Size twice = dc.getTextExtent("Report line");
    EXPECT_EQ(twice.cy, 24);
    EXPECT_NEAR(twice.cx, 2 * one.cx, 1);
    font.weight = 700;
    dc.selectFont(font);
    EXPECT_GT(dc.getTextExtent("Report line").cx, twice.cx); // bold is wider
    EXPECT_EQ(dc.getTextExtent("").cx, 0);
}

TEST_F(PrintStandIn, PointFontsKeepTheirSizeWhateverTheMapping)
{
    print::PrinterDC dc(print::getStandardPrinter());
    const print::Font dots = dc.makePointFont(100, "Arial");
    EXPECT_EQ(dots.face, "Arial");
    EXPECT_EQ(dots.height, -83); // 10 points at 600 dots per inch
    mapToPoints(dc);
    const print::Font points = dc.makePointFont(100, "Arial");
    EXPECT_EQ(points.height, -10);
    dc.selectFont(points);
    EXPECT_EQ(dc.getTextExtent("Footer").cy, 11); // a 10-point em has an 11-point cell
}

TEST_F(PrintStandIn, MalformedTextPrintsWithoutSpoilingTheJob)
{
    print::PrinterDC dc(print::getStandardPrinter());
    print::Font font;
    startJobWithFont(dc, "malformed", font, 100);
    EXPECT_GT(dc.drawText("bad \xFF\xC0\x80 end", print::Rect { 0, 0, 3000, 100 }, 0), 0);
    EXPECT_TRUE(dc.textOut(0, 200, "caf\xC3\xA9 \xED\xA0\x80"));
    ASSERT_GT(dc.endPage(), 0);
    ASSERT_GT(dc.endDoc(), 0);
    const JobRecord job = onlyJob();
    ASSERT_EQ(job.outcome, JobRecord::Outcome::Printed);
    EXPECT_EQ(job.pages.at(0).texts.at(0).text, "bad ??? end");
    EXPECT_EQ(PrintTest::pdfText(job.path), "bad ??? end\ncaf\xC3\xA9 ???\n\n\f");
}

TEST_F(PrintStandIn, JobOfTwoPagesReadsBackWithPdftotext)
{
    print::PrinterDC dc(print::getStandardPrinter());
    ASSERT_GT(dc.startDoc("Stand-in report"), 0);
    EXPECT_TRUE(dc.getIsJobOpen());
    mapToPoints(dc);
    print::Font font;
    font.height = 12;
    dc.selectFont(font);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(dc.startPage(), 0);
        mapToPoints(dc);
        for (int line = 0; line < 3; ++line) {
            const std::string text = "Page " + std::to_string(page) + " line " + std::to_string(line);
            EXPECT_EQ(dc.drawText(text, print::Rect { 0, 12 * line, 220, 12 * line + 12 }, print::dtSingleLine), 12);
        }
        dc.setTextAlign(print::taCenter | print::taTop);
        EXPECT_TRUE(dc.textOut(225, 700, "footer " + std::to_string(page)));
        ASSERT_GT(dc.endPage(), 0);
    }
    ASSERT_GT(dc.endDoc(), 0);
    EXPECT_FALSE(dc.getIsJobOpen());

    const JobRecord job = onlyJob();
    EXPECT_EQ(job.outcome, JobRecord::Outcome::Printed);
    EXPECT_EQ(job.documentName, "Stand-in report");
    EXPECT_EQ(job.printerName, "WinVQ PDF");
    EXPECT_EQ(job.path, m_folder.path() + "/Stand-in report.pdf");
    EXPECT_EQ(m_folder.entries(), std::vector<std::string> { "Stand-in report.pdf" }); // no temporary left
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[1].texts.size(), 4u);

    EXPECT_EQ(PrintTest::pdfInfo(job.path, "Pages"), "2");
    EXPECT_EQ(PrintTest::pdfInfo(job.path, "Title"), "Stand-in report");
    EXPECT_EQ(PrintTest::pdfInfo(job.path, "Page size").rfind("595.276 x 841.89 pts", 0), 0u);
    EXPECT_EQ(PrintTest::pdfText(job.path),
        "Page 1 line 0\nPage 1 line 1\nPage 1 line 2\n\nfooter 1\n\n\f"
        "Page 2 line 0\nPage 2 line 1\nPage 2 line 2\n\nfooter 2\n\n\f");
}

TEST_F(PrintStandIn, TextIsSetInLiberationSansForArial)
{
    print::PrinterDC dc(print::getStandardPrinter());
    print::Font font;
    startJobWithFont(dc, "fonts", font, 100);
    dc.drawText("plain", print::Rect { 0, 0, 2000, 100 }, 0);
    font.weight = 700;
    dc.selectFont(font);
    dc.drawText("bold", print::Rect { 0, 200, 2000, 300 }, 0);
    font.weight = 400;
    font.italic = true;
    dc.selectFont(font);
    dc.drawText("italic", print::Rect { 0, 400, 2000, 500 }, 0);
    ASSERT_GT(dc.endPage(), 0);
    ASSERT_GT(dc.endDoc(), 0);
    const std::vector<std::string> fonts = PrintTest::pdfFonts(onlyJob().path);
    EXPECT_EQ(fonts, (std::vector<std::string> { "LiberationSans", "LiberationSans-Bold", "LiberationSans-Italic" }));
}

TEST_F(PrintStandIn, TextIsPlacedByItsAlignmentInItsRectangle)
{
    print::PrinterDC dc(print::getStandardPrinter());
    ASSERT_GT(dc.startDoc("alignment"), 0);
    ASSERT_GT(dc.startPage(), 0);
    mapToPoints(dc);
    print::Font font;
    font.height = 12;
    dc.selectFont(font);
    const int width = dc.getTextExtent("Wide").cx;
    const print::Rect box { 100, 50, 300, 62 };
    dc.drawText("Wide", box, print::dtLeft | print::dtSingleLine | print::dtNoClip);
    dc.drawText("Wide", box, print::dtCenter | print::dtSingleLine | print::dtNoClip);
    dc.drawText("Wide", box, print::dtRight | print::dtSingleLine | print::dtNoClip);
    dc.endPage();
    dc.endDoc();
    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 1u);
    const auto& texts = job.pages[0].texts;
    ASSERT_EQ(texts.size(), 3u);
    const int dotsPerPoint = 600 / 72; // about 8.3: compare in points
    const auto leftPoint = [&](int i) { return (texts[i].device.left - 600) * 451 / 3760; };
    EXPECT_NEAR(leftPoint(0), 100, 1);
    EXPECT_NEAR(leftPoint(1), 200 - width / 2, 1);
    EXPECT_NEAR(leftPoint(2), 300 - width, 1);
    for (const auto& text : texts) {
        EXPECT_EQ(text.rect, box);
        EXPECT_NEAR(text.device.top, 600 + 50 * 3760 / 451, dotsPerPoint); // the cell's top on the box's top
        EXPECT_NEAR(text.device.bottom - text.device.top, 100, 2); // a 12-point cell is 100 dots
    }
}

TEST_F(PrintStandIn, UnderlineIsDrawnUnderTheLine)
{
    print::PrinterDC dc(print::getStandardPrinter());
    print::Font font;
    startJobWithFont(dc, "underline", font, 300);
    dc.drawText("HHHH", print::Rect { 600, 600, 4000, 900 }, print::dtNoClip);
    font.underline = true;
    dc.selectFont(font);
    dc.drawText("HHHH", print::Rect { 600, 1200, 4000, 1500 }, print::dtNoClip);
    dc.endPage();
    dc.endDoc();
    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_FALSE(job.pages[0].texts[0].font.underline);
    EXPECT_TRUE(job.pages[0].texts[1].font.underline);

    // At 60 dots per inch a page dot is 10 printer dots. H has no
    // descender: only an underline darkens the band below its baseline.
    const PrintTest::Raster page = PrintTest::renderPage(job.path, 1, 60);
    ASSERT_GT(page.width, 0);
    const auto darkInBand = [&](const print::Rect& landed) {
        const int baseline = landed.top + (landed.bottom - landed.top) * 905 / 1117; // ascent of the cell
        int dark = 0;
        for (int y = baseline / 10 + 1; y <= landed.bottom / 10 - 1; ++y) {
            for (int x = landed.left / 10; x < landed.right / 10; ++x) {
                dark += (page.at(x, y) & 0xFF) < 128;
            }
        }
        return dark;
    };
    EXPECT_EQ(darkInBand(job.pages[0].texts[0].device), 0);
    EXPECT_GT(darkInBand(job.pages[0].texts[1].device), 20);
}

TEST_F(PrintStandIn, PixelRectanglesLandScaledOnThePage)
{
    // A 4 x 2 picture in a 6-pixel-wide surface: red, green, blue, white.
    std::vector<std::uint32_t> surface(6 * 2, 0x123456);
    const std::uint32_t colours[4] = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            surface[y * 6 + x + 1] = colours[x] | 0xAB000000; // the high byte is not read
        }
    }
    const print::Pixels pixels { surface.data(), 6, 2, 6 * 4 };
    print::PrinterDC dc(print::getStandardPrinter());
    ASSERT_GT(dc.startDoc("pixels"), 0);
    ASSERT_GT(dc.startPage(), 0);
    // One picture pixel covers 100 x 200 dots.
    dc.setMapMode(print::MapMode::Anisotropic);
    dc.setWindowExt(1, 1);
    dc.setViewportExt(100, 200);
    dc.setViewportOrg(600, 600);
    EXPECT_TRUE(dc.bitBlt(0, 0, 4, 2, pixels, 1, 0));
    EXPECT_FALSE(dc.bitBlt(0, 0, 6, 2, pixels, 1, 0)); // beyond the picture
    EXPECT_FALSE(dc.stretchBlt(0, 0, 4, 2, print::Pixels {}, 0, 0, 4, 2));
    dc.endPage();
    dc.endDoc();
    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 1u);
    ASSERT_EQ(job.pages[0].images.size(), 1u);
    const auto& image = job.pages[0].images[0];
    EXPECT_EQ(image.rect, (print::Rect { 0, 0, 4, 2 }));
    EXPECT_EQ(image.device, (print::Rect { 600, 600, 1000, 1000 }));
    EXPECT_EQ(image.source, (print::Rect { 1, 0, 5, 2 }));
    ASSERT_EQ(image.pixels.size(), 8u);
    EXPECT_EQ(image.pixels[2] & 0xFFFFFF, 0x0000FFu);

    const PrintTest::Raster page = PrintTest::renderPage(job.path, 1, 60);
    ASSERT_GT(page.width, 0);
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        // The middle of picture pixel (x, 1) in page dots of 10 printer dots.
        EXPECT_EQ(page.at((600 + x * 100 + 50) / 10, (600 + 300) / 10), colours[x]);
    }
    EXPECT_EQ(page.at(50, 50), 0xFFFFFFu); // outside: paper
}

TEST_F(PrintStandIn, AbortedOrFailedJobsLeaveNoFile)
{
    struct Case {
        const char* what;
        int pageEndFailures;
        bool abort;
        JobRecord::Outcome outcome;
    };
    const Case cases[] = {
        { "aborted", 0, true, JobRecord::Outcome::Aborted },
        { "first page refused", 1, false, JobRecord::Outcome::Failed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::scriptPageEndFailures(c.pageEndFailures);
        print::PrinterDC dc(print::getStandardPrinter());
        ASSERT_GT(dc.startDoc("half"), 0);
        ASSERT_GT(dc.startPage(), 0);
        dc.drawText("one", print::Rect { 0, 0, 100, 100 }, 0);
        EXPECT_EQ(dc.endPage() > 0, c.pageEndFailures == 0);
        ASSERT_GT(dc.startPage(), 0);
        EXPECT_GT(dc.endPage(), 0); // a later page ends well ...
        if (c.abort) {
            EXPECT_GT(dc.abortDoc(), 0);
        } else {
            EXPECT_LT(dc.endDoc(), 0); // ... but the job cannot end well
        }
        const JobRecord job = onlyJob();
        EXPECT_EQ(job.outcome, c.outcome);
        EXPECT_TRUE(job.path.empty());
        ASSERT_EQ(job.pages.size(), 2u);
        EXPECT_EQ(job.pages[0].endFailed, c.pageEndFailures > 0);
        EXPECT_TRUE(m_folder.entries().empty());
    }
    {
        print::PrinterDC dropped(print::getStandardPrinter());
        ASSERT_GT(dropped.startDoc("dropped"), 0);
        ASSERT_GT(dropped.startPage(), 0);
    }
    EXPECT_EQ(onlyJob().outcome, JobRecord::Outcome::Aborted);
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(PrintStandIn, CallsOutOfOrderFailAndDrawNothing)
{
    print::PrinterDC dc(print::getStandardPrinter());
    EXPECT_LT(dc.startPage(), 0);
    EXPECT_LT(dc.endPage(), 0);
    EXPECT_LT(dc.endDoc(), 0);
    EXPECT_LT(dc.abortDoc(), 0);
    ASSERT_GT(dc.startDoc("order"), 0);
    EXPECT_LT(dc.startDoc("again"), 0);
    EXPECT_EQ(dc.drawText("no page", print::Rect { 0, 0, 100, 100 }, 0), 0);
    EXPECT_FALSE(dc.textOut(0, 0, "no page"));
    ASSERT_GT(dc.startPage(), 0);
    EXPECT_LT(dc.startPage(), 0);
    ASSERT_GT(dc.endDoc(), 0); // ends the open page itself
    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(job.pages[0].texts.empty());
    EXPECT_EQ(PrintTest::pdfInfo(job.path, "Pages"), "1");
}

TEST_F(PrintStandIn, FileNamesStayInThePrintFolderAndNeverReplaceAFile)
{
    const auto printEmpty = [](const std::string& name) {
        print::PrinterDC dc(print::getStandardPrinter());
        EXPECT_GT(dc.startDoc(name), 0);
        EXPECT_GT(dc.startPage(), 0);
        EXPECT_GT(dc.endDoc(), 0);
    };
    printEmpty("WinVQ: scan");
    printEmpty("WinVQ: scan");
    printEmpty("../../etc/passwd");
    printEmpty("");
    printEmpty("..");
    // What a shell or another tool reads as more than a name becomes "_".
    printEmpty("a*b?c\"d<e>f|g");
    std::vector<std::string> paths;
    for (const JobRecord& job : headless::takeJobRecords()) {
        paths.push_back(job.path);
    }
    const std::string f = m_folder.path() + "/";
    EXPECT_EQ(paths,
        (std::vector<std::string> { f + "WinVQ_ scan.pdf", f + "WinVQ_ scan (2).pdf", f + "_.._etc_passwd.pdf",
            f + "document.pdf", f + "document (2).pdf", f + "a_b_c_d_e_f_g.pdf" }));
}

TEST_F(PrintStandIn, AJobStartsOnlyWhereItsFileCanBeMade)
{
    const std::string blocker = m_folder.path() + "/file";
    {
        std::ofstream(blocker) << "x";
    }
    print::setPrintFolder(blocker + "/printed"); // a folder under a regular file
    print::PrinterDC dc(print::getStandardPrinter());
    EXPECT_LT(dc.startDoc("nowhere"), 0);
    EXPECT_FALSE(dc.getIsJobOpen());
    EXPECT_LT(dc.startPage(), 0);
    print::setPrintFolder(m_folder.path() + "/new/folder"); // made when missing
    EXPECT_GT(dc.startDoc("somewhere"), 0);
    EXPECT_GT(dc.endDoc(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() + "/new/folder/somewhere.pdf"));
}

TEST_F(PrintStandIn, PrintFolderComesFromTheEnvironmentUntilSet)
{
    print::setPrintFolder({});
    ::setenv("WINVQ_PRINT_FOLDER", "/somewhere/printed", 1);
    EXPECT_EQ(print::getPrintFolder(), "/somewhere/printed");
    ::unsetenv("WINVQ_PRINT_FOLDER");
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(print::getPrintFolder(), "/data/winvq/printed");
    print::setPrintFolder(m_folder.path());
    EXPECT_EQ(print::getPrintFolder(), m_folder.path());
}

} // namespace

TEST_F(PrintStandIn, EachPageRecordsTheMappingItEndedWith)
{
    print::PrinterDC dc(print::getStandardPrinter());
    ASSERT_GT(dc.startDoc("mapped"), 0);
    ASSERT_GT(dc.startPage(), 0);
    ASSERT_GT(dc.endPage(), 0);
    ASSERT_GT(dc.startPage(), 0);
    mapToPoints(dc);
    ASSERT_GT(dc.endPage(), 0);
    ASSERT_GT(dc.endDoc(), 0);
    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].mapMode, print::MapMode::Text);
    EXPECT_EQ(job.pages[1].mapMode, print::MapMode::Anisotropic);
    EXPECT_EQ(job.pages[1].windowExt, (print::Size { 451, 751 }));
    EXPECT_EQ(job.pages[1].viewportExt, (print::Size { 3760, 6265 }));
}

TEST_F(PrintStandIn, PagesWithPixelsAreAlsoWrittenAsBitmapsBesideThePdf)
{
    headless::setKeepPageImages(true);
    const print::Printer small { "Small", 50, 40, 100, 100 };
    print::PrinterDC dc(small);
    const std::uint32_t pixels[4] = { 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu };
    const print::Pixels picture { pixels, 2, 2, 8 };
    ASSERT_GT(dc.startDoc("pictures"), 0);
    ASSERT_GT(dc.startPage(), 0);
    // 2 x 2 picture pixels onto 40 x 40 dots at (10, 20).
    ASSERT_TRUE(dc.stretchBlt(10, 20, 40, 40, picture, 0, 0, 2, 2));
    ASSERT_GT(dc.endPage(), 0);
    ASSERT_GT(dc.startPage(), 0);
    ASSERT_GT(dc.drawText("text only", print::Rect { 0, 0, 100, 20 }, print::dtLeft), 0);
    ASSERT_GT(dc.endDoc(), 0);
    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].imagePath, m_folder.path() + "/pictures page 1.bmp");
    EXPECT_TRUE(job.pages[1].imagePath.empty());
    EXPECT_EQ(m_folder.entries(), (std::vector<std::string> { "pictures page 1.bmp", "pictures.pdf" }));
    // The page at the printer's resolution: 50 x 40 mm at 100 dpi.
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(job.pages[0].imagePath);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 197);
    EXPECT_EQ(image->height, 157);
    EXPECT_EQ(image->at(15, 25) & 0x00FFFFFFu, 0xFF0000u);
    EXPECT_EQ(image->at(35, 25) & 0x00FFFFFFu, 0x00FF00u);
    EXPECT_EQ(image->at(15, 45) & 0x00FFFFFFu, 0x0000FFu);
    EXPECT_EQ(image->at(45, 55) & 0x00FFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(image->at(5, 5) & 0x00FFFFFFu, 0xFFFFFFu);
    const std::string python = PrintTest::pillowPython();
    if (python.empty()) {
        GTEST_SKIP() << "Pillow is not installed: the page was read with our own reader only";
    }
    const std::string info = PrintTest::runCommand(python + " -c \"from PIL import Image; im = Image.open('"
        + job.pages[0].imagePath + "'); print(im.size, im.getpixel((15, 25))[:3])\" 2>&1");
    EXPECT_EQ(info, "(197, 157) (255, 0, 0)\n");
}

TEST_F(PrintStandIn, AbortedJobsLeaveNoPageBitmaps)
{
    print::PrinterDC dc(print::getStandardPrinter());
    const std::uint32_t pixel = 0x00FF0000u;
    ASSERT_GT(dc.startDoc("dropped"), 0);
    ASSERT_GT(dc.startPage(), 0);
    ASSERT_TRUE(dc.bitBlt(0, 0, 1, 1, print::Pixels { &pixel, 1, 1, 4 }, 0, 0));
    ASSERT_GT(dc.endPage(), 0);
    ASSERT_GT(dc.abortDoc(), 0);
    EXPECT_TRUE(m_folder.entries().empty());
}
