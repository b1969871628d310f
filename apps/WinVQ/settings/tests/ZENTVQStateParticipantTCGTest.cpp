/*
 * Checks how the TCG participant votes on changes to a depth curve: its number of points, active
 * index, depths and sample frequency. Each fixture test stores a starting state in the rig,
 * proposes settings through the TCG sphere, then checks the verdicts along with log entries,
 * stored values or the order of suggestions. Accepted proposals stay stored, so the depth cases
 * build on one another. The last test calls a participant directly, with no state behind it.
 */
#include "ZENTVQStateParticipantTCG.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;

constexpr std::int32_t instance = 69;

constexpr std::int32_t suggestAllInProgress = 23949;
constexpr std::int32_t sampleFrequency = 23950; // TCG.SampleFrequency, MHz
constexpr std::int32_t customAddPoint = 23957;
constexpr std::int32_t customRemovePoint = 23958;
constexpr std::int32_t customActiveIndex = 23961;
constexpr std::int32_t customNumberOfPoints = 23962;

// Depths of neighbouring points are two indices apart: point 0 is 23963, point 2 is 23967 and
// point 15 is 23993.
constexpr std::int32_t depth(std::int32_t point)
{
    return 23963 + 2 * point;
}

ZENTVQSetting metres(std::int32_t point, double value)
{
    return ZENTVQSetting(instance, depth(point), 7, value);
}
ZENTVQSetting plain(std::int32_t index, std::uint32_t value)
{
    return ZENTVQSetting(instance, index, 1, value);
}

// An instance with the shared and TCG spheres (100 MHz, 2,900 m/s: a sample
// point is 14.5 micrometres deep) and a curve of four points at 0, 10, 20
// and 30 mm.
class ZENTVQStateParticipantTCG : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rig.store(plain(customNumberOfPoints, 4));
        for (std::int32_t point = 0; point < 4; ++point) {
            m_rig.store(metres(point, 0.01 * point));
        }
    }

    bool propose(const ZENTVQSetting& s) { return m_rig.propose(Sphere::tcg, s); }
    double stored(std::int32_t point) const { return m_rig.stored(depth(point)).getDouble(); }

    RuleTestInstance m_rig { instance, { Sphere::shared, Sphere::tcg } };
};

