/*
 * Checks how a transition carries a world transform from a start to an end. The end is given as
 * two model vectors to turn onto two world vectors and, in one form of the constructor, a model
 * point to bring to a target point. The fixture registers a stop-watch over g_now before a
 * transition is built, so time passes just when a test calls advance(). The test then calls
 * apply(), which writes the transform for the present moment into its argument, and judges the
 * rotation mainly by where known vectors land.
 */
#include "ZENTVQ3DWorldTransformTransition.h"

#include "ZENTTestRegistry.h"
#include "ZENTTimerMFC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Quaternion;
using ZENT::Geometry::ThreeDimensional::Vector;
using WorldTransform = ZENTRenderPipelineTransforms::WorldTransform;

namespace {

// The test's clock, in milliseconds.
std::atomic<std::int64_t> g_now { 0 };

// The platform's stop-watch over the test's clock.
class TestStopWatch : public ZENTTimerMFC {
public:
    explicit TestStopWatch(std::int32_t unit)
        : ZENTTimerMFC(
            unit, [] { return g_now.load(); }, 1000)
    {
    }
};

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// A unit quaternion of angle radians about a unit axis.
Quaternion turn(double angle, const Vector& axis)
{
    // A quaternion holds the half angle: a quarter turn about z takes pi / 4, so its scalar part
    // and its z part are both about 0.7071.
    return Quaternion(std::cos(angle / 2.0), std::sin(angle / 2.0) * axis);
}

// v turned by q.
Vector turned(const Vector& v, const Quaternion& q)
{
    return v.rot(q);
}

// A tolerance of 0.0 demands equal components. A NaN in either vector fails the check, since no
// comparison with it holds.
void expectNear(const Vector& expected, const Vector& actual, double tolerance = 1e-9)
{
    EXPECT_NEAR(expected.getdX(), actual.getdX(), tolerance);
    EXPECT_NEAR(expected.getdY(), actual.getdY(), tolerance);
    EXPECT_NEAR(expected.getdZ(), actual.getdZ(), tolerance);
}

// The same rotation (up to sign and scale).
void expectSameRotation(const Quaternion& expected, const Quaternion& actual)
{
    // Where the three axes land determines a rotation completely. Comparing components instead
    // would reject q against -q, which turn vectors alike.
    const Vector probes[3] = { Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1) };
    for (const Vector& v : probes) {
        expectNear(turned(v, expected), turned(v, actual));
    }
}

} // namespace

// Inside this namespace ZENTVQ3DWorldTransformTransition is the fixture
// (it names the suite) and ::ZENTVQ3DWorldTransformTransition the class.
namespace transitiontests {

class ZENTVQ3DWorldTransformTransition : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is global and keeps its value between tests, so it is set anew here. Starting
        // away from zero shows up a progress taken from the clock itself instead of from the
        // construction time.
        g_now = 1000;
        m_registry.add<ZENTTimer, TestStopWatch, 0>();
        m_installed = std::make_unique<WinVQTest::ScopedRegistry>(&m_registry);
        // Some start: turned a quarter about z, moved away from the origin.
        m_start.rotation = turn(std::numbers::pi / 2.0, Vector(0, 0, 1));
        m_start.translation = Vector(1.0, 2.0, -10.0);
    }
    void TearDown() override { m_installed.reset(); }

    // Steps add up, and they move the one clock that all stop-watches of the test read.
    static void advance(std::int64_t milliseconds) { g_now += milliseconds; }

    // Declared before m_installed, so it is destroyed after the installation that was given its
    // address.
    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    std::unique_ptr<WinVQTest::ScopedRegistry> m_installed;
    WorldTransform m_start;
};

TEST_F(ZENTVQ3DWorldTransformTransition, ADurationOfZeroEndsAtOnceAtTheEndTransform)
{
    ::ZENTVQ3DWorldTransformTransition transition(0, m_start, Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 0, 1),
        Point(0, 0, -4), Vector(0, 1, 0), Vector(0, 0, 1));
    EXPECT_FALSE(transition.getIsRunning());
    // Progress has to be exactly 1.0 although no time has passed, so zero elapsed over zero
    // duration must not come out as NaN.
    EXPECT_EQ(1.0, transition.getProgress());
    WorldTransform out;
    transition.apply(out);
    // The model's x axis (world y under the start rotation) ends on c.
    expectNear(Vector(0, 1, 0), turned(Vector(1, 0, 0), out.rotation));
    expectNear(Vector(0, 0, 1), turned(Vector(0, 0, 1), out.rotation));
    expectNear(Vector(0, 0, -4), out.translation);
}

