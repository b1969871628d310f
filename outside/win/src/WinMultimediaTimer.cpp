/*
 * Runs periodic callbacks, each event on a thread of its own, and counts raised timer periods.
 * setTimerEvent starts the thread and files it in TimerTable under a new identifier;
 * killTimerEvent takes it out, asks it to stop and waits for its end. Raised periods are only
 * counted and do not touch the schedule of the events. One mutex guards both maps and the
 * identifier counter.
 */
#include "WinMultimediaTimer.h"

#include "WinThreads.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>

namespace outside::win {
namespace {

constexpr std::uint32_t devicePeriodMin = 1;
constexpr std::uint32_t devicePeriodMax = 1000000;

bool inDeviceRange(std::uint32_t period)
{
    return period >= devicePeriodMin && period <= devicePeriodMax;
}

// The running events and the raised resolutions. Never destroyed: event
// threads may still call in while the process ends.
class TimerTable {
public:
    static TimerTable& get()
    {
        static auto* table = new TimerTable;
        return *table;
    }

    std::mutex mutex;
    std::map<std::uint32_t, std::shared_ptr<StartedThread>> events; // under mutex
    std::map<std::uint32_t, std::uint32_t> raised; // period -> raises not released; under mutex
    std::uint32_t nextId = 1; // under mutex

    // The next identifier that is neither 0 nor in use; under mutex.
    std::uint32_t takeId()
    {
        // Matters once the counter has wrapped past 4294967295: 0 is what setTimerEvent returns on
        // failure, and a long-running event may still hold a low number.
        while (nextId == 0 || events.count(nextId) != 0) {
            ++nextId;
        }
        return nextId++;
    }
};

void runPeriodicEvent(
    std::stop_token token, std::uint32_t delay, TimerEventCallback callback, std::uintptr_t user, std::uint32_t eventId)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(delay);
    // Nobody else takes this mutex; the condition variable merely needs a lock to sleep on.
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    auto next = Clock::now() + period;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            // Only a stop request ends the wait early.
            wakeUp.wait_until(lock, token, next, [] { return false; });
        }
        if (token.stop_requested()) {
            return;
        }
        callback(eventId, user);
        // Steps from the planned time, not from the callback's end, so small delays do not add up.
        // With a period of 10 and a tick due at 100, a callback ending at 104 leaves the next at
        // 110; one ending at 125 moves it to 135, and the missed ticks are dropped.
        next += period;
        const auto now = Clock::now();
        if (next <= now) {
            next = now + period;
        }
    }
}

} // namespace

std::uint32_t getTimerDeviceCaps(TimerCaps* caps)
{
    if (caps == nullptr) {
        return timerNoCanDo;
    }
    caps->periodMin = devicePeriodMin;
    caps->periodMax = devicePeriodMax;
    return timerNoError;
}

std::uint32_t beginTimerPeriod(std::uint32_t period)
{
    if (!inDeviceRange(period)) {
        return timerNoCanDo;
    }
    TimerTable& table = TimerTable::get();
    std::lock_guard lock(table.mutex);
    ++table.raised[period];
    return timerNoError;
}

std::uint32_t endTimerPeriod(std::uint32_t period)
{
    TimerTable& table = TimerTable::get();
    std::lock_guard lock(table.mutex);
    const auto raised = table.raised.find(period);
    if (raised == table.raised.end()) {
        return timerNoCanDo;
    }
    // The entry goes at zero, so one release too many fails with timerNoCanDo.
    if (--raised->second == 0) {
        table.raised.erase(raised);
    }
    return timerNoError;
}

std::uint32_t getRaisedTimerPeriodCount()
{
    TimerTable& table = TimerTable::get();
    std::lock_guard lock(table.mutex);
    std::uint32_t count = 0;
    for (const auto& [period, raises] : table.raised) {
        count += raises;
    }
    return count;
}

std::uint32_t setTimerEvent(std::uint32_t delay, std::uint32_t resolution, TimerEventCallback callback,
    std::uintptr_t user, std::uint32_t flags)
{
    if (callback == nullptr || !inDeviceRange(delay) || resolution > devicePeriodMax || flags != timePeriodic) {
        return 0;
    }
    TimerTable& table = TimerTable::get();
    // Held until the event is in the table, so that a callback that kills
    // its own event always finds it.
    std::lock_guard lock(table.mutex);
    const std::uint32_t eventId = table.takeId();
    auto thread = startThread([delay, callback, user, eventId](std::stop_token token) {
        runPeriodicEvent(std::move(token), delay, callback, user, eventId);
    });
    if (thread == nullptr) {
        return 0;
    }
    table.events.emplace(eventId, std::move(thread));
    return eventId;
}

std::uint32_t killTimerEvent(std::uint32_t eventId)
{
    std::shared_ptr<StartedThread> thread;
    {
        TimerTable& table = TimerTable::get();
        std::lock_guard lock(table.mutex);
        const auto event = table.events.find(eventId);
        if (event == table.events.end()) {
            return timerNoCanDo;
        }
        // Taken out under the lock but waited for outside it: a running callback may itself call
        // functions that lock the table, and waiting with the mutex held would deadlock.
        thread = std::move(event->second);
        table.events.erase(event);
    }
    thread->requestStop();
    // A callback that kills its own event cannot wait for its own thread; the loop sees the stop
    // request once the callback returns.
    if (thread->getId() != getCurrentThreadIdentifier()) {
        // A callback in progress finishes first; none starts after it.
        thread->waitForEnd(-1);
    }
    return timerNoError;
}

std::size_t getTimerEventCount()
{
    TimerTable& table = TimerTable::get();
    std::lock_guard lock(table.mutex);
    return table.events.size();
}

} // namespace outside::win
