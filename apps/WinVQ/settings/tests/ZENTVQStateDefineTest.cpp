/*
 * Checks how a state lays out its block of settings and what each way of filling it writes. A
 * block of 3n indices holds n values, then their minimums, then their maximums, so the bounds of
 * index i are at i + n and i + 2n. The tests define or store such triples, then convert units,
 * copy from another state or copy from a master, and read the slots back. Several of them also
 * provoke a failure and check which slots it left as they were. Names are kept by index in a
 * static store outside the states.
 */
#include "SettingsTestStates.h"
#include "ZENTTestThrow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The lookup goes by the index passed in, so a throwaway setting of instance 1 serves for the name
// of an index that any state here has defined.
std::u16string nameOf(std::int32_t index)
{
    ZENTString name;
    return text(ZENTVQSetting(1).getSettingName(name, index));
}

// Asks the store directly, where an index without a name gives null, instead of judging by the
// text that getSettingName returns.
bool hasName(std::int32_t index)
{
    return ZENTVQSetting::getNameStore().get(index) != nullptr;
}

TEST(ZENTVQState, DefinePutsTheBoundsOneAndTwoThirdsOnAndNamesTheValue)
{
    // The block has 48 indices, so n is 16: the minimum of 2441 is at 2457 and its maximum at
    // 2473.
    TestState state(41, "View", 2431, 2478);
    state.init();
    // The name store outlives a single state, so a name left at 2457 by earlier code would spoil
    // the check below that define names the value but not its bounds.
    ZENTVQSetting::getNameStore().clear(2457);
    state.define(2441, ZENTString("ViewIndex"), 1, 0, 0, 3);
    const ZENTVQSetting& minimum = state.getSetting(2457);
    const ZENTVQSetting& maximum = state.getSetting(2473);
    EXPECT_EQ(minimum.getLong(), 0);
    EXPECT_EQ(minimum.getSettingIndex(), 2457);
    EXPECT_EQ(maximum.getLong(), 3);
    EXPECT_EQ(maximum.getSettingIndex(), 2473);
    for (const ZENTVQSetting* s : { &state.getSetting(2441), &minimum, &maximum }) {
        EXPECT_EQ(s->getInstanceIndex(), 41);
        EXPECT_EQ(s->getUnit(), 1);
    }
    EXPECT_EQ(nameOf(2441), u"ViewIndex");
    EXPECT_FALSE(hasName(2457));
    // The latest definition of an index holds, name included.
    state.define(2441, ZENTString("Other"), 6, 7u, 1u, 9u);
    // The second definition also changes the unit and the type, from signed to unsigned, so
    // nothing of the first one has to match for it to be replaced.
    EXPECT_EQ(state.getSetting(2441).getUnsignedLong(), 7u);
    EXPECT_EQ(state.getSetting(2473).getUnsignedLong(), 9u);
    EXPECT_EQ(nameOf(2441), u"Other");
}

