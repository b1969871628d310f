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

const ZENTString& ZENTVQAppDialog::getDialogName() const
{
    static const ZENTString name("AppDialog");
    return name;
}

void ZENTVQAppDialog::createMenu0Controls()
{
    // One row of buttons, each in a column of its own.
    setLayoutHeight(buttonHeight);
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ZENTVQLogonSingleton* logon = getLogonSingleton();
    for (const Entry& entry : entries) {
        const ZENTString key(entry.key);
        ZENTVQCustomerDialogEntry access;
        access.access = logon->getAccess(getDialogName(), key);
        if (access.access != ZENTVQLogonSingleton::accessInvisible) {
            access.text = ini->getTextString(getDialogName(), key);
        }
        createButton(
            entry.settingIndex, ZENTSize2(buttonWidth, buttonHeight), access, false, false, true, 1, 0, nullptr, true);
    }
}