TEST_F(ZENTVQStateParticipantTCG, PointsAreAddedRemovedAndSelectedWithinTheCurve)
{
    struct Case {
        const char* what;
        std::uint32_t count;
        ZENTVQSetting setting;
        bool accepted;
        const char16_t* entry;
    };
    // The active index counts from zero: with 3 points the highest is 3 - 1 = 2, which is the
    // number the refusal's text prints. A curve can't grow past 16 points or shrink below 1.
    const Case cases[] = {
        { "add to 16", 16, ZENTVQSetting(instance, customAddPoint, 28, true), false,
            u"ZENTVQSITCGCustomAddPoint ZENTVQSITCGCustomNumberOfPoints too big\n" },
        { "add to 15", 15, ZENTVQSetting(instance, customAddPoint, 28, true), true, nullptr },
        { "remove from 1", 1, ZENTVQSetting(instance, customRemovePoint, 28, true), false,
            u"ZENTVQStateParticipantTCG - Attempt to remove point when number of points < 2\n" },
        { "remove from 2", 2, ZENTVQSetting(instance, customRemovePoint, 28, true), true, nullptr },
        { "select 3 of 3", 3, plain(customActiveIndex, 3), false,
            u"ZENTVQStateParticipantTCG - ActiveIndex of 3 > number of points of 2\n" },
        { "select 2 of 3", 3, plain(customActiveIndex, 2), true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored anew for each case, so an accepted add or remove can't shift the count the next
        // case starts from.
        m_rig.store(plain(customNumberOfPoints, c.count));
        ZENTLogEntryCapture capture;
        EXPECT_EQ(propose(c.setting), c.accepted);
        if (c.entry == nullptr) {
            EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
        } else {
            EXPECT_EQ(ZENTLogEntryCapture::entries(), (Entries { { 6u, c.entry } }));
        }
    }
}

TEST_F(ZENTVQStateParticipantTCG, DepthsAscendFromZeroWithinTheRange)
{
    struct Case {
        const char* what;
        ZENTVQSetting setting;
        bool accepted;
        const char16_t* entry;
    };
    // The cases share one curve: point 2 goes from 20 mm to 15, stays there through two refusals,
    // then moves to 10 and 30. The 35 mm case must come before point 3 moves to 0.2 m, or it would
    // no longer exceed its upper neighbour. Equal depths pass.
    const Case cases[] = {
        { "point 0 below a point", metres(0, 0.001), false,
            u"ZENTVQStateParticipantTCG Failed: point zero does not have depth of zero\n" },
        { "point 0 at 0", metres(0, 0.0), true, nullptr },
        { "point 2 between", metres(2, 0.015), true, nullptr },
        { "point 2 below point 1", metres(2, 0.005), false,
            u"ZENTVQStateParticipantTCG - point 2 depth  of 0.005000 metres less than point 1 depth of 0.010000 "
            u"metres\n" },
        { "point 2 above point 3", metres(2, 0.035), false,
            u"ZENTVQStateParticipantTCG - point 2 depth  of 0.035000 M greater than point 3 depth of 0.030000 M\n" },
        { "point 2 at point 1", metres(2, 0.01), true, nullptr },
        { "point 2 at point 3", metres(2, 0.03), true, nullptr },
        { "the last point has no upper neighbour", metres(3, 0.2), true, nullptr },
        // 0.47 m is 32,414 points, beyond 31,984 + 3.
        { "beyond the range", metres(3, 0.47), false,
            u"ZENTVQStateParticipantTCG: hit the start or end of the possible TCG range\n" },
        { "a point beyond the curve", metres(5, 0.001), true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZENTLogEntryCapture capture;
        EXPECT_EQ(propose(c.setting), c.accepted);
        if (c.entry == nullptr) {
            EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
        } else {
            EXPECT_EQ(ZENTLogEntryCapture::entries(), (Entries { { 6u, c.entry } }));
        }
    }
    EXPECT_EQ(stored(3), 0.2);
}

TEST_F(ZENTVQStateParticipantTCG, NoDepthRuleAppliesToASinglePointOrDuringASuggestAll)
{
    m_rig.store(ZENTVQSetting(instance, suggestAllInProgress, 28, true));
    EXPECT_TRUE(propose(metres(2, 0.005)));
    // Lowered before the count drops to 1, so that the acceptance below comes from the
    // single-point rule alone. On a longer curve, point 0 at 0.1 m would be refused for not being
    // zero.
    m_rig.store(ZENTVQSetting(instance, suggestAllInProgress, 28, false));
    m_rig.store(plain(customNumberOfPoints, 1));
    EXPECT_TRUE(propose(metres(0, 0.1)));
    EXPECT_EQ(stored(0), 0.1);
}

TEST_F(ZENTVQStateParticipantTCG, ADepthNotStoredInMetresRefusesItsChange)
{
    // 20.0 in unit 8 (millimetres) is the same depth as the 0.02 m it replaces. The 0.015 m
    // proposed lies between the neighbours at 0.01 and 0.03 m, so it is the stored unit that
    // causes the refusal.
    m_rig.store(ZENTVQSetting(instance, depth(2), 8, 20.0));
    EXPECT_FALSE(propose(metres(2, 0.015)));
    EXPECT_EQ(stored(2), 20.0);
}

TEST_F(ZENTVQStateParticipantTCG, ANewFrequencySuggestsEveryDepthInTheOrderThatKeepsThemAscending)
{
    std::vector<std::int32_t> order;
    std::int32_t refused = -1;
    m_rig.addStandIn(Sphere::tcg,
        { depth(0), depth(1), depth(2), depth(3), depth(4), depth(5), depth(6), depth(7), depth(8), depth(9), depth(10),
            depth(11), depth(12), depth(13), depth(14), depth(15) },
        [&](const ZENTVQSetting& s) {
            const std::int32_t point = (s.getSettingIndex() - depth(0)) / 2;
            order.push_back(point);
            return point != refused;
        });
    const auto frequency
        = [&](double megahertz) { return propose(ZENTVQSetting(instance, sampleFrequency, 4, megahertz)); };
    // The first frequency is only noted.
    EXPECT_TRUE(frequency(100.0));
    EXPECT_TRUE(order.empty());

    // 50 is below the 100 just noted, so depths are suggested from point 0 upwards; the rise back
    // to 100 takes them from point 15 down. All sixteen are suggested although the curve has four
    // points.
    EXPECT_TRUE(frequency(50.0));
    EXPECT_EQ(order, (std::vector<std::int32_t> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }));
    order.clear();
    EXPECT_TRUE(frequency(100.0));
    EXPECT_EQ(order, (std::vector<std::int32_t> { 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }));

    // One refused depth refuses the frequency.
    order.clear();
    refused = 7;
    // 80 is a fall from the 100 accepted last, so the walk starts at point 0. It ends at the
    // refusal of point 7, leaving points 8 to 15 without a suggestion.
    EXPECT_FALSE(frequency(80.0));
    EXPECT_EQ(order, (std::vector<std::int32_t> { 0, 1, 2, 3, 4, 5, 6, 7 }));
}

TEST(ZENTVQStateParticipantTCGAlone, WithoutItsStateEverySettingIsRefused)
{
    RuleTestInstance rig(instance, { Sphere::shared, Sphere::tcg });
    ::ZENTVQStateParticipantTCG participant;
    // Called without a negotiator, the participant must answer false and not throw.
    EXPECT_FALSE(participant.participate(plain(customActiveIndex, 0)));
}

} // namespace

} // namespace WINVQ_TEST_FILE
