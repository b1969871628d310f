#pragma once

// A test clock for the macro player: ZENTTimer and ZENTSleeper rows whose
// time is a counter that only sleeping moves on. Every sleep is recorded, and
// a test may act at a sleep (register a state, answer a box) through onSleep.
// For tests on one thread.

#include "ZENTSleeper.h"
#include "ZENTString.h"
#include "ZENTTimer.h"

#include <cstdint>
#include <functional>
#include <vector>

class MacroTestClock {
public:
    static std::int64_t& now()
    {
        static std::int64_t value = 0;
        return value;
    }
    static std::vector<std::uint32_t>& sleeps()
    {
        static std::vector<std::uint32_t> list;
        return list;
    }
    static std::function<void(std::uint32_t)>& onSleep()
    {
        static std::function<void(std::uint32_t)> hook;
        return hook;
    }
    static void reset()
    {
        now() = 0;
        sleeps().clear();
        onSleep() = nullptr;
    }
};

class MacroTestSleeper : public ZENTSleeper {
public:
    void sleep(std::uint32_t milliseconds) override
    {
        MacroTestClock::sleeps().push_back(milliseconds);
        MacroTestClock::now() += milliseconds;
        if (MacroTestClock::onSleep()) {
            MacroTestClock::onSleep()(milliseconds);
        }
    }
};

class MacroTestTimer : public ZENTTimer {
public:
    MacroTestTimer()
        : ZENTTimer(0)
        , m_start(MacroTestClock::now())
    {
    }
    void reset() override { m_start = MacroTestClock::now(); }
    bool hasElapsed(std::int32_t limit) override { return getElapsed() > limit; }
    std::int32_t getElapsed() override { return static_cast<std::int32_t>(MacroTestClock::now() - m_start); }
    void getTimeStamp(ZENTString& out, int) override { out = ZENTString("12.12.2026.10.00.00.000"); }
    void wait(std::int32_t duration) override
    {
        reset();
        MacroTestClock::now() += duration;
    }

private:
    std::int64_t m_start;
};
