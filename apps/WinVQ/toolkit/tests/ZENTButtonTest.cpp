// The push button: momentary, latching and auto-repeating presses from the
// mouse and from Enter and Space on the headless screen, the two ways of
// setting the state, disabled input, and the skin and title on the screen.
#include "ZENTButtonTestSupport.h"

#include "ZENTAutoRepeatMouseListener.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderingTestSupport.h"

#include "MfcTesting.h"
#include "MfcTypes.h"
#include "MfcWindows.h"

#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQButtonTest;
using namespace WinVQFrameTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;
using outside::display::MouseButton;
using Heard = ButtonRecorder::Heard;

// Counts the paints the button makes of itself.
class CountingButton : public ZENTButton {
public:
    // Counts first and then paints as usual, so the tests see real output as well as the number of
    // calls.
    void paint(const ZENTPaintEvent& e) override
    {
        ++m_painted;
        ZENTButton::paint(e);
    }
    int m_painted = 0;
};

class ZENTButton : public ButtonFixture {
protected:
    // A button 80 x 30 at (20, 20) of the dialog, identifier 7, heard by
    // the recorder.
    void openHeard(::ZENTButton& button)
    {
        // Set before the recorder connects, so the events heard carry 7, a value that cannot be
        // mistaken for a default of 0.
        button.setIdentifier(7);
        openOnDialog(button, 20, 20, 80, 30);
        // Connected after the button is open, so creating and showing it leaves no events in the
        // recorder. The pump then finishes outstanding paints, which the paint counts rely on.
        m_heard.listenTo(button);
        pumpUntilIdle();
    }
    // Press and release are separate helpers because momentary, latching and auto-repeating
    // buttons differ in which of the two they act on.
    void pressLeft(::ZENTButton& button)
    {
        headless::injectMove(onScreen(button, 10, 10));
        headless::injectButton(MouseButton::left, true);
        pumpUntilIdle();
    }
    // Moves nothing: the release happens wherever the last press left the pointer, which is still
    // over the button.
    void releaseLeft()
    {
        headless::injectButton(MouseButton::left, false);
        pumpUntilIdle();
    }
    void focusAndKey(::ZENTButton& button, UINT key, int count = 1)
    {
        // Keys go to the window with the focus, so the focus change is pumped through before the
        // key is injected.
        button.getMessageHandler()->setFocus();
        pumpUntilIdle();
        // A count above 1 is one key held down: a first key down followed by count - 1
        // auto-repeats.
        headless::injectKey(static_cast<std::int32_t>(key), count);
        pumpUntilIdle();
    }

    ButtonRecorder m_heard;
};

// What one full click of a button with identifier 7 sounds like: down, then up.
const std::vector<Heard> clickPair { { 7, 1 }, { 7, 0 } };

TEST_F(ZENTButton, AMomentaryClickFiresDownThenUpOnTheRelease)
{
    ::ZENTButton button;
    openHeard(button);
    pressLeft(button);
    EXPECT_TRUE(m_heard.m_events.empty()) << "nothing on the press";
    releaseLeft();
    EXPECT_EQ(m_heard.m_events, clickPair);
    // The change signal comes once for each of the two state changes, with true both times,
    // whether the button went down or up.
    EXPECT_EQ(m_heard.m_changes, (std::vector<bool> { true, true }));
    EXPECT_FALSE(button.getIsDown());
    button.destroy();
}

TEST_F(ZENTButton, EnterAndSpaceFireAClickAndEveryRepeatAnother)
{
    // Each key gets a new button, so a state left over from Enter cannot help Space to pass.
    for (UINT key : { VK_RETURN, VK_SPACE }) {
        SCOPED_TRACE(key);
        ::ZENTButton button;
        openHeard(button);
        focusAndKey(button, key);
        EXPECT_EQ(m_heard.m_events, clickPair);
        m_heard.m_events.clear();
        // Held down: the first key down and two auto-repeats.
        focusAndKey(button, key, 3);
        // Three key downs with a down and an up each make 6 events; the key's release adds none.
        EXPECT_EQ(m_heard.m_events.size(), 6u);
        button.destroy();
        // Empties both lists in place. The recorder keeps its address, so the next button connects
        // to the same object.
        m_heard = ButtonRecorder();
    }
}

TEST_F(ZENTButton, HeldEnterTogglesALatchingButtonOnEveryRepeat)
{
    ::ZENTButton button;
    button.setIsLatching(true);
    openHeard(button);
    focusAndKey(button, VK_RETURN, 3);
    // One toggle per key down, not a pair: up to down, down to up, and down again. An odd count
    // therefore ends down, an even one would end up.
    EXPECT_EQ(m_heard.m_events, (std::vector<Heard> { { 7, 1 }, { 7, 0 }, { 7, 1 } }));
    EXPECT_TRUE(button.getIsDown());
    button.destroy();
}

