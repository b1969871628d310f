/*
 * Checks a state's block of consecutive setting indices, which falls into three equal runs of n:
 * values, their minimums n further on and their maximums 2n further on. A state gets its block and
 * instance first, and init then fills the block with default settings and enters the state in its
 * instance's registry. Settings can be stored, overlaid by temporary ones and read back through
 * the state, while a ZENTVQSetting of the same instance finds the state or a name through the
 * registry. Failures are expected as specific exceptions.
 */
#include "ZENTVQState.h"
#include "SettingsTestStates.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ZENTVQState, ConstructedEmpty)
{
    TestState state(1, "Empty", 1, 3);
    ZENTVQState& base = state;
    base.setBlock(1, 3);
    // Having a block does not register the state; init does that.
    EXPECT_FALSE(base.getIsRegistered());
    EXPECT_EQ(base.getInstanceSphereIndex(), 1);
    EXPECT_EQ(text(base.getName()), u"Empty");
    EXPECT_TRUE(base.getName().getIsCaseSensitive());
}

TEST(ZENTVQState, BlockSplitsIntoThirds)
{
    struct Case {
        std::int32_t first, last, n;
    };
    // A block a to b holds b - a + 1 = 3n indices. 2431 to 2478 is 48 indices, so n is 16 and the
    // maximums start 32 after the values; 5 to 7 is the smallest block, with n = 1.
    for (const Case& c : { Case { 1, 211752, 70584 }, Case { 2431, 2478, 16 }, Case { 5, 7, 1 } }) {
        TestState state(1, "S", c.first, c.last);
        EXPECT_EQ(state.getFirst(), c.first);
        EXPECT_EQ(state.getLast(), c.last);
        EXPECT_EQ(state.getValueCount(), c.n);
        EXPECT_EQ(state.getMaximumOffset(), 2 * c.n);
    }
}

TEST(ZENTVQState, BlockNotInThirdsIsRefusedAndNothingStored)
{
    TestState state(1, "S", 2431, 2478);
    // The pairs give counts of 2, 1, 5, -1 and -4. The last spans 2^32 indices, which wraps to 0
    // in 32 bits; 0 divides by three, so a check on the wrapped count alone would let it through.
    for (const auto& range : { std::pair { 10, 11 }, std::pair { 10, 10 }, std::pair { 10, 14 },
             std::pair { 10, 8 }, std::pair { 10, 5 }, std::pair { INT32_MIN, INT32_MAX } }) {
        const std::int32_t first = range.first;
        const std::int32_t last = range.second;
        SCOPED_TRACE(first);
        SCOPED_TRACE(last);
        EXPECT_ZENT_THROW(state.setBlock(first, last), ZENTExceptionVQStateInvalidFirstLastRange);
        // The range has to be checked before any field is written, so the earlier block survives
        // each refusal whole.
        EXPECT_EQ(state.getFirst(), 2431);
        EXPECT_EQ(state.getLast(), 2478);
        EXPECT_EQ(state.getValueCount(), 16);
    }
}

TEST(ZENTVQState, InitNeedsAnInstanceAndForMostAMaster)
{
    TestState noInstance(1, "S", 1, 3);
    // Instance index 0 counts as no instance.
    noInstance.setInstanceSphereIndex(0);
    EXPECT_ZENT_THROW(noInstance.init(), ZENTExceptionVQStateMissingInstanceSphereIndex);
    TestState noMaster(2, "S", 1, 3);
    noMaster.setMasterState(nullptr);
    EXPECT_ZENT_THROW(noMaster.init(), ZENTExceptionVQStateMissingMasterState);
    // A refused init must not leave the state half set up in the registry.
    EXPECT_FALSE(noMaster.getIsRegistered());
    // The application instance has no master.
    TestState application(1, "App", 1, 3);
    EXPECT_NO_THROW(application.init());
    EXPECT_TRUE(application.getIsRegistered());
}

