// The button and switch suggesters on the headless screen: clicks and keys
// of push buttons, latching buttons that spring back when refused, the
// inputs that suggest nothing, committed values shown without echo, the
// unit check, and the switch that suggests in unit 1 and keeps its place.
#include "ZENTVQSuggesterTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSwitchSuggester.h"

#include "MfcTypes.h"

#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQSuggesterTest;
using namespace WinVQButtonTest;
namespace headless = outside::display::headless;
using outside::display::MouseButton;
using Heard = ButtonRecorder::Heard;

// Drives one suggester at a time from the toolkit's side and looks at it from the referee's side.
// A test opens a widget, injects a press, a release or a key, and compares what reached m_asked,
// what m_heard recorded, how the widget ended and what is stored. Setting m_accept to false makes
// the referee refuse from then on, so tests do it after open.
class ZENTVQButtonSuggester : public SuggesterFixture {
protected:
    // A bound, created and shown button 80 x 30 at (20, y) of the parent
    // (the dialog by default), connected to the negotiator, its events
    // heard from then on.
    void open(::ZENTVQButtonSuggester& button, std::int32_t settingIndex, std::int32_t unit, bool latching, int y = 20,
        ZENTGizmo* parent = nullptr)
    {
        button.setIsLatching(latching);
        button.setParent(parent != nullptr ? parent : &m_host);
        button.setLocation(ZENTPoint2(20, y));
        button.setPosition(ZENTPoint2(20, y));
        button.setWindowSize(ZENTSize2(80, 30));
        button.setSize(ZENTSize2(80, 30));
        bindTo(button, settingIndex, unit);
        button.create();
        button.setIsVisible(true);
        connect(button);
        // The recorder is attached after creation, so the events compared start with the test's
        // own actions. One recorder serves every button a test opens, and its list is then the sum
        // of them all.
        m_heard.listenTo(button);
        pumpUntilIdle();
    }
    void press(::ZENTVQButtonSuggester& button)
    {
        // The button injection carries no position, so the pointer has to be over the widget
        // first. release() relies on it too: it lets go wherever the last press left the pointer.
        headless::injectMove(onScreen(button, 10, 10));
        headless::injectButton(MouseButton::left, true);
        pumpUntilIdle();
    }
    void release()
    {
        headless::injectButton(MouseButton::left, false);
        pumpUntilIdle();
    }
    void key(::ZENTVQButtonSuggester& button, outside::mfc::UINT code)
    {
        button.getMessageHandler()->setFocus();
        // The focus change is worked off before the key is injected, so that the key goes to this
        // button.
        pumpUntilIdle();
        headless::injectKey(static_cast<std::int32_t>(code), 1);
        pumpUntilIdle();
    }
    // What the referee was asked, as (index, value) of boolean settings.
    std::vector<std::pair<std::int32_t, bool>> asked() const
    {
        std::vector<std::pair<std::int32_t, bool>> list;
        for (const ZENTVQSetting& s : m_asked) {
            // getBool fits the boolean settings of these tests. Commits made by a test itself pass
            // the referee as well and turn up in this list.
            list.emplace_back(s.getSettingIndex(), s.getBool());
        }
        return list;
    }

    ButtonRecorder m_heard;
};

using Asked = std::vector<std::pair<std::int32_t, bool>>;

// A push button suggests on the way up: the press alone leaves m_asked empty, and the release adds
// a single true in the unit the button was bound in, here 28.
TEST_F(ZENTVQButtonSuggester, AClickOnAPushButtonSuggestsTrueOnceOnTheRelease)
{
    ::ZENTVQButtonSuggester button;
    open(button, commandIndex, 28, false);
    press(button);
    EXPECT_TRUE(m_asked.empty()) << "nothing on the press";
    release();
    EXPECT_EQ(asked(), (Asked { { commandIndex, true } }));
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].getUnit(), 28);
    EXPECT_EQ(m_asked[0].getInstanceIndex(), instance);
    EXPECT_FALSE(button.getIsDown());
    EXPECT_EQ(macroLines("Command", "true"), 1);
    // The button is a local that was given a parent but not added as the dialog's child, so the
    // test destroys it itself before it goes out of scope.
    button.destroy();
}

TEST_F(ZENTVQButtonSuggester, EnterOrSpaceOnAFocusedPushButtonSuggestTrueOnce)
{
    for (outside::mfc::UINT code : { outside::mfc::VK_RETURN, outside::mfc::VK_SPACE }) {
        SCOPED_TRACE(code);
        // Both keys run within one fixture, so the first key's suggestion must go before the
        // second is counted.
        m_asked.clear();
        ::ZENTVQButtonSuggester button;
        open(button, commandIndex, 28, false);
        key(button, code);
        EXPECT_EQ(asked(), (Asked { { commandIndex, true } }));
        EXPECT_FALSE(button.getIsDown());
        button.destroy();
    }
}

