// The catalogue of the T-scan settings (24091-38731), laid down with
// ZENTVQSettingCatalogue::define after the Shared catalogue, whose
// colour-map settings it copies. Entries marked `decided` hold a name
// chosen here because the catalogue's description leaves it open.
#include "ZENTVQMasterState.h"
#include "ZENTVQTScanSettings.h"

#include <numbers>

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using Run = Catalogue::Run;
using Numbering = Catalogue::Numbering;
using NumberFormat = Catalogue::NumberFormat;
using ZENTVQTScanSettings::RecordSetting;

constexpr Type u32 = Type::unsigned32;
constexpr Type s32 = Type::signed32;
constexpr Type u64 = Type::unsigned64;
constexpr Type real = Type::real;
constexpr Type flag = Type::boolean;
constexpr auto decided = Catalogue::Origin::decided;
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

constexpr double twoPi = 2.0 * std::numbers::pi;

// The units of the catalogue.
constexpr std::int32_t metres = 7;
constexpr std::int32_t millimetres = 8;
constexpr std::int32_t radians = 22;

// 65555, not 65535, is the bound the program has always used for the focus
// and scan-sample indices.
constexpr std::uint32_t sampleIndexLimit = 65555u;
// The set indices run over the 1024 records.
constexpr std::uint32_t lastSetIndex = std::uint32_t(ZENTVQTScanSettings::recordCount - 1);

// A bool entry: no bounds check applies to bools, and every bool holds
// false and true as its bounds.
constexpr Entry onOff(std::int32_t index, const char* name, std::int32_t unit, bool value,
    Catalogue::Origin origin = Catalogue::Origin::given)
{
    return Entry::single(index, name, flag, unit, value, false, true, origin);
}

// A bool option the user sets, off.
constexpr Entry option(std::int32_t index, const char* name)
{
    return onOff(index, name, 1, false);
}

// A command switch (unit 28), idle at false.
constexpr Entry command(std::int32_t index, const char* name)
{
    return onOff(index, name, 28, false);
}

// A reference (kind) entry: no object by default, any handle allowed.
constexpr Entry reference(
    std::int32_t index, const char* name, Type kind, Catalogue::Origin origin = Catalogue::Origin::given)
{
    return Entry::single(index, name, kind, 1, 0u, 0u, noLimit, origin);
}

// A plain unsigned index or count of unit 1 starting at `value`.
constexpr Entry count(std::int32_t index, const char* name, std::uint32_t value, std::uint32_t maximum,
    Catalogue::Origin origin = Catalogue::Origin::given)
{
    return Entry::single(index, name, u32, 1, value, 0u, maximum, origin);
}

constexpr Entry viewTable[] = {
    count(24091, "ViewIndex", 0u, 3u), command(24092, "Create"),
    Entry::single(ZENTVQTScanSettings::spanUIndex, "SpanU", real, metres, 0.5, 0.1, 15.0),
    Entry::single(ZENTVQTScanSettings::spanVIndex, "SpanV", real, metres, 0.5, 0.1, 10.0),
    Entry::single(24095, "PitchU", real, millimetres, 0.8, 0.01, 80.0),
    Entry::single(24096, "PitchV", real, millimetres, 0.8, 0.01, 80.0),
    Entry::single(24097, "IncrementU", real, millimetres, 0.0, -15000.0, 15000.0),
    Entry::single(24098, "IncrementV", real, millimetres, 44.8, -15000.0, 15000.0),
    count(24099, "FocusGateIndex", 0u, 7u), count(24100, "FocusGateMetric", 0u, 1u),
    count(24101, "FocusGateRelativeIndex", 0u, 8u),
    // A 16.16 fixed-point factor: 65536 is 1.0.
    Entry::single(24102, "Zoom", u64, 17, 65536u, 256u, 1048576u),
    // 24103 PanU, 24104 PanV: panEntries.
};

