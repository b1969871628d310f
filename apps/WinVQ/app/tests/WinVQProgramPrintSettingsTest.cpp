// The machine-settings report in the whole program: the built WinVQ run
// headless as the demo session runs it plays a macro of its own (New
// C-scan, PrintSettings on the shared settings, Close answered No, Close)
// and prints on the default printer of the print stand-in, which writes
// the report as a PDF file into the folder WINVQ_PRINT_FOLDER names. Its
// text, read back with pdftotext, is the report: the title, then the shared
// settings' block before the other spheres' blocks.
#include "WinVQProgramProcessSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramPrintSettings = MacroRunTest;

TEST_F(WinVQProgramPrintSettings, PrintSettingsOfANewCScanWritesTheReportSharedSettingsFirst)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro = "New C-scan, print its settings, Close answered No, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine("10:00:06.000", 2, "Shared.PrintSettings", "true")
        + macroLine("10:00:10.000", 1, "App.Close", "true") + macroLine("10:00:10.001", 0, save, "2")
        + macroLine("10:00:12.000", 1, "App.Close", "true");
    const std::string run = prepare("print", macro);
    const std::string printed = run + "/printed";
    int status = -1;
    {
        const ScopedEnvironment folder("WINVQ_PRINT_FOLDER", printed);
        status = runProgram(run, 300);
    }
    EXPECT_EQ(0, status) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;

    std::vector<std::string> documents;
    if (std::filesystem::is_directory(printed)) {
        for (const auto& entry : std::filesystem::directory_iterator(printed)) {
            if (entry.path().extension() == ".pdf") {
                documents.push_back(entry.path().string());
            }
        }
    }
    ASSERT_EQ(1u, documents.size()) << log;
    const std::string textPath = run + "/report.txt";
    ASSERT_EQ(
        0, shell("pdftotext " + WinVQProcessTest::quoted(documents[0]) + " " + WinVQProcessTest::quoted(textPath)));
    const std::string text = readText(textPath);
    const auto title = text.find("Vortaq 2 Machine Settings");
    const auto shared = text.find("Shared settings");
    ASSERT_NE(title, std::string::npos) << text;
    ASSERT_NE(shared, std::string::npos) << text;
    EXPECT_LT(title, shared) << text;
    // The blocks of the C-scan set-up's other spheres follow it.
    for (const char* heading : { "Gates", "C-Scan", "B-Scan", "TCG" }) {
        const auto at = text.find(heading, shared);
        EXPECT_NE(at, std::string::npos) << heading << "\n" << text;
        EXPECT_EQ(text.find(heading), at) << heading << " before the shared settings\n" << text;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
