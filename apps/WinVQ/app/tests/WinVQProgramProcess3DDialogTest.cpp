// The 3D dialog in the whole program: the built WinVQ run headless as the
// demo session runs it, on the simulated board and the simulated arm, with
// the wizard and shape creation available and a wizard folder of the
// test's own (one part, "a", and two encoder tools). The macro opens a new
// C-scan, chooses the 3D tab, and commits a new name and then the name of
// the existing part as the shape name; a cancelled Close after each step
// leaves an image of the screen. The 3D dialog takes the sphere dialogs'
// place, and its Create button is drawn disabled without a name, usable
// with the new one and disabled again with the existing one.
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcess3DDialog = MacroRunTest;

// The run's system INI with the test's keys in front (the first
// occurrence of a key wins).
void addSystemKeys(const std::string& run, const std::string& keys)
{
    const std::string ini = run + "/program/ini_files/WinVQSystem.eini";
    const std::string plain = run + "/keys.ini";
    const std::string enctool = run + "/program/enctool";
    ASSERT_EQ(0, shell(quoted(enctool) + " " + quoted(ini) + " " + quoted(plain) + " Wv7q.Ini >/dev/null"));
    const std::string text = keys + readText(plain);
    std::filesystem::remove(ini);
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << text;
    ASSERT_EQ(0, shell(quoted(enctool) + " " + quoted(plain) + " " + quoted(ini) + " Wv7q.Ini >/dev/null"));
}

// A wizard folder in the run's program folder: part 01_a with one region,
// scan and tool, and a library of two encoder tools.
void writeWizardFolder(const std::string& run)
{
    const std::string root = run + "/program/vq2_settings/";
    const auto file = [&root](const std::string& rel, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(root + rel).parent_path());
        std::ofstream(root + rel, std::ios::binary) << bytes;
    };
    file("parts/01_a/a.bmp", "");
    file("parts/01_a/01_r1/01_s1.bmp", "");
    std::filesystem::create_directories(root + "parts/01_a/01_r1/01_probeA");
    for (const char* tool : { "01_probeA/probeA", "02_probeB/probeB" }) {
        file(std::string("tools/") + tool + ".tini", "[PositionCapture]\r\nDevice=encoder\r\n");
    }
    file("misc/missing.bmp", "");
}

// Whether two images differ anywhere in a band of rows.
bool differIn(const outside::bmp::Image& a, const outside::bmp::Image& b, int top, int bottom, int left, int right)
{
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return true;
            }
        }
    }
    return false;
}

struct TitlePixels {
    int white = 0;
    int grey = 0;
};

TEST_F(WinVQProgramProcess3DDialog, TakesTheSphereDialogsPlaceAndDisablesCreateForAnExistingName)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro
        = "New C-scan, the 3D tab, a new and an existing part's name, each with a cancelled Close; then Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true") + macroLine("10:00:08.000", 1, "App.Close", "true")
        + macroLine("10:00:08.001", 0, save, "4") + macroLine("10:00:09.000", 2, "Instance.Select3DSphere", "true")
        + macroLine("10:00:13.000", 1, "App.Close", "true") + macroLine("10:00:13.001", 0, save, "4")
        + macroLine("10:00:14.000", 2, "3D.WizardShapeName", "newpart")
        + macroLine("10:00:18.000", 1, "App.Close", "true") + macroLine("10:00:18.001", 0, save, "4")
        + macroLine("10:00:19.000", 2, "3D.WizardShapeName", "a") + macroLine("10:00:23.000", 1, "App.Close", "true")
        + macroLine("10:00:23.001", 0, save, "4") + macroLine("10:00:25.000", 1, "App.Close", "true")
        + macroLine("10:00:25.001", 0, save, "2") + macroLine("10:00:27.000", 1, "App.Close", "true");
    const std::string run = prepare("threed", macro);
    ASSERT_NO_FATAL_FAILURE(addSystemKeys(run,
        "[Wizard]\r\nIsAvailable = \"true\"\r\nIsShapeCreateAvailable = \"true\"\r\n[CScan]\r\nArmEnable = "
        "\"true\"\r\n\r\n"));
    writeWizardFolder(run);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string"), std::string::npos) << log;
    EXPECT_EQ(log.find("ZENTExceptionSequenceInvalidIndex"), std::string::npos) << log;
    EXPECT_EQ(log.find("has no name among"), std::string::npos) << log;

    const std::optional<outside::bmp::Image> opened = outside::bmp::readFile(run + "/snapshot-1.bmp");
    const std::optional<outside::bmp::Image> threeD = outside::bmp::readFile(run + "/snapshot-2.bmp");
    const std::optional<outside::bmp::Image> newName = outside::bmp::readFile(run + "/snapshot-3.bmp");
    const std::optional<outside::bmp::Image> existing = outside::bmp::readFile(run + "/snapshot-4.bmp");
    ASSERT_TRUE(opened && threeD && newName && existing) << log;
    ASSERT_EQ(threeD->width, 1280);
    ASSERT_EQ(threeD->height, 1024);
    // The sphere dialogs' place (the bottom 10140 of 65536 design units,
    // moved down with the frame's client area by its title bar of 22 + 1
    // pixels) shows another dialog once the 3D tab is chosen.
    const int dialogTop = 1024 - 10140 * 1024 / 65536 + 23;
    EXPECT_TRUE(differIn(*opened, *threeD, dialogTop + 8, 1016, 0, 1280));

    // The Create button heads the column right of the name boxes (the
    // dialogs stand in the frame's own client area, which ends at the
    // screen's lower edge); its title is white while it can be pressed and
    // grey while disabled.
    const auto title = [](const outside::bmp::Image& image) {
        TitlePixels pixels;
        for (int y = 869; y < 889; ++y) {
            for (int x = 615; x < 700; ++x) {
                const std::uint32_t p = image.at(x, y) & 0xFFFFFF;
                pixels.white += p == 0xFFFFFF ? 1 : 0;
                pixels.grey += p == 0x808080 ? 1 : 0;
            }
        }
        return pixels;
    };
    const TitlePixels unnamed = title(*threeD);
    const TitlePixels usable = title(*newName);
    const TitlePixels clash = title(*existing);
    // (The button's frame has white pixels of its own.)
    EXPECT_GT(unnamed.grey, usable.grey + 20) << "no name yet: disabled";
    EXPECT_GT(usable.white, unnamed.white + 20) << "a new name: usable";
    EXPECT_EQ(clash.grey, unnamed.grey) << "the existing part's name: disabled";
    EXPECT_EQ(clash.white, unnamed.white);
}

} // namespace

} // namespace WINVQ_TEST_FILE
