#include "ZENTVQInstanceDialog.h"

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

void ZENTVQInstanceDialog::createMenu0Controls() { }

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
