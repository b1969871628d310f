// The T-scan dialog through the whole program: the built WinVQ run headless
// as the demo session runs it, on the simulated board, plays a macro of its
// own: New T-scan, its dialog shown, "AddC" with two C-scan files chosen in
// the file selector (written beforehand by the program's own file save),
// then "PosX" of the focused set stepped. The main window hidden for the
// selector and for each Close leaves the screen's images: none, both sets
// in the T-scan view with the dialog at the bottom, then the focused set
// moved along U. With SaveBeforeExit "data", Close of the T-scan that holds
// the added sets asks whether to save it.
#include "CScanSetFileSupport.h"
#include "ScreenImageSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;
using namespace ScreenImageTest;

using WinVQProgramProcessTScanDialog = MacroRunTest;

// Writes two scans of 50 x 40 positions on the T-scan's own 0.8 mm cells
// into the folder drive (in the program's form); the error's text, empty
// when both are written.
std::string writeTwoSets(const std::string& drive, const std::string& first, const std::string& second)
{
    try {
        CScanSetFile::write(ZENTString(drive + "\\" + first), 50, 40, 0.8, 1);
        CScanSetFile::write(ZENTString(drive + "\\" + second), 50, 40, 0.8, 2);
    } catch (ZENTException* e) {
        std::string text;
        ZENTString(e->getText()).toStdString(text);
        delete e;
        return text.empty() ? "failed" : text;
    }
    return {};
}

// App.Close at time, its save question answered (offered eight times: an
// offer that comes before the question is withdrawn after three seconds).
std::string closeAnswered(const std::string& time, const std::string& answer)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    std::string lines = macroLine(time + ".000", 1, "App.Close", "true");
    for (int offer = 0; offer < 8; ++offer) {
        lines += macroLine(time + ".00" + std::to_string(offer + 1), 0, save, answer);
    }
    return lines;
}

TEST_F(WinVQProgramProcessTScanDialog, TwoSetsAddedThroughTheFileSelectorShowAboveTheDialogAndPosXMovesTheFocusedOne)
{
    // The files: scans of 50 x 40 positions on the T-scan's own 0.8 mm
    // cells, written where the run can read them.
    const std::string run = nativePath("tscan");
    const std::string folder = nativePath("scans");
    std::filesystem::create_directories(folder);
    const std::string drive = outside::path::toDriveForm(folder);
    const std::string failure = writeTwoSets(drive, "north.cscan.tif", "south.cscan.tif");
    ASSERT_TRUE(failure.empty()) << "the files are not written: " << failure;

    // The T-scan instance's settings exist only once New T-scan has made
    // it, seconds later on a loaded machine: its lines come well after.
    // The file selector opens seconds after "AddC" (the reserve's wait, the
    // main window hidden first), half a minute on a loaded machine; it waits
    // for its answer as long as the macro pauses, while an answer that comes
    // first is withdrawn after three seconds: the answer comes late.
    // Then "PosX" of the focused set (the second, the last one added) is
    // turned: three lines as the dial records its committed values, in
    // metres. The set moves right along U, alone in its group. A Close
    // answered "Cancel" before and after the steps leaves an image each and
    // keeps the T-scan open.
    const std::string positionU = "TScan.PositionU01";
    const std::string macro
        = "New T-scan, its dialog, AddC of two files, Close answered Cancel, PosX of set 1 stepped, Close answered "
          "Cancel, Close answered No, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewTScan", "true")
        + macroLine("10:00:08.000", 2, "Instance.SelectTScanSphere", "true")
        + macroLine("10:00:12.000", 2, "TScan.LoadCScanSet", "true")
        + macroLine(
            "10:01:07.000", 0, "FileSelector.Open a file", drive + "\\north.cscan.tif>" + drive + "\\south.cscan.tif:1")
        + closeAnswered("10:01:22", "4") + macroLine("10:01:28.000", 2, positionU, "0.016")
        + macroLine("10:01:31.000", 2, positionU, "0.032") + macroLine("10:01:34.000", 2, positionU, "0.048")
        // Each step is taken and the set drawn again before the next, and
        // the picture at this Close shows where the last one put it.
        + closeAnswered("10:01:40", "4") + closeAnswered("10:01:46", "2")
        + macroLine("10:01:52.000", 1, "App.Close", "true");
    std::filesystem::remove_all(run);
    const std::string prepared = prepare("tscan", macro);
    ASSERT_EQ(run, prepared);
    EXPECT_EQ(0, runProgram(run, 600)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string FileSelector"), std::string::npos) << log;

    // The images: the main window hidden for the file selector (no set
    // yet), then at the Close after the sets were added.
    const std::optional<outside::bmp::Image> empty = outside::bmp::readFile(run + "/snapshot-1.bmp");
    const std::optional<outside::bmp::Image> added = outside::bmp::readFile(run + "/snapshot-2.bmp");
    ASSERT_TRUE(empty && added) << log;
    ASSERT_EQ(1280, added->width);
    ASSERT_EQ(1024, added->height);

    // The T-scan view at the top left of its window draws the two sets of
    // 50 x 40 cells, the second 44.8 mm (56 cells) below the first, at
    // about three pixels a cell: each set's inside changed, the gap between
    // them is the view's empty canvas (measured in the same image: the
    // earlier one may have been taken before the view first drew).
    const Box first { 80, 145, 190, 240 };
    const Box second { 80, 320, 190, 410 };
    const Box gap { 80, 265, 190, 295 };
    const Box canvas { 400, 300, 700, 500 };
    const auto area = [](const Box& box) { return (box[2] - box[0]) * (box[3] - box[1]); };
    EXPECT_GT(changedPixels(*empty, *added, first), area(first) * 9 / 10) << "the first set";
    EXPECT_GT(changedPixels(*empty, *added, second), area(second) * 9 / 10) << "the second set";
    EXPECT_GT(meanDifference(*added, first, canvas), 60.0) << "the first set on the canvas";
    EXPECT_GT(meanDifference(*added, second, canvas), 60.0) << "the second set on the canvas";
    EXPECT_LT(meanDifference(*added, gap, canvas), 8.0) << "between the sets";
    // The T-scan dialog across the bottom differs from the main window's
    // background above it.
    const Box dialog { 20, 840, 1260, 1000 };
    const Box background { 1040, 700, 1270, 800 };
    EXPECT_GT(meanDifference(*added, dialog, background), 20.0) << "the dialog";

    // After "PosX" of set 1 went to 48 mm (60 cells, about 185 pixels): the
    // second set left its place for one further right, the first stayed.
    // The canvas is measured right of where the moved set now ends.
    const std::optional<outside::bmp::Image> stepped = outside::bmp::readFile(run + "/snapshot-3.bmp");
    ASSERT_TRUE(stepped) << log;
    const Box moved { 265, 320, 375, 410 };
    const Box farCanvas { 450, 300, 700, 500 };
    EXPECT_LT(meanDifference(*added, moved, farCanvas), 8.0) << "the new place, before the step";
    EXPECT_GT(changedPixels(*added, *stepped, moved), area(moved) * 9 / 10) << "the new place";
    EXPECT_GT(meanDifference(*stepped, moved, farCanvas), 60.0) << "the moved set on the canvas";
    EXPECT_GT(changedPixels(*added, *stepped, second), area(second) * 9 / 10) << "the old place";
    EXPECT_LT(meanDifference(*stepped, second, farCanvas), 8.0) << "the old place is canvas";
    EXPECT_GT(meanDifference(*stepped, first, farCanvas), 60.0) << "the first set stays";
    EXPECT_LT(changedPixels(*added, *stepped, first), area(first) / 10) << "the first set stays";
}

