// The catalogue of the instance settings (69940-70001; 69990 and 69998 stay
// undefined), laid down with ZENTVQSettingCatalogue::define after the Shared
// catalogue, whose settings it copies.
#include "ZENTVQInstanceSettings.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSettingCatalogueForms.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using ZENTVQSettingCatalogueForms::command;
using ZENTVQSettingCatalogueForms::onOff;
using ZENTVQSettingCatalogueForms::reference;
using ZENTVQSettingCatalogueForms::wizardChoice;

constexpr Type u32 = Type::unsigned32;
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

constexpr Entry table[] = {
    Entry::single(69940, "ViewBtn", u32, 1, 0u, 0u, 25u),
    Entry::single(69941, "View", u32, 1, 0u, 0u, 25u),
    command(69942, "OnlineButton"),
    command(69943, "TScanSelectViewABScans"),

    // Adding and selecting the spheres of the instance.
    command(69944, "AddAScanSphere"),
    command(69945, "AddBScanSphere"),
    command(69946, "AddCScanSphere"),
    command(69947, "AddGatesSphere"),
    command(69948, "AddTCGSphere"),
    command(69949, "AddSharedSphere"),
    command(69950, "AddTScanSphere"),
    command(69951, "AddColourMapSphere"),
    command(69952, "AddProjectSphere"),
    command(69953, "Add3DSphere"),
    command(69954, "AddEvaluationSphere"),
    command(69955, "SelectAScanSphere"),
    command(69956, "SelectBScanSphere"),
    command(69957, "SelectCScanSphere"),
    command(69958, "SelectGatesSphere"),
    command(69959, "SelectTCGSphere"),
    command(69960, "SelectSharedSphere"),
    command(69961, "SelectTScanSphere"),
    command(69962, "SelectColourMapSphere"),
    command(69963, "Select3DSphere"),
    command(69964, "SelectWizardSphere"),
    command(69965, "SelectEvaluationSphere"),
    // 69966 SuggestAllInProgress: the Shared catalogue.
    command(69967, "ScheduleReGate"),
    // The instance state replaces it with the instance's own mode.
    Entry::single(69968, "Mode", Type::signed32, 1, 0, 0, 4),

    // What every sphere of the instance watches.
    Entry::copy(69969, 170), // OnlineState
    Entry::copy(69970, 171), // ApplicationState
    Entry::copy(69971, 4), // SampleFrequency
    Entry::copy(69972, 41), // NumberArrayElements
    // The all-ones marker: no defect is being dropped.
    Entry::single(69973, "ActiveDefectDrop", Type::kind14, 1, noLimit, 0u, noLimit),
    command(69974, "SaveDefectScan"),
    command(69975, "CloseAScanSphere"),
    command(69976, "CloseBScanSphere"),
    command(69977, "CloseGatesSphere"),
    Entry::copy(69978, 180), // CScanState

    // What the instance relays for the T-scan.
    // 65555, not 65535, is the bound the program has always used.
    Entry::single(69979, "FocusCScanSetIndex", u32, 1, 0u, 0u, 65555u),
    reference(69980, "TScanStateUpdateParameters", Type::kind7),
    command(69981, "TScanIsGateModeActive"),
    Entry::single(69982, "Regate", u32, 1, 0u, 0u, 1024u),
    Entry::copy(69983, 172), // Gain
    Entry::copy(69984, 29), // Freeze
    Entry::copy(69985, 15), // WaterPump
    command(69986, "PrintSettings"),
    Entry::copy(69987, 792), // PersistArm
    reference(69988, "LastSettingsFileInfo", Type::kind1),
    reference(69989, "LastSettingsFile", Type::kind1),
    // 69990: no setting.

    // What the instance relays for the wizard and the 3D sphere.
    wizardChoice(69991, "PartNumber"),
    wizardChoice(69992, "ScanNumber"),
    wizardChoice(69993, "ToolNumber"),
    wizardChoice(69994, "WizardPosDevice"),
    wizardChoice(69995, "WizardShapeTypes"),
    wizardChoice(69996, "WizardShapeTools"),
    Entry::single(69997, "WizViewIndex", u32, 1, 0u, 0u, 3u),
    // 69998: no setting.
    command(69999, "ShapeCreate"),
    Entry::single(70000, "3DViewIndex", u32, 1, 0u, 0u, 3u),
    onOff(70001, "CmEdView", 1, false),
};

} // namespace

namespace ZENTVQInstanceSettings {

std::span<const Entry> entries()
{
    return table;
}

} // namespace ZENTVQInstanceSettings

void ZENTVQMasterState::defineInstanceSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQInstanceSettings::entries());
}
