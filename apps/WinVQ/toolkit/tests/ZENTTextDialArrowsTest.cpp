// The text dial with arrows: where its five children sit (on screens of
// several sizes), the link, the typing that moves into the value box while
// Tab only moves the focus, the arrows' skins and repetition, and its
// window.
#include "ZENTTextDialTestSupport.h"

#include "ZENTFrameTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQCompositeTest;
using namespace outside::mfc;
using KeyDown = RecordingTextDialArrows::KeyDown;

class ZENTTextDialArrows : public CompositeFixture {
protected:
    // A shown text dial with arrows of 128 x 256 at (20, 20) of the dialog,
    // its children shown too (showing a shown gizmo shows its children).
    void open(RecordingTextDialArrows& arrows)
    {
        openOnDialog(arrows, 20, 20, 128, 256);
        arrows.setIsVisible(true);
        pumpUntilIdle();
    }
};

TEST_F(ZENTTextDialArrows, TheChildrenSitAtTheirFractionsOfTheSizeWithTheLineHeightOfTheScreen)
{
    // Transparency and the link are defaults of the constructor, so they are checked before
    // anything is opened. The children are checked only afterwards, and with ASSERT, because the
    // table below dereferences them.
    RecordingTextDialArrows arrows;
    EXPECT_TRUE(arrows.getIsTransparent());
    EXPECT_TRUE(arrows.getIsLinked());
    open(arrows);
    ASSERT_EQ(arrows.getNumberOfChildren(), 5u);
    ASSERT_NE(arrows.getDial(), nullptr);
    ASSERT_NE(arrows.getEditBox(), nullptr);
    ASSERT_NE(arrows.getUpperArrow(), nullptr);
    ASSERT_NE(arrows.getLowerArrow(), nullptr);
    ASSERT_NE(arrows.getTitleBox(), nullptr);

    struct Case {
        ZENTGizmo* child;
        ZENTGizmo* inOrder;
        ZENTPoint2 at;
        ZENTSize2 size;
    };
    // With a line height of 17 the dial starts at 14 + 17 = 31, right under the title. The arrows
    // start at x = 4 + 87 = 91, the dial's right edge; the upper one is 8 below the dial's top at
    // 39, the lower one at 39 + 31 + 1 = 71. The rows also fix the order of the children: dial,
    // value box, upper arrow, lower arrow, title.
    const Case cases[] = {
        { arrows.getDial(), arrows.getChild(0), ZENTPoint2(4, 31), ZENTSize2(87, 87) },
        { arrows.getEditBox(), arrows.getChild(1), ZENTPoint2(4, 192), ZENTSize2(120, 17) },
        { arrows.getUpperArrow(), arrows.getChild(2), ZENTPoint2(91, 39), ZENTSize2(31, 31) },
        { arrows.getLowerArrow(), arrows.getChild(3), ZENTPoint2(91, 71), ZENTSize2(31, 31) },
        { arrows.getTitleBox(), arrows.getChild(4), ZENTPoint2(4, 14), ZENTSize2(120, 17) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.getX() << ", " << c.at.getY());
        EXPECT_EQ(c.child, c.inOrder);
        EXPECT_EQ(c.child->getParent(), &arrows);
        EXPECT_EQ(c.child->getLocation(), c.at);
        EXPECT_EQ(c.child->getPosition(), c.at);
        EXPECT_EQ(c.child->getSize(), c.size);
        EXPECT_EQ(c.child->getWindowSize(), c.size);
        // The children's windows lie inside the composite's own window, so the locations above
        // count from its corner and not from the dialog's.
        EXPECT_EQ(windowOf(*c.child)->GetParent(), windowOf(arrows));
    }

    const ZENTEditBox* title = arrows.getTitleBox();
    EXPECT_EQ(title->getJustification(), ZENTEditBox::justifyCentre);
    EXPECT_FALSE(title->getIsEditable());
    EXPECT_TRUE(title->getIsBold());
    EXPECT_EQ(title->getBackgroundSkin(), ZENTString(u"skins\\control_box_title.bmp"));
    EXPECT_EQ(title->getText(), ZENTString(u"")) << "the owner sets the title";
    const ZENTEditBox* value = arrows.getEditBox();
    EXPECT_EQ(value->getJustification(), ZENTEditBox::justifyLeft);
    EXPECT_TRUE(value->getIsEditable());
    EXPECT_FALSE(value->getIsBold());
    EXPECT_EQ(value->getMode(), ZENTEditBox::modeNumeric);
    EXPECT_EQ(value->getBackgroundSkin(), ZENTString(u"skins\\value_display_background.bmp"));
    EXPECT_TRUE(arrows.getUpperArrow()->getAutoRepeat());
    EXPECT_TRUE(arrows.getLowerArrow()->getAutoRepeat());
    EXPECT_EQ(arrows.getBackgroundSkin(), ZENTString(u"skins\\control_box.bmp"));
    EXPECT_TRUE(arrows.getIsBuffered());
    arrows.destroy();
    EXPECT_EQ(arrows.getNumberOfChildren(), 0u);
}

