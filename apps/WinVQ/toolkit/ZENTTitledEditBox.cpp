#include "ZENTTitledEditBox.h"

#include "ZENTEditBox.h"
#include "ZENTTextDialComposite.h"
#include "ZENTTitledEditBoxMessageHandler.h"

#include <algorithm>

ZENTTitledEditBox::ZENTTitledEditBox()
{
    setIsTransparent(true);
}

void ZENTTitledEditBox::setFontSizeRatio(std::int32_t numerator, std::int32_t denominator)
{
    if (numerator == 0 || denominator == 0) {
        throw new ZENTExceptionTitledEditBoxInvalidFontSizeRatio;
    }
    m_fontSizeNumerator = numerator;
    m_fontSizeDenominator = denominator;
}

void ZENTTitledEditBox::setTitleWidthRatio(std::int32_t numerator, std::int32_t denominator)
{
    // The side-by-side layout divides by the denominator.
    if (denominator == 0) {
        throw new ZENTExceptionTitledEditBoxInvalidTitleWidthRatio;
    }
    m_titleWidthNumerator = numerator;
    m_titleWidthDenominator = denominator;
}

ZENTEditBox* ZENTTitledEditBox::getEditBox() const
{
    return dynamic_cast<ZENTEditBox*>(getChild(1));
}

ZENTEditBox* ZENTTitledEditBox::getTitleBox() const
{
    return dynamic_cast<ZENTEditBox*>(getChild(0));
}

void ZENTTitledEditBox::create()
{
    ZENTGizmo::create();
    setBackgroundSkin(ZENTString(u"skins\\small_control_box.bmp"));
    setIsBuffered(true);
    createMessageHandler();

    const ZENTSize2 screen = getScreenSize();
    const std::int32_t w = getSize().getdX();
    const std::int32_t h = getSize().getdY();
    // Margins in proportion to the screen, truncated towards zero.
    const auto mx = static_cast<std::int32_t>(std::int64_t { screen.getdX() } * 450 / 65536);
    const auto my = static_cast<std::int32_t>(std::int64_t { screen.getdY() } * 382 / 65536);
    const std::int32_t lh = ZENTTextDialComposite::lineHeight(screen.getdY());
    // No child is ever asked for a surface of no pixels: a box too small
    // for its margins still gets children a pixel wide and high.
    const auto atLeastOne = [](std::int32_t length) { return std::max(length, 1); };
    const std::int32_t inner = w - 2 * mx;

    std::unique_ptr<ZENTEditBox> title(createFromClassFactory<ZENTEditBox>(globalClassFactory));
    ZENTTextDialComposite::setUpTitleBox(*title);
    ZENTPoint2 titleAt(mx, my);
    ZENTSize2 titleSize(atLeastOne(inner), lh);
    ZENTPoint2 valueAt(mx, my + lh);
    ZENTSize2 valueSize(atLeastOne(inner), atLeastOne(h - my - lh));
    if (!m_isStacked) {
        // The title's share of the width; the denominator is never 0.
        std::int32_t tw
            = static_cast<std::int32_t>(std::int64_t { w } * m_titleWidthNumerator / m_titleWidthDenominator - mx);
        // A share too narrow for the title in the smallest size of its font
        // is widened to what the title needs, as far as the value box keeps
        // a third of the width.
        const std::int32_t needed = title->getNarrowestRoom(getTitle());
        if (tw < needed) {
            tw = std::max(tw, std::min(needed, inner - inner / 3));
        }
        tw = std::clamp(tw, 1, atLeastOne(inner - 1));
        titleSize = ZENTSize2(tw, lh);
        valueAt = ZENTPoint2(mx + tw, my);
        valueSize = ZENTSize2(atLeastOne(inner - tw), atLeastOne(h - 2 * my));
    }

    ZENTTextDialComposite::placeMade(*this, *title, titleAt, titleSize);
    title->create();
    title->setText(getTitle(), false);
    m_titleBox = ZENTTextDialComposite::adopt(*this, std::move(title), this);

    std::unique_ptr<ZENTEditBox> value(createFromClassFactory<ZENTEditBox>(globalClassFactory));
    value->setFontSizeRatio(m_fontSizeNumerator, m_fontSizeDenominator);
    ZENTTextDialComposite::placeMade(*this, *value, valueAt, valueSize);
    value->setMode(m_mode);
    value->setBackgroundSkin(ZENTString(u"skins\\value_display_background.bmp"));
    value->setFontStyle(false);
    value->create();
    m_valueBox = ZENTTextDialComposite::adopt(*this, std::move(value), this);
}

void ZENTTitledEditBox::destroy()
{
    ZENTControl::destroy();
    // The children went with the base's destroy.
    m_titleBox = nullptr;
    m_valueBox = nullptr;
}

void ZENTTitledEditBox::character(const ZENTKeyEvent& e)
{
    ZENTTextDialComposite::forwardCharacter(m_valueBox, e);
}

void ZENTTitledEditBox::createMessageHandler()
{
    makeMessageHandler<ZENTTitledEditBoxMessageHandler>();
}
