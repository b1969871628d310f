/*
 * Checks the printer that lays out styled lines in columns and pages, using headless printers that
 * record each job. A test begins a document, a page and a column, prints lines, and closes them in
 * reverse order; the job record then shows each text with its rectangle, font and page. Lines that
 * run out of room flow into a new column, and columns that run out of room flow onto a new page,
 * without further calls. Positions are in points from the corner of the printable area, and the
 * expected numbers follow from the standard printer's page of 451 by 751 points.
 */
#include "ZENTStringPrinterMFC.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include "PrintDC.h"
#include "PrintDialog.h"
#include "PrintPrinters.h"
#include "PrintRecords.h"
#include "PrintTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace print = outside::print;
namespace headless = outside::print::headless;
using headless::JobRecord;
using headless::TextRecord;

namespace {

// Plain 12-point text, black and left-aligned. The line counts in these tests depend on its height
// of 12 points.
const ZENTTextStyle body12(0, 12, false, false, false, 0xFF000000, 0);

ZENTPrintLayout reportLayout(const char* title = "Report")
{
    ZENTPrintLayout layout;
    layout.title = ZENTString(title);
    return layout;
}

class ZENTStringPrinter : public ::testing::Test {
protected:
    // Earlier tests of the process leave their documents in the print
    // folder, and a new document would be numbered after them.
    void SetUp() override
    {
        // With the error code, a print folder that does not exist yet gives an empty loop instead
        // of an exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(print::getPrintFolder(), ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    }
    // Prints count lines "<prefix> n" with the style.
    void printLines(int count, const char* prefix = "line", const ZENTTextStyle& style = body12)
    {
        for (int n = 0; n < count; ++n) {
            m_printer.printLine(ZENTString(std::string(prefix) + " " + std::to_string(n)), style);
        }
    }
    void closeDocument()
    {
        // The order matters: a page cannot end while its column is open, nor a document while its
        // page is open.
        m_printer.endColumn();
        m_printer.endPage();
        m_printer.endDocument();
    }
    static JobRecord onlyJob()
    {
        std::vector<JobRecord> jobs = headless::takeJobRecords();
        // A test assertion that returns early is not allowed in a function with a result, so a
        // wrong count is noted here and an empty record stands in for a missing job. Taking the
        // records also clears them for the next document.
        EXPECT_EQ(jobs.size(), 1u);
        return jobs.empty() ? JobRecord {} : jobs.front();
    }
    // The texts of a page that are neither title nor footer.
    static std::vector<TextRecord> lines(const headless::PageRecord& page)
    {
        std::vector<TextRecord> out;
        for (const TextRecord& text : page.texts) {
            // Matches only at the start of the text. Lines printed with another prefix, such as
            // "first page", are left out of the result.
            if (text.text.rfind("line", 0) == 0) {
                out.push_back(text);
            }
        }
        return out;
    }
    static std::vector<std::string> printedFiles()
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(print::getPrintFolder(), ec)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    ZENTStringPrinterMFC m_printer;
};

TEST_F(ZENTStringPrinter, PrintableSizeIsThePageLessTheMarginsInPoints)
{
    struct Case {
        print::Printer printer;
        ZENTPrintLayout layout;
        int width;
        int height;
    };
    ZENTPrintLayout noMargins = reportLayout();
    noMargins.topMargin = noMargins.bottomMargin = noMargins.sideMargin = 0;
    // The margins are physical lengths, so their dots scale with the resolution. On the standard
    // printer 3760 dots at 600 per inch are 451.2 points, cut to 451, and 6265 dots are 751.8, cut
    // to 751. The last two printers differ only in vertical resolution and must give the same size
    // in points.
    const std::vector<Case> cases {
        { print::getStandardPrinter(), reportLayout(), 451, 751 }, // 4960 - 1200 dots by 7015 - 750
        { print::getStandardPrinter(), noMargins, 595, 841 },
        { print::Printer { "Letter 300", 216, 279, 300, 300 }, reportLayout(), 468, 700 },
        { print::Printer { "Wide 300 x 150", 216, 279, 300, 150 }, reportLayout(), 468, 700 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer.name);
        headless::addPrinter(c.printer);
        // The document goes to the default printer, so each case makes its own printer the default
        // before it begins.
        headless::setDefaultPrinterName(c.printer.name);
        ASSERT_TRUE(m_printer.beginDocument(c.layout));
        EXPECT_EQ(m_printer.getPrintableSize(), ZENTSize2(c.width, c.height));
        m_printer.beginPage(ZENTPrintPageOptions());
        m_printer.beginColumn(220);
        m_printer.printLine(ZENTString("line"), body12);
        closeDocument();
        // The footer sits on the printable area's last points.
        const JobRecord job = onlyJob();
        ASSERT_EQ(job.pages.size(), 1u);
        // The footer is 12 points high and ends one point above the bottom: for a height of 751 it
        // runs from 738 to 750.
        EXPECT_EQ(job.pages[0].texts.back().rect, (print::Rect { 0, c.height - 13, c.width, c.height - 1 }));
    }
}

TEST_F(ZENTStringPrinter, Page1HasTheTitleAndLaterColumnsStartBelowIt)
{
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(220);
    // The title takes the first 24 points, and the first line starts 12 points below it.
    EXPECT_EQ(m_printer.getY(), 36);
    // 12-point lines from y = 36 while y + 12 < 751 - 18: 58 of them.
    printLines(59);
    // The 59th line did not fit below the 58th, so printing it opened a second column one column
    // width to the right.
    EXPECT_EQ(m_printer.getX(), 220);
    closeDocument();

    const JobRecord job = onlyJob();
    EXPECT_EQ(job.outcome, JobRecord::Outcome::Printed);
    ASSERT_EQ(job.pages.size(), 1u);
    const auto& texts = job.pages[0].texts;
    // One title, 59 lines and one footer.
    ASSERT_EQ(texts.size(), 1u + 59 + 1);
    EXPECT_EQ(texts.front().text, "Report");
    EXPECT_EQ(texts.front().rect, (print::Rect { 0, 0, 451, 24 }));
    EXPECT_EQ(texts.front().font.height, 24);
    EXPECT_EQ(texts.front().format, print::dtSingleLine | print::dtNoClip | print::dtTop | print::dtCenter);
    const std::vector<TextRecord> body = lines(job.pages[0]);
    EXPECT_EQ(body[0].rect, (print::Rect { 0, 36, 220, 48 }));
    EXPECT_EQ(body[57].rect, (print::Rect { 0, 720, 220, 732 }));
    EXPECT_EQ(body[58].rect, (print::Rect { 220, 36, 440, 48 })); // no second title
    EXPECT_EQ(texts.back().text, "Report: Page 1");
    EXPECT_EQ(texts.back().rect, (print::Rect { 0, 738, 451, 750 }));
    // Points land on the printable area: 600 dots in, 600 down.
    EXPECT_EQ(texts.front().device.top, 600);
}

TEST_F(ZENTStringPrinter, LaterPagesStartAtTheTopAndFlowIntoNewColumnsAndPages)
{
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(220);
    // Page 1 holds two columns of 58; page 2 columns of 61 (y = 0 to 720).
    printLines(2 * 58 + 61 + 1);
    EXPECT_EQ(m_printer.getPageNumber(), 2);
    closeDocument();

    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].texts.back().text, "Report: Page 1");
    EXPECT_EQ(job.pages[1].texts.back().text, "Report: Page 2");
    const std::vector<TextRecord> page2 = lines(job.pages[1]);
    ASSERT_EQ(page2.size(), 62u);
    EXPECT_EQ(page2[0].text, "line 116");
    EXPECT_EQ(page2[0].rect, (print::Rect { 0, 0, 220, 12 }));
    EXPECT_EQ(page2[60].rect, (print::Rect { 0, 720, 220, 732 }));
    // 721 + 12 >= 751 - 18: a new column at x = the column width.
    EXPECT_EQ(page2[61].rect, (print::Rect { 220, 0, 440, 12 }));
    for (const TextRecord& text : job.pages[1].texts) {
        EXPECT_NE(text.text, "Report"); // the title is page 1's only
    }
}

