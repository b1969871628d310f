/*
 * Drives the B-scan rules through a rig: limits on the two pans, the conditions for view mode 1,
 * and the gate that a trigger lock depends on. Tests choose which sphere states exist, store the
 * values a rule reads and then propose a change, comparing the verdict with what is stored or
 * logged. The choice of spheres matters, since a missing C-scan state blocks view mode 1 while a
 * missing gates state lets the lock pass. The last test uses a participant without a rig.
 */
#include "ZENTVQStateParticipantBScan.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"
#include "ZENTVQStateParticipantExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;

constexpr std::int32_t instance = 67;

constexpr std::int32_t bScanApplicationState = 2480; // BScan.ApplicationState
constexpr std::int32_t bScanRange = 2482; // BScan.Range, 1800 points
constexpr std::int32_t panU = 2486; // BScan.PanU, points
constexpr std::int32_t panV = 2487; // BScan.PanV, unit 45
constexpr std::int32_t viewMode = 2494; // BScan.BScanViewMode
constexpr std::int32_t lockToTrigger = 2507; // BScan.LockToTrigger
constexpr std::int32_t lockToTriggerGateIndex = 2508; // BScan.LockToTriggerGateIndex
constexpr std::int32_t cScanHeight = 24; // Shared.CScanHeight, 56 (unit 27)
// Gates lie 13 indices apart, so gate 3 is at 2613 + 39 = 2652. It has to match the gate index 3
// that the lock tests store.
constexpr std::int32_t gate3IsActive = 2613 + 13 * 3; // Gates.IsActive03

ZENTVQSetting unsignedSetting(std::int32_t index, std::int32_t unit, std::uint32_t value)
{
    return ZENTVQSetting(instance, index, unit, value);
}

TEST(ZENTVQStateParticipantBScan, ThePansStayInsideTheRangeAndTheCScanHeight)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::bScan });
    // The proposals and the expected log texts below rely on these two defaults, so the test stops
    // here if either differs.
    ASSERT_EQ(rig.stored(bScanRange).getUnsignedLong(), 1800u);
    ASSERT_EQ(rig.stored(cScanHeight).getUnsignedLong(), 56u);
    ZENTLogEntryCapture capture;
    // Both limits are exclusive: 1800 fails against a range of 1800 and 1799 passes, just as 56
    // and 55 do for pan V.
    EXPECT_FALSE(rig.propose(Sphere::bScan, unsignedSetting(panU, 6, 1800)));
    EXPECT_TRUE(rig.propose(Sphere::bScan, unsignedSetting(panU, 6, 1799)));
    EXPECT_FALSE(rig.propose(Sphere::bScan, unsignedSetting(panV, 45, 56)));
    EXPECT_TRUE(rig.propose(Sphere::bScan, unsignedSetting(panV, 45, 55)));
    EXPECT_EQ(rig.stored(panU).getUnsignedLong(), 1799u);
    EXPECT_EQ(rig.stored(panV).getUnsignedLong(), 55u);
    // Comparing the whole list also shows that the two accepted pans logged nothing.
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"ParticipantBScan rejected pan U of 1800 because BScanRange is 1800\n" },
            { 6u, u"ParticipantBScan rejected pan V of 56 because C Scan Height is 56\n" } }));
}

struct ViewModeCase {
    const char* what;
    bool withCScan;
    std::int32_t applicationState;
    std::uint32_t mode;
    bool accepted;
};

TEST(ZENTVQStateParticipantBScan, ViewModeOneNeedsApplicationStateOneAndACScan)
{
    // The second and third rows each take away one condition of the first, and mode 1 is refused.
    // The last two rows show that modes 0 and 3 pass without those conditions.
    const ViewModeCase cases[] = {
        { "with a C-scan in application state 1", true, 1, 1, true },
        { "in another application state", true, 0, 1, false },
        { "without a C-scan", false, 1, 1, false },
        { "mode 0 without a C-scan", false, 0, 0, true },
        { "mode 3 in another application state", true, 2, 3, true },
    };
    for (const ViewModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh rig for each row keeps an accepted mode or a stored application state from
        // reaching the next one.
        RuleTestInstance rig = c.withCScan
            ? RuleTestInstance(instance, { Sphere::shared, Sphere::bScan, Sphere::cScan })
            : RuleTestInstance(instance, { Sphere::shared, Sphere::bScan });
        rig.store(ZENTVQSetting(instance, bScanApplicationState, 1, c.applicationState));
        ZENTLogEntryCapture capture;
        EXPECT_EQ(rig.propose(Sphere::bScan, unsignedSetting(viewMode, 1, c.mode)), c.accepted);
        // Refused silently.
        EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    }
}

TEST(ZENTVQStateParticipantBScan, TheBScanLocksOnlyToTheTriggerOfAnActiveGate)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::bScan, Sphere::gates });
    rig.store(unsignedSetting(lockToTriggerGateIndex, 1, 3));
    rig.store(ZENTVQSetting(instance, gate3IsActive, 1, false));
    ZENTLogEntryCapture capture;
    EXPECT_FALSE(rig.propose(Sphere::bScan, ZENTVQSetting(instance, lockToTrigger, 1, true)));
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    EXPECT_FALSE(rig.stored(lockToTrigger).getBool());
    // Switching the lock off always passes; on passes once gate 3 is active.
    EXPECT_TRUE(rig.propose(Sphere::bScan, ZENTVQSetting(instance, lockToTrigger, 1, false)));
    // Only the gate's flag changes here, so the different verdict on the same proposal comes from
    // the gate alone.
    rig.store(ZENTVQSetting(instance, gate3IsActive, 1, true));
    EXPECT_TRUE(rig.propose(Sphere::bScan, ZENTVQSetting(instance, lockToTrigger, 1, true)));
    EXPECT_TRUE(rig.stored(lockToTrigger).getBool());
}

TEST(ZENTVQStateParticipantBScan, WithoutAGatesStateTheLockPasses)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::bScan });
    // Gate 3 is selected as in the test above, but this rig has no gates state that could mark it
    // inactive.
    rig.store(unsignedSetting(lockToTriggerGateIndex, 1, 3));
    EXPECT_TRUE(rig.propose(Sphere::bScan, ZENTVQSetting(instance, lockToTrigger, 1, true)));
}

TEST(ZENTVQStateParticipantBScan, ItListsItsFourSettingsAndThrowsWithoutItsState)
{
    ::ZENTVQStateParticipantBScan alone;
    ASSERT_EQ(alone.getIndices().getSize(), 4u);
    EXPECT_EQ(alone.getIndices()[0], panU);
    EXPECT_EQ(alone.getIndices()[3], viewMode);
    // A pan U of 1 would be well inside the default range, so the exception comes from the missing
    // state and not from the value.
    EXPECT_ZENT_THROW(alone.participate(unsignedSetting(panU, 6, 1)), ZENTExceptionVQStateParticapantBScanMissingState);
}

} // namespace

} // namespace WINVQ_TEST_FILE
