// The machine-settings report of a live C-scan set-up in a started program,
// printed through the program's string printer on the print stand-in:
// committing PrintSettings prints one column block per sphere kind present,
// the shared settings first, with items, tables of settings and the
// sphere's own lines; a cancelled print dialog prints nothing; a language
// text missing from the installation closes the document, shows the main
// window again and the error.
//
// The A-scan, B-scan, C-scan, gates and TCG kinds are test spheres that
// report a section the test gives them (in a language-text section of the
// test's own); the shared kind is the program's own sphere.
#include "InstanceSphereTestSupport.h"

#include "ZENTStringPrinter.h"
#include "ZENTTestThrow.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQSphereReportSection.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include "PrintDialog.h"
#include "PrintRecords.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace print = outside::print::headless;
namespace headless = outside::win::headless;

using Sphere = ZENTVQInstanceSphere;

constexpr const char* reportTitle = "Vortaq 2 Machine Settings";
constexpr const char* sharedHeading = "Shared settings";
// The test's texts, as a language-text section of the system INI file.
constexpr const char* reportTexts = "[EnglishReportTestText]\r\n"
                                    "Heading0 = \"A-scan report\"\r\n"
                                    "Heading1 = \"B-scan report\"\r\n"
                                    "Heading2 = \"C-scan report\"\r\n"
                                    "Heading3 = \"Gates report\"\r\n"
                                    "Heading4 = \"TCG report\"\r\n"
                                    "Gain = \"Gain\"\r\n"
                                    "Velocity = \"Velocity\"\r\n"
                                    "Start = \"Start\"\r\n";

// What the test spheres report, by kind, and what they saw when the report
// let them print their own lines.
struct ReportJournal {
    std::array<ZENTVQSphereReportSection, 5> sections;
    std::vector<std::uint32_t> printedKinds;
    bool mainWindowShown = true;
    bool renderLocked = false;
};
inline ReportJournal reportJournal;

template <std::uint32_t K> class ReportingSphere : public TestSphere<K> {
public:
    ZENTVQSphereReportSection getReportSection() override { return reportJournal.sections[K]; }
    void printReportTables(ZENTStringPrinter& printer) override
    {
        reportJournal.printedKinds.push_back(K);
        reportJournal.mainWindowShown = this->getMainWindow()->getIsShown();
        reportJournal.renderLocked = ZENTControlRR::getIsArbitratorLocked();
        printer.printLine(
            ZENTString("own line " + std::to_string(K)), ZENTTextStyle(0, 12, false, false, false, 0xFF000000u, 0));
    }
};

// A printed line: its text, point size and look, and the page it is on.
struct Line {
    std::string text;
    int points = 0;
    bool bold = false;
    bool underline = false;
    int left = 0;
    std::size_t page = 0;
};

class ZENTVQMachineSettingsReport : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        reportJournal = ReportJournal();
        for (std::uint32_t k = 0; k < reportJournal.sections.size(); ++k) {
            ZENTVQSphereReportSection& section = reportJournal.sections[k];
            section.headingKey = ZENTString(("Heading" + std::to_string(k)).c_str());
            section.textSection = ZENTString("ReportTest");
        }
    }
    void TearDown() override
    {
        m_instance.reset();
        reportJournal = ReportJournal();
        print::resetPrinting();
        headless::resetMessageBoxes();
        Fixture::TearDown();
    }

    // A live set-up whose A-scan to TCG spheres report the test's sections.
    SpyInstance& live()
    {
        m_registry->addName<ReportingSphere<0>>(Sphere::sphereKinds[0].className);
        moveLastRowToFront(*m_registry);
        m_registry->addName<ReportingSphere<1>>(Sphere::sphereKinds[1].className);
        moveLastRowToFront(*m_registry);
        m_registry->addName<ReportingSphere<2>>(Sphere::sphereKinds[2].className);
        moveLastRowToFront(*m_registry);
        m_registry->addName<ReportingSphere<3>>(Sphere::sphereKinds[3].className);
        moveLastRowToFront(*m_registry);
        m_registry->addName<ReportingSphere<4>>(Sphere::sphereKinds[4].className);
        moveLastRowToFront(*m_registry);
        start(reportTexts, { Kind::kindAScan, Kind::kindBScan, Kind::kindCScan, Kind::kindGates, Kind::kindTCG });
        SpyInstance& sphere = make("", &m_enumerator.board, &m_enumerator);
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        headless::takeMessageBoxRecords();
        print::takeJobRecords();
        return sphere;
    }
    static void printSettings(Sphere& sphere)
    {
        ASSERT_TRUE(static_cast<ZENTVQStateProposer&>(sphere).propose(
            ZENTVQSetting(2, Sphere::indexPrintSettings, Sphere::unitMessage, true)));
    }
    // The lines of the one job printed, without the title and the footers.
    static std::vector<Line> printedLines(std::optional<print::JobRecord::Outcome> outcome = std::nullopt)
    {
        std::vector<Line> lines;
        const std::vector<print::JobRecord> jobs = print::takeJobRecords();
        EXPECT_EQ(1u, jobs.size());
        if (jobs.size() != 1) {
            return lines;
        }
        EXPECT_EQ(reportTitle, jobs[0].documentName);
        if (outcome) {
            EXPECT_EQ(*outcome, jobs[0].outcome);
        }
        const std::string footer = std::string(reportTitle) + ": Page ";
        for (std::size_t p = 0; p < jobs[0].pages.size(); ++p) {
            for (const print::TextRecord& text : jobs[0].pages[p].texts) {
                if (text.text.rfind(footer, 0) == 0 || (p == 0 && text.text == reportTitle)) {
                    continue;
                }
                lines.push_back(
                    { text.text, text.font.height, text.font.weight >= 700, text.font.underline, text.rect.left, p });
            }
        }
        return lines;
    }
    static std::vector<std::string> headings(const std::vector<Line>& lines)
    {
        std::vector<std::string> found;
        for (const Line& line : lines) {
            if (line.points == 16) {
                EXPECT_TRUE(line.bold && line.underline) << line.text;
                found.push_back(line.text);
            }
        }
        return found;
    }
    static std::size_t indexOf(const std::vector<Line>& lines, const std::string& text)
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text == text) {
                return i;
            }
        }
        return lines.size();
    }
};

