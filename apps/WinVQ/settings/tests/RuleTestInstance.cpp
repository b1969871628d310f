#include "RuleTestInstance.h"

void RuleTestInstance::addRows()
{
    m_registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
    m_registry.add<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
}

void RuleTestInstance::makeState(Sphere sphere)
{
    std::unique_ptr<ZENTVQState>& state = roles(sphere).state;
    switch (sphere) {
    case Sphere::shared:
        state = std::make_unique<ZENTVQSharedState>();
        break;
    case Sphere::aScan:
        state = std::make_unique<ZENTVQAScanState>();
        break;
    case Sphere::bScan:
        state = std::make_unique<ZENTVQBScanState>();
        break;
    case Sphere::gates:
        state = std::make_unique<ZENTVQGatesState>();
        break;
    case Sphere::cScan:
        state = std::make_unique<ZENTVQCScanState>();
        break;
    case Sphere::colourMap:
        state = std::make_unique<ZENTVQColourMapState>();
        break;
    }
    state->setInstanceSphereIndex(m_instance);
    state->setMasterState(&m_master);
    state->init();
}

void RuleTestInstance::wire(Sphere sphere)
{
    SphereRoles& r = roles(sphere);
    ZENTVQState& s = *r.state;
    r.negotiator.reset(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    ZENTVQStateNegotiator& n = *r.negotiator;
    n.setSphereInstanceIndex(m_instance);
    n.checkReady();
    n.setRange(s.getFirst(), s.getLast());
    n.addSuggester(&s);

    auto boundsCheck = [&] {
        r.boundsCheck = make<ZENTVQStateParticipantBoundsCheck>(sphere);
        r.boundsCheck->addIndexRange(s.getFirst(), s.getLast());
        n.addParticipant(r.boundsCheck);
    };
    switch (sphere) {
    case Sphere::shared:
    case Sphere::cScan:
    case Sphere::colourMap:
        boundsCheck();
        break;
    case Sphere::aScan:
    case Sphere::bScan:
    case Sphere::gates:
        boundsCheck();
        break;
    }

    n.setAnteRecipient(&s);
    n.addProposer(&r.proposer);
}
