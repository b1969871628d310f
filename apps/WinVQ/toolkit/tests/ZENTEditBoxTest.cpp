// The edit box: the showing and editing states under typing, clicks and
// the focus, the character filters, commit and revert with their signals,
// setText and setValue, password display, and what it draws.
#include "ZENTDialEditBoxTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTKeyEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderingTestSupport.h"
#include "ZENTTestThrow.h"

#include "MfcTypes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQValueWidgetTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;
using outside::display::MouseButton;
using Heard = std::vector<std::string>;

// Counts the paints the box makes of itself.
class CountingBox : public ::ZENTEditBox {
public:
    void paint(const ZENTPaintEvent& e) override
    {
        ++m_painted;
        ::ZENTEditBox::paint(e);
    }
    int m_painted = 0;
};

ZENTString text(const char16_t* t)
{
    return ZENTString(t);
}

class ZENTEditBox : public ValueWidgetFixture {
protected:
    // A box 160 x 24 at (20, y) of the dialog with the text committed,
    // heard by the recorder (the fixture's unless another is given).
    void openHeard(::ZENTEditBox& box, const char16_t* committed, int y = 20, TextRecorder* heard = nullptr)
    {
        openOnDialog(box, 20, y, 160, 24);
        box.setText(text(committed), false);
        (heard == nullptr ? m_heard : *heard).listenTo(box);
        pumpUntilIdle();
    }
    void focus(::ZENTEditBox& box)
    {
        box.getMessageHandler()->setFocus();
        pumpUntilIdle();
    }
    void type(const char* utf8)
    {
        headless::injectText(utf8);
        pumpUntilIdle();
    }
    void key(UINT virtualKey)
    {
        headless::injectKey(static_cast<std::int32_t>(virtualKey));
        pumpUntilIdle();
    }

    TextRecorder m_heard;
};

TEST_F(ZENTEditBox, TypingReplacesTheShownTextButAfterAClickItAppends)
{
    ::ZENTEditBox typed;
    openHeard(typed, u"5");
    focus(typed);
    EXPECT_FALSE(typed.getIsEditing()) << "the focus alone starts nothing";
    type("12");
    EXPECT_EQ(typed.getText(), text(u"12"));
    EXPECT_TRUE(typed.getIsEditing());
    EXPECT_EQ(typed.getCommittedText(), text(u"5")) << "not committed yet";

    ::ZENTEditBox clicked;
    TextRecorder clickedHeard;
    openHeard(clicked, u"5", 60, &clickedHeard);
    headless::injectMove(onScreen(clicked, 30, 10));
    headless::injectClick(MouseButton::left);
    pumpUntilIdle();
    EXPECT_TRUE(clicked.getHasFocus());
    EXPECT_TRUE(clicked.getIsEditing());
    EXPECT_EQ(clicked.getCaret(), 1u);
    type("12");
    EXPECT_EQ(clicked.getText(), text(u"512"));
    EXPECT_TRUE(clickedHeard.m_heard.empty());
    EXPECT_EQ(m_heard.m_heard, (Heard { "change", "text 12" })) << "the click took the focus from the first";
    typed.destroy();
    clicked.destroy();
}

