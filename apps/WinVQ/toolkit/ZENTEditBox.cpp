/*
 * Edits one text in two copies: m_text, which is shown and typed into, and m_committedText, which
 * is what the listeners were last given or setText last stored. Characters, keys and clicks change
 * m_text and the caret while m_isEditing is set; Enter or loss of focus commits and fires the
 * signals, and Escape goes back to the committed copy. After a change of text, caret or size,
 * keepCaretInView picks the first character shown, and drawing, caret placing and click handling
 * all measure from that same m_viewStart. create must run before anything can be drawn.
 */
#include "ZENTEditBox.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSection.h"
#include "ZENTEditBoxMessageHandler.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTFittedFont.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderer.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr char16_t backspace = 8;
constexpr char16_t lineFeed = 10;
constexpr char16_t carriageReturn = 13;
constexpr char16_t escape = 27;
constexpr char16_t enter = 13;
constexpr char16_t space = 32;
constexpr char16_t passwordMask = u'*';
constexpr std::uint32_t tabWidthInEms = 2;
// Lines fit below this margin, each two pixels apart.
constexpr std::uint32_t linesMargin = 8;
constexpr std::uint32_t lineGap = 2;

} // namespace

// The lock is made here and not only in create, because insertCharacter and draw take it and may
// be called before create.
ZENTEditBox::ZENTEditBox()
    : m_lock(createFromClassFactory<ZENTCriticalSection>(globalClassFactory))
{
}

ZENTEditBox::~ZENTEditBox()
{
    delete m_lock;
}

// Text ----------------------------------------------------------------------

void ZENTEditBox::setText(const ZENTString& text, bool notify)
{
    m_isEditing = false;
    m_viewStart = 0;
    if (m_text.equals(text, false)) {
        return;
    }
    m_committedText = text;
    m_text = text;
    m_committedText.setIsCaseSensitive(true);
    m_text.setIsCaseSensitive(true);
    m_caret = m_text.getLength();
    if (notify) {
        // Fired once both copies and the caret are in place, so a listener that calls getText gets
        // the new text. A text equal to the shown one has already returned above and fires
        // nothing.
        m_changeSignal.fire(this);
        m_textSignal.fire(m_text);
    }
    repaintSelf();
}

void ZENTEditBox::setValue(std::int32_t value)
{
    m_isEditing = false;
    ZENTString text;
    text.format(u"%d", value);
    setText(text, true);
}

ZENTString ZENTEditBox::getText() const
{
    return m_text;
}

