/*
 * Tests the arm device from connecting to streaming, against a simulated arm whose replies,
 * readings and failures are scripted through zentfaroarm. A test sets the script or information
 * text, connects m_device, and then either steps the arm by hand or lets it produce readings on
 * its own. Results are checked in three places: the device's return values, the log of commands
 * the arm received, and the texts passed to the message callback. In mode 2 readings are queued
 * through a callback, while in mode 1 the device polls the shared record in getFaroArmBlock().
 * Cases that loop over several arms rebuild the fixture by hand between passes.
 */
#include "ArmTestSupport.h"

#include "IniFileSection.h"
#include "ZENTFaroArm.h"
#include "ZENTFaroArmBlock.h"
#include "ZENTFaroArmTesting.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQWizardUtilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>

namespace WINVQ_TEST_FILE {

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
using zentfaroarm::ArmCommand;
using zentfaroarm::ArmReading;

namespace {

// Expected whole, line breaks included, whenever a connect finds no psi delta stored for the arm's
// identifier.
const std::string psiWarning = "\nWARNING! Uninitialised psi zero-degree.\nPlease use ArmConfig option "
                               "\"Calculate psi zero degree\".\n";

// Only the position and the two buttons are set; a test that needs angles fills them in
// afterwards, in degrees.
ArmReading reading(double x, double y, double z, bool first = false, bool second = false)
{
    ArmReading r;
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = z;
    r.firstButton = first;
    r.secondButton = second;
    return r;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The angles are in radians. Rotations do not commute, so the Z, X, Z order of the product is part
// of what the tests check.
LinearMap expectedOrientation(double first, double second, double third)
{
    LinearMap a;
    LinearMap b;
    LinearMap c;
    a.setRotation(LinearMap::ZAxis, first);
    b.setRotation(LinearMap::XAxis, second);
    c.setRotation(LinearMap::ZAxis, third);
    return a * b * c;
}

void expectNear(const LinearMap& expected, const LinearMap& actual)
{
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(expected.get(i, j), actual.get(i, j), 1e-6) << i << "," << j;
        }
    }
}

// Drops the arguments, so a test can compare the order of commands without knowing the callback
// address that some of them carry.
std::vector<std::int32_t> codesOf(const std::vector<ArmCommand>& log)
{
    std::vector<std::int32_t> codes;
    for (const ArmCommand& command : log) {
        codes.push_back(command.code);
    }
    return codes;
}

// Passed as the abort callback, it shows how many polls a wait still makes when it is told to stop
// at the first opportunity.
bool alwaysAbort()
{
    return true;
}

} // namespace