TEST(ZENTVQState, DefineHasAMemberPerValueTypeAndKind)
{
    TestState state(42, "Types", 3000, 3029); // n = 10
    state.init();
    const ZENTString text16("text");
    state.define(3001, ZENTString("B"), 28, false, false, true);
    state.define(3002, ZENTString("U"), 6, 5u, 2u, 32000u);
    state.define(3003, ZENTString("L"), 1, -1, -1, 5);
    // The casts choose the 64-bit member; plain literals of this size would be int and select the
    // signed one.
    state.define(3004, ZENTString("W"), 17, std::uint64_t(65536), std::uint64_t(256), std::uint64_t(1048576));
    state.define(3005, ZENTString("D"), 8, 2.5, -100.0, 100.0);
    state.define(3006, ZENTString("P2"), 1, PackedField9x7x16 {}, PackedField9x7x16 { 0, 0, 0 }, PackedField9x7x16 {});
    state.define(3007, ZENTString("P3"), 1, PackedField9x16 {}, PackedField9x16 { 0, 0 }, PackedField9x16 {});
    state.define(3008, ZENTString("P4"), 1, PackedField9x7x16u {}, PackedField9x7x16u {}, PackedField9x7x16u {});
    state.define(3009, ZENTString("P6"), 1, PackedField10x10 { 1, 2 }, PackedField10x10 { 0, 0 }, PackedField10x10 {});
    // A null of the pointer type gives all three arguments the type of the text member.
    const ZENTString* none = nullptr;
    state.define(3000, ZENTString("T"), 1, &text16, none, none);

    struct Case {
        std::int32_t index;
        std::uint32_t type;
        std::int32_t kind;
        std::int32_t unit;
    };
    // Plain numbers and bools have kind -1. The packed fields share the unsigned type and can be
    // told apart by their kind alone, so both are compared.
    const Case cases[] = {
        { 3001, ZENTValue::typeBool, -1, 28 },
        { 3002, ZENTValue::typeUnsigned, -1, 6 },
        { 3003, ZENTValue::typeLong, -1, 1 },
        { 3004, ZENTValue::typeUnsignedInt64, -1, 17 },
        { 3005, ZENTValue::typeDouble, -1, 8 },
        { 3006, ZENTValue::typeUnsigned, 2, 1 },
        { 3007, ZENTValue::typeUnsigned, 3, 1 },
        { 3008, ZENTValue::typeUnsigned, 4, 1 },
        { 3009, ZENTValue::typeUnsigned, 6, 1 },
        { 3000, ZENTValue::typeKind6, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // With n = 10 this visits the value and both bounds, for 3009 the indices 3009, 3019 and
        // 3029, the last being the end of the block.
        for (std::int32_t index : { c.index, c.index + 10, c.index + 20 }) {
            EXPECT_EQ(state.getSetting(index).getType(), c.type);
            EXPECT_EQ(state.getSetting(index).getKind(), c.kind);
            EXPECT_EQ(state.getSetting(index).getUnit(), c.unit);
            EXPECT_EQ(state.getSetting(index).getSettingIndex(), index);
        }
    }
    // The same address comes back, so the setting refers to the caller's string and holds no copy;
    // text16 has to outlive its use through the state.
    EXPECT_EQ(state.getSetting(3000).getText(), &text16);
    EXPECT_EQ(state.getSetting(3010).getText(), nullptr);
    EXPECT_EQ(state.getSetting(3004).getUnsignedInt64(), 65536u);
    EXPECT_EQ(state.getSetting(3019).getPacked10x10().second, 0u);
    EXPECT_EQ(state.getSetting(3009).getPacked10x10().second, 2u);
    EXPECT_EQ(state.getSetting(3025).getDouble(), 100.0);
}

TEST(ZENTVQState, ADefinitionInAUnitItsTypeRefusesStoresNothing)
{
    TestState state(43, "Refused", 3030, 3059);
    state.init();
    state.define(3031, ZENTString("Kept"), 6, 1u, 0u, 2u);
    // Millimetres are no unit of an unsigned number, pixels of a bool.
    EXPECT_ZENT_THROW(state.define(3031, ZENTString("Lost"), 8, 5u, 0u, 9u), ZENTExceptionVQSettingInvalidUnit);
    EXPECT_ZENT_THROW(state.define(3031, ZENTString("Lost"), 6, true, false, true), ZENTExceptionVQSettingInvalidUnit);
    // Value, both bounds and the name are all still those of the first definition, so a refused
    // unit is noticed before anything is written, not halfway through the triple.
    EXPECT_EQ(state.getSetting(3031).getUnsignedLong(), 1u);
    EXPECT_EQ(state.getSetting(3041).getUnsignedLong(), 0u);
    EXPECT_EQ(state.getSetting(3051).getUnsignedLong(), 2u);
    EXPECT_EQ(nameOf(3031), u"Kept");
    // An index whose bounds would lie beyond the block.
    EXPECT_ZENT_THROW(state.define(3045, ZENTString("Far"), 1, 0, 0, 1), ZENTExceptionSequenceInvalidIndex);
    // The value at 3045 and a minimum at 3055 would fit, but the maximum at 3065 is past 3059.
    // Index 0 marks a slot still as init left it, so the value was not stored ahead of the
    // failure.
    EXPECT_EQ(state.getSetting(3045).getSettingIndex(), 0);
}

TEST(ZENTVQState, AnteAcceptStoresInTheStoredUnit)
{
    TestState state(44, "Lengths", 3060, 3089);
    state.init();
    state.define(3062, ZENTString("Thickness"), 8, 10.0, 0.0, 1000.0);
    state.anteAccept(ZENTVQSetting(44, 3062, 41, 2.0));
    const ZENTVQSetting& stored = state.getSetting(3062);
    EXPECT_EQ(stored.getUnit(), 8);
    // 2 inches times 25.4 is 50.8 mm. Only the number and the unit change in the conversion; index
    // and instance are those of the accepted setting.
    EXPECT_NEAR(stored.getDouble(), 50.8, 1e-9);
    EXPECT_EQ(stored.getSettingIndex(), 3062);
    EXPECT_EQ(stored.getInstanceIndex(), 44);
    // The same unit is stored as it comes.
    state.anteAccept(ZENTVQSetting(44, 3062, 8, 3.25));
    EXPECT_EQ(state.getSetting(3062).getDouble(), 3.25);
    // No rule from degrees to millimetres: nothing is stored.
    EXPECT_ZENT_THROW(state.anteAccept(ZENTVQSetting(44, 3062, 23, 1.0)), ZENTExceptionVQSettingUnsupportedConversion);
    EXPECT_EQ(state.getSetting(3062).getDouble(), 3.25);
}

TEST(ZENTVQState, MakePrimaryUnitsConsistentConvertsEachValueToItsMinimumsUnit)
{
    TestState state(45, "Units", 3090, 3098); // n = 3
    state.init();
    // With n = 3 the values are 3090 to 3092, the minimums 3093 to 3095 and the maximums 3096 to
    // 3098. The first value is in inches between bounds in millimetres and has to be converted;
    // the other two already agree with their bounds.
    state.store(ZENTVQSetting(45, 3090, 41, 1.0), ZENTVQSetting(45, 3093, 8, 0.0), ZENTVQSetting(45, 3096, 8, 100.0));
    state.store(ZENTVQSetting(45, 3091, 8, 5.0), ZENTVQSetting(45, 3094, 8, 0.0), ZENTVQSetting(45, 3097, 8, 9.0));
    state.store(ZENTVQSetting(45, 3092, 1, 7), ZENTVQSetting(45, 3095, 1, 0), ZENTVQSetting(45, 3098, 1, 9));
    state.makePrimaryUnitsConsistent();
    EXPECT_EQ(state.getSetting(3090).getUnit(), 8);
    EXPECT_NEAR(state.getSetting(3090).getDouble(), 25.4, 1e-9);
    EXPECT_EQ(state.getSetting(3090).getSettingIndex(), 3090);
    EXPECT_EQ(state.getSetting(3091).getDouble(), 5.0);
    EXPECT_EQ(state.getSetting(3092).getLong(), 7);

    // A triple whose bounds disagree stops the step there; the values before
    // it are converted already.
    state.store(ZENTVQSetting(45, 3090, 41, 2.0), ZENTVQSetting(45, 3093, 8, 0.0), ZENTVQSetting(45, 3096, 8, 100.0));
    state.store(ZENTVQSetting(45, 3091, 41, 1.0), ZENTVQSetting(45, 3094, 8, 0.0), ZENTVQSetting(45, 3097, 41, 9.0));
    // This third triple could be converted, since both its bounds are in millimetres. It is there
    // to show that the step does not go on past the failure at 3091: the value is still in inches
    // afterwards.
    state.setSetting(ZENTVQSetting(45, 3092, 41, 1.0));
    // The first argument is the index of the value, while the setting passed carries the index of
    // the bound itself, 3092 + 3.
    state.setMinimumSetting(3092, ZENTVQSetting(45, 3095, 8, 0.0));
    state.setMaximumSetting(3092, ZENTVQSetting(45, 3098, 8, 9.0));
    EXPECT_ZENT_THROW(state.makePrimaryUnitsConsistent(),
        ZENTExceptionVQStateMakePrimaryUnitsConsistentInconsistentMinMaxSettingUnits);
    EXPECT_NEAR(state.getSetting(3090).getDouble(), 50.8, 1e-9);
    EXPECT_EQ(state.getSetting(3091).getUnit(), 41);
    EXPECT_EQ(state.getSetting(3092).getUnit(), 41);
}

TEST(ZENTVQState, CopyValuesFromTakesTheValuesButNotTheBounds)
{
    TestState from(46, "From", 3100, 3108);
    TestState to(47, "To", 3100, 3108);
    from.init();
    to.init();
    // The bounds differ from those of the target, so a copy that took them along would show as -5
    // and 50 instead of 0 and 20.
    from.store(ZENTVQSetting(46, 3101, 1, 11), ZENTVQSetting(46, 3104, 1, -5), ZENTVQSetting(46, 3107, 1, 50));
    to.store(ZENTVQSetting(47, 3101, 1, 1), ZENTVQSetting(47, 3104, 1, 0), ZENTVQSetting(47, 3107, 1, 20));
    to.copyValuesFrom(from);
    EXPECT_EQ(to.getSetting(3101).getLong(), 11);
    // The copy is the other state's setting as it stands, instance included.
    EXPECT_EQ(to.getSetting(3101).getInstanceIndex(), 46);
    EXPECT_EQ(to.getSetting(3104).getLong(), 0);
    EXPECT_EQ(to.getSetting(3107).getLong(), 20);
}

// A master of its own instance holding a few definitions of the A-scan
// block, and a state of that block copying them.
class ZENTVQStateFromMaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The instance index is set before init and the definitions, and the copies made from this
        // master later carry it.
        m_master.setInstanceSphereIndex(48);
        m_master.init();
        m_master.define(2433, ZENTString("Gain"), 10, 50.0, 0.0, 80.0);
        m_master.define(2441, ZENTString("ViewIndex"), 1, 2u, 0u, 3u);
        m_state.init();
    }

    ZENTVQMasterState m_master;
    // Declared after m_master because it takes its address; members are destroyed in reverse
    // order, so the master is there for the whole life of this state.
    TestState m_state { 48, "AScan", 2431, 2478, &m_master };
};

