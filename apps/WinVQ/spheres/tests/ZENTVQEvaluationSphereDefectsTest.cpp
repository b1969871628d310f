// The evaluation sphere's use of a generation's mask and records: preset
// defects painted into the mask, the statistics of a dropped shape (its
// maximum, the cells outside the image, the colour suggestion), and the
// CSV export through the file selector's
// scripted headless dialog, read back by Python's csv module.
#include "EvaluationTestSupport.h"

#include "ZENTFileSelectorMFC.h"
#include "ZENTTempFolderTest.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQUserINIFile.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace EvaluationTest;

// The tests drive the evaluation sphere through its settings and judge it by the texts pulsed, the
// mask, the records and the saved file. A generation comes first in most of them, because the mask
// and records it leaves are what a drop, a painted preset and the export work on. Shapes are
// handed over as a pointer that is taken back with a null straight afterwards, and expected shares
// are counted cell by cell from the same shape and mask. The CSV fixture adds a main window, a
// scripted file dialog and a temporary folder, so that an export runs without a user.
constexpr std::int32_t indexColour = 70447;
constexpr std::int32_t indexAreaThreshold = 70476;
constexpr std::int32_t indexSaveCSV = 70465;

class ZENTVQEvaluationSphereDrop : public EvaluationFixture {
protected:
    // A generation over one 6 x 6 blob at (100, 20): a mask and one record.
    void generateOnce()
    {
        blob(100, 20, 6);
        selectImage();
        // The mask status has to be accepted before the generation, since another status can leave
        // the sphere without a mask and every later step here relies on one.
        ASSERT_TRUE(evaluate(indexMaskStatus, 1, 0u));
        generate();
        ASSERT_NE(m_evaluation->getDefectMask(), nullptr);
        // Drops the texts of the generation itself, so that figures() can only find those of the
        // drops that follow.
        m_texts.texts.clear();
    }
    // A rectangle from (u0, v0) to (u1, v1) in the C-scan sphere, not
    // committed (so that nothing is dropped yet).
    ZENTVQDefectPrimitive& shape(int u0, int v0, int u1, int v1)
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void and this one returns the shape. The new primitive is the last in the list, hence
        // the count less one below.
        EXPECT_TRUE(m_sphere->createDefectPrimitive(ZENTVQImageScanSphere::toolRectangle, at(u0, 0, v0, 0)));
        const std::uint32_t made = m_sphere->getNumberOfDefectPrimitives() - 1;
        primitive(made).setHandlePoint(2, at(u1, 0, v1, 0));
        return primitive(made);
    }
    void drop(ZENTVQDefectPrimitive& p)
    {
        // A drop is a pulse: the shape's pointer is committed and then replaced by null, so that
        // the setting does not go on pointing at the shape. The null adds a "(none)" behind the
        // text of the drop.
        evaluate(Evaluation::indexActiveDefectDrop, 1, &p);
        evaluate(Evaluation::indexActiveDefectDrop, 1, static_cast<ZENTVQDefectPrimitive*>(nullptr));
    }
    void paintPreset(ZENTVQDefectPrimitive& p)
    {
        evaluate(Evaluation::indexGenPresetDefect, 1, &p);
        evaluate(Evaluation::indexGenPresetDefect, 1, static_cast<ZENTVQDefectPrimitive*>(nullptr));
    }
    // The figures line of the last text pulsed.
    std::string figures() const
    {
        // Searches from the newest text backwards, passing over the "(none)" entries that end each
        // pulse. The result starts at "Defective:", so callers can test its beginning with
        // rfind(..., 0) == 0; without any match it is empty.
        for (auto text = m_texts.texts.rbegin(); text != m_texts.texts.rend(); ++text) {
            const std::size_t at = text->find("Defective:");
            if (at != std::string::npos) {
                return text->substr(at);
            }
        }
        return "";
    }
    // Counts the cells of the bounding rectangle that the shape itself reports as inside, the far
    // edges excluded from the loops. With inImageOnly set, cells outside the 400 x 100 image are
    // left out, which gives the numerator and denominator of a share at the image's edge.
    std::uint32_t cells(ZENTVQDefectPrimitive& p, bool inImageOnly)
    {
        const ZENTRect2 b = p.getBoundingRect();
        std::uint32_t n = 0;
        for (int v = b.getPoint().getY(); v < b.getPoint().getY() + b.getdY(); ++v) {
            for (int u = b.getPoint().getX(); u < b.getPoint().getX() + b.getdX(); ++u) {
                const bool inImage = u >= 0 && v >= 0 && u < 400 && v < 100;
                n += p.getIsInside(ZENTPoint2(u, v)) && (inImage || !inImageOnly) ? 1u : 0u;
            }
        }
        return n;
    }
};