TEST_F(ZENTTextDialArrows, ALinkedValueBoxShowsTheDialsValue)
{
    RecordingTextDialArrows arrows;
    open(arrows);
    // The box is filled by the dial's signal, not by a call on the box: the dial starts at 16384,
    // and four steps down give 16380.
    arrows.getDial()->stepBy(-4);
    EXPECT_EQ(arrows.getEditBox()->getText(), ZENTString(u"16380"));

    RecordingTextDialArrows unlinked;
    // Switched off before the window is made. The same four steps then leave the box empty.
    unlinked.setIsLinked(false);
    openOnDialog(unlinked, 200, 20, 128, 256);
    unlinked.getDial()->stepBy(-4);
    EXPECT_EQ(unlinked.getEditBox()->getText(), ZENTString(u""));
    arrows.destroy();
    unlinked.destroy();
}

TEST_F(ZENTTextDialArrows, ADigitTypedAnywhereElseStartsANewEntryInTheValueBox)
{
    RecordingTextDialArrows arrows;
    open(arrows);
    // This is the text that Escape has to bring back at the end of each round, so each round
    // starts from 250 again.
    arrows.getEditBox()->setText(ZENTString(u"250"), false);
    ZENTGizmo* const others[] = { arrows.getDial(), arrows.getUpperArrow(), arrows.getTitleBox(), &arrows };
    for (ZENTGizmo* other : others) {
        SCOPED_TRACE(arrows.getChild(0) == other ? "dial" : "another");
        focus(*other);
        ASSERT_TRUE(other->getHasFocus());
        type("7");
        ZENTEditBox* value = arrows.getEditBox();
        EXPECT_TRUE(value->getHasFocus()) << "the value box took the focus";
        // The digit replaces the old text instead of joining it: 7, not 2507. The focus is in the
        // box from here on.
        EXPECT_EQ(value->getText(), ZENTString(u"7"));
        EXPECT_TRUE(value->getIsEditing());
        // Typing on goes into the box once, not again through the composite.
        type("5");
        // If the composite also forwarded characters typed in the box itself, the 5 would arrive
        // twice and the text would be 755.
        EXPECT_EQ(value->getText(), ZENTString(u"75"));
        key(VK_ESCAPE);
        EXPECT_EQ(value->getText(), ZENTString(u"250"));
    }
    arrows.destroy();
}