TEST_F(ZENTEditBox, TheModeDecidesWhichCharactersAreTaken)
{
    struct Case {
        std::int32_t mode;
        char16_t code;
        bool accepted;
    };
    const Case cases[] = {
        { 0, u'7', true },
        { 0, u'-', true },
        { 0, u'.', true },
        // A value's unit, with or without a blank: 0.5 kHz, 20%, 1500 \u00B5m.
        { 0, u'a', true },
        { 0, u'K', true },
        { 0, u' ', true },
        { 0, u'+', true },
        { 0, u'/', true },
        { 0, u'%', true },
        { 0, 0xB5, true },
        { 0, 0x3BC, true },
        { 0, u',', false },
        { 0, u'*', false },
        { 0, u'_', false },
        { 0, 0xE9, false },
        { 0, 9, false },
        { 1, u'a', true },
        { 1, u' ', true },
        { 1, 0xE9, true },
        { 1, 0x65E5, true },
        { 1, 9, false },
        { 1, 31, false },
        { 2, u'1', false },
        { 2, u'a', false },
        { -1, u'1', false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << static_cast<int>(c.code));
        ::ZENTEditBox box;
        box.setText(text(u"5"), false);
        box.setMode(c.mode);
        box.insertCharacter(ZENTKeyEvent(&box, ZENTKeyEvent::kindDown, c.code, 0, false));
        if (c.accepted) {
            const char16_t alone[] = { c.code, 0 };
            EXPECT_EQ(box.getText(), text(alone)) << "the first character replaces the shown text";
            EXPECT_TRUE(box.getIsEditing());
            EXPECT_EQ(box.getCaret(), 1u);
        } else {
            EXPECT_EQ(box.getText(), text(u"5"));
            EXPECT_FALSE(box.getIsEditing()) << "not even the state changes";
        }
    }
}

TEST_F(ZENTEditBox, EnterCommitsOnlyAChangedTextAndEndsEditingEitherWay)
{
    ::ZENTEditBox box;
    openHeard(box, u"5");
    focus(box);
    key(VK_RETURN);
    EXPECT_TRUE(box.getIsEditing()) << "the first Enter opens the box";
    key(VK_RETURN);
    EXPECT_FALSE(box.getIsEditing());
    EXPECT_TRUE(m_heard.m_heard.empty()) << "the same text fires nothing";

    type("7");
    key(VK_RETURN);
    EXPECT_EQ(m_heard.m_heard, (Heard { "change", "text 7" }));
    EXPECT_EQ(box.getCommittedText(), text(u"7"));
    EXPECT_FALSE(box.getIsEditing());
    box.destroy();
}

TEST_F(ZENTEditBox, EscapeReturnsToTheCommittedTextSilently)
{
    ::ZENTEditBox box;
    openHeard(box, u"5");
    focus(box);
    type("993");
    key(VK_ESCAPE);
    EXPECT_EQ(box.getText(), text(u"5"));
    EXPECT_FALSE(box.getIsEditing());
    EXPECT_TRUE(m_heard.m_heard.empty());

    // Opened again by Enter, the box types after the committed text, not
    // where the abandoned caret stood.
    key(VK_RETURN);
    type("1");
    EXPECT_EQ(box.getText(), text(u"51"));
    key(VK_ESCAPE);
    key(VK_ESCAPE); // showing: nothing
    EXPECT_EQ(box.getText(), text(u"5"));
    box.destroy();
}

TEST_F(ZENTEditBox, MovingTheFocusAwayWhileEditingCommits)
{
    ::ZENTEditBox first;
    openHeard(first, u"5");
    ::ZENTEditBox second;
    openOnDialog(second, 20, 60, 160, 24);
    focus(first);
    type("42");
    focus(second);
    EXPECT_EQ(m_heard.m_heard, (Heard { "change", "text 42" }));
    EXPECT_EQ(first.getCommittedText(), text(u"42"));
    EXPECT_FALSE(first.getIsEditing());

    // Not editing, losing the focus commits nothing.
    focus(first);
    focus(second);
    EXPECT_EQ(m_heard.m_heard.size(), 2u);
    first.destroy();
    second.destroy();
}

TEST_F(ZENTEditBox, SetTextWithoutNotificationOrWithTheShownTextFiresNothing)
{
    CountingBox box;
    openHeard(box, u"5");
    box.m_painted = 0;
    box.setText(text(u"7"), false);
    EXPECT_EQ(box.getText(), text(u"7"));
    EXPECT_EQ(box.getCommittedText(), text(u"7"));
    EXPECT_EQ(box.getCaret(), 1u);
    EXPECT_EQ(box.m_painted, 1);
    EXPECT_TRUE(m_heard.m_heard.empty());

    focus(box);
    key(VK_RETURN);
    ASSERT_TRUE(box.getIsEditing());
    box.m_painted = 0;
    box.setText(text(u"7"), true);
    EXPECT_FALSE(box.getIsEditing()) << "editing ends";
    EXPECT_EQ(box.m_painted, 0) << "but nothing is repainted";
    EXPECT_TRUE(m_heard.m_heard.empty());

    box.setText(text(u"8"), true);
    EXPECT_EQ(m_heard.m_heard, (Heard { "change", "text 8" }));
    box.destroy();
}

