/*
 * Builds the sphere states of one test instance and connects each to its own negotiator. The
 * constructor registers the class rows, initialises the master, makes all requested states and
 * only then wires them, because wiring reads a state's index range and hands out its address. The
 * negotiators receive plain pointers, while the states, participants and arbitrators stay owned by
 * the sphere's SphereRoles entry. That is why the destructor resets the negotiators first.
 */
#include "RuleTestInstance.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateArbitratorCScan.h"
#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateParticipantAScan.h"
#include "ZENTVQStateParticipantBScan.h"
#include "ZENTVQStateParticipantCScan.h"
#include "ZENTVQStateParticipantColourMap.h"
#include "ZENTVQStateParticipantShared.h"
#include "ZENTVQStateParticipantTCG.h"
#include "ZENTVQStateParticipantTScan.h"

// Maps each class to itself, so the class factory yields the real implementations. A class that
// wire or connectSharedParticipant makes needs its row here before it is requested.
void RuleTestInstance::addRows()
{
    m_registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
    m_registry.add<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
    m_registry.add<ZENTVQStateParticipantAScan, ZENTVQStateParticipantAScan>();
    m_registry.add<ZENTVQStateParticipantBScan, ZENTVQStateParticipantBScan>();
    m_registry.add<ZENTVQStateParticipantColourMap, ZENTVQStateParticipantColourMap>();
    m_registry.add<ZENTVQStateParticipantShared, ZENTVQStateParticipantShared>();
    m_registry.add<ZENTVQStateParticipantCScan, ZENTVQStateParticipantCScan>();
    m_registry.add<ZENTVQStateParticipantTCG, ZENTVQStateParticipantTCG>();
    m_registry.add<ZENTVQStateParticipantTScan, ZENTVQStateParticipantTScan>();
    m_registry.add<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>();
    m_registry.add<ZENTVQStateArbitratorCScan, ZENTVQStateArbitratorCScan>();
    m_registry.add<ZENTVQStateArbitratorShared, ZENTVQStateArbitratorShared>();
}

void RuleTestInstance::makeState(Sphere sphere)
{
    std::unique_ptr<ZENTVQState>& state = roles(sphere).state;
    // There is no default case: a new Sphere value without a case would leave state null for the
    // calls after the switch. The m_spheres array must grow with the enum as well.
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
    case Sphere::tScan:
        state = std::make_unique<ZENTVQTScanState>();
        break;
    case Sphere::tcg:
        state = std::make_unique<ZENTVQTCGState>();
        break;
    }
    // The instance and master are set before init, the same order the catalogue fixture uses.
    state->setInstanceSphereIndex(m_instance);
    state->setMasterState(&m_master);
    state->init();
}