TEST(ZENTVQState, InitMakesDefaultSettingsForTheWholeBlock)
{
    TestState state(1, "S", 2431, 2478);
    state.init();
    // Starts one past the first index, whose setting is not a plain default and is checked
    // separately below.
    for (std::int32_t index = 2432; index <= 2478; ++index) {
        const ZENTVQSetting& s = state.getSetting(index);
        EXPECT_EQ(s.getSettingIndex(), 0);
        EXPECT_EQ(s.getType(), ZENTValue::typeLong);
        EXPECT_FALSE(state.hasTemporarySetting(index));
    }
    // The first index carries the instance, for registration.
    EXPECT_EQ(state.getSetting(2431).getInstanceIndex(), 1);
    // One index before and one after the block, so that an error of one at either end shows.
    EXPECT_ZENT_THROW(state.getSetting(2430), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(state.getSetting(2479), ZENTExceptionSequenceInvalidIndex);
}

// A state [2431, 2478] (n = 16) holding "ViewIndex" at 2441 with bounds 0 and 3.
class ZENTVQStateView : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_state.init();
        // With n = 16, the minimum of 2441 belongs at 2441 + 16 = 2457 and its maximum at 2441 +
        // 32 = 2473.
        m_state.store(ZENTVQSetting(1, 2441, 1, 2), ZENTVQSetting(1, 2457, 1, 0), ZENTVQSetting(1, 2473, 1, 3));
    }

    // GoogleTest builds a new fixture for each test, so what one test stores does not reach the
    // next.
    TestState m_state { 1, "View", 2431, 2478 };
};

TEST_F(ZENTVQStateView, BoundsSitOneAndTwoThirdsOn)
{
    EXPECT_EQ(m_state.getSetting(2457).getLong(), 0);
    EXPECT_EQ(m_state.getSetting(2457).getSettingIndex(), 2457);
    EXPECT_EQ(m_state.getSetting(2473).getLong(), 3);
    EXPECT_EQ(m_state.getSetting(2473).getSettingIndex(), 2473);
    for (std::int32_t index : { 2441, 2457, 2473 }) {
        SCOPED_TRACE(index);
        // Any of the three indices leads back to the value: 2473 is 42 past the first index, and
        // 42 - 32 = 10 gives 2431 + 10 = 2441.
        EXPECT_EQ(m_state.getValueIndex(index), 2441);
        EXPECT_EQ(m_state.getValueSetting(index).getSettingIndex(), 2441);
        EXPECT_EQ(m_state.getMinimumSetting(index).getSettingIndex(), 2457);
        EXPECT_EQ(m_state.getMaximumSetting(index).getSettingIndex(), 2473);
    }
}

TEST_F(ZENTVQStateView, ValueIndexOfEachThird)
{
    const std::int32_t first = 2431;
    const std::int32_t n = 16;
    // Tries both edges of each third: 2431 and 2446 are values, 2447 and 2462 minimums, 2463 and
    // 2478 maximums. In each third the first maps to 2431 and the last to 2446.
    EXPECT_EQ(m_state.getValueIndex(first), first);
    EXPECT_EQ(m_state.getValueIndex(first + n - 1), first + n - 1);
    EXPECT_EQ(m_state.getValueIndex(first + n), first);
    EXPECT_EQ(m_state.getValueIndex(first + 2 * n - 1), first + n - 1);
    EXPECT_EQ(m_state.getValueIndex(first + 2 * n), first);
    EXPECT_EQ(m_state.getValueIndex(2478), first + n - 1);
    // Past the block this call reports its own exception, not the sequence's index exception that
    // getSetting gives.
    EXPECT_ZENT_THROW(m_state.getValueIndex(2479), ZENTExceptionVQStateInvalidInternalSetting);
}

