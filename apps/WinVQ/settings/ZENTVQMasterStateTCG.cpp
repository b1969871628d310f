// The catalogue of the TCG settings (23947-23994), laid down with
// ZENTVQSettingCatalogue::define after the Shared catalogue, whose
// acquisition settings it copies.
#include "ZENTVQMasterState.h"
#include "ZENTVQTCGSettings.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using Run = Catalogue::Run;

constexpr Type u32 = Type::unsigned32;
constexpr Type real = Type::real;

// Each switch built here starts off, so the helper takes no default; the last two arguments are
// the bounds. Unit 28 marks the switches that act as commands, unit 1 a plain state.
constexpr Entry onOff(std::int32_t index, const char* name, std::int32_t unit)
{
    return Entry::single(index, name, Type::boolean, unit, false, false, true);
}

// The second number of a copy is its source, so 23951 takes over Shared entry 172.
// CustomNumberOfPoints starts at its minimum of 1, so an empty curve is out of range.
constexpr Entry fixedTable[] = {
    Entry::copy(23947, 170), // OnlineState
    Entry::copy(23948, 171), // ApplicationState
    // 23949 SuggestAllInProgress: the Shared catalogue.
    Entry::copy(23950, 4), // SampleFrequency
    Entry::copy(23951, 172), // Gain
    onOff(23952, "TriggerPoint", 1),
    Entry::copy(23953, 173), // Range
    Entry::single(23954, "TCGActiveState", u32, 1, 2u, 0u, 3u),
    Entry::single(23955, "LogGradient", real, 11, 1.2, -40.0, 40.0),
    Entry::single(23956, "GradientCoarseFine", u32, 1, 0u, 0u, 1u),
    onOff(23957, "CustomAddPoint", 28),
    onOff(23958, "CustomRemovePoint", 28),
    onOff(23959, "ConvertLogToPoints", 28),
    Entry::single(23960, "ViewIndex", u32, 1, 0u, 0u, 3u),
    Entry::single(23961, "CustomActiveIndex", u32, 1, 0u, 0u, 16u),
    Entry::single(23962, "CustomNumberOfPoints", u32, 1, 1u, 1u, 16u),
};

// The step of 2 leaves a gap after each index for the other run: from a first index f, the depths
// sit at f, f + 2, f + 4.
constexpr Entry pointTable[] = {
    Entry::array(Run { ZENTVQTCGSettings::firstDepthIndex, ZENTVQTCGSettings::pointCount, 2 }, "Depth", real, 7, 0.0,
        0.0, ZENTVQTCGSettings::maximumDepth),
    Entry::array(Run { ZENTVQTCGSettings::firstDeltaGainIndex, ZENTVQTCGSettings::pointCount, 2 }, "Delta Gain", real,
        10, 0.0, -ZENTVQTCGSettings::maximumDeltaGain, ZENTVQTCGSettings::maximumDeltaGain),
};

} // namespace

namespace ZENTVQTCGSettings {

// The span refers to the static table and copies nothing, so it stays valid after the call.
std::span<const Entry> fixedEntries()
{
    return fixedTable;
}
std::span<const Entry> pointEntries()
{
    return pointTable;
}

} // namespace ZENTVQTCGSettings

void ZENTVQMasterState::defineTCGSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQTCGSettings::fixedEntries());
    // The points copy no setting, and the copies above draw only on Shared indices, so neither
    // table needs the other's entries.
    ZENTVQSettingCatalogue::define(*this, ZENTVQTCGSettings::pointEntries());
}
