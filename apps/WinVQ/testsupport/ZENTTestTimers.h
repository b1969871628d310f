#pragma once

// Platform fakes for code that runs on window timers, measures time with a
// stop-watch or sleeps, so that its tests decide when time passes:
//
// - ZENTTestTimerFactory ("ZENTTimerFactory"): every factory object serves one
//   process-wide listener table, as the main frame's does; nothing fires on
//   its own. A test fires the listeners by hand (tick) or lets test time run
//   (advance), which fires each listener whenever its period comes round.
// - ZENTTestTimer ("ZENTTimer"): a stop-watch over the process-wide test
//   clock, which stands still until a test sets or advances it. wait moves
//   the clock on by the duration and returns at once.
// - ZENTTestSleeper ("ZENTSleeper"): returns at once and records each
//   duration it was asked for.
//
// addTestTimerRows puts the three rows in front of a registry's own rows (the
// default platform rows of ZENTTestRegistry included), so requests for these
// names get the fakes. resetTestTimers, called by a fixture's SetUp, clears
// the table, the clock and the sleeps.
//
// For tests on one thread: nothing here is locked.

#include "ZENTSleeper.h"
#include "ZENTTimerFactory.h"
#include "ZENTTimerMFC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZENTTestRegistry;
class ZENTTimerListener;

class ZENTTestTimerFactory : public ZENTTimerFactory {
public:
    // A listener added twice stays registered once.
    void addListener(ZENTTimerListener* listener) override;
    void removeListener(ZENTTimerListener* listener) override;
};

class ZENTTestTimer : public ZENTTimerMFC {
public:
    explicit ZENTTestTimer(std::int32_t timeUnit);

    void wait(std::int32_t duration) override;
};

class ZENTTestSleeper : public ZENTSleeper {
public:
    void sleep(std::uint32_t milliseconds) override;
};

namespace WinVQTest {

void addTestTimerRows(ZENTTestRegistry& registry);
void resetTestTimers();

// The test clock, in microseconds since the last reset.
std::int64_t getTestTimeMicroseconds();
void setTestTimeMicroseconds(std::int64_t microseconds);
// Moves the clock on without firing any listener.
void moveTestTime(std::int64_t milliseconds);

// The registered listeners, in the order they were added.
std::vector<ZENTTimerListener*> getTimerListeners();
bool getIsTimerListenerRegistered(const ZENTTimerListener* listener);
// The period the listener gave when it was added; 0 when not registered.
std::uint32_t getTimerListenerPeriod(const ZENTTimerListener* listener);

// Fires every registered listener once, in the order they were added, without
// moving the clock. A listener removed by an earlier one in the same round is
// not fired. Returns how many were fired.
std::size_t tickTimers();
// Fires one listener when it is registered; returns whether it was.
bool tickTimer(ZENTTimerListener* listener);

// Lets milliseconds of test time pass: each listener fires whenever a whole
// period has passed since it was added or last fired, the clock standing at
// that moment; listeners due at the same moment fire in the order they were
// added.
void advanceTimers(std::int64_t milliseconds);

// The durations the sleepers were asked for, oldest first.
std::vector<std::uint32_t> getSleeps();

} // namespace WinVQTest