TEST_F(ZENTStringPrinter, AColumnThatDoesNotFitBesideTheOthersStartsANewPage)
{
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    m_printer.beginPage(ZENTPrintPageOptions());
    for (int column = 0; column < 2; ++column) {
        m_printer.beginColumn(220);
        printLines(1);
        m_printer.endColumn();
    }
    // Ending a column moves x on by the column's full width, however few lines it holds.
    EXPECT_EQ(m_printer.getX(), 440);
    m_printer.beginColumn(220); // 440 + 220 > 451
    // beginColumn closed page 1 and opened page 2 by itself, which is why page 1 has its footer
    // without a call to endPage. The new column starts at y = 0 because page 2 has no title.
    EXPECT_EQ(m_printer.getPageNumber(), 2);
    EXPECT_EQ(m_printer.getX(), 0);
    EXPECT_EQ(m_printer.getY(), 0);
    printLines(1);
    closeDocument();

    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].texts.back().text, "Report: Page 1");
    EXPECT_EQ(lines(job.pages[1]).at(0).rect, (print::Rect { 0, 0, 220, 12 }));
}

TEST_F(ZENTStringPrinter, AColumnWiderThanThePageIsPlacedOnceAtTheLeftOfAPage)
{
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(100);
    printLines(1);
    m_printer.endColumn();
    // x is 100 here, so the column moves to a new page. There it is placed at the left although
    // 500 is more than 451, as yet another page would offer no more room.
    m_printer.beginColumn(500); // fits no page
    EXPECT_EQ(m_printer.getPageNumber(), 2);
    EXPECT_EQ(m_printer.getX(), 0);
    printLines(2 * 61); // two pages of one column each
    EXPECT_EQ(m_printer.getPageNumber(), 3);
    closeDocument();

    const JobRecord job = onlyJob();
    ASSERT_EQ(job.pages.size(), 3u);
    // Starts at index 1 because page 1 holds only the narrow first column.
    for (std::size_t page = 1; page < 3; ++page) {
        for (const TextRecord& text : lines(job.pages[page])) {
            EXPECT_EQ(text.rect.left, 0);
            EXPECT_EQ(text.rect.right, 500); // past the margin
        }
    }
    EXPECT_EQ(lines(job.pages[2]).size(), 61u);
}

