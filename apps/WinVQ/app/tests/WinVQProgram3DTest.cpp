// Creating a part with the 3D sphere in the whole program: the application
// started in-process as main() starts it, on the headless display and one
// simulated board, logged on automatically, with [Wizard] IsAvailable and
// IsShapeCreateAvailable, the product's [CScan] ArmEnable false, a wizard
// tree of one part and the stock templates of the plane in the test's
// program folder, and a log that keeps information lines. A New C-scan
// builds the wizard and 3D spheres; the plate shape is chosen in the
// shape-create state and the 3D block's ShapeCreate is sent as a playing
// macro sends it.
#include "ScriptedUserSupport.h"

#include "ZENTSysLogTest.h"
#include "ZENTVQ3DSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQWizardShapeCreateState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;
namespace fs = std::filesystem;

struct ThreeDProgramLog : ZENTSysLogTest {
    using ZENTSysLogTest::deleteLog;
    using ZENTSysLogTest::readLog;
};

class WinVQProgram3D : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        writeSystemINI(std::string(automaticLogonKeys)
            + "[Wizard]\r\nIsAvailable = \"true\"\r\nIsShapeCreateAvailable = \"true\"\r\n"
              "[SysLog]\r\nLogToFile = \"info\"\r\nLogToDebugger = \"none\"\r\n");
        // The log is made again with these keys when the program starts.
        ThreeDProgramLog::deleteLog();
        const std::string w = m_program + "/vq2_settings/";
        fs::create_directories(w + "parts/01_block/01_r1/01_probeP");
        std::ofstream(w + "parts/01_block/block.bmp", std::ios::binary);
        std::ofstream(w + "parts/01_block/01_r1/01_s1.bmp", std::ios::binary);
        fs::create_directories(w + "tools/01_probeP");
        std::ofstream(w + "tools/01_probeP/probeP.tini", std::ios::binary)
            << "[PositionCapture]\r\nDevice=2dencoder\r\n";
        fs::create_directories(w + "misc");
        std::ofstream(w + "misc/missing.bmp", std::ios::binary);
        fs::create_directories(m_program + "/objects3d/templates");
        std::ofstream(m_program + "/objects3d/templates/plane_part.bmp", std::ios::binary) << "plate part";
        std::ofstream(m_program + "/objects3d/templates/plane_scan.bmp", std::ios::binary) << "plate scan";
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(WinVQProgram3D, ShapeCreateMakesThePartAndEndsItsCalibration)
{
    Instance* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    const std::int32_t index = instance->getInstanceSphereIndex();
    ASSERT_TRUE(instance->getIsShapeCreationAvailable());
    auto* threeD = dynamic_cast<ZENTVQ3DSphere*>(instance->getSphere(Instance::kind3D, 0));
    ASSERT_NE(nullptr, threeD);
    EXPECT_EQ(nullptr, threeD->getArmConfig());

    // The plate: the two-dimensional encoder's plane, with its one tool.
    ZENTVQWizardShapeCreateState& shape = *instance->getWizardCreateState();
    std::uint32_t old = 0;
    ASSERT_TRUE(shape.setDeviceIndex(1, old));
    ASSERT_EQ("plane", shape.getObject());
    ASSERT_TRUE(shape.setToolIndex(0, old));
    ASSERT_EQ("probeP", shape.getTool());
    ASSERT_TRUE(shape.setObjectName("plate1"));

    send(ZENTVQSetting(index, ZENTVQ3DSphere::indexShapeCreate, messageUnit, true));

    const std::string part = m_program + "/vq2_settings/parts/02_plate1";
    const std::string endLine = "ZENTVQ3DSphere: calibration end, succeeded: ";
    ASSERT_TRUE(pumpUntil(
        [&] { return ThreeDProgramLog::readLog().find(endLine) != std::string::npos; }, std::chrono::seconds(30)))
        << ThreeDProgramLog::readLog();
    EXPECT_EQ("plate part", readFile(part + "/plate1.bmp"));
    EXPECT_EQ("plate scan", readFile(part + "/01_plate1/01_plate1.bmp"));
    EXPECT_TRUE(fs::is_regular_file(part + "/01_plate1/01_probeP/probeP.ini"));
    const std::string log = ThreeDProgramLog::readLog();
    EXPECT_NE(std::string::npos, log.find(endLine + "Z:")) << log;
    EXPECT_NE(std::string::npos, log.find("02_plate1")) << log;
    // The wizard now offers the new part.
    EXPECT_TRUE(pumpUntil([&] { return stored(index, ZENTVQ3DSphere::indexPartNumber).getAsLong() == 1; }));
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
