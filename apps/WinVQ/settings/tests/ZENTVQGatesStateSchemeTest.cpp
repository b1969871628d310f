// The Gates state's gating scheme: made with eight gates when the state
// initialises, each active gate given its stored settings in metres per
// second and metres, destroyed by the cleanup.
#include "SphereStateTestMaster.h"
#include "ZENTClassFactory.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTVQGate.h"
#include "ZENTVQGates.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQTScanGatesState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using Gate = ZENTVQGatesSettings::GateSetting;

constexpr std::int32_t instance = 86;

// An instance with the program's catalogues and its Shared and Gates
// states (gates 0 to 2 active, 100 MHz).
class ZENTVQGatesStateScheme : public ::testing::Test {
protected:
    ZENTVQGatesStateScheme()
    {
        m_master.init();
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&m_shared), static_cast<ZENTVQState*>(&m_gates) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&m_master);
            state->init();
        }
    }

    template <typename T> void set(std::uint32_t gate, Gate k, std::int32_t unit, T value)
    {
        const std::int32_t index = ZENTVQGatesSettings::gateSettingIndex(std::int32_t(gate), k);
        m_gates.setSetting(ZENTVQSetting(instance, index, unit, value));
    }
    ZENTVQGate& gate(int number)
    {
        ZENTGate* found = nullptr;
        EXPECT_TRUE(m_gates.getGates()->getGate(number, found));
        return *dynamic_cast<ZENTVQGate*>(found);
    }

    SphereStateTestMaster m_master { instance };
    ZENTVQSharedState m_shared;
    ZENTVQGatesState m_gates;
};

TEST_F(ZENTVQGatesStateScheme, InitMakesEightGatesAndConfiguresTheActiveOnes)
{
    ZENTVQGates* scheme = m_gates.getGates();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->getNumberOfGates(), 8);
    // The interface gate at its defaults: no trigger or end-by gate.
    EXPECT_EQ(gate(0).getTriggerGate(), nullptr);
    EXPECT_EQ(gate(0).getEndByGate(), nullptr);
    EXPECT_FLOAT_EQ(gate(0).getVelocity(), 2900.0f);
    EXPECT_EQ(gate(0).getPolarity(), 1);
    EXPECT_EQ(gate(0).getAmplitudePeak(), 1);
    // 8 samples at 100 MHz and 2900 m/s, one way.
    EXPECT_FLOAT_EQ(gate(0).getWindowStartDistance(), float(8 * 0.5 / 100e6 * 2900.0));
    EXPECT_FLOAT_EQ(gate(1).getVelocity(), 2900.0f);
    // Inactive gates are left as made.
    for (int g = 3; g < 8; ++g) {
        EXPECT_EQ(gate(g).getVelocity(), 0.0f);
        EXPECT_EQ(gate(g).getWindowWidthDistance(), 0.0f);
    }
    // The software gating setting is the master's once more.
    EXPECT_EQ(m_gates.getSetting(ZENTVQGatesState::softwareGatingIndex).getUnit(),
        m_master.getSetting(ZENTVQGatesState::softwareGatingIndex).getUnit());
}