// A filter on single characters, not on the form of the whole text: in numeric mode "1.5 mm"
// passes, and so does "--". Whoever reads the value still has to parse it. A mode other than the
// two named accepts nothing.
bool ZENTEditBox::accepts(char16_t code) const
{
    switch (m_mode) {
    case modeNumeric:
        // A number and, after it, its unit as the settings read it (0.5 kHz,
        // 1500um, -3 dB, 20%, 5.92km/s): signs, point, exponent, blanks and
        // the letters of unit names with their prefixes.
        return (code >= u'0' && code <= u'9') || code == u'.' || code == u'-' || code == u'+' || code == space
            || (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || code == u'/' || code == u'%'
            || code == u'\u00B5' || code == u'\u03BC';
    case modeText:
        return code >= space;
    default:
        return false;
    }
}

// Holds the lock that draw also takes, so a repaint never sees the text half changed by an
// insertion. The repaint is left to character, which asks for it after the lock is released.
void ZENTEditBox::insertCharacter(const ZENTKeyEvent& e)
{
    ZENTCriticalSectionLock hold(m_lock);
    const char16_t code = e.getKey();
    if (!accepts(code)) {
        return;
    }
    // The first accepted character typed while the box only shows its text replaces that text. A
    // rejected one has returned above, so it neither clears the text nor starts editing.
    if (!m_isEditing) {
        m_text = ZENTString(true);
        m_caret = 0;
        m_isEditing = true;
    }
    const std::uint32_t length = m_text.getLength();
    // With "125" and the caret at 1, typing 0 joins "1", "0" and "25" into "1025" and moves the
    // caret to 2.
    ZENTString edited = m_text.left(m_caret);
    edited.setIsCaseSensitive(true);
    edited.appendCharacter(code);
    edited += m_text.mid(m_caret, length - m_caret);
    m_text = edited;
    ++m_caret;
    keepCaretInView();
}

// The index must be below the length: at the length itself the count passed to mid would wrap
// round to 2^32 - 1. Backspace lowers the caret before calling, Delete checks it against the
// length.
void ZENTEditBox::removeCharacterAt(std::uint32_t index)
{
    m_text = m_text.left(index) + m_text.mid(index + 1, m_text.getLength() - index - 1);
    keepCaretInView();
    repaintSelf();
}

// Opens the present text for editing with the caret at its end, unlike a character typed into a
// box that is only showing, which starts from an empty text.
void ZENTEditBox::startEditing()
{
    m_isEditing = true;
    m_caret = m_text.getLength();
    keepCaretInView();
    repaintSelf();
}

void ZENTEditBox::moveCaret(std::uint32_t caret)
{
    m_caret = caret;
    keepCaretInView();
    repaintSelf();
}

void ZENTEditBox::commitText(bool notify)
{
    if (!m_text.equals(m_committedText, false)) {
        // Stored before the signals go out, so a listener that causes another commit, for instance
        // by taking the focus away, finds the texts equal and nothing fires twice.
        m_committedText = m_text;
        if (notify) {
            m_changeSignal.fire(this);
            m_textSignal.fire(m_text);
        }
    }
    m_isEditing = false;
    m_viewStart = 0;
    repaintSelf();
}

// No signal is fired: the listeners were never told of the uncommitted text, so for them nothing
// has changed.
void ZENTEditBox::revertText()
{
    m_text = m_committedText;
    m_caret = m_text.getLength();
    m_isEditing = false;
    m_viewStart = 0;
    repaintSelf();
}

void ZENTEditBox::beginEditing()
{
    if (getHasFocus() && !m_isEditing) {
        startEditing();
    }
}

void ZENTEditBox::setFontSizeRatio(std::int32_t numerator, std::int32_t denominator)
{
    // Both are checked before either is stored, so a refused ratio leaves the former one whole.
    if (numerator == 0 || denominator == 0) {
        throw new ZENTExceptionEditBoxInvalidFontSizeRatio;
    }
    m_fontSizeNumerator = numerator;
    m_fontSizeDenominator = denominator;
}

void ZENTEditBox::repaintSelf()
{
    paint(ZENTPaintEvent(false, true, false));
}

// Input ---------------------------------------------------------------------

void ZENTEditBox::character(const ZENTKeyEvent& e)
{
    ZENTControl::character(e);
    if (!m_isEditable) {
        return;
    }
    switch (e.getKey()) {
    case backspace:
        // Backspace on a text that is only shown keeps it and takes off its last character: "125"
        // becomes "12".
        if (!m_isEditing) {
            startEditing();
        }
        if (m_caret > 0) {
            --m_caret;
            removeCharacterAt(m_caret);
        }
        break;
    case enter:
        // The first Enter opens the text with the caret where it last stood, the second commits
        // it.
        if (!m_isEditing) {
            m_isEditing = true;
            keepCaretInView();
            repaintSelf();
        } else {
            commitText(true);
        }
        break;
    case escape:
        if (m_isEditing) {
            revertText();
        }
        break;
    default:
        insertCharacter(e);
        repaintSelf();
        break;
    }
}

void ZENTEditBox::keyDown(const ZENTKeyEvent& e)
{
    ZENTControl::keyDown(e);
    if (!m_isEditable || !m_isEditing) {
        return; // showing, the next character replaces the text wherever a caret stood
    }
    const std::uint32_t length = m_text.getLength();
    switch (e.getKey()) {
    case ZENTKeyEvent::keyLeftArrow:
        if (m_caret > 0) {
            moveCaret(m_caret - 1);
        }
        break;
    case ZENTKeyEvent::keyRightArrow:
        if (m_caret < length) {
            moveCaret(m_caret + 1);
        }
        break;
    case ZENTKeyEvent::keyHome:
        moveCaret(0);
        break;
    case ZENTKeyEvent::keyEnd:
        moveCaret(length);
        break;
    case ZENTKeyEvent::keyDelete:
        if (m_caret < length) {
            removeCharacterAt(m_caret);
        }
        break;
    default:
        break;
    }
}

void ZENTEditBox::mouseButton(const ZENTMouseEvent& e)
{
    ZENTControl::mouseButton(e);
    // Only a left press goes on, and only if the box has the focus once the base class has handled
    // the press.
    if (e.getAction() != ZENTMouseEvent::actionButtonDown || e.getButtons() != ZENTMouseEvent::buttonLeft
        || !getHasFocus()) {
        return;
    }
    if (!m_isEditing) {
        // Opened by a click, the box adds what is typed to its text, as the
        // operator clears a value with Backspace and types the new one.
        startEditing();
    } else if (m_isEditable) {
        // A click moves the caret only when the box was already being edited; the click that opens
        // it leaves the caret at the end, wherever it fell.
        moveCaret(getCaretAt(e.getX()));
    }
}

void ZENTEditBox::sizeChanged(const ZENTSize2& size)
{
    ZENTControl::sizeChanged(size);
    // The room for the text depends on the box's width, so the view chosen for the old width may
    // now hide the caret or leave space unused.
    keepCaretInView();
}

void ZENTEditBox::windowSizeChanged(const ZENTSize2& windowSize)
{
    ZENTControl::windowSizeChanged(windowSize);
    keepCaretInView();
}

void ZENTEditBox::setHasFocus(bool focus)
{
    ZENTControl::setHasFocus(focus);
    // Leaving the box counts as Enter, signals included; to drop what was typed, Escape has to
    // come before the focus goes.
    if (!focus && m_isEditing) {
        commitText(true);
    }
    repaintSelf();
}

// Life ----------------------------------------------------------------------

void ZENTEditBox::create()
{
    ZENTGizmo::create();
    m_font = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString(m_isBold ? u"generalb" : u"general"), fontSize, fontColour, 0, m_fontStyle, false, fontSecondColour);
    if (m_lock == nullptr) {
        m_lock = createFromClassFactory<ZENTCriticalSection>(globalClassFactory); // made again after a destroy
    }
    setIsBuffered(true);
    createMessageHandler();
    // Set last, so destroy gives up the lock only after a create that ran to its end; otherwise
    // the destructor deletes it.
    m_isCreated = true;
}

