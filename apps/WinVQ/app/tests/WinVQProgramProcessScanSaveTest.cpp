// Saving a finished scan in the built program run as a process on the
// headless screen, with a macro answering its file boxes and message boxes:
// one short scan, then a Save under a name too long for the file system
// (one box says so, nothing is written), the scan saved after it ended, again online with the card set to
// 60 dB for the next scan, and again offline: the three hold the same gain,
// the same C-scans and a picture of the scan of one size. A Save over a
// name whose three files are there asks once, naming the three; Yes
// replaces them. Last, a Save whose picture would replace a file of the
// same name asks first; No leaves that file untouched and the box asks for
// another name, the views behind it as they were before the question.
#include "SavedScanSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"
#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;
using namespace SavedScan;

using WinVQProgramProcessScanSave = MacroRunTest;

TEST_F(WinVQProgramProcessScanSave, AScanSavedOnlineOrOfflineIsTheScanAsItWasTakenAndNothingIsReplacedUnasked)
{
    const std::string saveAs = "FileSelector.Save the file as";
    const std::string closeQuestion = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string tooLong = "C:\\demo\\" + std::string(246, 'x') + ".cscan.tif";
    const auto save = [&](const std::string& time, const std::string& name) {
        return macroLine(time + ".000", 1, "App.Save", "true")
            + macroLine(time + ".001", 0, saveAs, "C:\\demo\\" + name + ":1");
    };
    const std::string macro = "One short scan saved under a name too long, then as it ended, online, offline.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true") + macroLine("10:00:07.000", 2, "Shared.Device", "4")
        + macroLine("10:00:07.100", 2, "CScan.Length", "24")
        // Go: the scan ends at its length.
        + macroLine("10:00:08.000", 2, "CScan.StateButton", "true")
        // Too long: one box, and nothing written.
        + macroLine("10:00:11.000", 1, "App.Save", "true") + macroLine("10:00:11.001", 0, saveAs, tooLong + ":1")
        + escapedMacroLine("10:00:11.500",
            "MessageBox." + tooLong
                + " could not be written.\nThe name is too long: a file name holds at most 255 characters, fewer "
                  "with accented or non-Latin letters.:1",
            "0")
        // Stopped, online at 60 dB, offline.
        + save("10:00:13", "stopped.abcscan.tif") + macroLine("10:00:15.000", 2, "Instance.OnlineButton", "true")
        + macroLine("10:00:15.500", 2, "AScan.Gain", "60") + save("10:00:16", "online.abcscan.tif")
        + macroLine("10:00:18.000", 2, "Instance.OnlineButton", "true")
        + save("10:00:19", "offline.abcscan.tif")
        // The same name again: its three files are there, and one question
        // names them; Yes replaces them.
        + save("10:00:21", "offline.abcscan.tif")
        + escapedMacroLine("10:00:21.500",
            "MessageBox.These files already exist:\nC:\\demo\\offline.abcscan.tif\nC:\\demo\\offline.cscan.tif\n"
            "C:\\demo\\offline.bmp\nDo you want to replace them?:9",
            "1")
        // A picture of that name is there: No, and another name.
        + save("10:00:23", "bsc1.abcscan.tif")
        + escapedMacroLine(
            "10:00:23.500", "MessageBox.C:\\demo\\bsc1.bmp already exists.\nDo you want to replace it?:9", "2")
        + macroLine("10:00:23.501", 0, saveAs, "C:\\demo\\scan2.abcscan.tif:1")
        + macroLine("10:00:26.000", 1, "App.Close", "true") + macroLine("10:00:26.001", 0, closeQuestion, "2")
        + macroLine("10:00:28.000", 1, "App.Close", "true");
    const std::string run = prepare("save", macro);
    const std::string demo = run + "/drive_c/demo/";
    const std::string exported = "an exported B-scan picture";
    {
        std::ofstream(demo + "bsc1.bmp", std::ios::binary) << exported;
    }
    EXPECT_EQ(0, runProgram(run, 120)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
    EXPECT_EQ(log.find("has no answer for the box"), std::string::npos) << log;

    // Nothing of the name too long.
    for (const auto& entry : std::filesystem::directory_iterator(demo)) {
        EXPECT_NE('x', entry.path().filename().string()[0]) << entry.path();
    }
    EXPECT_NE(log.find("The name is too long"), std::string::npos) << log;

    // The scan as it was taken, whenever it was saved.
    const Contents stopped = read(demo + "stopped.cscan.tif");
    ASSERT_FALSE(stopped.cScans.empty());
    EXPECT_LT(stopped.gain, 55.0);
    EXPECT_GT(bitmapSize(demo + "stopped.bmp").first, 1);
    for (const char* name : { "online", "offline", "scan2" }) {
        SCOPED_TRACE(name);
        const Contents again = read(demo + name + ".cscan.tif");
        EXPECT_DOUBLE_EQ(stopped.gain, again.gain);
        EXPECT_EQ(stopped.cScans, again.cScans);
        EXPECT_DOUBLE_EQ(stopped.gain, read(demo + name + ".abcscan.tif").gain);
        EXPECT_EQ(bitmapSize(demo + "stopped.bmp"), bitmapSize(demo + name + ".bmp"));
    }

    // Saved twice under one name, after one question.
    std::size_t offlineSaves = 0;
    for (std::size_t at = log.find("File saved: C:\\demo\\offline.abcscan.tif"); at != std::string::npos;
         at = log.find("File saved: C:\\demo\\offline.abcscan.tif", at + 1)) {
        ++offlineSaves;
    }
    EXPECT_EQ(2u, offlineSaves) << log;

    // The picture that was there is as it was.
    EXPECT_EQ(exported, readText(demo + "bsc1.bmp"));
    EXPECT_FALSE(std::filesystem::exists(demo + "bsc1.abcscan.tif"));
    EXPECT_FALSE(std::filesystem::exists(demo + "bsc1.cscan.tif"));

    // The screen as the main window was hidden for the file box before the
    // question (the sixth box) and for the box opened again after No (the
    // seventh): the views' rows the same, black around their pictures, not
    // on a skin's background.
    const std::optional<outside::bmp::Image> before = outside::bmp::readFile(run + "/snapshot-6.bmp");
    const std::optional<outside::bmp::Image> after = outside::bmp::readFile(run + "/snapshot-7.bmp");
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(after.has_value());
    ASSERT_EQ(before->width, after->width);
    ASSERT_EQ(before->height, after->height);
    // Below the button row, above the dialog panel (the 1280 x 1024 screen).
    const std::int32_t viewsTop = before->height * 90 / 1024;
    const std::int32_t viewsBottom = before->height * 600 / 1024;
    int changed = 0;
    int black = 0;
    for (std::int32_t y = viewsTop; y < viewsBottom; ++y) {
        for (std::int32_t x = 0; x < before->width; ++x) {
            changed += (before->at(x, y) & 0xFFFFFFu) != (after->at(x, y) & 0xFFFFFFu);
            black += (after->at(x, y) & 0xFFFFFFu) == 0;
        }
    }
    EXPECT_EQ(0, changed);
    EXPECT_GT(black, before->width * (viewsBottom - viewsTop) / 4);
}

} // namespace

} // namespace WINVQ_TEST_FILE
