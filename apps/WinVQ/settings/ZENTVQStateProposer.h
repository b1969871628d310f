#pragma once

// The proposer part of the state machine's roles (participants, recipients
// and the acquisition board that propose settings): the signal to which a
// sphere connects its negotiator (addProposer). A proposal made during a
// mediation commits with the outermost mediation.

#include "ZENTGroupProposer.h"
#include "ZENTVQSetting.h"

class ZENTVQStateProposer : public ZENTGroupProposer<ZENTVQSetting> { };
