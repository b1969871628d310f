// The image view's exports through the real file chooser and file selector
// over the headless file dialog and the print stand-in: the bare image at
// one pixel per sample (Ctrl+Shift+I, mirrored saves), the report picture at
// its physical scale, its size limit, and printing to a PDF file.
#include "ImageOverlayTestSupport.h"

#include "ZENTFileSelectorMFC.h"
#include "ZENTTestThrow.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQUserINIFile.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "PrintPrinters.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
namespace win = outside::win;

namespace {

constexpr std::int32_t mm = 8;
// The view and the surface it draws on are both made in this size. The tests that draw on screen
// use images that at half scale still fit from corner (10, 10), for example 60 x 40 for a 120 x 80
// scan.
const ZENTSize2 viewSize(320, 200);
constexpr std::uint32_t lightGrey = 0xFFDDDDDDu;

// The little-endian 32-bit field of a file at offset.
std::int32_t field32(const std::string& path, std::size_t offset)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing file reads as no bytes, so it ends here too and gives -1. No caller expects -1, so
    // the comparison fails in place of a read past the end. A field at offset 38 needs at least 42
    // bytes.
    if (bytes.size() < offset + 4) {
        return -1;
    }
    // The lowest byte comes first: 0x88, 0x13, 0, 0 gives 0x1388, which is 5000.
    return std::int32_t(
        bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (bytes[offset + 3] << 24));
}

