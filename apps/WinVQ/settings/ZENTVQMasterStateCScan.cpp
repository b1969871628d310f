// The catalogue of the C-scan settings (2965-9958) and the copies of PanV and
// Zoom into the B-scan block (2488, 2490). Its table (ZENTVQSettingCatalogue
// entries) is laid down here with ZENTVQSettingCatalogue::define; it holds no
// entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::defineCScanSettings() { }