TEST_F(ZENTVQGatesStateScheme, AConfiguredGateCarriesItsSettingsInMetresPerSecondAndMetres)
{
    m_shared.setSetting(ZENTVQSetting(instance, 4, 4, 50.0)); // Shared SampleFrequency, MHz
    set(3, Gate::isActive, 1, true);
    set(3, Gate::velocity, 9, 3000.0);
    set(3, Gate::triggeredByIndex, 1, 1u);
    set(3, Gate::start, 6, 200u);
    set(3, Gate::width, 6, 100u);
    set(3, Gate::threshold, 21, 0.5);
    set(3, Gate::polarity, 1, 2u);
    set(3, Gate::amplitudePeak, 1, 3u);
    set(3, Gate::depthPeak, 1, 4u);
    set(3, Gate::depthFeature, 1, 2u);
    set(3, Gate::edgeLevel, 1, 1u);
    set(3, Gate::endBy, 1, 2u);
    set(3, Gate::end, 39, std::int32_t(-50));
    m_gates.configureGates();

    const ZENTVQGate& g = gate(3);
    // A sample is 0.5 / 50 MHz x 3000 m/s = 30 micrometres one way.
    const double metresPerSample = 0.5 / 50e6 * 3000.0;
    EXPECT_FLOAT_EQ(g.getVelocity(), 3000.0f);
    EXPECT_FLOAT_EQ(g.getWindowStartDistance(), float(200 * metresPerSample));
    EXPECT_FLOAT_EQ(g.getWindowWidthDistance(), float(100 * metresPerSample));
    EXPECT_FLOAT_EQ(g.getAuxiliaryDistance(), float(-50 * metresPerSample));
    EXPECT_FLOAT_EQ(g.getThreshold(), 0.5f);
    EXPECT_EQ(g.getPolarity(), 2);
    EXPECT_EQ(g.getAmplitudePeak(), 3);
    EXPECT_EQ(g.getDepthPeak(), 4);
    EXPECT_EQ(g.getDepthFeature(), 2);
    EXPECT_EQ(g.getEdgeLevel(), 0) << "the edge level is not passed";
    EXPECT_EQ(g.getTriggerGate(), &gate(1));
    EXPECT_EQ(g.getEndByGate(), &gate(2));
}

TEST_F(ZENTVQGatesStateScheme, ALinkThatNamesNoGateIsNone)
{
    for (std::uint32_t link : { 8u, 9u, 0xFFFFFFFFu }) {
        SCOPED_TRACE(link);
        set(2, Gate::triggeredByIndex, 1, 1u);
        set(2, Gate::endBy, 1, 1u);
        m_gates.configureGates();
        ASSERT_EQ(gate(2).getTriggerGate(), &gate(1));
        set(2, Gate::triggeredByIndex, 1, link);
        set(2, Gate::endBy, 1, link);
        m_gates.configureGates();
        EXPECT_EQ(gate(2).getTriggerGate(), nullptr);
        EXPECT_EQ(gate(2).getEndByGate(), nullptr);
    }
}

TEST_F(ZENTVQGatesStateScheme, CleanupDestroysTheSchemeAndASecondInitMakesANewOne)
{
    m_gates.cleanup();
    EXPECT_EQ(m_gates.getGates(), nullptr);
    EXPECT_FALSE(m_gates.getIsRegistered());
    m_gates.init();
    ASSERT_NE(m_gates.getGates(), nullptr);
    EXPECT_EQ(m_gates.getGates()->getNumberOfGates(), 8);
    // A T-scan instance's gates state has a scheme of its own too; it is
    // destroyed with the state (the sanitizers see any leak).
    SphereStateTestMaster other(instance + 1);
    other.init();
    ZENTVQSharedState shared;
    auto tScanGates = std::make_unique<ZENTVQTScanGatesState>();
    for (ZENTVQState* state : { static_cast<ZENTVQState*>(&shared), static_cast<ZENTVQState*>(tScanGates.get()) }) {
        state->setInstanceSphereIndex(instance + 1);
        state->setMasterState(&other);
        state->init();
    }
    EXPECT_NE(tScanGates->getGates(), nullptr);
    EXPECT_NE(tScanGates->getGates(), m_gates.getGates());
}

TEST_F(ZENTVQGatesStateScheme, WithoutTheSchemesClassInitThrowsBeforeTheBlockIsFilled)
{
    ZENTTestRegistry empty(ZENTTestRegistry::Rows::None);
    WinVQTest::ScopedRegistry installed(&empty);
    ZENTVQGatesState state;
    state.setInstanceSphereIndex(instance + 2);
    SphereStateTestMaster other(instance + 2);
    other.init();
    state.setMasterState(&other);
    EXPECT_ZENT_THROW(state.init(), ZENTExceptionClassFactoryInvalidClass);
    EXPECT_EQ(state.getGates(), nullptr);
    EXPECT_FALSE(state.getIsRegistered());
}

} // namespace
