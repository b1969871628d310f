// The titled edit box: its two layouts with margins and line height from
// the screen (on screens of several sizes), the settings handed to the
// value box, the ratios it refuses, typing forwarded into the value box,
// and its window (no test for a disabled control, untranslated keys).
#include "ZENTTextDialTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTFrameTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQCompositeTest;
using namespace outside::mfc;

// Drives the titled edit box through the headless display and checks where it puts its title and
// value boxes, which settings reach them, and where keys and clicks go. Each test sets a box up,
// opens it on the fixture's dialog, injects input where needed, reads the children back and
// destroys the box. The fixture takes the name of the toolkit class and hides it here, so the
// class under test has to be written with a leading ::. The first group runs on the usual 1024 x
// 768 screen. The parameterised group repeats the layout checks on four screen sizes, with the
// expected margins and line height taken from the table at the end.
class ZENTTitledEditBox : public CompositeFixture {
protected:
    // A shown titled edit box of 200 x 60 at (20, 20) of the dialog, its
    // children shown too.
    void open(::ZENTTitledEditBox& box)
    {
        openOnDialog(box, 20, 20, 200, 60);
        box.setIsVisible(true);
        // Input and state checks follow directly in the tests, so pending window messages are
        // handled first.
        pumpUntilIdle();
    }
};

// A child's expected place, relative to the composite and not to the dialog: a box at (20, 20)
// still has its title at (7, 4).
struct Placed {
    ZENTPoint2 at;
    ZENTSize2 size;
};

// Location must agree with position, and size with window size, so a layout that updates one of a
// pair and forgets the other fails. The ASSERT leaves this helper only: after a null child the
// calling test carries on.
void expectPlaced(ZENTGizmo& composite, ZENTGizmo* child, const Placed& placed)
{
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), &composite);
    EXPECT_EQ(child->getLocation(), placed.at);
    EXPECT_EQ(child->getPosition(), placed.at);
    EXPECT_EQ(child->getSize(), placed.size);
    EXPECT_EQ(child->getWindowSize(), placed.size);
}

// With margins 7 and 4 and a line height of 17, the title is 200 - 2 * 7 = 186 wide. The value box
// starts at 4 + 17 = 21 and takes the remaining 60 - 21 = 39, so stacked there is no margin below
// it.
TEST_F(ZENTTitledEditBox, StackedTheTitleSitsAboveTheValueBoxWithinTheScreensMargins)
{
    ::ZENTTitledEditBox box;
    EXPECT_TRUE(box.getIsTransparent());
    EXPECT_TRUE(box.getIsStacked());
    EXPECT_EQ(box.getMode(), 0);
    open(box);
    // The order of the children is part of the check: title first, value box second.
    ASSERT_EQ(box.getNumberOfChildren(), 2u);
    EXPECT_EQ(box.getChild(0), box.getTitleBox());
    EXPECT_EQ(box.getChild(1), box.getEditBox());
    expectPlaced(box, box.getTitleBox(), { ZENTPoint2(7, 4), ZENTSize2(186, 17) });
    expectPlaced(box, box.getEditBox(), { ZENTPoint2(7, 21), ZENTSize2(186, 39) });
    EXPECT_EQ(box.getBackgroundSkin(), ZENTString(u"skins\\small_control_box.bmp"));
    EXPECT_TRUE(box.getIsBuffered());
    box.destroy();
    EXPECT_EQ(box.getNumberOfChildren(), 0u);
}

