#include "ZENTVQTScanDialog.h"

ZENTVQTScanDialog::ZENTVQTScanDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQTScanDialog::~ZENTVQTScanDialog() = default;

const ZENTString& ZENTVQTScanDialog::getDialogName() const
{
    static const ZENTString name("TScanDialog");
    return name;
}

void ZENTVQTScanDialog::createMenu0Controls() { }
