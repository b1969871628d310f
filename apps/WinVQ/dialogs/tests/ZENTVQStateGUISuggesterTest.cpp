// The setting-bound widget base on a small widget that writes down what it
// is shown: the binding check of create, the suggestion (macro record first,
// refusals, a missing negotiator, exceptions of the mediation), the limits
// with pending values, the refresh that passes a suggesting widget by, and
// the unit domain switch.
#include "ZENTVQSuggesterTestSupport.h"

#include "ZENTMessageBoxMacroHook.h"
#include "ZENTTestThrow.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQRotatingButtonSelectorSuggester.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSwitchSuggester.h"

#include "WinMessageBox.h"

#include <stdexcept>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQSuggesterTest;
namespace win = outside::win;

// A widget without a window that keeps every value it is shown.
class ShowingWidget : public ZENTControl, public ZENTVQStateGUISuggester {
public:
    void create() override
    {
        // Both bases have a create, so this single override has to call each by its qualified
        // name. The control is created first and the binding check runs second, so when the check
        // throws, the control part has already been created and still needs a destroy.
        ZENTControl::create();
        ZENTVQStateGUISuggester::create();
    }
    void destroy() override
    {
        ZENTControl::destroy();
        ZENTVQStateGUISuggester::destroy();
    }
    // Reached by two routes: the widget's own suggestValue and a refresh of the value. The vector
    // keeps them in order, so its size tells a test whether a refresh came in addition to the
    // widget's own outcome.
    void showValue(ZENTVQValue value) override { m_shown.push_back(value); }

    // Suggests the value as a widget does: the outcome, or the committed
    // value on refusal, is shown.
    bool suggestValue(const ZENTVQValue& value)
    {
        // The proposal carries the widget's bound unit, so a widget bound in unit 8 proposes its
        // length in millimetres.
        const ZENTVQSetting proposed(getInstanceIndex(), getSettingIndex(), getUnit(), value);
        ZENTVQSetting result;
        const bool accepted = suggest(proposed, result);
        // The result is read only on acceptance. On refusal the committed setting is read back, so
        // a widget at 5 that proposes 7 in vain shows 5 again.
        showValue(accepted ? ZENTVQValue(result) : ZENTVQValue(getCommittedSetting()));
        return accepted;
    }

    std::vector<ZENTVQValue> m_shown;
};

// A recipient that throws what its action throws.
class ThrowingRecipient : public ZENTVQStateRecipient {
public:
    // Throws a standard exception by value, whereas the toolkit's own are thrown as pointers to
    // ZENTException. This is what leads suggest into its internal error branch.
    void accept(const ZENTVQSetting&) override { throw std::runtime_error("not a ZENT exception"); }
};

// Sees each box the program shows, and whether the render lock was held.
class WatchingBoxHook : public ZENTMessageBoxMacroHook {
public:
    bool isPlaying() override
    {
        // The count has to be sampled while the box is being put up, because the lock is released
        // again before suggest returns and a later look would find nothing.
        m_lockCountsWhenShown.push_back(ZENTControlRR::getArbitrator()->getLockCount());
        return false;
    }
    std::uint32_t getMessageBoxAnswer(std::uint32_t, const ZENTString&) override { return 0; }
    void logMessageBox(std::uint32_t style, const ZENTString&, std::uint32_t) override { m_styles.push_back(style); }

    std::vector<std::uint32_t> m_lockCountsWhenShown;
    std::vector<std::uint32_t> m_styles;
};

// TEST_F takes the fixture's name as the suite name, so the fixture shares the name of the class
// under test and hides it from here on. Code below that means the real mixin must write
// ::ZENTVQStateGUISuggester; ShowingWidget stands above and still derives from the global one.
class ZENTVQStateGUISuggester : public SuggesterFixture {
protected:
    // A bound, created widget, a child of the dialog (which deletes it).
    ShowingWidget& addWidget(std::int32_t settingIndex, std::int32_t unit)
    {
        auto* widget = new ShowingWidget;
        widget->setParent(&m_host);
        m_host.addChild(widget);
        // Must come before create, which throws on an incomplete binding. It also sets the state
        // and reads the limits, so the range is valid as soon as the widget is returned.
        bindTo(*widget, settingIndex, unit);
        widget->create();
        return *widget;
    }
};