TEST_F(ZENTButton, ALatchingButtonTogglesOnPressesUnlessItCannotUnlatch)
{
    ::ZENTButton button;
    button.setIsLatching(true);
    openHeard(button);
    pressLeft(button);
    EXPECT_TRUE(button.getIsDown()) << "on the press";
    releaseLeft();
    EXPECT_TRUE(button.getIsDown()) << "the release changes nothing";
    pressLeft(button);
    releaseLeft();
    EXPECT_FALSE(button.getIsDown());
    // Two complete clicks on a latching button give the same two events as one click on a
    // momentary button.
    EXPECT_EQ(m_heard.m_events, clickPair);

    // Locked down once down: presses and keys leave it down.
    button.setCanUnlatch(false);
    // The button is up here, so this press still puts it down and makes event 3; the second press
    // and the Space after it add nothing.
    pressLeft(button);
    releaseLeft();
    pressLeft(button);
    releaseLeft();
    focusAndKey(button, VK_SPACE);
    EXPECT_TRUE(button.getIsDown());
    EXPECT_EQ(m_heard.m_events.size(), 3u);
    // Only code releases it.
    button.setState(false);
    EXPECT_FALSE(button.getIsDown());
    // setState ignores the unlatch rule, which binds presses and keys, and it signals the change
    // like a click does.
    EXPECT_EQ(m_heard.m_events.back(), (Heard { 7, 0 }));
    button.setState(true);
    // The other setter raises a locked button too.
    button.setIsDown(false);
    EXPECT_FALSE(button.getIsDown());
    button.destroy();
}

// The recorder and the paint count together separate the two setters. No messages are pumped
// between the calls and the checks, so the repaint has to happen inside the call.
TEST_F(ZENTButton, SetStateSignalsOnlyChangesAndSetIsDownAlwaysRepaintsSilently)
{
    CountingButton button;
    openHeard(button);
    // A baseline, because opening the button has already painted it.
    const int painted = button.m_painted;
    button.setState(false);
    EXPECT_TRUE(m_heard.m_events.empty());
    EXPECT_EQ(button.m_painted, painted) << "an unchanged state does not repaint";
    button.setState(true);
    EXPECT_EQ(m_heard.m_events, (std::vector<Heard> { { 7, 1 } }));
    EXPECT_EQ(m_heard.m_changes, (std::vector<bool> { true }));
    EXPECT_EQ(button.m_painted, painted + 1);
    // Already down, and still repainted. With the raise after it that makes two paints on top of
    // the one from setState, hence painted + 3.
    button.setIsDown(true);
    button.setIsDown(false);
    EXPECT_EQ(button.m_painted, painted + 3);
    EXPECT_EQ(m_heard.m_events.size(), 1u);
    EXPECT_FALSE(button.getIsDown());
    button.destroy();
}

TEST_F(ZENTButton, RightAndMiddleClicksChangeNothing)
{
    // Both kinds are tried because a momentary button acts on the release and a latching one
    // already on the press.
    for (bool latching : { false, true }) {
        SCOPED_TRACE(latching);
        ::ZENTButton button;
        button.setIsLatching(latching);
        openHeard(button);
        headless::injectMove(onScreen(button, 10, 10));
        headless::injectClick(MouseButton::right);
        headless::injectClick(MouseButton::middle);
        pumpUntilIdle();
        // The window passes only the left button on; the button checks too.
        button.mouseButton(ZENTMouseEvent(
            &button, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonRight, 0, ZENTPoint2(5, 5), 0, false));
        button.mouseButton(ZENTMouseEvent(
            &button, ZENTMouseEvent::actionButtonUp, ZENTMouseEvent::buttonRight, 0, ZENTPoint2(5, 5), 0, false));
        EXPECT_TRUE(m_heard.m_events.empty());
        EXPECT_FALSE(button.getIsDown());
        button.destroy();
    }
}

TEST_F(ZENTButton, ADisabledButtonIgnoresClicksAndKeysTabIncluded)
{
    // Both in the dialog's children, so that Tab can pass between them;
    // the dialog deletes them.
    auto* button = new ::ZENTButton;
    m_dialog.addChild(button);
    auto* other = new ::ZENTButton;
    m_dialog.addChild(other);
    openHeard(*button);
    openOnDialog(*other, 200, 20, 80, 30);
    button->getMessageHandler()->setFocus();
    pumpUntilIdle();
    // A precondition: the key checks below would pass without meaning if the button never had the
    // focus.
    ASSERT_TRUE(button->getHasFocus());
    // Disabled only after it got the focus, so that the keys really arrive at a disabled button.
    button->setIsDisabled(true);

    pressLeft(*button);
    releaseLeft();
    headless::injectKey(static_cast<std::int32_t>(VK_RETURN));
    headless::injectKey(static_cast<std::int32_t>(VK_TAB));
    pumpUntilIdle();
    EXPECT_TRUE(m_heard.m_events.empty());
    EXPECT_TRUE(button->getHasFocus()) << "Tab did not move the focus";

    button->setIsDisabled(false);
    // The same Tab that did nothing before now moves on, which shows that the disabled state held
    // it and not a missing neighbour.
    headless::injectKey(static_cast<std::int32_t>(VK_TAB));
    pumpUntilIdle();
    EXPECT_TRUE(other->getHasFocus()) << "enabled, Tab moves on";
}

