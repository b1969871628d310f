// The shared settings dialog over the real shared state of an instance
// (with a gates state beside it), mediated by the real negotiator wired as
// the shared sphere wires one: its three menus, the probe and encoder menu's
// controls and layout, the entry rights of its selectors, the enabling by
// the application state, OnlineState, VWGActive and DitchAScanData, the
// NormalisationSet rule, the unit domain inside and outside the T-scan
// layouts, the A-scan index's range and what a menu switch refreshes.
#include "SharedDialogTestSupport.h"

#include "ZENTEditBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace SharedDialogTest;

// Menu 1's bound controls in child order.
const std::vector<std::int32_t> menu1Bindings
    = { 1, 3, 39, 789, 790, 5, 12, 14, 6, 2, 9, 10, 11, 16, 17, 22, 18, 23, 40, 15, unitDomain };

using ZENTVQSharedDialog = SharedDialogFixture;

TEST_F(ZENTVQSharedDialog, HasThreeMenusOnSideTabsBoundToViewIndex)
{
    Dialog& dialog = openShared();
    EXPECT_EQ(utf8(dialog.getDialogName()), "SharedDialog");
    EXPECT_EQ(dialog.getUnitDomainSettingIndex(), unitDomain);
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    EXPECT_EQ(dialog.getSideTabs()->getSettingIndex(), viewIndex);
    ASSERT_EQ(dialog.getSideTabs()->getNumberOfOptions(), 3u);
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(0)->getTitle()), "Maps");
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(1)->getTitle()), "Probe");
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(2)->getTitle()), "Normalise");
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    EXPECT_EQ(boundIndices(), menu0Bindings);

    ASSERT_TRUE(commitViewIndex(1));
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    EXPECT_EQ(boundIndices(), menu1Bindings);
    ASSERT_TRUE(commitViewIndex(2));
    EXPECT_EQ(dialog.getCurrentMenu(), 2);
    EXPECT_EQ(boundIndices(), menu2Bindings);
}

