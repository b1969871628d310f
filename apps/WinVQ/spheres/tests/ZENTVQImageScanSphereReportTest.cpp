// The defect primitives leaving the program: the "Evaluation Objects"
// section of the printed report and the text file of their points, written
// through the real file chooser and file selector over the headless file
// dialog, by a C-scan sphere with its real views and main window.
#include "CScanSphereScanTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTFileMFC.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTStringPrinterMFC.h"
#include "ZENTTestThrow.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQUserINIFile.h"

#include "PrintRecords.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CScanSphereScanTest;
using CS = ::ZENTVQCScanSphere;
namespace headless = outside::win::headless;

// Builds defect shapes on a fixture's sphere and checks what leaves the program as exact text. For
// the report, printed() runs a whole print job and returns the lines between title and footer; for
// the file, a test queues an answer to the next dialog, saves, and reads the bytes back. Expected
// text is built from the shapes' own labels and information text and backed by literal samples.
// The order matters: the dialog answer must be queued before the save, and recordings of dialogs
// and message boxes are switched back afterwards.
constexpr std::int32_t indexSaveDefPs = 9928;

// Binary mode keeps each CRLF pair as two bytes, which the line-end checks depend on. A file that
// cannot be opened reads as an empty string instead of failing here.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A point on a whole cell: both fractions are zero, counted in 8 bits, so that 256 would be one
// cell.
ZENTPoint2M at(int u, int v)
{
    return ZENTPoint2M(u, 0, v, 0, 8);
}

class ZENTVQImageScanSphereReport : public Fixture {
protected:
    ZENTVQImageScanSphereReport()
    {
        // Registered in the constructor, so that the real classes stand behind these interfaces
        // before SetUp makes the sphere.
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        // What the shapes' first construction prepares.
        m_registry.add<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>();
        m_registry.add<ZENTBitmapFont, ZENTBitmapFont>();
    }

    void SetUp() override
    {
        Fixture::SetUp();
        setINI("EnglishWindowNamesText", "FileToSave", "Save title");
        // Released here and again at the end of TearDown, so that the file name set below does not
        // carry over from or into another test.
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        m_wasRecordingFileDialogs = headless::setFileDialogRecording(true);
        // Records left from earlier are dropped, since tests count the dialogs they open.
        headless::takeFileDialogRecords();
        // The folder must exist even when nothing is saved: the cancel test asks whether it is
        // empty, and that call throws on a missing folder.
        std::filesystem::create_directories(nativePath("points"));
        makeSphere(4);
        // The defect tools read the evaluation state's switches.
        m_evaluation = std::make_unique<ZENTVQEvaluationState>();
        m_evaluation->setInstanceSphereIndex(sphereInstance);
        m_evaluation->setMasterState(m_master.get());
        m_evaluation->init();
    }

    // The process's file-dialog recording before this test, given back.
    bool m_wasRecordingFileDialogs = true;

    void TearDown() override
    {
        headless::takeFileDialogRecords();
        headless::setFileDialogRecording(m_wasRecordingFileDialogs);
        // The sphere goes before the state its tools read.
        if (m_application) {
            // Queued messages are handled while the sphere still exists. The check covers a SetUp
            // that ended before there was an application.
            m_application->processMessages();
        }
        m_sphere.reset();
        m_evaluation.reset();
        Fixture::TearDown();
        releaseUserINIFile();
    }
    std::unique_ptr<ZENTVQEvaluationState> m_evaluation;

    // A rectangle from (u0, v0) to (u1, v1), drawn with the rectangle tool.
    ZENTVQDefectPrimitive& rectangle(int u0, int v0, int u1, int v1)
    {
        // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function
        // that returns a value.
        EXPECT_TRUE(m_sphere->createDefectPrimitive(CS::toolRectangle, at(u0, v0)));
        ZENTVQDefectPrimitive& made = primitive(m_sphere->getNumberOfDefectPrimitives() - 1);
        // Handle 2 is the corner opposite the one the tool started at, so moving it alone sets the
        // full extent.
        made.setHandlePoint(2, at(u1, v1));
        return made;
    }
    ZENTVQDefectPrimitive& primitive(std::uint32_t i) { return *(*m_sphere->getDefectPrimitives())[i]; }