TEST_F(ZENTEditBox, SetValueShowsTheNumberAndFiresBothSignals)
{
    ::ZENTEditBox box;
    openHeard(box, u"5");
    box.setValue(-12);
    EXPECT_EQ(box.getText(), text(u"-12"));
    EXPECT_EQ(box.getCommittedText(), text(u"-12"));
    EXPECT_EQ(m_heard.m_heard, (Heard { "change", "text -12" }));
    box.destroy();
}

TEST_F(ZENTEditBox, BackspaceOpensTheBoxAndTakesTheLastCharacter)
{
    struct Case {
        const char16_t* shown;
        const char16_t* after;
    };
    const Case cases[] = { { u"35", u"3" }, { u"", u"" }, { u"7", u"" } };
    for (const Case& c : cases) {
        ::ZENTEditBox box;
        openHeard(box, c.shown);
        focus(box);
        key(VK_BACK);
        EXPECT_EQ(box.getText(), text(c.after));
        EXPECT_TRUE(box.getIsEditing());
        box.destroy();
    }
    EXPECT_TRUE(m_heard.m_heard.empty());
}

TEST_F(ZENTEditBox, APasswordBoxShowsAsterisksWhileItsTextAndSignalsKeepTheLetters)
{
    ::ZENTEditBox box;
    box.setIsPassword(true);
    box.setMode(::ZENTEditBox::modeText);
    openHeard(box, u"");
    focus(box);
    type("abc");
    key(VK_RETURN);
    EXPECT_EQ(box.getText(), text(u"abc"));
    EXPECT_EQ(box.getShownText(), text(u"***"));
    EXPECT_EQ(box.getCommittedText(), text(u"abc"));
    EXPECT_EQ(m_heard.m_heard, (Heard { "change", "text abc" }));
    box.setText(text(u"a\nb\r"), false);
    EXPECT_EQ(box.getShownText(), text(u"*\n*\r")) << "line breaks stay";

    // On the surface the password is the asterisks, and not the letters.
    box.setText(text(u"abc"), false);
    ::ZENTEditBox asterisks;
    openOnDialog(asterisks, 20, 60, 160, 24);
    asterisks.setText(text(u"***"), false);
    ::ZENTEditBox letters;
    openOnDialog(letters, 20, 100, 160, 24);
    letters.setText(text(u"abc"), false);
    focus(letters); // no caret in the password box
    const auto shown = WinVQRenderTest::readPixels(*box.getRenderSurface()).pixels;
    EXPECT_EQ(shown, WinVQRenderTest::readPixels(*asterisks.getRenderSurface()).pixels);
    focus(asterisks);
    EXPECT_NE(shown, WinVQRenderTest::readPixels(*letters.getRenderSurface()).pixels);
    box.destroy();
    asterisks.destroy();
    letters.destroy();
}

TEST_F(ZENTEditBox, VisibleLinesAreTheFontsLinesThatFitBelowAnEightPixelMargin)
{
    ::ZENTEditBox small;
    small.setSize(ZENTSize2(100, 7));
    EXPECT_EQ(small.getNumberOfVisibleLines(), 0u);

    ::ZENTEditBox list;
    openOnDialog(list, 20, 20, 160, 24);
    ASSERT_NE(list.getFont(), nullptr);
    const auto lineHeight = static_cast<std::int32_t>(list.getFont()->getHeight()) + 2;
    list.setSize(ZENTSize2(160, 8 + 3 * lineHeight));
    EXPECT_EQ(list.getNumberOfVisibleLines(), 3u);
    list.setSize(ZENTSize2(160, 8 + 3 * lineHeight - 1));
    EXPECT_EQ(list.getNumberOfVisibleLines(), 2u);
    list.setSize(ZENTSize2(160, 8));
    EXPECT_EQ(list.getNumberOfVisibleLines(), 0u);
    list.destroy();
}

