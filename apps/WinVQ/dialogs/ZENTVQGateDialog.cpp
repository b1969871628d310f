#include "ZENTVQGateDialog.h"

ZENTVQGateDialog::ZENTVQGateDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQGateDialog::~ZENTVQGateDialog() = default;

const ZENTString& ZENTVQGateDialog::getDialogName() const
{
    static const ZENTString name("GateDialog");
    return name;
}

void ZENTVQGateDialog::createMenu0Controls() { }