// A refusal leaves nothing to undo on a push button, because the release has already brought it
// up. Hence two events, down and up, where a refused latching button fires a further one.
TEST_F(ZENTVQButtonSuggester, ARefusedPushIsNoErrorAndTheButtonStaysUp)
{
    ::ZENTVQButtonSuggester button;
    open(button, commandIndex, 28, false);
    m_accept = false;
    press(button);
    release();
    EXPECT_EQ(asked(), (Asked { { commandIndex, true } }));
    EXPECT_FALSE(button.getIsDown());
    EXPECT_EQ(m_heard.m_events, (std::vector<Heard> { { 0, 1 }, { 0, 0 } })) << "the click only";
    button.destroy();
}

// A latching button suggests the state it has just taken. The first click takes it down and
// suggests true; the second, refused, lets it up, suggests false and is then set down again from
// the committed true.
TEST_F(ZENTVQButtonSuggester, ALatchingButtonSuggestsItsStateAndSpringsBackWhenRefused)
{
    ::ZENTVQButtonSuggester button;
    open(button, toggleIndex, 1, true);
    press(button);
    release();
    EXPECT_EQ(asked(), (Asked { { toggleIndex, true } }));
    EXPECT_TRUE(button.getIsDown());
    EXPECT_TRUE(stored(toggleIndex).getBool());

    m_accept = false;
    press(button);
    release();
    // Setting the button back changes its state just as a click does, so without the display guard
    // the return to true would be suggested as a third entry.
    EXPECT_EQ(asked(), (Asked { { toggleIndex, true }, { toggleIndex, false } })) << "no second suggestion";
    EXPECT_TRUE(button.getIsDown()) << "back to the committed state";
    EXPECT_TRUE(stored(toggleIndex).getBool());
    // Down, up by the press, down again by the refusal.
    EXPECT_EQ(m_heard.m_events, (std::vector<Heard> { { 0, 1 }, { 0, 0 }, { 0, 1 } }));
    // The macro line is written for the refused suggestion as well: recording doesn't wait for the
    // referee's answer.
    EXPECT_EQ(macroLines("Toggle", "false"), 1);
    button.destroy();
}

// A reaction that turns a committed true back to false at once, as the
// C-scan sphere does with a Go whose question was cancelled.
class TurnsBack : public ZENTObject, public ZENTVQStateRecipient {
public:
    // Keeps a reference to the negotiator, which must therefore outlive this object.
    TurnsBack(ZENTVQStateNegotiator& negotiator, std::int32_t index)
        : m_negotiator(negotiator)
        , m_index(index)
    {
    }
    void accept(const ZENTVQSetting& setting) override
    {
        // The index is compared before getBool is called, so settings of other types are never
        // read as booleans. Requiring true also ends the recursion: the false mediated below comes
        // back to this method and falls through.
        if (turnBack && setting.getSettingIndex() == m_index && setting.getBool()) {
            ++turned;
            // Mediates from inside the delivery of the true, so the false is settled while the
            // button's own suggestion is still under way. Instance and unit are taken from the
            // incoming setting.
            m_negotiator.mediate(ZENTVQSetting(setting.getInstanceIndex(), m_index, setting.getUnit(), false));
        }
    }
    bool turnBack = true;
    int turned = 0;

private:
    ZENTVQStateNegotiator& m_negotiator;
    std::int32_t m_index;
};

TEST_F(ZENTVQButtonSuggester, ALatchingPressTurnedBackByAReactionLeavesTheButtonUpAndTheNextClickSuggestsAgain)
{
    for (const std::int32_t unit : { 28, 1 }) {
        SCOPED_TRACE(unit);
        m_asked.clear();
        // Each unit is paired with a setting that takes it: 28 with the command, 1 with the
        // toggle.
        const std::int32_t index = unit == 28 ? commandIndex : toggleIndex;
        TurnsBack reaction(m_negotiator, index);
        // Registered before the button is opened, so that the very first click already meets the
        // reaction.
        m_negotiator.addRecipient(&reaction);
        ::ZENTVQButtonSuggester button;
        open(button, index, unit, true);
        for (int click = 1; click <= 3; ++click) {
            SCOPED_TRACE(click);
            press(button);
            release();
            // The count shows that the button really came up each time. Had it stayed down after
            // click 1, click 2 would have suggested false and turned would still be 1.
            EXPECT_EQ(click, reaction.turned) << "every click a press";
            EXPECT_FALSE(button.getIsDown());
            EXPECT_FALSE(stored(index).getBool());
        }
        // The true suggested each time, the reaction's false after it.
        ASSERT_EQ(6u, m_asked.size());
        for (std::size_t i = 0; i < m_asked.size(); ++i) {
            // Three clicks give six entries, since the reaction's false passes the same referee:
            // true at 0, 2 and 4, false at 1, 3 and 5.
            EXPECT_EQ(i % 2 == 0, m_asked[i].getBool()) << i;
        }
        // Without the reaction the button stays down and the next click lets
        // it up.
        reaction.turnBack = false;
        press(button);
        release();
        EXPECT_TRUE(button.getIsDown());
        press(button);
        release();
        EXPECT_FALSE(button.getIsDown());
        EXPECT_FALSE(stored(index).getBool());
        // The reaction lives only for this pass of the loop, so it is taken off the negotiator
        // before it goes out of scope.
        m_negotiator.removeRecipient(&reaction);
        button.destroy();
    }
}

