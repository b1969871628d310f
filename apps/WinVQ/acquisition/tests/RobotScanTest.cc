// A robot scan from end to end on the simulated board: the board makes the
// robot map for device 3, fires B-scans by external sync on its test clock,
// and hands every record to the map, which drives the fake controller on
// loopback; the controller moves the board's encoder along two routes. The
// board stops by itself when the controller refuses the third route.
#include "FirstScanTestSupport.h"
#include "RipTestSupport.h"

#include "ZENTTCPIPMFC.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQRipUVIndicesMap.h"
#include "ZENTVQValue.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include "OutsidePath.h"
#include "WinVQTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using RipTest::routeInformation;
using namespace FirstScanTest;
namespace fs = std::filesystem;

constexpr std::int32_t deviceRobot = 3;

class ZENTVQRipUVIndicesMapScan : public Fixture {
protected:
    ZENTVQRipUVIndicesMapScan()
        : Fixture(false)
    {
        rules.registry().add<ZENTTCPIP, ZENTTCPIPMFC>();
    }

    void SetUp() override
    {
        Fixture::SetUp();
        m_folder = WinVQTest::testRoot() + "/tests/ZENTVQRipUVIndicesMapScan";
        fs::remove_all(m_folder);
        writeText("vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2",
            "[RIP]\r\nIPAddress = 127.0.0.1\r\nPort = " + std::to_string(m_controller.getPort())
                + "\r\nSysLog = no\r\nRobotPosToProbeCentreU = 0\r\nRobotPosToProbeCentreV = 0\r\nAxesMode = 0\r\n"
                  "BScanRepRate = 50\r\n");
        writeText("vq3d_settings/parts/01_plate/01_top/top.qini", "[Part]\r\nName = plate\r\n");
        writeText("vq3d_settings/tools/01_probeA/probeA.tini",
            "[PositionCapture]\r\nDevice = RIP\r\n[TwoD]\r\npitch = 0.001\r\nUAxisStart = 0\r\nUAxisSize = 0.1\r\n"
            "VAxisStart = 0\r\nVAxisSize = 0.064\r\n");
        m_configurationName = ZENTString(
            outside::path::toDriveForm(m_folder + "/vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2"));
        m_controller.setEncoderMover([](std::int32_t clicks) { acquisition().clickEncoder(0, clicks); });
    }

    void TearDown() override
    {
        Fixture::TearDown();
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
    }

    void writeText(const std::string& rel, const std::string& text) const
    {
        const fs::path path = fs::path(m_folder) / rel;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // The robot's set-up: 1 mm cells, elements 1 mm apart, 10 encoder
    // counts a cell, the scan configuration, the first route 1.
    void commitRobotSettings()
    {
        commitScanSettings();
        store(5, 24, std::uint32_t(10000)); // EncoderCalibrationForward
        store(6, 1, 0u); // EncoderInputNumber
        store(10, 8, 1.0); // ElementPitchAbsolute, mm
        store(12, 1, false); // ReverseScanningDirection
        store(2973, 8, 1.0); // PitchU, mm
        store(2991, 8, 1.0); // PitchV, mm
        store(2978, 1, 1u); // CrawlerRoute
        rules.store(ZENTVQSetting(instance, 3000, rules.stored(3000).getUnit(), ZENTVQValue(&m_configurationName)));
        commit(Sphere::shared, deviceIndex, 1, deviceRobot);
    }

    RipTest::FakeRobotController m_controller;
    std::string m_folder;
    ZENTString m_configurationName;
};

TEST_F(ZENTVQRipUVIndicesMapScan, TwoRoutesFillTheStoreAlongThemAndTheBoardStopsAtTheRefusedThird)
{
    // Route 1 along U from cell (10, 0) over 20 cells, its 64 elements
    // along V; route 2 along V from cell (35, 30) over 20 cells, its
    // elements along U.
    m_controller.addRoute(1, routeInformation(0.010, 0.0, 0.0), 200);
    m_controller.addRoute(2, routeInformation(0.035, 0.030, M_PI / 2), 200);
    commitRobotSettings();
    auto* map = dynamic_cast<ZENTVQRipUVIndicesMap*>(board->getPositionMap());
    ASSERT_NE(nullptr, map);
    makeStore();
    posted();

    commit(Sphere::cScan, cScanStateIndex, 1, 2);
    ASSERT_TRUE(board->getIsScanning());
    EXPECT_EQ(3u, zenttn::getCard(card)->getState().triggerSelect) << "external sync";
    EXPECT_EQ(height, map->getNumberOfElements());
    const std::uint32_t client = addCScanClient();
    ZENTCScan cScan(ZENTCScanParameter(1, 0, 0, 0));
    int requests = 0;
    while (board->getIsScanning() && requests < 3000) {
        const bool running = map->getScanControl().getState() == ZENTVQRipScanControl::stateRunning;
        request(client, cScan);
        // The robot moves on a cell after each request made while it ran.
        if (running) {
            m_controller.advance(10);
        }
        ++requests;
    }
    static_cast<ZENTCScanDataSource*>(board)->removeClient(client);
    commit(Sphere::cScan, cScanStateIndex, 1, 7);
    EXPECT_FALSE(board->getIsScanning()) << "the board stopped by itself";
    ASSERT_TRUE(m_controller.waitForClose());
    EXPECT_EQ((std::vector<std::string> {
                  "RTQ 1", "INI 1", "RUN 1", "RTQ 2", "INI 2", "RUN 2", "RTQ 3", RipTest::termination }),
        m_controller.getReceived());

    // The flaw's amplitude C-scan holds its echo in every cell along both
    // routes and no data elsewhere.
    ZENTCScan* flaw = nullptr;
    dataStore->getCScanForWritingByIndex(2, &flaw);
    std::uint32_t wrong = 0;
    for (std::uint32_t u = 0; u < length; ++u) {
        for (std::uint32_t v = 0; v < height; ++v) {
            const bool alongFirst = u >= 10 && u <= 30;
            const bool alongSecond = u >= 35 && u < 35 + height && v >= 30 && v <= 50;
            const std::int32_t sample = flaw->getSample(u, v);
            const bool filled = sample != ZENTCScan::emptyValue;
            EXPECT_TRUE(!filled || sample >= 400) << "cell " << u << ", " << v << ": " << sample;
            if (filled != (alongFirst || alongSecond)) {
                ADD_FAILURE_AT(__FILE__, __LINE__) << "cell " << u << ", " << v << ": " << flaw->getSample(u, v);
                if (++wrong > 10) {
                    return;
                }
            }
        }
    }
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

} // namespace
