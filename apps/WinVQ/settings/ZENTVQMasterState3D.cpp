// The catalogue of the 3D settings (70327-70360). Its table
// (ZENTVQSettingCatalogue entries) is laid down here with
// ZENTVQSettingCatalogue::define; it holds no entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::define3DSettings() { }
