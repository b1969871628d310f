#pragma once

// A first-in first-out queue that one thread fills and another empties, with
// an event that is signalled exactly while the queue holds something, so the
// consumer can wait for data with a time-out.
//
// Only lock and unlock take the pipe's lock: callers serialise every other
// operation themselves, with the pipe's lock or a lock of their own. The
// consumer waits without holding the pipe's lock. Failures of the event calls
// throw standard exceptions by value (see ZentSystemConcurrency.h); push
// leaves the element in the queue and pop and clear leave it removed when
// that happens.

#include "ZentSystemConcurrency.h"

#include <cstdint>
#include <deque>
#include <queue>

namespace zent::system::collection {

template <typename T, typename ThreadingPolicy, typename SignalPolicy,
    typename Container = std::queue<T, std::deque<T>>>
class pipe : public ThreadingPolicy {
public:
    pipe() = default;
    ~pipe() override = default;

    // Appends a copy, then signals.
    void push(const T& element)
    {
        m_container.push(element);
        m_signal.signal();
    }
    // Removes the oldest element; clears the signal when the pipe is then empty.
    void pop()
    {
        m_container.pop();
        if (m_container.empty()) {
            m_signal.reset();
        }
    }
    // The oldest element; the pipe must not be empty.
    T& front() { return m_container.front(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_container.size()); }
    // Empties the pipe and clears the signal once.
    void clear()
    {
        while (!m_container.empty()) {
            m_container.pop();
        }
        m_signal.reset();
    }
    void setTimeout(std::uint32_t milliseconds) { m_signal.setTimeout(milliseconds); }
    // Waits for the signal for the current time-out: 0 signalled, 1
    // abandoned, 2 timed out.
    std::int32_t wait() { return m_signal.wait(); }

private:
    SignalPolicy m_signal;
    Container m_container;
};

} // namespace zent::system::collection
