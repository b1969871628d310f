// Which of the wizard dialog's controls the operator may use, and the
// feedback text about what the selection has loaded.

#include "ZENTVQWizardDialog.h"

#include "ZENTINIFile.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeSelectState.h"

#include <string>

namespace {

// The rows of the enabling table: the settings of a row, then its value for
// each ApplicationState 0, 1 and 2.
struct StateRow {
    // The range's two ends are setting indices, so a row such as 70177 to 70180 covers the export
    // and delete buttons only while those settings stay numbered consecutively.
    std::int32_t first;
    std::int32_t last; // -1: the first only
    bool enabled[3];
};

} // namespace

// A missing device object and one that exists without a connection both count as a closed arm.
bool ZENTVQWizardDialog::getIsArmOpen()
{
    ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
    return device != nullptr && device->getIsConnected();
}

// Takes one snapshot of the settings, the arm and the settings handler, builds the table from it,
// then applies the column of the current ApplicationState. The table is rebuilt on each call
// because its cells hold results, not conditions, so a change in any input shows only after
// another call.
void ZENTVQWizardDialog::updateControlStates()
{
    const std::int32_t a = storedNumber(applicationStateSettingIndex);
    // The number becomes the subscript into the three-element enabled array below, so anything
    // outside 0 to 2 has to stop here.
    if (a < 0 || a > 2) {
        return;
    }
    const bool armOpen = getIsArmOpen();
    const bool armDevice = storedNumber(deviceSettingIndex) == 1;
    // Counts only in the column for state 2, where it frees the position dials (with the arm open)
    // and the max-peak overwrite control.
    const bool paused = storedNumber(pauseButtonSettingIndex) != 0;
    bool loaded = false;
    {
        ZENTVQWizardSettingsHandlerSingleton holder;
        loaded = holder.getInstance()->getIsSelectionLoaded();
    }
    const bool calPoints = storedNumber(calibrationPointsExistSettingIndex) != 0;
    // A calibration or a part test blocks controls in states 0 and 1; the column for state 2
    // doesn't look at it.
    const bool busy = storedNumber(isCalibSettingIndex) != 0 || storedNumber(isTestPartSettingIndex) != 0;
    const bool ldIni = storedNumber(ldIniSettingIndex) != 0;
    const bool idle = !busy;
    const bool armReady = armOpen && armDevice;

    // Example: in state 0 with the arm open, device 1, a loaded selection and a part test under
    // way, idle is false, so Go and the selection dials are disabled, while cancel, the one row
    // that needs busy, is enabled.
    const StateRow rows[] = {
        { partNumberSettingIndex, toolNumberSettingIndex, { idle, false, false } },
        { importSettingIndex, -1, { idle, false, false } },
        { waterPumpSettingIndex, -1, { idle, false, false } },
        { calibrateSettingIndex, -1, { idle, false, false } },
        { exportGainsSettingIndex, deleteLocalSettingIndex, { idle, idle, false } },
        { armPositionSettingIndex, partPositionSettingIndex, { armReady, armReady, paused && armOpen } },
        { stateButtonSettingIndex, -1, { loaded && idle, false, true } },
        { shapeCalibrateSettingIndex, -1, { armDevice && loaded && calPoints && idle, false, false } },
        { testPartSettingIndex, -1, { armDevice && loaded && idle, false, false } },
        { pauseButtonSettingIndex, -1, { false, false, true } },
        { deletePartSettingIndex, -1, { idle && m_partDeletable, false, false } },
        { ldIniSettingIndex, -1, { idle && ldIni, idle && ldIni, false } },
        { loadSettingIndex, -1, { idle, idle, false } },
        { mtDirectionSettingIndex, -1, { idle, false, false } },
        { quickNormDelaySettingIndex, -1, { idle, false, false } },
        { quickNormGateSettingIndex, -1, { idle, false, false } },
        { maxPeakGateSettingIndex, -1, { idle, false, false } },
        { maxPeakOverwriteSettingIndex, -1, { idle, false, paused } },
        { allToolsNumberSettingIndex, addToolToPartSettingIndex, { m_canAddTool && idle, false, false } },
        { localOrGlobalSettingIndex, -1, { m_canAddTool && idle, false, false } },
        { cancelAllSettingIndex, -1, { armReady && busy, false, false } },
    };
    // Controls the shown menu does not have are passed over.
    for (const StateRow& row : rows) {
        setControlsEnabled(row.enabled[a], row.first, row.last);
    }
}

void ZENTVQWizardDialog::refreshFeedback()
{
    bool usesMaster = false;
    // Without a selection state the name is empty and usesMaster stays false, so the tool line has
    // no name and the domain line, if shown, reads as local.
    const std::string settingsFile = m_selectState != nullptr ? m_selectState->getSettingsFileName(&usesMaster) : "";
    ZENTVQConfigIniFile configuration;
    std::string partFile;
    std::string probeFile;
    configuration.getQiniFileName().toStdString(partFile);
    configuration.getTiniFileName().toStdString(probeFile);
    bool gainsLoaded = false;
    bool extended = false;
    {
        ZENTVQWizardSettingsHandlerSingleton holder;
        gainsLoaded = holder.getInstance()->getAreGainsLoaded();
        extended = holder.getInstance()->getIsDomainShown();
    }

    // Every text is read before anything is kept: a missing one leaves the
    // previous feedback.
    ZENTString composed(text("WFeedbackTool"));
    composed += ZENTString(":\t\t");
    // A settings file C:\\tools\\Probe5.ini would show as Probe5.
    composed += ZENTString(getFileStem(settingsFile));
    composed += text(probeFile.empty() ? "WFeedbackToolFree" : "WFeedbackToolFixed");
    composed += ZENTString("\n");
    if (extended) {
        composed += text("WFeedbackDomain");
        composed += ZENTString(":\t");
        composed += text(usesMaster ? "WFeedbackDomainGlobal" : "WFeedbackDomainLocal");
        composed += ZENTString(".\n");
    }
    composed += ZENTString("dBs:\t\t");
    composed += text(gainsLoaded ? "WFeedbackdBsLoaded" : "WFeedbackdBsNone");
    composed += ZENTString(".\n");
    composed += ZENTString("CAD:\t\t");
    // Only the chosen branch looks up its text, so a missing WFeedbackdCADNA throws only when no
    // part file is configured.
    composed += partFile.empty() ? text("WFeedbackdCADNA") : ZENTString(getFileStem(partFile));
    composed += ZENTString(".");

    // Stored before it is suggested, so resendFeedback can repeat this text from any wizard
    // dialog.
    storedFeedbackText() = composed;
    suggestFeedback(composed);
}
