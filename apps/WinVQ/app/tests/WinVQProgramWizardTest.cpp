// The scan-setup wizard in the whole program: the application started
// in-process as main() starts it, on the headless display and one simulated
// board, logged on automatically, with [Wizard] IsAvailable and a wizard
// tree of two parts in the test's program folder. A New C-scan builds the
// wizard sphere; the wizard view and the part number are sent as a playing
// macro sends them, and display 0 is captured where the layout places the
// part's picture.
#include "ScriptedUserSupport.h"

#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardSphere.h"

#include "BmpCodec.h"
#include "Display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;

constexpr std::uint32_t red = 0xFFE02020u;
constexpr std::uint32_t blue = 0xFF2020E0u;

class WinVQProgramWizard : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        writeSystemINI(std::string(automaticLogonKeys) + "[Wizard]\r\nIsAvailable = \"true\"\r\n");
        // Two parts, a red one and a blue one, each with one scan of one
        // region set up with one tool.
        const std::string w = m_program + "/vq2_settings/";
        picture(w + "parts/01_red/red.bmp", red);
        picture(w + "parts/02_blue/blue.bmp", blue);
        for (const char* part : { "01_red", "02_blue" }) {
            const std::string region = w + "parts/" + part + "/01_r1/";
            std::filesystem::create_directories(region + "01_probeA");
            std::ofstream(region + "01_s1.bmp", std::ios::binary);
        }
        std::filesystem::create_directories(w + "tools/01_probeA");
        std::ofstream(w + "tools/01_probeA/probeA.tini", std::ios::binary) << "[PositionCapture]\r\nDevice=encoder\r\n";
        std::filesystem::create_directories(w + "misc");
        std::ofstream(w + "misc/missing.bmp", std::ios::binary);
    }

    static void picture(const std::string& path, std::uint32_t colour)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::vector<std::uint32_t> pixels(64 * 64, colour);
        const std::vector<std::uint8_t> bytes = outside::bmp::encode(pixels.data(), 64, 64, 64 * 4, 24);
        ASSERT_TRUE(outside::bmp::writeFile(path, bytes));
    }

    // Pixels of display 0 inside the window's client area close to a colour.
    static std::uint32_t pixelsOf(
        const outside::display::Display::Picture& screen, ZENTVQChildWindow& window, std::uint32_t colour)
    {
        const ZENTPoint2 origin = window.getAbsolutePosition(ZENTPoint2(0, 0));
        const ZENTSize2 size = window.getSize();
        const auto near = [](std::uint32_t a, std::uint32_t b, int shift) {
            const int x = int((a >> shift) & 0xFF);
            const int y = int((b >> shift) & 0xFF);
            return std::abs(x - y) < 48;
        };
        std::uint32_t count = 0;
        for (std::int32_t y = std::max(0, origin.getY()); y < std::min(screen.height, origin.getY() + size.getdY());
             ++y) {
            for (std::int32_t x = std::max(0, origin.getX()); x < std::min(screen.width, origin.getX() + size.getdX());
                 ++x) {
                const std::uint32_t p = screen.pixels[std::size_t(y) * std::size_t(screen.width) + std::size_t(x)];
                count += near(p, colour, 16) && near(p, colour, 8) && near(p, colour, 0) ? 1u : 0u;
            }
        }
        return count;
    }

    // Waits until display 0 shows the colour over a twentieth of the A-scan
    // window and the other colour hardly at all; writes the capture.
    bool showsPart(ZENTVQChildWindow& window, std::uint32_t colour, std::uint32_t other, const std::string& name)
    {
        outside::display::Display* display = outside::display::getDisplay(0);
        if (display == nullptr) {
            return false;
        }
        const std::uint32_t area = std::uint32_t(window.getSize().getdX()) * std::uint32_t(window.getSize().getdY());
        std::uint32_t wanted = 0;
        std::uint32_t unwanted = 0;
        const bool shown = pumpUntil(
            [&] {
                const auto screen = display->capture();
                if (!screen.has_value()) {
                    return false;
                }
                wanted = pixelsOf(*screen, window, colour);
                unwanted = pixelsOf(*screen, window, other);
                return wanted > area / 20 && unwanted < area / 200;
            },
            std::chrono::seconds(30));
        const std::string image = m_root + "/" + name + ".bmp";
        if (outside::display::saveSnapshot(0, image)) {
            std::cout << "display 0 with " << name << ": " << image << std::endl;
        }
        EXPECT_TRUE(shown) << name << ": " << wanted << " wanted, " << unwanted << " other pixels of " << area;
        return shown;
    }
};

TEST_F(WinVQProgramWizard, TheWizardViewShowsThePictureOfTheCommittedPart)
{
    Instance* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    const std::int32_t index = instance->getInstanceSphereIndex();
    ASSERT_TRUE(instance->getIsWizardAvailable());
    auto* wizard = dynamic_cast<ZENTVQWizardSphere*>(instance->getSphere(Instance::kindWizard, 0));
    ASSERT_NE(nullptr, wizard);
    ASSERT_EQ(2u, instance->getWizardSelectState()->getNumberOfParts());
    ZENTVQChildWindow* window = instance->getSphere(Instance::kindAScan, 0)->getChildWindow(0);
    ASSERT_NE(nullptr, window);

    send(ZENTVQSetting(index, Instance::indexView, 1, std::uint32_t(Instance::viewWizardSelect)));
    ASSERT_TRUE(pumpUntil([&] { return instance->getCurrentView() == Instance::viewWizardSelect; }));
    EXPECT_TRUE(window->getIsVisible());
    EXPECT_TRUE(showsPart(*window, red, blue, "part0"));

    send(ZENTVQSetting(index, ZENTVQWizardSphere::indexPartNumber, 1, std::uint32_t(1)));
    ASSERT_TRUE(pumpUntil([&] { return stored(index, Instance::indexWizardPartNumber).getAsLong() == 1; }));
    EXPECT_EQ("blue", instance->getWizardSelectState()->getPart());
    EXPECT_TRUE(showsPart(*window, blue, red, "part1"));
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
