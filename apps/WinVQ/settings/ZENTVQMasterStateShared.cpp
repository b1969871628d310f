// The catalogue of the shared settings (1-810), the suggest-all flags of
// eleven other states, one more colour-map entry (68033) and the copy of
// Normalise into the B-scan block (2484), laid down with
// ZENTVQSettingCatalogue::define. Entries marked `decided` hold a default or
// bound chosen here because the catalogue's description leaves it open.
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedSettings.h"

#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQSystemINIFile.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using Run = Catalogue::Run;
using Numbering = Catalogue::Numbering;

constexpr Type u32 = Type::unsigned32;
constexpr Type s32 = Type::signed32;
constexpr Type real = Type::real;
constexpr Type flag = Type::boolean;
constexpr auto decided = Catalogue::Origin::decided;
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

// A bool entry: no bounds check applies to bools, and every bool holds
// false and true as its bounds.
constexpr Entry onOff(std::int32_t index, const char* name, std::int32_t unit, bool value,
    Catalogue::Origin origin = Catalogue::Origin::given)
{
    return Entry::single(index, name, flag, unit, value, false, true, origin);
}

// A reference (kind) entry: no object by default, any handle allowed.
constexpr Entry reference(std::int32_t index, const char* name, Type kind)
{
    return Entry::single(index, name, kind, 1, 0u, 0u, noLimit);
}

// A command switch (unit 28), idle at false.
constexpr Entry command(std::int32_t index, const char* name)
{
    return onOff(index, name, 28, false, decided);
}