TEST_F(ZENTVQEvaluationSphereDrop, ADropBeforeAnyGenerationSaysTheIndicationsAreMissing)
{
    ZENTVQDefectPrimitive& p = shape(10, 10, 20, 20);
    drop(p);
    // Both entries are read by index next, so a shorter list has to end the test here.
    ASSERT_GE(m_texts.texts.size(), 2u);
    EXPECT_EQ(m_texts.texts[0], "Missing defect indications.");
    EXPECT_EQ(m_texts.texts[1], "(none)");
}

TEST_F(ZENTVQEvaluationSphereDrop, PaintingAPresetTwiceCountsItTwice)
{
    generateOnce();
    // The baseline is taken after the generation, which has already counted the cells of its own
    // rectangle.
    const std::uint32_t marked = m_evaluation->getMarkedPixelCount();
    ZENTVQDefectPrimitive& p = shape(10, 10, 20, 20);
    paintPreset(p);
    EXPECT_EQ(m_evaluation->getMarkedPixelCount(), marked + cells(p, true));
    EXPECT_TRUE(m_evaluation->getDefectMask()->getPixel(15, 15));
    paintPreset(p);
    // The count is a running sum and not the number of distinct cells in the mask: the second
    // painting adds the same cells again although they are marked already.
    EXPECT_EQ(m_evaluation->getMarkedPixelCount(), marked + 2 * cells(p, true));
}

TEST_F(ZENTVQEvaluationSphereDrop, TheFirstDropShowsNoMaximumTheSecondTheFirstsShare)
{
    generateOnce();
    // The rectangle leaves a margin around the blob, so its share lies between nothing and all of
    // it and can be told from 0.00.
    ZENTVQDefectPrimitive& p = shape(97, 17, 108, 28);
    drop(p);
    const std::string first = figures();
    ASSERT_EQ(first.rfind("Defective: ", 0), 0u) << first;
    EXPECT_NE(first.find(". Max.: 0.00%."), std::string::npos) << first;
    // "Defective: " is 11 characters long and the first '%' ends the number. In "Defective:
    // 25.00%." the '%' is at 16, so the five characters from 11 on give "25.00".
    const std::string share = first.substr(11, first.find('%') - 11);
    EXPECT_NE(share, "0.00");
    // The same shape again: the maximum shown is that of the drops before this one, which is why
    // the first drop had to show 0.00 beside its own share.
    drop(p);
    EXPECT_NE(figures().find(". Max.: " + share + "%."), std::string::npos) << figures();
}

TEST_F(ZENTVQEvaluationSphereDrop, CellsOutsideTheImageCountInTheTotalOnly)
{
    generateOnce();
    // Beyond the whole image painted: every cell inside it is defective.
    ZENTVQDefectPrimitive& all = shape(0, 0, 420, 120);
    paintPreset(all);
    ZENTVQDefectPrimitive& edge = shape(390, 90, 409, 109);
    drop(edge);
    // Cells beyond the image can't be defective, yet they stay in the denominator. If both corner
    // cells belong to the rectangle, it has 20 x 20 = 400 cells with 10 x 10 = 100 in the image,
    // which makes 25.00 %.
    const double expected = 100.0 * cells(edge, true) / cells(edge, false);
    char share[32];
    std::snprintf(share, sizeof share, "Defective: %4.2f%%.", expected);
    EXPECT_EQ(figures().rfind(share, 0), 0u) << figures();
}

