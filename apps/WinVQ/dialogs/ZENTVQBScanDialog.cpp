#include "ZENTVQBScanDialog.h"

ZENTVQBScanDialog::ZENTVQBScanDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQBScanDialog::~ZENTVQBScanDialog() = default;

const ZENTString& ZENTVQBScanDialog::getDialogName() const
{
    static const ZENTString name("BScanDialog");
    return name;
}

void ZENTVQBScanDialog::createMenu0Controls() { }