TEST_F(ZENTStringPrinter, ALineWiderThanItsColumnIsDrawnWhole)
{
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(40);
    m_printer.printLine(ZENTString("line far wider than its forty-point column"), body12);
    closeDocument();
    const JobRecord job = onlyJob();
    const TextRecord text = lines(job.pages.at(0)).at(0);
    // The recorded rectangle stays as wide as the column. Only the device rectangle, checked
    // below, shows how far the text really runs.
    EXPECT_EQ(text.rect, (print::Rect { 0, 36, 40, 48 }));
    EXPECT_TRUE(text.format & print::dtNoClip);
    // 40 points are 333 dots; the line runs on well past them.
    EXPECT_GT(text.device.right - text.device.left, 1000);
    EXPECT_NE(PrintTest::pdfText(job.path).find("line far wider than its forty-point column"), std::string::npos);
}

TEST_F(ZENTStringPrinter, CallsOutOfOrderThrow)
{
    // The same printer is used throughout, so the test also shows that a refused call leaves the
    // document intact: each correct call after a throw still works, and the job is printed in the
    // end.
    EXPECT_ZENT_THROW(m_printer.beginPage(ZENTPrintPageOptions()), ZENTExceptionStringPrinterMissingBeginDocument);
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    EXPECT_ZENT_THROW(m_printer.beginColumn(220), ZENTExceptionStringPrinterMissingBeginPage);
    m_printer.beginPage(ZENTPrintPageOptions());
    EXPECT_ZENT_THROW(m_printer.printLine(ZENTString("line"), body12), ZENTExceptionStringPrinterMissingBeginColumn);
    EXPECT_ZENT_THROW(m_printer.endPage(), ZENTExceptionStringPrinterMissingEndColumn);
    m_printer.beginColumn(220);
    printLines(1);
    m_printer.endColumn();
    m_printer.endPage();
    m_printer.beginPage(ZENTPrintPageOptions());
    EXPECT_ZENT_THROW(m_printer.endDocument(), ZENTExceptionStringPrinterMissingEndPage);
    m_printer.endPage();
    m_printer.endDocument();
    EXPECT_EQ(onlyJob().outcome, JobRecord::Outcome::Printed);

    ZENTExceptionStringPrinterMissingEndPage e;
    // The exception's text is its own class name.
    EXPECT_EQ(ZENTString(e.getText()), ZENTString("ZENTExceptionStringPrinterMissingEndPage"));
}

