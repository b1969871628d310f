#pragma once

// Sounds a tone and returns when it has ended; made through the class
// factory ("ZENTBeeper"). Where there is no sound device it returns at once.
// Reports nothing. Any thread may beep.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTBeeper : public ZENTObject {
public:
    virtual void beep(std::uint32_t frequencyHz, std::uint32_t durationMs) = 0;
};
ZENT_CLASS_KEY(ZENTBeeper)
