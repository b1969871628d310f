// The gates arbitrator: a refused trigger or end-by gate moves from the
// stored gate to the next usable one, in the direction of the change.
#include "ZENTVQStateArbitratorGates.h"
#include "GatesRulesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using Gate = GatesRulesInstance::Gate;

constexpr std::int32_t instance = 84;

// Gates 0, 1, 2 and 5 active; gate 1 is triggered by gate 2.
class ZENTVQStateArbitratorGates : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_gates.setActive(5, true);
        m_gates.setLink(1, Gate::triggeredByIndex, 2);
    }

    // The arbitrator's answer for setting k of gate, stored as stored and
    // suggested as suggested: the gate it adjusts to, or -1 for none.
    std::int64_t arbitrate(std::uint32_t gate, Gate k, std::uint32_t stored, std::uint32_t suggested)
    {
        m_gates.setLink(gate, k, stored);
        const ZENTVQSetting suggestion = m_gates.gateSetting(gate, k, suggested);
        ZENTVQSetting adjusted = suggestion;
        if (!m_gates.arbitrator().arbitrate(suggestion, adjusted)) {
            return -1;
        }
        EXPECT_EQ(adjusted.getInstanceIndex(), instance);
        EXPECT_EQ(adjusted.getSettingIndex(), suggestion.getSettingIndex());
        EXPECT_EQ(adjusted.getUnit(), 1);
        return adjusted.getUnsignedLong();
    }

    GatesRulesInstance m_gates { instance };
};

TEST_F(ZENTVQStateArbitratorGates, ATriggerGateStepsFromTheStoredGateToTheNextUsableOne)
{
    struct Case {
        std::uint32_t gate;
        std::uint32_t stored;
        std::uint32_t suggested;
        std::int64_t adjusted;
    };
    const Case cases[] = {
        { 4, 1, 3, 2 }, // up from 1: gate 2 is active
        { 4, 2, 3, 5 }, // 3 and 4 are not
        { 4, 5, 6, 8 }, // past gate 7: none
        { 4, 5, 3, 2 }, // down from 5
        { 4, 2, 1, 1 },
        { 4, 1, 0, 0 }, // gate 0 may trigger
        { 4, 0, 0, 8 }, // a step down from gate 0: none
        { 4, 0, 0xFFFFFFFFu, 8 }, // below 0 is down too
        { 4, 8, 0, 0 }, // from none up to gate 0
        { 4, 8, 6, 5 }, // from none down
        { 2, 0, 3, 5 }, // gate 1 (triggered by 2) and gate 2 itself would loop
        { 2, 5, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gate " << c.gate << " from " << c.stored << " to " << c.suggested);
        EXPECT_EQ(arbitrate(c.gate, Gate::triggeredByIndex, c.stored, c.suggested), c.adjusted);
    }
}

TEST_F(ZENTVQStateArbitratorGates, AnEndByGateIsNeverTheInterfaceGate)
{
    EXPECT_EQ(arbitrate(3, Gate::endBy, 1, 0), 8);
    EXPECT_EQ(arbitrate(3, Gate::endBy, 8, 0), 1);
    EXPECT_EQ(arbitrate(3, Gate::endBy, 2, 1), 1);
    // Gate 2 ends at gate 1 only if gate 1 does not wait for gate 2.
    EXPECT_EQ(arbitrate(2, Gate::endBy, 8, 0), 5);
}

TEST_F(ZENTVQStateArbitratorGates, OtherSettingsAreLeftAlone)
{
    for (Gate k : { Gate::isActive, Gate::velocity, Gate::start, Gate::width, Gate::end }) {
        SCOPED_TRACE(int(k));
        const ZENTVQSetting suggestion = m_gates.gateSetting(3, k, 1);
        ZENTVQSetting adjusted = suggestion;
        EXPECT_FALSE(m_gates.arbitrator().arbitrate(suggestion, adjusted));
    }
    const ZENTVQSetting activeIndex(instance, 2593, 1, 9u);
    ZENTVQSetting adjusted(instance, 2593, 1, 3u);
    EXPECT_FALSE(m_gates.arbitrator().arbitrate(activeIndex, adjusted));
    EXPECT_EQ(adjusted.getUnsignedLong(), 3u) << "untouched";
}

TEST_F(ZENTVQStateArbitratorGates, WithoutASoftwareGatingObjectOnlyNoneIsOffered)
{
    m_gates.rig().store(
        ZENTVQSetting(instance, GatesRulesInstance::softwareGating, 1, static_cast<ZENTVQSoftwareGating*>(nullptr)));
    EXPECT_EQ(arbitrate(4, Gate::triggeredByIndex, 1, 3), 8);
}

TEST_F(ZENTVQStateArbitratorGates, ASuggestedInactiveTriggerGateEndsAtAnActiveOne)
{
    // Refused by the participant (gate 3 is not active), moved down from
    // none by the arbitrator (past the inactive gates 7 and 6), accepted at
    // gate 5.
    ZENTVQSetting result;
    EXPECT_TRUE(m_gates.suggest(m_gates.gateSetting(4, Gate::triggeredByIndex, 3), result));
    EXPECT_EQ(result.getUnsignedLong(), 5u);
    EXPECT_EQ(m_gates.storedGate(4, Gate::triggeredByIndex), 5u);
    // From gate 5 up to the inactive gate 6: past gate 7 to none.
    EXPECT_TRUE(m_gates.suggest(m_gates.gateSetting(4, Gate::triggeredByIndex, 6), result));
    EXPECT_EQ(m_gates.storedGate(4, Gate::triggeredByIndex), 8u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