TEST_F(ZENTVQEvaluationSphereDrop, AShareAboveTheThresholdSuggestsTheNextOfEightColours)
{
    generateOnce();
    ZENTVQDefectPrimitive& p = shape(97, 17, 108, 28);
    // The share is worked out here from the mask, independently of the text, so that the
    // thresholds below can be placed exactly on it and one point to either side.
    std::uint32_t defective = 0;
    const ZENTRect2 b = p.getBoundingRect();
    for (int v = b.getPoint().getY(); v < b.getPoint().getY() + b.getdY(); ++v) {
        for (int u = b.getPoint().getX(); u < b.getPoint().getX() + b.getdX(); ++u) {
            defective += p.getIsInside(ZENTPoint2(u, v)) && m_evaluation->getDefectMask()->getPixel(u, v) ? 1u : 0u;
        }
    }
    const double share = double(defective) * 100.0 / double(cells(p, false));
    // Keeps share - 1.0 a positive threshold in the cases below.
    ASSERT_GT(share, 2.0);
    struct Case {
        std::uint32_t user;
        double threshold;
        std::uint32_t suggested;
    };
    // Only a share strictly above the threshold moves the colour on, by one and modulo eight: 3
    // becomes 4, and 7 becomes (7 + 1) % 8 = 0. The first case commits the very share as the
    // threshold and must change nothing.
    const Case cases[] = {
        { 3, share, 3 }, // equal: the user's colour
        { 3, share + 1.0, 3 },
        { 3, share - 1.0, 4 },
        { 7, share - 1.0, 0 },
    };
    for (const Case& c : cases) {
        // The colour is committed anew in each round, because a drop may have left a suggested
        // colour in the setting. Without this the round after a suggestion would start from the
        // wrong colour.
        ASSERT_TRUE(evaluate(indexColour, 1, c.user));
        ASSERT_TRUE(evaluate(indexAreaThreshold, 20, c.threshold));
        drop(p);
        EXPECT_EQ(stored(indexColour).getUnsignedLong(), c.suggested) << c.user << " " << c.threshold;
        // The suggestion changes the stored setting only; the user's own choice stays what it was,
        // so suggestions don't build on one another.
        EXPECT_EQ(m_evaluation->getUserColourIndex(), c.user);
    }
}

class ZENTVQEvaluationSphereCSV : public ZENTVQEvaluationSphereDrop {
protected:
    ZENTVQEvaluationSphereCSV()
    {
        // The chooser and the selector behind it are registered in the constructor, so they are in
        // place before SetUp runs.
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
    }
    void SetUp() override
    {
        ZENTVQEvaluationSphereDrop::SetUp();
        m_window = std::make_unique<ZENTVQMainWindow>();
        m_evaluation->setMainWindow(m_window.get());
        outside::win::headless::resetFileDialogs();
        m_evaluation->setInstanceSphere(reinterpret_cast<ZENTVQInstanceSphere*>(m_evaluation.get()));
        // The process number in the name keeps test programs running at the same time out of each
        // other's folder.
        m_folder = std::filesystem::temp_directory_path() / ("winvq-csv-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        // The save dialog's title.
        ZENTVQSystemINIFile::getInstance()->setString(
            ZENTString("EnglishWindowNamesText"), ZENTString("FileToSave"), ZENTString("Save title"));
        // The selector remembers its folders in a user INI file of the
        // test's own.
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(driveFormOf(m_folder / "WinVQUser.ini").c_str()));
    }
    void TearDown() override
    {
        outside::win::headless::resetFileDialogs();
        // The user INI file lies in the folder, so it is let go before the folder is removed. The
        // window was handed over as a plain pointer and is therefore destroyed last, after the
        // base class has torn down.
        releaseUserINIFile();
        std::filesystem::remove_all(m_folder);
        ZENTVQEvaluationSphereDrop::TearDown();
        m_window.reset();
    }
    static std::string driveFormOf(const std::filesystem::path& path)
    {
        // Expects an absolute path: "/tmp/a/b.ini" becomes "Z:\tmp\a\b.ini".
        std::string drive = "Z:" + path.string();
        for (char& c : drive) {
            c = c == '/' ? '\\' : c;
        }
        return drive;
    }
    // The next file dialog confirms name in the test's folder.
    void answerWith(const std::string& name)
    {
        // The answer waits until a dialog takes it. A test can therefore prove that no dialog was
        // opened by finding one answer left.
        outside::win::headless::scriptFileDialogAnswer({ outside::win::idOk, driveFormOf(m_folder), { name }, 0 });
    }
    void save()
    {
        // Each save goes from false to true, also when an earlier save in the same test has left
        // the setting at true.
        evaluate(indexSaveCSV, 28, false);
        evaluate(indexSaveCSV, 28, true);
    }
    std::filesystem::path m_folder;
    std::unique_ptr<ZENTVQMainWindow> m_window;
};

