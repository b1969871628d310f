/*
 * Checks how the state classes fill themselves from a master state and register for lookup through
 * ZENTVQSetting. A state's block holds three equal runs of indices: values, then minimums, then
 * maximums. The master keeps the same three parts 70584 apart, so an index copied from it has to
 * be rebased to the state's shorter run. One table drives the checks shared by the classes;
 * separate tests cover units, software gating, the zero offset, the mode and failed
 * initialisation. The instance number, the master and any mode or data source must be set before
 * init(), and the master itself initialised first.
 */
#include "SettingsTestStates.h"
#include "SphereStateTestMaster.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanBScanState.h"
#include "ZENTVQTScanGatesState.h"
#include "ZENTVQTScanSharedState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

// One row of the class table. first and last span the whole block, bounds included: the A-scan's
// 2431 to 2478 is 48 indices, 16 each for values, minimums and maximums. flagIndex lies in the run
// of values.
struct StateCase {
    const char* className;
    // Hands over a new, uninitialised state that the caller must delete; initialised() puts it
    // into a unique_ptr at once.
    std::function<ZENTVQState*()> make;
    const char16_t* name;
    std::int32_t first;
    std::int32_t last;
    std::int32_t flagIndex;
    const char16_t* flagName;
    // The gates states configure their gates with the instance's sampling
    // frequency, which the Shared state holds.
    bool needsSharedState = false;
};

// Gives the default-constructible classes one signature, so that they fit StateCase::make.
template <typename T> ZENTVQState* make()
{
    return new T;
}

// An Instance state needs a mode before init(), which otherwise throws, so the plain make() will
// not do for it.
ZENTVQState* makeInstanceState()
{
    auto* state = new ZENTVQInstanceState;
    state->setMode(1);
    return state;
}

// Row positions matter: other code here uses row 0 as the Shared state and row 14 as the T-scan
// B-scan state, so new rows belong at the end. The first thirteen blocks join without gaps from 1
// to 70584. The last four rows repeat the names and blocks of Shared, AScan, BScan and Gates, so
// such a pair cannot be told apart by name or index.
const StateCase stateCases[] = {
    { "Shared", make<ZENTVQSharedState>, u"Shared", 1, 2430, 783, u"SharedSuggestAllInProgress" },
    { "AScan", make<ZENTVQAScanState>, u"AScan", 2431, 2478, 2446, u"SuggestAllInProgress" },
    { "BScan", make<ZENTVQBScanState>, u"BScan", 2479, 2592, 2505, u"SuggestAllInProgress" },
    { "Gates", make<ZENTVQGatesState>, u"Gates", 2593, 2964, 2606, u"SuggestAllInProgress", true },
    { "CScan", make<ZENTVQCScanState>, u"CScan", 2965, 23946, 9938, u"SuggestAllInProgress" },
    { "TCG", make<ZENTVQTCGState>, u"TCG", 23947, 24090, 23949, u"SuggestAllInProgress" },
    { "TScan", make<ZENTVQTScanState>, u"TScan", 24091, 68013, 24340, u"SuggestAllInProgress" },
    { "ColourMap", make<ZENTVQColourMapState>, u"ColourMap", 68014, 69939, 68021, u"SuggestAllInProgress" },
    { "Instance", makeInstanceState, u"Instance", 69940, 70125, 69966, u"SuggestAllInProgress" },
    { "App", make<ZENTVQAppState>, u"App", 70126, 70164, 70138, u"SgAlInPrg" },
    { "Wizard", make<ZENTVQWizardState>, u"Wizard", 70165, 70326, 70167, u"SuggestAllInProgress" },
    { "3D", make<ZENTVQ3DState>, u"3D", 70327, 70428, 70327, u"3DSuggestAllInProgress" },
    { "Evaluation", make<ZENTVQEvaluationState>, u"Evaluation", 70429, 70584, 70480, u"SuggestAllInProgress" },
    { "TScanAScan", make<ZENTVQTScanAScanState>, u"AScan", 2431, 2478, 2446, u"SuggestAllInProgress" },
    { "TScanBScan", make<ZENTVQTScanBScanState>, u"BScan", 2479, 2592, 2505, u"SuggestAllInProgress" },
    { "TScanGates", make<ZENTVQTScanGatesState>, u"Gates", 2593, 2964, 2606, u"SuggestAllInProgress", true },
    { "TScanShared", make<ZENTVQTScanSharedState>, u"Shared", 1, 2430, 783, u"SharedSuggestAllInProgress" },
};