// The fixture carries the device class's name, so the suite is named after
// it; inside this namespace the name means the fixture, and ::… the device.
namespace armtests {

class ZENTVQFaroArm3DPositionDevice : public ArmDeviceTest { };

TEST_F(ZENTVQFaroArm3DPositionDevice, ConnectingTwiceLoadsTheArmOnceAndReadsThePsiDeltaEachTime)
{
    // The dash and the space are dropped from the identifier, so the delta has to be stored under
    // C123x.
    zentfaroarm::setInformationText("C12-3 x");
    writePsiDelta("C123x", 0.1);
    ASSERT_TRUE(m_device->connect(&recordMessage));
    EXPECT_TRUE(m_device->getIsConnected());
    EXPECT_NEAR(0.1, getFaroArmBlock().psiDelta, 1e-6);

    writePsiDelta("C123x", -0.25);
    EXPECT_TRUE(m_device->connect(&recordMessage));
    EXPECT_NEAR(-0.25, getFaroArmBlock().psiDelta, 1e-6) << "read again";
    // The log covers both connects. A second opening would show the four codes twice.
    EXPECT_EQ((std::vector<std::int32_t> { 1, 24, 5, 3 }), codesOf(zentfaroarm::getCommandLog())) << "opened once";
    EXPECT_EQ((std::vector<std::string> { "Initialising arm...\n", "Advantage arm detected.\n" }), messages());

    EXPECT_TRUE(m_device->disconnect());
    EXPECT_FALSE(m_device->getIsConnected());
    EXPECT_FALSE(zentfaroarm::getIsOpen());
    EXPECT_EQ((std::vector<std::int32_t> { 1, 24, 5, 3, 6, 2 }), codesOf(zentfaroarm::getCommandLog()));
    EXPECT_TRUE(m_device->disconnect()) << "nothing to do";
}

TEST_F(ZENTVQFaroArm3DPositionDevice, WithoutTheLibraryConnectReportsTheFailureAndThePsiWarning)
{
    ASSERT_EQ(0, ::setenv("WINVQ_PCI_SDK_DIR", nativePath().c_str(), 1));
    // The result is kept and the variable removed before anything is checked, so a failed check
    // cannot leave later tests without the library.
    const bool connected = m_device->connect(&recordMessage);
    ::unsetenv("WINVQ_PCI_SDK_DIR");
    EXPECT_FALSE(connected);
    EXPECT_FALSE(m_device->getIsConnected());
    EXPECT_EQ((std::vector<std::string> { "Initialising arm...\n", "Arm initialisation failure.\n", psiWarning }),
        messages());
    EXPECT_TRUE(zentfaroarm::getCommandLog().empty());
    EXPECT_EQ(0.0, getFaroArmBlock().psiDelta);
}

TEST_F(ZENTVQFaroArm3DPositionDevice, AZeroResultOfTheOpeningCommandsFailsTheConnection)
{
    for (const std::int32_t failing : { ZENTFaroArmCommand::open, ZENTFaroArmCommand::positionUpdate }) {
        SCOPED_TRACE(failing);
        // The failure applies to one call, which is why the second connect in the same pass
        // succeeds.
        zentfaroarm::setFailure(failing, 1);
        EXPECT_FALSE(m_device->connect(&recordMessage));
        EXPECT_EQ("Arm initialisation failure.\n", messages().at(1));
        EXPECT_EQ(psiWarning, messages().back());
        EXPECT_TRUE(m_device->connect(&recordMessage)) << "a later connect opens the arm";
        m_device->disconnect();
        // A fresh fixture empties the message list. Without it, at(1) in the next pass would still
        // find the text of this one.
        ArmDeviceTest::TearDown();
        ArmDeviceTest::SetUp();
    }
}

TEST_F(ZENTVQFaroArm3DPositionDevice, TheInformationReplyGivesTheModelAndTheIdentifier)
{
    struct Case {
        const char* reply;
        ZENTFaroArmModel model;
        const char* identifier;
        const char* detected;
    };
    // Only ASCII letters and digits reach the identifier: "n-77.a" becomes "n77a", and the byte E9
    // is dropped from the last reply. That literal is split in two because a hex escape takes in
    // every hex digit that follows, so the 1 would otherwise become part of it.
    const Case cases[] = {
        { "C12-3 x", ZENTFaroArmAdvantage, "C123x", "Advantage arm detected.\n" },
        { "", ZENTFaroArmOther, "", "Unknown arm detected.\n" },
        { "n-77.a", ZENTFaroArmTitanium, "n77a", "Titanium arm detected.\n" },
        { "P 9", ZENTFaroArmPlatinum, "P9", "Platinum arm detected.\n" },
        { "X\xE9"
          "1",
            ZENTFaroArmOther, "X1", "Unknown arm detected.\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        zentfaroarm::setInformationText(c.reply);
        ASSERT_TRUE(m_device->connect(&recordMessage));
        EXPECT_EQ(c.model, getFaroArmBlock().model);
        EXPECT_EQ(c.identifier, m_device->getArmIdentifier());
        EXPECT_EQ(c.detected, messages().at(1));
        EXPECT_EQ(psiWarning, messages().at(2)) << "no delta for this arm";
        m_device->disconnect();
        ArmDeviceTest::TearDown();
        ArmDeviceTest::SetUp();
    }
}

TEST_F(ZENTVQFaroArm3DPositionDevice, TheArmConfigurationFileIsCopiedIntoTheDataFolder)
{
    ASSERT_TRUE(m_device->connect(&recordMessage));
    EXPECT_EQ(armConfigurationFile(), getFaroArmBlock().armConfigurationFilePath);
    ASSERT_TRUE(ZENTVQWizardUtilities::getDoesFileExist(armConfigurationFile()));
    EXPECT_TRUE(IniFileSection::getDoesSectionExist(armConfigurationFile(), "ArmPsiDeltas") == false)
        << "the installed file, whose section is still empty";
    // The key is the simulated arm's default information text reduced to letters and digits. The
    // delta goes into the copied file, so copying the installed file again at the next connect
    // would lose it.
    writePsiDelta("C010001simulatedarm", 0.5);
    ASSERT_TRUE(m_device->connect(&recordMessage));
    EXPECT_NEAR(0.5, getFaroArmBlock().psiDelta, 1e-6) << "the copy is not made again";
}

TEST_F(ZENTVQFaroArm3DPositionDevice, SetMachineModeSendsTheModeCommands)
{
    // Asking for the mode already set succeeds without an arm and sends nothing; a real change
    // needs a connection.
    EXPECT_TRUE(m_device->setMachineMode(0)) << "the current mode, while disconnected";
    EXPECT_FALSE(m_device->setMachineMode(1)) << "disconnected";
    ASSERT_TRUE(m_device->connect(&recordMessage));
    zentfaroarm::clearCommandLog();

    EXPECT_TRUE(m_device->setMachineMode(0));
    EXPECT_TRUE(zentfaroarm::getCommandLog().empty());

    // Logged commands hold their argument as a 64-bit integer, so the callback's address is
    // converted to compare with it.
    const auto callback = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&onArmReading));
    EXPECT_TRUE(m_device->setMachineMode(2));
    // Order and arguments both count. Mode 2 ends with 3 and the callback's address, mode 1 sends
    // 0 for both, and mode 0 below stops after the first command.
    EXPECT_EQ(
        (std::vector<ArmCommand> { { 63, 0 }, { 6, 0 }, { 64, 3 }, { 5, callback } }), zentfaroarm::getCommandLog());
    EXPECT_EQ(2, m_device->getMachineMode());

