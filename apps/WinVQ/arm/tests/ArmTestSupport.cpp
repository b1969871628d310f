/*
 * Builds the fixture for arm device tests: SetUp registers the classes that are made through the
 * factory, resets the simulated arm and creates a fresh device, and TearDown undoes this in an
 * order that keeps the factory usable until the device is gone. Sleeps and messages are recorded
 * in file-level state under one mutex, because the sleeper is made by the factory and the message
 * callback carries no fixture object.
 */
#include "ArmTestSupport.h"

#include "IniFileSection.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFaroArm.h"
#include "ZENTFaroArmTesting.h"
#include "ZENTFileMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQWizardUtilities.h"

#include <gtest/gtest.h>

#include <mutex>

extern "C" std::int32_t CmmSpecific(void* command);

namespace {

std::mutex g_mutex;
std::vector<std::uint32_t> g_sleeps;
bool g_stepArm = false;
std::vector<std::string> g_messages;

} // namespace

void ArmTestSleeper::sleep(std::uint32_t milliseconds)
{
    bool stepArm = false;
    {
        std::lock_guard lock(g_mutex);
        g_sleeps.push_back(milliseconds);
        stepArm = g_stepArm;
    }
    // Steps the simulation after the lock is released: std::mutex is not recursive, so a sleep or
    // message recorded on this thread during the step would otherwise deadlock.
    if (stepArm) {
        zentfaroarm::step();
    }
}

void ArmTestSleeper::reset(bool stepArm)
{
    std::lock_guard lock(g_mutex);
    g_sleeps.clear();
    g_stepArm = stepArm;
}

std::vector<std::uint32_t> ArmTestSleeper::getSleeps()
{
    std::lock_guard lock(g_mutex);
    return g_sleeps;
}

std::vector<std::string> ArmDeviceTest::messages()
{
    std::lock_guard lock(g_mutex);
    return g_messages;
}

void ArmDeviceTest::recordMessage(const std::string& text)
{
    std::lock_guard lock(g_mutex);
    g_messages.push_back(text);
}

void ArmDeviceTest::SetUp()
{
    ZENTTempFolderTest::SetUp();
    m_registry.add<ZENTTimer, ZENTTimerMFC, 0>();
    m_registry.add<ZENTFile, ZENTFileMFC>();
    m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
    m_registry.add<ZENTMutex, ZENTMutexMFC>();
    m_registry.add<ZENTSystemInfo, ZENTSystemInfoMFC>();
    m_registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
    m_registry.add<ZENTDebugger, ZENTDebuggerMFC>();
    m_registry.add<ZENTSleeper, ArmTestSleeper>();
    // Must come before armConfigurationFile is called below, which makes a ZENTSystemInfo through
    // the factory.
    m_installed = std::make_unique<WinVQTest::ScopedRegistry>(&m_registry);

    zentfaroarm::resetSimulation();
    zentfaroarm::setReadingPeriod(std::chrono::microseconds(0));
    ZENTVQFaroArm3DPositionDevice::setRecordEventTimeout(500);
    // Clears what an earlier test recorded, since the file-level state outlives each fixture.
    ArmTestSleeper::reset(false);
    {
        std::lock_guard lock(g_mutex);
        g_messages.clear();
    }
    // Every test starts from the installed arm configuration.
    ZENTVQWizardUtilities::deleteFile(armConfigurationFile());
    m_device = std::make_unique<ZENTVQFaroArm3DPositionDevice>();
}

void ArmDeviceTest::TearDown()
{
    // The device is null when SetUp stopped before making it.
    if (m_device != nullptr) {
        m_device->disconnect();
    }
    // A failed open may leave the arm open: close it for the next test.
    std::int32_t close = ZENTFaroArmCommand::close;
    CmmSpecific(&close);
    // Destroyed while the registry is still installed; the registry goes last.
    m_device.reset();
    ZENTVQFaroArm3DPositionDevice::setRecordEventTimeout(ZENTVQFaroArm3DPositionDevice::defaultRecordEventTimeout);
    ArmTestSleeper::reset(false);
    m_installed.reset();
}

void ArmDeviceTest::connectInMode(std::int32_t mode)
{
    // A failed ASSERT_TRUE returns from this helper only, so the mode is not set after a failed
    // connect, but the calling test runs on unless it checks for the failure.
    ASSERT_TRUE(m_device->connect(&recordMessage));
    ASSERT_TRUE(m_device->setMachineMode(mode));
}

std::string ArmDeviceTest::armConfigurationFile()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string folder;
    info->getDataFolder().toStdString(folder);
    return folder + "\\WinVQArmConfig.ini";
}

void ArmDeviceTest::writePsiDelta(const std::string& identifier, double delta)
{
    IniFileSection section(armConfigurationFile(), "ArmPsiDeltas", true);
    section.setDouble(identifier.c_str(), delta);
}
