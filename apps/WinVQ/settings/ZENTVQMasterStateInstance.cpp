// The catalogue of the instance settings (69940-70001; 69990 and 69998 stay
// undefined). Its table (ZENTVQSettingCatalogue entries) is laid down here
// with ZENTVQSettingCatalogue::define; it holds no entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::defineInstanceSettings() { }
