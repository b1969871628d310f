#pragma once

// Suspends the calling thread; made through the class factory ("ZENTSleeper").

#include "ZENTClassKey.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTSleeper : public ZENTObject {
public:
    virtual void sleep(std::uint32_t milliseconds) = 0;
};
ZENT_CLASS_KEY(ZENTSleeper)
