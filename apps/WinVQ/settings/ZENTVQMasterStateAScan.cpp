// The catalogue of the A-scan settings (2431-2445), laid down with
// ZENTVQSettingCatalogue::define after the Shared catalogue, whose
// acquisition settings it copies.
#include "ZENTVQAScanSettings.h"
#include "ZENTVQMasterState.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;
using Run = Catalogue::Run;

constexpr Entry table[] = {
    // OnlineState, ApplicationState, Gain, Range, DefaultMaterialVelocity,
    // Delay, Rectification and RepetitionRate.
    Entry::copies(Run { 2431, 8, 1 }, 170), Entry::copy(2439, 4), // SampleFrequency
    Entry::copy(2440, 1), // ProbeDelay
    Entry::single(2441, "ViewIndex", Type::unsigned32, 1, 0u, 0u, 3u),
    // The gain step of the A-scan's gain buttons.
    Entry::single(2442, "Step", Type::real, 10, 1.0, 1.0, 14.0), Entry::copy(2443, 28), // AScanIndex
    Entry::copy(2444, 178), // BScanIndex
    Entry::single(2445, "Extrema", Type::boolean, 1, false, false, true),
    // 2446 SuggestAllInProgress: the Shared catalogue.
};

} // namespace

namespace ZENTVQAScanSettings {

std::span<const Entry> entries()
{
    return table;
}

} // namespace ZENTVQAScanSettings

void ZENTVQMasterState::defineAScanSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQAScanSettings::entries());
}
