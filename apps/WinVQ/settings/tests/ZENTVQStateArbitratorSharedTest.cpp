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

} // namespace

} // namespace WINVQ_TEST_FILE