constexpr Entry fixedTable[] = {
    // Probe, array and acquisition.
    Entry::single(1, "ProbeDelay", u32, 6, 2666u, 0u, 100000u),
    Entry::single(2, "CentreFrequency", real, 4, 5.0, 0.5, 20.0),
    Entry::single(3, "ZeroOffset", s32, 1, 0, -2048, 2047),
    Entry::single(4, "SampleFrequency", real, 4, 100.0, 40.0, 100.0),
    Entry::single(5, "EncoderCalibrationForward", u32, 24, 15778u, 1u, 10000000u),
    Entry::single(6, "EncoderInputNumber", u32, 1, 0u, 0u, 6u),
    Entry::single(7, "SecondEncoderCalibrationForward", u32, 24, 15778u, 1u, 100000000u),
    Entry::single(8, "SecondEncoderInputNumber", u32, 1, 1u, 0u, 6u),
    Entry::single(9, "NumberArrayElementsAbsolute", u32, 34, 64u, 8u, 128u),
    Entry::single(10, "ElementPitchAbsolute", real, 8, 0.8, 0.1, 5.0),
    Entry::single(11, "ApertureButtons", u32, 1, 0u, 0u, 3u),
    onOff(12, "ReverseScanningDirection", 1, false, decided),
    onOff(13, "ReverseSecondEncoderScanningDirection", 1, false, decided),
    onOff(14, "CalibrateEncoder", 1, false, decided),
    onOff(15, "WaterPump", 1, false),
    onOff(16, "OptimiseExcitationPattern", 1, true),
    onOff(17, "WPButtonEnabled", 1, false, decided),
    onOff(18, "FlipArray", 1, false, decided),
    // 19 NormalisationThisLevel: normalisationEntries.
    command(20, "NormalisationReset"),
    onOff(21, "Normalise", 1, false),
    onOff(22, "ReverseScanRender", 1, false, decided),
    onOff(23, "DitchAScanData", 1, false, decided),
    Entry::single(24, "CScanHeight", u32, 27, 56u, 2u, std::uint32_t(15.0 * 1250.0)),
    command(25, "NormalisationSet"),
    reference(26, "NormalisationParameters", Type::kind9),
    Entry::single(27, "ViewIndex", u32, 1, 0u, 0u, 3u),
    Entry::single(28, "AScanIndex", u32, 1, 32u, 0u, 128u),
    onOff(29, "Freeze", 1, false, decided),
    Entry::single(30, "Tarnelevent", u32, 36, 0u, 0u, noLimit),
    Entry::single(31, "ElPchRt", u32, 32, 1u, 1u, 10u),
    Entry::single(32, "FirstTransducerLine", u32, 1, 0u, 0u, 15u),
    Entry::single(33, "Device", s32, 1, 0, 0, 4),
    reference(34, "ConfigIniFile", Type::kind1),
    onOff(35, "LdIni", 1, false, decided),
    onOff(36, "NormalisationScan", 1, false, decided),
    onOff(37, "CropOnStop", 1, false),
    Entry::single(38, "NumberExcitationDivisions", u32, 1, 4u, 1u, 8u),
    command(39, "DIReset"),
    Entry::single(40, "TrailingFlankHoldoff", u32, 6, 0u, 0u, 127u),
    Entry::single(41, "NumberArrayElements", u32, 34, 64u, 1u, 128u),
    // 42-169 Normalisation00 to Normalisation127: normalisationEntries.

    // Gain, range and delays; scan and colour-map state.
    onOff(170, "OnlineState", 1, false),
    Entry::single(171, "ApplicationState", s32, 1, 0, 0, 3),
    Entry::single(172, "Gain", real, 10, 50.0, 0.0, 80.0),
    Entry::single(173, "Range", u32, 6, 1800u, 2u, 32000u),
    Entry::single(174, "DefaultMaterialVelocity", real, 9, 2900.0, 500.0, 15000.0),
    Entry::single(175, "Delay", u32, 6, 0u, 0u, 2097151u),
    Entry::single(176, "Rectification", u32, 1, 0u, 0u, 3u),
    Entry::single(177, "RepetitionRate", u32, 2, 10000u, 500u, 50000u),
    Entry::single(178, "BScanIndex", u32, 44, 0u, 0u, std::uint32_t(15.0 / 0.0001)),
    onOff(179, "VWGActive", 1, false, decided),
    Entry::single(180, "CScanState", s32, 1, 0, 0, 8),
    Entry::single(181, "ColourMapView", u32, 1, 0u, 0u, 5u),
    Entry::single(182, "AutoSetColourMap", s32, 1, -1, -1, 99),
    onOff(183, "ColourMapAutoReset", 1, false),
    Entry::single(184, "CreateHistogram", s32, 1, -1, -1, 99),
    Entry::single(185, "MaxColourMapThresholdMM", real, 8, 100.0, 0.0, std::numeric_limits<double>::max()),
    reference(186, "CMSCP", Type::kind10),
    // 187-780: the colour-map option sets.

    // Events, switches and application controls.
    Entry::single(781, "DelCMap", u32, 36, 0u, 0u, noLimit),
    onOff(782, "ButtonRequestsAbort", 28, false),
    onOff(783, "SharedSuggestAllInProgress", 28, false),
    command(784, "ScheduleReGate"),
    reference(785, "SoftwareGating", Type::kind5),
    Entry::single(786, "LeadInElements", u32, 34, 4u, 0u, 64u),
    Entry::single(787, "LeadOutElements", u32, 34, 3u, 0u, 64u),
    Entry::single(788, "Aperture", u32, 33, 0u, 0u, 3u),
    onOff(789, "BeepAlways", 1, true),
    onOff(790, "AutoSave", 1, false),
    Entry::single(791, "UnitDomain", u32, 1, 0u, 0u, 1u),
    reference(792, "PersistArm", Type::kind1),
    command(793, "QuickNorm"),
    Entry::single(794, "QuickNormDateIndex", u32, 1, 0u, 0u, 7u),
    Entry::single(795, "QuickNormDelay", real, 5, 5.0, 0.5, 30.0),
    command(796, "QuickNormComplete"),
    Entry::single(797, "NormaliseStartElement", u32, 1, 0u, 0u, 128u),
    Entry::single(798, "NormaliseEndElement", u32, 1, 56u, 0u, 128u),
    onOff(799, "NormaliseSubset", 1, false, decided),
    command(800, "Merge"),
    command(801, "ImportNew"),
    command(802, "Export"),
    command(803, "PrintScanToFile"),
    command(804, "PrintScan"),
    command(805, "PrintAllScans"),
    onOff(806, "PrintActualSize", 1, false, decided),
    // A printed scan keeps its proportions unless asked otherwise.
    onOff(807, "PrintAspectRatio", 1, true, decided),
    command(808, "PrintSettings"),
    Entry::single(809, "CMapIndex", u32, 1, 0u, 0u, noLimit, decided),
    reference(810, "LastSettingsFileInfo", Type::kind1),
};

