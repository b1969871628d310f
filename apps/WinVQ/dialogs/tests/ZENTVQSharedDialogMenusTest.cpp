// The shared settings dialog's colour-map and printing menu and its
// normalisation menu over the real shared state and negotiator: their
// controls and layout, the element and level dials that come and go with
// the offline, idle state, the enabling rules by application state, instance
// kind, subset and gate 1, the colour-map dial's maximum and texts from the
// program's colour-map library, and a refused maximum.
#include "SharedDialogTestSupport.h"

#include "ZENTEditBox.h"
#include "ZENTTestThrow.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStateParticipant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace SharedDialogTest;

// These four indices are the dialog's own constants. The literals from level to importNew repeat
// setting numbers, and the maps menu's tests also write 800 to 810 directly, so a renumbered
// setting has to be followed in both places.
constexpr std::int32_t cMapIndex = Dialog::cMapIndexSettingIndex;
constexpr std::int32_t cMapIndexMaximum = Dialog::cMapIndexMaximumSettingIndex;
constexpr std::int32_t normalise = Dialog::normaliseSettingIndex;
constexpr std::int32_t normaliseSubset = Dialog::normaliseSubsetSettingIndex;
constexpr std::int32_t level = 19;
constexpr std::int32_t reset = 20;
constexpr std::int32_t quickNorm = 793;
constexpr std::int32_t quickNormGate = 794;
constexpr std::int32_t quickNormDelay = 795;
constexpr std::int32_t startElement = 797;
constexpr std::int32_t endElement = 798;
constexpr std::int32_t importNew = 801;

// Refuses every suggestion of one setting.
class RefusingParticipant : public ZENTObject, public ZENTVQStateParticipant {
public:
    // The sequence is made one element long so that the assignment to element 0 has a place to
    // write.
    explicit RefusingParticipant(std::int32_t index)
        : m_indices(1u)
    {
        m_indices[0] = index;
    }
    bool participate(const ZENTVQSetting&) override { return false; }
    // Hands out a reference to the member, so a participant has to outlive its registration with
    // the negotiator.
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

private:
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};

// Adds to the shared fixture what the two menus depend on outside the dialog: the instance kind
// and the colour-map library. Both are program-wide, so they are saved or cleared around each
// test, or one test's maps and kind would show up in the next.
class SharedDialogMenusFixture : public SharedDialogFixture {
protected:
    void SetUp() override
    {
        SharedDialogFixture::SetUp();
        // Read before a test can change it and put back in TearDown. The maps menu's enabling test
        // leaves the kind at 2 when it ends.
        m_instanceKind = ZENTVQSystemInfo::getInstanceKind();
        // The library holds its default map alone.
        delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
    }
    void TearDown() override
    {
        SharedDialogFixture::TearDown();
        ZENTVQSystemInfo::setInstanceKind(m_instanceKind);
        // The base class tears down first, while the library still exists. Releasing hands the
        // instance to the caller, hence the delete; it drops the maps a test added.
        delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
    }

    // A menu shown with the instance online and in the application state.
    CountingSharedDialog& openMenu(std::uint32_t menu, std::int32_t state, std::vector<ZENTVQSetting> before = {})
    {
        // The list is taken by value, so these entries join a copy, after the caller's own
        // settings. OnlineState is stored as true whatever the application state, which in these
        // tests is 0 for online and idle, 1 for offline and idle and 2 for scanning.
        before.emplace_back(instance, viewIndex, 1, menu);
        before.emplace_back(instance, onlineState, 1, true);
        before.emplace_back(instance, applicationState, 1, state);
        CountingSharedDialog& dialog = openShared(before);
        EXPECT_EQ(dialog.getCurrentMenu(), std::int32_t(menu));
        return dialog;
    }

    // The two flags decide whether the dial lists the map: one of them is enough, and a map with
    // neither is left out.
    static void addColourMap(const char* name, bool timeOfFlight, bool amplitude)
    {
        ZENTCMapData map;
        map.setName(ZENTString(name));
        map.isTimeOfFlight = timeOfFlight;
        map.isAmplitude = amplitude;
        getProgrammableColourLUTFactory()->setColourMap(&map);
    }

