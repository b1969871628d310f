#include "ZENTVQAScanDialog.h"

ZENTVQAScanDialog::ZENTVQAScanDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQAScanDialog::~ZENTVQAScanDialog() = default;

const ZENTString& ZENTVQAScanDialog::getDialogName() const
{
    static const ZENTString name("AScanDialog");
    return name;
}

void ZENTVQAScanDialog::createMenu0Controls() { }
