/*
 * Checks the arbitrator that replaces a suggested value beyond its setting's limits with the
 * nearest limit and logs a notice. Most tests send a suggestion through a RuleTestInstance and
 * then read the stored setting and the captured log; others call arbitrate() directly to see its
 * return value and output. Particular care goes to suggestions in a unit other than the stored
 * one, where conversion to an unsigned count could turn a value too low or too high into a
 * plausible one.
 */
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQStateParticipantShared.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;

constexpr std::int32_t instance = 62;

// BScan.FocusDataMinAmp: a double in percent (unit 20) within 0 and 100.
constexpr std::int32_t focusMinAmp = 2510;
// Shared.Range: points (unit 6) within 2 and 32000; its maximum index.
constexpr std::int32_t range = 173;
// A bound is a setting with an index of its own: for the range, 173, the minimum is at 983 and the
// maximum at 1793.
constexpr std::int32_t rangeMaximum = range + 1620;
// BScan.LockToTrigger, a switch.
constexpr std::int32_t lockToTrigger = 2507;

// Builds a suggestion for the focus setting in its stored unit, so that no conversion plays a part
// in the tests that use it.
ZENTVQSetting percent(double value)
{
    return ZENTVQSetting(instance, focusMinAmp, 20, value);
}

TEST(ZENTVQStateArbitratorBoundsCheck, AValueAboveItsMaximumIsNegotiatedDownToTheMaximumWithOneNotice)
{
    RuleTestInstance rig(instance, { Sphere::bScan });
    // Created after the rig and just before the suggestion, as the test compares the complete list
    // of entries: a second notice would fail it as surely as a missing one.
    ZENTLogEntryCapture capture;
    ZENTVQSetting result;
    EXPECT_TRUE(rig.suggest(Sphere::bScan, percent(150.0), result));
    EXPECT_EQ(result.getDouble(), 100.0);
    EXPECT_EQ(result.getUnit(), 20);
    EXPECT_EQ(result.getSettingIndex(), focusMinAmp);
    EXPECT_EQ(rig.stored(focusMinAmp).getDouble(), 100.0);
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"ArbitratorBoundsCheck aribtrated BScan.FocusDataMinAmp suggested value 150.0% to max of 100.0%\n" } }));
}

// The notice rounds to one decimal. -7.25 is exact in binary and so a tie, and the expected text
// has the even digit, -7.2 rather than -7.3.
TEST(ZENTVQStateArbitratorBoundsCheck, AValueBelowItsMinimumIsNegotiatedUpToTheMinimum)
{
    RuleTestInstance rig(instance, { Sphere::bScan });
    ZENTLogEntryCapture capture;
    EXPECT_TRUE(rig.suggest(Sphere::bScan, percent(-7.25)));
    EXPECT_EQ(rig.stored(focusMinAmp).getDouble(), 0.0);
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"ArbitratorBoundsCheck aribtrated BScan.FocusDataMinAmp suggested value -7.2% to min of 0.0%\n" } }));
}

TEST(ZENTVQStateArbitratorBoundsCheck, ASuggestionInAnotherUnitIsClampedInTheStoredUnit)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    // At 500 Hz the pulse period holds more than the range's maximum.
    rig.store(ZENTVQSetting(instance, 177, 2, 500u));
    // Starts from 40000 points, above the maximum of 32000, and expresses them in unit 8, so the
    // suggestion exceeds the limit only once the units are reconciled. The result must come back
    // in points, not in the unit suggested.
    const double beyond = ZENTVQSetting(instance, range, 6, 40000u).convert(8, false).getDouble();
    ZENTVQSetting result;
    EXPECT_TRUE(rig.suggest(Sphere::shared, ZENTVQSetting(instance, range, 8, beyond), result));
    EXPECT_EQ(result.getUnit(), 6);
    EXPECT_EQ(result.getUnsignedLong(), 32000u);
    EXPECT_EQ(rig.stored(range).getUnsignedLong(), 32000u);
}

