#include "ZENTVQWizardDialog.h"

ZENTVQWizardDialog::ZENTVQWizardDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQWizardDialog::~ZENTVQWizardDialog() = default;

const ZENTString& ZENTVQWizardDialog::getDialogName() const
{
    static const ZENTString name("WizardDialog");
    return name;
}

void ZENTVQWizardDialog::updateControlStates() { }

void ZENTVQWizardDialog::setCanAddTool(bool canAdd)
{
    setControlsEnabled(canAdd, allToolsNumberSettingIndex, addToolToPartSettingIndex);
}

void ZENTVQWizardDialog::setIsPartDeletable(bool deletable)
{
    setControlsEnabled(deletable, deletePartSettingIndex, -1);
    updateControlStates();
}

void ZENTVQWizardDialog::refreshFeedback() { }

void ZENTVQWizardDialog::resendFeedback() { }
