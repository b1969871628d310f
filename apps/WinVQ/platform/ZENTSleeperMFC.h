#pragma once

// The sleeper behind "ZENTSleeper": suspends the calling thread.

#include "ZENTSleeper.h"

class ZENTSleeperMFC : public ZENTSleeper {
public:
    void sleep(std::uint32_t milliseconds) override;
};
