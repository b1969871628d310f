// The TCG dialog over the real TCG state of an instance (with its shared
// state beside it) and the real negotiator: its page, the enabling by the
// application state, the TCG mode, the number of points and the selected
// point, the point controls following the selected point (and staying on
// the last point for a selection beyond it), the gradient's coarse and fine
// step, and a page without the gradient dial.
#include "SphereDialogTestSupport.h"

#include "ZENTSysLogTest.h"
#include "ZENTVQTCGDialog.h"
#include "ZENTVQTCGState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Dialog = ::ZENTVQTCGDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

// Short names for the dialog's setting indices. The tests commit values to these and look controls
// up by the same index, so one constant serves both as the input to the rules and as the key to
// the control they affect.
constexpr std::int32_t application = Dialog::applicationStateSettingIndex;
constexpr std::int32_t online = Dialog::onlineStateSettingIndex;
constexpr std::int32_t gain = Dialog::gainSettingIndex;
constexpr std::int32_t trigger = Dialog::triggerPointSettingIndex;
constexpr std::int32_t mode = Dialog::activeStateSettingIndex;
constexpr std::int32_t gradient = Dialog::logGradientSettingIndex;
constexpr std::int32_t coarseFine = Dialog::gradientCoarseFineSettingIndex;
constexpr std::int32_t add = Dialog::addPointSettingIndex;
constexpr std::int32_t remove = Dialog::removePointSettingIndex;
constexpr std::int32_t convert = Dialog::convertSettingIndex;
constexpr std::int32_t point = Dialog::activeIndexSettingIndex;
constexpr std::int32_t points = Dialog::numberOfPointsSettingIndex;

constexpr std::int32_t depthOf(std::int32_t p)
{
    // Each point owns two consecutive settings, depth and then level, so point p starts 2 * p
    // after the first. With the first at 23963, point 5 has its depth at 23973 and its level at
    // 23974.
    return Dialog::firstPointSettingIndex + 2 * p;
}

// The using-declaration makes readLog a public member of this struct, so tests on another fixture
// can call it.
struct LogFile : ZENTSysLogTest {
    using ZENTSysLogTest::readLog;
};

// The tests use this fixture under the dialog's own name through the alias below. Inside this
// namespace that alias hides the global class, which is why Dialog is declared with a leading
// "::".
class TCGDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQTCGState,
                             ZENTVQTCGState::block.first, ZENTVQTCGState::block.last> {
protected:
    // The state the rules read, the selected point last.
    void setRules(
        std::int32_t applicationState, std::uint32_t tcgMode, std::uint32_t numberOfPoints, std::uint32_t selected)
    {
        // The number of points and the mode are in place before the selection is committed. A
        // failed ASSERT_TRUE returns from this helper only, so the calling test goes on with the
        // remaining settings uncommitted.
        ASSERT_TRUE(commitPlain(points, numberOfPoints));
        ASSERT_TRUE(commitPlain(mode, tcgMode));
        ASSERT_TRUE(commitSigned(application, applicationState));
        ASSERT_TRUE(commitPlain(point, selected));
    }
    // The point controls' settings, in child order.
    std::vector<std::int32_t> pointBindings() const { return bindingsIn(depthOf(0), depthOf(16)); }
    // Usable means that neither the suggester nor the button inside it is disabled. ASSERT_NE
    // cannot be used in a function that returns a value, so a missing selector is reported by
    // EXPECT_NE and the null test is repeated in the return expression.
    bool selectorEnabled() const
    {
        auto* selector = dynamic_cast<::ZENTVQRotatingButtonSelectorSuggester*>(suggester(coarseFine));
        EXPECT_NE(selector, nullptr);
        return selector != nullptr && !selector->getIsDisabled() && selector->getButton() != nullptr
            && !selector->getButton()->getIsDisabled();
    }
};

using ZENTVQTCGDialog = TCGDialogFixture;

