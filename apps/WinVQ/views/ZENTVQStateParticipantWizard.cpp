/*
 * Rules on six wizard settings by index alone: a part deletion is put to the user, and the answer
 * becomes the result of participate, while the other five pass at once. The part count is fetched
 * from the wizard's selection state at each request, so nothing is remembered between calls.
 */
#include "ZENTVQStateParticipantWizard.h"
#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include "ZENTVQWizardShapeSelectState.h"

namespace {

constexpr std::int32_t partNumber = 70169; // Wizard.PartNumber
constexpr std::int32_t scanNumber = 70170; // Wizard.ScanNumber
constexpr std::int32_t toolNumber = 70171; // Wizard.ToolNumber
constexpr std::int32_t wizardImport = 70176; // Wizard.WizardImport
constexpr std::int32_t deletePart = 70183; // Wizard.WizardDeletePart
constexpr std::int32_t stateButton = 70186; // Wizard.StateButton

// A missing selection state counts as 0 parts, which leads to the same refusal as a single part.
std::uint32_t numberOfParts()
{
    ZENTVQWizardSettingsHandlerSingleton holder;
    const ZENTVQWizardShapeSelectState* selection = holder.getInstance()->getContext().selectState;
    return selection != nullptr ? selection->getNumberOfParts() : 0;
}

} // namespace

ZENTVQStateParticipantWizard::ZENTVQStateParticipantWizard()
    : m_indices(6u)
{
    // The six slots match the size given to m_indices above; a further setting needs both a larger
    // size and its own line here.
    m_indices[0] = partNumber;
    m_indices[1] = scanNumber;
    m_indices[2] = toolNumber;
    m_indices[3] = wizardImport;
    m_indices[4] = deletePart;
    m_indices[5] = stateButton;
}

bool ZENTVQStateParticipantWizard::participate(const ZENTVQSetting& setting)
{
    if (setting.getSettingIndex() == deletePart) {
        return confirmDeletePart();
    }
    return true;
}

bool ZENTVQStateParticipantWizard::confirmDeletePart()
{
    // Declared before the box, so the lock is released only after the box pointer has gone.
    ZENTVQControlRR::Lock lock;
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    // With 0 or 1 parts the warning appears and the result is false; from 2 parts on, the question
    // is asked.
    if (numberOfParts() < 2) {
        box->show(ZENTMessageBox::styleExclamation, getMessageBoxText(ZENTString("WizardDeleteFailOnePart")));
        return false;
    }
    // Any answer other than Yes keeps the part.
    return box->show(ZENTMessageBox::styleYesNo, getMessageBoxText(ZENTString("WizardDeleteQuery")))
        == ZENTMessageBox::answerYes;
}
