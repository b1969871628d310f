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
    if (m_text.equals(text, false)) {
        return;
    }
    m_committedText = text;
    m_text = text;
    m_committedText.setIsCaseSensitive(true);
    m_text.setIsCaseSensitive(true);
    m_caret = m_text.getLength();
    if (notify) {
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

void ZENTEditBox::insertCharacter(const ZENTKeyEvent& e)
{
    ZENTCriticalSectionLock hold(m_lock);
    const char16_t code = e.getKey();
    if (!accepts(code)) {
        return;
    }
    if (!m_isEditing) {
        m_text = ZENTString(true);
        m_caret = 0;
        m_isEditing = true;
    }
    const std::uint32_t length = m_text.getLength();
    ZENTString edited = m_text.left(m_caret);
    edited.setIsCaseSensitive(true);
    edited.appendCharacter(code);
    edited += m_text.mid(m_caret, length - m_caret);
    m_text = edited;
    ++m_caret;
}

void ZENTEditBox::startEditing()
{
    m_isEditing = true;
    m_caret = m_text.getLength();
    repaintSelf();
}

void ZENTEditBox::commitText(bool notify)
{
    if (!m_text.equals(m_committedText, false)) {
        m_committedText = m_text;
        if (notify) {
            m_changeSignal.fire(this);
            m_textSignal.fire(m_text);
        }
    }
    m_isEditing = false;
    repaintSelf();
}

void ZENTEditBox::revertText()
{
    m_text = m_committedText;
    m_caret = m_text.getLength();
    m_isEditing = false;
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
        if (!m_isEditing) {
            startEditing();
        }
        if (m_caret > 0) {
            --m_caret;
            m_text = m_text.left(m_caret) + m_text.mid(m_caret + 1, m_text.getLength() - m_caret - 1);
            repaintSelf();
        }
        break;
    case enter:
        if (!m_isEditing) {
            m_isEditing = true;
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

void ZENTEditBox::mouseButton(const ZENTMouseEvent& e)
{
    ZENTControl::mouseButton(e);
    if (e.getAction() == ZENTMouseEvent::actionButtonDown && e.getButtons() == ZENTMouseEvent::buttonLeft
        && getHasFocus() && !m_isEditing) {
        startEditing();
    }
}

void ZENTEditBox::setHasFocus(bool focus)
{
    ZENTControl::setHasFocus(focus);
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
    m_isCreated = true;
}

void ZENTEditBox::destroy()
{
    ZENTControl::destroy();
    if (m_isCreated) {
        m_isCreated = false;
        delete m_lock;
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
    const std::uint32_t height = m_font == nullptr ? 0 : m_font->getHeight();
    const std::int32_t x = getTextOrigin(height, 1).getX();
    return m_font == nullptr ? x : x + static_cast<std::int32_t>(m_font->getTextWidth(getShownText()));
}

std::uint32_t ZENTEditBox::getNumberOfVisibleLines() const
{
    const auto height = static_cast<std::uint32_t>(getSize().getdY());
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
    if (m_font == nullptr || std::u16string_view(text, length).find(lineFeed) != std::u16string_view::npos) {
        return masked(m_text);
    }
    // One line drawn from the box's left edge: what lies beyond its right
    // edge is never seen, so it is neither measured nor drawn. The first
    // character that reaches past the edge is kept, partly seen.
    const std::int64_t room = std::max(getWindowSize().getdX(), getSize().getdX());
    std::int64_t width = 0;
    std::uint32_t seen = 0;
    while (seen < length && width <= room) {
        std::uint32_t surface = 0;
        ZENTRect2 glyph;
        m_font->getGlyph(m_isPassword ? passwordMask : text[seen], &surface, &glyph);
        width += std::max(glyph.getdX(), 0);
        ++seen;
    }
    return masked(seen == length ? m_text : m_text.left(seen));
}

ZENTFittedFont::Fitted ZENTEditBox::getDrawnText() const
{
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
    // The caret after the text, when the text ends inside the box.
    const bool whole = shown.getLength() == m_text.getLength();
    if (m_isEditable && getHasFocus() && m_isEditing && whole) {
        const std::int32_t x = origin.getX() + static_cast<std::int32_t>(m_font->getTextWidth(shown));
        if (x < getWindowSize().getdX()) {
            renderer->drawLine(ZENTPoint2(x, origin.getY()),
                ZENTPoint2(x, origin.getY() + static_cast<std::int32_t>(height) - 1), caretColour, nullptr, nullptr, 0,
                nullptr);
        }
    }
}