std::u16string nameOf(std::int32_t instance, std::int32_t index)
{
    ZENTString name;
    return text(ZENTVQSetting(instance).getSettingName(name, index));
}

// The state of one case, initialised in the master's instance.
std::unique_ptr<ZENTVQState> initialised(const StateCase& c, ZENTVQMasterState& master)
{
    // Owned before init() runs, so a state whose init() throws is still deleted.
    std::unique_ptr<ZENTVQState> state(c.make());
    state->setInstanceSphereIndex(master.getInstanceSphereIndex());
    state->setMasterState(&master);
    state->init();
    return state;
}

// Runs each row in two instances whose masters are alive together, so a lookup that mixed up
// instances would show. The states of one pass are destroyed at its end, which frees the block for
// a later row with the same indices, such as TScanAScan after AScan.
TEST(ZENTVQSphereStates, EachClassHasItsNameBlockAndFlagInEveryInstance)
{
    SphereStateTestMaster second(2);
    SphereStateTestMaster seventh(7);
    second.init();
    seventh.init();
    for (const StateCase& c : stateCases) {
        SCOPED_TRACE(c.className);
        for (SphereStateTestMaster* master : { &second, &seventh }) {
            const std::int32_t instance = master->getInstanceSphereIndex();
            SCOPED_TRACE(instance);
            // Declared outside the if and ahead of state, so that it lives through the whole pass
            // and is destroyed after the state that relies on it.
            std::unique_ptr<ZENTVQState> shared;
            if (c.needsSharedState) {
                shared = initialised(stateCases[0], *master);
            }
            std::unique_ptr<ZENTVQState> state = initialised(c, *master);
            EXPECT_EQ(text(state->getName()), c.name);
            EXPECT_EQ(state->getFirst(), c.first);
            EXPECT_EQ(state->getLast(), c.last);
            EXPECT_EQ(state->getSuggestAllFlagIndex(), c.flagIndex);
            // Registered in its own instance, found there by name and index.
            EXPECT_TRUE(state->getIsRegistered());
            // The pointers are compared because the name alone does not identify the class: two
            // rows are called AScan. The lookup by c.last shows that the registration reaches to
            // the end of the maximums.
            EXPECT_EQ(ZENTVQSetting(instance).findStateByName(ZENTString(c.name)), state.get());
            EXPECT_EQ(ZENTVQSetting(instance).findState(c.last), state.get());
            EXPECT_EQ(state->getSetting(c.first).getInstanceIndex(), instance);
            // The flag is a raised-while-suggesting switch, down.
            const ZENTVQSetting& flag = state->getSetting(c.flagIndex);
            EXPECT_EQ(flag.getType(), ZENTValue::typeBool);
            EXPECT_EQ(flag.getUnit(), 28);
            EXPECT_FALSE(flag.getBool());
            EXPECT_TRUE(state->getMaximumSetting(c.flagIndex).getBool());
            EXPECT_EQ(nameOf(instance, c.flagIndex), c.flagName);
        }
    }
}

