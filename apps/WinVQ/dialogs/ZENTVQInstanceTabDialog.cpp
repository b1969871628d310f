#include "ZENTVQInstanceTabDialog.h"

ZENTVQInstanceTabDialog::ZENTVQInstanceTabDialog()
{
    ZENTVQInstanceDialog::placeAsStrip(*this, tabTop, tabHeight);
}

ZENTVQInstanceTabDialog::~ZENTVQInstanceTabDialog() = default;

const ZENTString& ZENTVQInstanceTabDialog::getDialogName() const
{
    static const ZENTString name("InstanceDialog");
    return name;
}

void ZENTVQInstanceTabDialog::createMenu0Controls() { }
