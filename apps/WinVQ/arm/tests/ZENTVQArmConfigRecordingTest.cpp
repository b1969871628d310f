/*
 * Plays scripted arm readings through the calibration point recording and checks the points,
 * directions and arm offsets it returns, and what it reported on the way. A test builds its script
 * with addPress, hands it to play, which connects the arm in polled mode, and then calls record.
 * The two callbacks passed to the recording append to one shared event list, so transcript text
 * and progress reports can be compared in their true order. That list is global and is emptied
 * before each test.
 */
#include "ArmTestSupport.h"

#include "ZENTFaroArmTesting.h"
#include "ZENTVQArmConfig.h"
#include "ZENTVQArmReportText.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
using zentfaroarm::ArmReading;

namespace {

// What the recording reported, in order: "status <point> <arm position>"
// for a progress report, the text for a transcript piece.
std::mutex g_mutex;
// Global because the callbacks are free functions and cannot reach the fixture. Every access here
// takes g_mutex.
std::vector<std::string> g_events;

void recordLine(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    std::lock_guard lock(g_mutex);
    g_events.push_back(out);
}

// Writes the four indices in the order point, arm position, collection, part position, all as
// received and counted from 0. A status that is finished, failed or a reset gets an extra suffix,
// so comparing with a plain string such as "status 0 0 2 3" also checks that none of these flags
// was set.
void recordStatus(const ArmCalibrationStatus& status)
{
    std::lock_guard lock(g_mutex);
    g_events.push_back("status " + std::to_string(status.pointIndex) + " " + std::to_string(status.armPositionIndex)
        + " " + std::to_string(status.collectionIndex) + " " + std::to_string(status.partPositionIndex)
        + (status.finished || !status.succeeded || status.reset ? " unexpected flags" : ""));
}

ArmReading reading(double x, double y, double z, bool green, bool red = false)
{
    ArmReading r;
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = z;
    r.firstButton = green;
    r.secondButton = red;
    return r;
}

// One touch: the button up at the point, then down.
void addPress(std::vector<ArmReading>& script, double x, double y, double z)
{
    script.push_back(reading(x, y, z, false));
    script.push_back(reading(x, y, z, true));
}

// Owns the output arrays that the recording fills. A test may ask for at most 7 points, the size
// of m_points and m_directions, and m_offsets has room for arm positions 0 to 15.
class RecordingTest : public ArmDeviceTest {
protected:
    void SetUp() override
    {
        ArmDeviceTest::SetUp();
        std::lock_guard lock(g_mutex);
        g_events.clear();
    }

    void TearDown() override
    {
        // The configuration object goes first, while the base fixture that holds the device is
        // still set up.
        m_config.reset();
        ArmDeviceTest::TearDown();
    }

    // Polled mode over the script; each poll of a button wait moves the arm
    // one reading.
    void play(std::vector<ArmReading> script)
    {
        connectInMode(1);
        zentfaroarm::setScript(std::move(script), false);
        ArmTestSleeper::reset(true);
    }

    // Passes collection 2 and part position 3, which come back as the closing "2 3" of each status
    // event. The indices give the arm position of each point, counted from 0 and never falling;
    // null puts all points at one position. The default offset lifts each touched point by 1.5 in
    // z.
    bool record(std::uint32_t n, const std::uint32_t* indices, const Vector& offset = Vector(0.0, 0.0, 1.5))
    {
        return m_config->recordCalibrationPoints(m_device.get(), nullptr, &recordLine,
            ZENTVQArmReportText::getInstructionSection(), &recordStatus, 2, 3, offset, n, indices, m_points,
            m_directions, m_offsets);
    }

    // Returns a copy, so the caller compares or loops over it without holding the lock.
    static std::vector<std::string> events()
    {
        std::lock_guard lock(g_mutex);
        return g_events;
    }

    // Compares at float precision with a tolerance of four units in the last place, so small
    // rounding in the sums does not fail a test.
    static void expectPoint(const Point& expected, const Point& actual)
    {
        EXPECT_FLOAT_EQ(expected.getX(), actual.getX());
        EXPECT_FLOAT_EQ(expected.getY(), actual.getY());
        EXPECT_FLOAT_EQ(expected.getZ(), actual.getZ());
    }

