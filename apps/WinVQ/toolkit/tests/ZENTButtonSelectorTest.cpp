// The button selectors: selection and its events, radio buttons' rows and
// their clicks, the rotating selector's steps, and the selector window.
#include "ZENTButtonTestSupport.h"
#include "ZENTTestThrow.h"

#include "ZENTButtonSelector.h"
#include "ZENTMouseEvent.h"
#include "ZENTRadioButtons.h"
#include "ZENTRadioButtonsMessageHandler.h"
#include "ZENTRadioButtonsMessageHandlerMFC.h"
#include "ZENTRotatingButtonSelector.h"
#include "ZENTToolkitRecording.h"

#include "MfcTesting.h"
#include "MfcTypes.h"
#include "MfcWindows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQButtonTest;
using namespace WinVQFrameTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;
using outside::display::MouseButton;

// One log of button and selector events, in the order they were heard.
class EventLog {
public:
    // Takes the object's own address into the connection, so the log has to outlive the firing
    // selector; as the fixture's member m_heard it does.
    void listenTo(ZENTButtonSelector& selector)
    {
        // The same log serves selectors and buttons, which lets one comparison check how their
        // events interleave.
        selector.getSelectorSignal().connect(
            new NodWinkFunction<EventLog, const ZENTButtonSelectorEvent&>(this, &EventLog::heardSelector));
    }
    void listenTo(ZENTButton& button)
    {
        button.getButtonSignal().connect(
            new NodWinkFunction<EventLog, const ZENTButtonEvent&>(this, &EventLog::heardButton));
    }
    void heardSelector(const ZENTButtonSelectorEvent& e)
    {
        // Both numbers go into the text, so a wrong index, a missing phase and a swapped order all
        // show up as a plain string difference.
        m_log.push_back("select " + std::to_string(e.getIndex()) + " phase " + std::to_string(e.getPhase()));
    }
    void heardButton(const ZENTButtonEvent& e)
    {
        m_log.push_back("button " + std::to_string(e.getIdentifier()) + " state " + std::to_string(e.getState()));
    }
    std::vector<std::string> m_log;
};

// A selector of a fixed number of options without a window.
class FixedSelector : public ZENTButtonSelector {
public:
    // Drops all arguments and makes no button. Counting is enough to give select a range to check
    // without a window or a parent.
    void addOption(const ZENTString*, const ZENTString&, const ZENTString&, const ZENTSize2&, bool, bool, bool) override
    {
        ++m_count;
    }
    // The count bounds select: after three added options 0 to 2 are valid and 3 throws.
    std::uint32_t getNumberOfOptions() const override { return m_count; }
    std::uint32_t m_count = 0;
};

const ZENTString upSkin(u"skins\\tab_off.bmp");
const ZENTString downSkin(u"skins\\tab_on.bmp");

class SelectorFixture : public ButtonFixture {
protected:
    // Runs after the base constructor has registered ZENTButton, so both window kinds are known
    // before a test creates a selector or its option buttons.
    SelectorFixture() { m_registry.add<ZENTRadioButtonsMessageHandler, ZENTRadioButtonsMessageHandlerMFC>(); }

    // A created, shown selector on the dialog at (10, 10), its size in
    // design units.
    void openSelector(ZENTButtonSelector& selector, const ZENTSize2& sizeInDesignUnits)
    {
        // Only the size is in design units; the corner (10, 10) set below is already in pixels.
        const ZENTSize2 size = ZENTGizmo::toPixels(sizeInDesignUnits);
        selector.setParent(&m_dialog);
        selector.setLocation(ZENTPoint2(10, 10));
        selector.setPosition(ZENTPoint2(10, 10));
        // Window size and content size are made equal, so the whole window is room for options.
        selector.setWindowSize(size);
        selector.setSize(size);
        selector.create();
        // The selector is shown before a test adds options, which is why click has to show it once
        // more.
        selector.setIsVisible(true);
    }
    // Showing a shown selector shows the option buttons added since.
    void click(ZENTGizmo& gizmo)
    {
        // Without this an option added after openSelector would still be hidden, and the injected
        // click would miss it.
        gizmo.getParent()->setIsVisible(true);
        // The click carries no position of its own: it lands where the pointer was last moved,
        // here 3 pixels inside the gizmo's client area.
        headless::injectMove(onScreen(gizmo, 3, 3));
        headless::injectClick(MouseButton::left);
        // The pump handles the injected input, so the caller's expectations see the finished
        // click.
        pumpUntilIdle();
    }

