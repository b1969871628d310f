// The catalogue of the evaluation settings (70429-70480). Its table
// (ZENTVQSettingCatalogue entries) is laid down here with
// ZENTVQSettingCatalogue::define; it holds no entries yet.
#include "ZENTVQMasterState.h"

void ZENTVQMasterState::defineEvaluationSettings() { }