TEST_F(ZENTVQMachineSettingsReport, OnlySharedAndCScanSpheresPrintTwoBlocksSharedFirst)
{
    SpyInstance& sphere = live();
    for (std::uint32_t kind : { Kind::kindAScan, Kind::kindBScan, Kind::kindGates, Kind::kindTCG }) {
        sphere.closeSphere(kind, 0);
    }
    printSettings(sphere);
    const std::vector<Line> lines = printedLines(print::JobRecord::Outcome::Printed);
    EXPECT_EQ((std::vector<std::string> { sharedHeading, "C-scan report" }), headings(lines));
    EXPECT_EQ(std::vector<std::uint32_t> { Kind::kindCScan }, reportJournal.printedKinds);
    // The C-scan block starts a column of its own after the shared one.
    const std::size_t shared = indexOf(lines, sharedHeading);
    const std::size_t cScan = indexOf(lines, "C-scan report");
    ASSERT_LT(cScan, lines.size());
    EXPECT_TRUE(lines[cScan].page > lines[shared].page || lines[cScan].left > lines[shared].left);
    EXPECT_EQ("own line 2", lines.back().text);
    // Printed with the main window hidden and the views held; shown again.
    EXPECT_FALSE(reportJournal.mainWindowShown);
    EXPECT_TRUE(reportJournal.renderLocked);
    EXPECT_TRUE(m_application->getMainWindow()->getIsShown());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
}

TEST_F(ZENTVQMachineSettingsReport, ItemsAndTableRowsPrintTheSettingsInTheirUnits)
{
    SpyInstance& sphere = live();
    // Gates 1 and 2 (a row each, 13 settings apart) with velocities and
    // starts of their own.
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, 2614, 9, 3000.0)));
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, 2627, 9, 4500.0)));
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, 2616, 6, std::uint32_t(20))));
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, 2629, 6, std::uint32_t(150))));
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, 172, 10, 42.5)));
    ZENTVQSphereReportSection& section = reportJournal.sections[Kind::kindCScan];
    section.itemCount = 1;
    section.items[0].settingIndex = 172;
    section.items[0].labelKey = ZENTString("Gain");
    section.items[0].unit = 10;
    section.tableCount = 1;
    ZENTVQSphereReportTable& table = section.tables[0];
    table.firstSettingIndex = 2613;
    table.rowCount = 2;
    table.rowStride = 13;
    table.columnCount = 2;
    table.columnOffsets[0] = 1;
    table.columnLabelKeys[0] = ZENTString("Velocity");
    table.columnUnits[0] = 9;
    table.columnOffsets[1] = 3;
    table.columnLabelKeys[1] = ZENTString("Start");
    table.columnUnits[1] = 6;

    printSettings(sphere);
    const std::vector<Line> lines = printedLines(print::JobRecord::Outcome::Printed);
    const std::size_t at = indexOf(lines, "C-scan report");
    ASSERT_LT(at + 13, lines.size());
    struct Expected {
        const char* text;
        int points;
    };
    // No full stop after an item; one after every cell.
    const Expected expected[] = {
        { "C-scan report", 16 },
        { "", 12 },
        { "      Gain = 42.5dB", 12 },
        { "", 12 },
        { " 1", 12 },
        { "", 8 },
        { "      Velocity = 3000.0m/s.", 12 },
        { "      Start = 20pts.", 12 },
        { "", 10 },
        { " 2", 12 },
        { "", 8 },
        { "      Velocity = 4500.0m/s.", 12 },
        { "      Start = 150pts.", 12 },
        { "", 10 },
        { "own line 2", 12 },
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].text, lines[at + i].text);
        EXPECT_EQ(expected[i].points, lines[at + i].points);
    }
    // Every reported kind has its block, shared first, in the report order.
    EXPECT_EQ((std::vector<std::string> {
                  sharedHeading, "A-scan report", "B-scan report", "C-scan report", "Gates report", "TCG report" }),
        headings(lines));
}

