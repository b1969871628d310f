/*
 * Prepares an empty tab strip and shows each tab as it is added. create must run before the first
 * createButton, since it places the spacer column the tabs follow.
 */
#include "ZENTVQInstanceTabDialog.h"

namespace {

constexpr std::int32_t tabStripBottomViewType = 1;

} // namespace

ZENTVQInstanceTabDialog::ZENTVQInstanceTabDialog()
{
    setBottomViewType(tabStripBottomViewType);
}

ZENTVQInstanceTabDialog::~ZENTVQInstanceTabDialog()
{
    try {
        destroy();
    } catch (ZENTException* e) {
        delete e;
    }
}

std::int32_t ZENTVQInstanceTabDialog::getLeftSpacerWidthFor(const ZENTSize2& screen)
{
    // At 1920 by 1080 the limit is 1440, so the spacer is 3524; at 1024 by 768 the width only
    // equals the limit and it stays 2500.
    const bool wide = screen.getdX() > screen.getdY() * 4 / 3;
    return wide ? leftSpacerWidth + wideScreenSpacerExtra : leftSpacerWidth;
}

void ZENTVQInstanceTabDialog::create()
{
    setBackgroundSkin(ZENTString("skins\\tab_button_bg.bmp"));
    ZENTVQControlDialog::create();
    setLayoutHeight(tabLayoutHeight);
    // The tabs start after this column.
    placeControl(ZENTSize2(getLeftSpacerWidthFor(getScreenSize()), tabLayoutHeight), true);
}

void ZENTVQInstanceTabDialog::createButton(std::int32_t settingIndex, const ZENTSize2& size,
    ZENTVQCustomerDialogEntry entry, bool latching, bool newColumn, bool switchSetting, std::int32_t style,
    std::int32_t spacerHeight, ZENTVQButtonSuggester** out, bool releasesOnSecondClick)
{
    const std::uint32_t before = getNumberOfChildren();
    ZENTVQControlDialog::createButton(
        settingIndex, size, entry, latching, newColumn, switchSetting, style, spacerHeight, out, releasesOnSecondClick);
    // The new child stands at the old count; if the base added none, that index would name no
    // child.
    if (getNumberOfChildren() > before) {
        getChild(before)->setIsVisible(true);
    }
}
