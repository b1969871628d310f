// The catalogue of the colour-map editor entries of the colour-map block
// (68034-68061), laid down last with ZENTVQSettingCatalogue::define, so that
// the Shared sources of its two copies are defined.
#include "ZENTVQColourMapEditorSettings.h"
#include "ZENTVQMasterState.h"

namespace {

using Catalogue = ZENTVQSettingCatalogue;
using Entry = Catalogue::Entry;
using Type = Catalogue::Type;

constexpr Type u32 = Type::unsigned32;
constexpr Type real = Type::real;
constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

constexpr Entry onOff(std::int32_t index, const char* name, std::int32_t unit, bool value = false)
{
    return Entry::single(index, name, Type::boolean, unit, value, false, true);
}

// A button of the editor (unit 28), idle at false.
constexpr Entry button(std::int32_t index, const char* name)
{
    return onOff(index, name, 28);
}

// A colour channel of the selected block.
constexpr Entry channel(std::int32_t index, const char* name)
{
    return Entry::single(index, name, u32, 1, 0u, 0u, 255u);
}

constexpr double mapRangeLimit = ZENTVQColourMapEditorSettings::mapRangeLimit;
constexpr double blockLimit = 9999.9;

constexpr Entry table[] = {
    Entry::single(68034, "PaletteName", Type::kind1, 1, 0u, 0u, noLimit),
    Entry::single(68035, "PaletteIndex", u32, 1, 0u, 0u, noLimit),
    Entry::single(68036, "MapIndex", u32, 1, 0u, 0u, 1u),
    button(68037, "New"),
    button(68038, "Copy"),
    button(68039, "Delete"),
    Entry::copy(68040, 781), // DelCMap
    Entry::copy(68041, 171), // ApplicationState
    button(68042, "Save"),
    button(68043, "Auto"),
    button(68044, "dB"),
    onOff(68045, "TOF", 1),
    onOff(68046, "Amp", 1),
    Entry::single(68047, "Start", real, 37, 0.0, 0.0, mapRangeLimit),
    Entry::single(68048, "End", real, 37, 1.0, 0.0, mapRangeLimit),
    Entry::single(68049, "nBlocks", u32, 1, 1u, 1u, noLimit),
    onOff(68050, "Lock", 1),
    onOff(68051, "Editable", 1, true),
    Entry::single(68052, "BlockNumCtlIdx", u32, 1, 0u, 0u, 2 * ZENTVQColourMapEditorSettings::blockControlCount),
    button(68053, "AddBlock"),
    button(68054, "DelBlock"),
    onOff(68055, "Smooth", 1),
    onOff(68056, "Link", 1),
    Entry::single(68057, "BlockStart", real, 37, 0.0, 0.0, blockLimit),
    Entry::single(68058, "BlockEnd", real, 37, 0.0, 0.0, blockLimit),
    channel(68059, "BlockRed"),
    channel(68060, "BlockGreen"),
    channel(68061, "BlockBlue"),
};

} // namespace

namespace ZENTVQColourMapEditorSettings {

std::span<const Entry> entries()
{
    return table;
}

} // namespace ZENTVQColourMapEditorSettings

void ZENTVQMasterState::defineColourMapEditorSettings()
{
    ZENTVQSettingCatalogue::define(*this, ZENTVQColourMapEditorSettings::entries());
}
