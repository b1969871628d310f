// The machine-settings report in the whole program: the built WinVQ run
// headless as the demo session runs it plays a macro of its own (New
// C-scan, PrintSettings and PrintScan on the shared settings, Close
// answered No, Close) and prints on the default printer of the print
// stand-in, which writes each document as a PDF file into the folder
// WINVQ_PRINT_FOLDER names. The report's text, read back with pdftotext,
// is the title, then the shared settings' block before the other spheres'
// blocks, each value as the screen shows it; the printed C-scan view's
// footer counts its pages from 1.
#include "WinVQProgramProcessSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramPrintSettings = MacroRunTest;

TEST_F(WinVQProgramPrintSettings, PrintSettingsAndPrintScanOfANewCScanPrintTheValuesAsShownAndCountPagesFromOne)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro = "New C-scan, print its settings and its scan, Close answered No, Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine("10:00:06.000", 2, "Shared.PrintSettings", "true")
        + macroLine("10:00:09.000", 2, "Shared.PrintScan", "true") + macroLine("10:00:12.000", 1, "App.Close", "true")
        + macroLine("10:00:12.001", 0, save, "2") + macroLine("10:00:14.000", 1, "App.Close", "true");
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
    ASSERT_EQ(2u, documents.size()) << log;
    std::sort(documents.begin(), documents.end());
    // The report's document is named by its title, the view's by its own.
    ASSERT_NE(documents[0].find("Vortaq 2 Machine Settings"), std::string::npos) << documents[0];
    ASSERT_NE(documents[1].find("WinVQ"), std::string::npos) << documents[1];
    const auto textOf = [&](const std::string& document, const std::string& name) {
        const std::string textPath = run + "/" + name;
        EXPECT_EQ(
            0, shell("pdftotext " + WinVQProcessTest::quoted(document) + " " + WinVQProcessTest::quoted(textPath)));
        return readText(textPath);
    };
    const std::string text = textOf(documents[0], "report.txt");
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
    // Values as the screen shows them: the aperture by its option button's
    // text, the repetition rate as the A-scan dialog's dial.
    EXPECT_NE(text.find("Aperture = 8 elements"), std::string::npos) << text;
    EXPECT_EQ(text.find("TN-Aperture"), std::string::npos) << text;
    EXPECT_NE(text.find("Rep. rate = 10.0KHz"), std::string::npos) << text;
    EXPECT_NE(text.find("El. pitch = 0.80mm"), std::string::npos) << text;
    EXPECT_NE(text.find("= 2900m/s"), std::string::npos) << text;
    EXPECT_EQ(text.find("2900.0m/s"), std::string::npos) << text;
    EXPECT_LT(text.find("Rep. rate"), text.find("2900m/s")) << text;
    EXPECT_NE(text.find("Pitch = 0.80mm"), std::string::npos) << text;
    EXPECT_EQ(text.find("Pitch = 0.8mm"), std::string::npos) << text;

    // The C-scan view fits one page: its footer names it page 1, 1.
    const std::string view = textOf(documents[1], "view.txt");
    EXPECT_NE(view.find(": page 1, 1."), std::string::npos) << view;
    EXPECT_EQ(view.find("page 0"), std::string::npos) << view;
}

} // namespace

} // namespace WINVQ_TEST_FILE
