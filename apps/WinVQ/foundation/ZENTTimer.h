#pragma once

// A stop-watch, made through the class factory ("ZENTTimer"), which gives it
// unit 0. The unit is a public field an owner may change after creation:
// 0 milliseconds, 1 microseconds, any other value seconds. Elapsed times are
// whole units, truncated, as the low 32 bits of the count (so they wrap after
// about 24.8 days in milliseconds and 35.8 minutes in microseconds).
//
// A timer is used by one thread at a time. A failure of the platform's
// counter throws ZENTExceptionTimerFail.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTString;

class ZENTTimer : public ZENTObject {
public:
    explicit ZENTTimer(std::int32_t timeUnit)
        : unit(timeUnit)
    {
    }

    // Restarts the stop-watch.
    virtual void reset() = 0;
    // True when getElapsed is greater than limit.
    virtual bool hasElapsed(std::int32_t limit) = 0;
    // Units since construction or the last reset.
    virtual std::int32_t getElapsed() = 0;
    // The system clock in UTC; format 0 gives "dd.mm.yyyy.hh.mm.ss.mmm".
    virtual void getTimeStamp(ZENTString& out, int format) = 0;
    // Resets, then occupies the calling thread until duration units have passed.
    virtual void wait(std::int32_t duration) = 0;

    std::int32_t unit;
};
ZENT_CLASS_KEY(ZENTTimer)

ZENT_DECLARE_EXCEPTION(ZENTExceptionTimerFail, ZENTException, "ZENTExceptionTimerFail")