TEST_F(ZENTButton, AnAutoRepeatingButtonIsDownWhileHeld)
{
    ::ZENTButton button;
    button.setAutoRepeat(true);
    openHeard(button);
    // With the repeats suppressed, exactly one down event can be expected however long the button
    // is held.
    ZENTAutoRepeatMouseListener::setSuppressed(true);
    pressLeft(button);
    // Down already on the press, where a momentary button would still be silent.
    EXPECT_EQ(m_heard.m_events, (std::vector<Heard> { { 7, 1 } }));
    EXPECT_TRUE(button.getIsDown());
    releaseLeft();
    EXPECT_EQ(m_heard.m_events, clickPair);
    button.destroy();
}

TEST_F(ZENTButton, TheSkinAndTitleShowOnTheScreen)
{
    ::ZENTButton button;
    button.setTitle(ZENTString(u"Start"));
    openOnDialog(button, 20, 20, 120, 40);
    button.setSkins(ZENTString(u"skins\\tab_off.bmp"), ZENTString(u"skins\\tab_on.bmp"));
    ASSERT_NE(button.getUpSkin(), nullptr);
    ASSERT_NE(button.getDownSkin(), nullptr);
    ASSERT_NE(button.getFont(), nullptr);
    // The state does not change, but setIsDown repaints regardless, and this brings the newly set
    // skins to the screen.
    button.setIsDown(false);
    pumpUntilIdle();

    const ZENTPoint2 corner = button.getAbsolutePosition(ZENTPoint2(0, 0));
    auto shown = [&](int x, int y) { return screenPixel(corner.getX() + x, corner.getY() + y); };
    // A skin pixel away from the title shows as it is.
    const std::uint32_t upCorner = WinVQRenderTest::readPixels(*button.getUpSkin()).at(2, 2);
    // The top byte is set on both sides, so only the colour is compared and a differing alpha
    // cannot matter.
    EXPECT_EQ(shown(2, 2) | 0xFF000000u, upCorner | 0xFF000000u);
    // The title is drawn in white around the centre, where the skin is not
    // white.
    const WinVQRenderTest::Picture upSkin = WinVQRenderTest::readPixels(*button.getUpSkin());
    // Looks for one pixel that is white on the screen but not in the skin, since such a pixel can
    // only come from the title. The exact shape of the letters does not matter.
    bool titleShown = false;
    for (int y = 0; y < 40 && !titleShown; ++y) {
        // The middle 60 of the button's 120 columns, where a centred title has to be.
        for (int x = 30; x < 90 && !titleShown; ++x) {
            titleShown = (shown(x, y) & 0xFFFFFFu) == 0xFFFFFFu && (upSkin.at(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
        }
    }
    EXPECT_TRUE(titleShown);

    button.setIsDown(true);
    const std::uint32_t downCorner = WinVQRenderTest::readPixels(*button.getDownSkin()).at(2, 2);
    // Read without pumping: setIsDown has painted the down skin by the time it returns.
    EXPECT_EQ(shown(2, 2) | 0xFF000000u, downCorner | 0xFF000000u);
    button.destroy();
}

TEST_F(ZENTButton, ButtonsShareOneImageFactoryUntilTheLastDestroy)
{
    // Counts are compared with this starting value, so buttons alive elsewhere do not disturb the
    // test.
    const std::uint32_t before = ::ZENTButton::getImageFactoryUseCount();
    {
        ::ZENTButton first;
        ::ZENTButton second;
        // Merely constructing a button takes a use; neither has a window.
        EXPECT_EQ(::ZENTButton::getImageFactoryUseCount(), before + 2);
        first.destroy();
        first.destroy();
        EXPECT_EQ(::ZENTButton::getImageFactoryUseCount(), before + 1) << "a second destroy releases nothing";
    }
    // From before + 1 only the second button still holds a use, which its destructor gives back;
    // the first one's destructor must not release again.
    EXPECT_EQ(::ZENTButton::getImageFactoryUseCount(), before) << "a button deleted without destroy releases";
}

} // namespace

} // namespace WINVQ_TEST_FILE