// A copied bound must carry the state's index, not the master's. The minimum of 2433 sits at 2433
// + 70584 = 73017 in the master and at 2433 + 16 = 2449 in the A-scan state.
TEST(ZENTVQSphereStates, ACopyingStateHoldsTheMastersDefinitionsWithItsOwnBoundIndices)
{
    // The arguments after the name are the unit, the value, the minimum and the maximum, as the
    // expectations below read them back.
    SphereStateTestMaster master(3, [](SphereStateTestMaster& m) {
        m.define(2433, ZENTString("Gain"), 10, 50.0, 0.0, 80.0);
        m.define(2440, ZENTString("Count"), 1, 7u, 1u, 9u);
    });
    master.init();
    ZENTVQAScanState state;
    state.setInstanceSphereIndex(3);
    state.setMasterState(&master);
    state.init();
    // n = 16: minimums 16 and maximums 32 above each value.
    EXPECT_EQ(state.getSetting(2433).getDouble(), 50.0);
    EXPECT_EQ(state.getSetting(2433).getSettingIndex(), 2433);
    EXPECT_EQ(state.getSetting(2433 + 16).getDouble(), 0.0);
    EXPECT_EQ(state.getSetting(2433 + 16).getSettingIndex(), 2449);
    EXPECT_EQ(state.getSetting(2433 + 32).getDouble(), 80.0);
    EXPECT_EQ(state.getSetting(2433 + 32).getSettingIndex(), 2465);
    EXPECT_EQ(state.getSetting(2440 + 32).getUnsignedLong(), 9u);
    EXPECT_EQ(state.getSetting(2440 + 32).getUnit(), 1);
    // The master is untouched and out of the registry.
    EXPECT_EQ(master.getSetting(2433 + 70584).getSettingIndex(), 2433 + 70584);
    // The master has a definition for 2433 too, yet the lookup must arrive at the state.
    EXPECT_EQ(ZENTVQSetting(3).findState(2433), &state);
}

// init() must throw before it registers anything, so that no half-built state can be found by
// index.
TEST(ZENTVQSphereStates, WithoutAMasterAStateOfAnInstanceSphereDoesNotInitialise)
{
    ZENTVQAScanState state;
    state.setInstanceSphereIndex(4);
    EXPECT_ZENT_THROW(state.init(), ZENTExceptionVQStateMissingMasterState);
    EXPECT_FALSE(state.getIsRegistered());
}

// Stores a master's definition at index (the value 1.0, bounds 0.0 and
// 100.0) with the units given for each.
void defineInUnits(SphereStateTestMaster& m, std::int32_t index, std::int32_t valueUnit, std::int32_t minimumUnit,
    std::int32_t maximumUnit)
{
    const std::int32_t instance = m.getInstanceSphereIndex();
    m.setSetting(ZENTVQSetting(instance, index, valueUnit, 1.0));
    // The bounds go at the master's distances, not a state's: for 70170 the minimum is at 140754
    // and the maximum at 211338.
    m.setMinimumSetting(index, ZENTVQSetting(instance, index + 70584, minimumUnit, 0.0));
    m.setMaximumSetting(index, ZENTVQSetting(instance, index + 2 * 70584, maximumUnit, 100.0));
}

// A value in inches bounded in millimetres.
void defineInInchesBoundedInMillimetres(SphereStateTestMaster& m, std::int32_t index)
{
    defineInUnits(m, index, 41, 8, 8);
}

// Both states get the same definition, 1.0 inch with bounds in millimetres. The Wizard state
// leaves the value as it is, while the 3D state converts it to its minimum's unit, 1.0 x 25.4 =
// 25.4. The two indices, 70170 and 70330, lie in the value runs of the respective blocks.
TEST(ZENTVQWizardState, KeepsEachValueInTheMastersUnit)
{
    SphereStateTestMaster master(5, [](SphereStateTestMaster& m) {
        defineInInchesBoundedInMillimetres(m, 70170);
        defineInInchesBoundedInMillimetres(m, 70330);
    });
    master.init();
    ZENTVQWizardState wizard;
    ZENTVQ3DState threeD;
    // The casts give both pointers one type, without which the braced list has no element type to
    // deduce.
    for (ZENTVQState* state : { static_cast<ZENTVQState*>(&wizard), static_cast<ZENTVQState*>(&threeD) }) {
        state->setInstanceSphereIndex(5);
        state->setMasterState(&master);
        state->init();
    }
    EXPECT_EQ(wizard.getSetting(70170).getUnit(), 41);
    EXPECT_EQ(wizard.getSetting(70170).getDouble(), 1.0);
    EXPECT_EQ(wizard.getMinimumSetting(70170).getUnit(), 8);
    EXPECT_TRUE(wizard.getIsRegistered());
    // Any other state takes its minimum's unit.
    EXPECT_EQ(threeD.getSetting(70330).getUnit(), 8);
    EXPECT_NEAR(threeD.getSetting(70330).getDouble(), 25.4, 1e-9);
}

