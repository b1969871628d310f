// The wizard settings handler's gain states in a started program: the
// instance's gain and normalisation values stored with the selected tool and
// posted back.
#include "WizardSettingsHandlerTestSupport.h"

#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTVQApplicationMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace WizardSettingsHandlerTest;

// The platform's sender of application messages, holding back the settings
// that are posted while a test holds them: the test instance is not one of
// the application sphere's, so the test hands them to it itself, in
// posting order, as the application's loop would.
class HoldingSender : public ZENTApplicationMessageSenderMFC {
public:
    bool send(ZENTApplicationMessage* message) override
    {
        auto* product = dynamic_cast<ZENTVQApplicationMessage*>(message);
        if (holding && product != nullptr && product->getPayloadKind() == ZENTVQApplicationMessage::payloadSetting) {
            held.emplace_back(product);
            return true;
        }
        return ZENTApplicationMessageSenderMFC::send(message);
    }
    static inline bool holding = false;
    static inline std::vector<std::unique_ptr<ZENTVQApplicationMessage>> held;
};

class GainsFixture : public HandlerFixture {
protected:
    void SetUp() override
    {
        HandlerFixture::SetUp();
        m_registry->add<ZENTApplicationMessageSender, HoldingSender>();
        moveLastRowToFront(*m_registry);
    }
    // The program started and the handler made, settings posted from now
    // on are held.
    void beginHolding()
    {
        begin();
        HoldingSender::held.clear();
        HoldingSender::holding = true;
    }
    void TearDown() override
    {
        HoldingSender::holding = false;
        HoldingSender::held.clear();
        HandlerFixture::TearDown();
    }
    // The settings posted so far, handed to the instance.
    std::size_t deliverPosted()
    {
        const std::size_t count = HoldingSender::held.size();
        for (const auto& message : HoldingSender::held) {
            instance().handlePostedSetting(message->getSetting());
        }
        HoldingSender::held.clear();
        return count;
    }

    static std::int32_t element(std::int32_t k) { return Handler::sharedFirstNormalisationIndex + k; }
    bool setDecibels(std::int32_t index, double value)
    {
        return set(ZENTVQSetting(instanceIndex, index, unitDecibels, value));
    }
};
using ZENTVQWizardSettingsHandlerGains = GainsFixture;

TEST_F(ZENTVQWizardSettingsHandlerGains, OnlyElement127StoredAndRestored)
{
    beginHolding();
    ASSERT_TRUE(setDecibels(Handler::sharedGainIndex, 20.0));
    ASSERT_TRUE(setDecibels(element(127), 3.5));
    EXPECT_FALSE(handler().getAreGainsLoaded());
    handler().storeGainState();
    EXPECT_TRUE(handler().getAreGainsLoaded());
    ZENTVQWizardShapeSelectState::GainState state;
    ASSERT_TRUE(selection().getGainState(state));
    EXPECT_EQ(20.0, state.globalGain);
    EXPECT_EQ(std::vector<std::uint32_t>({ 127u }), state.apertureNumbers);
    EXPECT_EQ(std::vector<double>({ 3.5 }), state.apertureGains);

    ASSERT_TRUE(setDecibels(Handler::sharedGainIndex, 10.0));
    ASSERT_TRUE(setDecibels(element(127), 0.0));
    handler().restoreGainState();
    EXPECT_TRUE(handler().getAreGainsLoaded());
    // Gain, 128 elements cleared, the stored one, the A-scan index.
    EXPECT_EQ(131u, deliverPosted());
    EXPECT_EQ(3.5, stored(element(127)));
    EXPECT_EQ(20.0, stored(Handler::sharedGainIndex));
}

TEST_F(ZENTVQWizardSettingsHandlerGains, RestoringClearsEveryElementTheStateDoesNotList)
{
    beginHolding();
    ASSERT_TRUE(setDecibels(element(0), 1.5));
    ASSERT_TRUE(setDecibels(element(64), -2.0));
    handler().storeGainState();
    struct Case {
        std::int32_t k;
        double before;
        double after;
    };
    const Case cases[] = { { 0, 4.0, 1.5 }, { 1, 2.0, 0.0 }, { 64, 0.0, -2.0 }, { 100, 5.0, 0.0 }, { 127, 1.0, 0.0 } };
    for (const Case& c : cases) {
        ASSERT_TRUE(setDecibels(element(c.k), c.before)) << c.k;
    }
    handler().restoreGainState();
    deliverPosted();
    for (const Case& c : cases) {
        EXPECT_EQ(c.after, stored(element(c.k))) << c.k;
    }
}

TEST_F(ZENTVQWizardSettingsHandlerGains, WithoutAStoredStateNothingIsRestored)
{
    beginHolding();
    ASSERT_TRUE(setDecibels(element(5), 2.5));
    handler().restoreGainState();
    EXPECT_EQ(0u, deliverPosted());
    EXPECT_EQ(2.5, stored(element(5)));
    EXPECT_FALSE(handler().getAreGainsLoaded());
}

TEST_F(ZENTVQWizardSettingsHandlerGains, ALoadRestoresTheToolsGains)
{
    beginHolding();
    handler().saveSettings(false, false);
    ASSERT_TRUE(setDecibels(element(127), 3.0));
    handler().storeGainState();
    ASSERT_TRUE(setDecibels(element(127), 0.0));
    handler().loadSettings();
    EXPECT_TRUE(handler().getAreGainsLoaded());
    deliverPosted();
    EXPECT_EQ(3.0, stored(element(127)));
}

} // namespace