constexpr Entry controlTable[] = {
    Entry::single(24105, "AspectRatio", real, 18, 1.0, 0.01, 100.0),
    count(24106, "FocusCScanSetIndex", 0u, lastSetIndex), command(24107, "LoadCScanSet"),
    command(24108, "RemoveCScanSet"), option(24109, "DeleteCScanSetActivated"), command(24110, "AddCScanSet"),
    option(24111, "LockCScans"), option(24112, "GroupCScanSet"), option(24113, "UngroupCScanSetActivated"),
    command(24114, "SelectViewABScans"), option(24115, "CScanTransparency"),
    count(24116, "NumberOfCScanSets", 0u, lastSetIndex), command(24117, "FitViewX"), command(24118, "FitViewY"),
    command(24119, "FitViewXY"), command(24120, "FitViewXYSec"), command(24121, "FitViewXYFreeAspect"),
    command(24122, "CanvasColour"), reference(24123, "pLUT", Type::kind12),
    Entry::single(24124, "FocusDataMinAmp", real, 20, 0.0, 0.0, 100.0),
    Entry::single(24125, "FocusDataMaxAmp", real, 20, 100.0, 0.0, 100.0),
    Entry::single(24126, "FocusDataMinToF", real, millimetres, 0.0, -100.0, 100.0),
    Entry::single(24127, "FocusDataMaxToF", real, millimetres, 10.0, -100.0, 100.0),

    // The colour-map settings of the view, as the Shared block holds them.
    Entry::copy(ZENTVQTScanSettings::firstColourMapCopyIndex, 181), // ColourMapView
    Entry::copy(24129, 182), // AutoSetColourMap
    Entry::copy(24130, 184), // CreateHistogram
    Entry::copy(24131, 186), // CMSCP
    // The colour-map option sets 0 to 31 under their Shared names.
    Entry::copies(
        Run { ZENTVQTScanSettings::firstOptionSetCopyIndex,
            ZENTVQTScanSettings::lastOptionSetCopyIndex - ZENTVQTScanSettings::firstOptionSetCopyIndex + 1, 1 },
        187),

    // Focus, gating and the group's corner points.
    count(24324, "FocusScanSampleU", 0u, sampleIndexLimit), count(24325, "FocusScanSampleV", 0u, sampleIndexLimit),
    count(24326, "FocusAScanSetIndex", 0u, sampleIndexLimit),
    Entry::single(24327, "FocusBScanSetIndex", u32, 44, 0u, 0u, sampleIndexLimit),
    count(24328, ZENTVQTScanSettings::focusGatesSetIndexName, 0u, sampleIndexLimit, decided),
    reference(24329, "StateUpdateParameters", Type::kind7), count(24330, "Regate", 0u, 1025u),
    command(24331, "UseGates"), command(24332, "SoftwareGateNow"), command(24333, "IsGateModeActive"),
    count(24334, "HoverCScanSetIndex", 0u, noLimit), option(24335, "GroupArePointsValid"),
    count(24336, "GroupPointAU", 0u, 65536u), count(24337, "GroupPointAV", 0u, 65536u),
    count(24338, "GroupPointBU", 0u, 65536u), count(24339, "GroupPointBV", 0u, 65536u),
    // 24340 SuggestAllInProgress: the Shared catalogue.
};

// One entry of all 1024 set records, named by its stem and the record
// number.
constexpr Entry recordEntry(RecordSetting setting, const char* stem, std::int32_t unit, double value, double minimum,
    double maximum, Catalogue::Origin origin = Catalogue::Origin::given)
{
    const Run run { ZENTVQTScanSettings::recordSettingIndex(0, setting), ZENTVQTScanSettings::recordCount,
        ZENTVQTScanSettings::recordSize };
    return Entry::array(run, stem, real, unit, value, minimum, maximum, Numbering(), origin);
}

constexpr Run groupValueRun { ZENTVQTScanSettings::firstGroupValueIndex, ZENTVQTScanSettings::groupValueCount, 1 };

// A packed array: "none" in every field by default, bounded by every field
// 0 and every field all ones, as the packed record stores them.
template <typename Packed>
constexpr Entry packedArray(const Run& run, const char* stem, Type kind, const Numbering& numbering)
{
    return Entry::array(run, stem, kind, 1, Packed {}.toWord(), Packed::fromWord(0u).toWord(),
        Packed::fromWord(noLimit).toWord(), numbering);
}

