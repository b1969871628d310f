// The catalogue of the B-scan settings (2479-2516), but for the entries the
// Shared and C-scan catalogues define there. Its table
// (ZENTVQSettingCatalogue entries) is laid down here with
// ZENTVQSettingCatalogue::define; it holds no entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::defineBScanSettings() { }