// Needs makeState to have run for this sphere, since the state is dereferenced at once. Whatever
// the sphere, the state ends up as suggester and ante recipient, and the test's proposer is
// connected last.
void RuleTestInstance::wire(Sphere sphere)
{
    SphereRoles& r = roles(sphere);
    ZENTVQState& s = *r.state;
    // The negotiator is held by its own pointer, not in the owned list, so that the destructor can
    // release it ahead of the roles it calls.
    r.negotiator.reset(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    ZENTVQStateNegotiator& n = *r.negotiator;
    n.setSphereInstanceIndex(m_instance);
    n.checkReady();
    n.setRange(s.getFirst(), s.getLast());
    // Connects the state's suggest to this negotiator; RuleTestInstance::suggest depends on it.
    n.addSuggester(&s);

    // Covers the state's whole index range and keeps a plain pointer in the roles for tests to
    // reach. Ownership stays with the owned list that make fills.
    auto boundsCheck = [&] {
        r.boundsCheck = make<ZENTVQStateParticipantBoundsCheck>(sphere);
        r.boundsCheck->addIndexRange(s.getFirst(), s.getLast());
        n.addParticipant(r.boundsCheck);
    };
    // Gives any arbitrator the state's full range before connecting it, so the callers below
    // differ only in class and order.
    auto arbitrator = [&](ZENTVQStateRangeArbitrator* made) {
        made->addIndexRange(s.getFirst(), s.getLast());
        n.addArbitrator(made);
    };
    // Participants in the order of connection; the rules of the spheres'
    // participants that are built elsewhere come as test stand-ins.
    switch (sphere) {
    case Sphere::shared:
        // The shared participant comes with connectSharedParticipant.
        boundsCheck();
        arbitrator(make<ZENTVQStateArbitratorBoundsCheck>(sphere));
        arbitrator(make<ZENTVQStateArbitratorShared>(sphere));
        break;
    case Sphere::aScan:
        // Connected before the bounds check, so the bounds check is asked first. The B-scan does
        // the same; for the C-scan, colour map, T-scan and TCG the order is reversed and their own
        // participant is asked first.
        n.addParticipant(make<ZENTVQStateParticipantAScan>(sphere));
        boundsCheck();
        arbitrator(make<ZENTVQStateArbitratorBoundsCheck>(sphere));
        break;
    case Sphere::bScan: {
        auto* bScan = make<ZENTVQStateParticipantBScan>(sphere);
        bScan->setState(&s);
        n.addParticipant(bScan);
        boundsCheck();
        arbitrator(make<ZENTVQStateArbitratorBoundsCheck>(sphere));
        break;
    }
    case Sphere::gates:
        boundsCheck();
        arbitrator(make<ZENTVQStateArbitratorBoundsCheck>(sphere));
        break;
    case Sphere::cScan: {
        boundsCheck();
        auto* cScan = make<ZENTVQStateParticipantCScan>(sphere);
        cScan->setState(&s);
        n.addParticipant(cScan);
        // The same object is participant and proposer, so it can vote on a setting and also put
        // forward further ones through this negotiator.
        n.addProposer(cScan);
        arbitrator(make<ZENTVQStateArbitratorBoundsCheck>(sphere));
        arbitrator(make<ZENTVQStateArbitratorCScan>(sphere));
        break;
    }
    case Sphere::colourMap: {
        boundsCheck();
        auto* colourMap = make<ZENTVQStateParticipantColourMap>(sphere);
        colourMap->setState(&s);
        n.addParticipant(colourMap);
        n.addProposer(colourMap);
        arbitrator(make<ZENTVQStateArbitratorBoundsCheck>(sphere));
        break;
    }
    case Sphere::tScan: {
        boundsCheck();
        auto* tScan = make<ZENTVQStateParticipantTScan>(sphere);
        tScan->setState(&s);
        n.addParticipant(tScan);
        n.addProposer(tScan);
        arbitrator(make<ZENTVQStateArbitratorBoundsCheck>(sphere));
        break;
    }
    case Sphere::tcg: {
        boundsCheck();
        auto* tcg = make<ZENTVQStateParticipantTCG>(sphere);
        tcg->setState(&s);
        n.addParticipant(tcg);
        // Unlike the other participants here, this one is connected as a suggester, so its own
        // follow-up settings take the suggestion path and not the proposal path.
        n.addSuggester(tcg);
        arbitrator(make<ZENTVQStateArbitratorBoundsCheck>(sphere));
        break;
    }
    }

    // The state receives the committed settings and stores them, which is what stored() later
    // reads back.
    n.setAnteRecipient(&s);
    n.addProposer(&r.proposer);
}

// Needs the shared sphere to have been wired, because its negotiator is dereferenced. Each call
// makes and connects another participant, so call it once per instance. The returned reference
// stays valid as long as the instance, which owns the object.
ZENTVQStateParticipantShared& RuleTestInstance::connectSharedParticipant()
{
    auto* shared = make<ZENTVQStateParticipantShared>(Sphere::shared);
    negotiator(Sphere::shared).addParticipant(shared);
    negotiator(Sphere::shared).addProposer(shared);
    return *shared;
}