TEST_F(ZENTVQEvaluationSphereCSV, WithoutARecordNothingIsAskedOrWritten)
{
    answerWith("none.csv");
    save();
    EXPECT_FALSE(std::filesystem::exists(m_folder / "none.csv"));
    EXPECT_EQ(outside::win::headless::getScriptedFileDialogAnswersLeft(), 1u);
}

// Find defects one after another at thresholds above, inside and below a
// flaw of 78 % on a background of 8 %: after each run the rectangles, the
// text and the saved file are those of the threshold and limits then set;
// a run that keeps nothing takes the earlier rectangle, text and records
// away.
TEST_F(ZENTVQEvaluationSphereCSV, EachFindDefectsLeavesTheRectanglesTextAndFileOfItsOwnThreshold)
{
    // The whole image gets a background first, so that a threshold below it finds everything and
    // not just the flaw. The blob has to be painted afterwards or this loop would overwrite it.
    for (std::uint32_t v = 0; v < 100; ++v) {
        for (std::uint32_t u = 0; u < 400; ++u) {
            m_sphere->m_image.setSample(u, v, 20);
        }
    }
    blob(100, 20, 6);
    selectImage();
    ASSERT_TRUE(evaluate(indexMaskStatus, 1, 0u));
    const double pitchU = stored(indexPitchU).getDouble();
    const double pitchV = stored(indexPitchV).getDouble();

    struct Run {
        double threshold; // percent
        double minimumLength; // mm
        std::uint32_t rectangles;
        double length; // mm, of rectangle 1
    };
    // A record's length is the longer side, hence the larger pitch. At a pitch of 0.8 mm the blob
    // measures 6 * 0.8 = 4.8 mm, between the minimum lengths 1.0 and 25.0 used below, and the
    // image 400 * 0.8 = 320 mm.
    const double blobSide = 6 * std::max(pitchU, pitchV);
    const double imageSide = std::max(400 * pitchU, 100 * pitchV);
    // Runs that find something alternate with runs that find nothing, so that a rectangle, text or
    // record left over from the run before would show.
    const Run runs[] = {
        { 40.0, 1.0, 1, blobSide }, // inside the flaw's range: the flaw
        { 99.0, 1.0, 0, 0.0 }, // above the flaw: nothing
        { 40.0, 1.0, 1, blobSide },
        { 40.0, 25.0, 0, 0.0 }, // the flaw shorter than the minimum
        { 5.0, 1.0, 1, imageSide }, // below the background: the whole image
        { 99.0, 1.0, 0, 0.0 },
        { 0.0, 1.0, 1, imageSide },
    };
    int n = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(
            testing::Message() << "run " << n << " at " << run.threshold << " %, min. length " << run.minimumLength);
        ASSERT_TRUE(evaluate(indexReferenceAmplitude, 20, run.threshold));
        // Read back in the unit it was committed in: a rounded or limited threshold would make the
        // run test something other than its trace says.
        ASSERT_DOUBLE_EQ(stored(indexReferenceAmplitude).convert(20, false).getDouble(), run.threshold);
        ASSERT_TRUE(evaluate(indexMinimumLength, 8, run.minimumLength));
        m_texts.texts.clear();
        generate();
        outside::win::headless::takeMessageBoxRecords();

        ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), run.rectangles);
        ASSERT_EQ(m_evaluation->getDefectRecords().size(), run.rectangles);
        ASSERT_NE(m_evaluation->getDefectMask(), nullptr);
        std::string last;
        // Takes the newest text that isn't the "(none)" of a pulse's end; the loop stops as soon
        // as one is found.
        for (auto text = m_texts.texts.rbegin(); text != m_texts.texts.rend() && last.empty(); ++text) {
            last = *text == "(none)" ? "" : *text;
        }
        // Each run has a file name of its own, so a file saved by an earlier run can't pass for
        // this one's.
        const std::string file = "run" + std::to_string(n++) + ".csv";
        // A run without records leaves its answer unused. Without the reset that old answer would
        // still be waiting and the count of answers left would be wrong.
        outside::win::headless::resetFileDialogs();
        answerWith(file);
        save();
        if (run.rectangles == 0) {
            EXPECT_EQ(last, "No defect indications found.");
            EXPECT_EQ(m_evaluation->getMarkedPixelCount(), 0u);
            // No record to write: nothing is asked or written.
            EXPECT_FALSE(std::filesystem::exists(m_folder / file));
            EXPECT_EQ(outside::win::headless::getScriptedFileDialogAnswersLeft(), 1u);
            continue;
        }
        EXPECT_EQ(toStd(primitive(0).getName()), "1");
        EXPECT_NE(last.find("Defective: 100.00%."), std::string::npos) << last;
        const ZENTVQDefectRecord& record = m_evaluation->getDefectRecords()[0];
        // One cell of tolerance, as the side is measured in whole cells.
        EXPECT_NEAR(record.length, run.length, std::max(pitchU, pitchV));
        ASSERT_TRUE(std::filesystem::exists(m_folder / file));
        std::ifstream in(m_folder / file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), 2u);
        char row[128];
        // The width of four pads short numbers with a space: 4.8 is written " 4.8", while 23.04
        // fills the width as "23.0".
        std::snprintf(row, sizeof row, "1,%4.01f,%4.01f,%4.01f,%4.01f,%4.01f", record.area, record.length, record.width,
            record.centreU, record.centreV);
        EXPECT_EQ(lines[1], row);
    }
}