    // The report section as printed: every text between the document's
    // title and its footer, with its font height.
    std::vector<std::pair<std::string, int>> printed()
    {
        // A complete document is printed, begin and end calls paired, because the text is only
        // picked up from the finished job's record.
        ZENTStringPrinterMFC printer;
        ZENTPrintLayout layout;
        layout.title = ZENTString("Report");
        EXPECT_TRUE(printer.beginDocument(layout));
        printer.beginPage(ZENTPrintPageOptions());
        printer.beginColumn(400);
        m_sphere->printReportTables(printer);
        printer.endColumn();
        printer.endPage();
        printer.endDocument();
        std::vector<outside::print::headless::JobRecord> jobs = outside::print::headless::takeJobRecords();
        std::vector<std::pair<std::string, int>> lines;
        EXPECT_EQ(jobs.size(), 1u);
        // The indexing below needs exactly one job with exactly one page.
        if (jobs.size() != 1 || jobs[0].pages.size() != 1) {
            return lines;
        }
        const auto& texts = jobs[0].pages[0].texts;
        // Starts after the title and stops before the footer: of three texts only index 1 is kept,
        // of two none. Writing i + 1 < size() instead of i < size() - 1 keeps an empty page from
        // wrapping the unsigned count.
        for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
            lines.emplace_back(texts[i].text, texts[i].font.height);
        }
        return lines;
    }

    // The next file dialog confirms name in the test's points folder.
    void answer(const char* name)
    {
        // Must be called before the save that opens the dialog.
        headless::scriptFileDialogAnswer({ outside::win::idOk, drivePath("points"), { name }, 0 });
    }
    void cancel() { headless::scriptFileDialogAnswer({ outside::win::idCancel, drivePath("points"), {}, 0 }); }
    std::string written(const std::string& name) { return readBytes(nativePath("points/" + name)); }
};

TEST_F(ZENTVQImageScanSphereReport, ASphereWithoutPrimitivesAddsNothingNotEvenTheHeading)
{
    EXPECT_TRUE(printed().empty());
}

TEST_F(ZENTVQImageScanSphereReport, EachPrimitiveIsNumberedFromZeroWithItsTextCutAtLineFeedsAndTabs)
{
    rectangle(10, 20, 30, 40);
    rectangle(50, 20, 60, 30);
    const std::vector<std::pair<std::string, int>> lines = printed();
    // Guards the fixed indices below; a shorter section ends the test instead of reading past the
    // vector.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("Evaluation Objects"), 12));
    EXPECT_EQ(lines[1].first, "");
    EXPECT_EQ(lines[1].second, 8);
    EXPECT_EQ(lines[2], std::make_pair(std::string("   Object 0:"), 12));
    // The information text of each, piece by piece.
    std::vector<std::string> expected { "Evaluation Objects", "" };
    for (std::uint32_t i = 0; i < 2; ++i) {
        expected.push_back("   Object " + std::to_string(i) + ":");
        std::string text;
        primitive(i).getInfoText(0).toStdString(text);
        std::size_t start = 0;
        // Cuts as the printer should: "a\tb\n" gives "a" (start 0, end 1) and "b" (start 2, end
        // 3), then start is 4, the text's length, and the loop ends. A trailing separator
        // therefore adds no empty piece, while an empty text still gives one line of six blanks.
        do {
            const std::size_t end = text.find_first_of("\n\t", start);
            expected.push_back("      " + text.substr(start, end == std::string::npos ? end : end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        } while (start < text.size());
        // Every object, the last one too, is followed by an empty line.
        expected.push_back("");
    }
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        texts.push_back(line.first);
    }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(lines.back().second, 8);
}

TEST_F(ZENTVQImageScanSphereReport, ATabInTheInformationTextMakesTwoLinesEachBehindSixBlanks)
{
    // The information text starts with the note line: "<Note><name>\n".
    // A name carrying the separators puts them where the test wants them.
    rectangle(10, 20, 30, 40);
    std::string note;
    // With an empty name, the first line holds just the note's prefix, whatever its wording, and
    // the test need not spell it out.
    primitive(0).setName(ZENTString(u""));
    primitive(0).getInfoText(0).toStdString(note);
    const std::size_t cut = note.find('\n');
    ASSERT_NE(cut, std::string::npos);
    const std::string before = note.substr(0, cut);

    primitive(0).setName(ZENTString(u"left\tright"));
    std::vector<std::pair<std::string, int>> lines = printed();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3].first, "      " + before + "left");
    EXPECT_EQ(lines[4].first, "      right");
    EXPECT_EQ(lines[3].second, 12);
}

