#pragma once

// A second registry class, without registrations of its own. It is
// registered in the class table under its own name.

#include "ZENTClassKey.h"
#include "ZENTGlobalClassFactory.h"

class ZENTClassFactoryVQStateParticipant : public ZENTGlobalClassFactory { };
ZENT_CLASS_KEY(ZENTClassFactoryVQStateParticipant)
