#include "ZENTVQStateArbitratorShared.h"
#include "RuleTestInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;

constexpr std::int32_t instance = 64;
constexpr std::int32_t aperture = 788; // Shared.Aperture, an aperture code (unit 33)
constexpr std::int32_t elementPitch = 10; // Shared.ElementPitchAbsolute, 0.8 mm

ZENTVQSetting millimetres(double width)
{
    return ZENTVQSetting(instance, aperture, 8, width);
}

struct ApertureCase {
    const char* what;
    ZENTVQSetting suggested;
    bool adjusted;
    double width;
};

TEST(ZENTVQStateArbitratorShared, AnApertureWidthTheCodeCannotExpressBecomesOneItCan)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    // With a pitch of 0.8 mm a code expresses whole groups of 6.4 mm.
    const ApertureCase cases[] = {
        { "between two groups", millimetres(10.0), true, 12.8 },
        { "below one group", millimetres(2.0), true, 6.4 },
        { "two groups", millimetres(12.8), false, 0.0 },
        { "not a number", millimetres(std::nan("")), true, 6.4 },
        { "a code", ZENTVQSetting(instance, aperture, 33, 2u), false, 0.0 },
        { "another index in millimetres", ZENTVQSetting(instance, elementPitch, 8, 0.7), false, 0.0 },
    };
    ZENTVQStateArbitratorShared arbitrator;
    for (const ApertureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZENTVQSetting adjusted(instance, 1, 1, 77u);
        ASSERT_EQ(arbitrator.arbitrate(c.suggested, adjusted), c.adjusted);
        if (c.adjusted) {
            EXPECT_EQ(adjusted.getSettingIndex(), aperture);
            EXPECT_EQ(adjusted.getUnit(), 8);
            EXPECT_EQ(adjusted.getDouble(), c.width);
        } else {
            EXPECT_EQ(adjusted.getUnsignedLong(), 77u);
        }
    }
}

TEST(ZENTVQStateArbitratorShared, ARefusedWidthIsNegotiatedToTheWidthOfItsCode)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    // The shared participant's aperture rule, which refuses a width that is
    // no whole number of groups, stands in for it.
    rig.addStandIn(Sphere::shared, { aperture },
        [](const ZENTVQSetting& s) { return s.getUnit() != 8 || std::fmod(s.getDouble(), 6.4) == 0.0; });
    ZENTVQSetting result;
    EXPECT_TRUE(rig.suggest(Sphere::shared, millimetres(10.0), result));
    EXPECT_EQ(result.getDouble(), 12.8);
    EXPECT_EQ(rig.stored(aperture).getUnit(), 33);
    EXPECT_EQ(rig.stored(aperture).getUnsignedLong(), 1u);
}

// 100 MHz at 10 kHz: 10,000 samples per period, of which the probe delay
// takes 2,666, the delay 0 and the range 1,800. A value beyond what the
// period holds with the others as they are becomes the most it holds; below
// the minimum the bounds check takes it; not even the minimum fitting
// leaves the old value.
TEST(ZENTVQStateArbitratorShared, ARangeDelayOrRateBeyondThePeriodBecomesTheMostItHolds)
{
    constexpr std::int32_t probeDelay = 1; // points
    constexpr std::int32_t sampleFrequency = 4; // MHz
    constexpr std::int32_t range = 173; // points
    constexpr std::int32_t delay = 175; // points
    constexpr std::int32_t rate = 177; // Hz
    struct Case {
        const char* what;
        ZENTVQSetting suggested;
        std::uint32_t delay; // stored before, points
        bool accepted;
        std::int32_t index;
        std::uint32_t stored; // points or hertz
    };
    const Case cases[] = {
        { "a delay of a metre", ZENTVQSetting(instance, delay, 8, 1000.0), 0, true, delay, 10000 - 2666 - 1800 - 1 },
        { "a delay in points", ZENTVQSetting(instance, delay, 6, 9000u), 0, true, delay, 10000 - 2666 - 1800 - 1 },
        { "a delay that fits", ZENTVQSetting(instance, delay, 6, 100u), 0, true, delay, 100 },
        { "50 kHz", ZENTVQSetting(instance, rate, 3, 50.0), 0, true, rate, 100000000 / (2666 + 1800 + 1) },
        { "50 kHz with a delay", ZENTVQSetting(instance, rate, 2, 50000u), 500, true, rate,
            100000000 / (2666 + 500 + 1800 + 1) },
        { "a range of a metre", ZENTVQSetting(instance, range, 8, 1000.0), 500, true, range, 10000 - 2666 - 500 - 1 },
        { "a range below its minimum", ZENTVQSetting(instance, range, 8, -3.0), 0, true, range, 2 },
        { "no range fits", ZENTVQSetting(instance, range, 6, 9000u), 7333, false, range, 1800 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuleTestInstance rig(instance, { Sphere::shared });
        rig.connectSharedParticipant();
        rig.store(ZENTVQSetting(instance, sampleFrequency, 4, 100.0));
        rig.store(ZENTVQSetting(instance, rate, 2, 10000u));
        rig.store(ZENTVQSetting(instance, probeDelay, 6, 2666u));
        rig.store(ZENTVQSetting(instance, delay, 6, c.delay));
        rig.store(ZENTVQSetting(instance, range, 6, 1800u));
        EXPECT_EQ(rig.suggest(Sphere::shared, c.suggested), c.accepted);
        EXPECT_EQ(rig.stored(c.index).getUnsignedLong(), c.stored);
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
