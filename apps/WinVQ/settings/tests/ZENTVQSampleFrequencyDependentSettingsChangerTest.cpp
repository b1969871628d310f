#include "ZENTVQSampleFrequencyDependentSettingsChanger.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTVQGatesSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;

constexpr std::int32_t instance = 68;
constexpr std::int32_t sampleFrequency = 4; // Shared.SampleFrequency, MHz
constexpr std::int32_t gatesValueCount = 124; // values of the gates block
constexpr std::int32_t start = ZENTVQGatesSettings::gateSettingIndex(1, ZENTVQGatesSettings::GateSetting::start);

ZENTVQSetting megahertz(double value)
{
    return ZENTVQSetting(instance, sampleFrequency, 4, value);
}

TEST(ZENTVQSampleFrequencyDependentSettingsChanger, TellsAChangeOfFrequencyAndItsDirection)
{
    ZENTVQSampleFrequencyDependentSettingsChanger changer;
    struct Step {
        ZENTVQSetting frequency;
        bool change;
        bool decrease;
    };
    const Step steps[] = {
        { megahertz(100.0), false, false }, // the first is only remembered
        { megahertz(100.0), false, false },
        { megahertz(50.0), true, true },
        { megahertz(100.0), true, false },
        // 50 MHz given in hertz.
        { ZENTVQSetting(instance, sampleFrequency, 2, 50000000u), true, true },
        { megahertz(50.0), false, true },
    };
    int step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(step++);
        EXPECT_EQ(changer.noteSampleFrequency(s.frequency), s.change);
        EXPECT_EQ(changer.getIsDecrease(), s.decrease);
    }
}

// Gate 1's start, stored in points, whose maximum is 8 mm, re-expressed at
// 50 MHz (the frequency being mediated) for a velocity of 2,900 m/s.
TEST(ZENTVQSampleFrequencyDependentSettingsChanger, RescalesToPointsAtTheMediatedFrequencyClampedToTheMaximum)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::gates });
    rig.store(ZENTVQSetting(instance, start + 2 * gatesValueCount, 8, 8.0));
    ZENTVQState& shared = rig.state(Sphere::shared);
    shared.setTemporarySetting(megahertz(50.0));
    ZENTVQSampleFrequencyDependentSettingsChanger changer;

    ZENTLogEntryCapture capture;
    // 8 mm at 50 MHz: 8 * 2 * 50,000,000 / 1,000 / 2,900 = 275.9 points.
    const ZENTVQSetting clamped = changer.rescaleToPoints(ZENTVQSetting(instance, start, 8, 10.0));
    EXPECT_EQ(clamped.getSettingIndex(), start);
    EXPECT_EQ(clamped.getUnit(), 6);
    EXPECT_EQ(clamped.getUnsignedLong(), 276u);
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { 6u, u"ZENTVQSampleFrequencyDependentSettingsChanger clamped setting Gates.Start01 to 8.000000\n" } }));

    // Below its maximum: converted, nothing logged. 290 points at 100 MHz
    // are 4.205 mm, 145 points at 50 MHz.
    ZENTLogEntryCapture quiet;
    EXPECT_EQ(changer.rescaleToPoints(ZENTVQSetting(instance, start, 6, 290u)).getUnsignedLong(), 145u);
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    shared.clearTemporarySetting(sampleFrequency);
}

} // namespace

} // namespace WINVQ_TEST_FILE
