#include "ZENTTitledEditBox.h"

#include "ZENTEditBox.h"
#include "ZENTTextDialComposite.h"
#include "ZENTTitledEditBoxMessageHandler.h"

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

    ZENTPoint2 titleAt(mx, my);
    ZENTSize2 titleSize(w - 2 * mx, lh);
    ZENTPoint2 valueAt(mx, my + lh);
    ZENTSize2 valueSize(w - 2 * mx, h - my - lh);
    if (!m_isStacked) {
        // In unsigned arithmetic, as a width is; the denominator is never 0.
        const auto tw = static_cast<std::int32_t>(static_cast<std::uint32_t>(w)
                * static_cast<std::uint32_t>(m_titleWidthNumerator)
                / static_cast<std::uint32_t>(m_titleWidthDenominator)
            - static_cast<std::uint32_t>(mx));
        titleSize = ZENTSize2(tw, lh);
        valueAt = ZENTPoint2(mx + tw, my);
        valueSize = ZENTSize2(w - mx - (mx + tw), h - 2 * my);
    }

    auto title = ZENTTextDialComposite::place<ZENTEditBox>(*this, titleAt, titleSize);
    ZENTTextDialComposite::setUpTitleBox(*title);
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
