#pragma once

// The beeper behind "ZENTBeeper", over the stand-in's beep: where there is
// no sound device it returns at once.

#include "ZENTBeeper.h"

class ZENTBeeperMFC : public ZENTBeeper {
public:
    void beep(std::uint32_t frequencyHz, std::uint32_t durationMs) override;
};
