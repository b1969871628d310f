#pragma once

// The exceptions of the participants: a participant that needs its state
// and was not given one. Each is thrown as a heap object, logs its text when
// made, and its text is its class name. They pass out of the mediation to
// whoever proposed.

#include "ZENTException.h"

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateParticapantBScanMissingState, ZENTException, "ZENTExceptionVQStateParticapantBScanMissingState")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateParticapantColourMapMissingState, ZENTException,
    "ZENTExceptionVQStateParticapantColourMapMissingState")