TEST_F(ZENTStringPrinter, StylesBecomeFontColourAndAlignment)
{
    struct Case {
        const char* what;
        ZENTTextStyle style;
        print::Font font;
        print::Rgb colour;
        unsigned alignment;
    };
    // The top byte of the colour is dropped: 0x00336699 and 0x80FF0000 become plain red, green and
    // blue values. Alignment 1 centres, 2 goes to the right, and an unknown value such as 7 falls
    // back to the left. Bold changes the weight from 400 to 700.
    const std::vector<Case> cases {
        { "plain", ZENTTextStyle(0, 12, false, false, false, 0xFF000000, 0), print::Font { "Arial", 12, 400 },
            print::Rgb {}, print::dtLeft },
        { "underlined", ZENTTextStyle(0, 10, false, false, true, 0xFF000000, 1),
            print::Font { "Arial", 10, 400, false, true }, print::Rgb {}, print::dtCenter },
        { "italic only", ZENTTextStyle(0, 12, false, true, false, 0x00336699, 2),
            print::Font { "Arial", 12, 400, true, false }, print::Rgb { 0x33, 0x66, 0x99 }, print::dtRight },
        { "bold, any family, odd alignment", ZENTTextStyle(3, 14, true, false, false, 0x80FF0000, 7),
            print::Font { "Arial", 14, 700 }, print::Rgb { 0xFF, 0, 0 }, print::dtLeft },
    };
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(220);
    for (const Case& c : cases) {
        m_printer.printLine(ZENTString(std::string("line ") + c.what), c.style);
    }
    closeDocument();
    const std::vector<TextRecord> texts = lines(onlyJob().pages.at(0));
    ASSERT_EQ(texts.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(texts[i].font, cases[i].font);
        EXPECT_EQ(texts[i].colour, cases[i].colour);
        EXPECT_EQ(texts[i].format, print::dtSingleLine | print::dtNoClip | print::dtTop | cases[i].alignment);
        // The line's height is the point size of its own style, so lines of different sizes can
        // follow each other in a column.
        EXPECT_EQ(texts[i].rect.bottom - texts[i].rect.top, cases[i].style.pointSize);
    }
    // The style itself turns family 3 into 0 when it is built, while -2 in the next check is kept.
    EXPECT_EQ(cases[3].style.fontFamily, 0);
    EXPECT_EQ(ZENTTextStyle(-2, 12, false, false, false, 0, 0).fontFamily, -2);
}

TEST_F(ZENTStringPrinter, PrinterChoiceFollowsTheLayoutAndACancelPrintsNothing)
{
    headless::addPrinter(print::Printer { "Letter 300", 216, 279, 300, 300 });
    struct Case {
        const char* what;
        bool showDialog;
        bool haveDefault;
        bool script; // scripts a choice of the named printer, else cancel
        bool printed;
        std::size_t dialogs;
        const char* printer;
    };
    // The dialog appears when the layout asks for it or when there is no default printer. Only the
    // first row meets neither condition, so its scripted cancel is still waiting after the
    // document is printed.
    const std::vector<Case> cases {
        { "default printer, no dialog", false, true, false, true, 0, "WinVQ PDF" },
        { "dialog asked for, cancelled", true, true, false, false, 1, "" },
        { "dialog asked for, other printer", true, true, true, true, 1, "Letter 300" },
        { "no default: dialog, cancelled", false, false, false, false, 1, "" },
        { "no default: dialog, other printer", false, false, true, true, 1, "Letter 300" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::setDefaultPrinterName(c.haveDefault ? "WinVQ PDF" : "");
        if (c.script) {
            headless::scriptPrintDialog(headless::DialogChoice::NamedPrinter, "Letter 300");
        } else {
            headless::scriptPrintDialog(headless::DialogChoice::Cancel);
        }
        ZENTPrintLayout layout = reportLayout();
        layout.showPrintDialog = c.showDialog;
        // A cancelled dialog is reported as false and not as an exception. No document is open
        // afterwards, so beginPage below throws as if beginDocument had not been called.
        ASSERT_EQ(m_printer.beginDocument(layout), c.printed);
        const std::vector<headless::DialogRecord> shown = headless::takeDialogRecords();
        ASSERT_EQ(shown.size(), c.dialogs);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].flags, 0x14000Cu);
        }
        if (c.printed) {
            m_printer.beginPage(ZENTPrintPageOptions());
            m_printer.beginColumn(220);
            printLines(1);
            closeDocument();
            EXPECT_EQ(onlyJob().printerName, c.printer);
        } else {
            EXPECT_ZENT_THROW(
                m_printer.beginPage(ZENTPrintPageOptions()), ZENTExceptionStringPrinterMissingBeginDocument);
            EXPECT_TRUE(headless::takeJobRecords().empty());
        }
        // A choice left in the script would answer the dialog of the next case, so it is used up
        // here. The records are then cleared, so that these extra dialogs are not counted there
        // either.
        while (headless::getScriptedChoicesLeft() > 0) {
            print::PrintDialog(0).doModal(); // the unused choice
        }
        headless::takeDialogRecords();
    }
}