TEST_F(ZENTVQSharedDialog, Menu1BindsEachControlInItsUnitWithItsTitle)
{
    openMenu1();
    struct Row {
        std::int32_t index;
        std::int32_t unit;
        const char* title;
    };
    const Row rows[] = {
        { 1, 19, "Probe delay" },
        { 3, 1, "Zero offset" },
        { 39, 28, "Hardware reset" },
        { 789, 1, "Beep always" },
        { 790, 1, "Auto save" },
        { 5, 24, "Encoder calibration" },
        { 12, 1, "Reverse scanning direction" },
        { 14, 1, "Calibrate encoder" },
        { 2, 4, "Centre frequency" },
        { 9, 34, "Number of elements" },
        { 10, 8, "Element pitch" },
        { 16, 1, "Optimised excitation pattern" },
        { 17, 1, "Water pump button" },
        { 22, 1, "Reverse scan render" },
        { 18, 1, "Flip array" },
        { 23, 1, "Discard A-scans" },
        { 40, 6, "Hold-off" },
        { 15, 1, "Water pump" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        ASSERT_NE(suggester(row.index), nullptr);
        EXPECT_EQ(suggester(row.index)->getUnit(), row.unit);
        EXPECT_EQ(utf8(control(row.index)->getTitle()), row.title);
    }
    // Option buttons latch, the hardware reset acts once.
    EXPECT_TRUE(button(789)->getIsLatching());
    EXPECT_TRUE(button(15)->getIsLatching());
    EXPECT_FALSE(button(39)->getIsLatching());
    // The selectors offer their options in the setting's order.
    auto* inputs = dynamic_cast<::ZENTVQRotatingButtonSelectorSuggester*>(suggester(6));
    ASSERT_NE(inputs, nullptr);
    ASSERT_EQ(inputs->getNumberOfOptions(), 7u);
    EXPECT_EQ(utf8(inputs->getOptionTitle(0)), "Encoder 0");
    EXPECT_EQ(utf8(inputs->getOptionTitle(6)), "Dual encoders");
    auto* domains = dynamic_cast<::ZENTVQRotatingButtonSelectorSuggester*>(suggester(unitDomain));
    ASSERT_NE(domains, nullptr);
    ASSERT_EQ(domains->getNumberOfOptions(), 2u);
    EXPECT_EQ(utf8(domains->getOptionTitle(1)), "Imperial");
    auto* apertures = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(suggester(11));
    ASSERT_NE(apertures, nullptr);
    ASSERT_EQ(apertures->getNumberOfOptions(), 4u);
    EXPECT_EQ(utf8(apertures->getOption(3)->getTitle()), "32 elements");
}

TEST_F(ZENTVQSharedDialog, Menu1LaysOutItsColumnsWithTheApertureLabelBesideTheElementControls)
{
    Dialog& dialog = openMenu1();
    ::ZENTEditBox* label = nullptr;
    for (std::uint32_t i = 0; i < dialog.getNumberOfChildren(); ++i) {
        if (auto* box = dynamic_cast<::ZENTEditBox*>(dialog.getChild(i))) {
            label = box;
        }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(utf8(label->getText()), "Aperture");
    const auto x = [this](std::int32_t index) { return at(control(index)).getX(); };
    const auto y = [this](std::int32_t index) { return at(control(index)).getY(); };
    // A strip of 1024 between the probe delay and the zero offset.
    EXPECT_NEAR(x(3) - x(1), 4840 + 1024, 64);
    // The element count and pitch start a column of their own, below each
    // other; the label tops the column a strip to their right, the aperture
    // buttons under it.
    EXPECT_EQ(y(9), 0);
    EXPECT_NEAR(y(10), 3263, 64);
    EXPECT_NEAR(at(label).getX() - x(9), 4840 + 1024, 64);
    EXPECT_EQ(at(label).getY(), 0);
    EXPECT_NEAR(x(11), at(label).getX(), 64);
    EXPECT_NEAR(y(11), 1628, 64);
    // The five wide option buttons, each after a gap of 275.
    EXPECT_NEAR(y(16), 275, 64);
    EXPECT_NEAR(y(17) - y(16), 1628 + 275, 64);
    EXPECT_NEAR(y(23) - y(18), 1628 + 275, 64);
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(control(16)->getSize()).getdX(), 7260, 64);
    // The water pump below the hold-off; the unit domain last, to the right.
    EXPECT_EQ(x(15), x(40));
    EXPECT_NEAR(y(15) - y(40), 3263 + 275, 64);
    EXPECT_GT(x(unitDomain), x(40));
}

TEST_F(ZENTVQSharedDialog, AnEncoderInputSelectorLeftOutIsAbsentAndOneDeniedIsShownLocked)
{
    setDeny("SharedDialog", "EncoderInputRadioButtons", "Operators-invisible Trainees-invisible");
    openMenu1();
    EXPECT_EQ(suggester(6), nullptr);
    std::vector<std::int32_t> without = menu1Bindings;
    without.erase(std::find(without.begin(), without.end(), 6));
    EXPECT_EQ(boundIndices(), without);
    EXPECT_NE(control(2), nullptr);
    closeShared();

    setDeny("SharedDialog", "EncoderInputRadioButtons", "Operators Trainees");
    openMenu1();
    auto* inputs = dynamic_cast<::ZENTVQRotatingButtonSelectorSuggester*>(suggester(6));
    ASSERT_NE(inputs, nullptr);
    ASSERT_NE(inputs->getButton(), nullptr);
    EXPECT_TRUE(inputs->getButton()->getIsDisabled());
    EXPECT_EQ(boundIndices(), menu1Bindings);
}

TEST_F(ZENTVQSharedDialog, OutsideLiveAndIdleEveryControlButTheUnitDomainIsDisabled)
{
    openMenu1();
    for (std::int32_t state : { 1, 2, 0, 2, 0 }) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(commitApplicationState(state));
        for (std::int32_t index : menu1Bindings) {
            if (index == unitDomain) {
                EXPECT_TRUE(enabled(index));
            } else {
                EXPECT_EQ(enabled(index), state == 0) << index;
            }
        }
    }
}

