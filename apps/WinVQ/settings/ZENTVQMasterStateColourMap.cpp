// The catalogue of the colour-map settings (68014-68032 and 68062-68655),
// laid down with ZENTVQSettingCatalogue::define after the Shared catalogue,
// whose colour-map settings it copies.
#include "ZENTVQColourMapSettings.h"
#include "ZENTVQMasterState.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using Run = Catalogue::Run;

constexpr Type u32 = Type::unsigned32;
constexpr Type real = Type::real;
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

// A reference (kind) entry: no object by default, any handle allowed.
constexpr Entry reference(std::int32_t index, const char* name, Type kind)
{
    return Entry::single(index, name, kind, 1, 0u, 0u, noLimit);
}

constexpr Entry fixedTable[] = {
    Entry::single(68014, "ActiveIndex", u32, 1, 0u, 0u, 99u), Entry::copy(68015, 181), // ColourMapView
    Entry::copy(68016, 182), // AutoSetColourMap
    Entry::copy(68017, 171), // ApplicationState
    Entry::copy(68018, 184), // CreateHistogram
    Entry::single(68019, "AutoSetButton", Type::boolean, 28, false, false, true),
    Entry::single(68020, "Pan", real, 40, 50.0, -10000.0, 10000.0),
    // 68021 SuggestAllInProgress: the Shared catalogue.
    Entry::single(68022, "CMSchemeIdx", u32, 1, 0u, 0u, 1u), Entry::copy(68023, 781), // DelCMap
    Entry::copy(68024, 186), // CMSCP
    Entry::single(68025, "ViewIndex", u32, 1, 0u, 0u, 3u), reference(68026, "pLUT", Type::kind12),
    Entry::single(68027, "FocusDataMinAmp", real, 20, 0.0, 0.0, 100.0),
    Entry::single(68028, "FocusDataMaxAmp", real, 20, 100.0, 0.0, 100.0),
    Entry::single(68029, "FocusDataMinToF", real, 8, 0.0, -100.0, 100.0),
    Entry::single(68030, "FocusDataMaxToF", real, 8, 10.0, -100.0, 100.0),
    reference(68031, "ZoomImageScanControlParameters", Type::kind0),
    Entry::single(68032, "ZoomImageScanControlSideSampleLength", u32, 1, 0u, 0u, 512u),
    // 68033: the Shared catalogue; 68034-68061: the colour-map editor's.
};

constexpr Entry optionSetTable[] = {
    Entry::copies(Run { ZENTVQColourMapSettings::firstOptionSetIndex,
                      ZENTVQColourMapSettings::optionSetCount* ZENTVQColourMapSettings::settingsPerOptionSet, 1 },
        ZENTVQColourMapSettings::firstSharedOptionSetIndex),
};

} // namespace

namespace ZENTVQColourMapSettings {

std::span<const Entry> fixedEntries()
{
    return fixedTable;
}
std::span<const Entry> optionSetEntries()
{
    return optionSetTable;
}

} // namespace ZENTVQColourMapSettings

void ZENTVQMasterState::defineColourMapSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQColourMapSettings::fixedEntries());
    ZENTVQSettingCatalogue::define(*this, ZENTVQColourMapSettings::optionSetEntries());
}