// Repeats the steps of open() but leaves out connect(). With nobody to accept the suggestion the
// stored value stays false, and the button must not keep showing a state that was never committed.
TEST_F(ZENTVQButtonSuggester, ALatchingButtonWithoutANegotiatorShowsTheCommittedStateAgain)
{
    ::ZENTVQButtonSuggester button;
    button.setIsLatching(true);
    button.setParent(&m_host);
    button.setWindowSize(ZENTSize2(80, 30));
    button.setSize(ZENTSize2(80, 30));
    bindTo(button, toggleIndex, 1);
    button.create();
    button.setIsVisible(true);
    pumpUntilIdle();
    press(button);
    release();
    EXPECT_FALSE(button.getIsDown());
    EXPECT_FALSE(stored(toggleIndex).getBool());
    EXPECT_EQ(macroLines("Toggle", "true"), 1) << "recorded all the same";
    button.destroy();
}

TEST_F(ZENTVQButtonSuggester, DisabledButtonsAndButtonsSetByCodeSuggestNothing)
{
    // Events fired from code reach the suggester's own checks, which the
    // toolkit's input checks would otherwise hide.
    ::ZENTVQButtonSuggester disabled;
    open(disabled, commandIndex, 28, false);
    disabled.setIsDisabled(true);
    // Down and up again is the sequence that makes an enabled push button suggest, so only the
    // suggester's own check for being disabled holds it back here.
    disabled.setState(true);
    disabled.setState(false);
    press(disabled);
    release();

    WinVQBindingTest::TestButton container;
    openButton(container, m_host, 200, 20, 150, 100);
    ::ZENTVQButtonSuggester inside;
    open(inside, commandIndex, 28, false, 20, &container);
    // Only the parent is disabled, not the button inside it: the check has to look at the parents
    // too.
    container.setIsDisabled(true);
    inside.setState(true);
    inside.setState(false);

    ::ZENTVQButtonSuggester latching;
    open(latching, toggleIndex, 1, true, 60);
    // An enabled latching button would suggest each of these changes if a user made them. Coming
    // through showValue they move the button and fire its events, but suggest nothing.
    latching.showValue(ZENTVQValue(true));
    EXPECT_TRUE(latching.getIsDown());
    latching.showValue(ZENTVQValue(false));
    EXPECT_FALSE(latching.getIsDown());

    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(newLog().find("MacroPlayer"), std::string::npos);
    // The events were fired all the same.
    EXPECT_EQ(m_heard.m_events.size(), 6u);
    // The inner button goes before the container that is its parent.
    inside.destroy();
    container.destroy();
    disabled.destroy();
    latching.destroy();
}

TEST_F(ZENTVQButtonSuggester, CommittedValuesMoveALatchingButtonAndAnEqualOneFiresNothing)
{
    // A child of the dialog, which refreshes it and deletes it.
    auto* button = new ::ZENTVQButtonSuggester;
    m_host.addChild(button);
    open(*button, toggleIndex, 1, true);
    EXPECT_TRUE(commit(ZENTVQSetting(instance, toggleIndex, 1, true)));
    EXPECT_TRUE(button->getIsDown());
    EXPECT_EQ(m_heard.m_events, (std::vector<Heard> { { 0, 1 } }));
    // Committing the same value again still passes the referee, so m_asked grows to two while the
    // button has no change to show and fires no event.
    EXPECT_TRUE(commit(ZENTVQSetting(instance, toggleIndex, 1, true)));
    button->refreshValue();
    EXPECT_EQ(m_heard.m_events.size(), 1u) << "equal to its state: nothing fired";
    EXPECT_EQ(asked(), (Asked { { toggleIndex, true }, { toggleIndex, true } })) << "only the commits";
    // An integer is refused by type even where its value could stand for true. The throw leaves
    // showValue early, which is why the guard is tried again afterwards.
    EXPECT_ZENT_THROW(button->showValue(ZENTVQValue(std::int32_t(1))), ZENTExceptionValueInvalidType);
    // The display guard is down again: a press still suggests.
    press(*button);
    release();
    // The button was down from the commit, so this press lets it up and suggests false.
    EXPECT_EQ(asked().back(), (std::pair<std::int32_t, bool>(toggleIndex, false)));
    EXPECT_FALSE(button->getIsDown());
}

