// The catalogue of the C-scan settings (2965-9958) and the copies of PanV and
// Zoom into the B-scan block (2488, 2490), laid down with
// ZENTVQSettingCatalogue::define. Entries marked `decided` hold a default,
// bound or name chosen here because the catalogue's description leaves it
// open.
#include "ZENTVQCScanSettings.h"
#include "ZENTVQMasterState.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using Run = Catalogue::Run;
using Numbering = Catalogue::Numbering;

constexpr Type u32 = Type::unsigned32;
constexpr Type s32 = Type::signed32;
constexpr Type u64 = Type::unsigned64;
constexpr Type real = Type::real;
constexpr Type flag = Type::boolean;
constexpr auto decided = Catalogue::Origin::decided;
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

// The scan extent: 15 m at 1250 samples per metre, truncated.
constexpr std::uint32_t extentLimit = std::uint32_t(15.0 * 1250.0);
// The finest pitch: 0.1 mm.
constexpr double finestPitch = 0.0001 * 1000.0;

// A bool entry: no bounds check applies to bools, and every bool holds
// false and true as its bounds.
constexpr Entry onOff(std::int32_t index, const char* name, std::int32_t unit, bool value,
    Catalogue::Origin origin = Catalogue::Origin::given)
{
    return Entry::single(index, name, flag, unit, value, false, true, origin);
}

// A bool option the user sets, off unless told otherwise.
constexpr Entry option(std::int32_t index, const char* name)
{
    return onOff(index, name, 1, false, decided);
}

// A command switch (unit 28), idle at false.
constexpr Entry command(std::int32_t index, const char* name)
{
    return onOff(index, name, 28, false, decided);
}

// A reference (kind) entry: no object by default, any handle allowed.
constexpr Entry reference(std::int32_t index, const char* name, Type kind)
{
    return Entry::single(index, name, kind, 1, 0u, 0u, noLimit);
}

// A colour index of the evaluation drawing (eight colours).
constexpr Entry colourIndex(std::int32_t index, const char* name, std::uint32_t value = 0u)
{
    return Entry::single(index, name, u32, 1, value, 0u, 7u, decided);
}

