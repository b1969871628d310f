// The catalogue of the B-scan settings (2479-2516), but for the entries the
// Shared and C-scan catalogues define there (2484, 2505, 2488 and 2490),
// laid down with ZENTVQSettingCatalogue::define after the Shared catalogue,
// whose settings it copies.
#include "ZENTVQBScanSettings.h"
#include "ZENTVQMasterState.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using Run = Catalogue::Run;

constexpr Type u32 = Type::unsigned32;
constexpr Type real = Type::real;
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

constexpr Entry onOff(std::int32_t index, const char* name, bool value)
{
    return Entry::single(index, name, Type::boolean, 1, value, false, true);
}

constexpr Entry table[] = {
    // OnlineState, ApplicationState, Gain and Range.
    Entry::copies(Run { 2479, 4, 1 }, 170),
    Entry::single(2483, "ViewIndex", u32, 1, 0u, 0u, 3u),
    // 2484 Normalise: the Shared catalogue.
    Entry::copy(2485, 178), // BScanIndex
    Entry::single(2486, "PanU", u32, 6, 0u, 0u, 32000u),
    // A grid index along V, over the C-scan's 15 m at 1250 per metre.
    Entry::single(2487, "PanV", u32, 45, 0u, 0u, 18750u),
    // 2488 PanV: the C-scan catalogue.
    // A 16.16 fixed-point factor: 65536 is 1.0.
    Entry::single(2489, "Zoom", Type::unsigned64, 17, 65536u, 256u, 1048576u),
    // 2490 Zoom: the C-scan catalogue.
    Entry::single(2491, "AspectRatio", u32, 1, 4u, 1u, 256u),
    Entry::single(2492, "VerticalHorizontal", u32, 1, 1u, 0u, 1u),
    onOff(2493, "FlattenInterface", false),
    Entry::single(2494, "BScanViewMode", u32, 1, 2u, 0u, 3u),
    Entry::copy(2495, 181), // ColourMapView
    Entry::copy(2496, 182), // AutoSetColourMap
    Entry::copy(2497, 184), // CreateHistogram
    Entry::copy(2498, 186), // CMSCP
    // Colour-map option set 0 (CMOScheme00 to CMOMeanCoord00).
    Entry::copies(Run { 2499, 6, 1 }, 187),
    // 2505 SuggestAllInProgress: the Shared catalogue.
    Entry::copy(2506, 28), // AScanIndex
    onOff(2507, "LockToTrigger", false),
    Entry::single(2508, "LockToTriggerGateIndex", u32, 1, 0u, 0u, 7u),
    Entry::single(2509, "pLUT", Type::kind12, 1, 0u, 0u, noLimit),
    Entry::single(2510, "FocusDataMinAmp", real, 20, 0.0, 0.0, 100.0),
    Entry::single(2511, "FocusDataMaxAmp", real, 20, 100.0, 0.0, 100.0),
    Entry::single(2512, "FocusDataMinToF", real, 8, 0.0, -100.0, 100.0),
    Entry::single(2513, "FocusDataMaxToF", real, 8, 10.0, -100.0, 100.0),
    onOff(2514, "IsArbitraryMode", false),
    Entry::single(2515, "StartCoord", u32, 1, 0u, 0u, noLimit),
    Entry::single(2516, "EndCoord", u32, 1, noLimit, 0u, noLimit),
};

} // namespace

namespace ZENTVQBScanSettings {

std::span<const Entry> entries()
{
    return table;
}

} // namespace ZENTVQBScanSettings

void ZENTVQMasterState::defineBScanSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQBScanSettings::entries());
}
