#pragma once

// The A-scan and gates spheres' tests: spheres made for instance 3 over a
// master state of their own, after a shared sphere of that instance (whose
// settings their rules read), wired as the instance's builders wire them, in
// the started program of the instance tests; and readers of what the
// spheres keep in their states and views.

#include "SharedSphereTestSupport.h"

#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanRenderObjectMouseArbitrator.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQGateSettingRenderObject.h"
#include "ZENTVQGatesRenderObjectProximityNode.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQMainWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace AScanGatesTest {

using namespace InstanceSphereTest;
using namespace SharedSphereTest;

inline constexpr std::int32_t unitHertz = 2;
inline constexpr std::int32_t unitMegahertz = 4;
inline constexpr std::int32_t unitSamples = 6;
inline constexpr std::int32_t unitPlain = 1;

inline std::int32_t gateIndex(std::int32_t gate, std::int32_t k)
{
    return ::ZENTVQGatesSphere::firstGateIndex + ::ZENTVQGatesSphere::settingsPerGate * gate + k;
}
inline constexpr std::int32_t kIsActive = 0;
inline constexpr std::int32_t kVelocity = 1;
inline constexpr std::int32_t kTriggeredBy = 2;
inline constexpr std::int32_t kStart = 3;
inline constexpr std::int32_t kWidth = 4;
inline constexpr std::int32_t kThreshold = 5;
inline constexpr std::int32_t kPolarity = 6;
inline constexpr std::int32_t kEndBy = 11;

// The gates a view's gate group shows, in bar order.
inline std::vector<std::int32_t> barGates(::ZENTVQAScanControl* view)
{
    std::vector<std::int32_t> gates;
    if (view == nullptr) {
        return gates;
    }
    ZENTVQGatesRenderObjectProximityNode* group = view->getRenderObjectMouseArbitrator()->getGatesRenderObject();
    for (std::uint32_t i = 0; i < group->getChildCount(); ++i) {
        gates.push_back(group->getGate(i).getGateIndex());
    }
    return gates;
}

// Whether a child window of the main window stands at a place and size in
// design units: it reports the position and size that a window of our own,
// placed there and created the same way, reports.
inline void expectPlacedAt(const ZENTVQChildWindow& window, const ZENTPoint2& location, const ZENTSize2& size)
{
    auto* mainWindow = dynamic_cast<ZENTVQMainWindow*>(window.getParent());
    ASSERT_NE(nullptr, mainWindow);
    auto* reference = new ZENTVQChildWindow;
    reference->setIsTransparent(true);
    reference->setParent(mainWindow);
    reference->setLocationInDesignUnits(location);
    reference->setSizeInDesignUnits(size);
    reference->create();
    mainWindow->addChild(reference);
    EXPECT_EQ(reference->getPosition(), window.getPosition());
    EXPECT_EQ(reference->getWindowSize(), window.getWindowSize());
    EXPECT_EQ(ZENTGizmo::toPixels(size), window.getWindowSize());
    mainWindow->removeChild(reference);
}

class SphereFixture : public Fixture {
protected:
    void TearDown() override
    {
        m_gates.reset();
        m_aScans.clear();
        m_shared.reset();
        m_master.reset();
        Fixture::TearDown();
    }

    // The product's A-scan and gates spheres for the instances the tests
    // build.
    void startProgram() { start("", { Kind::kindAScan, Kind::kindGates }); }

    ZENTVQMasterState& master()
    {
        if (!m_master) {
            m_master.reset(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
            m_master->setInstanceSphereIndex(sphereInstance);
            m_master->init();
        }
        return *m_master;
    }

    // The instance's shared sphere, made once: the A-scan and gates rules
    // read the shared settings.
    ::ZENTVQSharedSphere& shared()
    {
        if (!m_shared) {
            m_shared = std::make_unique<::ZENTVQSharedSphere>();
            m_shared->setMainWindow(m_application->getMainWindow());
            m_shared->setDataSource(nullptr);
            m_shared->setMasterState(&master());
            m_shared->setInstanceSphereIndex(sphereInstance);
            initSphereOrFail(*m_shared);
        }
        return *m_shared;
    }

    // An A-scan sphere wired as its builder wires one, for instance 3 (after
    // its shared sphere); prepare runs before init.
    ::ZENTVQAScanSphere& makeAScan(
        ZENTAScanDataSource* source, const std::function<void(::ZENTVQAScanSphere&)>& prepare = {})
    {
        shared();
        auto sphere = std::make_unique<::ZENTVQAScanSphere>();
        sphere->setMainWindow(m_application->getMainWindow());
        sphere->setMasterState(&master());
        sphere->setAScanDataSource(source);
        sphere->setInstanceSphereIndex(sphereInstance);
        if (prepare) {
            prepare(*sphere);
        }
        initSphereOrFail(*sphere);
        m_aScans.push_back(std::move(sphere));
        return *m_aScans.back();
    }

    // A gates sphere over the first A-scan sphere's view, as its builder
    // wires one, with its software gating published.
    ::ZENTVQGatesSphere& makeGates(ZENTGenericDataSource* source, bool initial = true)
    {
        shared();
        m_gates = std::make_unique<::ZENTVQGatesSphere>();
        m_gates->setMainWindow(m_application->getMainWindow());
        m_gates->setMasterState(&master());
        if (!m_aScans.empty()) {
            m_gates->shareFirstViewOf(*m_aScans.front());
        }
        m_gates->setInstanceSphereIndex(sphereInstance);
        m_gates->setGenericDataStore(nullptr);
        m_gates->setIsInitialSphere(initial);
        initSphereOrFail(*m_gates);
        m_gates->setDataSource(source);
        m_gates->proposeSoftwareGating();
        m_gates->suggestAllSettings();
        return *m_gates;
    }

    // init, with the text of an exception of the family in the failure.
    static void initSphereOrFail(::ZENTVQSphere& sphere)
    {
        try {
            sphere.init();
        } catch (ZENTException* e) {
            ADD_FAILURE() << "init threw " << toStd(ZENTString(e->getText()));
            delete e;
        }
    }
    static bool negotiateIn(::ZENTVQSphere& sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphere.getNegotiator()->negotiate(setting, result);
    }
    static ZENTVQSetting storedSetting(std::int32_t index)
    {
        return ZENTVQSetting(sphereInstance).getCurrentSetting(index);
    }
    static std::uint32_t storedUnsigned(std::int32_t index, std::int32_t unit)
    {
        return storedSetting(index).convert(unit, false).getUnsignedLong();
    }

    // Declared first: the boards outlive the spheres, as a card outlives its
    // instance.
    RecordingBoard m_board;
    ListeningBoard m_listener;
    ListeningBoard m_secondListener;
    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<::ZENTVQSharedSphere> m_shared;
    std::vector<std::unique_ptr<::ZENTVQAScanSphere>> m_aScans;
    std::unique_ptr<::ZENTVQGatesSphere> m_gates;
};

} // namespace AScanGatesTest
