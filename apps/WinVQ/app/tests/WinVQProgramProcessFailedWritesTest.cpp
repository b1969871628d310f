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

// A macro line whose name holds line feeds and backslashes: the escaped form.
std::string escapedMacroLine(const std::string& time, const std::string& name, const std::string& value)
{
    std::string escaped;
    for (const char c : name) {
        escaped += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return "12/13/2026 " + time + " debug MacroPlayer instance 0 escaped setting \"" + escaped + "\" to \"" + value
        + "\"\r\n";
}

TEST_F(WinVQProgramProcessFailedWrites, AWriteToAMissingFolderIsToldOnceAndASecondTryWorks)
{
    const std::string saveAs = "FileSelector.Save the file as";
    const std::string question = "MessageBox.Do you want to save the scan before it is closed?:17";
    // Where the run folder will be, in the program's form.
    const std::string missing = outside::path::toDriveForm(nativePath("writes")) + "\\missing\\";
    const auto failure = [&](const std::string& time, const std::string& name) {
        return macroLine(time + ".001", 0, saveAs, missing + name + ":1")
            + escapedMacroLine(time + ".002",
                "MessageBox." + missing + name + " could not be written.\nThe folder " + missing + " does not exist.:1",
                "0");
    };
    const std::string macro = "A finished scan; its picture, CSV and scan to a missing folder, then to a good one.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true") + macroLine("10:00:06.000", 2, "Shared.Device", "4")
        + macroLine("10:00:06.500", 2, "Shared.DitchAScanData", "true")
        + macroLine("10:00:07.000", 2, "CScan.Length", "40") + macroLine("10:00:08.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:14.000", 2, "CScan.StateButton", "true")
        // The C-scan view's picture.
        + macroLine("10:00:16.000", 2, "CScan.PrintToFile", "true") + failure("10:00:16", "picture.bmp")
        + macroLine("10:00:18.000", 2, "CScan.PrintToFile", "true")
        + macroLine("10:00:18.001", 0, saveAs, "C:\\demo\\picture.bmp:1")
        // Still running with the scan unsaved: Close asks, Cancel keeps it.
        + macroLine("10:00:20.000", 1, "App.Close", "true")
        + macroLine("10:00:20.001", 0, question, "4")
        // A rectangle on the scan, and the evaluation's CSV of it.
        + macroLine("10:00:22.000", 2, "CScan.SelectEvaluationSphere", "true")
        + macroLine("10:00:22.500", 2, "Evaluation.ViewIndex", "0")
        + macroLine("10:00:23.000", 2, "Evaluation.DrawingEnabled", "true")
        + macroLine("10:00:23.500", 2, "Evaluation.ToolTypeIndex", "1")
        + cScanViewMouseLine("10:00:24.000", 1, 3, 0, 70, 40) + cScanViewMouseLine("10:00:24.300", 1, 0, 1, 70, 40)
        + cScanViewMouseLine("10:00:24.600", 1, 3, 1, 95, 80) + cScanViewMouseLine("10:00:24.900", 1, 3, 1, 120, 120)
        + cScanViewMouseLine("10:00:25.200", 1, 1, 1, 120, 120)
        + macroLine("10:00:28.000", 2, "Evaluation.SaveCSV", "true") + failure("10:00:28", "defects.csv")
        + macroLine("10:00:30.000", 2, "Evaluation.SaveCSV", "true")
        + macroLine("10:00:30.001", 0, saveAs, "C:\\demo\\defects.csv:1")
        // The scan.
        + macroLine("10:00:32.000", 1, "App.Save", "true") + failure("10:00:32", "scan.cscan.tif")
        + macroLine("10:00:34.000", 1, "App.Close", "true") + macroLine("10:00:34.001", 0, question, "4")
        + macroLine("10:00:36.000", 1, "App.Save", "true")
        + macroLine("10:00:36.001", 0, saveAs, "C:\\demo\\scan.cscan.tif:1")
        // Saved: Close asks nothing, and a second Close ends the program.
        + macroLine("10:00:40.000", 1, "App.Close", "true") + macroLine("10:00:43.000", 1, "App.Close", "true");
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
