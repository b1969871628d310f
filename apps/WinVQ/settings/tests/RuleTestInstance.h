#pragma once

// One instance of the state machine for the tests of the participants and
// arbitrators: the master with the real catalogues, the sphere states a
// test asks for, and each state's negotiator wired as its sphere wires it.
// The participants and arbitrators are made through the class factory from
// a test registry holding their rows, in the sphere's order: the
// participant connected later is asked earlier, and the bounds-check
// arbitrator is connected before the sphere's own, so the sphere's own is
// asked first.
//
// A test reaches each sphere's state, negotiator and roles, proposes
// through a proposer connected to the sphere's negotiator (no arbitration)
// or suggests through the state (negotiation with the arbitrators), and may
// add a stand-in for a rule of a participant that is built elsewhere
// (addStandIn: asked before the sphere's own participants).
//
// The shared sphere's own participant is connected only on request
// (connectSharedParticipant, before any stand-in of the shared sphere), so
// that the tests of the other rules may propose shared values that it would
// refuse.

#include "MediationTestRoles.h"
#include "SettingsTestStates.h"
#include "SphereStateTestMaster.h"
#include "ZENTClassFactory.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantShared.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class RuleTestInstance {
public:
    // tScan and tcg are not among allSpheres: a test asks for them.
    enum class Sphere { shared, aScan, bScan, gates, cScan, colourMap, tScan, tcg };

    static constexpr std::initializer_list<Sphere> allSpheres
        = { Sphere::shared, Sphere::aScan, Sphere::bScan, Sphere::gates, Sphere::cScan, Sphere::colourMap };

    // One sphere: its state, its negotiator, the roles it owns and a
    // proposer of the test's.
    struct SphereRoles {
        std::unique_ptr<ZENTVQState> state;
        std::unique_ptr<ZENTVQStateNegotiator> negotiator;
        std::vector<std::unique_ptr<ZENTObject>> owned;
        std::vector<std::unique_ptr<ZENTGroupParticipant<ZENTVQSetting>>> standIns;
        ZENTVQStateProposer proposer;
        ZENTVQStateParticipantBoundsCheck* boundsCheck = nullptr;
    };

    explicit RuleTestInstance(std::int32_t instance, std::initializer_list<Sphere> spheres = allSpheres,
        std::function<void(SphereStateTestMaster&)> own = {})
        : m_instance(instance)
        , m_master(instance, std::move(own))
    {
        addRows();
        m_master.init();
        for (Sphere sphere : spheres) {
            makeState(sphere);
        }
        for (Sphere sphere : spheres) {
            wire(sphere);
        }
    }

    ~RuleTestInstance()
    {
        EXPECT_FALSE(ZENTVQStateNegotiator::getIsMediating());
        EXPECT_EQ(ZENTVQStateNegotiator::getPendingCount(), 0u);
        EXPECT_EQ(ZENTVQStateNegotiator::getTemporaryCount(), 0u);
        // The negotiators go before the roles and states they call.
        for (SphereRoles& roles : m_spheres) {
            roles.negotiator.reset();
        }
    }

    std::int32_t getInstance() const { return m_instance; }
    SphereRoles& roles(Sphere sphere) { return m_spheres[std::size_t(sphere)]; }
    ZENTVQState& state(Sphere sphere) { return *roles(sphere).state; }
    ZENTVQStateNegotiator& negotiator(Sphere sphere) { return *roles(sphere).negotiator; }

    // A role the sphere made, by its class.
    template <typename T> T* role(Sphere sphere)
    {
        for (const std::unique_ptr<ZENTObject>& object : roles(sphere).owned) {
            if (T* found = dynamic_cast<T*>(object.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // Makes the shared participant and connects it, after the bounds check,
    // as the shared sphere does.
    ZENTVQStateParticipantShared& connectSharedParticipant();

    // Mediation without arbitration, as a participant's proposal.
    bool propose(Sphere sphere, const ZENTVQSetting& setting) { return roles(sphere).proposer.propose(setting); }
    // Negotiation, as a widget's suggestion; result receives what was
    // accepted.
    bool suggest(Sphere sphere, const ZENTVQSetting& setting, ZENTVQSetting& result)
    {
        return state(sphere).suggest(setting, result);
    }
    bool suggest(Sphere sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return suggest(sphere, setting, result);
    }

    // A stand-in participant over indices, asked before the sphere's own.
    TestParticipant& addStandIn(
        Sphere sphere, std::initializer_list<ZENTVQSettingIndex> indices, TestParticipant::Action action)
    {
        auto participant = std::make_unique<TestParticipant>(m_journal, "standIn", indices);
        participant->setAction(std::move(action));
        TestParticipant& added = *participant;
        negotiator(sphere).addParticipant(participant.get());
        roles(sphere).standIns.push_back(std::move(participant));
        return added;
    }

    // Stores a value, minimum or maximum setting directly (test set-up, no
    // mediation), in the sphere state holding its index.
    void store(const ZENTVQSetting& setting)
    {
        ZENTVQSetting(m_instance).findState(setting.getSettingIndex())->setSetting(setting);
    }
    // The stored setting of an index, wherever it lies in the instance.
    ZENTVQSetting stored(std::int32_t index) const { return ZENTVQSetting(m_instance).getCurrentSetting(index); }

    Journal& journal() { return m_journal; }
    // The test registry, for the rows of roles built in other folders.
    ZENTTestRegistry& registry() { return m_registry; }

private:
    void addRows();
    void makeState(Sphere sphere);
    void wire(Sphere sphere);

    template <typename T> T* make(Sphere sphere)
    {
        T* object = createFromClassFactory<T>(globalClassFactory);
        roles(sphere).owned.emplace_back(object);
        return object;
    }

    std::int32_t m_instance;
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
    Journal m_journal;
    SphereStateTestMaster m_master;
    SphereRoles m_spheres[8];
};