    EventLog m_heard;
};

// --- Selection ---------------------------------------------------------------

class ZENTButtonSelector : public SelectorFixture { };

// Walks one selector through a new choice, a repeated one and an invalid one. The log grows by two
// lines per real change and by none otherwise, so its size alone (2, then 4) tells whether
// something fired.
TEST_F(ZENTButtonSelector, ANewIndexFiresPhaseZeroThenOneAndTheSelectedOneNothing)
{
    FixedSelector selector;
    // Signed, because -1 stands for no selection; a fresh selector has none, even though index 0
    // would be its first option.
    EXPECT_EQ(selector.getSelectedIndex(), -1);
    EXPECT_FALSE(selector.getIsTabStop());
    EXPECT_TRUE(selector.getIsTransparent());
    for (int i = 0; i < 3; ++i) {
        selector.addOption(nullptr, upSkin, downSkin, ZENTSize2(1, 1), false, false, false);
    }
    // Connected before the first select, so the log holds the complete history.
    m_heard.listenTo(selector);
    selector.select(2);
    EXPECT_EQ(m_heard.m_log, (std::vector<std::string> { "select 2 phase 0", "select 2 phase 1" }));
    selector.select(2);
    // A button event's identifier is read as the option index: identifier 2 is the option already
    // selected, so nothing fires, just as with the direct call above.
    selector.selectFromEvent(ZENTButtonEvent(2, 1));
    EXPECT_EQ(m_heard.m_log.size(), 2u);
    // Identifier 0 differs from the selected 2, so this goes through as a selection and adds its
    // two phases to the log.
    selector.selectFromEvent(ZENTButtonEvent(0, 1));
    EXPECT_EQ(selector.getSelectedIndex(), 0);
    EXPECT_EQ(m_heard.m_log.size(), 4u);

    // 3 is the first index past the three options. The range check has to come before the index is
    // stored and before phase 0 fires, or the two expectations below would fail.
    EXPECT_ZENT_THROW(selector.select(3), ZENTExceptionButttonSelectorInvalidIndex);
    EXPECT_EQ(selector.getSelectedIndex(), 0);
    EXPECT_EQ(m_heard.m_log.size(), 4u);
    selector.destroy();
}

// The setter takes design units and the getters answer in pixels. Horizontal and vertical values
// differ in the second half (2048 and 4096), so mixed-up axes would be noticed.
TEST_F(ZENTButtonSelector, SpacingsAreKeptInPixelsToo)
{
    FixedSelector selector;
    // 512 design units is the spacing of a selector nobody has set.
    EXPECT_EQ(selector.getHorizontalSpacing(), static_cast<std::int32_t>(ZENTGizmo::toPixelsX(512)));
    EXPECT_EQ(selector.getVerticalSpacing(), static_cast<std::int32_t>(ZENTGizmo::toPixelsY(512)));
    selector.setSpacing(2048, 4096, true);
    EXPECT_EQ(selector.getHorizontalSpacing(), static_cast<std::int32_t>(ZENTGizmo::toPixelsX(2048)));
    EXPECT_EQ(selector.getVerticalSpacing(), static_cast<std::int32_t>(ZENTGizmo::toPixelsY(4096)));
    EXPECT_TRUE(selector.getIsIndented());
}

// --- Radio buttons ------------------------------------------------------------

class ZENTRadioButtons : public SelectorFixture {
protected:
    // The leading colons are needed: this fixture has the same name as the toolkit class and hides
    // it.
    void addOptions(::ZENTRadioButtons& radio, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The title is a local that is gone after each round, while a test reads "One" back
            // later, so addOption has to take over the text during the call.
            const ZENTString title(i == 0 ? u"One" : u"More");
            radio.addOption(&title, upSkin, downSkin, optionSize, true, false, false);
        }
    }
    // In design units. With the default spacing of 512 two options end at 512 + 3000 + 512 + 3000
    // = 7024, and a third in that row would end at 10536, past a width of 10000.
    const ZENTSize2 optionSize { 3000, 4000 };
};

