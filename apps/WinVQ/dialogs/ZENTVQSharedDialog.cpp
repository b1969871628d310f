#include "ZENTVQSharedDialog.h"

ZENTVQSharedDialog::ZENTVQSharedDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQSharedDialog::~ZENTVQSharedDialog() = default;

const ZENTString& ZENTVQSharedDialog::getDialogName() const
{
    static const ZENTString name("SharedDialog");
    return name;
}

void ZENTVQSharedDialog::createMenu0Controls() { }
