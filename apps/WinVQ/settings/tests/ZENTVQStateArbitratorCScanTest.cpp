#include "ZENTVQStateArbitratorCScan.h"
#include "RuleTestInstance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;

constexpr std::int32_t instance = 63;

constexpr std::int32_t gateIndexView1 = 9940; // CScan.GateIndexView1
constexpr std::int32_t relativeAmpIndexView2 = 9946; // CScan.RelativeAmpIndexView2
constexpr std::int32_t relativeTofIndexView4 = 9957; // CScan.RelativeTofIndex9954
constexpr std::int32_t suggestAllInProgress = 9938; // CScan.SuggestAllInProgress
constexpr std::int32_t elementPitchRatio = 2974; // CScan.ElPchRt
constexpr std::int32_t pitchU = 2973; // CScan.PitchU, millimetres
constexpr std::uint32_t none = 8;

ZENTVQSetting gateSetting(std::int32_t index, std::uint32_t gate)
{
    return ZENTVQSetting(instance, index, 1, gate);
}

// An instance with the shared, gates and C-scan spheres whose gates are
// active as given. The C-scan participant's rule that a view's gates must be
// active stands in for it (8, none, passes for the relative gates).
class ZENTVQStateArbitratorCScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rig.addStandIn(Sphere::cScan, { gateIndexView1, relativeAmpIndexView2, relativeTofIndexView4 },
            [this](const ZENTVQSetting& s) {
                const std::uint32_t gate = s.getUnsignedLong();
                // None has no active flag, so active(8) is false; the first condition lets it pass
                // for the two relative indices, while the view 1 index is still refused.
                return (gate == none && s.getSettingIndex() != gateIndexView1) || active(gate);
            });
    }

    void activate(std::initializer_list<std::uint32_t> gates)
    {
        // All eight flags are written, not just the listed ones, so a gate left on by an earlier
        // case of a loop is switched off again.
        for (std::uint32_t gate = 0; gate < 8; ++gate) {
            bool on = false;
            for (std::uint32_t g : gates) {
                on = on || g == gate;
            }
            m_rig.store(ZENTVQSetting(instance, 2613 + 13 * std::int32_t(gate), 1, on));
        }
    }
    // The flags lie 13 indices apart, so gate 5 is at 2613 + 65 = 2678. The range check comes
    // first because 8 would read 2717, which belongs to no gate.
    bool active(std::uint32_t gate) const { return gate < 8 && m_rig.stored(2613 + 13 * std::int32_t(gate)).getBool(); }

    RuleTestInstance m_rig { instance, { Sphere::shared, Sphere::gates, Sphere::cScan } };
};

struct GateCase {
    const char* what;
    std::int32_t index;
    std::uint32_t stored;
    std::uint32_t suggested;
    std::initializer_list<std::uint32_t> active;
    bool accepted;
    std::uint32_t result;
};

TEST_F(ZENTVQStateArbitratorCScan, ARefusedViewGateMovesToTheNextActiveGateInTheDirectionOfTheChange)
{
    // The gates form a ring. From 2 to 3 is up: 3 and 4 are inactive, so 5 is taken. From 0 to 7
    // is down, so 7 is followed by 6. For a relative index none sits between 7 and 0: going down
    // from 2 to 0 ends at none although gate 5 is active.
    const GateCase cases[] = {
        { "up past two inactive gates", gateIndexView1, 2, 3, { 0, 5 }, true, 5 },
        { "down to gate 0", gateIndexView1, 2, 1, { 0, 5 }, true, 0 },
        { "from gate 0 to 7 is a step down", gateIndexView1, 0, 7, { 1, 6 }, true, 6 },
        { "down from gate 0 wraps to 7", gateIndexView1, 3, 0, { 2, 7 }, true, 7 },
        { "up from 7 wraps to gate 0", gateIndexView1, 5, 7, { 0, 6 }, true, 0 },
        { "from none upwards", gateIndexView1, none, 0, { 4, 7 }, true, 4 },
        { "relative gate up past 7 becomes none", relativeAmpIndexView2, none, 3, {}, true, none },
        { "relative gate down", relativeTofIndexView4, 6, 5, { 2 }, true, 2 },
        { "relative gate down from 0 becomes none", relativeAmpIndexView2, 2, 0, { 5 }, true, none },
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        activate(c.active);
        m_rig.store(gateSetting(c.index, c.stored));
        ZENTVQSetting result;
        ASSERT_EQ(m_rig.suggest(Sphere::cScan, gateSetting(c.index, c.suggested), result), c.accepted);
        EXPECT_EQ(result.getUnsignedLong(), c.result);
        EXPECT_EQ(m_rig.stored(c.index).getUnsignedLong(), c.result);
    }
}