TEST_F(ZENTVQStateView, StoringKeepsTheSettingAsGiven)
{
    // Index 0 means "no setting": nothing is stored.
    m_state.setSetting(ZENTVQSetting(1, 0, 1, 7));
    EXPECT_EQ(m_state.getSetting(2431).getLong(), 0);
    EXPECT_EQ(m_state.getSetting(2431).getSettingIndex(), 2431);
    // Unit and type as given, no conversion.
    m_state.setSetting(ZENTVQSetting(1, 2441, 8, 2.5));
    EXPECT_EQ(m_state.getSetting(2441).getUnit(), 8);
    EXPECT_EQ(m_state.getSetting(2441).getDouble(), 2.5);
    // getStoredSetting hands out a reference to the slot itself, so assigning to it changes what
    // getSetting returns.
    m_state.getStoredSetting(2442) = ZENTVQSetting(1, 2442, 1, 5);
    EXPECT_EQ(m_state.getSetting(2442).getLong(), 5);
    EXPECT_ZENT_THROW(m_state.setSetting(ZENTVQSetting(1, 2479, 1, 7)), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQStateView, ReadingValuesAndBounds)
{
    ZENTVQValue out;
    m_state.getValue(out, 2441, false);
    EXPECT_EQ(out.getLong(), 2);
    // The bounds are asked for through the other bound's index, so the lookup has to go back to
    // the value first.
    m_state.getMinimum(out, 2473, false);
    EXPECT_EQ(out.getLong(), 0);
    m_state.getMaximum(out, 2457, false);
    EXPECT_EQ(out.getLong(), 3);
    // The kind comes along.
    m_state.setSetting(ZENTVQSetting(1, 2442, 1, PackedField10x10 { 1, 2 }));
    m_state.getValue(out, 2442, true);
    EXPECT_EQ(out.getKind(), 6);
}

TEST_F(ZENTVQStateView, TemporarySettings)
{
    ZENTVQValue out;
    // None pending: the stored value, and no temporary setting to read.
    m_state.getValue(out, 2441, true);
    EXPECT_EQ(out.getLong(), 2);
    EXPECT_FALSE(m_state.hasTemporarySetting(2441));
    // hasTemporarySetting has to be asked first, because reading an absent temporary setting
    // throws instead of falling back to the stored one.
    EXPECT_ZENT_THROW(m_state.getTemporarySetting(2441), ZENTExceptionVQStateInvalidTempSetting);

    m_state.setTemporarySetting(ZENTVQSetting(1, 2441, 1, 3));
    EXPECT_TRUE(m_state.hasTemporarySetting(2441));
    EXPECT_EQ(m_state.getTemporarySetting(2441).getLong(), 3);
    m_state.getValue(out, 2441, true);
    EXPECT_EQ(out.getLong(), 3);
    // The flag decides whether a pending temporary setting hides the stored one; with false it is
    // passed over.
    m_state.getValue(out, 2441, false);
    EXPECT_EQ(out.getLong(), 2);
    // The stored setting is untouched.
    EXPECT_EQ(m_state.getSetting(2441).getLong(), 2);

    // Bounds have temporary settings of their own.
    m_state.setTemporarySetting(ZENTVQSetting(1, 2473, 1, 9));
    // Asked through the value's index, the maximum is still looked up at 2473, where the pending 9
    // hides the stored 3.
    m_state.getMaximum(out, 2441, true);
    EXPECT_EQ(out.getLong(), 9);

    m_state.clearTemporarySetting(2441);
    EXPECT_FALSE(m_state.hasTemporarySetting(2441));
    m_state.getValue(out, 2441, true);
    EXPECT_EQ(out.getLong(), 2);
}

TEST_F(ZENTVQStateView, TemporarySettingInAnotherUnitNeedsAConversion)
{
    m_state.setSetting(ZENTVQSetting(1, 2443, 8, 10.0));
    m_state.setTemporarySetting(ZENTVQSetting(1, 2443, 8, 12.0));
    ZENTVQValue out;
    m_state.getValue(out, 2443, true);
    EXPECT_EQ(out.getDouble(), 12.0);
    // Degrees into a millimetre setting: no rule converts them.
    m_state.setTemporarySetting(ZENTVQSetting(1, 2443, 23, 0.5));
    EXPECT_ZENT_THROW(m_state.getValue(out, 2443, true), ZENTExceptionVQSettingUnsupportedConversion);
}

TEST(ZENTVQState, RegistrationHappensOnce)
{
    TestState state(1, "Once", 901, 903);
    state.init();
    EXPECT_TRUE(state.getIsRegistered());
    // init has already registered the state, so this second call must add no further entry.
    state.registerInInstance();
    state.unregisterFromInstance();
    EXPECT_FALSE(state.getIsRegistered());
    // Registered once, so one removal leaves nothing behind.
    EXPECT_FALSE(ZENTVQSetting(1).hasState(901));
    // Leaving the registry again, directly or through cleanup, must be harmless for a state that
    // is no longer in it.
    EXPECT_NO_THROW(state.unregisterFromInstance());
    EXPECT_NO_THROW(state.cleanup());
}

TEST(ZENTVQState, RegistersWithTheInstanceOfItsFirstSetting)
{
    TestState state(3, "Third", 904, 906);
    state.init();
    // The registry holds the state itself and not a copy, so the address must match.
    EXPECT_EQ(ZENTVQSetting(3).findState(905), &state);
    EXPECT_FALSE(ZENTVQSetting(1).hasState(905));
    // Storing another instance's setting at the first index later does not
    // change which registry the state leaves.
    state.setSetting(ZENTVQSetting(1, 904, 1, 0));
    state.cleanup();
    EXPECT_FALSE(state.getIsRegistered());
    EXPECT_FALSE(ZENTVQSetting(3).hasState(905));
}

TEST(ZENTVQState, DestroyingARegisteredStateLeavesTheRegistry)
{
    // A state whose owner never calls cleanup.
    class Forgetful : public ZENTVQState {
    public:
        std::int32_t getSuggestAllFlagIndex() override { return 0; }
    };
    {
        Forgetful state;
        state.setBlock(907, 909);
        state.setInstanceSphereIndex(1);
        state.init();
        // Puts a new setting at the first index and registers again, so the destructor has to
        // manage after both.
        state.setSetting(ZENTVQSetting(1, 907, 1, 0));
        state.registerInInstance();
        EXPECT_TRUE(ZENTVQSetting(1).hasState(908));
    }
    // The registry holds the state's address, so an entry left after the destructor would dangle.
    EXPECT_FALSE(ZENTVQSetting(1).hasState(908));
}

TEST(ZENTVQState, DefineSettingCopiesADefinitionWithItsName)
{
    TestState state(1, "Copies", 1000, 1029); // n = 10
    state.init();
    // With n = 10, the definition of 1001 is its value 2.5, its minimum at 1011 and its maximum at
    // 1021.
    state.store(ZENTVQSetting(1, 1001, 8, 2.5), ZENTVQSetting(1, 1011, 8, 0.0), ZENTVQSetting(1, 1021, 8, 10.0));
    ZENTVQSetting(1, 1001, 8, 0.0).setName(ZENTString("Pitch"));
    // Copies all three settings, each taking the index of its new place: 1001 to 1005, 1011 to
    // 1015 and 1021 to 1025.
    state.defineSetting(1005, 1001);
    EXPECT_EQ(state.getSetting(1005).getDouble(), 2.5);
    EXPECT_EQ(state.getSetting(1005).getUnit(), 8);
    EXPECT_EQ(state.getSetting(1005).getSettingIndex(), 1005);
    EXPECT_EQ(state.getSetting(1015).getSettingIndex(), 1015);
    EXPECT_EQ(state.getSetting(1025).getDouble(), 10.0);
    ZENTString name;
    EXPECT_EQ(text(ZENTVQSetting(1).getSettingName(name, 1005)), u"Pitch");
    // Two indices now answer to one name; the lower one is found.
    EXPECT_EQ(ZENTVQSetting(1).indexFromName(ZENTString("Copies.Pitch")), 1001);
    // The search starts at 1002, past the original, so it finds the copy.
    EXPECT_EQ(ZENTVQSetting(1).findIndexByName(ZENTString("Pitch"), 1002, 1009), 1005);
    // A source no registered state holds.
    EXPECT_ZENT_THROW(state.defineSetting(1006, 5000), ZENTExceptionVQSettingMissingSetting);
}

} // namespace