TEST_F(ZENTVQTCGDialog, HasOnePageOfTheTCGControlsBoundToPointZero)
{
    Dialog& dialog = open();
    EXPECT_EQ(utf8(dialog.getDialogName()), "TCGDialog");
    EXPECT_EQ(dialog.getMenuSettingIndex(), 23960);
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    // The upper bound is exclusive: 23963, the depth of point 0, is bound at this moment but is
    // not in the list. The expected order is the child order, not the numeric one.
    EXPECT_EQ(bindingsIn(23950, 23963),
        (std::vector<std::int32_t> { 23960, gain, mode, trigger, gradient, coarseFine, convert, point, add, remove }));
    EXPECT_EQ(pointBindings(), (std::vector<std::int32_t> { 23963, 23964 }));
    EXPECT_EQ(suggester(depthOf(0))->getUnit(), 8);
    EXPECT_EQ(suggester(depthOf(0) + 1)->getUnit(), 10);
    EXPECT_EQ(suggester(gradient)->getUnit(), 11);
    EXPECT_EQ(suggester(add)->getUnit(), 28);
    EXPECT_EQ(suggester(trigger)->getUnit(), 1);
    EXPECT_EQ(utf8(control(trigger)->getTitle()), "Interface");
    EXPECT_EQ(utf8(control(remove)->getTitle()), "Remove");
    auto* modes = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(suggester(mode));
    ASSERT_NE(modes, nullptr);
    // This is asserted before any option is read, as the titles below need all three to exist. The
    // option's position is the mode value: 0 "Log", 1 "Custom", 2 "Off".
    ASSERT_EQ(modes->getNumberOfOptions(), 3u);
    EXPECT_EQ(utf8(modes->getOption(0)->getTitle()), "Log");
    EXPECT_EQ(utf8(modes->getOption(1)->getTitle()), "Custom");
    EXPECT_EQ(utf8(modes->getOption(2)->getTitle()), "Off");
    ASSERT_NE(dialog.getGradientDial(), nullptr);
    EXPECT_EQ(dialog.getGradientDial(), suggester(gradient));
    // Nothing has been committed to the coarse/fine setting yet, so this is the step a fresh page
    // starts with, the same as for the value 0.
    EXPECT_DOUBLE_EQ(dialog.getGradientDial()->getStep().getDouble(), 0.1);
    // The buttons stack under the radio buttons and the selectors.
    EXPECT_EQ(
        at(dynamic_cast<ZENTGizmo*>(control(trigger))).getX(), at(dynamic_cast<ZENTGizmo*>(control(mode))).getX());
    EXPECT_EQ(at(dynamic_cast<ZENTGizmo*>(control(convert))).getX(),
        at(dynamic_cast<ZENTGizmo*>(control(coarseFine))).getX());
}

// Whether each control is usable for a state of the rules.
struct EnablingCase {
    std::int32_t applicationState;
    std::uint32_t mode;
    std::uint32_t points;
    std::uint32_t selected;
    bool gain, modes, interface, gradient, convert, point, add, remove, depth;
};

TEST_F(ZENTVQTCGDialog, EnablesItsControlsByApplicationStateModeAndPoints)
{
    open();
    // With application state 0, mode 0 frees the gradient and convert, and mode 1 frees the point
    // selector, add and the point controls. Remove also needs more than two points and a selection
    // other than point 0: 3 points with point 1 selected allow it, while 2 points, or point 0
    // selected, do not. Mode 3 leaves the interface control on, unlike mode 2.
    const std::vector<EnablingCase> cases = {
        // Live and idle.
        { 0, 0, 3, 1, true, true, true, true, true, false, false, false, false },
        { 0, 1, 3, 1, true, true, true, false, false, true, true, true, true },
        { 0, 1, 2, 1, true, true, true, false, false, true, true, false, true },
        { 0, 1, 3, 0, true, true, true, false, false, true, true, false, true },
        { 0, 1, 16, 15, true, true, true, false, false, true, true, true, true },
        { 0, 2, 3, 1, true, true, false, false, false, false, false, false, false },
        { 0, 3, 3, 1, true, true, true, false, false, false, false, false, false },
        // Reviewing and scanning: everything off whatever the mode.
        { 1, 0, 3, 1, false, false, false, false, false, false, false, false, false },
        { 1, 1, 3, 1, false, false, false, false, false, false, false, false, false },
        { 1, 2, 3, 1, false, false, false, false, false, false, false, false, false },
        { 2, 0, 3, 1, false, false, false, false, false, false, false, false, false },
        { 2, 1, 3, 1, false, false, false, false, false, false, false, false, false },
        { 2, 3, 3, 1, false, false, false, false, false, false, false, false, false },
        // And back.
        { 0, 1, 3, 2, true, true, true, false, false, true, true, true, true },
    };
    // All rows run on the one open dialog, so each also checks the change from the row before it.
    // The order of the rows matters: the last one shows that the controls come back after
    // application state 2.
    for (const EnablingCase& c : cases) {
        SCOPED_TRACE("application " + std::to_string(c.applicationState) + " mode " + std::to_string(c.mode)
            + " points " + std::to_string(c.points) + " selected " + std::to_string(c.selected));
        setRules(c.applicationState, c.mode, c.points, c.selected);
        // The point controls are bound only to the selected point's settings, so the index to look
        // up has to be worked out anew for each row.
        const std::int32_t depth = depthOf(static_cast<std::int32_t>(c.selected));
        EXPECT_EQ(enabled(gain), c.gain);
        EXPECT_EQ(enabled(mode), c.modes);
        EXPECT_EQ(enabled(trigger), c.interface);
        EXPECT_EQ(enabled(gradient), c.gradient);
        EXPECT_EQ(enabled(convert), c.convert);
        EXPECT_EQ(enabled(point), c.point);
        EXPECT_EQ(enabled(add), c.add);
        EXPECT_EQ(enabled(remove), c.remove);
        EXPECT_EQ(enabled(depth), c.depth);
        EXPECT_EQ(enabled(depth + 1), c.depth);
        // The coarse/fine selector has no flag in the table because it stays usable in every row,
        // even where all the other controls are off.
        EXPECT_TRUE(selectorEnabled());
    }
}