TEST_F(ZENTTextDialArrows, TabOnTheDialOnlyMovesTheFocusAndTheCompositeHearsTheKeyFirst)
{
    // Both in the dialog's tree (which deletes them), so that Tab finds the
    // control after the composite.
    auto* arrows = new RecordingTextDialArrows;
    open(*arrows);
    // The dialog's tree now owns the composite, and further down the button too, so this test ends
    // without destroying them. The composite is added first because Tab has to find the button
    // behind it.
    m_dialog.addChild(arrows);
    auto* after = new WinVQBindingTest::TestButton;
    openButton(*after, m_dialog, 200, 20, 60, 30);
    m_dialog.addChild(after);
    pumpUntilIdle();
    arrows->getEditBox()->setText(ZENTString(u"250"), false);
    focus(*arrows->getDial());
    key(VK_TAB);
    EXPECT_TRUE(after->getHasFocus()) << "on to the next control of the dialog";
    EXPECT_FALSE(arrows->getEditBox()->getHasFocus());
    EXPECT_EQ(arrows->getEditBox()->getText(), ZENTString(u"250"));
    EXPECT_FALSE(arrows->getEditBox()->getIsEditing());
    // The list holds exactly one entry, so the Tab is heard once, and before the focus moves on.
    // The value box keeps its 250 and does not start an entry.
    EXPECT_EQ(arrows->m_keyDowns, (std::vector<KeyDown> { { arrows->getDial(), ZENTKeyEvent::keyTab, true } }))
        << "the dial still had the focus when the composite heard the key";

    // A digit's key down reaches the wrapper too, before it is typed.
    arrows->m_keyDowns.clear();
    // Tab has moved the focus to the button, so it is put back on the dial. The list was emptied
    // first so that its front is the digit's key down and not the earlier Tab. Only the front is
    // compared; later entries do not matter here.
    focus(*arrows->getDial());
    key('3');
    ASSERT_FALSE(arrows->m_keyDowns.empty());
    EXPECT_EQ(arrows->m_keyDowns.front(), (KeyDown { arrows->getDial(), u'3', true }));
    EXPECT_EQ(arrows->getEditBox()->getText(), ZENTString(u"3"));
}

TEST_F(ZENTTextDialArrows, TheArrowSkinsAreTheOwnersOnceTheArrowsExist)
{
    RecordingTextDialArrows arrows;
    const ZENTString up(u"skins\\tab_off.bmp");
    const ZENTString down(u"skins\\tab_on.bmp");
    arrows.setUpperArrowSkins(up, down); // nothing to give them to yet
    open(arrows);
    // Skins given before create are dropped, not kept for later, so an owner has to set them once
    // the arrows exist. Each setter reaches just its own arrow: the lower one still has no skin
    // after the upper one got both.
    EXPECT_EQ(arrows.getUpperArrow()->getUpSkin(), nullptr);
    arrows.setUpperArrowSkins(up, down);
    EXPECT_NE(arrows.getUpperArrow()->getUpSkin(), nullptr);
    EXPECT_NE(arrows.getUpperArrow()->getDownSkin(), nullptr);
    EXPECT_EQ(arrows.getLowerArrow()->getUpSkin(), nullptr);
    arrows.setLowerArrowSkins(up, down);
    EXPECT_NE(arrows.getLowerArrow()->getDownSkin(), nullptr);
    arrows.destroy();
}

