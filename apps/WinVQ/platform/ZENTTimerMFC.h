#pragma once

// The stop-watch behind "ZENTTimer", over the steady clock (in place of the
// platform's performance counter). The class factory makes it with unit 0
// (milliseconds).
//
// The counter is injectable, so that tests can read a timer at an exact
// moment: a counter gives counts, frequency gives counts per second.

#include "ZENTTimer.h"

#include <cstdint>
#include <functional>

class ZENTTimerMFC : public ZENTTimer {
public:
    using Counter = std::function<std::int64_t()>;

    explicit ZENTTimerMFC(std::int32_t timeUnit);
    ZENTTimerMFC(std::int32_t timeUnit, Counter counter, std::int64_t frequency);

    void reset() override;
    bool hasElapsed(std::int32_t limit) override;
    std::int32_t getElapsed() override;
    void getTimeStamp(ZENTString& out, int format) override;
    void wait(std::int32_t duration) override;

private:
    std::int64_t readCounter() const;

    Counter m_counter;
    std::int64_t m_frequency;
    std::int64_t m_start = 0;
};