TEST_F(ZENTVQStateGUISuggester, StartsUnboundWithPlainSignedZeroLimits)
{
    ShowingWidget widget;
    EXPECT_EQ(widget.getUnit(), 0);
    EXPECT_EQ(widget.getSettingIndex(), -1);
    EXPECT_EQ(widget.getInstanceIndex(), 0);
    EXPECT_EQ(widget.getDecimals(), 0);
    EXPECT_FALSE(widget.getIsSuggesting());
    for (const ZENTVQValue& value : { widget.getMinimum(), widget.getMaximum(), widget.getStep() }) {
        EXPECT_EQ(value.getKind(), ZENTVQValue::kindPlain);
        EXPECT_EQ(value.getType(), ZENTValue::typeLong);
        EXPECT_EQ(value.getLong(), 0);
    }
    // A step given as a double replaces the signed zero, but the kind stays plain.
    widget.setStep(ZENTValue(0.5));
    EXPECT_EQ(widget.getStep().getDouble(), 0.5);
    EXPECT_EQ(widget.getStep().getKind(), ZENTVQValue::kindPlain);
    // No state: nothing to read, nothing shown.
    widget.bind(1, countIndex, true);
    // A binding alone is not enough to show a value: without a state the call returns quietly,
    // with no exception and no showValue.
    widget.refreshValue();
    EXPECT_EQ(widget.getMinimum().getLong(), 0);
    EXPECT_TRUE(widget.m_shown.empty());
}

TEST_F(ZENTVQStateGUISuggester, CreateRefusesAnIncompleteBindingOfEveryWidgetKind)
{
    struct Binding {
        const char* what;
        std::int32_t instance;
        std::int32_t unit;
        std::int32_t index;
    };
    // Each row spoils exactly one of the three parts and keeps the other two valid, so a check
    // that forgot one part would fail on its row. The spoiling values 0, 0 and -1 are the ones a
    // fresh widget starts with.
    const Binding incomplete[] = {
        { "instance never set", 0, 1, toggleIndex },
        { "unit unbound", instance, 0, toggleIndex },
        { "index unbound", instance, 1, -1 },
    };
    for (const Binding& b : incomplete) {
        SCOPED_TRACE(b.what);
        ShowingWidget plain;
        ZENTVQButtonSuggester button;
        ZENTVQSwitchSuggester lever;
        ZENTVQRadioButtonsSuggester radio;
        ZENTVQRotatingButtonSelectorSuggester rotating;
        ZENTGizmo* const widgets[] = { &plain, &button, &lever, &radio, &rotating };
        for (ZENTGizmo* gizmo : widgets) {
            // Only the parent is set, without addChild: these widgets live on the stack, and the
            // host deletes its children.
            gizmo->setParent(&m_host);
            // A cross-cast from the gizmo base to the mixin. It works at run time only because
            // each widget class derives publicly from both.
            auto* widget = dynamic_cast<::ZENTVQStateGUISuggester*>(gizmo);
            ASSERT_NE(widget, nullptr) << "a dialog finds the mixin of its child";
            widget->setInstanceIndex(b.instance);
            widget->bind(b.unit, b.index, false);
            EXPECT_ZENT_THROW(gizmo->create(), ZENTExceptionVQStateGUISuggesterInvalidPreInitialisation);
            // Undoes what create had done before it threw, while the widget still exists; the next
            // row starts with new widgets.
            gizmo->destroy();
        }
    }
    ShowingWidget complete;
    bindTo(complete, toggleIndex, 1);
    complete.create();
    EXPECT_EQ(complete.getInstanceIndex(), instance);
}

