#include "MediationTestRoles.h"
#include "ScanConfigurationFixture.h"
#include "SettingsTestStates.h"
#include "ZENTClassFactory.h"
#include "ZENTSysLogTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQState.h"
#include "ZENTVQStateNegotiator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A sphere's state of instance 51 over [1, 30] (ten values) wired to its
// negotiator as a sphere wires it: the state suggests and stores, and a
// participant on every index records what is suggested ("vote:<index>",
// the flag's value as "flag=true" or "flag=false"). Value 1 is the
// suggest-all flag; 2 a plain number, 3 a length in millimetres, 4 a
// switch, 5 a board event (unit 36), 6 to 10 plain numbers.
struct SuggestRig {
    static constexpr std::int32_t instance = 51;

    // unused: a value index left without a definition, as the catalogues
    // leave a few (0: every value defined).
    explicit SuggestRig(std::int32_t unused = 0)
    {
        registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
        state.init();
        state.define(1, ZENTString("SuggestAllInProgress"), 28, false, false, true);
        state.define(2, ZENTString("Count"), 1, 2, 0, 10);
        state.define(3, ZENTString("Depth"), 8, 1.5, 0.0, 10.0);
        state.define(4, ZENTString("Press"), 28, false, false, true);
        state.define(5, ZENTString("Event"), 36, 0u, 0u, 0xFFFFFFFFu);
        for (std::int32_t index = 6; index <= 10; ++index) {
            if (index != unused) {
                state.define(index, ZENTString("N"), 1, index, 0, 100);
            }
        }
        negotiator.reset(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
        negotiator->setSphereInstanceIndex(instance);
        negotiator->checkReady();
        negotiator->setRange(1, 30);
        negotiator->addSuggester(&state);
        negotiator->addParticipant(&vote);
        negotiator->setAnteRecipient(&state);
        vote.setAction([this](const ZENTVQSetting& s) {
            if (s.getSettingIndex() == 1) {
                journal.push_back(s.getBool() ? "flag=true" : "flag=false");
            }
            return refused != s.getSettingIndex();
        });
    }
    ~SuggestRig()
    {
        EXPECT_FALSE(ZENTVQStateNegotiator::getIsMediating());
        EXPECT_EQ(ZENTVQStateNegotiator::getTemporaryCount(), 0u);
    }

    bool flag() const { return state.getSetting(1).getBool(); }
    bool suggested(std::int32_t index) const
    {
        return std::find(journal.begin(), journal.end(), "vote:" + std::to_string(index)) != journal.end();
    }

    Journal journal;
    ZENTTestRegistry registry;
    WinVQTest::ScopedRegistry installed { &registry };
    TestState state { instance, "Sphere", 1, 30 };
    TestParticipant vote { journal, "vote",
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
            30 } };
    std::int32_t refused = 0;
    std::unique_ptr<ZENTVQStateNegotiator> negotiator;
};

TEST(ZENTVQState, RangedUnitsAreAllButSwitchesAndThreeOthers)
{
    for (std::int32_t unit = -1; unit <= 48; ++unit) {
        SCOPED_TRACE(unit);
        const bool unranged = unit == 28 || unit == 35 || unit == 36 || unit == 38;
        EXPECT_EQ(isRangedUnit(unit), !unranged);
    }
}

// Each test has a wizard tree for the scan configuration.
class ZENTVQStateSuggestAll : public ScanConfigurationFixture {
protected:
    // Loads a configuration whose position-capture device is device.
    void loadDevice(const std::string& device)
    {
        writeProbe(device, { { "TwoD", { { "pitch", "0.5" } } } });
        writeIni(partRel, { { "TwoD", { { "FlipUAxis", "false" } } } });
        ZENTVQConfigIniFile handle;
        handle.load(ZENTString(settingsPath().c_str()));
    }
};

TEST_F(ZENTVQStateSuggestAll, SuggestAllOffersEveryRangedSettingUnderTheRaisedFlag)
{
    loadDevice("encoder");
    SuggestRig rig;
    rig.state.suggestAll();
    Journal expected { "vote:1", "flag=true" };
    for (std::int32_t index = 2; index <= 30; ++index) {
        const std::int32_t local = (index - 1) % 10 + 1;
        if (local != 1 && local != 4 && local != 5) {
            expected.push_back("vote:" + std::to_string(index));
        }
    }
    expected.push_back("vote:1");
    expected.push_back("flag=false");
    EXPECT_EQ(rig.journal, expected);
    EXPECT_FALSE(rig.flag());
    // Each setting was stored again as accepted.
    EXPECT_EQ(rig.state.getSetting(3).getDouble(), 1.5);
    EXPECT_EQ(rig.state.getSetting(23).getDouble(), 10.0);
}