void ZENTEditBox::destroy()
{
    ZENTControl::destroy();
    if (m_isCreated) {
        m_isCreated = false;
        delete m_lock;
        // Null tells create to make a new lock and keeps the destructor from deleting this one
        // again.
        m_lock = nullptr;
    }
}

void ZENTEditBox::createMessageHandler()
{
    makeMessageHandler<ZENTEditBoxMessageHandler>();
}

// Drawing -------------------------------------------------------------------

ZENTString ZENTEditBox::getShownText() const
{
    return masked(m_text);
}

ZENTString ZENTEditBox::masked(const ZENTString& text) const
{
    ZENTString shown = text;
    if (m_isPassword) {
        // The length once: it is counted afresh at every call.
        const std::uint32_t length = shown.getLength();
        for (std::uint32_t i = 0; i < length; ++i) {
            const char16_t c = shown.getCharacter(i);
            // Line breaks stay as they are, so a masked text has as many lines as the real one.
            if (c != lineFeed && c != carriageReturn && c != 0) {
                shown.setCharacter(i, passwordMask);
            }
        }
    }
    return shown;
}

ZENTPoint2 ZENTEditBox::getTextOrigin(std::uint32_t fontHeight, std::uint32_t lines) const
{
    const ZENTSize2& size = getSize();
    // In unsigned arithmetic: a text taller than the box starts far below
    // it, out of sight.
    const std::uint32_t y
        = m_isVerticallyCentred ? (static_cast<std::uint32_t>(size.getdY()) - lines * fontHeight) / 2 : fontHeight / 2;
    const std::int32_t x
        = m_justification == justifyLeft ? static_cast<std::int32_t>(fontHeight / 2) : size.getdX() / 2;
    return ZENTPoint2(x, static_cast<std::int32_t>(y));
}