    // What the colour-map dial's box shows for each value from 0 on.
    std::vector<std::string> cMapTexts(std::uint32_t values)
    {
        std::vector<std::string> texts;
        auto* dial = dynamic_cast<::ZENTVQTextDialArrowsSuggester*>(suggester(cMapIndex));
        EXPECT_NE(dial, nullptr);
        // Commits 0 to values - 1 in turn and reads the box after each, so the setting is left at
        // the last value. The null test belongs in the condition because EXPECT_NE does not stop
        // the function, and the ASSERT macros cannot be used in one that returns a value.
        for (std::uint32_t value = 0; dial != nullptr && value < values; ++value) {
            EXPECT_TRUE(commitShared(ZENTVQSetting(instance, cMapIndex, 1, value))) << value;
            texts.push_back(utf8(dial->getEditBox()->getText()));
        }
        return texts;
    }

    // Reads the maximum from the shared state and not from the dial, so that a test can check the
    // two against each other.
    static std::uint32_t storedCMapMaximum()
    {
        return ZENTVQSetting(instance).getCurrentSetting(cMapIndexMaximum).getUnsignedLong();
    }

    int m_instanceKind = 0;
};

using ZENTVQSharedDialogMenus = SharedDialogMenusFixture;

// --- the normalisation menu ---

TEST_F(ZENTVQSharedDialogMenus, TheNormalisationMenuBindsEachControlInItsUnitWithItsTitle)
{
    // Application state 0, because the element and level dials in menu2Bindings are missing in
    // state 1.
    openMenu(2, 0);
    EXPECT_EQ(boundIndices(), menu2Bindings);
    struct Row {
        std::int32_t index;
        std::int32_t unit;
        const char* title;
    };
    const Row rows[] = {
        { aScanIndex, 42, "Element" },
        { level, 10, "Level" },
        { reset, 28, "Reset normalisation" },
        { normalise, 1, "Normalise" },
        { quickNorm, 28, "Quick normalise" },
        { quickNormDelay, 5, "Delay" },
        { quickNormGate, 1, "Gate" },
        { normaliseSubset, 1, "Normalise subset" },
        { startElement, 42, "First element" },
        { endElement, 42, "Last element" },
        { normalisationSet, 28, "Set normalisation" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        ASSERT_NE(suggester(row.index), nullptr);
        EXPECT_EQ(suggester(row.index)->getUnit(), row.unit);
        EXPECT_EQ(utf8(control(row.index)->getTitle()), row.title);
    }
    // Normalise and the subset latch; reset, quick normalisation and set
    // act once.
    EXPECT_TRUE(button(normalise)->getIsLatching());
    EXPECT_TRUE(button(normaliseSubset)->getIsLatching());
    for (std::int32_t index : { reset, quickNorm, normalisationSet }) {
        EXPECT_FALSE(button(index)->getIsLatching()) << index;
    }
    // Every button is one and a half controls wide.
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(control(normalisationSet)->getSize()).getdX(), 7260, 64);
    // 7260 is one and a half times the control width of 4840.
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(control(startElement)->getSize()).getdX(), 7260, 64);
}

TEST_F(ZENTVQSharedDialogMenus, TheQuickNormalisationGateDialNamesTheInterfaceGateAndTheSevenGates)
{
    openMenu(2, 0);
    auto* dial = dynamic_cast<::ZENTVQTextDialArrowsSuggester*>(suggester(quickNormGate));
    ASSERT_NE(dial, nullptr);
    EXPECT_TRUE(dial->getIsMapping());
    const std::vector<std::string> expected
        = { "Interface", "Gate 1", "Gate 2", "Gate 3", "Gate 4", "Gate 5", "Gate 6", "Gate 7" };
    // The position in the list is the setting's value: 0 shows Interface and 3 shows Gate 3. The
    // commit is asserted so that a refused value ends the test instead of comparing the text of
    // the value before it.
    for (std::uint32_t value = 0; value < expected.size(); ++value) {
        ASSERT_TRUE(commitShared(ZENTVQSetting(instance, quickNormGate, 1, value)));
        EXPECT_EQ(utf8(dial->getEditBox()->getText()), expected[value]);
    }
}

