#include "ZENTVQ3DDialog.h"

bool ZENTVQ3DDialog::s_ignoreLastPart = false;

ZENTVQ3DDialog::ZENTVQ3DDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQ3DDialog::~ZENTVQ3DDialog() = default;

const ZENTString& ZENTVQ3DDialog::getDialogName() const
{
    static const ZENTString name("ThreeDDialog");
    return name;
}

void ZENTVQ3DDialog::updateListMaxima() { }

void ZENTVQ3DDialog::setJobControlsEnabled(bool, std::int32_t) { }
