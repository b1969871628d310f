#pragma once

// The exceptions of the instance sphere (one scan set-up with its spheres).
// Each has no members and carries its own class name as its text, which the
// base logs. ZENTVQExceptionInstanceSphereUnsupportedSphereIndex is spelt
// with the product abbreviation before "Exception", in its name and its
// text, unlike its siblings; callers and logs know it by that name.

#include "ZENTException.h"

// Init while the instance sphere index is unset.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQInstanceSphereMissingSpecifier, ZENTException, "ZENTExceptionVQInstanceSphereMissingSpecifier")
// An instance mode other than 1 to 4.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQInstanceSphereUnsupportedInstanceMode, ZENTException,
    "ZENTExceptionVQInstanceSphereUnsupportedInstanceMode")
// A live C-scan instance without a board enumerator.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQInstanceSphereMissingBoardEnumerator, ZENTException,
    "ZENTExceptionVQInstanceSphereMissingBoardEnumerator")
// A C-scan instance whose store manager holds no generic data store.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQInstanceSphereMissingCScanData, ZENTException, "ZENTExceptionVQInstanceSphereMissingCScanData")
// A loaded T-scan instance whose store manager holds no universal data store.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQInstanceSphereMissingTScanData, ZENTException, "ZENTExceptionVQInstanceSphereMissingTScanData")
// A sphere kind outside 0 to 10.
ZENT_DECLARE_EXCEPTION(ZENTVQExceptionInstanceSphereUnsupportedSphereIndex, ZENTException,
    "ZENTVQExceptionInstanceSphereUnsupportedSphereIndex")
// A sphere number beyond the kind's sphere count.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQInstanceSphereMissingSphereInstance, ZENTException,
    "ZENTExceptionVQInstanceSphereMissingSphereInstance")
// A setting index in no block of the instance.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex, ZENTException,
    "ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex")
// Mirroring between spheres finds a partner sphere missing.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQInstanceSphereInitSphereMirroringMissingSphere, ZENTException,
    "ZENTExceptionVQInstanceSphereInitSphereMirroringMissingSphere")
// A select setting to propose has a ranged unit.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQInstanceSphereIndexIsNotMessage, ZENTException, "ZENTExceptionVQInstanceSphereIndexIsNotMessage")
// A view button's proposal is refused.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQInstanceSphereBadView, ZENTException, "ZENTExceptionVQInstanceSphereBadView")
// A T-scan parameter record names an unsupported sphere kind.
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQInstanceSphereUnsupportedTScanSubState, ZENTException,
    "ZENTExceptionVQInstanceSphereUnsupportedTScanSubState")
