#pragma once

// The portable handler of a switch's platform window: the class factory
// maps this name to the switch window class. Its state signal carries the
// state each press gives the switch; the switch connects its setState to
// it.
//
// Owned by its switch. User-interface thread.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTControlMessageHandler.h"

class ZENTSwitchMessageHandler : public ZENTControlMessageHandler {
public:
    Nods<bool>& getStateSignal() { return m_stateSignal; }

private:
    Nods<bool> m_stateSignal;
};

ZENT_CLASS_KEY(ZENTSwitchMessageHandler)