TEST_F(ZENTVQ3DWorldTransformTransition, ProgressFollowsTheStopWatchStartedAtConstruction)
{
    ::ZENTVQ3DWorldTransformTransition transition(
        400, m_start, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    // The steps accumulate to 0, 100, 399, 400 and 5400 ms of a duration of 400. So 399 / 400 =
    // 0.9975 is still running, exactly 400 is not, and progress stays at 1.0 beyond the end.
    const struct {
        std::int64_t step;
        double progress;
        bool running;
    } cases[] = {
        { 0, 0.0, true },
        { 100, 0.25, true },
        { 299, 0.9975, true },
        { 1, 1.0, false },
        { 5000, 1.0, false },
    };
    for (const auto& c : cases) {
        advance(c.step);
        EXPECT_EQ(c.progress, transition.getProgress()) << c.step;
        EXPECT_EQ(c.running, transition.getIsRunning()) << c.step;
    }
}

TEST_F(ZENTVQ3DWorldTransformTransition, HalfWayWithFramesAlreadyInPlaceTheStartStays)
{
    // Uses a start without a rotation in place of m_start, so that from-vectors equal to the
    // to-vectors leave nothing to turn.
    WorldTransform start;
    start.translation = Vector(3.0, -1.0, -20.0);
    const Vector a(0, 0, 1);
    const Vector b(1, 0, 0);
    ::ZENTVQ3DWorldTransformTransition transition(1000, start, a, b, a, b);
    advance(500);
    EXPECT_EQ(0.5, transition.getProgress());
    WorldTransform out;
    transition.apply(out);
    EXPECT_NEAR(1.0, out.rotation.geta(), 1e-12);
    EXPECT_NEAR(0.0, out.rotation.getb(), 1e-12);
    EXPECT_NEAR(0.0, out.rotation.getc(), 1e-12);
    EXPECT_NEAR(0.0, out.rotation.getd(), 1e-12);
    // No target point was given, so the translation must come through unchanged to the last bit,
    // not merely within rounding.
    expectNear(start.translation, out.translation, 0.0);
}

TEST_F(ZENTVQ3DWorldTransformTransition, HalfWayTheFrameRotationAndTranslationAreHalfDone)
{
    // From the model's x axis (world y) to world -x: a quarter about z, half
    // way an eighth.
    ::ZENTVQ3DWorldTransformTransition transition(1000, m_start, Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 0, 1),
        Point(5, 2, -30), Vector(-1, 0, 0), Vector(0, 0, 1));
    advance(500);
    WorldTransform out;
    transition.apply(out);
    // The start turns x by 90 degrees onto y and the frame adds half of its own 90, which brings
    // the model's x axis to 135 degrees.
    expectSameRotation(turn(std::numbers::pi / 4.0, Vector(0, 0, 1)) * m_start.rotation, out.rotation);
    // Midpoint of (1, 2, -10) and (5, 2, -30).
    expectNear(Vector(3.0, 2.0, -20.0), out.translation);

    advance(500);
    transition.apply(out);
    expectNear(Vector(-1, 0, 0), turned(Vector(1, 0, 0), out.rotation));
    expectNear(Vector(5, 2, -30), out.translation);
}

TEST_F(ZENTVQ3DWorldTransformTransition, AFromVectorAWithANaNIsReplacedByTheToVector)
{
    // a becomes c: the first turn is none, the second turns b about c onto d.
    const Vector c(0, 0, 1);
    ::ZENTVQ3DWorldTransformTransition transition(
        0, WorldTransform(), Vector(notANumber, 0, 0), Vector(1, 0, 0), c, Vector(0, 1, 0));
    WorldTransform out;
    transition.apply(out);
    expectSameRotation(turn(std::numbers::pi / 2.0, Vector(0, 0, 1)), out.rotation);
    expectNear(c, turned(c, out.rotation));
}

TEST_F(ZENTVQ3DWorldTransformTransition, AFromVectorBThatIsNotFiniteLeavesOnlyTheTurnOfAOntoC)
{
    const double infinity = std::numeric_limits<double>::infinity();
    ::ZENTVQ3DWorldTransformTransition transition(
        0, WorldTransform(), Vector(1, 0, 0), Vector(0, infinity, 0), Vector(0, 1, 0), Vector(0, 0, 1));
    WorldTransform out;
    transition.apply(out);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(out.rotation.get(i))) << i;
    }
    // The turn of x onto y about z leaves the z axis alone; a second turn computed from b would
    // have moved it.
    expectSameRotation(turn(std::numbers::pi / 2.0, Vector(0, 0, 1)), out.rotation);
}

