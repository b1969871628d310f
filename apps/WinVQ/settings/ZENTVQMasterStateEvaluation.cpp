// The catalogue of the evaluation settings (70429-70479), laid down with
// ZENTVQSettingCatalogue::define after the Shared catalogue, whose
// application state it copies.
#include "ZENTVQEvaluationSettings.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSettingCatalogueForms.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using ZENTVQSettingCatalogueForms::command;
using ZENTVQSettingCatalogueForms::onOff;
using ZENTVQSettingCatalogueForms::reference;

// The literals in a row follow its type: u32 rows pass unsigned values such as 0u, real rows pass
// doubles such as 0.01. Keep the two in step when changing a row's type.
constexpr Type u32 = Type::unsigned32;
constexpr Type real = Type::real;
// All 32 bits set, 4294967295. As a maximum it excludes no 32-bit unsigned value; ActiveDefectDrop
// also takes it as its default, so there the default equals the upper bound.
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

// Builds an unsigned setting of unit 1 whose range starts at 0, so maximum is the last valid value
// and not a count: ToolTypeIndex with maximum 6 accepts 0 to 6, seven values. The default has to
// lie within that range, and may sit on its end, as AcceptanceThresholdMaskStatus does with 2 of
// 2.
constexpr Entry choice(std::int32_t index, const char* name, std::uint32_t value, std::uint32_t maximum)
{
    return Entry::single(index, name, u32, 1, value, 0u, maximum);
}

// A colour index of the evaluation drawing (eight colours).
constexpr Entry colourIndex(std::int32_t index, const char* name, std::uint32_t value)
{
    // Going through choice gives the lower bound 0 and unit 1, so with 7 as the last index a
    // caller picks only the default.
    return choice(index, name, value, 7u);
}

// Each row carries its own index, so its number does not depend on its position; the rows still
// run from 70429 to 70479 without a gap, which makes a missing or doubled number easy to spot.
// Being constexpr, the table is built at compile time and needs no start-up code. The row for
// 70448 takes its definition from setting 171, so it has no name, default or bounds here.
constexpr Entry table[] = {
    // The evaluation view.
    onOff(70429, "DrawingEnabled", 1, false), onOff(70430, "ToolTipEnabled", 1, true),
    onOff(70431, "ToolTipFloating", 1, true), colourIndex(70432, "ToolTipColourIndex", 5u),
    onOff(70433, "CrossHairEnabled", 1, false), colourIndex(70434, "CrossHairColourIndex", 0u),
    choice(70435, "ToolTypeIndex", 0u, 6u), onOff(70436, "EvaluationVerboseEnabled", 1, true),
    choice(70437, "CScanNamePosition", 0u, 2u), colourIndex(70438, "LabelColourIndex", 5u),

    // The defect primitives.
    reference(70439, "SelectedDefectPrimitiveVerboseString", Type::kind1),
    reference(70440, "SelectedDefectPrimitiveAnnotationString", Type::kind1),
    onOff(70441, "DeletePrimitiveEnabled", 1, false), command(70442, "EvaluationPrimitiveDelete"),
    choice(70443, "EvaluationPrimitiveDeleteIndex", 0u, 511u), command(70444, "DeleteAllPrimitives"),
    reference(70445, "ZoomImageScanControlParameters", Type::kind0),
    choice(70446, "ZoomImageScanControlSideSampleLength", 0u, 512u),
    colourIndex(70447, "DefectPrimitiveColourIndex", 0u), Entry::copy(70448, 171), // ApplicationState
    command(70449, "GeneratePresetSize"), reference(70450, "GenPresetDefect", Type::kind14),
    Entry::single(70451, "PresetSizeW", real, 8, 200.0, 0.01, 50000.0),
    Entry::single(70452, "PresetSizeH", real, 8, 200.0, 0.01, 50000.0), choice(70453, "AreaCalcType", 0u, 1u),
    choice(70454, "ViewIndex", 0u, 3u), reference(70455, "DefectPrimitiveHistogramParameters", Type::kind8),
    reference(70456, "EvaluationSelectedDefectPrimitiveAnnotationString", Type::kind1),

    // Acceptance thresholds.
    Entry::single(70457, "AcceptanceThresholdReferenceAmplitude", real, 20, 100.0, 0.0, 100.0),
    Entry::single(70458, "AcceptanceThresholdDeltaAmplitude", real, 10, 0.0, -50.0, 50.0),
    Entry::single(70459, "AcceptanceThresholdReferenceTimeOfFlight", real, 8, 0.0, 0.0, 100.0),
    Entry::single(70460, "AcceptanceThresholdDeltaTimeOfFlight", real, 8, 0.0, -50.0, 50.0),
    choice(70461, "AcceptanceThresholdMaskStatus", 2u, 2u), choice(70462, "AcceptanceThresholdMaskColour", 0u, 8u),
    // The name keeps the program's spelling.
    Entry::single(70463, "SNRMultipier", real, 1, 2.5, -20.0, 20.0), onOff(70464, "UpdateDefectStats", 1, false),
    command(70465, "SaveCSV"), reference(70466, "ActiveImageScan", Type::kind11),

    // Defect rectangles and area statistics.
    command(70467, "GenerateMinDefectRects"), onOff(70468, "GenerateAllDefectRects", 1, true),
    reference(70469, "GenRect", Type::kind13), Entry::single(70470, "DefectSepScalar", real, 1, 3.0, 0.01, 100.0),
    Entry::single(70471, "MinDefectLength", real, 8, 6.0, 1.0, 100.0),
    Entry::single(70472, "MaxDefectLength", real, 8, 15.0, 1.0, 1000.0),
    Entry::single(70473, "MaxDefectArea", real, 43, 100.0, 1.0, 10000.0),
    // The all-ones marker: no defect is being dropped.
    Entry::single(70474, "ActiveDefectDrop", Type::kind14, 1, noLimit, 0u, noLimit),
    reference(70475, "ActiveAreaStatsString", Type::kind1),
    Entry::single(70476, "DefectAreaThreshold", real, 20, 50.0, 0.0, 100.0), onOff(70477, "Snap", 1, false),
    command(70478, "SaveDefectScan"), command(70479, "SaveDefPs"),
    // 70480 SuggestAllInProgress: the Shared catalogue.
};

} // namespace

namespace ZENTVQEvaluationSettings {

// Gives a view of the table, not a copy. The table has static storage, so the span stays valid for
// the whole run, and its length follows from the array when rows are added or removed.
std::span<const Entry> entries()
{
    return table;
}

} // namespace ZENTVQEvaluationSettings

// Lays down the same rows that entries() hands to other callers, so a change to the table reaches
// both. Setting 171 must already exist when this runs, because 70448 copies it.
void ZENTVQMasterState::defineEvaluationSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQEvaluationSettings::entries());
}
