// The gate dialog over the real gates state of an instance (with its shared
// state beside it) and the real negotiator: its two pages, the per-gate
// controls following the active gate with the swatch in the gate's colour,
// the enabling by the application state, the kept A-scan data, the
// velocity lock and the end-by gate, the start and width limits after a
// velocity change, the page without the automatic re-gating button; and the
// rotating selector's button flags.
#include "SphereDialogTestSupport.h"

#include "ZENTControlRRMessageHandler.h"
#include "ZENTControlRRMessageHandlerMFC.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQGateDialog.h"
#include "ZENTVQGatesState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Dialog = ::ZENTVQGateDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

constexpr std::int32_t activeIndex = Dialog::activeIndexSettingIndex;
constexpr std::int32_t ditch = Dialog::ditchAScanDataSettingIndex;
// The tests commit three values here: 0 stands for live, 1 for reviewed data and 2 for scanning.
constexpr std::int32_t application = Dialog::applicationStateSettingIndex;
constexpr std::int32_t lockVelocity = Dialog::lockAllVelocitySettingIndex;
constexpr std::int32_t autoReGate = Dialog::enableAutoSwGateSettingIndex;
constexpr std::int32_t reGateNow = Dialog::softwareGateNowSettingIndex;

// Gates count from 0 and each owns a run of 13 consecutive settings, so gate 3, offset 0 is 2613 +
// 13 * 3 = 2652. The tests use offset 1 as the velocity, 3 as the start, 4 as the width, 11 as the
// end-by gate and 12 as the end offset.
std::int32_t gateSetting(std::int32_t gate, std::int32_t offset)
{
    return Dialog::firstGateSettingIndex + Dialog::gateStride * gate + offset;
}

// Page 0's per-gate controls by offset, in child order.
const std::vector<std::int32_t> page0Offsets = { 0, 1, 2, 3, 4, 5, 7, 8, 6, 9, 10 };

class GateDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQGatesState,
                              ZENTVQGatesState::block.first, ZENTVQGatesState::block.last> {
protected:
    GateDialogFixture()
    {
        // Registered in the constructor, so both classes are in place before a test body opens its
        // first dialog. The message handler goes in under its base type with the MFC class as the
        // implementation.
        m_ownRegistry.add<ZENTVQColourBlockControl, ZENTVQColourBlockControl>();
        m_ownRegistry.add<ZENTControlRRMessageHandler, ZENTControlRRMessageHandlerMFC>();
    }

    // The flag travels in the callback given to openWith and is not set on the returned dialog,
    // because the tests expect the controls to exist by the time this returns.
    Dialog& open(const std::vector<ZENTVQSetting>& before = {}, bool showAutoReGate = true)
    {
        return openWith(before, [showAutoReGate](Dialog& dialog) { dialog.setShowAutoReGateButton(showAutoReGate); });
    }
    // Collects the bindings over the range of all eight gates, not just the active one, so a
    // control left behind on the previous gate shows up as a mismatch.
    std::vector<std::int32_t> perGateBindings() const
    {
        return bindingsIn(Dialog::firstGateSettingIndex, Dialog::firstGateSettingIndex + 8 * Dialog::gateStride);
    }
    // The order counts: the result is compared as a whole vector with the bindings in child order,
    // where offset 6 comes after 7 and 8.
    static std::vector<std::int32_t> expectedPage0(std::int32_t gate)
    {
        std::vector<std::int32_t> indices;
        for (std::int32_t offset : page0Offsets) {
            indices.push_back(gateSetting(gate, offset));
        }
        return indices;
    }
    // Whether the one button of the rotating selector of the setting is
    // usable.
    bool selectorEnabled(std::int32_t index) const
    {
        auto* selector = dynamic_cast<::ZENTVQRotatingButtonSelectorSuggester*>(suggester(index));
        // A fatal assertion cannot be used in a function that returns a value. A missing selector
        // therefore records a failure here and yields false, so a caller expecting "disabled" does
        // not pass unnoticed.
        EXPECT_NE(selector, nullptr) << index;
        return selector != nullptr && selector->getButton() != nullptr && !selector->getButton()->getIsDisabled();
    }
    // The state the rules read: application state, kept data, velocity lock.
    void setRules(std::int32_t applicationState, bool ditchData, bool lock)
    {
        ASSERT_TRUE(commitBool(ditch, ditchData));
        ASSERT_TRUE(commitBool(lockVelocity, lock));
        ASSERT_TRUE(commitSigned(application, applicationState));
    }
};

