// The catalogue of the colour-map settings (68014-68655). Its table
// (ZENTVQSettingCatalogue entries) is laid down here with
// ZENTVQSettingCatalogue::define; it holds no entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::defineColourMapSettings() { }