TEST_F(ZENTRadioButtons, AnOptionThatWouldPassTheWidthStartsANewRowAtTheLeftMargin)
{
    ::ZENTRadioButtons radio;
    // Wide enough for two options a row and, at 20000, high enough for the second row the third
    // option needs.
    openSelector(radio, ZENTSize2(10000, 20000));
    addOptions(radio, 3);
    ASSERT_EQ(radio.getNumberOfOptions(), 3u);
    const std::int32_t hs = radio.getHorizontalSpacing();
    const std::int32_t vs = radio.getVerticalSpacing();
    const ZENTSize2 s = ZENTGizmo::toPixels(optionSize);
    // Locations count from the selector's own corner, with one spacing before the first column and
    // the first row.
    EXPECT_EQ(radio.getOption(0)->getLocation(), ZENTPoint2(hs, vs));
    EXPECT_EQ(radio.getOption(1)->getLocation(), ZENTPoint2(hs + s.getdX() + hs, vs));
    EXPECT_EQ(radio.getOption(2)->getLocation(), ZENTPoint2(hs, vs + s.getdY() + vs));
    EXPECT_EQ(radio.getOption(2)->getSize(), s);
    // The identifier equals the index, which is what lets a button event name the option to
    // select. Latching without unlatching means a click can put an option down but cannot raise it
    // again.
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(radio.getOption(i)->getIdentifier(), static_cast<std::int32_t>(i));
        EXPECT_TRUE(radio.getOption(i)->getIsLatching());
        EXPECT_FALSE(radio.getOption(i)->getCanUnlatch());
        EXPECT_EQ(radio.getOption(i)->getParent(), &radio);
    }
    EXPECT_EQ(radio.getOption(0)->getTitle(), ZENTString(u"One"));
    EXPECT_EQ(radio.getNumberOfChildren(), 3u);
    // Three options have indices 0 to 2, so 3 is refused and not answered with a null pointer.
    EXPECT_ZENT_THROW(radio.getOption(3), ZENTExceptionSequenceInvalidIndex);
    radio.destroy();
}

TEST_F(ZENTRadioButtons, AnOptionBelowTheHeightThrowsAndLeavesTheLayoutAsItWas)
{
    ::ZENTRadioButtons radio;
    // Two rows end at 512 + 4000 + 512 + 4000 = 9024 of 10000 design units; a third row would end
    // at 13536.
    openSelector(radio, ZENTSize2(10000, 10000));
    addOptions(radio, 4); // two rows of two
    const ZENTString title(u"Five");
    EXPECT_ZENT_THROW(radio.addOption(&title, upSkin, downSkin, optionSize, true, false, false),
        ZENTExceptionRadioButtonsInsufficientSpaceForControl);
    // Options and children are counted separately, because a button attached to the selector
    // before the height check would be left behind as a fifth child.
    EXPECT_EQ(radio.getNumberOfOptions(), 4u);
    EXPECT_EQ(radio.getNumberOfChildren(), 4u);
    // A small option still fits at the end of the second row.
    radio.addOption(&title, upSkin, downSkin, ZENTSize2(500, 500), true, false, false);
    // The failed call must not have moved the layout on to a third row. The 500 wide option starts
    // at 7536 and ends at 8036, so it belongs beside option 3.
    EXPECT_EQ(radio.getOption(4)->getLocation().getY(), radio.getOption(3)->getLocation().getY());
    radio.destroy();
}

TEST_F(ZENTRadioButtons, AClickOnAnUpOptionSelectsItAndOnTheSelectedOneDoesNothing)
{
    ::ZENTRadioButtons radio;
    openSelector(radio, ZENTSize2(10000, 20000));
    addOptions(radio, 3);
    // Done before listening, so the log starts with the click.
    radio.select(0);
    m_heard.listenTo(radio);
    click(*radio.getOption(2));
    EXPECT_EQ(radio.getSelectedIndex(), 2);
    EXPECT_EQ(m_heard.m_log, (std::vector<std::string> { "select 2 phase 0", "select 2 phase 1" }));
    // Option 0 cannot be unlatched by a click, so it is the selector that has to raise it when
    // option 2 is chosen.
    EXPECT_FALSE(radio.getOption(0)->getIsDown());
    EXPECT_TRUE(radio.getOption(2)->getIsDown());
    click(*radio.getOption(2));
    EXPECT_EQ(m_heard.m_log.size(), 2u);
    EXPECT_TRUE(radio.getOption(2)->getIsDown());
    // Selecting from code moves the down state too.
    radio.select(1);
    EXPECT_TRUE(radio.getOption(1)->getIsDown());
    EXPECT_FALSE(radio.getOption(2)->getIsDown());
    radio.destroy();
}

