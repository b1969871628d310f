// The wizard dialog's export in the whole program: the built WinVQ run
// headless as the demo session runs it, with [Wizard] IsAvailable and a
// wizard folder of one part, scan and tool. After New C-scan the macro
// presses the wizard's "Export" and answers its question Yes; the
// selection's local settings file is written into the tool's folder, and
// tiffinfo lists its directories without an error. Then "Import" loads it
// back without the box of a missing settings file.
#include "WinVQProgramProcessSupport.h"

#include "InteropCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcessWizardExport = MacroRunTest;

TEST_F(WinVQProgramProcessWizardExport, ExportWritesTheLocalSettingsFileThatImportReads)
{
    // The question without the file's name, so that the macro can answer it.
    const std::string keys = "[EnglishMessageBoxText]\r\nWizardSureOverwriteSettings = \"Overwrite the wizard "
                             "settings?\"\r\nMissingWizardSettingsFile = \"No wizard settings file.\"\r\n";
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    // The wizard's state comes with the set-up's spheres: on a machine busy
    // with other whole-program runs under the sanitizers New C-scan has
    // taken over 12 s, so Export waits 14 s.
    const std::string macro = "New C-scan, Export answered Yes, Import; then Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine("10:00:14.000", 2, "Wizard.WizardExportLocal", "true")
        + macroLine("10:00:14.001", 0, "MessageBox.Overwrite the wizard settings?:8", "1")
        + macroLine("10:00:18.000", 2, "Wizard.WizardImport", "true")
        + macroLine("10:00:22.000", 1, "App.Close", "true") + macroLine("10:00:22.001", 0, save, "2")
        + macroLine("10:00:24.000", 1, "App.Close", "true");
    const std::string run = prepare("wizard-export", macro);
    ASSERT_TRUE(useWizard(run, keys));
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("No wizard settings file."), std::string::npos) << "the import found the file\n" << log;

    // The settings files written inside the wizard folder.
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run + "/program/vq2_settings")) {
        if (entry.is_regular_file() && entry.path().extension() == ".vq2") {
            written.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(written.size(), 1u) << log;
    EXPECT_NE(written.front().find("01_probeA"), std::string::npos) << written.front();
    ASSERT_TRUE(InteropCommand::haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
    const InteropCommand::Result info = InteropCommand::run("tiffinfo " + InteropCommand::quoted(written.front()));
    EXPECT_EQ(0, info.status) << info.output;
    EXPECT_EQ(std::string::npos, info.output.find("rror")) << info.output;
    EXPECT_NE(std::string::npos, info.output.find("TIFF Directory at offset")) << info.output;
}

} // namespace

} // namespace WINVQ_TEST_FILE