// Two neighbouring settings start out alike, in inches with millimetre bounds. The unit step
// converts 2607, whereas 2608 has to come out with the master's unit and value, so the order of
// the unit step and the second copy matters.
TEST(ZENTVQSphereStates, TheGatesStateKeepsTheMastersSoftwareGatingDefinition)
{
    SphereStateTestMaster master(6, [](SphereStateTestMaster& m) {
        defineInInchesBoundedInMillimetres(m, 2607);
        defineInInchesBoundedInMillimetres(m, 2608);
    });
    master.init();
    // Must be initialised before the gates state and outlive it, since the gates are configured
    // with the sampling frequency it holds.
    ZENTVQSharedState shared;
    shared.setInstanceSphereIndex(6);
    shared.setMasterState(&master);
    shared.init();
    ZENTVQGatesState gates;
    gates.setInstanceSphereIndex(6);
    gates.setMasterState(&master);
    gates.init();
    EXPECT_EQ(gates.getSetting(2607).getUnit(), 8);
    // Copied again after the unit step.
    EXPECT_EQ(gates.getSetting(2608).getUnit(), 41);
    EXPECT_EQ(gates.getSetting(2608).getDouble(), 1.0);
}

// Bounds in different units.
void defineWithDisagreeingBounds(SphereStateTestMaster& m, std::int32_t index)
{
    defineInUnits(m, index, 8, 8, 41);
}

// With the minimum in unit 8 and the maximum in unit 41 there is no single unit to bring the value
// to, so init() throws. The A-scan state is registered by then and the T-scan state is not, so a
// caller that catches this exception cannot assume either outcome for states in general.
TEST(ZENTVQSphereStates, AFailedUnitStepLeavesAStateRegisteredButTheTScanStateNot)
{
    SphereStateTestMaster master(8, [](SphereStateTestMaster& m) {
        defineWithDisagreeingBounds(m, 2432);
        defineWithDisagreeingBounds(m, 24092);
    });
    master.init();
    ZENTVQAScanState aScan;
    ZENTVQTScanState tScan;
    for (ZENTVQState* state : { static_cast<ZENTVQState*>(&aScan), static_cast<ZENTVQState*>(&tScan) }) {
        state->setInstanceSphereIndex(8);
        state->setMasterState(&master);
        EXPECT_ZENT_THROW(state->init(), ZENTExceptionVQStateMakePrimaryUnitsConsistentInconsistentMinMaxSettingUnits);
    }
    EXPECT_TRUE(aScan.getIsRegistered());
    EXPECT_FALSE(tScan.getIsRegistered());
}

// The inner scope ends the state's life while the master lives on, so the second lookup shows that
// destruction removed the block. Index 2500 is one of the B-scan values, 2479 to 2516.
TEST(ZENTVQSphereStates, DestroyingAStateLeavesTheRegistry)
{
    SphereStateTestMaster master(9);
    master.init();
    {
        std::unique_ptr<ZENTVQState> state = initialised(stateCases[14], master); // a T-scan B-scan state
        EXPECT_TRUE(ZENTVQSetting(9).hasState(2500));
    }
    EXPECT_FALSE(ZENTVQSetting(9).hasState(2500));
}

