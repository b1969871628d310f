/*
 * Replaces real time with one process-wide state: a clock in microseconds, a table of listeners
 * and a list of recorded sleeps. Factories edit the table, stop-watches read the clock or push it
 * on, and sleepers add to the list. Listeners fire from tickTimers and tickTimer, which leave
 * clock and due times alone, or from advanceTimers, which moves the clock from one due time to the
 * next. The table holds plain pointers, so a listener has to be removed, or the state reset,
 * before it is destroyed and the timers run again.
 */
#include "ZENTTestTimers.h"

#include "ZENTTestRegistry.h"
#include "ZENTTimerListener.h"

#include <algorithm>

namespace {

struct Registration {
    ZENTTimerListener* listener;
    std::uint32_t period; // milliseconds
    std::int64_t due; // test time in microseconds
};

struct TestTimeState {
    std::int64_t now = 0; // microseconds
    std::vector<Registration> listeners;
    std::vector<std::uint32_t> sleeps;
};

TestTimeState& state()
{
    static TestTimeState s;
    return s;
}

// A period of 0 fires once per millisecond, so that advancing always ends.
std::int64_t periodMicroseconds(std::uint32_t period)
{
    return static_cast<std::int64_t>(std::max<std::uint32_t>(period, 1)) * 1000;
}

std::vector<Registration>::iterator find(const ZENTTimerListener* listener)
{
    auto& list = state().listeners;
    return std::find_if(list.begin(), list.end(), [&](const Registration& r) { return r.listener == listener; });
}

void fire(ZENTTimerListener* listener)
{
    const ZENTTimerEvent event;
    listener->timerFired(event);
}

} // namespace

// The period is read once, here; a listener that later answers getPeriod differently keeps its old
// rhythm. Added at 20 ms with a period of 40, it is first due at 60 ms.
void ZENTTestTimerFactory::addListener(ZENTTimerListener* listener)
{
    if (listener == nullptr || find(listener) != state().listeners.end()) {
        return;
    }
    const std::uint32_t period = listener->getPeriod();
    state().listeners.push_back(Registration { listener, period, state().now + periodMicroseconds(period) });
}

void ZENTTestTimerFactory::removeListener(ZENTTimerListener* listener)
{
    const auto it = find(listener);
    if (it != state().listeners.end()) {
        state().listeners.erase(it);
    }
}

ZENTTestTimer::ZENTTestTimer(std::int32_t timeUnit)
    : ZENTTimerMFC(
        timeUnit, [] { return state().now; }, 1000000)
{
}

// The reset comes first, so the stop-watch afterwards reads just the duration. Unit 0 counts
// milliseconds, 1 microseconds and other values seconds: 40 in unit 0 adds 40000. A negative
// duration adds nothing, and no listener fires.
void ZENTTestTimer::wait(std::int32_t duration)
{
    reset();
    const std::int64_t perUnit = unit == 0 ? 1000 : unit == 1 ? 1 : 1000000;
    state().now += static_cast<std::int64_t>(std::max(duration, 0)) * perUnit;
}

// The clock stands still here, unlike in wait.
void ZENTTestSleeper::sleep(std::uint32_t milliseconds)
{
    state().sleeps.push_back(milliseconds);
}

namespace WinVQTest {

void addTestTimerRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTTimerFactory, ZENTTestTimerFactory>();
    registry.add<ZENTTimer, ZENTTestTimer, 0>();
    registry.add<ZENTSleeper, ZENTTestSleeper>();
    // Rows moved to the front end up in reverse, so the list then begins with ZENTTimerFactory,
    // ZENTTimer, ZENTSleeper.
    for (const char* name : { "ZENTSleeper", "ZENTTimer", "ZENTTimerFactory" }) {
        registry.moveLastRowToFront(name);
    }
}

void resetTestTimers()
{
    state() = TestTimeState {};
}

std::int64_t getTestTimeMicroseconds()
{
    return state().now;
}

void setTestTimeMicroseconds(std::int64_t microseconds)
{
    state().now = microseconds;
}

void moveTestTime(std::int64_t milliseconds)
{
    state().now += milliseconds * 1000;
}

std::vector<ZENTTimerListener*> getTimerListeners()
{
    std::vector<ZENTTimerListener*> list;
    for (const Registration& r : state().listeners) {
        list.push_back(r.listener);
    }
    return list;
}

bool getIsTimerListenerRegistered(const ZENTTimerListener* listener)
{
    return find(listener) != state().listeners.end();
}

// A listener registered with period 0 also gives 0; getIsTimerListenerRegistered tells the two
// cases apart.
std::uint32_t getTimerListenerPeriod(const ZENTTimerListener* listener)
{
    const auto it = find(listener);
    return it == state().listeners.end() ? 0 : it->period;
}

std::size_t tickTimers()
{
    std::size_t fired = 0;
    // Walks a copy, since a firing listener may change the table; one added during the round waits
    // for the next.
    for (ZENTTimerListener* listener : getTimerListeners()) {
        // A listener fired earlier in the round may have removed this one.
        if (tickTimer(listener)) {
            ++fired;
        }
    }
    return fired;
}

bool tickTimer(ZENTTimerListener* listener)
{
    if (!getIsTimerListenerRegistered(listener)) {
        return false;
    }
    fire(listener);
    return true;
}

void advanceTimers(std::int64_t milliseconds)
{
    const std::int64_t end = state().now + milliseconds * 1000;
    for (;;) {
        // The earliest due listener; the first added wins a tie.
        auto& list = state().listeners;
        const auto next = std::min_element(
            list.begin(), list.end(), [](const Registration& a, const Registration& b) { return a.due < b.due; });
        // A listener due exactly at the end still fires.
        if (next == list.end() || next->due > end) {
            break;
        }
        state().now = next->due;
        // The due time moves on before the call, because the listener may remove itself and leave
        // next invalid. The table is searched afresh on the next pass for the same reason.
        next->due += periodMicroseconds(next->period);
        fire(next->listener);
    }
    state().now = end;
}

std::vector<std::uint32_t> getSleeps()
{
    return state().sleeps;
}

} // namespace WinVQTest
