#pragma once

// The exceptions of the mediation machinery (mediators, negotiators,
// suggesters) and of the state mediator. Each is thrown as a heap object,
// logs its text when made, and its text is its class name.

#include "ZENTException.h"

ZENT_DECLARE_EXCEPTION(ZENTExceptionGroupMediatorInvalidValue, ZENTException, "ZENTExceptionGroupMediatorInvalidValue")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionGroupSuggesterMissingNegotiator, ZENTException, "ZENTExceptionGroupSuggesterMissingNegotiator")
ZENT_DECLARE_EXCEPTION(ZENTExceptionAntePostMediateNotifyMirroringGroupMediatorAnteRecipientAlreadyPresent,
    ZENTException, "ZENTExceptionAntePostMediateNotifyMirroringGroupMediatorAnteRecipientAlreadyPresent")
ZENT_DECLARE_EXCEPTION(ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair, ZENTException,
    "ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateMediatorMissingSphereInstanceIndex, ZENTException,
    "ZENTExceptionVQStateMediatorMissingSphereInstanceIndex")
