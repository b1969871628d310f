/*
 * Keeps one line of text, lets the keyboard change it and paints it beside its title. character()
 * edits m_text and repaintSelf() then asks for a new paint, in which draw() fetches what to show
 * from getShownText(). The font comes from create(), and draw() paints no field until both font
 * and render surface exist. repaintSelf() also does nothing without a surface, so setText() may be
 * called before then.
 */
#include "ZENTVQLogonTextField.h"

#include "ZENTBitmapFont.h"
#include "ZENTButtonMessageHandler.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTKeyEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderer.h"
#include "ZENTSysLogSingleton.h"

namespace {

constexpr std::uint32_t justifyLeft = 0;
constexpr std::uint32_t tabWidthInEms = 4;
constexpr std::uint32_t fieldColour = 0xFF202830u;
constexpr std::uint32_t frameColour = 0xFF8090A0u;
constexpr std::uint16_t keyBackspace = 8;

} // namespace

ZENTVQLogonTextField::ZENTVQLogonTextField()
{
    setIsTabStop(true);
}

ZENTVQLogonTextField::~ZENTVQLogonTextField() = default;

void ZENTVQLogonTextField::setText(const ZENTString& text)
{
    m_text = text;
    repaintSelf();
}

void ZENTVQLogonTextField::setTitleWidthRatio(std::uint32_t numerator, std::uint32_t denominator)
{
    // A refused ratio leaves the old one in place. The test keeps draw() from dividing by zero and
    // the title within the control: 5 over 12 of a width of 240 gives 100.
    if (denominator != 0 && numerator <= denominator) {
        m_titleNumerator = numerator;
        m_titleDenominator = denominator;
    }
}

ZENTString ZENTVQLogonTextField::getShownText() const
{
    if (!m_isPassword) {
        return m_text;
    }
    // One '*' stands for each character, so typing and Backspace still show in password mode.
    return ZENTString(std::string(m_text.getLength(), '*'));
}

void ZENTVQLogonTextField::create()
{
    ZENTControl::create();
    m_font = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString(u"generalb"), 1024, 0xFFFFFFFFu, 0, false, false, 0xFF000001u);
    createMessageHandler();
}

void ZENTVQLogonTextField::createMessageHandler()
{
    // The controls' common platform window: keys, characters and focus.
    makeMessageHandler<ZENTButtonMessageHandler>();
}

void ZENTVQLogonTextField::draw(const ZENTDrawContext& context)
{
    try {
        ZENTControl::draw(context);
        ZENTRenderSurface* surface = getRenderSurface();
        if (surface == nullptr || m_font == nullptr) {
            return;
        }
        const ZENTSize2 size = getSize();
        const std::int32_t titleWidth = static_cast<std::int32_t>(
            static_cast<std::int64_t>(size.getdX()) * m_titleNumerator / m_titleDenominator);
        ZENTRenderer* renderer = nullptr;
        // Drawing fills in renderer, which is null up to here; the calls below depend on it and
        // stay within the lifetime of this object.
        ZENTRenderTarget::Drawing drawing(this, renderer);
        const std::int32_t fontHeight = static_cast<std::int32_t>(m_font->getHeight());
        // Centres the line vertically: a control 30 high with a font 16 high gives 15 - 8 = 7.
        const std::int32_t textY = (size.getdY() >> 1) - (fontHeight >> 1);
        renderer->drawText(
            getTitle(), ZENTPoint2(2, textY), justifyLeft, m_font, false, true, 0, 0xFF, nullptr, tabWidthInEms);
        // Painted after the title and before the typed text, so the field covers the end of a
        // title too long for its share.
        renderer->fillRectangle(
            ZENTPoint2(titleWidth, 0), ZENTPoint2(size.getdX() - 1, size.getdY() - 1), fieldColour, false, nullptr);
        renderer->drawRectangleOutline(ZENTPoint2(titleWidth, 0), ZENTPoint2(size.getdX() - 1, size.getdY() - 1),
            frameColour, false, frameColour, nullptr);
        renderer->drawText(getShownText(), ZENTPoint2(titleWidth + 4, textY), justifyLeft, m_font, false, true, 0, 0xFF,
            nullptr, tabWidthInEms);
    } catch (ZENTException* exception) {
        ZENTSysLogSingleton::getInstance()->logException(
            exception, u"Failed whilst rendering the field %s", getTitle());
    }
}

void ZENTVQLogonTextField::character(const ZENTKeyEvent& e)
{
    // A disabled field takes no text and does not pass Enter or Tab to its listener either.
    if (e.getKind() != ZENTKeyEvent::kindDown || getIsDisabled()) {
        return;
    }
    const std::uint16_t key = e.getKey();
    if (key == ZENTKeyEvent::keyEnter || key == ZENTKeyEvent::keyTab) {
        if (m_keyListener) {
            m_keyListener(*this, key);
        }
        return;
    }
    if (key == keyBackspace) {
        // With an empty text there is nothing to take off, and the length given to mid() must not
        // fall below 0.
        if (m_text.getLength() > 0) {
            m_text = m_text.mid(0, m_text.getLength() - 1);
            repaintSelf();
        }
        return;
    }
    // Control characters and 127 are no text. With 63 characters one more fits, with 64 none; the
    // limit holds for typing only, as setText() stores its text whole.
    if (key < 32 || key == 127 || m_text.getLength() >= maximumLength) {
        return;
    }
    const char16_t typed[2] = { static_cast<char16_t>(key), 0 };
    m_text = m_text + ZENTString(typed);
    repaintSelf();
}

void ZENTVQLogonTextField::setHasFocus(bool focus)
{
    ZENTControl::setHasFocus(focus);
    repaintSelf();
}

void ZENTVQLogonTextField::repaintSelf()
{
    if (getRenderSurface() != nullptr) {
        repaint(ZENTPaintEvent(false, true, false));
    }
}