using ZENTVQGateDialog = GateDialogFixture;

// Inside this namespace ZENTVQGateDialog names the fixture, which gives the tests their suite
// name; the dialog class itself is reached as Dialog.
TEST_F(ZENTVQGateDialog, HasTwoPagesOnSideTabsBoundToViewIndex)
{
    Dialog& dialog = open();
    EXPECT_EQ(utf8(dialog.getDialogName()), "GateDialog");
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    EXPECT_EQ(dialog.getSideTabs()->getSettingIndex(), 2605);
    ASSERT_EQ(dialog.getSideTabs()->getNumberOfOptions(), 2u);
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(1)->getTitle()), "End");
    EXPECT_EQ(perGateBindings(), expectedPage0(0));
    for (std::int32_t index : { activeIndex, lockVelocity, autoReGate, reGateNow }) {
        EXPECT_NE(suggester(index), nullptr) << index;
    }
    EXPECT_EQ(suggester(gateSetting(0, 3))->getUnit(), 8);
    EXPECT_EQ(suggester(gateSetting(0, 1))->getUnit(), 9);
    EXPECT_EQ(suggester(gateSetting(0, 5))->getUnit(), 20);
    EXPECT_EQ(suggester(reGateNow)->getUnit(), 28);
    EXPECT_EQ(suggester(gateSetting(0, 0))->getUnit(), 1);
    EXPECT_EQ(utf8(control(gateSetting(0, 2))->getTitle()), "Triggered by");
    ASSERT_NE(dialog.getColourBlock(), nullptr);
    EXPECT_NEAR(ZENTGizmo::toDesignUnits(dialog.getColourBlock()->getSize()).getdX(), 806, 64);
    EXPECT_TRUE(dialog.getColourBlock()->getIsVisible());
    EXPECT_FALSE(dialog.getColourBlock()->getIsFrozen()) << "a frozen swatch never reaches the screen";

    ASSERT_TRUE(commitPlain(2605, 1));
    EXPECT_EQ(dialog.getCurrentMenu(), 1);
    // Page 1 shows offsets 3, 5, 11 and 12 of gate 0: 2613 + 3 = 2616, and so on up to 2613 + 12 =
    // 2625. Offsets 3 and 5 are on both pages.
    EXPECT_EQ(perGateBindings(), (std::vector<std::int32_t> { 2616, 2618, 2624, 2625 }));
    EXPECT_EQ(suggester(reGateNow), nullptr);
    ASSERT_NE(dialog.getColourBlock(), nullptr);
    EXPECT_EQ(dialog.getColourBlock()->getColour(), 0xFFFFFFFFu);
}

TEST_F(ZENTVQGateDialog, TheActiveGateMovesThePerGateControlsAndColoursTheSwatch)
{
    Dialog& dialog = open();
    ASSERT_TRUE(commitPlain(activeIndex, 3));
    EXPECT_EQ(perGateBindings(), expectedPage0(3));
    EXPECT_EQ(perGateBindings().front(), 2652);
    ASSERT_NE(suggester(2655), nullptr);
    EXPECT_EQ(dialog.getCurrentItem(), 3u);
    EXPECT_EQ(dialog.getColourBlock()->getColour(), 0xFF80FF80u);
    // Committing the gate that is already active must leave everything in place; a move computed
    // relative to the current bindings would shift them a second time.
    const std::vector<std::int32_t> before = perGateBindings();
    ASSERT_TRUE(commitPlain(activeIndex, 3));
    EXPECT_EQ(perGateBindings(), before);
    EXPECT_EQ(dialog.getColourBlock()->getColour(), 0xFF80FF80u);
    // Page 1 follows the active gate as it is built.
    ASSERT_TRUE(commitPlain(2605, 1));
    EXPECT_EQ(perGateBindings(), (std::vector<std::int32_t> { 2655, 2657, 2663, 2664 }));
    EXPECT_EQ(dialog.getColourBlock()->getColour(), 0xFF80FF80u);
    // Here the gate changes while page 1 is already showing, so the swatch has to follow without
    // the page being rebuilt.
    ASSERT_TRUE(commitPlain(activeIndex, 7));
    EXPECT_EQ(dialog.getColourBlock()->getColour(), 0xFFFF8000u);
}

