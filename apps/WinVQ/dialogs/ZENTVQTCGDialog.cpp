#include "ZENTVQTCGDialog.h"

ZENTVQTCGDialog::ZENTVQTCGDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQTCGDialog::~ZENTVQTCGDialog() = default;