TEST_F(ZENTEditBox, AFontSizeRatioWithAZeroPartIsRefused)
{
    ::ZENTEditBox box;
    EXPECT_EQ(box.getFontSizeNumerator(), 3);
    EXPECT_EQ(box.getFontSizeDenominator(), 4);
    EXPECT_ZENT_THROW(box.setFontSizeRatio(0, 4), ZENTExceptionEditBoxInvalidFontSizeRatio);
    EXPECT_ZENT_THROW(box.setFontSizeRatio(5, 0), ZENTExceptionEditBoxInvalidFontSizeRatio);
    EXPECT_EQ(box.getFontSizeNumerator(), 3);
    EXPECT_EQ(box.getFontSizeDenominator(), 4);
    box.setFontSizeRatio(2, 3);
    EXPECT_EQ(box.getFontSizeNumerator(), 2);
    EXPECT_EQ(box.getFontSizeDenominator(), 3);
}

TEST_F(ZENTEditBox, ABoxThatIsNotEditableIgnoresEveryCharacter)
{
    ::ZENTEditBox box;
    box.setIsEditable(false);
    openHeard(box, u"5");
    focus(box);
    type("1");
    key(VK_BACK);
    key(VK_RETURN);
    EXPECT_EQ(box.getText(), text(u"5"));
    EXPECT_FALSE(box.getIsEditing());
    EXPECT_TRUE(m_heard.m_heard.empty());
    box.destroy();
}

TEST_F(ZENTEditBox, BeginEditingOpensOnlyAFocusedBox)
{
    ::ZENTEditBox box;
    openHeard(box, u"35");
    box.beginEditing();
    EXPECT_FALSE(box.getIsEditing());
    focus(box);
    box.beginEditing();
    EXPECT_TRUE(box.getIsEditing());
    EXPECT_EQ(box.getCaret(), 2u);
    type("1");
    EXPECT_EQ(box.getText(), text(u"351"));
    box.destroy();
}

TEST_F(ZENTEditBox, CreateFetchesTheFontAndDestroyRunsOnce)
{
    ::ZENTEditBox plain;
    ::ZENTEditBox bold;
    bold.setIsBold(true);
    openOnDialog(plain, 20, 20, 160, 24);
    openOnDialog(bold, 20, 60, 160, 24);
    EXPECT_TRUE(plain.getIsCreated());
    EXPECT_TRUE(plain.getIsBuffered());
    ASSERT_NE(plain.getFont(), nullptr);
    ASSERT_NE(bold.getFont(), nullptr);
    EXPECT_NE(plain.getFont(), bold.getFont()) << "general and generalb";
    EXPECT_NE(dynamic_cast<ZENTEditBoxMessageHandlerMFC*>(plain.getMessageHandler()), nullptr);
    plain.destroy();
    EXPECT_FALSE(plain.getIsCreated());
    EXPECT_EQ(plain.getMessageHandler(), nullptr);
    plain.destroy();
    bold.destroy();
}