TEST_F(ZENTRadioButtons, FewerDisabledFlagsThanOptionsLeaveTheRestAlone)
{
    ::ZENTRadioButtons radio;
    openSelector(radio, ZENTSize2(10000, 20000));
    addOptions(radio, 3);
    // Disabled beforehand on purpose: if it were enabled, a call that cleared the missing flags
    // could not be told from one that left them alone.
    radio.getOption(2)->setIsDisabled(true);
    // Two flags for three options, so the loop over them has to stop at the shorter of the two
    // counts.
    ZENTSequence<bool> flags(2);
    flags[0] = true;
    flags[1] = false;
    radio.setOptionsDisabled(flags);
    EXPECT_TRUE(radio.getOption(0)->getIsDisabled());
    EXPECT_FALSE(radio.getOption(1)->getIsDisabled());
    EXPECT_TRUE(radio.getOption(2)->getIsDisabled()) << "untouched";
    radio.destroy();
}

// --- Rotating selector --------------------------------------------------------

class ZENTRotatingButtonSelector : public SelectorFixture { };

// One button stands for all options and shows the title of the selected one. A click sends it down
// and up, and the step to the next option happens on the down half.
TEST_F(ZENTRotatingButtonSelector, ClicksStepThroughTheOptionsOnTheDownHalf)
{
    ::ZENTRotatingButtonSelector rotating;
    openSelector(rotating, ZENTSize2(10000, 10000));
    EXPECT_EQ(rotating.getBackgroundSkin(), ZENTString(u"skins\\control_box.bmp"));
    for (const char16_t* title : { u"Low", u"Mid", u"High" }) {
        const ZENTString text(title);
        rotating.addOption(&text, upSkin, downSkin, ZENTSize2(3000, 2000), true, false, false);
    }
    ASSERT_NE(rotating.getButton(), nullptr);
    EXPECT_EQ(rotating.getNumberOfChildren(), 1u) << "one button for all options";
    // A latching button would go down on one click and up on the next, so only half the clicks
    // would step.
    EXPECT_FALSE(rotating.getButton()->getIsLatching());
    m_heard.listenTo(*rotating.getButton());
    m_heard.listenTo(rotating);

    click(*rotating.getButton());
    // Both phases fall between the button's two states, so a listener hears the choice while the
    // button is still down. The first click goes from no selection, -1, to 0.
    EXPECT_EQ(m_heard.m_log,
        (std::vector<std::string> { "button 0 state 1", "select 0 phase 0", "select 0 phase 1", "button 0 state 0" }));
    EXPECT_EQ(rotating.getButton()->getTitle(), ZENTString(u"Low"));
    // Three more clicks: 0 to 1, 1 to 2, and from the last option back around to 0.
    const std::int32_t expected[] = { 1, 2, 0 };
    for (std::int32_t index : expected) {
        click(*rotating.getButton());
        EXPECT_EQ(rotating.getSelectedIndex(), index);
    }
    EXPECT_EQ(rotating.getButton()->getTitle(), ZENTString(u"Low"));
    rotating.destroy();
}

// Selects one option again whenever another one is chosen: a listener that
// refuses the choice, as a setting-bound selector does.
class SpringBack {
public:
    // Listens from construction on and keeps a reference to the selector, so the selector has to
    // exist first.
    SpringBack(::ZENTButtonSelector& selector, std::uint32_t standing)
        : m_selector(selector)
        , m_standing(standing)
    {
        selector.getSelectorSignal().connect(
            new NodWinkFunction<SpringBack, const ZENTButtonSelectorEvent&>(this, &SpringBack::heard));
    }
    void heard(const ZENTButtonSelectorEvent& e)
    {
        // Calls select from inside select. The nested call fires its own phase 1 with the standing
        // index, which fails this test and ends the recursion; waiting for phase 1 also means the
        // refused choice has been announced in full.
        if (e.getPhase() == 1 && e.getIndex() != static_cast<std::int32_t>(m_standing)) {
            m_selector.select(m_standing);
        }
    }

private:
    ::ZENTButtonSelector& m_selector;
    std::uint32_t m_standing;
};