TEST_F(ZENTVQTCGDialog, TheUnlabelledModeLeavesTheModeButtonsAsTheyWere)
{
    open();
    setRules(0, 1, 3, 1);
    auto* modes = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(suggester(mode));
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->getSelectedIndex(), 1);
    // There are buttons for modes 0 to 2 only. Mode 3 is stored, yet button 1 stays selected; the
    // checks on the trigger and add controls show that the rules go by the stored mode and not by
    // the selected button.
    ASSERT_TRUE(commitPlain(mode, 3));
    EXPECT_EQ(stored(mode).getUnsignedLong(), 3u);
    EXPECT_EQ(modes->getSelectedIndex(), 1);
    EXPECT_TRUE(enabled(trigger));
    EXPECT_FALSE(enabled(add));
    ASSERT_TRUE(commitPlain(mode, 0));
    EXPECT_EQ(modes->getSelectedIndex(), 0);
}

TEST_F(ZENTVQTCGDialog, AddingAndRemovingPointsReRunsTheRules)
{
    open();
    setRules(0, 1, 2, 1);
    EXPECT_FALSE(enabled(remove));
    // Only the number of points is committed here. Going from 2 to 3 must free "Remove" without
    // the selection being committed again.
    ASSERT_TRUE(commitPlain(points, 3));
    EXPECT_TRUE(enabled(remove));
    ASSERT_TRUE(commitPlain(mode, 0));
    EXPECT_FALSE(enabled(remove));
    EXPECT_TRUE(enabled(gradient));
}

TEST_F(ZENTVQTCGDialog, TheSelectedPointMovesDepthAndLevelToItsSettings)
{
    Dialog& dialog
        = open({ ZENTVQSetting(instance, depthOf(5), 7, 0.012), ZENTVQSetting(instance, depthOf(5) + 1, 10, -6.5) });
    setRules(0, 1, 6, 5);
    // Point 5 gives 23963 + 2 * 5 = 23973 for the depth and 23974 for the level.
    EXPECT_EQ(pointBindings(), (std::vector<std::int32_t> { 23973, 23974 }));
    EXPECT_EQ(dialog.getCurrentItem(), 5u);
    EXPECT_TRUE(enabled(23973));
    EXPECT_TRUE(enabled(23974));
    EXPECT_TRUE(enabled(remove));
    auto* depth = dynamic_cast<::ZENTVQTextDialArrowsSuggester*>(suggester(23973));
    ASSERT_NE(depth, nullptr);
    // The depth was given as 0.012 in unit 7 and the dial shows it in unit 8 as 12.0. Only the
    // first five characters of the text are compared.
    EXPECT_EQ(utf8(depth->getEditBox()->getText()).substr(0, 5), "12.0m");
    // Back to point 0: the rules for point 0 take "Rem" away.
    ASSERT_TRUE(commitPlain(point, 0));
    EXPECT_EQ(pointBindings(), (std::vector<std::int32_t> { 23963, 23964 }));
    EXPECT_FALSE(enabled(remove));
    // Online too the controls move.
    ASSERT_TRUE(commitBool(online, true));
    ASSERT_TRUE(commitPlain(point, 3));
    EXPECT_EQ(pointBindings(), (std::vector<std::int32_t> { 23969, 23970 }));
}