constexpr Entry fixedTable[] = {
    // The scan state machine.
    Entry::copy(2965, 180), // CScanState
    onOff(2966, "StateButton", 28, false), onOff(2967, "PauseButton", 28, false), onOff(2968, "Ready", 28, false),
    Entry::copy(2969, 170), // OnlineState
    Entry::copy(2970, 171), // ApplicationState

    // Extent, pitches and positions.
    Entry::single(2971, "Length", u32, 26, 100u, 13u, extentLimit),
    Entry::single(2972, "Height", u32, 27, 56u, 2u, extentLimit),
    Entry::single(2973, "PitchU", real, 8, 0.8, finestPitch, 30.0), Entry::copy(2974, 31), // ElPchRt
    Entry::copy(2975, 32), // FirstTransducerLine
    onOff(2976, "MaxPeakOverwrite", 1, true), Entry::single(2977, "MaxPeakGateIndex", u32, 1, 1u, 0u, 7u),
    Entry::single(2978, "CrawlerRoute", u32, 1, 0u, 0u, 100u), Entry::single(2979, "ArmPosition", u32, 1, 0u, 0u, 4u),
    Entry::single(2980, "ProbePosition", u32, 1, 0u, 0u, 2u), Entry::single(2981, "PartPosition", u32, 1, 0u, 0u, 8u),
    reference(2982, "CScanPartRegionString", Type::kind1), Entry::copy(2983, 793), // QuickNorm
    Entry::copy(2984, 794), // QuickNormDateIndex
    Entry::copy(2985, 795), // QuickNormDelay
    Entry::copy(2986, 21), // Normalise
    onOff(2987, "MTDirection", 1, true, decided), command(2988, "Merge"), command(2989, "ImportNew"), command(2990, "Export"),
    Entry::single(2991, "PitchV", real, 8, 0.8, finestPitch, 30.0),
    Entry::single(2992, ZENTVQCScanSettings::secondHeightName, u32, 27, 56u, 0u, extentLimit, decided),
    Entry::copy(2993, 33), // Device
    Entry::copy(2994, 35), // LdIni
    option(2995, "HsLdArm"), Entry::copy(2996, 36), // NormalisationScan
    Entry::copy(2997, 37), // CropOnStop
    command(2998, "Load"), Entry::copy(2999, 34), // ConfigIniFile
    Entry::copy(3000, 792), // PersistArm
    command(3001, "NewINI"),

    // The view of the C-scan image.
    Entry::single(3002, "ViewIndex", u32, 1, 0u, 0u, 3u),
    // A 16.16 fixed-point factor (65536 for 1.0), the only 64-bit entry.
    Entry::single(3003, "Zoom", u64, 17, 52428u, 256u, 1048576u), Entry::single(3004, "PanU", real, 7, 0.0, 0.0, 15.0),
    Entry::single(3005, "PanV", real, 7, 0.0, 0.0, 15.0),
    Entry::single(3006, "AspectRatio", real, 18, 1.0, 0.01, 100.0),
    Entry::single(3007, "ScanCurrentView", u32, 1, 0u, 0u, 3u), Entry::copy(3008, 181), // ColourMapView
    Entry::copy(3009, 183), // ColourMapAutoReset
    Entry::copy(3010, 20), // NormalisationReset
    Entry::copy(3011, 178), // BScanIndex
    Entry::copy(3012, 28), // AScanIndex
    command(3013, "FitViewXYFreeAspect"), command(3014, "FitViewXY"), command(3015, "FitViewXYSec"),
    command(3016, "FitViewX"), command(3017, "FitViewY"), command(3018, "FlipU"), command(3019, "FlipV"),
    command(3020, "Rotate180"), Entry::copy(3021, 182), // AutoSetColourMap
    Entry::copy(3022, 184), // CreateHistogram
    Entry::copy(3023, 186), // CMSCP
    // The colour-map option sets 0 to 31 under their Shared names.
    Entry::copies(
        Run { ZENTVQCScanSettings::firstOptionSetCopyIndex,
            ZENTVQCScanSettings::lastOptionSetCopyIndex - ZENTVQCScanSettings::firstOptionSetCopyIndex + 1, 1 },
        187),
    Entry::copy(3216, 782), // ButtonRequestsAbort
    Entry::copy(3217, 26), // NormalisationParameters

    // Focus scan and print.
    // 65555, not 65535, is the bound the program has always used.
    Entry::single(3218, "FocusScanSampleU", u32, 1, 0u, 0u, 65555u),
    Entry::single(3219, "FocusScanSampleV", u32, 1, 0u, 0u, 65555u), command(3220, "PrintToFile"),
    command(3221, "Print"), command(3222, "Print All"), option(3223, "ActualSize"),
    // A printed scan keeps its proportions unless asked otherwise.
    onOff(3224, ZENTVQCScanSettings::keepAspectRatioName, 1, true, decided),
    Entry::single(3225, "RegateCount", u32, 1, 0u, 0u, noLimit), command(3226, "SelectEvaluationSphere"),
    reference(3227, "pLUT", Type::kind12),
    // The focus data ranges as the B-scan has them.
    Entry::single(3228, "FocusDataMinAmp", real, 20, 0.0, 0.0, 100.0, decided),
    Entry::single(3229, "FocusDataMaxAmp", real, 20, 100.0, 0.0, 100.0, decided),
    Entry::single(3230, "FocusDataMinToF", real, 8, 0.0, -100.0, 100.0, decided),
    Entry::single(3231, "FocusDataMaxToF", real, 8, 10.0, -100.0, 100.0, decided),
    reference(3232, "ZoomImageScanControlParameters", Type::kind0),
    Entry::single(3233, "ZoomImageScanControlSideSampleLength", u32, 1, 0u, 0u, 512u),
    reference(3234, "DefectPrimitiveHistogramParameters", Type::kind8),

    // Evaluation.
    onOff(3235, "EvaluationDrawingEnabled", 1, false), onOff(3236, "EvaluationToolTipEnabled", 1, true),
    option(3237, "EvaluationToolTipFloating"), Entry::single(3238, "EvaluationToolTipColourIndex", u32, 1, 5u, 0u, 7u),
    option(3239, "EvaluationCrossHairEnabled"), colourIndex(3240, "EvaluationCrossHairColourIndex"),
    option(3241, "EvaluationVerboseEnabled"), colourIndex(3242, "EvaluationLabelColourIndex"),
    Entry::single(3243, "EvaluationToolTypeIndex", u32, 1, 0u, 0u, 5u),
    reference(3244, "EvaluationSelectedDefectPrimitiveVerboseString", Type::kind1),
    reference(3245, "EvaluationSelectedDefectPrimitiveAnnotationString", Type::kind1),
    option(3246, "EvaluationDeletePrimitiveEnabled"), command(3247, "GeneratePresetSize"),
    reference(3248, "GenPresetDefect", Type::kind14), Entry::single(3249, "PresetSizeW", real, 8, 200.0, 0.01, 50000.0),
    Entry::single(3250, "PresetSizeH", real, 8, 200.0, 0.01, 50000.0), command(3251, "EvaluationDeleteAllPrimitives"),
    command(3252, "EvaluationPrimitiveDelete"),
    Entry::single(3253, "EvaluationPrimitiveDeleteIndex", u32, 1, 0u, 0u, 511u),
    reference(3254, ZENTVQCScanSettings::defectPrimitiveLabelName, Type::kind1),

    // Acceptance thresholds and the defect primitives.
    Entry::single(3255, "AcceptanceThresholdReferenceAmplitude", real, 20, 100.0, 0.0, 100.0),
    Entry::single(3256, "AcceptanceThresholdDeltaAmplitude", real, 10, 0.0, -50.0, 50.0),
    Entry::single(3257, "AcceptanceThresholdReferenceTimeOfFlight", real, 8, 0.0, 0.0, 100.0),
    Entry::single(3258, "AcceptanceThresholdDeltaTimeOfFlight", real, 8, 0.0, -50.0, 50.0),
    Entry::single(3259, "SNRMultipier", real, 1, 2.5, -20.0, 20.0),
    Entry::single(3260, "AcceptanceThresholdMaskStatus", u32, 1, 2u, 0u, 2u),
    Entry::single(3261, "AcceptanceThresholdMaskColour", u32, 1, 0u, 0u, 8u), option(3262, "UpdateDefectStats"),
    reference(3263, "ActiveImageScan", Type::kind11), reference(3264, "GenRect", Type::kind13),
    // The all-ones marker: no defect is being dropped.
    Entry::single(3265, "ActiveDefectDrop", Type::kind14, 1, noLimit, 0u, noLimit),
    Entry::single(3266, "UnitDomain", u32, 1, 0u, 0u, 1u),
    Entry::single(3267, "NumberOfDefectPrimitives", u32, 1, 0u, 0u, 511u),
    colourIndex(3268, "EvaluationDefectPrimitiveColourIndex"),

    // After the defect storage: scan controls and the wizard.
    option(9927, "EnsurePointInteg"), command(9928, "SaveDefPs"),
    Entry::single(9929, "DeactGateIndex", u32, 1, noLimit, 0u, noLimit),
    reference(9930, "CScanGoButtonString", Type::kind1), command(9931, "WizardIsCalib"),
    Entry::single(9932, "WizardCalPointIndex", u32, 1, 0u, 0u, 8u), command(9933, "3DIsTestPart"),
    command(9934, "WaitCursorState"), option(9935, "IsArbitraryMode"),
    Entry::single(9936, "StartCoord", u32, 1, 0u, 0u, noLimit),
    Entry::single(9937, "EndCoord", u32, 1, noLimit, 0u, noLimit),
    // 9938 SuggestAllInProgress: the Shared catalogue.
};