// A line of pdfinfo's report ("Pages" ...), trimmed; empty when none.
std::string pdfInfo(const std::string& path, const std::string& key)
{
    std::string output;
    // The report is collected from the tool's standard output, and its error output is dropped.
    // When the tool cannot be run the text stays empty, the key is not found below and the caller
    // gets an empty string, which fails a comparison with a page count.
    if (FILE* pipe = popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    // The first place where the key is followed directly by a colon wins, wherever it stands in
    // the report.
    const std::size_t at = output.find(key + ":");
    if (at == std::string::npos) {
        return {};
    }
    // Skips the padding after the colon and stops before the line break, so "Pages:   2" gives
    // "2".
    const std::size_t start = output.find_first_not_of(' ', at + key.size() + 1);
    return output.substr(start, output.find('\n', start) - start);
}

// Runs exports end to end with the real chooser, selector and wait cursor, while the dialog itself
// is answered by a handler. A test calls setUpView first, then answerWith when a dialog is
// expected, then sends a key or calls the view, and at last reads the file back from the exports
// folder. The main window is the parent of the views, so its hiding and showing can be watched.
class ZENTVQImageScanControlExport : public ImageOverlayFixture {
protected:
    ZENTVQImageScanControlExport()
    {
        // Registered in the constructor, which runs before SetUp, so the real classes are in place
        // before the base fixture and the main window are set up.
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
    }

    void SetUp() override
    {
        ImageOverlayFixture::SetUp();
        setINI("EnglishWindowNamesText", "FileToSave", "Save title");
        // The user settings are released before they are fetched again and pointed at a file on
        // the test's own drive.
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        win::headless::resetFileDialogs();
        // The former recording state is kept so that TearDown can put it back. Taking the records
        // right after drops boxes left from earlier, since tests here count the boxes or expect
        // none.
        m_wasRecording = win::headless::setMessageBoxRecording(true);
        win::headless::takeMessageBoxRecords();
        // The folder has to exist before a test asks whether it is empty: is_empty throws for a
        // path that is not there.
        std::filesystem::create_directories(nativePath("exports"));
        m_mainWindow = std::make_unique<ZENTVQMainWindow>();
        // This title is what the report picture test looks for among the drawn texts.
        m_mainWindow->setTitle(ZENTString("Plate 7"));
        // Shown from the start, so that a window hidden during the dialog and shown afterwards can
        // be told from one that was never shown.
        m_mainWindow->setIsShown(true);
    }

    void TearDown() override
    {
        // The handler from answerWith holds a pointer to this fixture, so it is removed before
        // anything else is taken down.
        win::setFileDialogHandler({});
        win::headless::resetFileDialogs();
        win::headless::takeMessageBoxRecords();
        win::headless::setMessageBoxRecording(m_wasRecording);
        // The views go back under the root before the main window is destroyed, so that they are
        // no longer its children when it goes. The base fixture is torn down last, as it was set
        // up first.
        for (TestImageView* view : m_placed) {
            view->setParent(m_root.get());
        }
        m_mainWindow.reset();
        releaseUserINIFile();
        ImageOverlayFixture::TearDown();
    }

    // A view with a table, under the main window, showing an image of the
    // size at half scale; its exports run for real.
    TestImageView* setUpView(std::uint32_t columns, std::uint32_t rows)
    {
        TestImageView* view = addTabledView(viewSize);
        view->m_realExports = true;
        view->setParent(m_mainWindow.get());
        m_placed.push_back(view);
        // The fixture keeps the image because the viewport and the view refer to it by plain
        // pointer. A second call in one test would destroy the image of the first view.
        m_exportImage = makeImage(columns, rows);
        m_surface = surfaceOf(viewSize);
        ZENTRenderSurfaceLock lock(m_surface);
        // Drawn with recording on, so the view has a current layout before the export: 120 x 80
        // samples at 60 x 40 pixels. Later checks compare with this layout to show that an export
        // left it alone.
        view->drawImage(
            viewport(ZENTPoint2(10, 10), ZENTSize2(std::int32_t(columns / 2), std::int32_t(rows / 2)), ZENTPoint2(0, 0),
                ZENTSize2(std::int32_t(columns), std::int32_t(rows)), m_surface, m_exportImage.get()),
            false, false);
        return view;
    }

    // The next file dialog confirms the name in the exports folder, noting
    // whether the main window was shown meanwhile.
    void answerWith(const char* name)
    {
        // The count starts again with each answer, so a test can set a new answer and expect 0 or
        // 1 dialogs for the next key alone.
        m_dialogs = 0;
        // The name is copied into the handler, which runs later than this call. An empty name
        // stands for a cancelled dialog.
        win::setFileDialogHandler([this, name = std::string(name)](const win::FileDialogRequest&) {
            ++m_dialogs;
            m_shownDuringDialog = m_mainWindow->getIsShown();
            return win::FileDialogAnswer { name.empty() ? win::idCancel : win::idOk, drivePath("exports"), { name },
                0 };
        });
    }

    // The two helpers name the same file in two ways: the native path is for reading it back here,
    // the drive path with a backslash is what the view is given.
    std::string exported(const std::string& name) { return nativePath("exports/" + name); }
    std::string exportedDrivePath(const std::string& name) { return drivePath("exports\\" + name); }

    // Takes the colour from the view's own table. Comparisons with saved pixels set the top byte
    // as well, because the files are expected to hold full alpha.
    std::uint32_t colourOf(TestImageView& view, std::int32_t sample)
    {
        return view.getColourLUT()->getColourForValue(sample);
    }

    std::unique_ptr<ZENTVQMainWindow> m_mainWindow;
    // The views whose parent is the main window; TearDown has to move each of them away.
    std::vector<TestImageView*> m_placed;
    std::unique_ptr<ZENTCScan> m_exportImage;
    bool m_wasRecording = false;
    ZENTRenderSurface* m_surface = nullptr;
    // Counts calls of the handler set by answerWith. Handlers that a test sets directly do not
    // touch it.
    int m_dialogs = 0;
    // Starts as true, so a test that expects a hidden window also fails when no dialog came up at
    // all.
    bool m_shownDuringDialog = true;
};

TEST_F(ZENTVQImageScanControlExport, CtrlShiftISavesOnePixelPerSampleWhateverTheZoomWithTheWindowHidden)
{
    TestImageView* view = setUpView(120, 80);
    answerWith("bare.bmp");
    key(*view, u'I', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_FALSE(m_shownDuringDialog);
    EXPECT_TRUE(m_mainWindow->getIsShown());
    // The export must give back the arbitrator's lock, or later input would still find it held.
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());

    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(exported("bare.bmp"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 120);
    ASSERT_EQ(image->height, 80);
    // The bits per pixel are a 16-bit field at offset 28 of a bitmap file. The mask removes the
    // two bytes after it, which belong to the compression field.
    EXPECT_EQ(field32(exported("bare.bmp"), 28) & 0xFFFF, 32);
    // Wrong pixels are counted and checked once, so a bad picture gives one failure in place of up
    // to 9600.
    int wrong = 0;
    for (std::uint32_t v = 0; v < 80; ++v) {
        for (std::uint32_t u = 0; u < 120; ++u) {
            wrong += image->at(std::int32_t(u), std::int32_t(v)) != (colourOf(*view, sampleAt(u, v)) | 0xFF000000u);
        }
    }
    EXPECT_EQ(wrong, 0);
    // The screen's layout stays the one the mouse is mapped through.
    EXPECT_EQ(view->getCurrentImage(0).screenSize, ZENTSize2(60, 40));
    // A recorded draw moves the current layout to the previous one. The draw in setUpView is the
    // sole recorded one so far, so a previous image here would mean that the export had recorded
    // its own draw.
    EXPECT_EQ(view->getPreviousImage(0).image, nullptr);
}

TEST_F(ZENTVQImageScanControlExport, ACancelledOrFailingSelectorSavesNothingAndShowsTheWindowAgain)
{
    TestImageView* view = setUpView(40, 20);
    answerWith("");
    // The small letter is sent here and the capital in the other calls; both must start the
    // export.
    key(*view, u'i', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_FALSE(m_shownDuringDialog);
    EXPECT_TRUE(m_mainWindow->getIsShown());
    EXPECT_TRUE(std::filesystem::is_empty(nativePath("exports")));

    // The second way out is an exception from inside the dialog. It has to reach the caller of
    // key, and on its way the window must be shown again and the arbitrator's lock released.
    win::setFileDialogHandler([](const win::FileDialogRequest&) -> win::FileDialogAnswer {
        throw new ZENTExceptionScanControlInvalidMonitorIndex;
    });
    EXPECT_ZENT_THROW(key(*view, u'I', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift),
        ZENTExceptionScanControlInvalidMonitorIndex);
    EXPECT_TRUE(m_mainWindow->getIsShown());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());

    // Without an image no selector opens.
    view->setImage(nullptr);
    // The handler would confirm a name if it were called, so the zero count shows that the export
    // stopped before the dialog.
    answerWith("none.bmp");
    key(*view, u'I', ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_TRUE(std::filesystem::is_empty(nativePath("exports")));
}

TEST_F(ZENTVQImageScanControlExport, MirroredSavesFlipTheImageAcrossDownOrBoth)
{
    TestImageView* view = setUpView(12, 6);
    struct Case {
        bool flip1, flip2;
        const char* name;
    };
    for (const Case& c :
        { Case { true, true, "both.bmp" }, Case { true, false, "across.bmp" }, Case { false, true, "down.bmp" } }) {
        // Called directly with a full name, so no dialog is involved. The first flag mirrors
        // across, the second down.
        view->saveImage(ZENTString(exportedDrivePath(c.name).c_str()), c.flip1, c.flip2);
        const std::optional<outside::bmp::Image> image = outside::bmp::readFile(exported(c.name));
        ASSERT_TRUE(image.has_value()) << c.name;
        for (std::uint32_t v = 0; v < 6; ++v) {
            for (std::uint32_t u = 0; u < 12; ++u) {
                // With 12 columns and 6 rows a mirrored sample lands at 11 - u and 5 - v: sample
                // (2, 1) is found at (9, 4) when both flags are set.
                const std::int32_t x = c.flip1 ? std::int32_t(11 - u) : std::int32_t(u);
                const std::int32_t y = c.flip2 ? std::int32_t(5 - v) : std::int32_t(v);
                ASSERT_EQ(image->at(x, y), colourOf(*view, sampleAt(u, v)) | 0xFF000000u)
                    << c.name << " " << u << "," << v;
            }
        }
    }
}

// A scan may be longer than the largest surface the display makes (the
// longest scan is 18750 cells): its bare image is still written whole, one
// pixel per sample, each part where it belongs, mirrored or not.
TEST_F(ZENTVQImageScanControlExport, ABareImageLongerThanTheLargestSurfaceIsSavedWhole)
{
    constexpr std::uint32_t period = 97; // prime: a part put in the wrong place shows
    constexpr std::uint32_t rows = 3;
    // The width passes the limit by 2 * 97 + 5 = 199 columns. As this is no multiple of the
    // period, the columns beyond the limit do not end on a whole period.
    const std::uint32_t columns = std::uint32_t(ZENTVQImageScanControl::exportSizeLimit) + 2 * period + 5;
    // The view starts with a small image, which gives it an ordinary recorded layout; the long
    // scan replaces the image later without a screen draw.
    TestImageView* view = setUpView(8, rows);
    // Values the table shows in colours of their own.
    std::vector<std::int32_t> shades;
    std::set<std::uint32_t> seen;
    // The insert succeeds for a colour not met before, so shades ends up with one value for each
    // distinct colour among the first 4096 values.
    for (std::int32_t value = 0; value < 4096; ++value) {
        if (seen.insert(colourOf(*view, value)).second) {
            shades.push_back(value);
        }
    }
    ASSERT_GE(shades.size(), 3u);
    const std::unique_ptr<ZENTCScan> longScan = makeImage(columns, rows);
    // The colours step by one per column and by five per row, repeating after 97 columns: sample
    // (98, 1) takes shades[(1 + 5) % size].
    const auto sample = [&](std::uint32_t u, std::uint32_t v) { return shades[(u % period + 5 * v) % shades.size()]; };
    for (std::uint32_t v = 0; v < rows; ++v) {
        for (std::uint32_t u = 0; u < columns; ++u) {
            longScan->setSample(u, v, sample(u, v));
        }
    }
    // Neighbours across and down must differ in colour. If they did not, a part shifted by one
    // column or row could pass the comparison below unseen.
    ASSERT_NE(colourOf(*view, sample(0, 0)), colourOf(*view, sample(1, 0)));
    ASSERT_NE(colourOf(*view, sample(0, 0)), colourOf(*view, sample(0, 1)));
    view->setImage(longScan.get());
    struct Case {
        bool flip1, flip2;
        const char* name;
    };
    for (const Case& c : { Case { false, false, "long.bmp" }, Case { true, true, "long-mirrored.bmp" } }) {
        view->saveImage(ZENTString(exportedDrivePath(c.name).c_str()), c.flip1, c.flip2);
        const std::optional<outside::bmp::Image> image = outside::bmp::readFile(exported(c.name));
        ASSERT_TRUE(image.has_value()) << c.name;
        ASSERT_EQ(image->width, std::int32_t(columns)) << c.name;
        ASSERT_EQ(image->height, std::int32_t(rows)) << c.name;
        std::uint32_t wrong = 0;
        // Starts one past the last column, so the smallest wrong column replaces it and the
        // message tells where the first misplaced part begins.
        std::uint32_t firstWrong = columns;
        for (std::uint32_t v = 0; v < rows; ++v) {
            for (std::uint32_t u = 0; u < columns; ++u) {
                const std::int32_t x = c.flip1 ? std::int32_t(columns - 1 - u) : std::int32_t(u);
                const std::int32_t y = c.flip2 ? std::int32_t(rows - 1 - v) : std::int32_t(v);
                if (image->at(x, y) != (colourOf(*view, sample(u, v)) | 0xFF000000u)) {
                    firstWrong = std::min(firstWrong, u);
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << c.name << ", first at column " << firstWrong;
    }
    // Whatever draws the long picture takes, none may be recorded as the view's layout, and no
    // message box may report the width as too large.
    EXPECT_EQ(view->getPreviousImage(0).image, nullptr);
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQImageScanControlExport, TheReportPictureHasWholePixelsPerSampleMarginsAndItsScale)
{
    TestImageView* view = setUpView(16, 8);
    // Light grey for the empty samples of the picture only.
    m_exportImage->setSample(2, 1, ZENTVQBoundedColourLUT::noCoverageValue);
    // The expected pixels per sample are the cell size over the pixel size plus one: 1.0 / 0.25 +
    // 1 = 5 and 2.0 / 0.25 + 1 = 9. The resolution follows from them: 5 pixels per 1 mm are 5000
    // per metre, 9 per 2 mm are 4500.
    struct Case {
        double cellMm;
        std::int32_t pixelsPerSample;
        std::int32_t pixelsPerMetre;
        const char* name;
    };
    // Pixels of 0.25 mm.
    for (const Case& c : { Case { 1.0, 5, 5000, "one.bmp" }, Case { 2.0, 9, 4500, "two.bmp" } }) {
        view->m_cell = ZENTVQSetting(0, 0, mm, c.cellMm);
        // Drops the texts drawn so far, so that the title found below was drawn for this picture.
        takeTexts();
        view->print(ZENTPrinterEvent(true, true, false, true, ZENTString(exportedDrivePath(c.name).c_str())));
        const std::optional<outside::bmp::Image> image = outside::bmp::readFile(exported(c.name));
        ASSERT_TRUE(image.has_value()) << c.name;
        const std::int32_t p = c.pixelsPerSample;
        // The margin is 24 samples wide on each side. With 5 pixels per sample it is 120, and the
        // 16 x 8 image gives 80 + 240 = 320 by 40 + 240 = 280 pixels.
        const std::int32_t margin = 24 * p;
        EXPECT_EQ(image->width, 16 * p + 2 * margin) << c.name;
        EXPECT_EQ(image->height, 8 * p + 2 * margin) << c.name;
        // Offsets 38 and 42 of a bitmap file hold the horizontal and the vertical resolution in
        // pixels per metre.
        EXPECT_EQ(field32(exported(c.name), 38), c.pixelsPerMetre);
        EXPECT_EQ(field32(exported(c.name), 42), c.pixelsPerMetre);
        // The two end samples and one between them are read at the first and last pixel of their
        // blocks, so a wrong block size or margin shows. None of them is the emptied sample (2,
        // 1).
        for (const auto& [u, v] : { std::pair { 0u, 0u }, std::pair { 15u, 7u }, std::pair { 7u, 3u } }) {
            for (const std::int32_t d : { 0, p - 1 }) {
                EXPECT_EQ(image->at(margin + std::int32_t(u) * p + d, margin + std::int32_t(v) * p + d),
                    colourOf(*view, sampleAt(u, v)) | 0xFF000000u)
                    << c.name << " " << u << "," << v;
            }
        }
        // One pixel inside the block of sample (2, 1), at (131, 126) for 5 pixels per sample.
        EXPECT_EQ(image->at(margin + 2 * p + 1, margin + p + 1), lightGrey) << c.name;
        // The title in the large font.
        const std::vector<DrawnText> texts = takeTexts();
        const auto title
            = std::find_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.text == "Plate 7"; });
        ASSERT_NE(title, texts.end());
        // A quarter of the margin from the top left corner: 30 pixels for the first case, 54 for
        // the second.
        EXPECT_EQ(title->point, ZENTPoint2(margin / 4, margin / 4));
    }
    // The screen keeps its own empty colour.
    EXPECT_EQ(ZENTVQBoundedColourLUT::getNoCoverageColour(), ZENTVQBoundedColourLUT::defaultNoCoverageColour);
    // The shared empty colour and the one the view's table gives back are both checked, since the
    // picture needed another colour for the time of the export.
    EXPECT_EQ(view->getColourLUT()->getColourForValue(ZENTVQBoundedColourLUT::noCoverageValue),
        ZENTVQBoundedColourLUT::defaultNoCoverageColour);
}

TEST_F(ZENTVQImageScanControlExport, CtrlIAsksForTheNameAndAnOversizedPictureIsRefused)
{
    TestImageView* view = setUpView(16, 8);
    answerWith("asked.bmp");
    key(*view, u'I', ZENTKeyEvent::modifierCtrl);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_FALSE(m_shownDuringDialog);
    EXPECT_TRUE(m_mainWindow->getIsShown());
    EXPECT_TRUE(std::filesystem::exists(exported("asked.bmp")));
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());

    // 1 m cells on 0.25 mm pixels would make 4001 pixels per sample.
    view->m_cell = ZENTVQSetting(0, 0, mm, 1000.0);
    answerWith("huge.bmp");
    key(*view, u'I', ZENTKeyEvent::modifierCtrl);
    // The size is checked before the name is asked for, so the user is not sent through a dialog
    // for a picture that cannot be made.
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(exported("huge.bmp")));
    const std::vector<win::MessageBoxRecord> boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    // The sizes include the margins of 24 samples on each side: 4001 * (16 + 48) = 256064 and 4001
    // * (8 + 48) = 224056.
    EXPECT_EQ(boxes[0].text, "Picture 256064 x 224056 over 16384.");
}

// A picture asked for in a folder that does not exist (Ctrl+I and
// Ctrl+Shift+I alike): one box names the file and the folder, nothing is
// written, the view goes on, and the next export to a good folder works.
TEST_F(ZENTVQImageScanControlExport, AnExportToAMissingFolderIsToldOnceAndTheNextOneWorks)
{
    TestImageView* view = setUpView(16, 8);
    // The separator at the end is part of the folder text, because the expected message joins the
    // file name straight onto it.
    const std::string missing = drivePath("exports\\gone") + "\\";
    for (const std::uint32_t modifiers :
        { ZENTKeyEvent::modifierCtrl, ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift }) {
        SCOPED_TRACE(modifiers);
        // This handler refers to the local folder text. The answerWith call further down replaces
        // it in the same pass, so it does not outlive that text.
        win::setFileDialogHandler([&](const win::FileDialogRequest&) {
            return win::FileDialogAnswer { win::idOk, missing, { "picture.bmp" }, 0 };
        });
        key(*view, u'I', modifiers);
        // Taking the records also clears them, so the later check sees boxes of the second export
        // alone.
        const std::vector<win::MessageBoxRecord> boxes = win::headless::takeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(
            boxes[0].text, missing + "picture.bmp could not be written.\nThe folder " + missing + " does not exist.");
        EXPECT_TRUE(std::filesystem::is_empty(nativePath("exports")));
        EXPECT_TRUE(m_mainWindow->getIsShown());
        EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());

        answerWith("second.bmp");
        key(*view, u'I', modifiers);
        EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
        EXPECT_GT(std::filesystem::file_size(exported("second.bmp")), 0u);
        // Removed so that the folder is empty again when the second pass checks it after its
        // failed export.
        std::filesystem::remove(exported("second.bmp"));
    }
}

TEST_F(ZENTVQImageScanControlExport, PrintingTilesThePictureOverPagesOfAPdfFile)
{
    TestImageView* view = setUpView(120, 80);
    view->m_cell = ZENTVQSetting(0, 0, mm, 2.0);
    const std::string folder = outside::print::getPrintFolder();
    // The print folder may already hold files from other runs, or not exist yet. What is there now
    // is noted, and later the new PDF files are those not in this set.
    std::set<std::filesystem::path> before;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            before.insert(entry.path());
        }
    }
    // Actual size (not fitted), no dialog: the default printer.
    view->print(ZENTPrinterEvent(false, true, false, false, ZENTString()));
    std::vector<std::filesystem::path> printed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".pdf" && !before.contains(entry.path())) {
            printed.push_back(entry.path());
        }
    }
    ASSERT_EQ(printed.size(), 1u);
    // 9 pixels per sample at 4500 pixels per metre on A4 (210 x 297 mm, a
    // 10 mm footer): 1512 x 1152 pixels on pages of 946 x 1292.
    const std::int64_t width = 120 * 9 + 2 * 24 * 9;
    const std::int64_t height = 80 * 9 + 2 * 24 * 9;
    const std::int64_t pageWidth = 210 * 4500 / 1000 + 1;
    const std::int64_t pageHeight = 297 * 4500 / 1000 - 4500 * 10 / 1000 + 1;
    // Both factors divide rounding up: 1511 / 946 + 1 = 2 pages across and 1151 / 1292 + 1 = 1
    // page down.
    const std::int64_t pages = ((width - 1) / pageWidth + 1) * ((height - 1) / pageHeight + 1);
    EXPECT_EQ(pages, 2);
    // The comparison is between texts. Without a report from pdfinfo the left side is empty and
    // the test fails.
    EXPECT_EQ(pdfInfo(printed[0].string(), "Pages"), std::to_string(pages));
    // Nothing is written to the exports folder.
    EXPECT_TRUE(std::filesystem::is_empty(nativePath("exports")));
}

} // namespace

} // namespace WINVQ_TEST_FILE
