#include "ZENTVQStateNegotiator.h"
#include "MediationTestRoles.h"
#include "SettingsTestStates.h"
#include "ZENTClassFactory.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::int32_t storedValue(const ZENTVQState& state, std::int32_t index)
{
    ZENTVQValue value;
    state.getValue(value, index, false);
    return value.getLong();
}

// A sphere's negotiator wired as a sphere wires it, over the block [1, 30]
// of instance 7 (ten values with bounds -100 and 100): a bounds check as
// participant and a clamp as arbitrator on the whole block, the state's
// ante recipient, the sphere's recipient and a suggester.
struct SphereRig {
    SphereRig()
    {
        registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
        state.init();
        for (std::int32_t index = 1; index <= 10; ++index) {
            state.store(valueSetting(7, index), valueSetting(7, index + 10, -100), valueSetting(7, index + 20, 100));
        }
        negotiator.reset(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
        negotiator->setSphereInstanceIndex(7);
        negotiator->checkReady();
        negotiator->setRange(1, 30);
        negotiator->addSuggester(&suggester);
        negotiator->addParticipant(&bounds);
        negotiator->addArbitrator(&clamp);
        negotiator->setAnteRecipient(&ante);
        negotiator->addRecipient(&sphere);
    }
    ~SphereRig()
    {
        EXPECT_FALSE(ZENTVQStateNegotiator::getIsMediating());
        EXPECT_EQ(ZENTVQStateNegotiator::getPendingCount(), 0u);
        EXPECT_EQ(ZENTVQStateNegotiator::getTemporaryCount(), 0u);
    }
    static bool inBounds(const ZENTVQSetting& s) { return s.getLong() >= -100 && s.getLong() <= 100; }

    Journal journal;
    ZENTTestRegistry registry;
    WinVQTest::ScopedRegistry installed { &registry };
    TestState state { 7, "Sphere", 1, 30 };
    TestAnteRecipient ante { journal, "state", &state };
    TestRecipient sphere { journal, "sphere" };
    ZENTVQStateSuggester suggester;
    TestParticipant bounds { journal, "bounds", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } };
    TestArbitrator clamp { journal, "clamp", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
        [](const ZENTVQSetting& suggested, ZENTVQSetting& candidate) {
            candidate = valueSetting(7, suggested.getSettingIndex(), suggested.getLong() > 100 ? 100 : -100);
            return true;
        } };
    std::unique_ptr<ZENTVQStateNegotiator> negotiator;
};

TEST(ZENTVQStateNegotiator, AValueOutOfBoundsIsClampedStoredAndAnnounced)
{
    SphereRig rig;
    rig.bounds.setAction(SphereRig::inBounds);
    ZENTVQSetting result;
    EXPECT_TRUE(rig.suggester.suggest(valueSetting(7, 3, 500), result));
    EXPECT_EQ(result.getLong(), 100);
    EXPECT_EQ(result.getSettingIndex(), 3);
    EXPECT_EQ(storedValue(rig.state, 3), 100);
    EXPECT_EQ(rig.journal, (Journal { "bounds:3", "clamp:3", "bounds:3", "state:3", "sphere:3" }));
}

TEST(ZENTVQStateNegotiator, ARefusedSuggestionInsideAMediationIsArbitratedAndMediatedAgain)
{
    SphereRig rig;
    // Index 4's vote suggests 3 = -250 through the sphere's own suggester;
    // the nested refusal is clamped and the clamped value accepted.
    rig.bounds.setAction([&rig](const ZENTVQSetting& s) {
        if (s.getSettingIndex() == 4) {
            ZENTVQSetting result;
            rig.journal.push_back(rig.suggester.suggest(valueSetting(7, 3, -250), result) ? "3 accepted" : "3 refused");
        }
        return SphereRig::inBounds(s);
    });
    ZENTVQSetting result;
    EXPECT_TRUE(rig.suggester.suggest(valueSetting(7, 4, 44), result));
    EXPECT_EQ(rig.journal,
        (Journal { "bounds:4", "bounds:3", "clamp:3", "bounds:3", "3 accepted", "state:4", "sphere:4", "state:3",
            "sphere:3" }));
    EXPECT_EQ(storedValue(rig.state, 3), -100);
    EXPECT_EQ(storedValue(rig.state, 4), 44);
}

