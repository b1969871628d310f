#pragma once

// The portable handler of a dial's platform window: the class factory maps
// this name to the dial window class. Its step signal carries each change
// of the value, in steps, that a drag makes; the dial connects its stepBy
// to it.
//
// Owned by its dial. User-interface thread.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTControlMessageHandler.h"

#include <cstdint>

class ZENTDialMessageHandler : public ZENTControlMessageHandler {
public:
    Nods<std::int32_t>& getStepSignal() { return m_stepSignal; }

private:
    Nods<std::int32_t> m_stepSignal;
};

ZENT_CLASS_KEY(ZENTDialMessageHandler)
