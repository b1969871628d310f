// The scan-setup wizard's dialog in the whole program: the built WinVQ run
// headless as the demo session runs it, on the simulated board, with
// [Wizard] IsAvailable in the run's system INI file and a wizard folder of
// one part (a red picture), one scan and one tool in its program folder. A
// New C-scan builds the wizard's dialog, whose first menu switches the
// instance to the wizard's view (the part's picture); the wizard tab is
// chosen and a cancelled Close leaves an image of the screen. The wizard
// dialog's texts are taken from the run's system INI file: a run whose
// dialog texts are missing would end in an internal error instead.
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcessWizardDialog = MacroRunTest;

TEST_F(WinVQProgramProcessWizardDialog, NewCScanShowsTheWizardViewAndItsDialog)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro = "New C-scan, the wizard tab, a cancelled Close; then Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine("10:00:08.000", 2, "Instance.SelectWizardSphere", "true")
        + macroLine("10:00:12.000", 1, "App.Close", "true") + macroLine("10:00:12.001", 0, save, "4")
        + macroLine("10:00:16.000", 1, "App.Close", "true") + macroLine("10:00:16.001", 0, save, "2")
        + macroLine("10:00:18.000", 1, "App.Close", "true");
    const std::string run = prepare("wizard", macro);
    ASSERT_TRUE(useWizard(run, ""));
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("ZENTExceptionINIFile"), std::string::npos) << log;
    EXPECT_EQ(log.find("ZENTExceptionVQControlDialog"), std::string::npos) << log;
    EXPECT_EQ(log.find("ZENTExceptionVQSphereMissingControl"), std::string::npos) << log;
    EXPECT_EQ(log.find("ZENTExceptionVQTextDialArrows"), std::string::npos) << log;
    const std::optional<outside::bmp::Image> shot = outside::bmp::readFile(run + "/snapshot-1.bmp");
    ASSERT_TRUE(shot) << log;
    // The wizard's view shows the part's picture in the instance's views.
    std::uint32_t redPixels = 0;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            const std::uint32_t p = shot->at(x, y);
            const int r = int((p >> 16) & 0xFF);
            const int g = int((p >> 8) & 0xFF);
            const int b = int(p & 0xFF);
            redPixels += r > 180 && g < 80 && b < 80 ? 1u : 0u;
        }
    }
    EXPECT_GT(redPixels, std::uint32_t(shot->width * shot->height / 50)) << "the part's picture";
}

} // namespace

} // namespace WINVQ_TEST_FILE