// The click selects 1, the listener selects 0 from inside phase 1, and then the outer selection
// resumes. If that one wrote the title of its own index afterwards, the button would read "Low"
// while 0 is selected.
TEST_F(ZENTRotatingButtonSelector, AChoiceRefusedFromInsideTheSelectionLeavesTheStandingTitle)
{
    ::ZENTRotatingButtonSelector rotating;
    openSelector(rotating, ZENTSize2(10000, 10000));
    for (const char16_t* title : { u"Off", u"Low" }) {
        const ZENTString text(title);
        rotating.addOption(&text, upSkin, downSkin, ZENTSize2(3000, 2000), true, false, false);
    }
    // Without a selection the click would choose 0, which the listener accepts, and nothing would
    // be refused.
    rotating.select(0);
    SpringBack refuser(rotating, 0);
    click(*rotating.getButton());
    EXPECT_EQ(rotating.getSelectedIndex(), 0);
    EXPECT_EQ(rotating.getButton()->getTitle(), ZENTString(u"Off"));
    rotating.destroy();
}

// --- The selector window ------------------------------------------------------

class ZENTRadioButtonsMessageHandlerMFC : public SelectorFixture { };

// Creates the selector by hand and not through openSelector, because that one also shows it and
// the hidden state could not be seen.
TEST_F(ZENTRadioButtonsMessageHandlerMFC, TheWindowIsAHiddenNonTabStopChildOfTheDialog)
{
    ::ZENTRadioButtons radio;
    radio.setParent(&m_dialog);
    radio.setLocation(ZENTPoint2(10, 10));
    radio.setWindowSize(ZENTSize2(100, 60));
    radio.setSize(ZENTSize2(100, 60));
    radio.create();
    auto* window = dynamic_cast<::ZENTRadioButtonsMessageHandlerMFC*>(radio.getMessageHandler());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWindowText(), u"Test");
    // WS_CHILD alone: neither WS_VISIBLE nor WS_TABSTOP is set, so the window starts hidden and
    // Tab passes over it.
    EXPECT_EQ(window->GetStyle(), 0x40000000u);
    EXPECT_EQ(window->GetParent(), dynamic_cast<CWnd*>(m_dialog.getMessageHandler()));
    EXPECT_FALSE(window->IsWindowVisible());
    radio.setIsVisible(true);
    EXPECT_TRUE(window->IsWindowVisible());
    radio.destroy();
}

TEST_F(ZENTRadioButtonsMessageHandlerMFC, ASelectorOffADialogFailsItsWindowCreation)
{
    ::ZENTRadioButtons radio;
    // The parent is the frame and not a dialog, which is the one thing that differs from the test
    // above that succeeds.
    radio.setParent(m_frame.get());
    radio.setWindowSize(ZENTSize2(100, 60));
    radio.setSize(ZENTSize2(100, 60));
    EXPECT_ZENT_THROW(radio.create(), ZENTExceptionRadioButtonsMessageHandlerCreateFail);
    // destroy is called even though create has thrown, so it has to cope with a selector that got
    // no window.
    radio.destroy();
}

TEST_F(ZENTRadioButtonsMessageHandlerMFC, APressFiresWithoutTakingTheFocusAndAReleaseFiresNothing)
{
    ::ZENTRadioButtons radio;
    openSelector(radio, ZENTSize2(10000, 10000));
    RecordingMouseListener mouse;
    radio.addMouseListener(&mouse);
    // Press and release happen at different points with a move between them, so the release is a
    // real event of its own and not part of an injected click.
    headless::injectMove(onScreen(radio, 4, 5));
    headless::injectButton(MouseButton::left, true);
    headless::injectMove(onScreen(radio, 6, 7));
    headless::injectButton(MouseButton::left, false);
    pumpUntilIdle();
    // An assertion that stops the test, because front on an empty list is undefined.
    ASSERT_FALSE(mouse.m_buttons.empty());
    EXPECT_EQ(mouse.m_buttons.front().getAction(), ZENTMouseEvent::actionButtonDown);
    EXPECT_EQ(mouse.m_buttons.size(), 1u) << "a release fires nothing";
    EXPECT_FALSE(radio.getHasFocus()) << "a press takes no focus";
    radio.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