TEST_F(ZENTTitledEditBox, SideBySideTheTitleTakesItsShareOfTheWidth)
{
    struct Case {
        std::int32_t numerator;
        std::int32_t denominator;
        Placed title;
        Placed value;
    };
    // The title's share is taken from the full width and the left margin comes off it: 200 * 1 / 4
    // - 7 = 43. The value box starts where the title ends, at 7 + 43 = 50, and gets the rest, 186
    // - 43 = 143. Side by side it keeps both vertical margins, 60 - 2 * 4 = 52, while the title
    // stays one line high.
    const Case cases[] = {
        { 1, 2, { ZENTPoint2(7, 4), ZENTSize2(93, 17) }, { ZENTPoint2(100, 4), ZENTSize2(93, 52) } },
        { 1, 4, { ZENTPoint2(7, 4), ZENTSize2(43, 17) }, { ZENTPoint2(50, 4), ZENTSize2(143, 52) } },
        { 3, 4, { ZENTPoint2(7, 4), ZENTSize2(143, 17) }, { ZENTPoint2(150, 4), ZENTSize2(43, 52) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << ":" << c.denominator);
        ::ZENTTitledEditBox box;
        box.setIsStacked(false);
        box.setTitleWidthRatio(c.numerator, c.denominator);
        open(box);
        expectPlaced(box, box.getTitleBox(), c.title);
        expectPlaced(box, box.getEditBox(), c.value);
        box.destroy();
    }
}

TEST_F(ZENTTitledEditBox, TheTitleBoxShowsTheTitleAsItWasAtCreate)
{
    ::ZENTTitledEditBox box;
    box.setTitle(ZENTString(u"Gain"));
    open(box);
    ZENTEditBox* title = box.getTitleBox();
    EXPECT_EQ(title->getText(), ZENTString(u"Gain"));
    EXPECT_EQ(title->getJustification(), ZENTEditBox::justifyCentre);
    EXPECT_FALSE(title->getIsEditable());
    EXPECT_TRUE(title->getIsBold());
    EXPECT_EQ(title->getBackgroundSkin(), ZENTString(u"skins\\control_box_title.bmp"));
    // Setting the title on a box that already exists leaves the title box's text alone.
    box.setTitle(ZENTString(u"Range"));
    EXPECT_EQ(title->getText(), ZENTString(u"Gain"));

    ZENTEditBox* value = box.getEditBox();
    EXPECT_EQ(value->getText(), ZENTString(u""));
    EXPECT_EQ(value->getJustification(), ZENTEditBox::justifyLeft);
    EXPECT_TRUE(value->getIsEditable());
    EXPECT_FALSE(value->getIsBold());
    EXPECT_EQ(value->getBackgroundSkin(), ZENTString(u"skins\\value_display_background.bmp"));
    box.destroy();
}

// The font ratio and mode are set on the composite before it is opened, then read from the value
// box. Typing shows that the mode really takes effect and is not just stored.
TEST_F(ZENTTitledEditBox, TheFontSizeRatioAndTheModeGoToTheValueBox)
{
    ::ZENTTitledEditBox box;
    EXPECT_EQ(box.getFontSizeNumerator(), 3);
    EXPECT_EQ(box.getFontSizeDenominator(), 4);
    box.setFontSizeRatio(5, 6);
    box.setMode(ZENTEditBox::modeText);
    open(box);
    EXPECT_EQ(box.getEditBox()->getFontSizeNumerator(), 5);
    EXPECT_EQ(box.getEditBox()->getFontSizeDenominator(), 6);
    EXPECT_EQ(box.getEditBox()->getMode(), ZENTEditBox::modeText);
    focus(*box.getEditBox());
    type("ab1");
    EXPECT_EQ(box.getEditBox()->getText(), ZENTString(u"ab1")) << "letters accepted";

    ::ZENTTitledEditBox numeric;
    // Placed at y = 100, clear of the first box, which ends at 20 + 60 = 80.
    openOnDialog(numeric, 20, 100, 200, 60);
    focus(*numeric.getEditBox());
    // The comma and the asterisk are dropped one by one while the rest is kept, so "1,5*kHz"
    // becomes "15kHz".
    type("1,5*kHz");
    EXPECT_EQ(numeric.getEditBox()->getText(), ZENTString(u"15kHz")) << "numeric by default: a number and its unit";
    box.destroy();
    numeric.destroy();
}

TEST_F(ZENTTitledEditBox, RatiosWithAZeroThatWouldBreakTheLayoutAreRefused)
{
    ::ZENTTitledEditBox box;
    EXPECT_ZENT_THROW(box.setFontSizeRatio(0, 4), ZENTExceptionTitledEditBoxInvalidFontSizeRatio);
    EXPECT_ZENT_THROW(box.setFontSizeRatio(3, 0), ZENTExceptionTitledEditBoxInvalidFontSizeRatio);
    // A refused ratio must leave both halves of the earlier one in place, here the default 3:4.
    EXPECT_EQ(box.getFontSizeNumerator(), 3);
    EXPECT_EQ(box.getFontSizeDenominator(), 4);

    // Only a zero denominator is refused for the title's width. A zero numerator is accepted, and
    // the small-box test below opens a box with 0:1.
    EXPECT_ZENT_THROW(box.setTitleWidthRatio(1, 0), ZENTExceptionTitledEditBoxInvalidTitleWidthRatio);
    EXPECT_EQ(box.getTitleWidthNumerator(), 1);
    EXPECT_EQ(box.getTitleWidthDenominator(), 2);
    box.setTitleWidthRatio(2, 5);
    EXPECT_EQ(box.getTitleWidthNumerator(), 2);
    EXPECT_EQ(box.getTitleWidthDenominator(), 5);

    // So a side-by-side box is always made with a denominator it can divide
    // by.
    box.setIsStacked(false);
    ASSERT_NO_THROW(open(box));
    // The accepted 2:5 gives 200 * 2 / 5 - 7 = 73 pixels.
    EXPECT_EQ(box.getTitleBox()->getSize(), ZENTSize2(200 * 2 / 5 - 7, 17));
    box.destroy();
}

TEST_F(ZENTTitledEditBox, TypingWhileTheTitleOrTheCompositeHasTheFocusGoesIntoTheValueBox)
{
    ::ZENTTitledEditBox box;
    open(box);
    // The value that each pass starts from and that Escape has to bring back.
    box.getEditBox()->setText(ZENTString(u"12"), false);
    ZENTGizmo* const others[] = { box.getTitleBox(), &box };
    for (ZENTGizmo* other : others) {
        SCOPED_TRACE(other == &box ? "composite" : "title");
        focus(*other);
        ASSERT_TRUE(other->getHasFocus());
        // The first forwarded character moves the focus and starts an edit that replaces "12"
        // instead of adding to it. The second goes to the value box directly, so "42" also shows
        // that no character arrives twice.
        type("4");
        EXPECT_TRUE(box.getEditBox()->getHasFocus());
        EXPECT_EQ(box.getEditBox()->getText(), ZENTString(u"4"));
        EXPECT_TRUE(box.getEditBox()->getIsEditing());
        type("2");
        EXPECT_EQ(box.getEditBox()->getText(), ZENTString(u"42")) << "typed once";
        // Abandons the edit and restores "12", which the next pass and the Tab check after the
        // loop start from.
        key(VK_ESCAPE);
    }
    // Tab is never forwarded.
    focus(*box.getTitleBox());
    type("\t");
    EXPECT_EQ(box.getEditBox()->getText(), ZENTString(u"12"));
    EXPECT_FALSE(box.getEditBox()->getIsEditing());
    box.destroy();
}

TEST_F(ZENTTitledEditBox, APressOnADisabledBoxStillReachesItsMouseSignal)
{
    ::ZENTTitledEditBox box;
    open(box);
    WinVQFrameTest::RecordingMouseListener mouse;
    box.addMouseListener(&mouse);
    box.setIsDisabled(true);
    pumpUntilIdle();
    // With margins of 7 and 4, the point (2, 2) lies outside both children. The move to (4, 3)
    // further down stays in the margin for the same reason.
    click(box, 2, 2); // in the margin, on the composite's own window
    ASSERT_EQ(mouse.m_buttons.size(), 1u) << "the press, not the release";
    EXPECT_EQ(mouse.m_buttons[0].getAction(), ZENTMouseEvent::actionButtonDown);
    EXPECT_EQ(mouse.m_buttons[0].getButtons(), ZENTMouseEvent::buttonLeft);
    EXPECT_EQ(mouse.m_buttons[0].getGizmo(), &box);
    EXPECT_FALSE(box.getHasFocus()) << "the press does not take the focus";

    // Moves too, with the buttons held.
    WinVQToolkitTest::CallLog log;
    WinVQToolkitTest::LoggingMouseListener moves(log, "box");
    box.addMouseListener(&moves);
    outside::display::headless::injectMove(onScreen(box, 4, 3));
    pumpUntilIdle();
    // The number in the log entry is the event's action as the logging listener writes it.
    EXPECT_EQ(log, (WinVQToolkitTest::CallLog { "box mouseMoved 3" }));
    box.destroy();
}

TEST_F(ZENTTitledEditBox, TheWindowReportsKeysUntranslatedAndCharactersOfKindTwo)
{
    ::ZENTTitledEditBox box;
    open(box);
    WinVQToolkitTest::RecordingKeyListener keys;
    // This listener also expects the flag of every event it hears to be false, so that is checked
    // here without a line of its own.
    box.addKeyListener(&keys);
    focus(box);
    using Heard = WinVQToolkitTest::RecordingKeyListener::Heard;
    key(VK_DELETE);
    EXPECT_EQ(keys.only('d'), (std::vector<Heard> { { 'd', 0, VK_DELETE, 0 } })) << "no toolkit code for Delete";
    EXPECT_EQ(keys.only('u'), (std::vector<Heard> { { 'u', 1, VK_DELETE, 0 } }));
    // Drops what Delete left behind; otherwise its key up would still be found when the test
    // expects none after 'A'.
    keys.m_heard.clear();
    key('A');
    EXPECT_EQ(keys.only('d'), (std::vector<Heard> { { 'd', 0, u'A', 0 } })) << "the virtual key, not 'a'";
    EXPECT_EQ(keys.only('c'), (std::vector<Heard> { { 'c', 2, u'a', 0 } }));
    // The character gave the value box the focus: the key's release goes there.
    EXPECT_TRUE(keys.only('u').empty());
    EXPECT_TRUE(box.getEditBox()->getHasFocus());
    box.destroy();
}

TEST_F(ZENTTitledEditBox, TheWindowIsAHiddenChildNumberedOneOnAnyWindowedParent)
{
    // The parent is a button, not the dialog, to show that any control with a window will do.
    WinVQBindingTest::TestButton holder;
    openButton(holder, m_dialog, 10, 10, 300, 200);
    ::ZENTTitledEditBox box;
    createIn(box, holder, ZENTSize2(200, 60));
    // The style is compared as a whole, so one extra bit fails the test. The last argument is the
    // control's identifier.
    expectWindow<ZENTTitledEditBoxMessageHandler, ::ZENTTitledEditBoxMessageHandlerMFC>(
        box, windowOf(holder), u"Test", 0x40000000u, 1);

    ZENTControl windowless;
    ::ZENTTitledEditBox orphan;
    // This parent was never created and has no window to offer, so create() must throw. The orphan
    // is still destroyed afterwards like the others.
    orphan.setParent(&windowless);
    EXPECT_ZENT_THROW(orphan.create(), ZENTExceptionEditBoxMessageHandlerCreateFail);
    orphan.destroy();
    box.destroy();
    holder.destroy();
}

// On screens of several sizes: margins and line height follow the screen.
class ZENTTitledEditBoxOnScreens : public CompositeOnScreenFixture { };

// Recomputes both layouts from the screen's row in the table. At 800 x 600 the stacked value box
// is at (5, 3 + 13 = 16) and measures 190 x 44.
TEST_P(ZENTTitledEditBoxOnScreens, MarginsAndLineHeightFollowTheScreen)
{
    const ScreenCase& s = GetParam();
    ::ZENTTitledEditBox stacked;
    openOnDialog(stacked, 200, 60);
    EXPECT_EQ(::ZENTGizmo::getScreenSize(), ZENTSize2(s.width, s.height));
    expectPlaced(stacked, stacked.getTitleBox(),
        { ZENTPoint2(s.marginX, s.marginY), ZENTSize2(200 - 2 * s.marginX, s.lineHeight) });
    expectPlaced(stacked, stacked.getEditBox(),
        { ZENTPoint2(s.marginX, s.marginY + s.lineHeight),
            ZENTSize2(200 - 2 * s.marginX, 60 - s.marginY - s.lineHeight) });
    stacked.destroy();

    ::ZENTTitledEditBox sideBySide;
    sideBySide.setIsStacked(false);
    openOnDialog(sideBySide, 200, 60);
    // Half of the 200 pixels less the left margin, as the default ratio is 1:2. At 800 x 600 that
    // is 95, and the value box then starts at 100.
    const std::int32_t tw = 100 - s.marginX;
    expectPlaced(
        sideBySide, sideBySide.getTitleBox(), { ZENTPoint2(s.marginX, s.marginY), ZENTSize2(tw, s.lineHeight) });
    expectPlaced(sideBySide, sideBySide.getEditBox(),
        { ZENTPoint2(s.marginX + tw, s.marginY), ZENTSize2(200 - 2 * s.marginX - tw, 60 - 2 * s.marginY) });
    sideBySide.destroy();
}

// Boxes too small for their margins or for their title's share: every
// child is still at least a pixel across and high (a surface of no pixels
// cannot be made), and a side title whose share is narrower than its text
// is widened to show it whole while the value box keeps a third.
TEST_P(ZENTTitledEditBoxOnScreens, NoChildIsSizedToNothingAndANarrowSideTitleIsShownWhole)
{
    const ScreenCase& s = GetParam();
    // The colour-map editor's name box: 4840 design units wide, its title
    // an eighth of that.
    const std::int32_t editorWidth = s.width * 4840 / 65536;
    struct Case {
        const char16_t* title;
        std::int32_t width;
        std::int32_t height;
        bool stacked;
        std::int32_t numerator;
        std::int32_t denominator;
    };
    // The rows cover a share too narrow for the text, a share of nothing, an empty title, a share
    // wider than the box (9:8), and boxes that the margins alone fill or exceed.
    const Case cases[] = {
        { u"Scheme", editorWidth, 50, false, 1, 8 },
        { u"Scheme", editorWidth, 50, false, 0, 1 },
        { u"", editorWidth, 50, false, 1, 8 },
        { u"Gain", 60, 40, false, 9, 8 },
        { u"Gain", 10, 10, false, 1, 2 },
        { u"Gain", 10, 10, true, 1, 2 },
        { u"", 2, 2, true, 1, 2 },
    };
    for (const Case& c : cases) {
        std::string title8;
        // C++20 deletes the narrow stream operators for char16_t text, so the title is converted
        // before it goes into the trace.
        ZENTString(c.title).toStdString(title8);
        SCOPED_TRACE(testing::Message() << "\"" << title8 << "\" " << c.width << " x " << c.height
                                        << (c.stacked ? " stacked " : " side by side ") << c.numerator << ":"
                                        << c.denominator);
        ::ZENTTitledEditBox box;
        box.setTitle(ZENTString(c.title));
        box.setIsStacked(c.stacked);
        box.setTitleWidthRatio(c.numerator, c.denominator);
        EXPECT_NO_THROW(openOnDialog(box, c.width, c.height));
        ASSERT_EQ(box.getNumberOfChildren(), 2u);
        for (ZENTGizmo* child :
            { static_cast<ZENTGizmo*>(box.getTitleBox()), static_cast<ZENTGizmo*>(box.getEditBox()) }) {
            EXPECT_GE(child->getSize().getdX(), 1);
            EXPECT_GE(child->getSize().getdY(), 1);
            EXPECT_EQ(child->getWindowSize(), child->getSize());
        }
        ZENTEditBox* title = box.getTitleBox();
        ZENTEditBox* value = box.getEditBox();
        const std::int32_t inner = c.width - 2 * s.marginX;
        // A box 10 wide has 10 - 14 = -4 pixels between its margins at 1024. Two children of at
        // least one pixel cannot add up to that, so the sum is checked only where there is room.
        if (!c.stacked && inner > 2) {
            // Side by side within the margins, whatever the share.
            EXPECT_EQ(value->getLocation().getX(), s.marginX + title->getSize().getdX());
            EXPECT_EQ(title->getSize().getdX() + value->getSize().getdX(), inner);
        }
        // Selects the editor rows by width. No screen in the table gives 60, so the "Gain" row of
        // that width is not caught. At 1024 the inner width is 61 and the value box must keep at
        // least 20.
        if (c.width == editorWidth) {
            EXPECT_GE(value->getSize().getdX(), inner / 3);
        }
        // An empty title has no text to measure, and the 800 x 600 screen is left out of this
        // check.
        if (c.width == editorWidth && c.title[0] != 0 && s.width >= 1024) {
            // On the screens the program accepts: drawn on one line in a
            // font whose text lies inside the box.
            const ZENTFittedFont::Fitted drawn = title->getDrawnText();
            ASSERT_NE(drawn.font, nullptr);
            EXPECT_EQ(drawn.text, ZENTString(c.title));
            EXPECT_LT(drawn.font->getTextWidth(drawn.text), static_cast<std::uint32_t>(title->getSize().getdX()));
        }
        box.destroy();
    }
}

// Each row holds width, height, line height, horizontal margin and vertical margin. The first row
// repeats the usual screen, whose 17, 7 and 4 are written out in the tests above. A new row has to
// satisfy both parameterised tests.
INSTANTIATE_TEST_SUITE_P(Screens, ZENTTitledEditBoxOnScreens,
    testing::Values(ScreenCase { 1024, 768, 17, 7, 4 }, ScreenCase { 800, 600, 13, 5, 3 },
        ScreenCase { 1280, 1024, 22, 8, 5 }, ScreenCase { 1600, 1200, 26, 10, 6 }));

} // namespace

} // namespace WINVQ_TEST_FILE