    zentfaroarm::clearCommandLog();
    EXPECT_TRUE(m_device->setMachineMode(1));
    EXPECT_EQ((std::vector<ArmCommand> { { 63, 0 }, { 6, 0 }, { 64, 0 }, { 5, 0 } }), zentfaroarm::getCommandLog());

    zentfaroarm::clearCommandLog();
    EXPECT_TRUE(m_device->setMachineMode(0));
    EXPECT_EQ((std::vector<ArmCommand> { { 63, 0 } }), zentfaroarm::getCommandLog());

    // The device is in mode 0 here and stays there after each failure, so every pass asks for a
    // real change of mode and not for the current one.
    for (const std::int32_t failing : { 63, 64, 5 }) {
        SCOPED_TRACE(failing);
        zentfaroarm::setFailure(failing, 1);
        EXPECT_FALSE(m_device->setMachineMode(2));
        EXPECT_EQ(0, m_device->getMachineMode()) << "the old mode stays";
    }
}

TEST_F(ZENTVQFaroArm3DPositionDevice, StreamedReadingsComeOutOldestFirstAndAnEmptyQueueTimesOut)
{
    zentfaroarm::setScript({ reading(1, 2, 3), reading(4, 5, 6) }, false);
    connectInMode(2);
    Point tip;
    LinearMap orientation;
    ZENTVQ3DPositionDevicePacketID id(77);

    // No step has been made yet, so the queue is empty. The call must wait at least a second,
    // return false and leave the id at 77.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_device->getNextPosition(tip, orientation, id));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(77u, id.getId());

    ASSERT_TRUE(zentfaroarm::step());
    // Taken before the second step, which overwrites the record with the next reading.
    const std::uint32_t firstStamp = getFaroArmBlock().record.readingNumber;
    ASSERT_TRUE(zentfaroarm::step());
    EXPECT_EQ(2u, m_device->getNumberOfQueuedPositions());

    ASSERT_TRUE(m_device->getNextPosition(tip, orientation, id));
    EXPECT_EQ(Point(1, 2, 3), tip);
    EXPECT_EQ(firstStamp, id.getId()) << "the packet id is the reading's number";
    EXPECT_EQ(1u, m_device->getNumberOfQueuedPositions());
    ASSERT_TRUE(m_device->getNextPosition(tip, orientation, id));
    EXPECT_EQ(Point(4, 5, 6), tip);
    EXPECT_GT(id.getId(), firstStamp);
    EXPECT_EQ(0u, m_device->getNumberOfQueuedPositions());
}