// Values as the boxes suggest them, typed beyond the setting's limits: in
// the box's unit, which is often not the stored one (millimetres for
// points, kilohertz for hertz, a one-based number for a zero-based one, a
// factor for 16.16 fixed point, per cent for a fraction). Each must end at
// the limit it lies beyond, never at the other; a rate beyond what the
// pulse period holds at the most it holds.
TEST(ZENTVQStateArbitratorBoundsCheck, TypedValuesBeyondTheirLimitsEndAtTheNearestLimit)
{
    using namespace ZENTVQGatesSettings;
    // Where the expected value comes from: the suggested setting's own minimum or maximum, or the
    // most that the pulse period holds, which applies to the repetition rate.
    enum class Limit { minimum, maximum, period };
    struct Case {
        const char* what;
        Sphere sphere;
        ZENTVQSetting suggested;
        Limit expected;
    };
    // Index of a setting of gate 1; the next three are found in the same way.
    const std::int32_t width = gateSettingIndex(1, GateSetting::width);
    const std::int32_t start = gateSettingIndex(1, GateSetting::start);
    const std::int32_t threshold = gateSettingIndex(1, GateSetting::threshold);
    const std::int32_t end = gateSettingIndex(1, GateSetting::end);
    constexpr std::int32_t probeDelay = 1;
    constexpr std::int32_t aScanIndex = 28;
    constexpr std::int32_t gain = 172;
    constexpr std::int32_t repetitionRate = 177;
    constexpr std::int32_t bScanZoom = 2489;
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::bScan, Sphere::gates });
    // At 500 Hz the pulse period holds more than the range's maximum.
    rig.store(ZENTVQSetting(instance, repetitionRate, 2, 500u));
    // A length so far beyond the range that in points it wraps round to
    // 1000, well within the range's bounds.
    const double millimetresPerPoint = ZENTVQSetting(instance, range, 6, 1u).convert(8, false).getDouble();
    // Adds 2^32 points to 1000, so that a 32-bit unsigned count drops the first part and keeps
    // about 1000. The arbitrator must judge the length before such a conversion, or it would
    // accept 1000 as lying within 2 and 32000.
    const ZENTVQSetting wrapping(instance, range, 8, (4294967296.0 + 1000.0) * millimetresPerPoint);
    // Makes sure that the conversion does wrap, without which the row would test nothing special.
    // The margin up to 2000 leaves room for rounding in the floating-point product.
    ASSERT_LT(wrapping.convert(6, false).getUnsignedLong(), 2000u);
    // The low rows matter as much as the high ones: in unsigned arithmetic 0 - 1 is 4294967295, so
    // a one-based number 0 handled carelessly would end at the maximum instead of the minimum. The
    // rows share one rig, so each starts from what the earlier ones stored.
    const Case cases[] = {
        { "gate width -3 mm", Sphere::gates, ZENTVQSetting(instance, width, 8, -3.0), Limit::minimum },
        { "gate start -2 mm", Sphere::gates, ZENTVQSetting(instance, start, 8, -2.0), Limit::minimum },
        { "gate width 1e9 mm", Sphere::gates, ZENTVQSetting(instance, width, 8, 1e9), Limit::maximum },
        { "gate end -1e12 mm", Sphere::gates, ZENTVQSetting(instance, end, 8, -1e12), Limit::minimum },
        { "gate end 1e12 mm", Sphere::gates, ZENTVQSetting(instance, end, 8, 1e12), Limit::maximum },
        { "gate threshold -10 %", Sphere::gates, ZENTVQSetting(instance, threshold, 20, -10.0), Limit::minimum },
        { "gate threshold 150 %", Sphere::gates, ZENTVQSetting(instance, threshold, 20, 150.0), Limit::maximum },
        { "range -5 mm", Sphere::shared, ZENTVQSetting(instance, range, 8, -5.0), Limit::minimum },
        { "range -0.2 in", Sphere::shared, ZENTVQSetting(instance, range, 41, -0.2), Limit::minimum },
        { "range 1e6 mm", Sphere::shared, ZENTVQSetting(instance, range, 8, 1e6), Limit::maximum },
        { "range wrapping round into its bounds", Sphere::shared, wrapping, Limit::maximum },
        { "probe delay -5 water path mm", Sphere::shared, ZENTVQSetting(instance, probeDelay, 19, -5.0),
            Limit::minimum },
        { "gain -5 dB", Sphere::shared, ZENTVQSetting(instance, gain, 10, -5.0), Limit::minimum },
        { "gain 95 dB", Sphere::shared, ZENTVQSetting(instance, gain, 10, 95.0), Limit::maximum },
        { "repetition rate -0.5 kHz", Sphere::shared, ZENTVQSetting(instance, repetitionRate, 3, -0.5),
            Limit::minimum },
        { "repetition rate 1e7 kHz", Sphere::shared, ZENTVQSetting(instance, repetitionRate, 3, 1e7), Limit::period },
        { "A-scan number 0 one-based", Sphere::shared,
            ZENTVQSetting(instance, aScanIndex, 42, ZENTValue(std::uint32_t(0))), Limit::minimum },
        { "A-scan number 500 one-based", Sphere::shared,
            ZENTVQSetting(instance, aScanIndex, 42, ZENTValue(std::uint32_t(500))), Limit::maximum },
        { "B-scan zoom -0.5", Sphere::bScan, ZENTVQSetting(instance, bScanZoom, 18, -0.5), Limit::minimum },
        { "B-scan zoom 1e6", Sphere::bScan, ZENTVQSetting(instance, bScanZoom, 18, 1e6), Limit::maximum },
        { "B-scan focus -7.25 %", Sphere::bScan, percent(-7.25), Limit::minimum },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t index = c.suggested.getSettingIndex();
        // Worked out before the suggestion is made, so that the expectation does not depend on its
        // outcome.
        ZENTValue limit;
        if (c.expected == Limit::minimum) {
            c.suggested.getMinimum(limit, false);
        } else if (c.expected == Limit::maximum) {
            c.suggested.getMaximum(limit, false);
        } else {
            const std::optional<ZENTVQSetting> most = ZENTVQStateParticipantShared::getMostInPeriod(c.suggested, index);
            // An assertion rather than an expectation, because the next line dereferences the
            // optional.
            ASSERT_TRUE(most.has_value());
            limit = *most;
        }
        EXPECT_TRUE(rig.suggest(c.sphere, c.suggested));
        // Compared as plain values through the base class, since limit carries neither index nor
        // unit.
        EXPECT_TRUE(static_cast<const ZENTValue&>(rig.stored(index)) == limit);
    }
}

