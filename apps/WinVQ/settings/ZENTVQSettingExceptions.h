#pragma once

// The exceptions of settings and state blocks. Each is thrown as a heap
// object and logs its text when made; the text is the class name, except
// for ZENTExceptionVQSettingMissingSetting, which adds ": " and a detail
// (the index and the full name).

#include "ZENTException.h"

class ZENTString;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSettingInvalidUnit, ZENTException, "ZENTExceptionVQSettingInvalidUnit")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSettingMissingInstanceSpecifier, ZENTException, "ZENTExceptionVQSettingMissingInstanceSpecifier")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSettingMissingState, ZENTException, "ZENTExceptionVQSettingMissingState")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSettingUnsupportedConversion, ZENTException, "ZENTExceptionVQSettingUnsupportedConversion")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSettingStringConversionFailUnsupportedType, ZENTException,
    "ZENTExceptionVQSettingStringConversionFailUnsupportedType")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSettingSetFromStringFailBadString, ZENTException, "ZENTExceptionVQSettingSetFromStringFailBadString")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSettingSetFromStringFailUnsupportedType, ZENTException,
    "ZENTExceptionVQSettingSetFromStringFailUnsupportedType")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateInvalidInternalSetting, ZENTException, "ZENTExceptionVQStateInvalidInternalSetting")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateInvalidFirstLastRange, ZENTException, "ZENTExceptionVQStateInvalidFirstLastRange")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateMissingInstanceSphereIndex, ZENTException, "ZENTExceptionVQStateMissingInstanceSphereIndex")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateMissingMasterState, ZENTException, "ZENTExceptionVQStateMissingMasterState")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateInvalidTempSetting, ZENTException, "ZENTExceptionVQStateInvalidTempSetting")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateMakePrimaryUnitsConsistentInconsistentMinMaxSettingUnits, ZENTException,
    "ZENTExceptionVQStateMakePrimaryUnitsConsistentInconsistentMinMaxSettingUnits")

// No registered state holds an index: "ZENTExceptionVQSettingMissingSetting: "
// followed by the detail.
class ZENTExceptionVQSettingMissingSetting : public ZENTException {
public:
    explicit ZENTExceptionVQSettingMissingSetting(const ZENTString& detail);
};