TEST_F(ZENTVQButtonSuggester, AUnitOtherThanOneOrTwentyEightThrowsFromTheButtonsEvent)
{
    ::ZENTVQButtonSuggester latching;
    open(latching, lengthIndex, 8, true);
    // A latching button suggests on every change, so the first setState throws.
    EXPECT_ZENT_THROW(latching.setState(true), ZENTExceptionVQSettingInvalidUnit);
    ::ZENTVQButtonSuggester push;
    open(push, lengthIndex, 8, false, 60);
    // Going down suggests nothing on a push button, so the unit is not checked yet; the throw
    // comes with the way up.
    push.setState(true);
    EXPECT_ZENT_THROW(push.setState(false), ZENTExceptionVQSettingInvalidUnit);
    EXPECT_TRUE(m_asked.empty());
    latching.destroy();
    push.destroy();
}

// --- Switch ------------------------------------------------------------------

class ZENTVQSwitchSuggester : public SuggesterFixture {
protected:
    void open(::ZENTVQSwitchSuggester& lever, std::int32_t unit)
    {
        lever.setParent(&m_host);
        lever.setLocation(ZENTPoint2(20, 20));
        lever.setPosition(ZENTPoint2(20, 20));
        lever.setWindowSize(ZENTSize2(64, 64));
        lever.setSize(ZENTSize2(64, 64));
        // Bound as the builder binds it, but without reading the range: a
        // boolean setting has no conversion from unit 1 to another unit.
        lever.setInstanceIndex(instance);
        lever.bind(unit, toggleIndex, false);
        // The state must be set before create(), which checks what the lever was given.
        lever.setState(&m_state);
        lever.create();
        lever.setIsVisible(true);
        connect(lever);
        pumpUntilIdle();
    }
};

// Unlike a latching button, the lever isn't put back on a refusal: after the second click it shows
// false while the stored value is still true.
TEST_F(ZENTVQSwitchSuggester, SuggestsItsStateInUnitOneAndKeepsItsPositionAcceptedOrRefused)
{
    ::ZENTVQSwitchSuggester lever;
    open(lever, 28);
    clickAt(lever, 10, 30);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_TRUE(m_asked[0].getBool());
    EXPECT_EQ(m_asked[0].getUnit(), 1) << "whatever unit it was bound in";
    EXPECT_TRUE(lever.getState());
    EXPECT_TRUE(stored(toggleIndex).getBool());

    m_accept = false;
    // The second click is 40 pixels to the right of the first and still on the 64 pixel wide
    // lever.
    clickAt(lever, 50, 30); // apart: no double click
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_FALSE(m_asked[1].getBool());
    EXPECT_FALSE(lever.getState()) << "it keeps what the user set";
    EXPECT_TRUE(stored(toggleIndex).getBool());
    EXPECT_EQ(macroLines("Toggle", "true"), 1);
    EXPECT_EQ(macroLines("Toggle", "false"), 1);
    lever.destroy();
}

// The lever starts at false and stays there through a committed true and an explicit refresh, so
// what it shows may differ from what is stored.
TEST_F(ZENTVQSwitchSuggester, CommittedValuesDoNotMoveIt)
{
    // A child of the dialog, which refreshes it and deletes it.
    auto* lever = new ::ZENTVQSwitchSuggester;
    m_host.addChild(lever);
    open(*lever, 1);
    EXPECT_TRUE(commit(ZENTVQSetting(instance, toggleIndex, 1, true)));
    lever->refreshValue();
    EXPECT_FALSE(lever->getState());
    EXPECT_EQ(m_asked.size(), 1u) << "the commit only";
}

TEST_F(ZENTVQSwitchSuggester, CreateChecksTheBinding)
{
    ::ZENTVQSwitchSuggester lever;
    lever.setParent(&m_host);
    // Neither the instance index nor the state is set here, which open() does before create(), so
    // create() has to throw.
    lever.bind(1, toggleIndex, false);
    EXPECT_ZENT_THROW(lever.create(), ZENTExceptionVQStateGUISuggesterInvalidPreInitialisation);
    lever.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
