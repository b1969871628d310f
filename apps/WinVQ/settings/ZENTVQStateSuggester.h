#pragma once

// The suggester part of the state machine's roles (states, spheres,
// recipients and participants that suggest settings): the signal to which
// a sphere connects its negotiator. Made empty; its connections go with it.

#include "ZENTGroupSuggester.h"
#include "ZENTVQSetting.h"

class ZENTVQStateSuggester : public ZENTGroupSuggester<ZENTVQSetting> { };
