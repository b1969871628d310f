// The catalogue of the A-scan settings (2431-2446). Its table
// (ZENTVQSettingCatalogue entries) is laid down here with
// ZENTVQSettingCatalogue::define; it holds no entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::defineAScanSettings() { }
