// The catalogue of the colour-map editor entries of the colour-map block,
// copies of Shared settings, laid down last. Its table
// (ZENTVQSettingCatalogue entries) is laid down here with
// ZENTVQSettingCatalogue::define; it holds no entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::defineColourMapEditorSettings() { }