// The suite's fixture, named as the class under test (so it lives in a
// namespace of its own). Its zero-offset test stands in for the acquisition
// board: the source `board` is a board with offset 12, any other none.
namespace shared {

class ZENTVQSharedState : public ::testing::Test {
protected:
    // Only the addresses of these two matter: cast to data source pointers, they tell the board
    // from another source.
    static int board;
    static int notABoard;
    // Counts the calls of boardOffset, which lets a test tell a query that answered no from one
    // that was never made.
    static int queries;

    // Static so that it can be installed as a plain function, which is why the data it uses is
    // static as well. For a source other than the board it returns false and leaves zeroOffset
    // untouched.
    static bool boardOffset(ZENTGenericDataSource* source, std::int32_t& zeroOffset)
    {
        ++queries;
        if (source != reinterpret_cast<ZENTGenericDataSource*>(&board)) {
            return false;
        }
        zeroOffset = 12;
        return true;
    }

    void SetUp() override
    {
        // The counter is static and would otherwise carry over from the test before.
        queries = 0;
        m_master.init();
    }
    // The query belongs to the class, not to one state, so it would outlast the test.
    // WithoutABoardTestEvenABoardGivesZero depends on finding none installed.
    void TearDown() override { ::ZENTVQSharedState::setZeroOffsetQuery(nullptr); }

    // A Shared state of instance 10 with source as its data source.
    void initWith(int* source)
    {
        m_state.setInstanceSphereIndex(10);
        m_state.setMasterState(&m_master);
        m_state.setDataSource(reinterpret_cast<ZENTGenericDataSource*>(source));
        m_state.init();
    }

    // Checks the whole definition, since only the value depends on the board: the bounds stay
    // -2048 and 2047, at 3 + 810 = 813 and 3 + 1620 = 1623.
    void expectZeroOffset(std::int32_t value)
    {
        const ZENTVQSetting& offset = m_state.getSetting(3);
        EXPECT_EQ(offset.getType(), ZENTValue::typeLong);
        EXPECT_EQ(offset.getUnit(), 1);
        EXPECT_EQ(offset.getLong(), value);
        EXPECT_EQ(m_state.getSetting(3 + 810).getLong(), -2048);
        EXPECT_EQ(m_state.getSetting(3 + 810).getSettingIndex(), 813);
        EXPECT_EQ(m_state.getSetting(3 + 1620).getLong(), 2047);
        EXPECT_EQ(nameOf(10, 3), u"ZeroOffset");
    }