TEST_F(ZENTVQSharedDialogMenus, OfflineAndIdleTheMenuHasNoElementOrLevelDialAndStartsWithResetAndNormalise)
{
    openMenu(2, 0);
    // With the dials shown, the element dial stands in the first column and the level dial to its
    // right. The x kept here is where reset and normalise have to move up to once both dials are
    // gone.
    const std::int32_t firstColumn = at(control(aScanIndex)).getX();
    EXPECT_GT(at(control(level)).getX(), firstColumn);
    closeShared();

    // OnlineState is still stored as true here, so it is the application state of 1 that sets the
    // memo and removes the dials.
    Dialog& dialog = openMenu(2, 1);
    EXPECT_TRUE(dialog.getNormalisationMenuStateMemo());
    std::vector<std::int32_t> without = menu2Bindings;
    without.erase(std::remove(without.begin(), without.end(), aScanIndex), without.end());
    without.erase(std::remove(without.begin(), without.end(), level), without.end());
    EXPECT_EQ(boundIndices(), without);
    // The reset button tops the first column after its gap, normalise below.
    EXPECT_EQ(at(control(reset)).getX(), firstColumn);
    EXPECT_NEAR(at(control(reset)).getY(), 275, 64);
    EXPECT_EQ(at(control(normalise)).getX(), firstColumn);
    // One button height of 1628 plus the gap of 275 puts normalise 1903 below reset.
    EXPECT_NEAR(at(control(normalise)).getY() - at(control(reset)).getY(), 1628 + 275, 64);
}

TEST_F(ZENTVQSharedDialogMenus, EnteringAndLeavingOfflineIdleRebuildsTheShownMenuOnly)
{
    CountingSharedDialog& dialog = openMenu(2, 0);
    EXPECT_FALSE(dialog.getNormalisationMenuStateMemo());
    ASSERT_NE(control(aScanIndex), nullptr);

    // The commit itself rebuilds the shown menu. Controls are looked up again after each commit,
    // since a pointer taken earlier may belong to a control the rebuild removed.
    ASSERT_TRUE(commitApplicationState(1));
    EXPECT_TRUE(dialog.getNormalisationMenuStateMemo());
    EXPECT_EQ(control(aScanIndex), nullptr);
    EXPECT_EQ(control(level), nullptr);
    ASSERT_NE(control(reset), nullptr);
    // Scanning shows them again, as does online and idle.
    ASSERT_TRUE(commitApplicationState(2));
    EXPECT_FALSE(dialog.getNormalisationMenuStateMemo());
    EXPECT_NE(control(level), nullptr);
    ASSERT_TRUE(commitApplicationState(1));
    ASSERT_TRUE(commitApplicationState(0));
    EXPECT_FALSE(dialog.getNormalisationMenuStateMemo());
    EXPECT_EQ(boundIndices(), menu2Bindings);

    // While another menu is shown the memo stays as it was; back on the
    // normalisation menu it follows the stored state.
    ASSERT_TRUE(commitViewIndex(1));
    ASSERT_TRUE(commitApplicationState(1));
    EXPECT_FALSE(dialog.getNormalisationMenuStateMemo());
    // The same check from the maps menu. State 0 is committed first so that the following 1 is a
    // real change, which still must not touch the memo.
    ASSERT_TRUE(commitViewIndex(0));
    ASSERT_TRUE(commitApplicationState(0));
    ASSERT_TRUE(commitApplicationState(1));
    EXPECT_FALSE(dialog.getNormalisationMenuStateMemo());
    // Showing the menu again builds it from the stored state of 1, which sets the memo and leaves
    // out the dials without a further application-state commit.
    ASSERT_TRUE(commitViewIndex(2));
    EXPECT_TRUE(dialog.getNormalisationMenuStateMemo());
    EXPECT_EQ(control(aScanIndex), nullptr);
    EXPECT_NE(control(reset), nullptr);
}

