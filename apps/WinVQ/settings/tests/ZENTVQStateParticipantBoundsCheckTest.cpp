#include "ZENTVQStateParticipantBoundsCheck.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;

constexpr std::int32_t instance = 61;

// Shared.Range: points (unit 6), bounds 2 and 32000, stored 1800; its
// minimum and maximum indices, 810 and 1620 above it.
constexpr std::int32_t range = 173;
constexpr std::int32_t rangeMinimum = range + 810;
constexpr std::int32_t rangeMaximum = range + 1620;
// BScan.FocusDataMinAmp: a double (unit 20) within 0 and 100.
constexpr std::int32_t focusMinAmp = 2510;
// BScan.LockToTrigger, a switch; its maximum lies 76 above it.
constexpr std::int32_t lockToTrigger = 2507;
// BScan.ViewIndex: unsigned, unit 1, within 0 and 3.
constexpr std::int32_t bScanViewIndex = 2483;

ZENTVQSetting points(std::int32_t index, std::uint32_t value)
{
    return ZENTVQSetting(instance, index, 6, value);
}

TEST(ZENTVQStateParticipantBoundsCheck, AddIndexRangeReplacesTheListWithTheLastRange)
{
    ZENTVQStateParticipantBoundsCheck check;
    EXPECT_EQ(check.getIndices().getSize(), 0u);
    check.addIndexRange(10, 14);
    check.addIndexRange(2431, 2433);
    ASSERT_EQ(check.getIndices().getSize(), 3u);
    EXPECT_EQ(check.getIndices()[0], 2431);
    EXPECT_EQ(check.getIndices()[2], 2433);
}

struct BoundCase {
    const char* what;
    ZENTVQSetting proposed;
    bool accepted;
};

TEST(ZENTVQStateParticipantBoundsCheck, BothBoundsAreInclusiveAndTheNextValueBeyondIsRefused)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::bScan });
    const BoundCase cases[] = {
        { "at the maximum", points(range, 32000u), true },
        { "one above the maximum", points(range, 32001u), false },
        { "at the minimum", points(range, 2u), true },
        { "one below the minimum", points(range, 1u), false },
        { "a double at its maximum", ZENTVQSetting(instance, focusMinAmp, 20, 100.0), true },
        { "a double just above", ZENTVQSetting(instance, focusMinAmp, 20, std::nextafter(100.0, 200.0)), false },
        { "a double at its minimum", ZENTVQSetting(instance, focusMinAmp, 20, 0.0), true },
        { "a double just below", ZENTVQSetting(instance, focusMinAmp, 20, -1e-9), false },
    };
    ZENTLogEntryCapture capture;
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Sphere sphere = c.proposed.getSettingIndex() == range ? Sphere::shared : Sphere::bScan;
        EXPECT_EQ(rig.propose(sphere, c.proposed), c.accepted);
    }
    EXPECT_EQ(rig.stored(range).getUnsignedLong(), 2u);
    EXPECT_EQ(rig.stored(focusMinAmp).getDouble(), 0.0);
    // Refusals of the bounds check are silent.
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST(ZENTVQStateParticipantBoundsCheck, AValueInAnotherUnitIsComparedInTheStoredUnit)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    // The millimetres that the maximum of 32000 points and one point more
    // come to at the stored frequency and velocity.
    const double atMaximum = points(range, 32000u).convert(8, false).getDouble();
    const double beyond = points(range, 32001u).convert(8, false).getDouble();
    ASSERT_GT(beyond, atMaximum);
    EXPECT_TRUE(rig.propose(Sphere::shared, ZENTVQSetting(instance, range, 8, atMaximum)));
    EXPECT_EQ(rig.stored(range).getUnsignedLong(), 32000u);
    EXPECT_EQ(rig.stored(range).getUnit(), 6);
    EXPECT_FALSE(rig.propose(Sphere::shared, ZENTVQSetting(instance, range, 8, beyond)));
    EXPECT_EQ(rig.stored(range).getUnsignedLong(), 32000u);
    // A rounding error beyond a bound (a length read back from a file's
    // single-precision metres) that the points hold as the bound itself.
    const double atMinimum = points(range, 2u).convert(8, false).getDouble();
    struct Case {
        const char* what;
        double millimetres;
        std::uint32_t stored;
    };
    const Case cases[] = {
        { "a hair below the minimum", std::nextafter(atMinimum, 0.0), 2u },
        { "a hair above the maximum", std::nextafter(atMaximum, 2 * atMaximum), 32000u },
        { "a float's rounding above the maximum", atMaximum * (1.0 + 1e-7), 32000u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(rig.propose(Sphere::shared, ZENTVQSetting(instance, range, 8, c.millimetres)));
        EXPECT_EQ(rig.stored(range).getUnsignedLong(), c.stored);
    }
}