// With [CScan] SaveBeforeExit "data", a T-scan that holds sets the operator
// added is work that Close must not throw away: Close asks, Cancel keeps the
// T-scan (a later setting of it is still taken), No closes it unsaved.
TEST_F(WinVQProgramProcessTScanDialog, CloseOfATScanWithAddedSetsAsksWithData)
{
    const std::string run = nativePath("unsaved");
    const std::string folder = nativePath("unsaved-scans");
    std::filesystem::create_directories(folder);
    const std::string drive = outside::path::toDriveForm(folder);
    const std::string failure = writeTwoSets(drive, "east.cscan.tif", "west.cscan.tif");
    ASSERT_TRUE(failure.empty()) << "the files are not written: " << failure;
    const std::string macro = "New T-scan, AddC of two files, Close answered Cancel, PosX of set 1, Close answered "
                              "No, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewTScan", "true")
        + macroLine("10:00:08.000", 2, "Instance.SelectTScanSphere", "true")
        + macroLine("10:00:12.000", 2, "TScan.LoadCScanSet", "true")
        + macroLine(
            "10:01:07.000", 0, "FileSelector.Open a file", drive + "\\east.cscan.tif>" + drive + "\\west.cscan.tif:1")
        + closeAnswered("10:01:22", "4") + macroLine("10:01:28.000", 2, "TScan.PositionU01", "0.016")
        + closeAnswered("10:01:34", "2") + macroLine("10:01:40.000", 1, "App.Close", "true");
    std::filesystem::remove_all(run);
    ASSERT_EQ(run, prepare("unsaved", macro));
    ASSERT_TRUE(prependSystemKeys(run, "[CScan]\r\nSaveBeforeExit = \"data\"\r\n"));
    EXPECT_EQ(0, runProgram(run, 600)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string FileSelector"), std::string::npos) << log;
    // Had Close not asked, the T-scan would be gone before its position
    // line and the player would pass the line over.
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
}

} // namespace

} // namespace WINVQ_TEST_FILE