TEST_F(ZENTVQStateFromMaster, TheBoundsMoveFromTheMastersThirdsIntoTheBlocks)
{
    // In the master the bounds of 2441 stand at 73025 and 143609.
    EXPECT_EQ(m_master.getSetting(73025).getUnsignedLong(), 0u);
    EXPECT_EQ(m_master.getSetting(143609).getUnsignedLong(), 3u);
    // The master's thirds are 70584 long, the block's 16. Copying 2441 therefore moves the minimum
    // from 73025 to 2457 and the maximum from 143609 to 2473, and each copy is given the index of
    // its new place.
    m_state.copyFromMaster(2441);
    m_state.copyFromMaster(2433);
    EXPECT_EQ(m_state.getSetting(2441).getUnsignedLong(), 2u);
    EXPECT_EQ(m_state.getSetting(2441).getSettingIndex(), 2441);
    EXPECT_EQ(m_state.getSetting(2457).getUnsignedLong(), 0u);
    EXPECT_EQ(m_state.getSetting(2457).getSettingIndex(), 2457);
    EXPECT_EQ(m_state.getSetting(2473).getUnsignedLong(), 3u);
    EXPECT_EQ(m_state.getSetting(2473).getSettingIndex(), 2473);
    EXPECT_EQ(m_state.getSetting(2465).getDouble(), 80.0);
    EXPECT_EQ(m_state.getSetting(2465).getUnit(), 10);
    EXPECT_EQ(m_state.getSetting(2465).getInstanceIndex(), 48);
}

TEST(ZENTVQState, CopyFromMasterNeedsAMaster)
{
    // Built without the master argument that the fixture above passes, which is what the copy
    // fails on.
    TestState application(1, "App", 3110, 3112);
    application.init();
    EXPECT_ZENT_THROW(application.copyFromMaster(3110), ZENTExceptionVQStateMissingMasterState);
}

} // namespace