TEST_F(ZENTVQStateArbitratorCScan, WithNoGateActiveTheSearchForAViewGateEndsRefused)
{
    activate({});
    m_rig.store(gateSetting(gateIndexView1, 2));
    // A view gate has no none to fall back on, so a full round without an active gate leaves
    // nothing to offer and the stored 2 stays.
    EXPECT_FALSE(m_rig.suggest(Sphere::cScan, gateSetting(gateIndexView1, 3)));
    EXPECT_EQ(m_rig.stored(gateIndexView1).getUnsignedLong(), 2u);
    // Asked alone, it answers false and leaves the candidate as it was.
    ::ZENTVQStateArbitratorCScan arbitrator;
    ZENTVQSetting candidate = gateSetting(gateIndexView1, 3);
    EXPECT_FALSE(arbitrator.arbitrate(gateSetting(gateIndexView1, 3), candidate));
    EXPECT_EQ(candidate.getUnsignedLong(), 3u);
}

TEST_F(ZENTVQStateArbitratorCScan, ARelativeGateIsLeftAloneWhileTheCScanSuggestsAll)
{
    // Gate 0 is active, yet the last call yields none: upwards from 8 the search passes 3 to 7 and
    // meets none before it reaches 0.
    activate({ 0 });
    m_rig.store(gateSetting(relativeAmpIndexView2, 8));
    m_rig.store(ZENTVQSetting(instance, suggestAllInProgress, 28, true));
    ::ZENTVQStateArbitratorCScan arbitrator;
    ZENTVQSetting candidate = gateSetting(relativeAmpIndexView2, 3);
    EXPECT_FALSE(arbitrator.arbitrate(gateSetting(relativeAmpIndexView2, 3), candidate));
    EXPECT_EQ(candidate.getUnsignedLong(), 3u);
    EXPECT_FALSE(m_rig.suggest(Sphere::cScan, gateSetting(relativeAmpIndexView2, 3)));
    // Not so once the suggest-all is over.
    m_rig.store(ZENTVQSetting(instance, suggestAllInProgress, 28, false));
    EXPECT_TRUE(arbitrator.arbitrate(gateSetting(relativeAmpIndexView2, 3), candidate));
    EXPECT_EQ(candidate.getUnsignedLong(), none);
}

TEST_F(ZENTVQStateArbitratorCScan, LengthsInMillimetresForTheRatioOrInInchesBecomeWholeElementPitches)
{
    // The stored element pitch is 0.8 mm.
    ::ZENTVQStateArbitratorCScan arbitrator;
    ZENTVQSetting adjusted;
    // 2.0 mm is 2.5 pitches and goes up to three; 2.54 mm is 3.175 and goes down to three. 3 * 0.8
    // is not exactly 2.4 in binary, hence the comparison with tolerance.
    ASSERT_TRUE(arbitrator.arbitrate(ZENTVQSetting(instance, elementPitchRatio, 8, 2.0), adjusted));
    EXPECT_EQ(adjusted.getUnit(), 8);
    EXPECT_EQ(adjusted.getSettingIndex(), elementPitchRatio);
    EXPECT_DOUBLE_EQ(adjusted.getDouble(), 2.4);
    // 0.1 in is 2.54 mm, three pitches.
    ASSERT_TRUE(arbitrator.arbitrate(ZENTVQSetting(instance, pitchU, 41, 0.1), adjusted));
    EXPECT_EQ(adjusted.getUnit(), 8);
    EXPECT_EQ(adjusted.getSettingIndex(), pitchU);
    EXPECT_DOUBLE_EQ(adjusted.getDouble(), 2.4);
    // Millimetres of any other index are left alone.
    ZENTVQSetting untouched = ZENTVQSetting(instance, pitchU, 8, 2.0);
    EXPECT_FALSE(arbitrator.arbitrate(ZENTVQSetting(instance, pitchU, 8, 2.0), untouched));
    EXPECT_EQ(untouched.getDouble(), 2.0);
}

} // namespace

} // namespace WINVQ_TEST_FILE