TEST_F(ZENTVQSharedDialogMenus, TheApplicationStateDecidesWhatTheNormalisationMenuLetsTheOperatorUse)
{
    openMenu(2, 0);
    // The subset is switched on first, as the element boxes would otherwise be disabled by their
    // own rule and hide what the application state does.
    ASSERT_TRUE(commitShared(normaliseSubset, true));
    // Starting from 0, this order goes through all six changes between the three states: 0 to 1, 1
    // to 2, 2 to 0, 0 to 2, 2 to 1 and 1 to 0.
    for (std::int32_t state : { 1, 2, 0, 2, 1, 0 }) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(commitApplicationState(state));
        // In state 1 the two dials do not exist, so there is nothing to ask.
        if (state != 1) {
            EXPECT_TRUE(enabled(aScanIndex));
            EXPECT_EQ(enabled(level), state == 0);
        }
        for (std::int32_t index : { normalise, quickNorm, quickNormGate, quickNormDelay }) {
            EXPECT_EQ(enabled(index), state == 0) << index;
        }
        // Reset stays usable offline, not while a scan runs.
        EXPECT_EQ(enabled(reset), state != 2);
        for (std::int32_t index : { normaliseSubset, startElement, endElement, normalisationSet }) {
            EXPECT_TRUE(enabled(index)) << index;
        }
    }
}

TEST_F(ZENTVQSharedDialogMenus, TheElementBoxesAreUsableOnlyForASubset)
{
    openMenu(2, 0);
    for (bool subset : { false, true, false }) {
        SCOPED_TRACE(subset);
        ASSERT_TRUE(commitShared(normaliseSubset, subset));
        EXPECT_EQ(enabled(startElement), subset);
        EXPECT_EQ(enabled(endElement), subset);
        EXPECT_TRUE(enabled(normaliseSubset));
    }
    // In every application state.
    ASSERT_TRUE(commitApplicationState(2));
    // The loop ended with the subset off, so the refresh for state 2 has to keep the box disabled.
    EXPECT_FALSE(enabled(startElement));
    ASSERT_TRUE(commitShared(normaliseSubset, true));
    EXPECT_TRUE(enabled(endElement));
}

TEST_F(ZENTVQSharedDialogMenus, SettingTheNormalisationIsRefusedWhileNormalisingOrWithGateOneInactive)
{
    openMenu(2, 0);
    struct Case {
        bool normalising;
        bool gate1Active;
        bool enabled;
    };
    // All four combinations; the button is enabled in just one, with Normalise off and gate 1
    // active. OnlineState stays true throughout, so this rule does not look at it.
    const Case cases[]
        = { { false, true, true }, { true, true, false }, { false, false, false }, { true, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.normalising) + " " + std::to_string(c.gate1Active));
        // The gate is stored before Normalise is committed, so that the rule applied by that
        // commit finds the new value.
        store(ZENTVQSetting(instance, gate1IsActive, 1, c.gate1Active));
        ASSERT_TRUE(commitShared(normalise, c.normalising));
        EXPECT_EQ(enabled(normalisationSet), c.enabled);
        // The application state's refresh applies the same rule.
        ASSERT_TRUE(commitApplicationState(0));
        EXPECT_EQ(enabled(normalisationSet), c.enabled);
    }
    // Without a gates state only Normalise decides.
    store(ZENTVQSetting(instance, gate1IsActive, 1, false));
    // Gate 1 was stored as inactive just before its state is dropped. An enabled button afterwards
    // shows that the old value no longer counts.
    m_state.reset();
    ASSERT_FALSE(ZENTVQSetting(instance).hasState(gate1IsActive));
    ASSERT_TRUE(commitShared(normalise, false));
    EXPECT_TRUE(enabled(normalisationSet));
    ASSERT_TRUE(commitShared(normalise, true));
    EXPECT_FALSE(enabled(normalisationSet));
}