constexpr Entry setTable[] = {
    recordEntry(RecordSetting::spanU, "SpanU", metres, 0.0, 0.0, 15.0),
    recordEntry(RecordSetting::spanV, "SpanV", metres, 0.0, 0.0, 10.0),
    recordEntry(RecordSetting::centreOfRotationU, "CentreOfRotationU", metres, 0.0, -15.0, 15.0),
    recordEntry(RecordSetting::centreOfRotationV, "CentreOfRotationV", metres, 0.0, -10.0, 10.0),
    recordEntry(RecordSetting::positionU, "PositionU", metres, 0.0, -15.0, 15.0),
    recordEntry(RecordSetting::positionV, "PositionV", metres, 0.0, -10.0, 10.0),
    recordEntry(RecordSetting::theta, "Theta", radians, 0.0, -twoPi, twoPi),
    // Starts two turns below every angle a set can take.
    recordEntry(RecordSetting::appliedTheta, ZENTVQTScanSettings::appliedThetaStem, radians, -2.0 * twoPi, -2.0 * twoPi,
        twoPi, decided),

    count(32533, "GroupNumberOfValues", 0u, lastSetIndex),
    // Named by their own global index.
    packedArray<PackedField10x10>(
        groupValueRun, "GroupValues", Type::kind6, Numbering::byIndex(groupValueRun, NumberFormat::twoDigits)),
};

constexpr Entry evaluationTable[] = {
    // Sphere selection, print and merge.
    command(33558, "SelectEvaluationSphere"),
    command(33559, "SelectTScanSphere"),
    command(33560, "PrintToFile"),
    command(33561, "Print"),
    command(33562, "PrintAll"),
    option(33563, "ActualSize"),
    // A printed scan keeps its proportions unless asked otherwise.
    onOff(33564, ZENTVQTScanSettings::keepAspectRatioName, 1, true, decided),
    // 8 is no reference gate.
    count(33565, "LastToFGateIndex", 0u, 8u),
    count(33566, ZENTVQTScanSettings::lastToFRelativeGateIndexName, 8u, 8u, decided),
    count(33567, "LastAmpGateIndex", 0u, 8u),
    count(33568, ZENTVQTScanSettings::lastAmpRelativeGateIndexName, 0u, 8u, decided),
    count(33569, "CScanMergeAlgorithm", 1u, 1u),
    reference(33570, "ZoomImageScanControlParameters", Type::kind0),
    count(33571, "ZoomImageScanControlSideSampleLength", 0u, 512u),
    command(33572, "SaveDefPs"),
    reference(33573, "DefectPrimitiveHistogramParameters", Type::kind8),

    // Evaluation drawing and tools.
    option(33574, "EvaluationDrawingEnabled"),
    onOff(33575, "EvaluationToolTipEnabled", 1, true),
    onOff(33576, "EvaluationToolTipFloating", 1, true),
    count(33577, "EvaluationToolTipColourIndex", 5u, 7u),
    option(33578, "EvaluationCrossHairEnabled"),
    count(33579, "EvaluationCrossHairColourIndex", 0u, 7u),
    onOff(33580, "EvaluationVerboseEnabled", 1, true),
    count(33581, "CScanNamePosition", 0u, 2u),
    count(33582, "EvaluationLabelColourIndex", 5u, 7u),
    count(33583, "EvaluationToolTypeIndex", 0u, 5u),
    reference(33584, "EvaluationSelectedDefectPrimitiveVerboseString", Type::kind1),
    reference(33585, "EvaluationSelectedDefectPrimitiveAnnotationString", Type::kind1),
    option(33586, "EvaluationDeletePrimitiveEnabled"),
    command(33587, "GeneratePresetSize"),
    reference(33588, "GenPresetDefect", Type::kind14),
    Entry::single(33589, "PresetSizeW", real, millimetres, 200.0, 0.01, 50000.0),
    Entry::single(33590, "PresetSizeH", real, millimetres, 200.0, 0.01, 50000.0),
    command(33591, "EvaluationDeleteAllPrimitives"),
    command(33592, "EvaluationPrimitiveDelete"),
    count(33593, "EvaluationPrimitiveDeleteIndex", 0u, 511u),
    reference(33594, ZENTVQTScanSettings::defectPrimitiveLabelName, Type::kind1, decided),

    // Acceptance thresholds and the defect primitives.
    Entry::single(33595, "AcceptanceThresholdReferenceAmplitude", real, 20, 100.0, 0.0, 100.0),
    Entry::single(33596, "AcceptanceThresholdDeltaAmplitude", real, 10, 0.0, -50.0, 50.0),
    Entry::single(33597, "AcceptanceThresholdReferenceTimeOfFlight", real, millimetres, 0.0, 0.0, 100.0),
    Entry::single(33598, "AcceptanceThresholdDeltaTimeOfFlight", real, millimetres, 0.0, -50.0, 50.0),
    Entry::single(33599, "SNRMultipier", real, 1, 2.5, -20.0, 20.0),
    count(33600, "AcceptanceThresholdMaskStatus", 2u, 2u),
    count(33601, "AcceptanceThresholdMaskColour", 0u, 8u),
    option(33602, "UpdateDefectStats"),
    reference(33603, "ActiveImageScan", Type::kind11),
    reference(33604, "GenRect", Type::kind13),
    // The all-ones marker: no defect is being dropped.
    Entry::single(33605, "ActiveDefectDrop", Type::kind14, 1, noLimit, 0u, noLimit),
    count(33606, "UnitDomain", 0u, 1u),
    count(33607, "NumberOfDefectPrimitives", 0u, 511u),
    count(33608, "EvaluationDefectPrimitiveColourIndex", 0u, 7u),
};