std::int32_t ZENTEditBox::getTextEndX() const
{
    std::int64_t x = getLineStartX();
    if (m_font == nullptr) {
        return static_cast<std::int32_t>(x);
    }
    const std::int64_t limit = std::max(getWindowSize().getdX(), getSize().getdX());
    // Starts at the view, not at the first character, and stops once past the right edge, so a
    // long text costs no more than what fits across the box.
    for (std::uint32_t i = std::min(m_viewStart, m_caret); i < m_caret && x <= limit; ++i) {
        x += getShownWidth(i);
    }
    return static_cast<std::int32_t>(x);
}

// Finds the gap between characters nearest to x. With characters 10 wide and the line starting at
// 8, x = 12 gives 2 x 4 < 10, so the caret goes before the first one; x = 13 gives 10, which is
// not below 10, so it goes after it.
std::uint32_t ZENTEditBox::getCaretAt(std::int32_t x) const
{
    const std::uint32_t length = m_text.getLength();
    if (m_font == nullptr) {
        return length;
    }
    const std::int64_t limit = std::max(getWindowSize().getdX(), getSize().getdX());
    std::int64_t edge = getLineStartX();
    std::uint32_t caret = std::min(m_viewStart, length);
    while (caret < length && edge <= limit) {
        const std::int64_t width = getShownWidth(caret);
        if (2 * (x - edge) < width) {
            break; // x lies in the character's left half, or before it
        }
        edge += width;
        ++caret;
    }
    return caret;
}

// Measures the character as drawn, so a password's widths are those of the mask and the caret
// lines up with the asterisks. Needs a font and an index below the length; a negative width counts
// as 0.
std::int64_t ZENTEditBox::getShownWidth(std::uint32_t index) const
{
    const char16_t code = m_text.getCharacter(index);
    const bool hidden = m_isPassword && code != lineFeed && code != carriageReturn;
    std::uint32_t surface = 0;
    ZENTRect2 glyph;
    m_font->getGlyph(hidden ? passwordMask : code, &surface, &glyph);
    return std::max(glyph.getdX(), 0);
}

// Stops at the first character that goes over the room. An empty range fits whatever the room,
// even a negative one.
bool ZENTEditBox::getFits(std::uint32_t from, std::uint32_t to, std::int64_t room) const
{
    std::int64_t width = 0;
    for (std::uint32_t i = from; i < to; ++i) {
        width += getShownWidth(i);
        if (width > room) {
            return false;
        }
    }
    return true;
}

// Walks back from end while whole characters still fit. With characters 10 wide, a room of 35 and
// end at 8, three fit and the result is 5; when not even one fits, it is end itself.
std::uint32_t ZENTEditBox::getStartShowing(std::uint32_t end, std::int64_t room) const
{
    std::uint32_t start = end;
    std::int64_t width = 0;
    while (start > 0) {
        const std::int64_t before = getShownWidth(start - 1);
        if (width + before > room) {
            break;
        }
        width += before;
        --start;
    }
    return start;
}

// The box's width less a margin of half the font height on each side: 100 wide with a font 16 high
// leaves 84. A very narrow box gives a negative room, into which no character fits.
std::int64_t ZENTEditBox::getCaretRoom() const
{
    const std::int64_t margin = m_font == nullptr ? 0 : m_font->getHeight() / 2;
    return static_cast<std::int64_t>(getSize().getdX()) - 2 * margin;
}