TEST_F(ZENTVQGateDialog, TheInterfaceGatesPeaksAndFeatureStayDisabledWhateverTheApplicationState)
{
    open();
    // The second 0 checks that coming back from scanning to live does not enable what the
    // interface gate keeps disabled.
    for (std::int32_t state : { 0, 1, 2, 0 }) {
        SCOPED_TRACE(state);
        setRules(state, false, false);
        EXPECT_FALSE(selectorEnabled(gateSetting(0, 6)));
        EXPECT_FALSE(selectorEnabled(gateSetting(0, 9)));
        EXPECT_FALSE(enabled(gateSetting(0, 7)));
        EXPECT_FALSE(enabled(gateSetting(0, 8)));
    }
    // The application state is still 0 from the loop, so the change of gate alone has to enable
    // these controls.
    ASSERT_TRUE(commitPlain(activeIndex, 2));
    EXPECT_TRUE(selectorEnabled(gateSetting(2, 6)));
    EXPECT_TRUE(selectorEnabled(gateSetting(2, 9)));
    EXPECT_TRUE(enabled(gateSetting(2, 7)));
    EXPECT_TRUE(enabled(gateSetting(2, 8)));
    setRules(2, false, false);
    EXPECT_FALSE(selectorEnabled(gateSetting(2, 6)));
    EXPECT_FALSE(enabled(gateSetting(2, 8)));
}

TEST_F(ZENTVQGateDialog, WhileScanningOnlyTheGateSelectorStaysEnabled)
{
    open();
    ASSERT_TRUE(commitPlain(activeIndex, 2));
    setRules(2, false, false);
    EXPECT_TRUE(enabled(activeIndex));
    // Offsets 6 and 9 are missing because they are rotating selectors, whose single button is
    // checked through selectorEnabled below.
    for (std::int32_t offset : { 0, 1, 2, 3, 4, 5, 7, 8, 10 }) {
        EXPECT_FALSE(enabled(gateSetting(2, offset))) << offset;
    }
    EXPECT_FALSE(selectorEnabled(gateSetting(2, 6)));
    EXPECT_FALSE(selectorEnabled(gateSetting(2, 9)));
    for (std::int32_t index : { lockVelocity, autoReGate, reGateNow }) {
        EXPECT_FALSE(enabled(index)) << index;
    }
}

TEST_F(ZENTVQGateDialog, ReGatingNowNeedsReviewedDataWhoseAScansWereKept)
{
    open();
    ASSERT_TRUE(commitPlain(activeIndex, 2));
    setRules(1, false, false);
    EXPECT_TRUE(enabled(reGateNow));
    EXPECT_TRUE(enabled(gateSetting(2, 3)));
    setRules(1, true, false);
    EXPECT_FALSE(enabled(reGateNow));
    // Offset 1, the velocity, is left out on purpose: it stays enabled for reviewed data without
    // A-scans, as the velocity lock test shows.
    for (std::int32_t offset : { 0, 2, 3, 4, 5, 7, 8, 10 }) {
        EXPECT_FALSE(enabled(gateSetting(2, offset))) << offset;
    }
    EXPECT_FALSE(enabled(autoReGate));
    // When live, the gate controls ignore whether A-scans are kept; only the automatic re-gating
    // depends on it. Re-gating now stays disabled in both cases, since it needs reviewed data.
    for (bool ditchData : { false, true }) {
        SCOPED_TRACE(ditchData);
        setRules(0, ditchData, false);
        EXPECT_FALSE(enabled(reGateNow));
        for (std::int32_t offset : { 0, 2, 3, 4, 5, 7, 8, 10 }) {
            EXPECT_TRUE(enabled(gateSetting(2, offset))) << offset;
        }
        EXPECT_TRUE(selectorEnabled(gateSetting(2, 6)));
        EXPECT_TRUE(selectorEnabled(gateSetting(2, 9)));
        EXPECT_EQ(enabled(autoReGate), !ditchData);
    }
}