TEST(ZENTVQStateNegotiator, ASecondAnteRecipientAndAnIndexOutsideTheBlockAreRefused)
{
    SphereRig rig;
    EXPECT_ZENT_THROW(rig.negotiator->setAnteRecipient(&rig.ante),
        ZENTExceptionAntePostMediateNotifyMirroringGroupMediatorAnteRecipientAlreadyPresent);
    ZENTVQSetting result;
    EXPECT_ZENT_THROW(rig.suggester.suggest(valueSetting(7, 31, 1), result), ZENTException);
    EXPECT_TRUE(rig.journal.empty());
}

// A suggestion whose index no state of the instance holds, for a sphere
// with no state at all and for one whose state's block is smaller than the
// negotiator's range: the lookup's exception reaches the suggester whole
// (the catcher deletes it), no mark or pending entry stays, and the
// negotiator mediates the next suggestion as an outermost one.
TEST(ZENTVQStateNegotiator, ASuggestionNoStateHoldsThrowsTheLookupsExceptionAndLeavesNothing)
{
    ZENTTestRegistry registry;
    WinVQTest::ScopedRegistry installed { &registry };
    registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
    Journal journal;
    TestRecipient sphere { journal, "sphere" };
    ZENTVQStateSuggester suggester;
    TestParticipant voter { journal, "voter", { 3, 40 } };
    TestArbitrator clamp { journal, "clamp", { 3, 40 }, [](const ZENTVQSetting&, ZENTVQSetting&) { return true; } };
    const std::unique_ptr<ZENTVQStateNegotiator> negotiator(
        createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(8);
    negotiator->checkReady();
    negotiator->setRange(1, 60);
    negotiator->addSuggester(&suggester);
    negotiator->addParticipant(&voter);
    negotiator->addArbitrator(&clamp);
    negotiator->addRecipient(&sphere);

    // No state of instance 8 exists yet.
    ZENTVQSetting result = valueSetting(8, 3, 9);
    for (int round = 0; round < 2; ++round) {
        EXPECT_ZENT_THROW(suggester.suggest(valueSetting(8, 3, 1), result), ZENTExceptionVQSettingMissingSetting);
        EXPECT_FALSE(ZENTVQStateNegotiator::getIsMediating());
        EXPECT_EQ(ZENTVQStateNegotiator::getPendingCount(), 0u);
        EXPECT_EQ(ZENTVQStateNegotiator::getTemporaryCount(), 0u);
    }

    // A state over [1, 30]: index 40 is in the range but in no state.
    TestState state { 8, "Small", 1, 30 };
    TestAnteRecipient ante { journal, "state", &state };
    state.init();
    state.store(valueSetting(8, 3), valueSetting(8, 13, -100), valueSetting(8, 23, 100));
    negotiator->setAnteRecipient(&ante);
    EXPECT_ZENT_THROW(suggester.suggest(valueSetting(8, 40, 1), result), ZENTExceptionVQSettingMissingSetting);
    EXPECT_EQ(ZENTVQStateNegotiator::getTemporaryCount(), 0u);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(result.getLong(), 9) << "the result is untouched";

    // The held index is still mediated, stored and announced.
    EXPECT_TRUE(suggester.suggest(valueSetting(8, 3, 7), result));
    EXPECT_EQ(storedValue(state, 3), 7);
    EXPECT_EQ(journal, (Journal { "voter:3", "state:3", "sphere:3" }));
    EXPECT_FALSE(ZENTVQStateNegotiator::getIsMediating());
    EXPECT_EQ(ZENTVQStateNegotiator::getTemporaryCount(), 0u);
}

} // namespace