// A suggestion that the arbitrator must decline, with a label for the failure trace.
struct LeftAlone {
    const char* what;
    ZENTVQSetting suggested;
};

// The range is an unsigned number of points and cannot express -5 mm. The notice therefore gives
// the suggestion in millimetres and the limit in points, while the result is the minimum, 2
// points.
TEST(ZENTVQStateArbitratorBoundsCheck, AValueItsStoredUnitCannotHoldIsToldInItsOwnUnit)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    ZENTLogEntryCapture capture;
    ZENTVQSetting result;
    EXPECT_TRUE(rig.suggest(Sphere::shared, ZENTVQSetting(instance, range, 8, -5.0), result));
    EXPECT_EQ(result.getUnit(), 6);
    EXPECT_EQ(result.getUnsignedLong(), 2u);
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"ArbitratorBoundsCheck aribtrated Shared.Range suggested value -5.0mm to min of 2pts\n" } }));
}

// The first two rows would be out of range if bounds were themselves checked: 40000 is above the
// range's maximum of 32000 and 0 is below its minimum of 2. They must still pass without a change
// or a notice.
TEST(ZENTVQStateArbitratorBoundsCheck, BoundsSwitchesUndefinedIndicesAndValuesWithinBoundsAreLeftAlone)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::bScan });
    // 2517 is a B-scan index without a definition.
    const LeftAlone cases[] = {
        { "a maximum", ZENTVQSetting(instance, rangeMaximum, 6, 40000u) },
        { "a minimum", ZENTVQSetting(instance, range + 810, 6, 0u) },
        { "a switch", ZENTVQSetting(instance, lockToTrigger, 1, true) },
        { "an undefined index", ZENTVQSetting(instance, 2517, 1, 5u) },
        { "a value within its bounds", percent(50.0) },
    };
    ZENTVQStateArbitratorBoundsCheck arbitrator;
    ZENTLogEntryCapture capture;
    for (const LeftAlone& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with a recognisable index and value, to show that arbitrate() leaves its output
        // alone when it returns false.
        ZENTVQSetting adjusted(instance, 1, 1, 77u);
        EXPECT_FALSE(arbitrator.arbitrate(c.suggested, adjusted));
        EXPECT_EQ(adjusted.getSettingIndex(), 1);
        EXPECT_EQ(adjusted.getUnsignedLong(), 77u);
    }
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

// A proposed bound takes precedence over the stored one: 6000 points are within the stored maximum
// of 32000 but above the temporary 5000, so they are cut to 5000.
TEST(ZENTVQStateArbitratorBoundsCheck, AMaximumProposedInTheSameMediationCounts)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    ZENTVQState& shared = rig.state(Sphere::shared);
    // As if a rule of this mediation had proposed a maximum of 5000 points.
    shared.setTemporarySetting(ZENTVQSetting(instance, rangeMaximum, 6, 5000u));
    ZENTVQStateArbitratorBoundsCheck arbitrator;
    ZENTVQSetting adjusted;
    ZENTLogEntryCapture capture;
    EXPECT_TRUE(arbitrator.arbitrate(ZENTVQSetting(instance, range, 6, 6000u), adjusted));
    // Removes the proposal again, so that it does not stay behind in the state once arbitrate()
    // has been called.
    shared.clearTemporarySetting(rangeMaximum);
    EXPECT_EQ(adjusted.getUnsignedLong(), 5000u);
    // The limit was read from index 1793, but the adjusted setting must carry the index of the
    // range itself, 173.
    EXPECT_EQ(adjusted.getSettingIndex(), range);
    EXPECT_EQ(adjusted.getInstanceIndex(), instance);
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { 6u, u"ArbitratorBoundsCheck aribtrated Shared.Range suggested value 6000pts to max of 5000pts\n" } }));
}

// A second call discards the first range: 69939 - 68014 + 1 = 1926 indices remain, where appending
// would give 2430 + 1926 = 4356. Both ends are included.
TEST(ZENTVQStateArbitratorBoundsCheck, AddIndexRangeReplacesTheList)
{
    ZENTVQStateArbitratorBoundsCheck arbitrator;
    EXPECT_EQ(arbitrator.getIndices().getSize(), 0u);
    arbitrator.addIndexRange(1, 2430);
    arbitrator.addIndexRange(68014, 69939);
    // Stops the test on a wrong size, since the lines below read elements up to 1925.
    ASSERT_EQ(arbitrator.getIndices().getSize(), 1926u);
    EXPECT_EQ(arbitrator.getIndices()[0], 68014);
    EXPECT_EQ(arbitrator.getIndices()[1925], 69939);
}

} // namespace

} // namespace WINVQ_TEST_FILE