    std::unique_ptr<::ZENTVQArmConfig> m_config = std::make_unique<::ZENTVQArmConfig>();
    Point m_points[7];
    Vector m_directions[7];
    Point m_offsets[16];
};

} // namespace

namespace armconfigtests {

class ZENTVQArmConfigRecording : public RecordingTest { };

TEST_F(ZENTVQArmConfigRecording, SevenPointsAtOnePositionAreNumberedFromOne)
{
    std::vector<ArmReading> script;
    addPress(script, 10, 20, 30);
    for (int i = 1; i < 7; ++i) {
        addPress(script, 100.0 * i, -5.0, 2.5);
    }
    play(script);

    ASSERT_TRUE(record(7, nullptr));

    // The probe offset along the tip's z axis, the identity orientation.
    expectPoint(Point(10, 20, 31.5), m_points[0]);
    for (int i = 1; i < 7; ++i) {
        expectPoint(Point(100.0 * i, -5.0, 4.0), m_points[i]);
    }
    for (const Vector& direction : m_directions) {
        EXPECT_DOUBLE_EQ(0.0, direction.getdX());
        EXPECT_DOUBLE_EQ(0.0, direction.getdY());
        EXPECT_DOUBLE_EQ(1.0, direction.getdZ());
    }

    // Two opening lines, then four events for each point, 30 in all. Without position indices
    // there is no "Move to position" line and no "Arm 1:" prefix. Statuses count points from 0 and
    // the text counts from 1, so "status 0" belongs to "point 1".
    std::vector<std::string> expected = { "Green: select. Red: abort.\n", "Cancel aborts.\n" };
    for (int i = 0; i < 7; ++i) {
        const std::string number = std::to_string(i + 1);
        expected.push_back("status " + std::to_string(i) + " 0 2 3");
        expected.push_back("Ready for point " + number + ".\n");
        expected.push_back("Point " + number + ": ");
        expected.push_back(i == 0 ? "10, 20, 31.5.\n" : std::to_string(100 * i) + ", -5, 4.\n");
    }
    EXPECT_EQ(expected, events());
}

TEST_F(ZENTVQArmConfigRecording, AMoveIsMeasuredByAReferencePointTouchedBeforeAndAfter)
{
    std::vector<ArmReading> script;
    addPress(script, 1, 2, 3);
    addPress(script, 4, 5, 6);
    addPress(script, 100, 0, 0); // the reference point, from arm position 1
    addPress(script, 40, 0, 0); // the same point, from arm position 2
    addPress(script, 0, 5, 0);
    play(script);

    // Points 1 and 2 are taken from the first arm position and point 3 from the second. The
    // reference reads 100 before the move and 40 after it, so the shift is 100 - 40 = 60 in x, and
    // the touch at (0, 5, 0) is returned as (60, 5, 0) in the frame of the first position.
    const std::uint32_t indices[3] = { 0, 0, 1 };
    ASSERT_TRUE(record(3, indices, Vector(0.0, 0.0, 0.0)));

    expectPoint(Point(1, 2, 3), m_points[0]);
    expectPoint(Point(4, 5, 6), m_points[1]);
    expectPoint(Point(60, 5, 0), m_points[2]);
    expectPoint(Point(0, 0, 0), m_offsets[0]);
    expectPoint(Point(60, 0, 0), m_offsets[1]);

    // The progress of point 3 comes before its reference touches, so the
    // sphere already shows it while the reference is taken.
    const std::vector<std::string> expected = {
        "Move to position 1.\n",
        "Green: select. Red: abort.\n",
        "Cancel aborts.\n",
        "status 0 0 2 3",
        "Ready for point 1.\n",
        "Arm 1: point 1: ",
        "1, 2, 3.\n",
        "status 1 0 2 3",
        "Ready for point 2.\n",
        "Arm 1: point 2: ",
        "4, 5, 6.\n",
        "status 2 0 2 3",
        "Arm 1 reference: ",
        "100, 0, 0.\n",
        "Move to position 2.\n",
        "Arm 2 same reference: ",
        "40, 0, 0.\n",
        "Ready for point 3.\n",
        "Arm 2: point 3: ",
        "0, 5, 0.\n",
    };
    EXPECT_EQ(expected, events());
}

TEST_F(ZENTVQArmConfigRecording, TwoMovesBeforeTheSecondPointAddUp)
{
    std::vector<ArmReading> script;
    addPress(script, 0, 0, 0);
    addPress(script, 10, 0, 0); // position 1 -> 2: shift (5, 0, 0)
    addPress(script, 5, 0, 0);
    addPress(script, 0, 10, 0); // position 2 -> 3: shift (0, 3, 0)
    addPress(script, 0, 7, 0);
    addPress(script, 1, 1, 1);
    addPress(script, 2, 2, 2);
    play(script);

    // The index jumps from 0 to 2, so both moves are made before point 2, each with its own pair
    // of reference touches. The shifts add up to (5, 3, 0), which turns the touch at (1, 1, 1)
    // into (6, 4, 1).
    const std::uint32_t indices[3] = { 0, 2, 2 };
    ASSERT_TRUE(record(3, indices, Vector(0.0, 0.0, 0.0)));

    expectPoint(Point(0, 0, 0), m_points[0]);
    expectPoint(Point(6, 4, 1), m_points[1]);
    expectPoint(Point(7, 5, 2), m_points[2]);
    expectPoint(Point(5, 0, 0), m_offsets[1]);
    expectPoint(Point(5, 3, 0), m_offsets[2]);

    int moves = 0;
    std::vector<std::string> statuses;
    for (const std::string& event : events()) {
        if (event.starts_with("Move to position ")) {
            ++moves;
        }
        if (event.starts_with("status ")) {
            statuses.push_back(event);
        }
    }
    EXPECT_EQ(3, moves) << "the first position and two moves";
    // Point 2 still reports arm position 0, because its status is sent before the moves it needs.
    // Point 3 is the first to report position 2.
    const std::vector<std::string> expectedStatuses = { "status 0 0 2 3", "status 1 0 2 3", "status 2 2 2 3" };
    EXPECT_EQ(expectedStatuses, statuses);
}

TEST_F(ZENTVQArmConfigRecording, ARedButtonDuringAReferenceTouchEndsWithoutAMessage)
{
    std::vector<ArmReading> script;
    addPress(script, 1, 2, 3);
    addPress(script, 4, 5, 6);
    // Points 1 and 2 are complete by now, so the red button meets the first reference touch of the
    // move to position 2. The prompt for that touch must stay the last event, with neither
    // coordinates nor an abort text after it.
    for (int i = 0; i < 4; ++i) {
        script.push_back(reading(0, 0, 0, false, true));
    }
    play(script);

    const std::uint32_t indices[3] = { 0, 0, 1 };
    EXPECT_FALSE(record(3, indices));
    const std::vector<std::string> seen = events();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("Arm 1 reference: ", seen.back());
}

TEST_F(ZENTVQArmConfigRecording, ADisconnectedArmEndsTheRecordingAtOnce)
{
    // No play call comes first, so the arm was never connected. The opening lines, the first
    // status and the prompts are still sent before the wait for the button fails.
    EXPECT_FALSE(record(3, nullptr));
    const std::vector<std::string> expected
        = { "Green: select. Red: abort.\n", "Cancel aborts.\n", "status 0 0 2 3", "Ready for point 1.\n", "Point 1: " };
    EXPECT_EQ(expected, events());
}

TEST_F(ZENTVQArmConfigRecording, PositionsThatGoBackOrPastTheTableAreRefusedBeforeAnyTouch)
{
    play({});
    // The first list falls from 1 back to 0. The second asks for index 16, one past the last entry
    // of m_offsets, which would be written out of bounds if it were accepted. Since not even the
    // opening lines appear, the check comes before any reporting.
    for (const auto& indices : { std::vector<std::uint32_t> { 1, 0, 0 }, std::vector<std::uint32_t> { 0, 0, 16 } }) {
        EXPECT_FALSE(record(3, indices.data()));
    }
    EXPECT_TRUE(events().empty());
}

} // namespace armconfigtests
