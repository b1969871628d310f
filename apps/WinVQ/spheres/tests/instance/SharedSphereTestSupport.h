#pragma once

// The shared settings sphere's tests: a shared sphere made for instance 3
// over a master state of its own, wired as the instance's builder wires one,
// in the started program of the instance tests; boards that stand in for
// the vendor's card in the roles a live board takes; a sphere that notes
// the work its triggers ask for.

#include "InstanceSphereTestSupport.h"

#include "ZENTVQSharedSphere.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SharedSphereTest {

using namespace InstanceSphereTest;

inline constexpr std::int32_t sphereInstance = 3;
inline constexpr std::int32_t indexGain = 172;
inline constexpr std::int32_t instanceGain = 69983;
inline constexpr std::int32_t unitDecibels = 10;
inline constexpr std::int32_t unitMessage = 28;

// A stored number, whatever its type.
inline double storedIn(std::int32_t instance, std::int32_t index)
{
    const ZENTVQSetting setting = ZENTVQSetting(instance).getCurrentSetting(index);
    switch (setting.getType()) {
    case ZENTValue::typeDouble:
        return setting.getDouble();
    case ZENTValue::typeBool:
        return setting.getBool() ? 1.0 : 0.0;
    case ZENTValue::typeUnsigned:
        return double(setting.getUnsignedLong());
    default:
        return double(setting.getAsLong());
    }
}

// A board in every role a live board takes in the shared block: it votes on
// each shared setting (refusing the one in veto), is told of each commit,
// and can propose settings.
class MediatingBoard : public RecordingBoard,
                       public ZENTVQStateParticipant,
                       public ZENTVQStateRecipient,
                       public ZENTVQStateProposer {
public:
    MediatingBoard()
        : m_indices(std::uint32_t(::ZENTVQSharedSphere::lastIndex))
    {
        for (std::int32_t i = 0; i < ::ZENTVQSharedSphere::lastIndex; ++i) {
            m_indices[std::uint32_t(i)] = ::ZENTVQSharedSphere::firstIndex + i;
        }
    }
    bool participate(const ZENTVQSetting& setting) override
    {
        voted.push_back(setting.getSettingIndex());
        return setting.getSettingIndex() != veto;
    }
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }
    void accept(const ZENTVQSetting& setting) override { told.push_back(setting.getSettingIndex()); }
    bool votedOn(std::int32_t index) const { return contains(voted, index); }
    bool wasTold(std::int32_t index) const { return contains(told, index); }
    void forget()
    {
        voted.clear();
        told.clear();
    }

    std::vector<std::int32_t> voted;
    std::vector<std::int32_t> told;
    std::int32_t veto = -1;

private:
    static bool contains(const std::vector<std::int32_t>& list, std::int32_t index)
    {
        for (std::int32_t i : list) {
            if (i == index) {
                return true;
            }
        }
        return false;
    }
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};

// A board that only follows commits.
class ListeningBoard : public RecordingBoard, public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override { told.push_back(setting.getSettingIndex()); }
    std::vector<std::int32_t> told;
};

// The shared sphere, noting the work its triggers ask for and failing it
// when told to; its own quick normalisation runs when asked (the file
// transfer comes with its own item).
class TriggerSpySphere : public ::ZENTVQSharedSphere {
public:
    void quickNormalise() override
    {
        calls.push_back("quickNormalise");
        if (quickNormaliseFails) {
            throw new ZENTExceptionVQSphereMissingControl;
        }
        if (runsQuickNormalisation) {
            ::ZENTVQSharedSphere::quickNormalise();
        }
    }
    void importFile(bool merge, bool flag) override
    {
        calls.push_back(std::string("importFile ") + (merge ? "merge" : "whole") + (flag ? " flag" : ""));
        if (importFails) {
            throw new ZENTExceptionVQSphereMissingControlDialog;
        }
    }
    void saveFile(bool scans) override { calls.push_back(scans ? "saveFile scans" : "saveFile settings"); }

    std::vector<std::string> calls;
    bool quickNormaliseFails = false;
    bool runsQuickNormalisation = false;
    bool importFails = false;
};

class SharedSphereFixture : public Fixture {
protected:
    void TearDown() override
    {
        m_sphere.reset();
        m_master.reset();
        Fixture::TearDown();
    }

    // A shared sphere wired as the builder wires one, for instance 3.
    TriggerSpySphere& makeSphere(ZENTGenericDataSource* source)
    {
        m_master.reset(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
        m_master->setInstanceSphereIndex(sphereInstance);
        m_master->init();
        m_sphere = std::make_unique<TriggerSpySphere>();
        m_sphere->setMainWindow(m_application->getMainWindow());
        m_sphere->setDataSource(source);
        m_sphere->setMasterState(m_master.get());
        m_sphere->setInstanceSphereIndex(sphereInstance);
        m_sphere->init();
        return *m_sphere;
    }

    bool negotiate(const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return m_sphere->getNegotiator()->negotiate(setting, result);
    }
    bool negotiateGain(double decibels)
    {
        return negotiate(ZENTVQSetting(sphereInstance, indexGain, unitDecibels, decibels));
    }
    static double stored(std::int32_t instance, std::int32_t index) { return storedIn(instance, index); }

    // Declared first: the boards outlive the sphere, as a card outlives its
    // instance.
    MediatingBoard m_board;
    ListeningBoard m_listener;
    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<TriggerSpySphere> m_sphere;
};

} // namespace SharedSphereTest