TEST_F(ZENTVQSharedDialog, WhileVWGActiveDiscardingAScansCanBeSwitchedOffButNotOn)
{
    openMenu1();
    struct Case {
        bool vwg;
        bool ditchData;
        bool enabled;
    };
    const Case cases[]
        = { { true, false, false }, { true, true, true }, { false, false, true }, { false, true, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vwg) + " " + std::to_string(c.ditchData));
        ASSERT_TRUE(commitShared(ditch, c.ditchData));
        ASSERT_TRUE(commitShared(vwgActive, c.vwg));
        EXPECT_EQ(enabled(ditch), c.enabled);
        // The other controls do not follow these two.
        EXPECT_TRUE(enabled(22));
        // The water-pump button is always there.
        EXPECT_NE(control(15), nullptr);
    }
    // Committing DitchAScanData itself applies the rule too.
    ASSERT_TRUE(commitShared(ditch, true));
    ASSERT_TRUE(commitShared(vwgActive, true));
    EXPECT_TRUE(enabled(ditch));
    ASSERT_TRUE(commitShared(ditch, false));
    EXPECT_FALSE(enabled(ditch));
}

TEST_F(ZENTVQSharedDialog, OnlineStateFalseDisablesTheShownControlsOfOneToTwentyFourUntilTheNextApplicationState)
{
    openMenu1();
    const std::vector<std::int32_t> onlineBound = { 1, 3, 5, 12, 14, 6, 2, 9, 10, 11, 16, 17, 22, 18, 23, 15 };
    const std::vector<std::int32_t> others = { 39, 789, 790, 40, unitDomain };
    ASSERT_TRUE(commitShared(onlineState, false));
    for (std::int32_t index : onlineBound) {
        EXPECT_FALSE(enabled(index)) << index;
    }
    for (std::int32_t index : others) {
        EXPECT_TRUE(enabled(index)) << index;
    }
    // The application state's commit applies the menu's own rules again.
    ASSERT_TRUE(commitApplicationState(0));
    for (std::int32_t index : menu1Bindings) {
        EXPECT_TRUE(enabled(index)) << index;
    }
    // Online again enables them whatever the application state says.
    ASSERT_TRUE(commitApplicationState(1));
    ASSERT_TRUE(commitShared(onlineState, true));
    for (std::int32_t index : onlineBound) {
        EXPECT_TRUE(enabled(index)) << index;
    }
    for (std::int32_t index : others) {
        EXPECT_EQ(enabled(index), index == unitDomain) << index;
    }
}

TEST_F(ZENTVQSharedDialog, NormalisationSetIsDisabledOnlineAndOfflineOnlyWithoutGateOne)
{
    openShared();
    ASSERT_EQ(m_dialog->getCurrentMenu(), 0);
    addTestButton(normalisationSet, true);
    ASSERT_NE(control(normalisationSet), nullptr);
    ASSERT_TRUE(commitShared(onlineState, true));
    EXPECT_FALSE(enabled(normalisationSet));
    store(ZENTVQSetting(instance, gate1IsActive, 1, true));
    ASSERT_TRUE(commitShared(onlineState, false));
    EXPECT_TRUE(enabled(normalisationSet));
    ASSERT_TRUE(commitShared(onlineState, true));
    EXPECT_FALSE(enabled(normalisationSet));
    store(ZENTVQSetting(instance, gate1IsActive, 1, false));
    ASSERT_TRUE(commitShared(onlineState, false));
    EXPECT_FALSE(enabled(normalisationSet));
}

