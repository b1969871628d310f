// Files the user names in a folder that does not exist, through the whole
// program run as a process with a macro answering its file selectors: after
// a finished scan, the C-scan view's picture, the evaluation's CSV and the
// scan itself are each asked for in a missing folder, then in a good one.
// Each failure shows one box naming the folder (the macro answers exactly
// that box, so a second box or another text would leave the player waiting),
// the program goes on with the scan still unsaved (Close asks about it), and
// the second try writes the file.
#include "WinVQProgramProcessSupport.h"

#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcessFailedWrites = MacroRunTest;

TEST_F(WinVQProgramProcessFailedWrites, AWriteToAMissingFolderIsToldOnceAndASecondTryWorks)
{
    const std::string saveAs = "FileSelector.Save the file as";
    const std::string question = "MessageBox.Do you want to save the scan before it is closed?:17";
    // Where the run folder will be, in the program's form.
    const std::string missing = outside::path::toDriveForm(nativePath("writes")) + "\\missing\\";
    const auto failure = [&](const std::string& time, const std::string& name) {
        // The box's answer is offered most of a second later: the box
        // waits for it, and a box that comes late on a loaded machine
        // still finds it.
        return macroLine(time + ".001", 0, saveAs, missing + name + ":1")
            + escapedMacroLine(time + ".900",
                "MessageBox." + missing + name + " could not be written.\nThe folder " + missing + " does not exist.:1",
                "0");
    };
    const auto evaluation = [](const std::string& time, const char* name, const char* value) {
        return macroLine(time, 2, std::string("Evaluation.") + name, value);
    };
    const std::string macro = "A finished scan; its picture, CSV and scan to a missing folder, then to a good one.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine("10:00:08.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:16.000", 2, "CScan.StateButton", "true")
        // The C-scan view's picture.
        + macroLine("10:00:20.000", 2, "CScan.PrintToFile", "true") + failure("10:00:20", "picture.bmp")
        + macroLine("10:00:22.000", 2, "CScan.PrintToFile", "true")
        + macroLine("10:00:22.001", 0, saveAs, "C:\\demo\\picture.bmp:1")
        // Still running with the scan unsaved: Close asks, Cancel keeps it.
        + macroLine("10:00:24.000", 1, "App.Close", "true")
        + macroLine("10:00:24.001", 0, question, "4")
        // The flaw measured by the generated defect rectangles, and their CSV.
        + macroLine("10:00:26.000", 2, "CScan.SelectEvaluationSphere", "true")
        + macroLine("10:00:28.000", 2, "MouseAction. CScan 0", "3, 0, (5120, 3200) 0, 0")
        + macroLine("10:00:28.300", 2, "MouseAction. CScan 0", "0, 1, (5120, 3200) 0, 0")
        + macroLine("10:00:28.600", 2, "MouseAction. CScan 0", "1, 1, (5120, 3200) 0, 0")
        + evaluation("10:00:29.000", "ViewIndex", "2")
        + evaluation("10:00:29.500", "AcceptanceThresholdReferenceAmplitude", "50.1187")
        + evaluation("10:00:29.600", "AcceptanceThresholdDeltaAmplitude", "0")
        + evaluation("10:00:29.650", "AcceptanceThresholdMaskStatus", "0")
        + evaluation("10:00:29.700", "GenerateMinDefectRects", "true") + evaluation("10:00:32.000", "SaveCSV", "true")
        + failure("10:00:32", "defects.csv") + evaluation("10:00:34.000", "SaveCSV", "true")
        + macroLine("10:00:34.001", 0, saveAs, "C:\\demo\\defects.csv:1")
        // The scan.
        + macroLine("10:00:36.000", 1, "App.Save", "true") + failure("10:00:36", "scan.cscan.tif")
        + macroLine("10:00:38.000", 1, "App.Close", "true") + macroLine("10:00:38.001", 0, question, "4")
        + macroLine("10:00:40.000", 1, "App.Save", "true")
        + macroLine("10:00:40.001", 0, saveAs, "C:\\demo\\scan.cscan.tif:1")
        // A second scan, unsaved: Close asks, No closes it, a second Close
        // ends the program.
        + macroLine("10:00:43.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:49.000", 2, "CScan.StateButton", "true") + macroLine("10:00:53.000", 1, "App.Close", "true")
        + macroLine("10:00:53.001", 0, question, "2") + macroLine("10:00:56.000", 1, "App.Close", "true");
    const std::string run = prepare("writes", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
    for (const char* name : { "picture.bmp", "defects.csv", "scan.cscan.tif" }) {
        const std::string file = run + "/drive_c/demo/" + name;
        EXPECT_TRUE(std::filesystem::exists(file) && std::filesystem::file_size(file) > 0) << name << "\n" << log;
    }
    EXPECT_FALSE(std::filesystem::exists(run + "/missing"));
}

} // namespace

} // namespace WINVQ_TEST_FILE