TEST_F(ZENTVQSharedDialogMenus, TheSetButtonIsBuiltDisabledOnlineNormalisingOrWithGateOneInactive)
{
    struct Case {
        bool online;
        bool normalising;
        bool gate1Active;
        bool disabled;
    };
    // The first case is the one that leaves the button enabled; each of the others changes a
    // single condition from it, so each condition is shown to disable the button by itself.
    const Case cases[] = { { false, false, true, false }, { true, false, true, true }, { false, true, true, true },
        { false, false, false, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.online) + " " + std::to_string(c.normalising) + " " + std::to_string(c.gate1Active));
        // Opened directly, because openMenu stores OnlineState as true and two of the outcomes
        // need it false with everything else favourable or gate 1 inactive.
        CountingSharedDialog& dialog = openShared({ ZENTVQSetting(instance, viewIndex, 1, 2u),
            ZENTVQSetting(instance, onlineState, 1, c.online), ZENTVQSetting(instance, normalise, 1, c.normalising),
            ZENTVQSetting(instance, gate1IsActive, 1, c.gate1Active) });
        ASSERT_FALSE(dialog.setBuiltDisabled.empty());
        // The first recorded value is the one at building. The button's present state would not
        // do, because a later refresh by Normalise and gate 1 alone can enable it while online.
        EXPECT_EQ(dialog.setBuiltDisabled.front(), c.disabled);
        closeShared();
    }
}

TEST_F(ZENTVQSharedDialogMenus, OnlineStateSetsTheLevelResetAndNormaliseControlsAndTheSetButton)
{
    openMenu(2, 0);
    ASSERT_TRUE(commitShared(onlineState, false));
    for (std::int32_t index : { level, reset, normalise }) {
        EXPECT_FALSE(enabled(index)) << index;
    }
    // Offline with gate 1 active the scan can set the normalisation.
    EXPECT_TRUE(enabled(normalisationSet));
    EXPECT_TRUE(enabled(quickNorm));
    ASSERT_TRUE(commitShared(onlineState, true));
    for (std::int32_t index : { level, reset, normalise }) {
        EXPECT_TRUE(enabled(index)) << index;
    }
    // Committing OnlineState as true disables the button even with Normalise off and gate 1
    // active, unlike a commit of Normalise or of the application state.
    EXPECT_FALSE(enabled(normalisationSet));
}

// --- the colour-map and printing menu ---

TEST_F(ZENTVQSharedDialogMenus, TheMapsMenuBindsEachControlInItsUnitWithItsTitle)
{
    openMenu(0, 1);
    EXPECT_EQ(boundIndices(), menu0Bindings);
    struct Row {
        std::int32_t index;
        std::int32_t unit;
        const char* title;
        bool latching;
    };
    const Row rows[] = {
        { 800, 28, "Merge", false },
        { 801, 28, "Import", false },
        { 802, 28, "Export", false },
        { 804, 28, "Print scan", false },
        { 806, 1, "Actual size", true },
        { 807, 1, "Keep aspect ratio", true },
        { 808, 28, "Print settings", false },
        { 803, 28, "Print to file", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        ASSERT_NE(button(row.index), nullptr);
        EXPECT_EQ(suggester(row.index)->getUnit(), row.unit);
        EXPECT_EQ(utf8(control(row.index)->getTitle()), row.title);
        EXPECT_EQ(button(row.index)->getIsLatching(), row.latching);
    }
    // The colour-map dial and the last-settings box are checked apart from the rows, which expect
    // a button and its latching.
    EXPECT_EQ(suggester(cMapIndex)->getUnit(), 1);
    EXPECT_EQ(utf8(control(cMapIndex)->getTitle()), "Colour map");
    EXPECT_EQ(suggester(810)->getUnit(), 1);
    EXPECT_EQ(utf8(control(810)->getTitle()), "Last settings file");
    // Merge and import touch, export after a gap; print settings after a
    // double gap; the last-settings box five controls wide.
    const auto y = [this](std::int32_t index) { return at(control(index)).getY(); };
    EXPECT_NEAR(y(800), 275, 64);
    EXPECT_NEAR(y(801) - y(800), 1628, 64);
    EXPECT_NEAR(y(802) - y(801), 1628 + 275, 64);
    // 550 is twice the usual gap of 275.
    EXPECT_NEAR(y(808) - y(807), 1628 + 550, 64);
    EXPECT_GT(at(control(803)).getX(), at(control(808)).getX());
    // 24200 is five times the control width of 4840.
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(control(810)->getSize()).getdX(), 24200, 64);
}