TEST_F(ZENTTextDialArrows, AHeldArrowRepeatsItsPressOnEveryTickAfterHalfASecond)
{
    RecordingTextDialArrows arrows;
    open(arrows);
    WinVQButtonTest::ButtonRecorder heard;
    heard.listenTo(*arrows.getUpperArrow());
    // Got from a static method, so it is not tied to this one arrow. The test compares it with the
    // frame's timer listener to know that the frame's ticks go to it.
    ZENTAutoRepeatMouseListener* listener = ::ZENTGizmo::getAutoRepeatListener();
    ASSERT_NE(listener, nullptr) << "made by the first arrow";
    ZENTParentWindowMessageHandlerMFC* frame = frameOf(*m_frame);
    // Moves the test's clock first and then sends the timer message straight to the frame.
    // SendMessage returns only after the message is handled, so the recorded events can be checked
    // right away. It asks for timer 0, so the frame must have a timer when this is called.
    const auto tickAt = [&](std::int64_t ms) {
        WinVQFrameTest::TestStopwatch::s_nowMs = ms;
        frame->SendMessage(WM_TIMER, frame->getTimerIdentifier(0), 0);
    };

    // Whether a real tick already sent the idle listener away depends on
    // the machine's speed; the press brings it back in any case.
    WinVQFrameTest::TestStopwatch::s_nowMs = 0;
    outside::display::headless::injectMove(onScreen(*arrows.getUpperArrow(), 10, 10));
    outside::display::headless::injectButton(outside::display::MouseButton::left, true);
    pumpUntilIdle();
    using Heard = WinVQButtonTest::ButtonRecorder::Heard;
    EXPECT_EQ(heard.m_events, (std::vector<Heard> { { 0, 1 } })) << "down on the press";
    // Written as a plain check and not as an ASSERT, which would leave the test before destroy is
    // called. Without a timer, tickAt would have nothing to tick.
    if (frame->getNumberOfTimers() != 1u || frame->getTimerListener(0) != listener) {
        ADD_FAILURE() << "the held arrow is ticked by the main frame";
        arrows.destroy();
        return;
    }
    // The press was at 0 ms. Fifty ticks up to and including 500 bring no repeat, so the delay has
    // to be exceeded, not just reached: the first repeat comes at 510.
    for (std::int64_t t = 10; t <= 500; t += 10) {
        tickAt(t);
    }
    EXPECT_EQ(heard.m_events.size(), 1u) << "no repeat within the delay";
    tickAt(510);
    EXPECT_EQ(heard.m_events, (std::vector<Heard> { { 0, 1 }, { 0, 0 }, { 0, 1 } }));
    for (std::int64_t t = 520; t <= 600; t += 10) {
        tickAt(t);
    }
    // The tick at 510 and the nine from 520 to 600 make ten repeats of two events each. With the
    // first press that is 1 + 2 * 10 = 21.
    EXPECT_EQ(heard.m_events.size(), 1u + 2u * 10u) << "one release and press a tick";
    outside::display::headless::injectButton(outside::display::MouseButton::left, false);
    pumpUntilIdle();
    EXPECT_EQ(heard.m_events.back(), (Heard { 0, 0 }));
    EXPECT_FALSE(arrows.getUpperArrow()->getIsDown());
    if (frame->getNumberOfTimers() != 0u) { // unless a real tick came first
        // The listener leaves the frame on a tick after the release, not on the release itself, so
        // one more tick may be needed before the count is 0.
        tickAt(610);
    }
    EXPECT_EQ(frame->getNumberOfTimers(), 0u) << "released: the frame's ticks are left";
    arrows.destroy();
}

// The numbers come from a static counter, so it is reset first. Otherwise they would depend on how
// many of these windows earlier tests had made.
TEST_F(ZENTTextDialArrows, TheWindowIsAHiddenTabStopNumberedByItsOwnCounter)
{
    ::ZENTTextDialArrowsMessageHandlerMFC::resetIdentifiers();
    RecordingTextDialArrows first;
    open(first);
    RecordingTextDialArrows second;
    openOnDialog(second, 200, 20, 128, 256);
    CWnd* window = windowOf(first);
    ASSERT_NE(dynamic_cast<::ZENTTextDialArrowsMessageHandlerMFC*>(window), nullptr);
    EXPECT_EQ(window->GetWindowText(), u"Test");
    // The open helper has shown the window, so WS_VISIBLE is masked out. What is left is WS_CHILD
    // (0x40000000) and WS_TABSTOP (0x00010000).
    EXPECT_EQ(window->GetStyle() & ~WS_VISIBLE, 0x40010000u);
    EXPECT_EQ(window->GetParent(), windowOf(m_dialog));
    EXPECT_EQ(window->GetDlgCtrlID(), 0);
    EXPECT_EQ(windowOf(second)->GetDlgCtrlID(), 1);

    // On any parent with a window; on one without, no window and no
    // identifier used.
    WinVQBindingTest::TestButton holder;
    openButton(holder, m_dialog, 10, 300, 200, 200);
    RecordingTextDialArrows nested;
    nested.setParent(&holder);
    nested.setWindowSize(ZENTSize2(128, 256));
    nested.setSize(ZENTSize2(128, 256));
    nested.create();
    EXPECT_EQ(windowOf(nested)->GetDlgCtrlID(), 2);
    ZENTControl windowless;
    RecordingTextDialArrows orphan;
    orphan.setParent(&windowless);
    EXPECT_ZENT_THROW(orphan.create(), ZENTExceptionEditBoxMessageHandlerCreateFail);
    // The three windows took 0, 1 and 2. The next number is still 3 after the orphan failed, so a
    // failed create uses none up.
    EXPECT_EQ(::ZENTTextDialArrowsMessageHandlerMFC::getNextIdentifier(), 3u);
    orphan.destroy();
    nested.destroy();
    holder.destroy();
    first.destroy();
    second.destroy();
}