TEST_F(ZENTEditBox, TheCaretStandsAfterTheTextWhileEditingWithTheFocus)
{
    ::ZENTEditBox box;
    openHeard(box, u"5");
    const std::int32_t fontHeight = static_cast<std::int32_t>(box.getFont()->getHeight());
    const std::int32_t end = box.getTextEndX();
    EXPECT_EQ(end, fontHeight / 2 + static_cast<std::int32_t>(box.getFont()->getTextWidth(text(u"5"))));
    const auto caretPixels = [&] {
        const auto picture = WinVQRenderTest::readPixels(*box.getRenderSurface());
        int white = 0;
        for (std::int32_t y = 0; y < picture.height; ++y) {
            white += picture.at(end, y) == ::ZENTEditBox::caretColour ? 1 : 0;
        }
        return white;
    };
    EXPECT_EQ(caretPixels(), 0);
    focus(box);
    key(VK_RETURN);
    // A line about as high as the font (the renderer leaves a line's end
    // point out).
    EXPECT_GE(caretPixels(), fontHeight - 1);
    EXPECT_LE(caretPixels(), fontHeight);
    key(VK_ESCAPE);
    EXPECT_EQ(caretPixels(), 0);

    // Centred, the text stands in the middle of the box: the caret follows
    // its end, not the end of a text that started in the middle.
    box.setJustification(::ZENTEditBox::justifyCentre);
    const auto width = static_cast<std::int32_t>(box.getFont()->getTextWidth(text(u"5")));
    EXPECT_EQ(box.getTextEndX(), 80 - (width >> 1) + width);
    box.destroy();
}

// A text much wider than the box, typed into a 160-pixel box: the caret and
// the characters around it are measured as the font draws them.
class ZENTEditBoxLongText : public ZENTEditBox {
protected:
    static constexpr std::uint32_t typedLength = 100;

    // A focused text box (a password box when asked), with typedLength
    // characters of differing widths typed one at a time, each checked
    // with `after` once the box has taken it.
    void typeLong(
        ::ZENTEditBox& box, bool password = false, const std::function<void()>& after = [] {})
    {
        box.setMode(::ZENTEditBox::modeText);
        box.setIsPassword(password);
        openHeard(box, u"");
        focus(box);
        for (std::uint32_t i = 0; i < typedLength; ++i) {
            type(std::string(1, longText[i % (sizeof longText - 1)]).c_str());
            after();
        }
        ASSERT_EQ(box.getText().getLength(), typedLength);
    }
    static std::int32_t margin(const ::ZENTEditBox& box)
    {
        return static_cast<std::int32_t>(box.getFont()->getHeight() / 2);
    }
    // The room the caret has between the box's margins.
    static std::int64_t room(const ::ZENTEditBox& box) { return box.getSize().getdX() - 2 * margin(box); }
    // The width of the shown characters from `from` to before `to`.
    static std::int64_t widthOf(const ::ZENTEditBox& box, std::uint32_t from, std::uint32_t to)
    {
        return box.getFont()->getTextWidth(box.getShownText().mid(from, to - from));
    }
    // The caret can be seen: it stands between the box's margins, after the
    // characters from the view to it, and the text is drawn from the view.
    static void expectCaretSeen(const ::ZENTEditBox& box)
    {
        const std::uint32_t view = box.getViewStart();
        const std::uint32_t caret = box.getCaret();
        ASSERT_LE(view, caret);
        const std::int32_t x = box.getTextEndX();
        EXPECT_EQ(x, margin(box) + widthOf(box, view, caret));
        EXPECT_GE(x, margin(box));
        EXPECT_LE(x, box.getSize().getdX() - margin(box));
        EXPECT_EQ(box.getDrawnText().text.left(caret - view), box.getShownText().mid(view, caret - view));
        EXPECT_EQ(box.getDrawnTextOrigin(box.getDrawnText()).getX(), margin(box));
    }
    // The box is full: no character more on the left of the view fits in
    // with the text from the view to its end (or to the caret, where that
    // is further).
    static void expectBoxFull(const ::ZENTEditBox& box)
    {
        const std::uint32_t view = box.getViewStart();
        if (view > 0) {
            EXPECT_GT(widthOf(box, view - 1, box.getText().getLength()), room(box)) << "view " << view;
        }
    }
    // The number of caret-coloured pixels in the column the caret stands in.
    static int caretPixels(::ZENTEditBox& box)
    {
        const auto picture = WinVQRenderTest::readPixels(*box.getRenderSurface());
        int white = 0;
        for (std::int32_t y = 0; y < picture.height; ++y) {
            white += picture.at(box.getTextEndX(), y) == ::ZENTEditBox::caretColour ? 1 : 0;
        }
        return white;
    }
    void click(::ZENTEditBox& box, std::int32_t x)
    {
        headless::injectMove(onScreen(box, x, 12));
        headless::injectClick(MouseButton::left);
        pumpUntilIdle();
    }