    // Declared before m_state and so destroyed after it, because the state is given a pointer to
    // this master.
    SphereStateTestMaster m_master { 10 };
    ::ZENTVQSharedState m_state;
};
int ZENTVQSharedState::board = 0;
int ZENTVQSharedState::notABoard = 0;
int ZENTVQSharedState::queries = 0;

TEST_F(ZENTVQSharedState, TakesTheZeroOffsetOfItsBoard)
{
    ::ZENTVQSharedState::setZeroOffsetQuery(boardOffset);
    initWith(&board);
    expectZeroOffset(12);
    // The master's own definition stays the catalogue's.
    EXPECT_EQ(m_master.getSetting(3).getLong(), 0);
}

// The query is made once and answers false, so the offset falls back to 0.
TEST_F(ZENTVQSharedState, ASourceThatIsNoBoardGivesZero)
{
    ::ZENTVQSharedState::setZeroOffsetQuery(boardOffset);
    initWith(&notABoard);
    expectZeroOffset(0);
    EXPECT_EQ(queries, 1);
}

// Without a source there is nothing to ask about: the offset is 0 and the installed query is not
// called.
TEST_F(ZENTVQSharedState, WithoutASourceOrABoardTestTheOffsetIsZero)
{
    ::ZENTVQSharedState::setZeroOffsetQuery(boardOffset);
    initWith(nullptr);
    expectZeroOffset(0);
    EXPECT_EQ(queries, 0);
}

TEST_F(ZENTVQSharedState, WithoutABoardTestEvenABoardGivesZero)
{
    initWith(&board);
    expectZeroOffset(0);
    EXPECT_EQ(queries, 0);
}

// Index 3 is left out because the state defines the zero offset itself. For the rest, each of the
// three runs is compared with the master's: the maximum of index 5 is at 1625 here and at 141173
// in the master.
TEST_F(ZENTVQSharedState, CopiesEveryOtherSettingOfTheBlockFromTheMaster)
{
    initWith(nullptr);
    EXPECT_TRUE(m_state.getIsRegistered());
    for (std::int32_t index = 1; index <= 810; ++index) {
        if (index == 3) {
            continue;
        }
        SCOPED_TRACE(index);
        for (std::int32_t third = 0; third < 3; ++third) {
            const ZENTVQSetting& mine = m_state.getSetting(index + third * 810);
            const ZENTVQSetting& masters = m_master.getSetting(index + third * 70584);
            EXPECT_EQ(mine.getType(), masters.getType());
            EXPECT_EQ(mine.getKind(), masters.getKind());
            EXPECT_EQ(mine.getUnit(), masters.getUnit());
            // The casts select the comparison of the base class, so that just the values are
            // compared; the setting indices of a bound differ by design.
            EXPECT_TRUE(static_cast<const ZENTValue&>(mine) == static_cast<const ZENTValue&>(masters));
            EXPECT_EQ(mine.getSettingIndex(), index + third * 810);
            EXPECT_EQ(mine.getInstanceIndex(), 10);
        }
    }
}

} // namespace shared

// The state makes its own definition of the mode, value 3 within 0 and 4, instead of copying the
// master's, which still reads 0 afterwards. The bounds sit 62 and 124 above 69968, at 70030 and
// 70092.
TEST(ZENTVQInstanceState, DefinesTheModeItWasGivenInPlaceOfTheMasters)
{
    SphereStateTestMaster master(11);
    master.init();
    ZENTVQInstanceState state;
    state.setInstanceSphereIndex(11);
    state.setMasterState(&master);
    state.setMode(3);
    state.init();
    const ZENTVQSetting& mode = state.getSetting(69968);
    EXPECT_EQ(mode.getType(), ZENTValue::typeLong);
    EXPECT_EQ(mode.getUnit(), 1);
    EXPECT_EQ(mode.getLong(), 3);
    // n = 62.
    EXPECT_EQ(state.getSetting(69968 + 62).getLong(), 0);
    EXPECT_EQ(state.getSetting(69968 + 62).getSettingIndex(), 70030);
    EXPECT_EQ(state.getSetting(69968 + 124).getLong(), 4);
    EXPECT_EQ(nameOf(11, 69968), u"Mode");
    EXPECT_EQ(master.getSetting(69968).getLong(), 0);
    EXPECT_TRUE(state.getIsRegistered());
    EXPECT_EQ(ZENTVQSetting(11).findState(69968), &state);
}

// Shows how far init() gets without a mode: the name is already set when it throws, but there are
// no values, the first index is not the block's 69940 and nothing is registered.
TEST(ZENTVQInstanceState, WithoutAModeTheStateIsNamedButHasNoBlockAndIsNotRegistered)
{
    SphereStateTestMaster master(12);
    master.init();
    ZENTVQInstanceState state;
    state.setInstanceSphereIndex(12);
    state.setMasterState(&master);
    EXPECT_EQ(thrownText([&] { state.init(); }), u"ZENTExceptionVQInstanceStateUnspecifiedMode");
    EXPECT_EQ(text(state.getName()), u"Instance");
    EXPECT_EQ(state.getValueCount(), 0);
    EXPECT_NE(state.getFirst(), 69940);
    EXPECT_FALSE(state.getIsRegistered());
    EXPECT_FALSE(ZENTVQSetting(12).hasState(69968));
}

} // namespace