TEST_F(ZENTVQStateGUISuggester, EverySuggestionIsRecordedOnceBeforeItIsMediated)
{
    ShowingWidget& widget = addWidget(toggleIndex, 1);
    connect(widget);
    std::vector<int> recordedWhenAsked;
    // Replaces the fixture's action, so it has to fill m_asked and return m_accept itself. It also
    // counts the macro lines for the proposed value at the moment of asking: a recording made
    // after the mediation would give 0 here instead of 1.
    m_referee.setAction([&](const ZENTVQSetting& setting) {
        m_asked.push_back(setting);
        recordedWhenAsked.push_back(macroLines("Toggle", setting.getBool() ? "true" : "false"));
        return m_accept;
    });

    EXPECT_TRUE(widget.suggestValue(ZENTVQValue(true)));
    EXPECT_TRUE(stored(toggleIndex).getBool());
    m_accept = false;
    EXPECT_FALSE(widget.suggestValue(ZENTVQValue(false)));
    EXPECT_TRUE(stored(toggleIndex).getBool()) << "a refusal stores nothing";

    EXPECT_EQ(recordedWhenAsked, (std::vector<int> { 1, 1 })) << "recorded before the referee was asked";
    EXPECT_EQ(macroLines("Toggle", "true"), 1);
    EXPECT_EQ(macroLines("Toggle", "false"), 1);
    // Accepted: the result; refused: the committed value again.
    ASSERT_EQ(widget.m_shown.size(), 2u);
    // Two entries for two suggestions: the host is a recipient too, but its refresh skips this
    // widget while it is suggesting, so the accepted value is not shown twice.
    EXPECT_TRUE(widget.m_shown[0].getBool());
    EXPECT_TRUE(widget.m_shown[1].getBool());
    EXPECT_FALSE(widget.getIsSuggesting());
}

TEST_F(ZENTVQStateGUISuggester, WithoutANegotiatorASuggestionIsRecordedAndRefused)
{
    ShowingWidget& widget = addWidget(countIndex, 1);
    // The widget is bound and has a state but was never passed to connect, so the referee is not
    // asked and the stored 5 stays.
    EXPECT_FALSE(widget.suggestValue(ZENTVQValue(std::int32_t(7))));
    EXPECT_TRUE(m_asked.empty());
    ASSERT_EQ(widget.m_shown.size(), 1u);
    EXPECT_EQ(widget.m_shown[0].getLong(), 5) << "the committed value shown again";
    EXPECT_EQ(macroLines("Count", "7"), 1);
    EXPECT_FALSE(widget.getIsSuggesting());
}

TEST_F(ZENTVQStateGUISuggester, AZENTExceptionOfTheMediationIsARefusalWithoutABox)
{
    ShowingWidget& widget = addWidget(countIndex, 1);
    connect(widget);
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit an action that answers with a bool.
    m_referee.setAction([](const ZENTVQSetting&) -> bool { throw new ZENTExceptionVQSettingInvalidUnit; });
    EXPECT_FALSE(widget.suggestValue(ZENTVQValue(std::int32_t(7))));
    EXPECT_EQ(stored(countIndex).getLong(), 5);
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(newLog().find("Non-ZENT exception"), std::string::npos);
}