TEST_F(ZENTVQFaroArm3DPositionDevice, FlushQueueAndAModeChangeDropTheQueuedReadings)
{
    connectInMode(2);
    ASSERT_TRUE(zentfaroarm::step());
    ASSERT_TRUE(zentfaroarm::step());
    EXPECT_EQ(2u, m_device->getNumberOfQueuedPositions());
    m_device->flushQueue();
    EXPECT_EQ(0u, m_device->getNumberOfQueuedPositions());
    // Queues one more reading, so that the mode change has something to drop.
    ASSERT_TRUE(zentfaroarm::step());
    EXPECT_TRUE(m_device->setMachineMode(1));
    EXPECT_EQ(0u, m_device->getNumberOfQueuedPositions());
}

// The delta must appear in the orientation from the streamed queue, from the polled wait and from
// the polled getNextPosition. The angles from waitForPositionAndAngles stay as the arm gave them.
TEST_F(ZENTVQFaroArm3DPositionDevice, ThePsiDeltaTurnsTheThirdAngleInEveryReadingPath)
{
    zentfaroarm::setInformationText("C7");
    writePsiDelta("C7", 0.1);
    // Released, then pressed, so that the point wait records whatever an
    // earlier wait saw of the button.
    ArmReading released = reading(10, 20, 30);
    released.angles[0] = 10.0;
    released.angles[1] = 20.0;
    released.angles[2] = 30.0;
    ArmReading pressed = released;
    pressed.firstButton = true;
    zentfaroarm::setScript({ released, pressed }, true);
    // The reading is in degrees and the delta in radians, so the third angle becomes 0.5236 + 0.1
    // = 0.6236.
    const LinearMap expected = expectedOrientation(radians(10), radians(20), radians(30) + 0.1);

    connectInMode(2);
    ASSERT_TRUE(zentfaroarm::step());
    Point tip;
    LinearMap orientation;
    ZENTVQ3DPositionDevicePacketID id;
    ASSERT_TRUE(m_device->getNextPosition(tip, orientation, id));
    expectNear(expected, orientation);

    ASSERT_TRUE(m_device->setMachineMode(1));
    // Nothing below calls step before the wait, so the script has to move on while the wait
    // sleeps.
    ArmTestSleeper::reset(true);
    LinearMap polled;
    Point polledTip;
    ASSERT_TRUE(m_device->waitForPosition(polledTip, polled, nullptr));
    expectNear(expected, polled);
    EXPECT_EQ(Point(10, 20, 30), polledTip);

    Vector angles;
    ArmTestSleeper::reset(true);
    ASSERT_TRUE(m_device->waitForPositionAndAngles(polledTip, angles, false, nullptr));
    // The vector holds the angles in reverse order. The tolerance is far below the delta of 0.1,
    // so adding the delta by mistake would fail here.
    EXPECT_NEAR(radians(30), angles.getdX(), 1e-12) << "without the delta: (third, second, first)";
    EXPECT_NEAR(radians(20), angles.getdY(), 1e-12);
    EXPECT_NEAR(radians(10), angles.getdZ(), 1e-12);

    // Back to stepping by hand: one step puts a new reading in the record for the polled
    // getNextPosition to take.
    ArmTestSleeper::reset(false);
    ASSERT_TRUE(zentfaroarm::step());
    LinearMap fromPolledQueue;
    ASSERT_TRUE(m_device->getNextPosition(tip, fromPolledQueue, id)) << "the polled record's reading";
    expectNear(expected, fromPolledQueue);
}

