// The catalogue of the 3D settings (70328-70360), laid down with
// ZENTVQSettingCatalogue::define after the Shared, C-scan, instance and
// wizard catalogues, whose settings it copies. Entries marked `decided` hold
// a name chosen here because the catalogue's description leaves it open.
#include "ZENTVQ3DSettings.h"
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
constexpr auto decided = Catalogue::Origin::decided;

constexpr Entry table[] = {
    // 70327 3DSuggestAllInProgress: the Shared catalogue.
    Entry::single(70328, "ViewIndex", u32, 1, 0u, 0u, 3u), Entry::copy(70329, 2966), // StateButton
    Entry::copy(70330, 2967), // PauseButton
    Entry::copy(70331, 9930), // CScanGoButtonString

    // The part's shape.
    wizardChoice(70332, "WizardPosDevice"), wizardChoice(70333, "WizardShapeTypes"),
    wizardChoice(70334, "WizardShapeTools"), reference(70335, "WizardShapeName", Type::kind1),
    command(70336, "ShapeCreate"), command(70337, ZENTVQ3DSettings::calibrateName, decided),
    Entry::copy(70338, 9931), // WizardIsCalib
    command(70339, "WizardIsOnCompCalib"), Entry::copy(70340, 9932), // WizardCalPointIndex
    onOff(70341, "IsUltrasonicProbe", 1, true),
    Entry::single(
        ZENTVQ3DSettings::shapePitchIndex, ZENTVQ3DSettings::shapePitchName, Type::real, 8, 0.8, 0.1, 10.0, decided),

    // What the wizard chose.
    Entry::copy(70343, 70169), // PartNumber
    Entry::copy(70344, 70170), // ScanNumber
    Entry::copy(70345, 70171), // ToolNumber
    Entry::copy(70346, 70176), // WizardImport
    Entry::copy(70347, 70209), // WizardAreSettingsLoaded
    Entry::copy(70348, 70166), // ApplicationState, the wizard's copy of the Shared one
    Entry::copy(70349, 35), // LdIni
    Entry::copy(70350, 34), // ConfigIniFile
    onOff(70351, "3DIsTransientPart", 1, false), Entry::copy(70352, 70210), // WizardDoPartCalibrationPointsExist
    Entry::copy(70353, 69941), // View
    Entry::copy(70354, 69940), // ViewBtn

    // The arm.
    command(70355, "3DFaroDialog"), command(70356, "3DCalcPsiAngle"),
    command(70357, ZENTVQ3DSettings::cancelAllName, decided), command(70358, "3DTestArm"),
    Entry::copy(70359, 70184), // WizardTestPart
    Entry::copy(70360, 9933), // 3DIsTestPart
};

// The 3D sphere calibrates and cancels through the wizard's own commands.
constexpr Entry wizardCommandTable[] = {
    Entry::copy(70337, 70211), // WizardCalibrate
    Entry::copy(70357, 70213), // WizardCancelAll
};

} // namespace

namespace ZENTVQ3DSettings {

std::span<const Entry> entries()
{
    return table;
}
std::span<const Entry> wizardCommandEntries()
{
    return wizardCommandTable;
}

} // namespace ZENTVQ3DSettings

void ZENTVQMasterState::define3DSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQ3DSettings::entries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQ3DSettings::wizardCommandEntries());
}
