/*
 * Measures time as the distance between a stored start count and a fresh reading, scaled to the
 * timer's unit. Construction and reset store the start, and hasElapsed and wait both build on
 * getElapsed. The time stamp is separate: it comes from the system time, not the counter.
 */
#include "ZENTTimerMFC.h"

#include "ZENTString.h"

#include "WinTime.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace {

std::int64_t steadyCount()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// The period is a fraction of a second per count, so its inverse is counts per second:
// 1/1000000000 gives 1000000000.
constexpr std::int64_t steadyFrequency
    = std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num;

} // namespace

ZENTTimerMFC::ZENTTimerMFC(std::int32_t timeUnit)
    : ZENTTimerMFC(timeUnit, &steadyCount, steadyFrequency)
{
}

ZENTTimerMFC::ZENTTimerMFC(std::int32_t timeUnit, Counter counter, std::int64_t frequency)
    : ZENTTimer(timeUnit)
    , m_counter(std::move(counter))
    , m_frequency(frequency)
{
    // An empty counter could not be called, and getElapsed divides by the frequency.
    if (!m_counter || m_frequency <= 0) {
        throw new ZENTExceptionTimerFail;
    }
    m_start = readCounter();
}

std::int64_t ZENTTimerMFC::readCounter() const
{
    return m_counter();
}

void ZENTTimerMFC::reset()
{
    m_start = readCounter();
}

std::int32_t ZENTTimerMFC::getElapsed()
{
    // Unit 0 is milliseconds, 1 microseconds, anything else seconds. With unit 0, 1500000 counts
    // at 1000000000 per second make 1.5, returned as 1.
    const double factor = unit == 0 ? 1000.0 : unit == 1 ? 1000000.0 : 1.0;
    const double elapsed = static_cast<double>(readCounter() - m_start) * factor / static_cast<double>(m_frequency);
    // Truncated toward zero; the low 32 bits, as a signed count.
    const auto whole = static_cast<std::int64_t>(elapsed);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

bool ZENTTimerMFC::hasElapsed(std::int32_t limit)
{
    // Strictly greater: a limit of 5 is not yet passed at 5.
    return getElapsed() > limit;
}

void ZENTTimerMFC::wait(std::int32_t duration)
{
    // Moves the start, so a measurement already under way on this timer is lost.
    reset();
    while (getElapsed() < duration) {
        // Busy: exact short delays matter more than the processor here.
    }
}

void ZENTTimerMFC::getTimeStamp(ZENTString& out, int /*format*/)
{
    // Every format gives the one the program uses (0).
    const outside::win::SystemTime t = outside::win::getSystemTime();
    char text[96];
    // Zero padding keeps the fields at a fixed width: millisecond 7 is written 007.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d.%02d.%02d.%02d.%03d", t.day, t.month, t.year, t.hour, t.minute,
        t.second, t.milliseconds);
    out = text;
}
