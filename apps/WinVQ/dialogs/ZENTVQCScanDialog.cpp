#include "ZENTVQCScanDialog.h"

#include "ZENTVQLogonSingleton.h"
#include "ZENTVQSystemINIFile.h"

ZENTVQCScanDialog::ZENTVQCScanDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQCScanDialog::~ZENTVQCScanDialog() = default;

const ZENTString& ZENTVQCScanDialog::getDialogName() const
{
    static const ZENTString name("CScanDialog");
    return name;
}

void ZENTVQCScanDialog::createMenu0Controls()
{
    const ZENTString key("Go");
    ZENTVQCustomerDialogEntry entry;
    entry.access = getLogonSingleton()->getAccess(getDialogName(), key);
    if (entry.access != ZENTVQLogonSingleton::accessInvisible) {
        entry.text = ZENTVQSystemINIFile::getInstance()->getTextString(getDialogName(), key);
    }
    createButton(stateButtonSettingIndex, ZENTSize2(standardButtonWidth, standardButtonHeight), entry, false, false,
        true, 1, 0, nullptr, true);
}