TEST_F(ZENTVQFaroArm3DPositionDevice, PolledGetNextPositionWithoutANewReadingGivesNothing)
{
    connectInMode(1);
    ASSERT_TRUE(zentfaroarm::step());
    // The step has filled the record, so clearing this flag is the only thing that makes the
    // reading count as already taken. The tip must then keep its old value.
    getFaroArmBlock().record.newReading = 0;
    Point tip(5, 5, 5);
    LinearMap orientation;
    ZENTVQ3DPositionDevicePacketID id;
    EXPECT_FALSE(m_device->getNextPosition(tip, orientation, id));
    EXPECT_EQ(Point(5, 5, 5), tip);
}

TEST_F(ZENTVQFaroArm3DPositionDevice, AFirstButtonHeldFromBeforeTheCallRecordsOnlyAfterARelease)
{
    // The first reading releases the button, whatever an earlier wait saw.
    zentfaroarm::setScript(
        { reading(0, 0, 0), reading(1, 0, 0, true), reading(2, 0, 0, true), reading(3, 0, 0), reading(4, 0, 0, true) },
        false);
    connectInMode(1);
    ArmTestSleeper::reset(true);
    Point tip;
    Vector angles;
    ASSERT_TRUE(m_device->waitForPositionAndAngles(tip, angles, false, nullptr));
    // The wait sees the button up in reading 0 and down in reading 1, which it records.
    EXPECT_EQ(Point(1, 0, 0), tip) << "pressed at the second poll";

    ArmTestSleeper::reset(true);
    ASSERT_TRUE(m_device->waitForPositionAndAngles(tip, angles, false, nullptr));
    EXPECT_EQ(Point(4, 0, 0), tip) << "still held, released, pressed again";
    // The second wait goes on from reading 2, still held, through 3, released, to 4, pressed:
    // three polls with a sleep of 100 each.
    EXPECT_EQ((std::vector<std::uint32_t> { 100, 100, 100 }), ArmTestSleeper::getSleeps());
}

TEST_F(ZENTVQFaroArm3DPositionDevice, AHeldSecondButtonCancelsThePointWaitAtTheSecondPoll)
{
    zentfaroarm::setScript({ reading(1, 0, 0, false, true) }, true);
    connectInMode(1);
    ArmTestSleeper::reset(true);
    Point tip(9, 9, 9);
    Vector angles(1, 1, 1);
    EXPECT_FALSE(m_device->waitForPositionAndAngles(tip, angles, true, nullptr));
    // The button is down from the first reading on, yet the wait gives up only at its second poll.
    EXPECT_EQ(2u, ArmTestSleeper::getSleeps().size());
    EXPECT_EQ(Point(9, 9, 9), tip) << "nothing recorded";
}

TEST_F(ZENTVQFaroArm3DPositionDevice, PointWaitsNeedAConnectedPolledArmAndStopWhenAborted)
{
    Point tip;
    Vector angles;
    EXPECT_FALSE(m_device->waitForPositionAndAngles(tip, angles, false, nullptr)) << "disconnected";
    connectInMode(2);
    EXPECT_FALSE(m_device->waitForPositionAndAngles(tip, angles, false, nullptr)) << "streamed";
    // Both refusals above come before the first sleep, so an arm that cannot be polled costs the
    // caller no waiting.
    EXPECT_TRUE(ArmTestSleeper::getSleeps().empty());

    ASSERT_TRUE(m_device->setMachineMode(1));
    zentfaroarm::setScript({ reading(1, 0, 0) }, true);
    ArmTestSleeper::reset(true);
    // The abort is honoured only after one sleep, hence the count of one below.
    EXPECT_FALSE(m_device->waitForPositionAndAngles(tip, angles, false, &alwaysAbort));
    EXPECT_EQ(1u, ArmTestSleeper::getSleeps().size());
}