TEST_F(ZENTVQGateDialog, TheVelocityLockDisablesTheVelocityEvenWhenLive)
{
    open();
    ASSERT_TRUE(commitPlain(activeIndex, 1));
    setRules(0, false, true);
    EXPECT_FALSE(enabled(gateSetting(1, 1)));
    setRules(0, false, false);
    EXPECT_TRUE(enabled(gateSetting(1, 1)));
    // With the lock off, the velocity remains usable even in the combination that disables the
    // other gate controls.
    setRules(1, true, false);
    EXPECT_TRUE(enabled(gateSetting(1, 1)));
}

TEST_F(ZENTVQGateDialog, TheEndByGateChoosesBetweenTheWidthAndTheEndOffset)
{
    // The end-by value is in the state before the dialog opens, so the rules must pick it up
    // without a commit to that setting.
    open({ ZENTVQSetting(instance, gateSetting(2, 11), 1, 1u) });
    ASSERT_TRUE(commitPlain(activeIndex, 2));
    setRules(0, false, false);
    EXPECT_FALSE(enabled(gateSetting(2, 4)));
    EXPECT_EQ(m_dialog->getEndByMode(), 2);
    // Any commit of an end-by setting runs the rules again.
    store(ZENTVQSetting(instance, gateSetting(2, 11), 1, 8u));
    // The 3 belongs to gate 5, which is not active. The mode expected next comes from the 8 stored
    // for gate 2, so the rules must read the active gate's value and not the committed one.
    ASSERT_TRUE(commitPlain(gateSetting(5, 11), 3));
    EXPECT_TRUE(enabled(gateSetting(2, 4)));
    EXPECT_EQ(m_dialog->getEndByMode(), 1);
    ASSERT_TRUE(commitPlain(2605, 1));
    // The mode is still 1, which enables the width on page 0 and so disables the end offset here.
    // Committing 4 below turns the mode to 2 and swaps the two.
    EXPECT_FALSE(enabled(gateSetting(2, 12)));
    EXPECT_TRUE(enabled(gateSetting(2, 11)));
    ASSERT_TRUE(commitPlain(gateSetting(2, 11), 4));
    EXPECT_TRUE(enabled(gateSetting(2, 12)));
    EXPECT_EQ(m_dialog->getEndByMode(), 2);
    // Scanning overrides the end-by mode: the end offset is disabled although the mode would allow
    // it.
    setRules(2, false, false);
    EXPECT_FALSE(enabled(gateSetting(2, 12)));
    EXPECT_FALSE(enabled(gateSetting(2, 11)));
    // Discarded A-scan data disables the end-by gate also when live.
    setRules(0, true, false);
    EXPECT_FALSE(enabled(gateSetting(2, 11)));
    EXPECT_FALSE(enabled(gateSetting(2, 12)));
    EXPECT_TRUE(enabled(gateSetting(2, 3)));
    setRules(0, false, false);
    EXPECT_TRUE(enabled(gateSetting(2, 11)));
}