    // Wide and narrow letters, digits and blanks.
    static constexpr char longText[] = "Wim 42 lilt MMW jig 7 ";
};

TEST_F(ZENTEditBoxLongText, TypingPastTheBoxsWidthKeepsTheCaretAndTheLastCharactersInView)
{
    for (const bool password : { false, true }) {
        SCOPED_TRACE(password ? "password" : "text");
        ::ZENTEditBox box;
        std::uint32_t typed = 0;
        typeLong(box, password, [&] {
            ++typed;
            EXPECT_EQ(box.getCaret(), typed);
            expectCaretSeen(box);
            // The view moves only as far as the caret needs: with one
            // character more on its left the caret would leave the box.
            if (box.getViewStart() > 0) {
                EXPECT_GT(widthOf(box, box.getViewStart() - 1, box.getCaret()), room(box));
            }
        });
        EXPECT_GT(box.getViewStart(), 0u) << "the text did reach past the box";
        // The caret is on the surface, after the last character typed.
        EXPECT_GE(caretPixels(box), static_cast<int>(box.getFont()->getHeight()) - 1);
        // Committed, the box shows the text's start again.
        key(VK_RETURN);
        EXPECT_EQ(box.getViewStart(), 0u);
        EXPECT_EQ(box.getDrawnText().text.left(5), box.getShownText().left(5));
        box.destroy();
    }
}

TEST_F(ZENTEditBoxLongText, HomeEndAndTheArrowsMoveTheCaretAndTheViewFollowsItOnlyWhenItLeaves)
{
    ::ZENTEditBox box;
    typeLong(box);
    const std::uint32_t endView = box.getViewStart();
    key(VK_HOME);
    EXPECT_EQ(box.getCaret(), 0u);
    EXPECT_EQ(box.getViewStart(), 0u);
    expectCaretSeen(box);
    key(VK_END);
    EXPECT_EQ(box.getCaret(), typedLength);
    EXPECT_EQ(box.getViewStart(), endView);
    expectCaretSeen(box);
    key(VK_UP);
    key(VK_DOWN);
    EXPECT_EQ(box.getCaret(), typedLength) << "a one-line box has no line above or below";

    // Left: the view stays until the caret reaches its first character,
    // then follows it a character at a time.
    for (std::uint32_t caret = typedLength; caret > 0; --caret) {
        const std::uint32_t view = box.getViewStart();
        key(VK_LEFT);
        ASSERT_EQ(box.getCaret(), caret - 1);
        EXPECT_EQ(box.getViewStart(), std::min(view, caret - 1));
        expectCaretSeen(box);
    }
    key(VK_LEFT);
    EXPECT_EQ(box.getCaret(), 0u);
    // Right: the view stays while the caret fits in the box, then keeps
    // the caret at the right margin.
    for (std::uint32_t caret = 0; caret < typedLength; ++caret) {
        const std::uint32_t view = box.getViewStart();
        key(VK_RIGHT);
        ASSERT_EQ(box.getCaret(), caret + 1);
        if (widthOf(box, view, caret + 1) <= room(box)) {
            EXPECT_EQ(box.getViewStart(), view);
        } else {
            EXPECT_GT(widthOf(box, box.getViewStart() - 1, caret + 1), room(box));
        }
        expectCaretSeen(box);
    }
    key(VK_RIGHT);
    EXPECT_EQ(box.getCaret(), typedLength);
    EXPECT_EQ(box.getViewStart(), endView);

    // Typed in the middle, a character goes in at the caret.
    key(VK_HOME);
    key(VK_RIGHT);
    type("Q");
    EXPECT_EQ(box.getText().left(3), text(u"WQi"));
    EXPECT_EQ(box.getCaret(), 2u);
    expectCaretSeen(box);
    box.destroy();
}