TEST_F(ZENTVQFaroArm3DPositionDevice, WaitForButtonPressWithAnAlwaysTrueAbortReturnsAfterThreePolls)
{
    // The middle reading is the one seen at the second poll; pressed is the result expected when
    // waiting for button 0.
    struct Case {
        ArmReading middle;
        bool pressed;
    };
    // Only the first button counts as button 0, so the second button in the last case gives false.
    const Case cases[] = {
        { reading(0, 0, 0), false },
        { reading(0, 0, 0, true), true },
        { reading(0, 0, 0, false, true), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        zentfaroarm::setScript({ reading(0, 0, 0), c.middle, reading(0, 0, 0) }, false);
        connectInMode(1);
        ArmTestSleeper::reset(true);
        EXPECT_EQ(c.pressed, m_device->waitForButtonPress(0, &alwaysAbort));
        EXPECT_EQ(3u, ArmTestSleeper::getSleeps().size());
        m_device->disconnect();
        ArmDeviceTest::TearDown();
        ArmDeviceTest::SetUp();
    }
}

TEST_F(ZENTVQFaroArm3DPositionDevice, WaitForButtonPressFollowsPressAndRelease)
{
    // Waiting for button 1, the first button in reading 1 does not count. The press comes with
    // reading 4, reading 5 still holds it, and the release in reading 6 ends the wait at the sixth
    // poll.
    zentfaroarm::setScript({ reading(0, 0, 0, true), reading(0, 0, 0), reading(0, 0, 0), reading(0, 0, 0, false, true),
                               reading(0, 0, 0, false, true), reading(0, 0, 0) },
        false);
    connectInMode(1);
    ArmTestSleeper::reset(true);
    EXPECT_TRUE(m_device->waitForButtonPress(1, nullptr));
    EXPECT_EQ(6u, ArmTestSleeper::getSleeps().size()) << "released, pressed, released again";

    ASSERT_TRUE(m_device->setMachineMode(0));
    EXPECT_FALSE(m_device->waitForButtonPress(1, nullptr)) << "not polled";
}

TEST_F(ZENTVQFaroArm3DPositionDevice, ButtonStatesAndASilentArm)
{
    EXPECT_EQ(2, m_device->getButtonState()) << "disconnected";
    zentfaroarm::setScript({ reading(0, 0, 0, true, true), reading(0, 0, 0, false, true), reading(0, 0, 0) }, false);
    connectInMode(1);

    // The arm is connected but has not been stepped, so the call waits at least half a second for
    // a reading before it answers 2.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(2, m_device->getButtonState()) << "no reading yet: the wait runs out";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    // 0 stands for the first button, also when both are down, 1 for the second alone and 2 for
    // neither.
    const std::int32_t expected[] = { 0, 1, 2 };
    for (const std::int32_t state : expected) {
        ASSERT_TRUE(zentfaroarm::step());
        EXPECT_EQ(state, m_device->getButtonState());
    }
}

TEST_F(ZENTVQFaroArm3DPositionDevice, TheArmDialogRunsUntilTheArmEndsIt)
{
    m_device->showArmDialog();
    EXPECT_TRUE(zentfaroarm::getCommandLog().empty()) << "disconnected: returns at once";

    ASSERT_TRUE(m_device->connect(nullptr));
    zentfaroarm::clearCommandLog();
    // Each round sends 9 and acts on its result: 11 and 12 are sent on as commands, while 4 ends
    // the loop with 15.
    zentfaroarm::setDialogResults({ 11, 12, 4 });
    m_device->showArmDialog();
    EXPECT_EQ((std::vector<std::int32_t> { 9, 11, 9, 12, 9, 15 }), codesOf(zentfaroarm::getCommandLog()));
    EXPECT_TRUE(messages().empty()) << "a null callback discards the texts";
}

TEST_F(ZENTVQFaroArm3DPositionDevice, TheSingletonMakesOneDevice)
{
    ZENTVQ3DPositionDevice* first = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, ZENTVQFaroArm3DPositionDeviceSingleton().getInstance());
    // The leading :: is needed, because the plain name means the fixture here.
    EXPECT_NE(nullptr, dynamic_cast<::ZENTVQFaroArm3DPositionDevice*>(first));
}

