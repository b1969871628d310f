#pragma once

// The exceptions of the T-scan sphere and its per-set records. Each is a
// member-less ZENTException whose text is its class name.

#include "ZENTException.h"

// An operation needs the sphere's universal data store and none is set.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanSphereMissingDataStore, ZENTException, "ZENTExceptionVQTScanSphereMissingDataStore")
// The focus gate metric is neither amplitude (0) nor time of flight (1).
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanUnsupportedGateMetric, ZENTException, "ZENTExceptionVQTScanUnsupportedGateMetric")
// A file loaded into the T-scan holds no C-scan.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTScanSphereFileDoesNotContainCScan, ZENTException,
    "ZENTExceptionVQTScanSphereFileDoesNotContainCScan")
// No C-scan set is selected and the T-scan holds none.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQTScanSphereNoValidIndex, ZENTException, "ZENTExceptionVQTScanSphereNoValidIndex")
// A group index beyond the groups, or a member index beyond its group.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanSphereInvalidCScanGroupIndex, ZENTException, "ZENTExceptionVQTScanSphereInvalidCScanGroupIndex")
// A C-scan set index beyond the sets.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanSphereInvalidCScanSetIndex, ZENTException, "ZENTExceptionVQTScanSphereInvalidCScanSetIndex")
// A C-scan set that belongs to no group.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanSphereMissingCScanSetGroup, ZENTException, "ZENTExceptionVQTScanSphereMissingCScanSetGroup")
// A sub-state index of a per-set record other than 0 to 3.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanInvalidSubStateIndex, ZENTException, "ZENTExceptionVQTScanInvalidSubStateIndex")