TEST_F(ZENTVQTCGDialog, ASelectionBeyondTheLastPointLeavesThePointControlsOnTheLastPoint)
{
    open();
    setRules(0, 1, 16, 15);
    EXPECT_EQ(pointBindings(), (std::vector<std::int32_t> { 23993, 23994 }));
    // The log may already hold text, so its length is noted here and only what is written after it
    // is searched.
    const std::size_t logStart = LogFile::readLog().size();
    // Valid points are 0 to 15. By the index formula point 16 would land on 23995, which is not a
    // point's setting. The commit itself still succeeds; it is the controls that stay within the
    // points.
    ASSERT_TRUE(commitPlain(point, 16));
    EXPECT_EQ(pointBindings(), (std::vector<std::int32_t> { 23993, 23994 }));
    // Nothing of the state's own settings after the points is bound.
    EXPECT_EQ(suggester(23995), nullptr);
    EXPECT_EQ(suggester(23996), nullptr);
    EXPECT_TRUE(enabled(23993));
    EXPECT_TRUE(enabled(remove));
    const std::string log = LogFile::readLog().substr(logStart);
    EXPECT_NE(log.find("TCG dialog: point 16 is beyond the 16 points"), std::string::npos) << log;

    // From another point, 16 moves them to the last point.
    ASSERT_TRUE(commitPlain(point, 4));
    EXPECT_EQ(pointBindings(), (std::vector<std::int32_t> { 23971, 23972 }));
    // The first attempt started on the last point, where staying put and moving there look the
    // same. Starting from point 4 tells the two apart.
    ASSERT_TRUE(commitPlain(point, 16));
    EXPECT_EQ(pointBindings(), (std::vector<std::int32_t> { 23993, 23994 }));
}

TEST_F(ZENTVQTCGDialog, TheStepSelectorSetsTheGradientsCoarseOrFineStep)
{
    Dialog& dialog = open();
    ASSERT_TRUE(commitPlain(coarseFine, 1));
    EXPECT_DOUBLE_EQ(dialog.getGradientDial()->getStep().getDouble(), 0.02);
    ASSERT_TRUE(commitPlain(coarseFine, 0));
    EXPECT_DOUBLE_EQ(dialog.getGradientDial()->getStep().getDouble(), 0.1);
    // A page built with the fine step stored starts with it.
    ASSERT_TRUE(commitPlain(coarseFine, 1));
    // The dial is fetched again after the page is rebuilt, since a pointer kept from before could
    // refer to a control of the old page.
    dialog.showMenu(0, true);
    ASSERT_NE(dialog.getGradientDial(), nullptr);
    EXPECT_DOUBLE_EQ(dialog.getGradientDial()->getStep().getDouble(), 0.02);
}

TEST_F(ZENTVQTCGDialog, WithoutTheGradientDialTheStepChangesNothingAndTheRulesSkipIt)
{
    // The entry is denied before the dialog is opened, because it decides whether the dial is made
    // at all.
    setDeny("TCGDialog", "Gradient", "Operators-invisible Trainees-invisible");
    Dialog& dialog = open();
    EXPECT_EQ(dialog.getGradientDial(), nullptr);
    EXPECT_EQ(suggester(gradient), nullptr);
    ASSERT_TRUE(commitPlain(coarseFine, 1));
    // Mode 0 is the one that would enable the gradient, so the rules are led to the dial that is
    // not there. Convert being enabled afterwards shows that they carried on past it.
    setRules(0, 0, 3, 1);
    EXPECT_TRUE(enabled(convert));
    EXPECT_EQ(bindingsIn(23950, 23963),
        (std::vector<std::int32_t> { 23960, gain, mode, trigger, coarseFine, convert, point, add, remove }));
}

// On the screens the program is run on, each page lies on the screen with
// every title and side tab drawn whole.
TEST_F(ZENTVQTCGDialog, EveryControlOfEveryPageIsOnEveryScreenWithItsTitlesWhole)
{
    // The helper opens and closes the dialog through these two callbacks. The explicit return type
    // is needed: without it the lambda would return a Dialog by value instead of a reference to
    // the open one.
    expectEveryPageOnEveryScreen([this]() -> Dialog& { return open(); }, [this] { close(); });
}

} // namespace

} // namespace WINVQ_TEST_FILE
