// The gate recipient keeps the gate velocities at the default material
// velocity while the lock is on.
#include "ZENTVQStateRecipientGate.h"
#include "RuleTestInstance.h"
#include "ZENTVQGatesSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;

constexpr std::int32_t instance = 85;
constexpr std::int32_t lockAll = ZENTVQStateRecipientGate::lockAllVelocityIndex;
constexpr std::int32_t defaultVelocity = ZENTVQStateRecipientGate::defaultVelocityIndex;

std::int32_t velocityIndex(std::int32_t gate)
{
    return ZENTVQGatesSettings::gateSettingIndex(gate, ZENTVQGatesSettings::velocity);
}

// The recipient on the gates negotiator, as the gates sphere connects it;
// a stand-in records every gate velocity mediated (gate, m/s) and refuses
// gate refusedGate's.
class ZENTVQStateRecipientGate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZENTVQStateNegotiator& negotiator = m_rig.negotiator(Sphere::gates);
        // The same object takes two roles: as a recipient it learns of changes to the lock and the
        // default velocity, and as a proposer it puts forward the gate velocities that follow from
        // them.
        negotiator.addRecipient(&m_recipient);
        negotiator.addProposer(&m_recipient);
        for (std::int32_t gate = 0; gate < 8; ++gate) {
            // The loop variable is gone by the time the action runs, so gate is captured by value.
            // m_refusedGate is read through this at each call, which lets a test set it after
            // SetUp.
            m_rig.addStandIn(Sphere::gates, { velocityIndex(gate) }, [this, gate](const ZENTVQSetting& s) {
                EXPECT_EQ(s.getUnit(), 9);
                // Recorded before the verdict, so a refused velocity appears in m_velocities too.
                m_velocities.emplace_back(gate, s.getDouble());
                return gate != m_refusedGate;
            });
        }
    }

    bool propose(const ZENTVQSetting& s) { return m_rig.propose(Sphere::gates, s); }
    bool setLock(bool on) { return propose(ZENTVQSetting(instance, lockAll, 1, on)); }
    bool setDefaultVelocity(double metresPerSecond)
    {
        return propose(ZENTVQSetting(instance, defaultVelocity, 9, metresPerSecond));
    }
    double storedVelocity(std::int32_t gate) { return m_rig.stored(velocityIndex(gate)).getDouble(); }

    using Velocities = std::vector<std::pair<std::int32_t, double>>;
    // The expected record has gates 0 to 7 once each in ascending order, so comparing with it also
    // catches a repeated or misplaced proposal.
    static Velocities allGates(double metresPerSecond)
    {
        Velocities all;
        for (std::int32_t gate = 0; gate < 8; ++gate) {
            all.emplace_back(gate, metresPerSecond);
        }
        return all;
    }

    ::ZENTVQStateRecipientGate m_recipient;
    // Declared after m_recipient and therefore destroyed before it: the negotiator was given the
    // recipient's address, which must stay valid for as long as the rig exists.
    RuleTestInstance m_rig { instance, { Sphere::shared, Sphere::gates } };
    Velocities m_velocities;
    std::int32_t m_refusedGate = -1;
};

TEST_F(ZENTVQStateRecipientGate, SwitchingTheLockOnProposesTheDefaultVelocityToEveryGate)
{
    m_rig.store(ZENTVQSetting(instance, lockAll, 1, false));
    m_rig.store(ZENTVQSetting(instance, defaultVelocity, 9, 3210.0));
    for (std::int32_t gate = 0; gate < 8; ++gate) {
        m_rig.store(ZENTVQSetting(instance, velocityIndex(gate), 9, 2000.0 + gate));
    }
    ASSERT_TRUE(setLock(true));
    EXPECT_EQ(m_velocities, allGates(3210.0));
    for (std::int32_t gate = 0; gate < 8; ++gate) {
        EXPECT_EQ(storedVelocity(gate), 3210.0);
    }

    m_velocities.clear();
    ASSERT_TRUE(setLock(false));
    EXPECT_TRUE(m_velocities.empty()) << "switching it off proposes nothing";
}

TEST_F(ZENTVQStateRecipientGate, TheDefaultVelocityFollowsOnlyWhileTheLockIsOn)
{
    m_rig.store(ZENTVQSetting(instance, lockAll, 1, true));
    ASSERT_TRUE(setDefaultVelocity(4400.0));
    EXPECT_EQ(m_velocities, allGates(4400.0));

    m_rig.store(ZENTVQSetting(instance, lockAll, 1, false));
    m_velocities.clear();
    ASSERT_TRUE(setDefaultVelocity(5000.0));
    EXPECT_TRUE(m_velocities.empty());
    // Gate 4 keeps the 4400 it was given under the lock, although the default is now 5000.
    EXPECT_EQ(storedVelocity(4), 4400.0);
}

TEST_F(ZENTVQStateRecipientGate, AGateVelocitySetDirectlyIsNotCorrected)
{
    m_rig.store(ZENTVQSetting(instance, lockAll, 1, true));
    ASSERT_TRUE(propose(ZENTVQSetting(instance, velocityIndex(5), 9, 3333.0)));
    // The single entry shows that the recipient did not answer with a proposal of the default
    // velocity, even with the lock on.
    EXPECT_EQ(m_velocities, (Velocities { { 5, 3333.0 } }));
    EXPECT_EQ(storedVelocity(5), 3333.0);
}

TEST_F(ZENTVQStateRecipientGate, ARefusedGateVelocityDoesNotStopTheOthers)
{
    m_rig.store(ZENTVQSetting(instance, lockAll, 1, true));
    m_rig.store(ZENTVQSetting(instance, velocityIndex(3), 9, 1500.0));
    m_refusedGate = 3;
    // The default velocity is accepted although gate 3 turns it down, so a gate's refusal does not
    // undo the change that led to it. Gates 4 to 7 still follow and gate 3 keeps its 1500.
    ASSERT_TRUE(setDefaultVelocity(6000.0));
    EXPECT_EQ(m_velocities, allGates(6000.0));
    for (std::int32_t gate = 0; gate < 8; ++gate) {
        SCOPED_TRACE(gate);
        EXPECT_EQ(storedVelocity(gate), gate == 3 ? 1500.0 : 6000.0);
    }
    EXPECT_EQ(m_rig.stored(defaultVelocity).getDouble(), 6000.0);
}

} // namespace

} // namespace WINVQ_TEST_FILE