TEST_F(ZENTStringPrinter, AFailedPageEndAbortsTheJobAndLeavesNoFile)
{
    // Only the next page end fails, which is that of page 1. Later pages are still laid out and
    // recorded, but the job as a whole stays aborted.
    headless::scriptPageEndFailures(1);
    ASSERT_TRUE(m_printer.beginDocument(reportLayout("Lost")));
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(220);
    // Makes 239 lines: 116 on page 1, 122 on page 2 and one on page 3.
    printLines(2 * 58 + 2 * 61 + 1); // three pages; only the first fails
    closeDocument();
    const JobRecord job = onlyJob();
    EXPECT_EQ(job.outcome, JobRecord::Outcome::Aborted);
    ASSERT_EQ(job.pages.size(), 3u);
    EXPECT_TRUE(job.pages[0].endFailed);
    EXPECT_FALSE(job.pages[2].endFailed);
    for (const std::string& name : printedFiles()) {
        // The file takes its name from the document's title, so a file of this job would have
        // "Lost" in its name.
        EXPECT_EQ(name.find("Lost"), std::string::npos) << name;
    }
}

TEST_F(ZENTStringPrinter, EachDocumentStartsAtPage1)
{
    // Both rounds use the same printer object, so a page number or title state kept from the first
    // document would show in the second.
    for (int document = 0; document < 2; ++document) {
        SCOPED_TRACE(document);
        ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
        EXPECT_EQ(m_printer.getPageNumber(), 1);
        m_printer.beginPage(ZENTPrintPageOptions());
        m_printer.beginColumn(220);
        printLines(2 * 58 + 1); // onto page 2
        closeDocument();
        const JobRecord job = onlyJob();
        ASSERT_EQ(job.pages.size(), 2u);
        EXPECT_EQ(job.pages[0].texts.front().text, "Report"); // the title again
        EXPECT_EQ(job.pages[0].texts.back().text, "Report: Page 1");
        EXPECT_EQ(job.pages[1].texts.back().text, "Report: Page 2");
    }
    // A released dialog is made again by the next document.
    m_printer.releasePrintDialog();
    EXPECT_FALSE(m_printer.getHasPrintDialog());
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    EXPECT_TRUE(m_printer.getHasPrintDialog());
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(220);
    // The column holds no lines, and the document still counts as printed.
    closeDocument();
    EXPECT_EQ(onlyJob().outcome, JobRecord::Outcome::Printed);
}

TEST_F(ZENTStringPrinter, APrintedReportReadsBackInOrder)
{
    ASSERT_TRUE(m_printer.beginDocument(reportLayout()));
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(220);
    printLines(2, "first page");
    m_printer.endColumn();
    m_printer.endPage();
    m_printer.beginPage(ZENTPrintPageOptions());
    m_printer.beginColumn(220);
    printLines(2, "second page");
    closeDocument();
    const JobRecord job = onlyJob();
    // The name carries no number because the print folder was emptied before the test.
    EXPECT_EQ(job.path, print::getPrintFolder() + "/Report.pdf");
    EXPECT_EQ(PrintTest::pdfInfo(job.path, "Pages"), "2");
    // Each page ends with a form feed in the text read back. The title comes once, before the
    // first page's lines, and each footer follows the lines of its own page.
    EXPECT_EQ(PrintTest::pdfText(job.path),
        "Report\nfirst page 0\nfirst page 1\n\nReport: Page 1\n\n\f"
        "second page 0\nsecond page 1\n\nReport: Page 2\n\n\f");
}

} // namespace

} // namespace WINVQ_TEST_FILE