TEST_F(ZENTTextDialArrows, APressOnItsOwnWindowTakesTheFocusAndItsCharactersAreReported)
{
    RecordingTextDialArrows arrows;
    open(arrows);
    WinVQFrameTest::RecordingMouseListener mouse;
    WinVQToolkitTest::RecordingKeyListener keys;
    arrows.addMouseListener(&mouse);
    arrows.addKeyListener(&keys);
    pumpUntilIdle();

    // At (2, 2) there is no child, since the title box begins at (4, 14), so the click lands on
    // the composite's own window.
    click(arrows, 2, 2);
    EXPECT_TRUE(arrows.getHasFocus()) << "a press as on a button";
    ASSERT_EQ(mouse.m_buttons.size(), 1u) << "the release reports nothing";
    EXPECT_EQ(mouse.m_buttons[0].getAction(), ZENTMouseEvent::actionButtonDown);
    type("8");
    using Heard = WinVQToolkitTest::RecordingKeyListener::Heard;
    EXPECT_EQ(keys.only('c'), (std::vector<Heard> { { 'c', 2, u'8', 0 } }));
    EXPECT_EQ(arrows.getEditBox()->getText(), ZENTString(u"8")) << "the composite's own typing is forwarded";

    arrows.setIsDisabled(true);
    mouse.m_buttons.clear();
    // The focus is put on the dial first, so the check below shows that a click on the disabled
    // composite does not take it. The earlier press is cleared from the list for the same reason.
    focus(*arrows.getDial());
    click(arrows, 2, 2);
    EXPECT_TRUE(mouse.m_buttons.empty());
    EXPECT_FALSE(arrows.getHasFocus());
    arrows.destroy();
}

// On screens of several sizes: the line height follows the screen's height
// as the font factory scales the toolkit's font to it.
class ZENTTextDialArrowsOnScreens : public CompositeOnScreenFixture { };

TEST_P(ZENTTextDialArrowsOnScreens, TheTitleValueBoxAndDialFollowTheLineHeight)
{
    RecordingTextDialArrows arrows;
    openOnDialog(arrows, 128, 256);
    // Only heights and what lies below the title depend on the line height; the width of 120 comes
    // from the composite's 128. At 1600 x 1200 the line height is 26, so the dial starts at 14 +
    // 26 = 40 and the upper arrow at 48.
    const std::int32_t lh = GetParam().lineHeight;
    EXPECT_EQ(::ZENTGizmo::getScreenSize().getdY(), GetParam().height);
    EXPECT_EQ(arrows.getTitleBox()->getSize(), ZENTSize2(120, lh));
    EXPECT_EQ(arrows.getEditBox()->getSize(), ZENTSize2(120, lh));
    EXPECT_EQ(arrows.getDial()->getLocation(), ZENTPoint2(4, 14 + lh));
    EXPECT_EQ(arrows.getUpperArrow()->getLocation(), ZENTPoint2(91, 14 + lh + 8));
    ASSERT_NE(arrows.getTitleBox()->getFont(), nullptr);
    arrows.destroy();
}

// The test runs once for each screen. The first, with a line height of 17, gives the same places
// as the table in the fixed-size test above.
INSTANTIATE_TEST_SUITE_P(Screens, ZENTTextDialArrowsOnScreens,
    testing::Values(ScreenCase { 1024, 768, 17, 7, 4 }, ScreenCase { 800, 600, 13, 5, 3 },
        ScreenCase { 1280, 1024, 22, 8, 5 }, ScreenCase { 1600, 1200, 26, 10, 6 }));

} // namespace

} // namespace WINVQ_TEST_FILE