TEST_F(ZENTEditBoxLongText, BackspaceAndDeleteKeepTheCaretInViewAndTheBoxFull)
{
    ::ZENTEditBox box;
    typeLong(box);
    const ZENTString typed = box.getText();
    // From the end, hidden text comes back on the left as the end shrinks.
    for (std::uint32_t length = typedLength; length > typedLength - 60; --length) {
        key(VK_BACK);
        ASSERT_EQ(box.getText().getLength(), length - 1);
        EXPECT_EQ(box.getCaret(), length - 1);
        expectCaretSeen(box);
        expectBoxFull(box);
    }
    EXPECT_EQ(box.getText(), typed.left(typedLength - 60));

    // Delete takes the character after the caret: at the start, in the
    // middle of a view and at the left edge of the view.
    key(VK_HOME);
    key(VK_DELETE);
    EXPECT_EQ(box.getText(), typed.mid(1, typedLength - 61));
    EXPECT_EQ(box.getCaret(), 0u);
    EXPECT_EQ(box.getViewStart(), 0u);
    key(VK_END);
    for (int i = 0; i < 8; ++i) {
        key(VK_LEFT);
    }
    const std::uint32_t caret = box.getCaret();
    for (std::uint32_t left = 8; left > 0; --left) {
        key(VK_DELETE);
        EXPECT_EQ(box.getCaret(), caret);
        EXPECT_EQ(box.getText().getLength(), caret + left - 1);
        expectCaretSeen(box);
        expectBoxFull(box);
    }
    key(VK_DELETE);
    EXPECT_EQ(box.getText().getLength(), caret) << "nothing after the caret";
    EXPECT_EQ(box.getText(), typed.mid(1, caret));

    // Showing, Delete leaves the text as it is.
    key(VK_RETURN);
    const ZENTString committed = box.getText();
    key(VK_DELETE);
    EXPECT_FALSE(box.getIsEditing());
    EXPECT_EQ(box.getText(), committed);
    box.destroy();
}

TEST_F(ZENTEditBoxLongText, AClickInABoxBeingEditedPutsTheCaretAtTheClickedCharacterOfTheTextAsDrawn)
{
    ::ZENTEditBox box;
    typeLong(box);
    const std::uint32_t view = box.getViewStart();
    ASSERT_GT(view, 0u);
    struct Case {
        std::uint32_t character; // of those drawn
        bool rightHalf;
    };
    // Each click lands more than two pixels from the one before, which
    // would make it the second of a double click.
    const Case cases[]
        = { { 0, false }, { 9, true }, { 0, true }, { 12, false }, { 3, false }, { 9, false }, { 3, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.character << (c.rightHalf ? " right" : " left"));
        const std::uint32_t at = view + c.character;
        const std::int64_t start = margin(box) + widthOf(box, view, at);
        const std::int64_t width = widthOf(box, at, at + 1);
        click(box, static_cast<std::int32_t>(start + (c.rightHalf ? 3 * width / 4 : width / 4)));
        EXPECT_EQ(box.getCaret(), at + (c.rightHalf ? 1 : 0));
        EXPECT_EQ(box.getViewStart(), view) << "the caret is in view already";
        expectCaretSeen(box);
    }
    // Left of the text the caret goes to the view's first character.
    click(box, 1);
    EXPECT_EQ(box.getCaret(), view);
    type("Z");
    EXPECT_EQ(box.getText().getCharacter(view), u'Z');

    // Showing its start, the box opens at the end of its text, as the
    // first click always opens it; a second click goes to its character.
    key(VK_RETURN);
    ASSERT_FALSE(box.getIsEditing());
    ASSERT_EQ(box.getViewStart(), 0u);
    click(box, 40);
    EXPECT_TRUE(box.getIsEditing());
    EXPECT_EQ(box.getCaret(), typedLength + 1);
    expectCaretSeen(box);
    const std::uint32_t endView = box.getViewStart();
    const std::int64_t third
        = margin(box) + widthOf(box, endView, endView + 2) + widthOf(box, endView + 2, endView + 3) / 4;
    click(box, static_cast<std::int32_t>(third));
    EXPECT_EQ(box.getCaret(), endView + 2);
    EXPECT_EQ(box.getViewStart(), endView);
    type("-");
    EXPECT_EQ(box.getText().getCharacter(endView + 2), u'-');
    box.destroy();
}

