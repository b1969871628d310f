#include "ZENTVQAppDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCustomerDialogEntries.h"

ZENTVQAppDialog::ZENTVQAppDialog()
{
    // The left part of the top strip; the scan instance's dialog takes the
    // right part, so that neither covers the other's buttons.
    placeAtTopLeft();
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
    // One row of buttons, each in a column of its own; the user's rights
    // and the titles from the dialog's entries.
    setLayoutHeight(buttonHeight);
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> list(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    list->setDialogName(getDialogName(), true);
    list->loadAccess();
    for (const Entry& entry : entries) {
        createButton(entry.settingIndex, ZENTSize2(buttonWidth, buttonHeight), list->getEntry(ZENTString(entry.key)),
            false, false, true, 1, 0, nullptr, true);
    }
}