TEST_F(ZENTVQStateSuggestAll, AnIndexThatHoldsNoSettingIsPassedBy)
{
    // The slot of an undefined index (and of its minimum and maximum) names
    // no instance: offering it could only fail, and it must not stop the
    // settings after it from being offered.
    loadDevice("encoder");
    SuggestRig rig(7);
    ASSERT_EQ(rig.state.getSetting(7).getInstanceIndex(), 0);
    rig.state.suggestAll();
    for (std::int32_t index : { 7, 17, 27 }) {
        EXPECT_FALSE(rig.suggested(index)) << index;
    }
    for (std::int32_t index : { 6, 8, 10, 18, 28 }) {
        EXPECT_TRUE(rig.suggested(index)) << index;
    }
    EXPECT_FALSE(rig.flag());
}

TEST_F(ZENTVQStateSuggestAll, WithTheTwoDimensionalEncoderNoMillimetreSettingIsSuggested)
{
    loadDevice("2DEncoder");
    SuggestRig rig;
    rig.state.suggestAll();
    for (std::int32_t index : { 3, 13, 23 }) {
        EXPECT_FALSE(rig.suggested(index)) << index;
    }
    EXPECT_TRUE(rig.suggested(2));
    EXPECT_TRUE(rig.suggested(12));
    EXPECT_FALSE(rig.flag());
}

TEST_F(ZENTVQStateSuggestAll, ANestedSuggestAllLeavesTheFlagToTheOutermost)
{
    loadDevice("encoder");
    SuggestRig rig;
    rig.state.setSetting(ZENTVQSetting(SuggestRig::instance, 1, 28, true));
    rig.state.suggestAll();
    EXPECT_FALSE(rig.suggested(1));
    EXPECT_TRUE(rig.suggested(2));
    EXPECT_TRUE(rig.flag());
}

TEST_F(ZENTVQStateSuggestAll, ARefusedSuggestionThrowsAndLeavesTheFlagLowered)
{
    loadDevice("encoder");
    SuggestRig rig;
    rig.refused = 7;
    EXPECT_ZENT_THROW(rig.state.suggestAll(), ZENTExceptionVQStateInvalidInternalSetting);
    EXPECT_FALSE(rig.flag());
    EXPECT_FALSE(rig.suggested(8));
    EXPECT_EQ(rig.journal.back(), "flag=false");

    // The next suggest-all is an outermost one again.
    rig.refused = 0;
    rig.journal.clear();
    rig.state.suggestAll();
    EXPECT_EQ(rig.journal.front(), "vote:1");
    EXPECT_EQ(rig.journal[1], "flag=true");
    EXPECT_FALSE(rig.flag());
}

TEST_F(ZENTVQStateSuggestAll, AFlagThatCannotBeSuggestedFalseIsStillLowered)
{
    loadDevice("encoder");
    SuggestRig rig;
    // The flag's own index refuses false: only the raising passes.
    rig.vote.setAction([](const ZENTVQSetting& s) { return s.getSettingIndex() != 1 || s.getBool(); });
    rig.state.suggestAll();
    EXPECT_FALSE(rig.flag());
}

TEST_F(ZENTVQStateSuggestAll, SuggestAllWithoutANegotiatorFailsAtTheFirstSuggestion)
{
    loadDevice("encoder");
    TestState state(52, "Alone", 1, 3);
    state.init();
    state.define(1, ZENTString("SuggestAllInProgress"), 28, false, false, true);
    EXPECT_ZENT_THROW(state.suggestAll(), ZENTExceptionGroupSuggesterMissingNegotiator);
    EXPECT_FALSE(state.getSetting(1).getBool());
}

class ZENTVQStateDump : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        useSysLogSection("LogToFile = \"notice\"\nLogToDebugger = \"none\"");
    }
};

TEST_F(ZENTVQStateDump, DumpToLogWritesEveryElementAtLevelSix)
{
    TestState state(53, "Dumped", 3200, 3205); // n = 2
    state.init();
    state.define(3200, ZENTString("Depth"), 8, 2.5, 0.0, 10.0);
    state.define(3201, ZENTString("Zoom"), 17, std::uint64_t(1), std::uint64_t(0), std::uint64_t(2));
    state.dumpToLog();
    deleteLog();
    const std::string log = readLog();
    // The log file ends its lines with CR LF.
    for (const char* line : { "notice Dumping state\r\n,======================\r\n", "notice 0 = 2.5mm\r\n",
             "notice 1 = Not Set\r\n", "notice 2 = 0.0mm\r\n", "notice 4 = 10.0mm\r\n", "notice 5 = Not Set\r\n" }) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
}

TEST_F(ZENTVQStateDump, DumpToLogIsNotWrittenBelowLevelSix)
{
    useSysLogSection("LogToFile = \"warning\"\nLogToDebugger = \"none\"");
    TestState state(54, "Quiet", 3210, 3212);
    state.init();
    state.dumpToLog();
    deleteLog();
    EXPECT_EQ(readLog().find("Dumping state"), std::string::npos);
}

} // namespace