std::int32_t ZENTEditBox::getLineStartX() const
{
    if (m_font == nullptr) {
        return getTextOrigin(0, 1).getX();
    }
    const auto margin = static_cast<std::int32_t>(m_font->getHeight() / 2);
    if (m_justification == justifyLeft) {
        return margin;
    }
    // A text that fits stands where its justification puts it; one too
    // wide scrolls from the left margin as a left-aligned one does, so that
    // its caret can always be brought into view.
    const std::uint32_t length = m_text.getLength();
    if (m_viewStart != 0 || !getFits(0, length, getCaretRoom())) {
        return margin;
    }
    std::int64_t width = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        width += getShownWidth(i);
    }
    // The same middle that getTextOrigin uses. In a box 200 wide, a text 60 wide starts at 100 -
    // 30 = 70 when centred, and at 100 - 60 = 40 when its justification is neither left nor
    // centre.
    const std::int64_t anchor = getSize().getdX() / 2;
    return static_cast<std::int32_t>(anchor - (m_justification == justifyCentre ? width >> 1 : width));
}

// Leaves m_viewStart <= m_caret <= length, which the measuring methods count on. With a room of 50
// and characters 10 wide, a caret at the end of 12 characters puts the view at 7; after one is
// deleted, the four left in view leave space, and the view comes back to 6.
void ZENTEditBox::keepCaretInView()
{
    const std::uint32_t length = m_text.getLength();
    m_caret = std::min(m_caret, length);
    if (!m_isEditing || m_font == nullptr) {
        m_viewStart = 0;
        return;
    }
    const std::int64_t room = getCaretRoom();
    // A caret moved left of the view pulls the view back with it, so it then stands at the left
    // margin.
    m_viewStart = std::min(m_viewStart, m_caret);
    if (!getFits(m_viewStart, m_caret, room)) {
        m_viewStart = getStartShowing(m_caret, room); // the caret at the right margin
    }
    // Text hidden on the left comes back as far as the end leaves room for
    // it, so that deleting at the end of a long text keeps the box full.
    if (m_viewStart > 0 && getFits(m_viewStart, length, room)) {
        m_viewStart = getStartShowing(length, room);
    }
}

std::uint32_t ZENTEditBox::getNumberOfVisibleLines() const
{
    const auto height = static_cast<std::uint32_t>(getSize().getdY());
    // Tested as a signed number first, because the unsigned subtraction below would wrap for a box
    // lower than the margin. A height of 100 with a font 16 high gives 92 / 18 = 5 lines; the gap
    // keeps the divisor above zero when there is no font.
    if (getSize().getdY() < static_cast<std::int32_t>(linesMargin)) {
        return 0;
    }
    const std::uint32_t fontHeight = m_font == nullptr ? 0 : m_font->getHeight();
    return (height - linesMargin) / (fontHeight + lineGap);
}

ZENTString ZENTEditBox::getVisibleText() const
{
    const char16_t* text = m_text.getWideString();
    const std::uint32_t length = m_text.getLength();
    // The view counts along a single line, so a text with line feeds is handed over whole.
    if (m_font == nullptr || std::u16string_view(text, length).find(lineFeed) != std::u16string_view::npos) {
        return masked(m_text);
    }
    // One line drawn from the view: what lies beyond the box's right edge
    // is never seen, so it is neither measured nor drawn. The first
    // character that reaches past the edge is kept, partly seen.
    const std::int64_t room = std::max(getWindowSize().getdX(), getSize().getdX());
    const std::uint32_t start = std::min(m_viewStart, length);
    std::int64_t width = 0;
    std::uint32_t seen = start;
    while (seen < length && width <= room) {
        width += getShownWidth(seen);
        ++seen;
    }
    return masked(start == 0 && seen == length ? m_text : m_text.mid(start, seen - start));
}