TEST_F(ZENTVQStateGUISuggester, AnyOtherExceptionShowsTheInternalErrorBoxOnceUnderTheRenderLock)
{
    ShowingWidget& widget = addWidget(countIndex, 1);
    connect(widget);
    ThrowingRecipient thrower;
    m_negotiator.addRecipient(&thrower);
    WatchingBoxHook hook;
    ZENTMessageBoxMacroHook::setHook(&hook);
    // Empties the record of earlier boxes, so that the count of one below belongs to this
    // suggestion alone.
    win::headless::takeMessageBoxRecords();
    // Taken as a baseline, so the test checks one additional lock during the box and none left
    // afterwards, whatever the count was before.
    const std::uint32_t lockCount = ZENTControlRR::getArbitrator()->getLockCount();

    const bool accepted = widget.suggestValue(ZENTVQValue(std::int32_t(7)));
    // The hook is a local object, so it is taken out before the assertions, one of which can leave
    // the test early.
    ZENTMessageBoxMacroHook::setHook(nullptr);

    // The referee would accept, as m_accept is still true, so this refusal comes from the
    // exception.
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(widget.getIsSuggesting());
    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
        "An internal error has occurred in ZENTVQStateSuggester::suggest. The subsequent behaviour of the program "
        "is undefined.");
    EXPECT_EQ(hook.m_styles, (std::vector<std::uint32_t> { ZENTMessageBox::styleExclamation }));
    EXPECT_EQ(hook.m_lockCountsWhenShown, (std::vector<std::uint32_t> { lockCount + 1 }));
    EXPECT_EQ(ZENTControlRR::getArbitrator()->getLockCount(), lockCount) << "released after the box";
    const std::string log = newLog();
    EXPECT_EQ(countOf(log, " err Non-ZENT exception caught in ZENTVQStateSuggester::suggest.\r\n"), 1) << log;
}

TEST_F(ZENTVQStateGUISuggester, TheLimitsAreReadInTheDisplayUnitAndPendingOnesDuringAMediation)
{
    ShowingWidget& millimetres = addWidget(lengthIndex, 8);
    EXPECT_DOUBLE_EQ(millimetres.getMinimum().getDouble(), 0.0);
    EXPECT_DOUBLE_EQ(millimetres.getMaximum().getDouble(), 254.0);
    // Neither created nor added to the host: the limits are already read in bindTo. The stored
    // maximum of 254 mm divided by 25.4 gives 10 inches.
    ShowingWidget inches;
    bindTo(inches, lengthIndex, 41);
    EXPECT_DOUBLE_EQ(inches.getMaximum().getDouble(), 10.0);

    ShowingWidget& count = addWidget(countIndex, 1);
    std::vector<std::int32_t> seen;
    // Listens on 115 and 125, the minimum and maximum of the count at 105. The referee covers only
    // the value indexes 101 to 109, so it has no say in these commits.
    TestParticipant watcher(m_journal, "watcher", { countIndex + boundOffset, countIndex + 2 * boundOffset });
    watcher.setAction([&](const ZENTVQSetting&) {
        // Read from inside the mediation, before the proposed limit is stored. This is the only
        // moment at which the pending and the stored limit differ.
        count.refreshRange();
        seen.push_back(count.getMinimum().getLong());
        seen.push_back(count.getMaximum().getLong());
        return true;
    });
    m_negotiator.addParticipant(&watcher);
    EXPECT_TRUE(commit(ZENTVQSetting(instance, countIndex + boundOffset, 1, std::int32_t(3))));
    EXPECT_TRUE(commit(ZENTVQSetting(instance, countIndex + 2 * boundOffset, 1, std::int32_t(8))));
    // The pending minimum 3 with the stored maximum 10, then the stored
    // minimum 3 with the pending maximum 8.
    EXPECT_EQ(seen, (std::vector<std::int32_t> { 3, 10, 3, 8 }));
    // A range refresh outside a mediation reads the stored limits.
    m_state.setMinimumSetting(countIndex, ZENTVQSetting(instance, countIndex + boundOffset, 1, std::int32_t(1)));
    count.refreshRange();
    EXPECT_EQ(count.getMinimum().getLong(), 1);
}

TEST_F(ZENTVQStateGUISuggester, AConversionWithoutARuleLeavesTheRangeAsItWas)
{
    ShowingWidget& widget = addWidget(lengthIndex, 8);
    widget.bind(10, lengthIndex, false); // millimetres do not become decibels
    // Called directly, the refresh lets the exception through to its caller, unlike a suggestion,
    // which turns it into a refusal.
    EXPECT_ZENT_THROW(widget.refreshRange(), ZENTExceptionVQSettingUnsupportedConversion);
    // Still the 254 mm read under the old unit: binding again does not read the limits, and the
    // failed refresh has not overwritten them.
    EXPECT_DOUBLE_EQ(widget.getMaximum().getDouble(), 254.0);
    EXPECT_ZENT_THROW(widget.refreshValue(), ZENTExceptionVQSettingUnsupportedConversion);
    EXPECT_TRUE(widget.m_shown.empty());
}

