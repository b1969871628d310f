// The catalogue of the shared settings (1-810), the suggest-all flags of
// eleven other states, one more colour-map entry (68033) and the copy of
// Normalise into the B-scan block (2484). Its table (ZENTVQSettingCatalogue
// entries) is laid down here with ZENTVQSettingCatalogue::define; it holds no
// entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::defineSharedSettings() { }