// A packed array of 2048 entries: "none" in every field by default, bounded
// by every field 0 and every field all ones, as the packed record stores them.
template <typename Packed> constexpr Entry packedArray(std::int32_t first, const char* stem, Type kind)
{
    return Entry::array(Run { first, ZENTVQCScanSettings::packedArrayCount, 1 }, stem, kind, 1, Packed {}.toWord(),
        Packed::fromWord(0u).toWord(), Packed::fromWord(noLimit).toWord());
}

constexpr Entry defectStorageTable[] = {
    Entry::array(Run { ZENTVQCScanSettings::firstTypeIndexIndex, ZENTVQCScanSettings::typeIndexCount, 1 },
        "DefectPrimitiveTypeIndices", s32, 1, -1, -1, 5),
    Entry::single(3781, "TotalNumberOfDefectPrimitivePointValues", u32, 1, 0u, 0u, 2048u),
    packedArray<PackedField9x7x16>(
        ZENTVQCScanSettings::firstPointValueIndex, "DefectPrimitivePointValues", Type::kind2),
    Entry::single(5830, "TotalNumberOfDefectPrimitiveCharacters", u32, 1, 0u, 0u, 2048u),
    packedArray<PackedField9x7x16u>(ZENTVQCScanSettings::firstCharacterIndex, "DefectPrimitiveCharacters", Type::kind4),
    packedArray<PackedField9x16>(ZENTVQCScanSettings::firstThetaIndex, "DefectPrimitiveThetas", Type::kind3),
};

