#include "ZENTVQColourMapDialog.h"

ZENTVQColourMapDialog::ZENTVQColourMapDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQColourMapDialog::~ZENTVQColourMapDialog() = default;

const ZENTString& ZENTVQColourMapDialog::getDialogName() const
{
    static const ZENTString name("ColourMapDialog");
    return name;
}

void ZENTVQColourMapDialog::createMenu0Controls() { }