ZENTFittedFont::Fitted ZENTEditBox::getDrawnText() const
{
    // Fitting may change the font or break the line, while the caret is measured with m_font on
    // one line; so only a box that cannot be edited is fitted, and an editable one scrolls.
    if (!m_fitsText || m_isEditable) {
        return { m_font, getVisibleText() };
    }
    const ZENTString shown = getShownText();
    return ZENTFittedFont::fit(m_font, ZENTString(m_isBold ? u"generalb" : u"general"), fontSize, fontColour,
        m_fontStyle, fontSecondColour, shown, getSize().getdX(), getSize().getdY());
}

ZENTPoint2 ZENTEditBox::getDrawnTextOrigin(const ZENTFittedFont::Fitted& drawn) const
{
    const std::uint32_t height = drawn.font == nullptr ? 0 : drawn.font->getHeight();
    const std::uint32_t lines = ZENTFittedFont::countLines(drawn.text);
    const ZENTPoint2 origin = getTextOrigin(height, lines);
    if (lines == 2 && !m_isEditable && m_fitsText && !drawn.text.equals(getShownText(), false)) {
        // A text broken to fit stands in the middle of the box.
        return ZENTPoint2(origin.getX(), (getSize().getdY() - static_cast<std::int32_t>(2 * height)) / 2);
    }
    if (lines == 1 && m_font != nullptr && drawn.font == m_font && (!m_fitsText || m_isEditable)) {
        // The visible part of one line, justified so that its first
        // character stands where the view puts it.
        const std::int32_t left = getLineStartX();
        if (m_justification == justifyLeft) {
            return ZENTPoint2(left, origin.getY());
        }
        const auto width = static_cast<std::int32_t>(m_font->getTextWidth(drawn.text));
        return ZENTPoint2(left + (m_justification == justifyCentre ? width >> 1 : width), origin.getY());
    }
    return origin;
}

std::int32_t ZENTEditBox::getNarrowestRoom(const ZENTString& text) const
{
    return ZENTFittedFont::narrowestRoom(
        ZENTString(m_isBold ? u"generalb" : u"general"), fontSize, fontColour, m_fontStyle, fontSecondColour, text);
}

void ZENTEditBox::draw(const ZENTDrawContext& context)
{
    ZENTCriticalSectionLock hold(m_lock);
    ZENTControl::draw(context);
    ZENTRenderSurface* surface = getRenderSurface();
    if (m_font == nullptr || surface == nullptr) {
        return; // not created: nothing to draw with
    }
    if (ZENTRenderSurface* buffer = getBuffer()) {
        // The skin goes down first, then the hatch, the text and the caret, each over what came
        // before.
        surface->blit(buffer, ZENTPoint2(0, 0)); // the background skin under the text
    }
    hatchUnderContent(); // a greyed box's value stays readable over its hatch
    ZENTRenderer* renderer = nullptr;
    ZENTRenderTarget::Drawing drawing(this, renderer);
    const ZENTFittedFont::Fitted fitted = getDrawnText();
    ZENTBitmapFont* font = fitted.font;
    const ZENTString& shown = fitted.text;
    const std::uint32_t height = font->getHeight();
    const ZENTPoint2 origin = getDrawnTextOrigin(fitted);
    renderer->drawText(shown, origin, static_cast<std::uint32_t>(m_justification), font, false, false, 0, 0xFF, nullptr,
        tabWidthInEms);
    // The caret after the characters before it, which the view keeps in
    // the box.
    if (m_isEditable && getHasFocus() && m_isEditing) {
        const std::int32_t x = getTextEndX();
        // In a box too narrow for its margins the caret may fall outside the window, and then it
        // is not drawn.
        if (x >= 0 && x < getWindowSize().getdX()) {
            renderer->drawLine(ZENTPoint2(x, origin.getY()),
                ZENTPoint2(x, origin.getY() + static_cast<std::int32_t>(height) - 1), caretColour, nullptr, nullptr, 0,
                nullptr);
        }
    }
}