TEST_F(ZENTVQStateGUISuggester, TheRefreshPassesTheSuggestingWidgetByAndServesOnlyTheFirstIdleOne)
{
    // The order of adding decides which widget counts as the first. The third is never connected,
    // so it can only be a target of the refresh.
    ShowingWidget& first = addWidget(countIndex, 1);
    ShowingWidget& second = addWidget(countIndex, 1);
    ShowingWidget& third = addWidget(countIndex, 1);
    connect(first);
    connect(second);
    std::vector<bool> suggestingWhenCommitted;
    m_referee.setAction([&](const ZENTVQSetting&) {
        suggestingWhenCommitted.push_back(second.getIsSuggesting());
        return true;
    });

    // The second suggests: the refresh skips it and serves the first; the
    // second shows its own outcome.
    EXPECT_TRUE(second.suggestValue(ZENTVQValue(std::int32_t(6))));
    // Checked at once, because the action stays in place and the later suggestions add further
    // entries to the vector.
    EXPECT_EQ(suggestingWhenCommitted, (std::vector<bool> { true }));
    ASSERT_EQ(first.m_shown.size(), 1u);
    EXPECT_EQ(first.m_shown[0].getLong(), 6);
    ASSERT_EQ(second.m_shown.size(), 1u) << "its own outcome only";
    EXPECT_TRUE(third.m_shown.empty());

    // The first suggests: the next bound widget, the second, is served.
    EXPECT_TRUE(first.suggestValue(ZENTVQValue(std::int32_t(4))));
    ASSERT_EQ(second.m_shown.size(), 2u);
    EXPECT_EQ(second.m_shown[1].getLong(), 4);
    EXPECT_TRUE(third.m_shown.empty());

    // Committed from elsewhere, all idle: only the first.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, countIndex, 1, std::int32_t(9))));
    // The three entries are 6 from the refresh, 4 as its own outcome and 9 from this commit.
    ASSERT_EQ(first.m_shown.size(), 3u);
    EXPECT_EQ(first.m_shown[2].getLong(), 9);
    EXPECT_EQ(second.m_shown.size(), 2u);
    EXPECT_TRUE(third.m_shown.empty());
}

TEST_F(ZENTVQStateGUISuggester, AUnitDomainSwitchShowsMillimetresInInchesAndKeepsUnitsOneAndTwentyEight)
{
    ShowingWidget& length = addWidget(lengthIndex, 8);
    ShowingWidget& count = addWidget(countIndex, 1);
    ShowingWidget& command = addWidget(commandIndex, 28);

    // Nothing is committed here: the switch itself binds the length anew from unit 8 to 41, reads
    // its limits again and shows its value, 25.4 mm as 1 inch. Widgets whose unit stays the same
    // are not shown anything.
    m_host.setUnitDomain(1);
    EXPECT_EQ(length.getUnit(), 41);
    EXPECT_EQ(length.getSettingIndex(), lengthIndex);
    EXPECT_DOUBLE_EQ(length.getMaximum().getDouble(), 10.0);
    ASSERT_EQ(length.m_shown.size(), 1u);
    EXPECT_DOUBLE_EQ(length.m_shown[0].getDouble(), 1.0);
    EXPECT_EQ(count.getUnit(), 1);
    EXPECT_EQ(command.getUnit(), 28);
    EXPECT_TRUE(count.m_shown.empty());
    EXPECT_TRUE(command.m_shown.empty());

    m_host.setUnitDomain(0);
    EXPECT_EQ(length.getUnit(), 8);
    ASSERT_EQ(length.m_shown.size(), 2u);
    // Back in millimetres the value is the stored 25.4 again, shown once more by the second
    // switch.
    EXPECT_DOUBLE_EQ(length.m_shown[1].getDouble(), 25.4);
}

} // namespace

} // namespace WINVQ_TEST_FILE
