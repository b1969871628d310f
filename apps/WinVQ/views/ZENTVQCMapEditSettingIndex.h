#pragma once

// The global indices of the colour-map editor's settings in the colour-map
// block, which its rules, its controller and its selection use.

#include <cstdint>

namespace ZENTVQCMapEditSettingIndex {

constexpr std::int32_t suggestAllInProgress = 68021; // ColourMap.SuggestAllInProgress
constexpr std::int32_t paletteName = 68034; // ColourMap.PaletteName (text)
constexpr std::int32_t paletteIndex = 68035; // ColourMap.PaletteIndex: the edited map
constexpr std::int32_t mapIndex = 68036; // ColourMap.MapIndex: position in the map selector
constexpr std::int32_t newMapButton = 68037; // ColourMap.New
constexpr std::int32_t copyMapButton = 68038; // ColourMap.Copy
constexpr std::int32_t deleteMapButton = 68039; // ColourMap.Delete
constexpr std::int32_t deletedMap = 68040; // ColourMap.DelCMap
constexpr std::int32_t autoSpreadButton = 68043; // ColourMap.Auto
constexpr std::int32_t timeOfFlight = 68045; // ColourMap.TOF
constexpr std::int32_t amplitude = 68046; // ColourMap.Amp
constexpr std::int32_t scaleStart = 68047; // ColourMap.Start
constexpr std::int32_t scaleEnd = 68048; // ColourMap.End
constexpr std::int32_t blockCount = 68049; // ColourMap.nBlocks
constexpr std::int32_t fixedRange = 68050; // ColourMap.Lock
constexpr std::int32_t editable = 68051; // ColourMap.Editable
constexpr std::int32_t blockSelector = 68052; // ColourMap.BlockNumCtlIdx
constexpr std::int32_t addBlockButton = 68053; // ColourMap.AddBlock
constexpr std::int32_t deleteBlockButton = 68054; // ColourMap.DelBlock
constexpr std::int32_t smooth = 68055; // ColourMap.Smooth
constexpr std::int32_t linkFlag = 68056; // ColourMap.Link
constexpr std::int32_t blockStart = 68057; // ColourMap.BlockStart
constexpr std::int32_t blockEnd = 68058; // ColourMap.BlockEnd
constexpr std::int32_t blockRed = 68059; // ColourMap.BlockRed
constexpr std::int32_t blockGreen = 68060; // ColourMap.BlockGreen
constexpr std::int32_t blockBlue = 68061; // ColourMap.BlockBlue

// The maxima of the two selectors (the block's values come first, then
// their minima, then their maxima).
constexpr std::int32_t mapIndexMaximum = 69320;
constexpr std::int32_t blockSelectorMaximum = 69336;

} // namespace ZENTVQCMapEditSettingIndex