TEST_F(ZENTVQSharedDialogMenus, WithFiveColourMapsTheDialGoesToFourAndShowsAllMapsThenTheirNames)
{
    addColourMap("Rainbow", true, true);
    addColourMap("Grey", true, false);
    // With neither flag set this map takes no place on the dial. Value 0 is All maps, so the four
    // listed maps are 1 to 4 and value 3 shows Heat.
    addColourMap("Hidden", false, false);
    addColourMap("Heat", false, true);
    addColourMap("Sea", true, true);
    openMenu(0, 1);
    EXPECT_EQ(storedCMapMaximum(), 4u);
    EXPECT_EQ(suggester(cMapIndex)->getMaximum().getUnsignedLong(), 4u);
    EXPECT_EQ(cMapTexts(5), (std::vector<std::string> { "All maps", "Rainbow", "Grey", "Heat", "Sea" }));

    // Built again, the menu counts the maps again.
    ASSERT_TRUE(commitViewIndex(2));
    // Added while the normalisation menu is shown, so the new maximum of 5 can only come from
    // building the maps menu again.
    addColourMap("Ocean", false, true);
    ASSERT_TRUE(commitViewIndex(0));
    EXPECT_EQ(storedCMapMaximum(), 5u);
    EXPECT_EQ(cMapTexts(6).back(), "Ocean");
}

TEST_F(ZENTVQSharedDialogMenus, WithNoColourMapListedTheMaximumIsZeroAndTheDialShowsAllMaps)
{
    // The default map offered for neither kind: nothing is listed.
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    ASSERT_EQ(library->getNumberOfColourMaps(), 1u);
    ZENTCMapData defaultMap = library->getColourMapData(0);
    defaultMap.isAmplitude = false;
    defaultMap.isTimeOfFlight = false;
    // Setting the changed copy has to replace the default map, not add a second one, or the
    // original would still be listed; the count checked next confirms it.
    library->setColourMap(&defaultMap);
    ASSERT_EQ(library->getNumberOfColourMaps(), 1u);
    // A maximum left from before.
    store(ZENTVQSetting(instance, cMapIndexMaximum, 1, 7u));
    openMenu(0, 1);
    // Opening the menu has to write 0 over the stored 7 even though no map is listed.
    EXPECT_EQ(storedCMapMaximum(), 0u);
    EXPECT_EQ(cMapTexts(1), std::vector<std::string> { "All maps" });
    EXPECT_EQ(boundIndices(), menu0Bindings);
}

TEST_F(ZENTVQSharedDialogMenus, ARefusedMaximumLeavesTheMenuSwitchBeforeAnyControlIsMade)
{
    openMenu(1, 0);
    RefusingParticipant refusing(cMapIndexMaximum);
    // Joins after the dialog has opened on another menu, so the refusal meets the switch to the
    // maps menu and not the opening.
    m_sharedNegotiator->addParticipant(&refusing);
    ASSERT_ZENT_THROW(commitViewIndex(0), ZENTVQSharedDialogSuggestFailed);
    m_sharedNegotiator->removeParticipant(&refusing);
    // The previous menu's controls are already gone when the maximum is refused, and none of the
    // new ones exist yet, so the dialog is left empty.
    EXPECT_TRUE(boundIndices().empty());
    EXPECT_EQ(suggester(cMapIndex), nullptr);
}

TEST_F(ZENTVQSharedDialogMenus, TheApplicationStateAndInstanceKindDecideWhatTheMapsMenuLetsTheOperatorUse)
{
    for (int kind : { 1, 2 }) {
        ZENTVQSystemInfo::setInstanceKind(kind);
        // The dialog is opened anew for each kind, after the kind is set, so that the menu is
        // built under it.
        openMenu(0, 0);
        for (std::int32_t state : { 0, 1, 2, 1, 0 }) {
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(state));
            ASSERT_TRUE(commitApplicationState(state));
            for (std::int32_t index : { 800, 802, 808 }) {
                EXPECT_EQ(enabled(index), state != 2) << index;
            }
            // Import is the one control here that also depends on the instance kind: with kind 2
            // it stays disabled in all three states, while merge, export and print settings are
            // disabled only in state 2.
            EXPECT_EQ(enabled(importNew), kind == 1 && state != 2);
            for (std::int32_t index : { cMapIndex, 804, 806, 807, 803 }) {
                EXPECT_EQ(enabled(index), state == 1) << index;
            }
            EXPECT_TRUE(enabled(810));
        }
        closeShared();
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