TEST_F(ZENTVQEvaluationSphereCSV, TheRecordsAreWrittenWithOneDecimalAndReadBackByPython)
{
    generateOnce();
    blob(200, 50, 3);
    generate();
    // Two and not three: the second generation replaces the record of the first instead of adding
    // to it.
    ASSERT_EQ(m_evaluation->getDefectRecords().size(), 2u);
    answerWith("defects.csv");
    save();
    const std::filesystem::path file = m_folder / "defects.csv";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    EXPECT_EQ(text.rfind("Defect,\"A, mm2\",\"L, mm\",\"W, mm\",\"Cu, mm\",\"Cv, mm\"\n", 0), 0u) << text;
    // The 3 x 3 blob: 2.4 mm sides, written with one leading space.
    EXPECT_NE(text.find("\n2,"), std::string::npos) << text;
    EXPECT_NE(text.find(", 2.4, 2.4,"), std::string::npos) << text;

    // The script sits in single quotes for the shell and so uses double quotes itself. Cells are
    // joined with '|' because the headings contain commas, and rows[2] is the second record, after
    // the heading and the first.
    const std::string command = "python3 -c 'import csv,sys; rows=list(csv.reader(open(sys.argv[1], newline=\"\")));"
                                " print(len(rows)); print(\"|\".join(rows[0])); print(\"|\".join(rows[2]))' "
        + file.string() + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    // pclose stands first in the condition so that the pipe is closed on each path, and its status
    // tells whether python3 ran to its end.
    if (pclose(pipe) != 0 || output.empty()) {
        GTEST_SKIP() << "python3 is not there to read the file back";
    }
    const ZENTVQDefectRecord& r = m_evaluation->getDefectRecords()[1];
    char row[128];
    // Python's csv reader keeps spaces after a comma by default, so the padding of the width of
    // four is expected here as well.
    std::snprintf(
        row, sizeof row, "2|%4.01f|%4.01f|%4.01f|%4.01f|%4.01f", r.area, r.length, r.width, r.centreU, r.centreV);
    EXPECT_EQ(output, "3\nDefect|A, mm2|L, mm|W, mm|Cu, mm|Cv, mm\n" + std::string(row) + "\n");
}

} // namespace

} // namespace WINVQ_TEST_FILE