// The shared block prints each value as the screen shows it: the aperture
// by its option button's text, the element pitch with the two decimals of
// its box, and lengths in inches once the unit domain is imperial. The
// repetition rate is the A-scan dialog's and prints in the A-scan block.
TEST_F(ZENTVQMachineSettingsReport, TheSharedBlockPrintsEachValueAsTheScreenShowsIt)
{
    SpyInstance& sphere = live();
    constexpr std::int32_t apertureButtons = 11;
    constexpr std::int32_t elementPitch = 10;
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, apertureButtons, 1, std::uint32_t(1))));
    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, elementPitch, 8, 0.75)));
    const auto sharedItems = [&] {
        printSettings(sphere);
        const std::vector<Line> lines = printedLines(print::JobRecord::Outcome::Printed);
        std::vector<std::string> items;
        for (std::size_t i = indexOf(lines, sharedHeading) + 2; i < lines.size() && !lines[i].text.empty(); ++i) {
            items.push_back(lines[i].text);
        }
        return items;
    };
    const std::vector<std::string> metric = sharedItems();
    ASSERT_EQ(10u, metric.size());
    EXPECT_EQ("      El. pitch = 0.75mm", metric[6]);
    EXPECT_EQ("      Aperture = 16 elements", metric[7]);
    for (const std::string& item : metric) {
        EXPECT_EQ(item.find("Rep. rate"), std::string::npos) << item;
    }

    ASSERT_TRUE(sphere.negotiateSetting(ZENTVQSetting(2, ::ZENTVQSharedSphere::indexUnitDomain, 1, std::uint32_t(1))));
    ASSERT_EQ(1, ZENTVQSetting::getUnitDomain());
    const std::vector<std::string> imperial = sharedItems();
    ZENTVQSetting::setUnitDomain(0);
    ASSERT_EQ(10u, imperial.size());
    EXPECT_EQ("      El. pitch = 0.03in", imperial[6]);
    EXPECT_EQ("      Aperture = 16 elements", imperial[7]);
    EXPECT_EQ(metric[1], imperial[1]);
}

TEST_F(ZENTVQMachineSettingsReport, CancellingThePrintDialogPrintsNothingAndShowsTheMainWindow)
{
    SpyInstance& sphere = live();
    print::scriptPrintDialog(outside::print::headless::DialogChoice::Cancel);
    printSettings(sphere);
    EXPECT_TRUE(print::takeJobRecords().empty());
    EXPECT_EQ(1u, print::takeDialogRecords().size());
    EXPECT_TRUE(reportJournal.printedKinds.empty());
    EXPECT_TRUE(m_application->getMainWindow()->getIsShown());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQMachineSettingsReport, AMissingLanguageTextClosesTheDocumentAndShowsTheMainWindowAndTheError)
{
    SpyInstance& sphere = live();
    ZENTVQSphereReportSection& section = reportJournal.sections[Kind::kindBScan];
    section.itemCount = 1;
    section.items[0].settingIndex = 172;
    section.items[0].labelKey = ZENTString("NoSuchLabel");
    section.items[0].unit = 10;
    const ZENTVQSetting press(2, Sphere::indexPrintSettings, Sphere::unitMessage, true);
    EXPECT_ZENT_THROW(static_cast<ZENTVQStateRecipient&>(sphere).accept(press), ZENTExceptionINIFileMissingKey);

    // What came before the missing text is printed and the job ended.
    const std::vector<Line> lines = printedLines(print::JobRecord::Outcome::Printed);
    EXPECT_EQ((std::vector<std::string> { sharedHeading, "A-scan report", "B-scan report" }), headings(lines));
    EXPECT_TRUE(m_application->getMainWindow()->getIsShown());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(boxes[0].text.find("NoSuchLabel"), std::string::npos) << boxes[0].text;
}

} // namespace

} // namespace WINVQ_TEST_FILE