TEST_F(ZENTEditBoxLongText, ANarrowerBoxMovesTheViewToKeepTheCaretSeen)
{
    ::ZENTEditBox box;
    typeLong(box);
    key(VK_HOME);
    // The caret just past what a box half as wide can show.
    const std::int64_t narrowRoom = 80 - 2 * margin(box);
    while (widthOf(box, 0, box.getCaret()) <= narrowRoom) {
        key(VK_RIGHT);
    }
    ASSERT_EQ(box.getViewStart(), 0u);
    box.sizeChanged(ZENTSize2(80, 24));
    ASSERT_EQ(box.getSize().getdX(), 80);
    EXPECT_GT(box.getViewStart(), 0u);
    expectCaretSeen(box);
    box.destroy();
}

// Typing costs about the same per character however long the text already
// is: the last of 5,000 characters typed cost no more than the first ones.
// The times are compared with each other, in the same run.
TEST_F(ZENTEditBox, ACharacterTypedIntoALongTextCostsAboutWhatOneTypedIntoAShortOneCosts)
{
    for (const bool password : { false, true }) {
        ::ZENTEditBox box;
        box.setMode(::ZENTEditBox::modeText);
        box.setIsPassword(password);
        openHeard(box, u"");
        focus(box);
        // Every character typed taken, however long that takes.
        const auto typeAll = [&](std::size_t count, char c) {
            headless::injectText(std::string(count, c));
            pumpUntilIdle(std::chrono::minutes(2));
        };
        const auto timeTyping = [&](std::size_t count, char c) {
            const auto start = std::chrono::steady_clock::now();
            typeAll(count, c);
            return std::chrono::steady_clock::now() - start;
        };
        constexpr std::size_t measured = 250;
        // The shortest of three runs each, so that a pause of the machine
        // counts for neither.
        auto first = timeTyping(measured, 'a');
        for (int run = 0; run < 2; ++run) {
            key(VK_ESCAPE);
            box.setText(text(u""), false);
            focus(box);
            first = std::min(first, timeTyping(measured, 'a'));
        }
        typeAll(4500, 'b');
        const std::uint32_t before = box.getText().getLength();
        ASSERT_EQ(before, measured + 4500u);
        auto last = timeTyping(measured, 'c');
        for (int run = 0; run < 2; ++run) {
            last = std::min(last, timeTyping(measured, 'c'));
        }
        EXPECT_EQ(box.getText().getLength(), before + 3 * measured);
        // Instrumented memory access makes the text's copies cost more per
        // character; the quadratic cost this guards against was some 200
        // times the short text's.
#if defined(WINVQ_ADDRESS_SANITIZER) || defined(WINVQ_THREAD_SANITIZER)
        constexpr int allowed = 20;
#else
        constexpr int allowed = 3;
#endif
        EXPECT_LT(last, allowed * first + std::chrono::milliseconds(20))
            << "password " << password << ": " << std::chrono::duration<double, std::milli>(first).count()
            << " ms for the first characters, " << std::chrono::duration<double, std::milli>(last).count()
            << " ms for as many after 4,500";
        key(VK_RETURN);
        EXPECT_EQ(box.getCommittedText().getLength(), before + 3 * measured);
        box.destroy();
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