TEST_F(ZENTVQGateDialog, TheActiveGatesVelocityMakesStartAndWidthReloadTheirLimits)
{
    open();
    ASSERT_TRUE(commitPlain(activeIndex, 2));
    // Both pointers are kept across the commits below, which works because neither the page nor
    // the active gate changes; the same controls must take on new limits.
    ZENTVQStateGUISuggester* start = suggester(gateSetting(2, 3));
    ZENTVQStateGUISuggester* width = suggester(gateSetting(2, 4));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(width, nullptr);
    const double startMaximum = start->getMaximum().getDouble();
    const double widthMaximum = width->getMaximum().getDouble();
    // With a maximum of 0 the doubling check further down would hold even if nothing were
    // reloaded.
    ASSERT_GT(startMaximum, 0.0);
    // Another gate's velocity leaves the limits as they were.
    ASSERT_TRUE(commit(ZENTVQSetting(instance, gateSetting(4, 1), 9, 5800.0)));
    EXPECT_DOUBLE_EQ(start->getMaximum().getDouble(), startMaximum);
    // The limits are proportional to the velocity, so doubling it must double both maxima. The
    // tolerance is one millionth of the old maximum.
    ASSERT_TRUE(commit(ZENTVQSetting(instance, gateSetting(2, 1), 9, stored(gateSetting(2, 1)).getDouble() * 2)));
    EXPECT_NEAR(start->getMaximum().getDouble(), 2 * startMaximum, 1e-6 * startMaximum);
    EXPECT_NEAR(width->getMaximum().getDouble(), 2 * widthMaximum, 1e-6 * widthMaximum);
}

TEST_F(ZENTVQGateDialog, WithoutTheAutoReGateButtonReGateNowFollowsAWiderSpacer)
{
    open({}, false);
    EXPECT_EQ(suggester(autoReGate), nullptr);
    ASSERT_NE(control(reGateNow), nullptr);
    // The wide gap is 2178 and the normal one 1903, in design units. They differ by 275, so a
    // tolerance of 128 cannot mistake one for the other: 2050 to 2306 against 1775 to 2031.
    EXPECT_NEAR(at(control(reGateNow)).getY() - at(control(lockVelocity)).getY(), 1628 + 550, 128);
    close();
    open({}, true);
    ASSERT_NE(control(autoReGate), nullptr);
    EXPECT_NEAR(at(control(autoReGate)).getY() - at(control(lockVelocity)).getY(), 1628 + 550, 128);
    EXPECT_NEAR(at(control(reGateNow)).getY() - at(control(autoReGate)).getY(), 1628 + 275, 128);
}

TEST_F(ZENTVQGateDialog, TheRotatingSelectorsButtonTakesTheFirstFlagOrIsEnabledWithoutFlags)
{
    open();
    auto* selector = dynamic_cast<::ZENTVQRotatingButtonSelectorSuggester*>(suggester(gateSetting(0, 10)));
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(selector->getButton(), nullptr);
    // No flag is set in this sequence, so it leaves the first button on; in the other one only the
    // first flag is true, which disables it.
    const ZENTSequence<bool> firstOn(false, 3u);
    ZENTSequence<bool> flags(false, 3u);
    flags[0] = true;
    selector->setButtonsDisabled(&flags);
    EXPECT_TRUE(selector->getButton()->getIsDisabled());
    selector->setButtonsDisabled(&firstOn);
    EXPECT_FALSE(selector->getButton()->getIsDisabled());
    // The button is disabled again first; otherwise it would already be enabled and passing null
    // would prove nothing.
    selector->setButtonsDisabled(&flags);
    selector->setButtonsDisabled(nullptr);
    EXPECT_FALSE(selector->getButton()->getIsDisabled());
}

// On the screens the program is run on, each page lies on the screen with
// every title and side tab drawn whole.
TEST_F(ZENTVQGateDialog, EveryControlOfEveryPageIsOnEveryScreenWithItsTitlesWhole)
{
    // The explicit Dialog& return type matters: without it the lambda would return the dialog by
    // value.
    expectEveryPageOnEveryScreen([this]() -> Dialog& { return open(); }, [this] { close(); });
}

} // namespace

} // namespace WINVQ_TEST_FILE