TEST_F(ZENTVQImageScanSphereReport, ARectangleWritesItsAnnotationItsFourCornersAsLabelledAndAnEmptyLineWithCRLF)
{
    ZENTVQDefectPrimitive& r = rectangle(10, 20, 30, 40);
    r.setPitch(0.5, 0.5);
    r.setName(ZENTString(u"Flaw 1"));
    answer("flaw.txt");
    // Saves by way of the committed setting; the other tests call savePrimitivePoints directly.
    ASSERT_TRUE(commit(indexSaveDefPs, 28, true));
    const std::string text = written("flaw.txt");
    ASSERT_FALSE(text.empty());
    // The corners, not the name's anchor, each as its label shows it.
    ASSERT_EQ(r.getNumberOfVertices(), 4u);
    std::string expected = "Flaw 1:\r\n";
    for (std::uint32_t k = 0; k < 4; ++k) {
        std::string label;
        r.getPointText(k).toStdString(label);
        ASSERT_EQ(label.substr(label.size() - 3), "mm.");
        // The label's closing "mm." is dropped and the rest put in brackets, with a comma after
        // each point but the last, which gets a full stop.
        expected += "(" + label.substr(0, label.size() - 3) + ")" + (k < 3 ? "," : ".") + "\r\n";
    }
    expected += "\r\n";
    EXPECT_EQ(text, expected);
    // A literal check that does not lean on the labels: cell (10, 20) at 0.5 mm is (5.00, 10.00).
    // The 25 bytes are 9 for the name line and 16 for the first corner.
    EXPECT_EQ(text.substr(0, 25), "Flaw 1:\r\n(5.00, 10.00),\r\n");
    // The dialog offered text files for saving.
    const std::vector<outside::win::FileDialogRecord> records = headless::takeFileDialogRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].request.open);
    EXPECT_NE(records[0].request.filterText.find("*.txt"), std::string::npos) << records[0].request.filterText;
    EXPECT_TRUE(m_mainWindow->getIsShown());
}

TEST_F(ZENTVQImageScanSphereReport, EveryKindWritesThePointsItsLabelsShowWithTheirFractionsAndOrigin)
{
    // Points with fractions (as a turned or fitted shape has them) and an
    // origin offset: the file says what the labels say, point for point.
    struct Drawn {
        std::uint32_t tool;
        std::vector<ZENTPoint2M> points;
        std::uint32_t vertices;
    };
    const std::vector<Drawn> drawn = {
        { CS::toolLine, { ZENTPoint2M(12, 160, 8, 32, 8), ZENTPoint2M(25, 0, 20, 128, 8) }, 2 },
        { CS::toolRectangle, { ZENTPoint2M(12, 160, 5, 0, 8), ZENTPoint2M(39, 0, 27, 96, 8) }, 4 },
        { CS::toolEllipse, { ZENTPoint2M(25, 192, 38, 96, 8), ZENTPoint2M(31, 0, 42, 0, 8) }, 2 },
        { CS::toolCircle, { ZENTPoint2M(40, 64, 10, 64, 8), ZENTPoint2M(44, 64, 14, 64, 8) }, 2 },
    };
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(2, -1));
    std::string expected;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_TRUE(m_sphere->createDefectPrimitive(drawn[i].tool, drawn[i].points[0]));
        ZENTVQDefectPrimitive& shape = primitive(m_sphere->getNumberOfDefectPrimitives() - 1);
        // The second drawn point is the opposite corner, handle 2, for a rectangle, but handle 1
        // for the other kinds.
        const std::uint32_t second = drawn[i].tool == CS::toolRectangle ? 2 : 1;
        shape.setHandlePoint(second, drawn[i].points[1]);
        shape.setPitch(0.8, 0.5);
        shape.setName(ZENTString(std::to_string(i).c_str()));
        ASSERT_EQ(shape.getNumberOfVertices(), drawn[i].vertices);
        expected += std::to_string(i) + ":\r\n";
        for (std::uint32_t k = 0; k < drawn[i].vertices; ++k) {
            std::string label;
            shape.getPointText(k).toStdString(label);
            expected
                += "(" + label.substr(0, label.size() - 3) + ")" + (k + 1 < drawn[i].vertices ? "," : ".") + "\r\n";
        }
        expected += "\r\n";
    }
    answer("kinds.txt");
    // Has to run before the origin and snapping are set back: both are static, shared by all
    // primitives, and the expected labels were taken with the changed values.
    m_sphere->savePrimitivePoints();
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
    ::ZENTVQDefectPrimitive::setIsSnapped(true);
    EXPECT_EQ(written("kinds.txt"), expected);
    // The line's first end at cell 12 + 160/256 less the origin's 2, at 0.8 mm.
    EXPECT_NE(expected.find("0:\r\n(8.50, 4.56),\r\n"), std::string::npos) << expected;
}

