#pragma once

// An instance of the state machine with the gates sphere's own rules wired
// as the gates sphere wires them: the gates participant after the bounds
// check and the gates arbitrator after the bounds-check arbitrator (so each
// is asked first), the participant's proposals going to the gates
// negotiator. The instance's software gating object is published in
// Gates.SoftwareGating, and window timers are the test timers. Gates 0 to 2
// are active, as the catalogue has them.

#include "RuleTestInstance.h"
#include "ZENTClassFactory.h"
#include "ZENTTestTimers.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQStateArbitratorGates.h"
#include "ZENTVQStateParticipantGates.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class GatesRulesInstance {
public:
    using Sphere = RuleTestInstance::Sphere;
    using Gate = ZENTVQGatesSettings::GateSetting;

    static constexpr std::int32_t softwareGating = 2608;

    explicit GatesRulesInstance(std::int32_t instance,
        std::initializer_list<Sphere> spheres = { Sphere::shared, Sphere::bScan, Sphere::gates, Sphere::cScan })
        : m_rig(instance, spheres)
    {
        ZENTTestRegistry& registry = m_rig.registry();
        WinVQTest::addTestTimerRows(registry);
        registry.add<ZENTVQStateParticipantGates, ZENTVQStateParticipantGates>();
        registry.add<ZENTVQStateArbitratorGates, ZENTVQStateArbitratorGates>();
        m_gating.setInstanceIndex(std::uint32_t(instance));
        m_gating.disableTimer();
        m_rig.store(ZENTVQSetting(instance, softwareGating, 1, &m_gating));

        ZENTVQStateNegotiator& negotiator = m_rig.negotiator(Sphere::gates);
        m_participant.reset(createFromClassFactory<ZENTVQStateParticipantGates>(globalClassFactory));
        m_participant->setState(&m_rig.state(Sphere::gates));
        negotiator.addParticipant(m_participant.get());
        negotiator.addProposer(m_participant.get());
        m_arbitrator.reset(createFromClassFactory<ZENTVQStateArbitratorGates>(globalClassFactory));
        m_arbitrator->addIndexRange(ZENTVQGatesState::block.first, ZENTVQGatesState::block.last);
        negotiator.addArbitrator(m_arbitrator.get());
    }

    RuleTestInstance& rig() { return m_rig; }
    std::int32_t getInstance() const { return m_rig.getInstance(); }
    ZENTVQStateParticipantGates& participant() { return *m_participant; }
    ZENTVQStateArbitratorGates& arbitrator() { return *m_arbitrator; }

    static std::int32_t index(std::uint32_t gate, Gate k)
    {
        return ZENTVQGatesSettings::gateSettingIndex(std::int32_t(gate), k);
    }
    ZENTVQSetting gateSetting(std::uint32_t gate, Gate k, std::uint32_t value) const
    {
        return ZENTVQSetting(getInstance(), index(gate, k), 1, value);
    }
    ZENTVQSetting activeSetting(std::uint32_t gate, bool active) const
    {
        return ZENTVQSetting(getInstance(), index(gate, Gate::isActive), 1, active);
    }

    // Stored directly (test set-up, no mediation).
    void setActive(std::uint32_t gate, bool active) { m_rig.store(activeSetting(gate, active)); }
    void setLink(std::uint32_t gate, Gate k, std::uint32_t value) { m_rig.store(gateSetting(gate, k, value)); }
    std::uint32_t storedGate(std::uint32_t gate, Gate k) const
    {
        return m_rig.stored(index(gate, k)).getUnsignedLong();
    }

    // Through the gates negotiator: proposed (no arbitration) or suggested.
    bool propose(const ZENTVQSetting& setting) { return m_rig.propose(Sphere::gates, setting); }
    bool suggest(const ZENTVQSetting& setting, ZENTVQSetting& result)
    {
        return m_rig.suggest(Sphere::gates, setting, result);
    }

private:
    // The rig, whose negotiators call the roles, goes first.
    ZENTVQSoftwareGating m_gating;
    std::unique_ptr<ZENTVQStateParticipantGates> m_participant;
    std::unique_ptr<ZENTVQStateArbitratorGates> m_arbitrator;
    RuleTestInstance m_rig;
};