TEST_F(ZENTVQ3DWorldTransformTransition, APivotAtTheOriginEndsAtTheTargetWhateverTheRotation)
{
    // Each pair is two perpendicular unit vectors, as the frame to reach needs: (0.6, 0.8, 0) has
    // length 1 because 0.36 + 0.64 = 1.
    const Vector toVectors[][2] = {
        { Vector(1, 0, 0), Vector(0, 0, 1) },
        { Vector(0, 0, -1), Vector(0, 1, 0) },
        { Vector(0.6, 0.8, 0), Vector(0, 0, -1) },
    };
    for (const auto& to : toVectors) {
        ::ZENTVQ3DWorldTransformTransition transition(
            300, m_start, Point(0, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Point(0, 0, -4), to[0], to[1]);
        // The transition of this pass started at the clock's present value, so another 300 ms ends
        // it without setting the clock back.
        advance(300);
        WorldTransform out;
        transition.apply(out);
        // A rotation leaves the origin where it is, so the translation alone has to equal the
        // target.
        expectNear(Vector(0, 0, -4), out.translation);
    }
}

TEST_F(ZENTVQ3DWorldTransformTransition, APivotOffTheOriginEndsAtTheTarget)
{
    // The end rotation takes x to y and z to -z, so the pivot (10, 0, 5) turns to (0, 10, -5). The
    // translation must make up the rest of the way to the target: (1, 2, -50) - (0, 10, -5) = (1,
    // -8, -45).
    const Point pivot(10, 0, 5);
    const Point target(1, 2, -50);
    ::ZENTVQ3DWorldTransformTransition transition(
        100, m_start, pivot, Vector(0, 0, 1), Vector(1, 0, 0), target, Vector(0, 0, -1), Vector(0, 1, 0));
    advance(100);
    WorldTransform out;
    transition.apply(out);
    // Where the model point lands under the written transform.
    const Vector landed = turned(Vector(10, 0, 5), out.rotation) + out.translation;
    expectNear(Vector(1, 2, -50), landed, 1e-5);
    // The start rotation leaves z in place, so this is a half turn onto the opposite vector, where
    // a cross product yields no axis.
    expectNear(Vector(0, 0, -1), turned(Vector(0, 0, 1), out.rotation));
    expectNear(Vector(0, 1, 0), turned(Vector(1, 0, 0), out.rotation));
}

TEST_F(ZENTVQ3DWorldTransformTransition, RetargetingChangesTheEndButNotTheClock)
{
    ::ZENTVQ3DWorldTransformTransition transition(1000, m_start, Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 0, 1),
        Point(0, 0, -4), Vector(0, 1, 0), Vector(0, 0, 1));
    advance(2000);
    WorldTransform out;
    transition.apply(out);
    expectNear(Vector(0, 0, -4), out.translation);

    // After the end: the next apply jumps to the new end transform.
    transition.setTarget(Point(7, 0, -9), Vector(0, 0, 1), Vector(1, 0, 0));
    // A new target does not restart the stop-watch: 2000 of 1000 ms have passed, and the
    // transition remains ended.
    EXPECT_FALSE(transition.getIsRunning());
    transition.apply(out);
    expectNear(Vector(7, 0, -9), out.translation);
    expectNear(Vector(0, 0, 1), turned(Vector(1, 0, 0), out.rotation));
    expectNear(Vector(1, 0, 0), turned(Vector(0, 0, 1), out.rotation));

    // New to-vectors alone keep the end translation.
    transition.setTargetVectors(Vector(-1, 0, 0), Vector(0, 0, 1));
    transition.apply(out);
    expectNear(Vector(7, 0, -9), out.translation);
    expectNear(Vector(-1, 0, 0), turned(Vector(1, 0, 0), out.rotation));
}

TEST_F(ZENTVQ3DWorldTransformTransition, RetargetingWhileRunningKeepsTheEndTime)
{
    ::ZENTVQ3DWorldTransformTransition transition(1000, m_start, Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 0, 1),
        Point(0, 0, -4), Vector(0, 1, 0), Vector(0, 0, 1));
    advance(600);
    transition.setTarget(Point(0, 0, -8), Vector(0, 1, 0), Vector(0, 0, 1));
    EXPECT_EQ(0.6, transition.getProgress());
    WorldTransform out;
    transition.apply(out);
    // The blend runs from the original start to the new target, not from the place reached so far:
    // 0.6 * (0, 0, -8) + 0.4 * (1, 2, -10) = (0.4, 0.8, -8.8). With the old target z would have
    // been -6.4, so retargeting can make the picture jump.
    expectNear(0.6 * Vector(0, 0, -8) + 0.4 * m_start.translation, out.translation);
    // 600 + 400 ms reach the duration counted from construction.
    advance(400);
    EXPECT_FALSE(transition.getIsRunning());
    transition.apply(out);
    expectNear(Vector(0, 0, -8), out.translation);
}

} // namespace transitiontests