constexpr Run pointValueRun { ZENTVQTScanSettings::firstPointValueIndex, ZENTVQTScanSettings::packedArrayCount, 1 };
constexpr Run characterRun { ZENTVQTScanSettings::firstCharacterIndex, ZENTVQTScanSettings::packedArrayCount, 1 };
constexpr Run thetaRun { ZENTVQTScanSettings::firstThetaIndex, ZENTVQTScanSettings::thetaCount, 1 };

constexpr Entry defectStorageTable[] = {
    Entry::array(Run { ZENTVQTScanSettings::firstTypeIndexIndex, ZENTVQTScanSettings::typeIndexCount, 1 },
        "DefectPrimitiveTypeIndices", s32, 1, -1, -1, 5),
    count(34121, "TotalNumberOfDefectPrimitivePointValues", 0u, 2048u),
    packedArray<PackedField9x7x16>(
        pointValueRun, "DefectPrimitivePointValues", Type::kind2, Numbering(NumberFormat::fourDigits)),
    count(36170, "TotalNumberOfDefectPrimitiveCharacters", 0u, 2048u),
    // Named by their own global index.
    packedArray<PackedField9x7x16u>(characterRun, "DefectPrimitiveCharacters", Type::kind4,
        Numbering::byIndex(characterRun, NumberFormat::fourDigits)),
    packedArray<PackedField9x16>(thetaRun, "DefectPrimitiveThetas", Type::kind3, Numbering(NumberFormat::fourDigits)),
    option(38731, "EnsurePointInteg"),
};

} // namespace

namespace ZENTVQTScanSettings {

std::span<const Entry> viewEntries()
{
    return viewTable;
}

std::array<Entry, 2> panEntries(double spanU, double spanV)
{
    return {
        Entry::single(panUIndex, "PanU", real, metres, 0.0, 0.0, spanU),
        Entry::single(panVIndex, "PanV", real, metres, 0.0, 0.0, spanV),
    };
}

std::span<const Entry> controlEntries()
{
    return controlTable;
}
std::span<const Entry> setEntries()
{
    return setTable;
}
std::span<const Entry> evaluationEntries()
{
    return evaluationTable;
}
std::span<const Entry> defectStorageEntries()
{
    return defectStorageTable;
}

} // namespace ZENTVQTScanSettings

void ZENTVQMasterState::defineTScanSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQTScanSettings::viewEntries());
    // The pan reaches as far as the span the view has now.
    const auto span = [this](std::int32_t index) { return getSetting(index).convert(metres, false).getDouble(); };
    ZENTVQSettingCatalogue::define(*this,
        ZENTVQTScanSettings::panEntries(span(ZENTVQTScanSettings::spanUIndex), span(ZENTVQTScanSettings::spanVIndex)));
    ZENTVQSettingCatalogue::define(*this, ZENTVQTScanSettings::controlEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQTScanSettings::setEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQTScanSettings::evaluationEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQTScanSettings::defectStorageEntries());
}