// Entry field of option set `set` (CMOScheme, the low and high thresholds,
// CMOZoom, CMOReversedThreshold, CMOMeanCoord), named by the stem and the
// set number.
constexpr Entry optionSetEntry(std::int32_t set, std::int32_t field)
{
    using ZENTVQSharedSettings::firstOptionSetIndex;
    using ZENTVQSharedSettings::optionSetSize;
    const Run run { firstOptionSetIndex + optionSetSize * set + field, 1, 1 };
    const Numbering number(Catalogue::NumberFormat::twoDigits, set);
    const bool timeOfFlight = ZENTVQSharedSettings::getIsTimeOfFlightSet(set);
    // Thresholds in millimetres for time of flight, in percent of full
    // screen height for amplitude; a relative amplitude reaches twice that.
    const std::int32_t thresholdUnit = timeOfFlight ? 8 : 20;
    const double thresholdBound = timeOfFlight ? 100.0 : 1000.0;
    double high = 100.0;
    if (timeOfFlight) {
        high = 10.0;
    } else if (ZENTVQSharedSettings::getIsRelativeSet(set)) {
        high = 200.0;
    }
    constexpr std::int32_t meanCoordBound = 1 << 30;
    switch (field) {
    case 0:
        return Entry::array(run, "CMOScheme", u32, 1, timeOfFlight ? 2u : 1u, 0u, noLimit, number);
    case 1:
        return Entry::array(run, "CMOLowThreshold", real, thresholdUnit, 0.0, -thresholdBound, thresholdBound, number);
    case 2:
        return Entry::array(
            run, "CMOHighThreshold", real, thresholdUnit, high, -thresholdBound, thresholdBound, number);
    case 3:
        return Entry::array(run, "CMOZoom", real, 18, 1.0, 0.1, 100.0, number);
    case 4:
        return Entry::array(run, "CMOReversedThreshold", flag, 1, false, false, true, number);
    default:
        return Entry::array(run, "CMOMeanCoord", s32, 1, 32768, -meanCoordBound, meanCoordBound, number);
    }
}

template <std::size_t... I> constexpr std::array<Entry, sizeof...(I)> makeOptionSets(std::index_sequence<I...>)
{
    using ZENTVQSharedSettings::optionSetSize;
    return { optionSetEntry(std::int32_t(I / optionSetSize), std::int32_t(I % optionSetSize))... };
}

constexpr auto optionSetTable = makeOptionSets(
    std::make_index_sequence<ZENTVQSharedSettings::optionSetCount * ZENTVQSharedSettings::optionSetSize> {});

constexpr Entry suggestAllFlag(std::int32_t index, const char* name = "SuggestAllInProgress")
{
    return onOff(index, name, 28, false);
}

constexpr Entry otherStateTable[] = {
    suggestAllFlag(2446), // AScan
    Entry::copy(2484, 21), // BScan's Normalise
    suggestAllFlag(2505), // BScan
    suggestAllFlag(2606), // Gates
    suggestAllFlag(9938), // CScan
    suggestAllFlag(23949), // TCG
    suggestAllFlag(24340), // TScan
    suggestAllFlag(68021), // ColourMap
    onOff(68033, "RefreshColourMaps", 28, false, decided), // ColourMap: its name is ours
    suggestAllFlag(69966), // Instance
    suggestAllFlag(70167), // Wizard
    suggestAllFlag(70327, "3DSuggestAllInProgress"), // 3D
    suggestAllFlag(70480), // Evaluation
};

} // namespace

namespace ZENTVQSharedSettings {

std::span<const Entry> fixedEntries()
{
    return fixedTable;
}
std::span<const Entry> optionSetEntries()
{
    return optionSetTable;
}
std::span<const Entry> otherStateEntries()
{
    return otherStateTable;
}

std::array<Entry, 2> normalisationEntries(double level)
{
    return {
        Entry::single(normalisationThisLevelIndex, "NormalisationThisLevel", real, 10, 0.0, -level, level),
        Entry::array(
            Run { firstNormalisationIndex, normalisationCount, 1 }, "Normalisation", real, 10, 0.0, -level, level),
    };
}

double readNormalisationLevel()
{
    double level = defaultNormalisationLevel;
    try {
        ZENTVQSystemINIFile::getInstance()->getDouble(
            ZENTString("SettingNormalisation"), ZENTString("MaximumLevel"), level);
    } catch (ZENTException* e) {
        delete e;
        return defaultNormalisationLevel;
    }
    // A negative level would give the entries a minimum above their
    // maximum, and NaN would accept nothing.
    if (!std::isfinite(level) || level < 0.0) {
        return defaultNormalisationLevel;
    }
    return level;
}

} // namespace ZENTVQSharedSettings

void ZENTVQMasterState::defineSharedSettings()
{
    // Index 1 (ProbeDelay) replaces the master's "First".
    ZENTVQSettingCatalogue::define(*this, ZENTVQSharedSettings::fixedEntries());
    ZENTVQSettingCatalogue::define(
        *this, ZENTVQSharedSettings::normalisationEntries(ZENTVQSharedSettings::readNormalisationLevel()));
    ZENTVQSettingCatalogue::define(*this, ZENTVQSharedSettings::optionSetEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQSharedSettings::otherStateEntries());
}