TEST_F(ZENTVQSharedDialog, TheImperialDomainShowsProbeDelayAndPitchInInchesOutsideTheTScanLayouts)
{
    openMenu1();
    const std::vector<std::int32_t> unchanged = { 5, 9, 40, 2 };
    const std::vector<std::int32_t> unchangedUnits = { 24, 34, 6, 4 };
    const double delayMaximum = suggester(1)->getMaximum().getDouble();
    const double pitchMaximum = suggester(10)->getMaximum().getDouble();
    ASSERT_GT(delayMaximum, 0.0);
    struct Case {
        const char* layout;
        bool converts;
    };
    const Case cases[] = { { "TScanLayout", false }, { "ABTLayout", false }, { "Layout0", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ZENTVQSystemInfo::setLayoutName(ZENTString(c.layout));
        ZENTVQSetting::setDeferredUnitDomain(-1);
        ASSERT_TRUE(commitShared(ZENTVQSetting(instance, unitDomain, 1, 1u)));
        EXPECT_EQ(suggester(1)->getUnit(), c.converts ? 48 : 19);
        EXPECT_EQ(suggester(10)->getUnit(), c.converts ? 41 : 8);
        EXPECT_EQ(ZENTVQSetting::getDeferredUnitDomain(), c.converts ? -1 : 1);
        const double inch = c.converts ? 25.4 : 1.0;
        EXPECT_NEAR(suggester(1)->getMaximum().getDouble(), delayMaximum / inch, 1e-6 * delayMaximum);
        EXPECT_NEAR(suggester(10)->getMaximum().getDouble(), pitchMaximum / inch, 1e-6 * pitchMaximum);
        for (std::size_t i = 0; i < unchanged.size(); ++i) {
            EXPECT_EQ(suggester(unchanged[i])->getUnit(), unchangedUnits[i]) << unchanged[i];
        }
        // Back to metric: the controls come back in millimetres.
        ZENTVQSetting::setDeferredUnitDomain(-1);
        ASSERT_TRUE(commitShared(ZENTVQSetting(instance, unitDomain, 1, 0u)));
        EXPECT_EQ(suggester(1)->getUnit(), 19);
        EXPECT_EQ(suggester(10)->getUnit(), 8);
    }
}

TEST_F(ZENTVQSharedDialog, TheAScanIndexMaximumReachesOnlyAShownAScanIndexControl)
{
    Dialog& dialog = openShared();
    const std::uint32_t children = dialog.getNumberOfChildren();
    const ZENTVQSetting maximum(instance, Dialog::aScanIndexMaximumSettingIndex, 1, 64u);
    ASSERT_TRUE(commitShared(maximum));
    EXPECT_EQ(dialog.getNumberOfChildren(), children);
    EXPECT_EQ(suggester(aScanIndex), nullptr);

    addTestButton(aScanIndex, false);
    ZENTVQStateGUISuggester* shown = suggester(aScanIndex);
    ASSERT_NE(shown, nullptr);
    shown->refreshRange();
    ASSERT_EQ(shown->getMaximum().getUnsignedLong(), 64u);
    ASSERT_TRUE(commitShared(ZENTVQSetting(instance, Dialog::aScanIndexMaximumSettingIndex, 1, 96u)));
    EXPECT_EQ(shown->getMaximum().getUnsignedLong(), 96u);
}

TEST_F(ZENTVQSharedDialog, AMenuSwitchRefreshesOnlyThroughItsSuggestAll)
{
    CountingSharedDialog& dialog = openMenu1();
    // What one suggest-all of the shared state refreshes.
    dialog.menusRefreshed.clear();
    m_shared->suggestAll();
    const std::size_t perSuggestAll = dialog.menusRefreshed.size();
    ASSERT_GT(perSuggestAll, 0u);

    // The same menu again: no switch, no refresh.
    dialog.menusRefreshed.clear();
    ASSERT_TRUE(commitViewIndex(1));
    EXPECT_TRUE(dialog.menusRefreshed.empty());

    // Switching: the switch's suggest-all refreshes, for the new menu, and
    // the commit of ViewIndex adds nothing.
    ASSERT_TRUE(commitApplicationState(2));
    ASSERT_TRUE(commitViewIndex(0));
    dialog.menusRefreshed.clear();
    ASSERT_TRUE(commitViewIndex(1));
    EXPECT_EQ(dialog.menusRefreshed, std::vector<std::int32_t>(perSuggestAll, 1));
    // The new menu's controls follow the stored application state.
    EXPECT_FALSE(enabled(1));
    EXPECT_FALSE(enabled(39));
    EXPECT_TRUE(enabled(unitDomain));
}

// On the screens the program is run on, each page lies on the screen with
// every title and side tab drawn whole.
TEST_F(ZENTVQSharedDialog, EveryControlOfEveryPageIsOnEveryScreenWithItsTitlesWhole)
{
    expectEveryPageOnEveryScreen([this]() -> CountingSharedDialog& { return openShared(); }, [this] { closeShared(); });
}

} // namespace

} // namespace WINVQ_TEST_FILE