TEST_F(ZENTVQFaroArm3DPositionDevice, AThousandStreamedReadingsArriveInOrder)
{
    constexpr int count = 1000;
    std::vector<ArmReading> path;
    for (int i = 0; i < count; ++i) {
        // The position encodes the index, so reading 7 is (7, -7, 3.5) and a lost, repeated or
        // swapped reading shows at once.
        path.push_back(reading(i, -i, 0.5 * i));
    }
    zentfaroarm::setScript(path, false);
    connectInMode(2);
    zentfaroarm::setReadingPeriod(std::chrono::microseconds(100));

    Point tip;
    LinearMap orientation;
    ZENTVQ3DPositionDevicePacketID id;
    std::uint32_t lastId = 0;
    int received = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received < count && std::chrono::steady_clock::now() < deadline) {
        // Looking at the queue first avoids the timed wait on an empty queue, whose false result
        // would fail the assertion below. This thread alone takes readings out, so a queue that is
        // not empty stays so until the call.
        if (m_device->getNumberOfQueuedPositions() == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        ASSERT_TRUE(m_device->getNextPosition(tip, orientation, id));
        ASSERT_EQ(Point(received, -received, 0.5 * received), tip);
        if (received > 0) {
            ASSERT_GT(id.getId(), lastId);
        }
        lastId = id.getId();
        ++received;
    }
    EXPECT_EQ(count, received);
}

TEST_F(ZENTVQFaroArm3DPositionDevice, DisconnectingWhileTheArmStreamsEndsTheArmsThread)
{
    // Readings keep coming while the device is busy, so a reading callback
    // is often waiting for the device lock when the disconnect takes it.
    zentfaroarm::setReadingPeriod(std::chrono::microseconds(50));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_device->connect(&recordMessage));
        // The device keeps its mode over a disconnect. From the second round on, asking for mode 2
        // directly would be no change, and the reconnected arm would never be told to stream.
        ASSERT_TRUE(m_device->setMachineMode(0));
        ASSERT_TRUE(m_device->setMachineMode(2));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits until readings really arrive, so that the disconnect meets a streaming arm; the
        // deadline keeps a silent arm from hanging the test.
        while (m_device->getNumberOfQueuedPositions() < 5 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        std::thread busy([this] {
            for (int i = 0; i < 200; ++i) {
                m_device->getNumberOfQueuedPositions();
            }
        });
        // This must not be an ASSERT: returning before the join would destroy a joinable thread,
        // which terminates the program.
        EXPECT_TRUE(m_device->disconnect());
        busy.join();
        EXPECT_FALSE(zentfaroarm::getIsOpen());
        Point tip;
        LinearMap orientation;
        ZENTVQ3DPositionDevicePacketID id;
        // Readings that were still queued must not come out after the disconnect.
        EXPECT_FALSE(m_device->getNextPosition(tip, orientation, id));
    }
}

TEST_F(ZENTVQFaroArm3DPositionDevice, PolledReadingsOfARecordRewrittenContinuouslyAreNeverMixed)
{
    // Every reading has equal coordinates; a copy taken while the arm
    // writes the next one would not.
    std::vector<ArmReading> path;
    for (int i = 1; i <= 1000; ++i) {
        ArmReading r = reading(i, i, i);
        r.angles[0] = r.angles[1] = r.angles[2] = i;
        path.push_back(r);
    }
    zentfaroarm::setScript(path, true);
    connectInMode(1);
    zentfaroarm::setRewritesContinuously(true);

    constexpr int count = 10000;
    Point tip;
    LinearMap orientation;
    ZENTVQ3DPositionDevicePacketID id;
    int read = 0;
    int mixed = 0;
    Point firstMixed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (read < count && std::chrono::steady_clock::now() < deadline) {
        // False means there was no new reading to take. It is not counted, and the loop tries
        // again until the deadline.
        if (!m_device->getNextPosition(tip, orientation, id)) {
            continue;
        }
        ++read;
        if (tip.getX() != tip.getY() || tip.getY() != tip.getZ()) {
            // Keeps the first mixed point for the failure message and only counts the later ones.
            if (mixed++ == 0) {
                firstMixed = tip;
            }
        }
    }
    zentfaroarm::setRewritesContinuously(false);
    EXPECT_EQ(count, read);
    EXPECT_EQ(0, mixed) << "first: " << firstMixed.getX() << ", " << firstMixed.getY() << ", " << firstMixed.getZ();
}

} // namespace armtests

} // namespace WINVQ_TEST_FILE
