#pragma once

// Shared by the arm tests: a sleeper that returns at once, counts its sleeps
// and can move the simulated arm one reading per sleep; and a fixture with a
// fresh arm position device over the simulated arm library, moved by hand
// (a test that works with the program's own device drops it in SetUp).

#include "ZENTSleeper.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQFaroArm3DPositionDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Returns at once; records every duration. While stepping is on, each sleep
// first moves the simulated arm to its next scripted reading.
class ArmTestSleeper : public ZENTSleeper {
public:
    void sleep(std::uint32_t milliseconds) override;

    static void reset(bool stepArm);
    static std::vector<std::uint32_t> getSleeps();
};

class ArmDeviceTest : public ZENTTempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts the device gave its message callback.
    static std::vector<std::string> messages();
    static void recordMessage(const std::string& text);

    // Connects and moves to a machine mode; fails the test when it cannot.
    void connectInMode(std::int32_t mode);
    // Writes the arm's psi delta into the data folder's arm configuration.
    void writePsiDelta(const std::string& identifier, double delta);
    // The arm configuration file in the data folder (program form).
    std::string armConfigurationFile();

    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    std::unique_ptr<WinVQTest::ScopedRegistry> m_installed;
    std::unique_ptr<ZENTVQFaroArm3DPositionDevice> m_device;
};
