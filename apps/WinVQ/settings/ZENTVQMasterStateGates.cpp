// The catalogue of the gates settings (2593-2716), laid down with
// ZENTVQSettingCatalogue::define after the Shared, B-scan and C-scan
// catalogues, whose settings it copies.
#include "ZENTVQGatesSettings.h"
#include "ZENTVQMasterState.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using Run = Catalogue::Run;
using Numbering = Catalogue::Numbering;
using ZENTVQGatesSettings::GateSetting;

constexpr Type u32 = Type::unsigned32;
constexpr Type s32 = Type::signed32;
constexpr Type real = Type::real;
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

// The program's sample limit of 32000 points less 2.
constexpr std::int32_t sampleLimit = 32000 - 2;
// The smallest gate width, in points.
constexpr std::uint32_t minimumWidth = 2;
// In TriggeredByIndex and EndBy, the gates are 0 to 7 and 8 is none.
constexpr std::uint32_t noGate = 8;

constexpr Entry onOff(std::int32_t index, const char* name, std::int32_t unit, bool value)
{
    return Entry::single(index, name, Type::boolean, unit, value, false, true);
}

constexpr Entry generalTable[] = {
    Entry::single(2593, "ActiveIndex", u32, 1, 0u, 0u, 7u),
    Entry::copy(2594, 23), // DitchAScanData
    Entry::copy(2595, 171), // ApplicationState
    onOff(2596, "VWGActive", 1, false),
    onOff(2597, "LockAllVelocityToAScan", 1, true),
    onOff(2598, "EnableAutoSwGate", 1, true),
    onOff(2599, "ZENTVQSIGatesSoftwareGateNow", 28, false),
    Entry::copy(2600, 174), // DefaultMaterialVelocity
    Entry::copy(2601, 4), // SampleFrequency
    Entry::copy(2602, 175), // Delay
    Entry::copy(2603, 176), // Rectification
    Entry::copy(2604, 173), // Range
    Entry::single(2605, "ViewIndex", u32, 1, 0u, 0u, 3u),
    // 2606 SuggestAllInProgress: the Shared catalogue.
    onOff(2607, "ScheduleReGate", 28, false),
    // The gating scheme of the sphere; no object until the gates state
    // makes one.
    Entry::single(2608, "SoftwareGating", Type::kind5, 1, 0u, 0u, noLimit),
    Entry::copy(2609, 2507), // LockToTrigger
    Entry::copy(2610, 2976), // MaxPeakOverwrite
    // All ones: no gate is deactivated.
    Entry::single(2611, "DeactGateIndex", u32, 1, noLimit, 0u, noLimit),
    Entry::single(2612, "RegateCount", u32, 1, 0u, 0u, noLimit),
};

// One setting of gate g, named by its stem and g.
constexpr Entry gateEntry(std::int32_t g, GateSetting setting, const char* stem, Type type, std::int32_t unit,
    Catalogue::Number value, Catalogue::Number minimum, Catalogue::Number maximum)
{
    return Entry::array(Run { ZENTVQGatesSettings::gateSettingIndex(g, setting), 1, 1 }, stem, type, unit, value,
        minimum, maximum, Numbering(Catalogue::NumberFormat::twoDigits, g));
}

constexpr Entry gateEntry(std::int32_t g, GateSetting setting)
{
    const bool interfaceGate = g == 0;
    // A peak selection of the interface gate is fixed at 1.
    const std::uint32_t peak = interfaceGate ? 1u : 0u;
    const std::uint32_t peakMaximum = interfaceGate ? 1u : 15u;
    switch (setting) {
    case GateSetting::isActive:
        return gateEntry(g, setting, "IsActive", Type::boolean, 1, g <= 2, false, true);
    case GateSetting::velocity:
        return gateEntry(g, setting, "Velocity", real, 9, 2900.0, 500.0, 15000.0);
    case GateSetting::triggeredByIndex:
        return gateEntry(g, setting, "TriggeredByIndex", u32, 1, noGate, 0u, noGate);
    case GateSetting::start:
        return gateEntry(g, setting, "Start", u32, 6, std::uint32_t(8 + 128 * g), 0u, std::uint32_t(sampleLimit));
    case GateSetting::width:
        return gateEntry(
            g, setting, "Width", u32, 6, interfaceGate ? 300u : 128u, minimumWidth, std::uint32_t(sampleLimit));
    case GateSetting::threshold:
        return gateEntry(g, setting, "Threshold", real, 21, interfaceGate ? 0.15 : 0.2 + 0.05 * g, 0.0, 1.0);
    case GateSetting::polarity:
        return gateEntry(g, setting, "Polarity", u32, 1, 1u, 0u, 2u);
    case GateSetting::amplitudePeak:
        return gateEntry(g, setting, "AmplitudePeak", u32, 1, peak, peak, peakMaximum);
    case GateSetting::depthPeak:
        return gateEntry(g, setting, "DepthPeak", u32, 1, peak, peak, peakMaximum);
    case GateSetting::depthFeature:
        return gateEntry(g, setting, "DepthFeature", u32, 1, 0u, 0u, interfaceGate ? 0u : 2u);
    case GateSetting::edgeLevel:
        return gateEntry(g, setting, "EdgeLevel", u32, 1, 0u, 0u, 1u);
    case GateSetting::endBy:
        return gateEntry(g, setting, "EndBy", u32, 1, noGate, 0u, noGate);
    case GateSetting::end:
        break;
    }
    return gateEntry(g, GateSetting::end, "End", s32, 39, 0, -sampleLimit, sampleLimit);
}

// The gates one after the other, each setting in offset order.
template <std::size_t... k> constexpr std::array<Entry, sizeof...(k)> makeGateTable(std::index_sequence<k...>)
{
    constexpr auto perGate = std::size_t(ZENTVQGatesSettings::settingsPerGate);
    return { gateEntry(std::int32_t(k / perGate), GateSetting(k % perGate))... };
}

constexpr auto gateTable = makeGateTable(
    std::make_index_sequence<std::size_t(ZENTVQGatesSettings::gateCount* ZENTVQGatesSettings::settingsPerGate)>());

} // namespace

namespace ZENTVQGatesSettings {

std::span<const Entry> generalEntries()
{
    return generalTable;
}
std::span<const Entry> gateEntries()
{
    return gateTable;
}

} // namespace ZENTVQGatesSettings

void ZENTVQMasterState::defineGatesSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQGatesSettings::generalEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQGatesSettings::gateEntries());
}
