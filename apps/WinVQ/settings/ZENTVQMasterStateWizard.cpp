// The catalogue of the wizard settings (70165-70218), laid down with
// ZENTVQSettingCatalogue::define after the Shared, C-scan and instance
// catalogues, whose settings it copies.
#include "ZENTVQMasterState.h"
#include "ZENTVQSettingCatalogueForms.h"
#include "ZENTVQWizardSettings.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using ZENTVQSettingCatalogueForms::command;
using ZENTVQSettingCatalogueForms::onOff;
using ZENTVQSettingCatalogueForms::reference;

constexpr Type u32 = Type::unsigned32;

// A text the wizard shows: no text object by default.
constexpr Entry textReference(std::int32_t index, const char* name)
{
    return reference(index, name, Type::kind1);
}

constexpr Entry number(std::int32_t index, const char* name, std::uint32_t maximum)
{
    return Entry::single(index, name, u32, 1, 0u, 0u, maximum);
}

constexpr Entry table[] = {
    number(70165, "ViewIndex", 3u),
    Entry::copy(70166, 171), // ApplicationState
    // 70167 SuggestAllInProgress: the Shared catalogue.
    Entry::copy(70168, 2993), // Device, the C-scan's copy of the Shared one

    // The part, scan and tool, and the numbers of the operation.
    number(70169, "PartNumber", 8u),
    number(70170, "ScanNumber", 8u),
    number(70171, "ToolNumber", 8u),
    textReference(70172, "WizardPartRegionToolString"),
    number(70173, "OperationNumber", ZENTVQWizardSettings::maximumOperationNumber),
    number(70174, "SerialNumber", ZENTVQWizardSettings::maximumSerialNumber),
    number(70175, "EquipmentNumber", ZENTVQWizardSettings::maximumEquipmentNumber),

    // Gains and part settings, local or global.
    command(70176, "WizardImport"),
    command(70177, "WizardExportGains"),
    command(70178, "WizardExportLocal"),
    command(70179, "WizardExportGlobal"),
    command(70180, "WizardDeleteLocal"),
    command(70181, "WizardDeleteGlobal"),
    textReference(70182, "WizardFeedback"),
    command(70183, "WizardDeletePart"),
    command(70184, "WizardTestPart"),

    // The scan controls the wizard drives.
    Entry::copy(70185, 9933), // 3DIsTestPart
    Entry::copy(70186, 2966), // StateButton
    Entry::copy(70187, 2967), // PauseButton
    Entry::copy(70188, 15), // WaterPump
    Entry::copy(70189, 21), // Normalise
    Entry::copy(70190, 795), // QuickNormDelay
    command(70191, "Calibrate"),
    Entry::copy(70192, 796), // QuickNormComplete
    Entry::copy(70193, 794), // QuickNormDateIndex
    Entry::copy(70194, 2979), // ArmPosition
    Entry::copy(70195, 2980), // ProbePosition
    Entry::copy(70196, 2981), // PartPosition
    Entry::copy(70197, 2994), // LdIni
    Entry::copy(70198, 2999), // ConfigIniFile
    command(70199, "NewINI"),
    Entry::copy(70200, 2998), // Load
    Entry::copy(70201, 2987), // MTDirection
    Entry::copy(70202, 2978), // CrawlerRoute
    textReference(70203, "CScanGoButtonString"),
    Entry::copy(70204, 2988), // Merge
    Entry::copy(70205, 2989), // ImportNew
    Entry::copy(70206, 2990), // Export
    Entry::copy(70207, 2976), // MaxPeakOverwrite
    Entry::copy(70208, 2977), // MaxPeakGateIndex

    // Calibration.
    command(70209, "WizardAreSettingsLoaded"),
    onOff(70210, "WizardDoPartCalibrationPointsExist", 1, false),
    command(70211, "WizardCalibrate"),
    Entry::copy(70212, 9931), // WizardIsCalib
    command(70213, "WizardCancelAll"),

    Entry::copy(70214, 69941), // View
    Entry::copy(70215, 69940), // ViewBtn
    number(70216, "AllToolsNumber", 8u),
    command(70217, "AddToolToPart"),
    number(70218, "LocalOrGlobalVQ2", 1u),
};

} // namespace

namespace ZENTVQWizardSettings {

std::span<const Entry> entries()
{
    return table;
}

} // namespace ZENTVQWizardSettings

void ZENTVQMasterState::defineWizardSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQWizardSettings::entries());
}
