#include "ZENTVQStateParticipantColourMap.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"
#include "ZENTVQStateParticipantExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;
using Proposals = std::vector<std::pair<std::int32_t, double>>;

constexpr std::int32_t instance = 65;

constexpr std::int32_t activeIndex = 68014; // ColourMap.ActiveIndex
constexpr std::int32_t pan = 68020; // ColourMap.Pan, unit 40 ("cmPan")
constexpr std::int32_t suggestAllInProgress = 68021; // ColourMap.SuggestAllInProgress
// The same offset leads from a value to its bounds: index + 642 holds the lower bound and index +
// 2 x 642 the upper one.
constexpr std::int32_t valueCount = 642; // values of the colour-map block
// View v's thresholds (percent, unit 20).
constexpr std::int32_t low(std::int32_t view)
{
    // Each view takes six indices, so view 0 has its low threshold at 68063 and view 1 at 68069.
    return 68062 + 6 * view + 1;
}
constexpr std::int32_t high(std::int32_t view)
{
    // One above the low threshold of the same view: 68064 for view 0 and 68070 for view 1.
    return 68062 + 6 * view + 2;
}

ZENTVQSetting percent(std::int32_t index, double value)
{
    return ZENTVQSetting(instance, index, 20, value);
}
ZENTVQSetting panAt(double value)
{
    return ZENTVQSetting(instance, pan, 40, value);
}

// A colour-map sphere whose active view 0 has the thresholds 40 and 60, the
// high one bounded by 0 and 100, and the pan at 50. A stand-in records, in
// order, every threshold and pan mediated, and may refuse one.
class ZENTVQStateParticipantColourMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rig.store(percent(low(0), 40.0));
        m_rig.store(percent(high(0), 60.0));
        // The bounds of the high threshold sit at 68064 + 642 = 68706 and 68064 + 1284 = 69348.
        // The upper one, 100, is what limits how far the pan can go in these tests.
        m_rig.store(percent(high(0) + valueCount, 0.0));
        m_rig.store(percent(high(0) + 2 * valueCount, 100.0));
        m_rig.store(panAt(50.0));
        m_rig.addStandIn(
            Sphere::colourMap, { pan, activeIndex, low(0), high(0), low(1), high(1) }, [this](const ZENTVQSetting& s) {
                // The active index is accepted without being recorded, as it is an unsigned index
                // and not a percentage; the expected lists therefore leave it out.
                if (s.getSettingIndex() == activeIndex) {
                    return true;
                }
                m_proposals.emplace_back(s.getSettingIndex(), s.getDouble());
                // Index and value must both match exactly, so one step of a nested chain can be
                // refused while the others pass.
                return !(s.getSettingIndex() == m_refused.first && s.getDouble() == m_refused.second);
            });
    }

    bool propose(const ZENTVQSetting& s) { return m_rig.propose(Sphere::colourMap, s); }
    double stored(std::int32_t index) const { return m_rig.stored(index).getDouble(); }
    ::ZENTVQStateParticipantColourMap& participant()
    {
        return *m_rig.role<::ZENTVQStateParticipantColourMap>(Sphere::colourMap);
    }

    RuleTestInstance m_rig { instance, { Sphere::colourMap } };
    Proposals m_proposals;
    std::pair<std::int32_t, double> m_refused { 0, 0.0 };
};

TEST_F(ZENTVQStateParticipantColourMap, MovingThePanMovesBothThresholdsKeepingLowAtMostHigh)
{
    ZENTLogEntryCapture capture;
    EXPECT_TRUE(propose(panAt(70.0)));
    // The window is 20 wide, so each threshold lies 10 from the pan: 70 gives 60 and 80. The new
    // low equals the old high of 60, which is allowed, so low can go first. The nested thresholds
    // do not propose the pan in turn.
    EXPECT_EQ(m_proposals, (Proposals { { pan, 70.0 }, { low(0), 60.0 }, { high(0), 80.0 } }));
    EXPECT_EQ(stored(low(0)), 60.0);
    EXPECT_EQ(stored(high(0)), 80.0);
    EXPECT_EQ(stored(pan), 70.0);

    // 75 puts the new low threshold above the old high one: high goes first.
    m_rig.store(percent(low(0), 40.0));
    // The pan stays at 70 while the thresholds return to 40 and 60. A mere shift by 75 - 70 = 5
    // would give 45 and 65, so the expected 65 and 85 show that the window is centred on the new
    // pan.
    m_rig.store(percent(high(0), 60.0));
    m_proposals.clear();
    EXPECT_TRUE(propose(panAt(75.0)));
    EXPECT_EQ(m_proposals, (Proposals { { pan, 75.0 }, { high(0), 85.0 }, { low(0), 65.0 } }));
    EXPECT_EQ(stored(low(0)), 65.0);
    EXPECT_EQ(stored(high(0)), 85.0);
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    EXPECT_FALSE(participant().getIsBusy());
}

TEST_F(ZENTVQStateParticipantColourMap, APanThatPushesTheWindowOutOfRangeIsRefused)
{
    ZENTLogEntryCapture capture;
    EXPECT_FALSE(propose(panAt(95.0)));
    // The high threshold would be 95 + 10 = 105, above its bound of 100. This is found before
    // either threshold is proposed, so the pan stands alone in the list.
    EXPECT_EQ(m_proposals, (Proposals { { pan, 95.0 } }));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"ParticipantColourMap rejected pan 95.0cmPan squashing at end of range\n" },
            { 6u, u"ParticipantColourMap rejected pan 95.0cmPan\n" } }));
    EXPECT_EQ(stored(pan), 50.0);
    EXPECT_EQ(stored(low(0)), 40.0);
    EXPECT_EQ(stored(high(0)), 60.0);
    EXPECT_FALSE(participant().getIsBusy());
}