// The defaults of one view group; a relative index of 8 means no reference
// gate.
struct ViewGroup {
    std::uint32_t metric; // 0 amplitude, 1 time of flight
    std::uint32_t gate;
    std::uint32_t relativeAmplitude;
    std::uint32_t relativeTimeOfFlight;
    std::uint32_t dimension;
};

constexpr Entry viewEntry(std::int32_t index, const char* name, std::uint32_t value, std::uint32_t maximum)
{
    return Entry::single(index, name, u32, 1, value, 0u, maximum);
}

constexpr ViewGroup view1 { 0, 1, 8, 0, 0 };
constexpr ViewGroup view2 { 0, 2, 8, 0, 0 };
constexpr ViewGroup view3 { 1, 2, 8, 1, 0 };
constexpr ViewGroup view4 { 1, 1, 8, 0, 0 };

// The fourth group's names end in its first index.
constexpr std::int32_t fourthGroupIndex = 9954;

constexpr Entry fourthViewEntry(std::int32_t offset, const char* stem, std::uint32_t value, std::uint32_t maximum)
{
    return Entry::array(Run { fourthGroupIndex + offset, 1, 1 }, stem, u32, 1, value, 0u, maximum,
        Numbering(Catalogue::NumberFormat::twoDigits, fourthGroupIndex));
}

constexpr Entry viewGroupTable[] = {
    viewEntry(9939, "MetricView1", view1.metric, 1u),
    viewEntry(9940, "GateIndexView1", view1.gate, 7u),
    viewEntry(9941, "RelativeAmpIndexView1", view1.relativeAmplitude, 8u),
    viewEntry(9942, "RelativeTofIndexView1", view1.relativeTimeOfFlight, 8u),
    viewEntry(9943, "DimensionView1", view1.dimension, 2u),
    viewEntry(9944, "MetricView2", view2.metric, 1u),
    viewEntry(9945, "GateIndexView2", view2.gate, 7u),
    viewEntry(9946, "RelativeAmpIndexView2", view2.relativeAmplitude, 8u),
    viewEntry(9947, "RelativeTofIndexView2", view2.relativeTimeOfFlight, 8u),
    viewEntry(9948, "DimensionView2", view2.dimension, 2u),
    viewEntry(9949, "MetricView3", view3.metric, 1u),
    viewEntry(9950, "GateIndexView3", view3.gate, 7u),
    viewEntry(9951, "RelativeAmpIndexView3", view3.relativeAmplitude, 8u),
    viewEntry(9952, "RelativeTofIndexView3", view3.relativeTimeOfFlight, 8u),
    viewEntry(9953, "DimensionView3", view3.dimension, 2u),
    fourthViewEntry(1, "Gate", view4.gate, 7u),
    fourthViewEntry(0, "Metric", view4.metric, 1u),
    fourthViewEntry(2, "RelativeAmpIndex", view4.relativeAmplitude, 8u),
    fourthViewEntry(3, "RelativeTofIndex", view4.relativeTimeOfFlight, 8u),
    fourthViewEntry(4, "ViewDimension", view4.dimension, 2u),
};

// The B-scan shows the C-scan's vertical pan and zoom next to its own.
constexpr Entry bScanCopyTable[] = {
    Entry::copy(2490, 3003), // Zoom
    Entry::copy(2488, 3005), // PanV
};

} // namespace

namespace ZENTVQCScanSettings {

std::span<const Entry> fixedEntries()
{
    return fixedTable;
}
std::span<const Entry> defectStorageEntries()
{
    return defectStorageTable;
}
std::span<const Entry> viewGroupEntries()
{
    return viewGroupTable;
}
std::span<const Entry> bScanCopyEntries()
{
    return bScanCopyTable;
}

} // namespace ZENTVQCScanSettings

void ZENTVQMasterState::defineCScanSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQCScanSettings::fixedEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQCScanSettings::defectStorageEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQCScanSettings::viewGroupEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQCScanSettings::bScanCopyEntries());
}
