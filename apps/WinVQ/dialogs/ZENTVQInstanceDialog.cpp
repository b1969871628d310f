#include "ZENTVQInstanceDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCustomerDialogEntries.h"

ZENTVQInstanceDialog::ZENTVQInstanceDialog()
{
    placeAsStrip(*this, top, rowHeight);
}

ZENTVQInstanceDialog::~ZENTVQInstanceDialog() = default;

const ZENTString& ZENTVQInstanceDialog::getDialogName() const
{
    static const ZENTString name("InstanceDialog");
    return name;
}

void ZENTVQInstanceDialog::createMenu0Controls()
{
    if (m_instanceMode != liveMode) {
        return;
    }
    // A live set-up starts online: the button offers to go offline.
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();
    createButton(onlineButtonSetting, ZENTSize2(buttonWidth, getLayoutHeight()),
        entries->getEntry(ZENTString("GoOffline")), false, false, true, 1, 0, nullptr, true);
}

void ZENTVQInstanceDialog::placeAsStrip(ZENTVQControlDialog& dialog, std::int32_t at, std::int32_t height)
{
    const ZENTPoint2 origin(0, toPixels(ZENTSize2(0, at)).getdY());
    dialog.setPosition(origin);
    dialog.setLocation(origin);
    const ZENTSize2 size(getScreenSize().getdX(), toPixels(ZENTSize2(0, height)).getdY());
    dialog.setSize(size);
    dialog.setWindowSize(size);
    dialog.setLayoutHeight(height);
}