TEST_F(ZENTVQStateParticipantColourMap, ARefusedThresholdRefusesThePan)
{
    // Low goes first and is accepted at 60; the refusal of high at 80 comes after it, so there is
    // a change to undo.
    m_refused = { high(0), 80.0 };
    ZENTLogEntryCapture capture;
    EXPECT_FALSE(propose(panAt(70.0)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"ParticipantColourMap rejected pan 70.0cmPan propose high failed\n" },
            { 6u, u"ParticipantColourMap rejected pan 70.0cmPan\n" } }));
    // The whole mediation is discarded, the low threshold with it.
    EXPECT_EQ(stored(low(0)), 40.0);
    EXPECT_EQ(stored(pan), 50.0);
    EXPECT_FALSE(participant().getIsBusy());
}

TEST_F(ZENTVQStateParticipantColourMap, ChangingAThresholdOrTheActiveViewCentresThePan)
{
    EXPECT_TRUE(propose(percent(low(0), 50.0)));
    // The pan becomes the middle of the thresholds, (50 + 60) / 2 = 55, and that nested pan does
    // not move the thresholds in turn.
    EXPECT_EQ(m_proposals, (Proposals { { low(0), 50.0 }, { pan, 55.0 } }));
    EXPECT_EQ(stored(pan), 55.0);
    // Equal thresholds are allowed.
    EXPECT_TRUE(propose(percent(high(0), 50.0)));
    EXPECT_EQ(stored(pan), 50.0);

    m_rig.store(percent(low(1), 10.0));
    m_rig.store(percent(high(1), 30.0));
    m_proposals.clear();
    EXPECT_TRUE(propose(ZENTVQSetting(instance, activeIndex, 1, 1u)));
    // The thresholds of the proposed view count, not those of the stored one: (10 + 30) / 2 = 20,
    // while view 0 would have given 50.
    EXPECT_EQ(m_proposals, (Proposals { { pan, 20.0 } }));
    EXPECT_EQ(stored(pan), 20.0);
}

TEST_F(ZENTVQStateParticipantColourMap, ALowThresholdAboveTheHighOneIsRefusedAtLevelFive)
{
    ZENTLogEntryCapture capture;
    EXPECT_FALSE(propose(percent(low(0), 70.0)));
    // The first refusal left the low threshold at 40, and that is what 30 is compared with.
    EXPECT_FALSE(propose(percent(high(0), 30.0)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries {
            { 5u, u"ParticipantColourMap rejected low threshold of 70.000000 because of high threshold 60.000000\n" },
            { 5u,
                u"ParticipantColourMap rejected high threshold of 30.000000 because of low threshold 40.000000\n" } }));
    EXPECT_EQ(stored(low(0)), 40.0);
    EXPECT_EQ(stored(high(0)), 60.0);
}

TEST_F(ZENTVQStateParticipantColourMap, ARefusedCentringRefusesTheThreshold)
{
    // The midpoint of 50 and 60 is 55, so this refuses exactly the pan that the low threshold
    // brings along.
    m_refused = { pan, 55.0 };
    ZENTLogEntryCapture capture;
    EXPECT_FALSE(propose(percent(low(0), 50.0)));
    // Both entries show the proposed threshold, 50.0%, not the pan of 55 that was refused.
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"ParticipantColourMap rejected pan 50.0% propose pan failed\n" },
            { 6u, u"ParticipantColourMap rejected indi pan 50.0%\n" } }));
    EXPECT_EQ(stored(low(0)), 40.0);
}

TEST_F(ZENTVQStateParticipantColourMap, DuringASuggestAllThePanProposesNothing)
{
    m_rig.store(ZENTVQSetting(instance, suggestAllInProgress, 28, true));
    // Without the flag this pan is refused, as its window would reach 105; here it is accepted and
    // the window stays where it was.
    EXPECT_TRUE(propose(panAt(95.0)));
    EXPECT_EQ(m_proposals, (Proposals { { pan, 95.0 } }));
    EXPECT_EQ(stored(low(0)), 40.0);
    EXPECT_EQ(stored(high(0)), 60.0);
}

TEST_F(ZENTVQStateParticipantColourMap, AnExceptionInANestedProposalLeavesItNotBusy)
{
    // The reference is kept so that the action can be replaced later in the test. The lambda
    // states its bool result because its body only throws and would otherwise be deduced to return
    // void.
    TestParticipant& thrower = m_rig.addStandIn(
        Sphere::colourMap, { low(0) }, [](const ZENTVQSetting&) -> bool { throw new ZENTExceptionValueInvalidType; });
    EXPECT_ZENT_THROW(propose(panAt(70.0)), ZENTExceptionValueInvalidType);
    // A busy state left behind by the exception would keep the pan from moving the thresholds in
    // later proposals.
    EXPECT_FALSE(participant().getIsBusy());
    // Its pan rule works again: the next pan moves the thresholds.
    thrower.setAction([](const ZENTVQSetting&) { return true; });
    m_proposals.clear();
    EXPECT_TRUE(propose(panAt(70.0)));
    EXPECT_EQ(m_proposals, (Proposals { { pan, 70.0 }, { low(0), 60.0 }, { high(0), 80.0 } }));
}

TEST_F(ZENTVQStateParticipantColourMap, WithoutItsStateItThrows)
{
    ::ZENTVQStateParticipantColourMap alone;
    // 1926 is 3 x 642: the values, their lower bounds and their upper bounds.
    EXPECT_EQ(alone.getIndices().getSize(), 1926u);
    EXPECT_ZENT_THROW(alone.participate(panAt(10.0)), ZENTExceptionVQStateParticapantColourMapMissingState);
}

} // namespace

} // namespace WINVQ_TEST_FILE
