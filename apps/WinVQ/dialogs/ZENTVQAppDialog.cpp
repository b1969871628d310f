#include "ZENTVQAppDialog.h"

#include "ZENTVQLogonSingleton.h"
#include "ZENTVQSystemINIFile.h"

ZENTVQAppDialog::ZENTVQAppDialog()
{
    // Two window-frame heights below the buttons' row, as the bar is drawn.
    placeAsTopBar(buttonHeight + 2 * 32);
}

ZENTVQAppDialog::~ZENTVQAppDialog() = default;

ZENTString ZENTVQAppDialog::getBackgroundSkinFor(std::int32_t screenWidth)
{
    return ZENTString(screenWidth > 1024 ? "skins\\top_button_bg_1280.bmp" : "skins\\top_button_bg_1024.bmp");
}

void ZENTVQAppDialog::create()
{
    setBackgroundSkin(getBackgroundSkinFor(getScreenSize().getdX()));
    ZENTVQControlDialog::create();
    setIsBuffered(true);
}

const ZENTString& ZENTVQAppDialog::getEntriesSectionName() const
{
    static const ZENTString name("AppDialog");
    return name;
}

void ZENTVQAppDialog::buildTab0Controls()
{
    setRowHeight(buttonHeight);
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ZENTVQLogonSingleton* logon = getLogonSingleton();
    for (const Entry& entry : entries) {
        const ZENTString key(entry.key);
        const std::uint32_t access = logon->getAccess(getEntriesSectionName(), key);
        if (access == ZENTVQLogonSingleton::accessInvisible) {
            continue;
        }
        const ZENTString title = ini->getTextString(getEntriesSectionName(), key);
        addButton(entry.settingIndex, ZENTSize2(buttonWidth, buttonHeight), title,
            access == ZENTVQLogonSingleton::accessDenied, ZENTString("skins\\lower_button_off.bmp"),
            ZENTString("skins\\lower_button_on.bmp"));
    }
}