// A value its integer stored unit cannot hold: in points a negative length
// keeps the 32-bit pattern of a huge count and a length beyond 2^32 points
// its low 32 bits, which may lie within the bounds. In its own unit each is
// beyond its bound, and refused.
TEST(ZENTVQStateParticipantBoundsCheck, AValueItsStoredUnitCannotHoldIsJudgedInItsOwnUnit)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    constexpr std::int32_t aScanIndex = 28; // unsigned, unit 1, within 0 and 128
    const double millimetresPerPoint = points(range, 1u).convert(8, false).getDouble();
    const ZENTVQSetting wrapping(instance, range, 8, (4294967296.0 + 1000.0) * millimetresPerPoint);
    ASSERT_LT(wrapping.convert(6, false).getUnsignedLong(), 2000u) << "wraps round into the bounds";
    const BoundCase cases[] = {
        { "a negative length", ZENTVQSetting(instance, range, 8, -5.0), false },
        { "a negative length in inches", ZENTVQSetting(instance, range, 41, -0.01), false },
        { "a length wrapping round into the bounds", wrapping, false },
        { "a length within the bounds", ZENTVQSetting(instance, range, 8, 10.0), true },
        { "one-based 0", ZENTVQSetting(instance, aScanIndex, 42, ZENTValue(0u)), false },
        { "one-based 129", ZENTVQSetting(instance, aScanIndex, 42, ZENTValue(129u)), true },
        { "one-based 130", ZENTVQSetting(instance, aScanIndex, 42, ZENTValue(130u)), false },
        { "one-based 1", ZENTVQSetting(instance, aScanIndex, 42, ZENTValue(1u)), true },
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rig.propose(Sphere::shared, c.proposed), c.accepted);
    }
    EXPECT_EQ(rig.stored(aScanIndex).getUnsignedLong(), 0u);
}

TEST(ZENTVQStateParticipantBoundsCheck, TheSideInTheOwnUnitIsJudgedOnlyWhereItCanBe)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::bScan });
    const auto side = [](const ZENTVQSetting& proposed, const ZENTVQSetting& minimum, const ZENTVQSetting& maximum) {
        return ::ZENTVQStateParticipantBoundsCheck::sideInOwnUnit(proposed, minimum, maximum, false);
    };
    const ZENTVQSetting low = points(range, 2u);
    const ZENTVQSetting high = points(range, 32000u);
    EXPECT_EQ(side(ZENTVQSetting(instance, range, 8, -5.0), low, high), -1);
    EXPECT_EQ(side(ZENTVQSetting(instance, range, 8, 1e9), low, high), 1);
    EXPECT_EQ(side(ZENTVQSetting(instance, range, 8, 10.0), low, high), 0);
    // Not judged: the stored unit itself, a stored double, no conversion of
    // the bounds into the proposal's unit, bounds that wrap round there.
    EXPECT_EQ(side(points(range, 0xFFFFFFFFu), low, high), 0);
    EXPECT_EQ(side(ZENTVQSetting(instance, focusMinAmp, 35, -5.0), ZENTVQSetting(instance, focusMinAmp, 20, 0.0),
                  ZENTVQSetting(instance, focusMinAmp, 20, 100.0)),
        0);
    EXPECT_EQ(side(ZENTVQSetting(instance, range, 3, -5.0), low, high), 0);
    EXPECT_EQ(side(ZENTVQSetting(instance, bScanViewIndex, 42, ZENTValue(0u)),
                  ZENTVQSetting(instance, bScanViewIndex, 1, ZENTValue(0u)),
                  ZENTVQSetting(instance, bScanViewIndex, 1, ZENTValue(0xFFFFFFFFu))),
        0);
}

TEST(ZENTVQStateParticipantBoundsCheck, ANewBoundIsJudgedAgainstTheCurrentValue)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    ASSERT_EQ(rig.stored(range).getUnsignedLong(), 1800u);
    EXPECT_FALSE(rig.propose(Sphere::shared, points(rangeMaximum, 1799u)));
    EXPECT_FALSE(rig.propose(Sphere::shared, points(rangeMinimum, 1801u)));
    EXPECT_TRUE(rig.propose(Sphere::shared, points(rangeMaximum, 5000u)));
    EXPECT_EQ(rig.stored(rangeMaximum).getUnsignedLong(), 5000u);
    EXPECT_TRUE(rig.propose(Sphere::shared, points(rangeMinimum, 1800u)));
    EXPECT_EQ(rig.stored(rangeMinimum).getUnsignedLong(), 1800u);
    // The new bounds hold for the value from now on.
    EXPECT_TRUE(rig.propose(Sphere::shared, points(range, 5000u)));
    EXPECT_FALSE(rig.propose(Sphere::shared, points(range, 1799u)));
}

TEST(ZENTVQStateParticipantBoundsCheck, ASwitchPassesWhateverItsBounds)
{
    RuleTestInstance rig(instance, { Sphere::bScan });
    const std::int32_t maximum = lockToTrigger + 2 * rig.state(Sphere::bScan).getValueCount();
    rig.store(ZENTVQSetting(instance, maximum, 1, false));
    EXPECT_TRUE(rig.propose(Sphere::bScan, ZENTVQSetting(instance, lockToTrigger, 1, true)));
    EXPECT_TRUE(rig.stored(lockToTrigger).getBool());
}

TEST(ZENTVQStateParticipantBoundsCheck, ASuggestionWithinItsBoundsIsAcceptedAndStored)
{
    RuleTestInstance rig(instance, { Sphere::bScan });
    ZENTVQSetting result;
    EXPECT_TRUE(rig.suggest(Sphere::bScan, ZENTVQSetting(instance, bScanViewIndex, 1, 3u), result));
    EXPECT_EQ(result.getUnsignedLong(), 3u);
    EXPECT_EQ(rig.stored(bScanViewIndex).getUnsignedLong(), 3u);
}

TEST(ZENTVQStateParticipantBoundsCheck, AValueOfAnotherKindThanItsBoundsLeavesTheMediation)
{
    RuleTestInstance rig(instance, { Sphere::bScan });
    EXPECT_ZENT_THROW(
        rig.propose(Sphere::bScan, ZENTVQSetting(instance, bScanViewIndex, 1, 2.0)), ZENTExceptionValueInvalidType);
    // The rig checks that the mediation cleaned up; the stored value stays.
    EXPECT_EQ(rig.stored(bScanViewIndex).getUnsignedLong(), 0u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