TEST_F(ZENTVQImageScanSphereReport, EveryPrimitiveHasItsBlockInListOrderInItsOwnPitches)
{
    ZENTVQDefectPrimitive& first = rectangle(10, 20, 30, 40);
    first.setPitch(1.0, 1.0);
    first.setName(ZENTString(u"A"));
    ZENTVQDefectPrimitive& second = rectangle(100, 50, 120, 60);
    second.setPitch(0.25, 0.25);
    second.setName(ZENTString(u"B"));
    answer("two.txt");
    m_sphere->savePrimitivePoints();
    const std::string text = written("two.txt");
    const std::size_t b = text.find("B:\r\n");
    // The checks below step back from b, so it must be a real position.
    ASSERT_NE(b, std::string::npos);
    // At a pitch of 1.0 the points carry one decimal, at 0.25 two: each block follows its own
    // shape's pitch in its number format as well.
    EXPECT_EQ(text.substr(0, 19), "A:\r\n(10.0, 20.0),\r\n");
    // The five bytes before the second name are the full stop of A's last corner, its line end and
    // the empty line between blocks.
    EXPECT_EQ(text.substr(b - 5, 5), ".\r\n\r\n");
    // Cell (100, 50) at 0.25 mm.
    EXPECT_EQ(text.substr(b + 4, 17), "(25.00, 12.50),\r\n");
    EXPECT_EQ(text.substr(text.size() - 5), ".\r\n\r\n");
}

TEST_F(ZENTVQImageScanSphereReport, ANameOfTwoThousandCharactersIsWrittenWholeInUTF8)
{
    ZENTVQDefectPrimitive& r = rectangle(10, 20, 30, 40);
    std::u16string name(1999, u'x');
    // The last character takes two bytes in UTF-8, so 2000 characters become 2001 bytes; a cut at
    // 2000 bytes would split it.
    name += u'\u00e9';
    r.setName(ZENTString(name.c_str()));
    answer("long.txt");
    m_sphere->savePrimitivePoints();
    const std::string text = written("long.txt");
    const std::string expected = std::string(1999, 'x') + "\xc3\xa9:\r\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

TEST_F(ZENTVQImageScanSphereReport, CancellingTheDialogWritesNothingAndKeepsTheMainWindowShown)
{
    rectangle(10, 20, 30, 40);
    cancel();
    m_sphere->savePrimitivePoints();
    EXPECT_TRUE(std::filesystem::is_empty(nativePath("points")));
    // Shows that the dialog really was opened, so the empty folder comes from the cancel and not
    // from a save that never started.
    EXPECT_EQ(headless::takeFileDialogRecords().size(), 1u);
    EXPECT_TRUE(m_mainWindow->getIsShown());
}

// A file that cannot be written (a folder has its name) is told in one box
// naming it; the sphere goes on.
TEST_F(ZENTVQImageScanSphereReport, AFileThatCannotBeWrittenIsToldOnce)
{
    rectangle(10, 20, 30, 40);
    // A folder of the same name makes opening the file for writing fail.
    std::filesystem::create_directories(nativePath("points/taken.txt"));
    answer("taken.txt");
    const bool wasRecording = headless::setMessageBoxRecording(true);
    headless::takeMessageBoxRecords();
    m_sphere->savePrimitivePoints();
    const std::vector<outside::win::MessageBoxRecord> boxes = headless::takeMessageBoxRecords();
    // Set back before the ASSERT, which would leave the test at once on failure and skip it.
    headless::setMessageBoxRecording(wasRecording);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 can only match at the start, so this demands the beginning of the
    // message and leaves the text after its first line open.
    EXPECT_EQ(boxes[0].text.rfind(drivePath("points\\taken.txt") + " could not be written.\n", 0), 0u) << boxes[0].text;
    EXPECT_TRUE(m_mainWindow->getIsShown());
}

} // namespace

} // namespace WINVQ_TEST_FILE
