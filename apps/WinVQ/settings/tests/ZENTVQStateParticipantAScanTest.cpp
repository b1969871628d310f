/*
 * Checks that a proposed A-scan index is accepted only while it lies below the number of active
 * elements, and that application state 1 lifts this limit. Each test builds its own rig, sets up
 * conditions with store and then sends values through propose, whose bool is the verdict. What
 * stored returns afterwards shows whether the value was kept, and the log capture shows whether a
 * refusal left a notice.
 */
#include "ZENTVQStateParticipantAScan.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;

constexpr std::int32_t instance = 66;

constexpr std::int32_t aScanIndex = 2443; // AScan.AScanIndex, within 0 and 128
constexpr std::int32_t aScanViewIndex = 2441; // AScan.ViewIndex
constexpr std::int32_t applicationState = 171; // Shared.ApplicationState
constexpr std::int32_t numberArrayElements = 41; // Shared.NumberArrayElements, 64

ZENTVQSetting index(std::uint32_t value)
{
    return ZENTVQSetting(instance, aScanIndex, 1, value);
}

TEST(ZENTVQStateParticipantAScan, AnIndexAtOrBeyondTheActiveElementsIsRefusedWithOneNotice)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::aScan });
    ZENTLogEntryCapture capture;
    EXPECT_FALSE(rig.propose(Sphere::aScan, index(64)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"ZENTVQStateParticipantAScan rejected ZENTVQSIAScanIndex of 64 - greater than active elements of "
            u"64\n" } }));
    // Indices count from 0, so with 64 elements 63 is the last one accepted and 64 the first
    // refused.
    EXPECT_TRUE(rig.propose(Sphere::aScan, index(63)));
    EXPECT_EQ(rig.stored(aScanIndex).getUnsignedLong(), 63u);
    EXPECT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
    // Its other settings pass.
    EXPECT_TRUE(rig.propose(Sphere::aScan, ZENTVQSetting(instance, aScanViewIndex, 1, 2u)));
}

TEST(ZENTVQStateParticipantAScan, InApplicationStateOneEveryIndexPasses)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::aScan });
    rig.store(ZENTVQSetting(instance, applicationState, 1, std::int32_t(1)));
    ZENTLogEntryCapture capture;
    // 100 is beyond the 64 elements but within the setting's own maximum of 128, so only the
    // element limit could have refused it.
    EXPECT_TRUE(rig.propose(Sphere::aScan, index(100)));
    EXPECT_EQ(rig.stored(aScanIndex).getUnsignedLong(), 100u);
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST(ZENTVQStateParticipantAScan, TheElementCountProposedInTheSameMediationCounts)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::aScan });
    // While the element count is mediated, a rule moves the A-scan index.
    std::vector<bool> answers;
    rig.addStandIn(Sphere::shared, { numberArrayElements }, [&rig, &answers](const ZENTVQSetting&) {
        answers.push_back(rig.propose(Sphere::aScan, index(70)));
        return true;
    });
    EXPECT_TRUE(rig.propose(Sphere::shared, ZENTVQSetting(instance, numberArrayElements, 34, 80u)));
    EXPECT_TRUE(rig.propose(Sphere::shared, ZENTVQSetting(instance, numberArrayElements, 34, 60u)));
    // With 64 stored, 70 passes because 80 is being proposed; in the second round it fails against
    // the proposed 60.
    EXPECT_EQ(answers, (std::vector<bool> { true, false }));
    EXPECT_EQ(rig.stored(aScanIndex).getUnsignedLong(), 70u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
