#pragma once

// Concurrency policies for the collection templates of zent::system (the
// packet pipe): a threading policy that locks nothing, one over a critical
// section, a manual-reset event, and a signal policy that waits on such an
// event with a time-out.
//
// Unlike the rest of the program, failures of the platform calls here are
// thrown as standard exceptions by value, carrying a text only.
//
// Threads: the policies themselves are safe to call from any thread; what
// they guard is up to their users.

#include "WinEvent.h"
#include "WinOwnerLock.h"

#include <cstdint>

namespace zent::system::concurrency {

// Locks nothing. The last two operations are kept for the policies' common
// shape and do nothing in every policy.
class threading_policy {
public:
    threading_policy() = default;
    virtual ~threading_policy() = default;
    threading_policy(const threading_policy&) = delete;
    threading_policy& operator=(const threading_policy&) = delete;

    virtual void lock() { }
    virtual void unlock() { }
    virtual void reserved_operation_1() { }
    virtual void reserved_operation_2() { }
};

// Locks one critical section (re-entrant).
class multi_threaded_policy : public threading_policy {
public:
    void lock() override;
    void unlock() override;

private:
    outside::win::OwnerLock m_section;
};

// A manual-reset event, not signalled at construction. Throws
// std::runtime_error("Call to Win32 function CreateEvent failed") when the
// event cannot be made.
class manual_reset_event {
public:
    manual_reset_event();
    manual_reset_event(const manual_reset_event&) = delete;
    manual_reset_event& operator=(const manual_reset_event&) = delete;

    outside::win::Event& get() { return *m_event; }

private:
    outside::win::EventHandle m_event;
};

// Signals and clears an event and waits on it for a time-out (milliseconds;
// 0xFFFFFFFF waits without limit, the initial value).
template <typename Event> class event_signalled_policy {
public:
    static constexpr std::uint32_t infinite = 0xFFFFFFFFu;

    // Wait results.
    static constexpr std::int32_t signalled = 0;
    static constexpr std::int32_t abandoned = 1;
    static constexpr std::int32_t timed_out = 2;

    // Throws std::runtime_error("Call to Win32 function SetEvent failed").
    void signal();
    // Throws std::runtime_error("Call to Win32 function ResetEvent failed").
    void reset();
    // 0 signalled, 1 abandoned, 2 timed out.
    std::int32_t wait();
    void setTimeout(std::uint32_t milliseconds) { m_timeout = milliseconds; }
    std::uint32_t getTimeout() const { return m_timeout; }

private:
    Event m_event;
    std::uint32_t m_timeout = infinite;
};

// Throws the policies' standard exception with text.
[[noreturn]] void throwPlatformFailure(const char* text);
// The wait's time-out as the platform layer takes it.
std::int32_t toWaitMilliseconds(std::uint32_t timeout);

template <typename Event> void event_signalled_policy<Event>::signal()
{
    if (!m_event.get().set()) {
        throwPlatformFailure("Call to Win32 function SetEvent failed");
    }
}

template <typename Event> void event_signalled_policy<Event>::reset()
{
    if (!m_event.get().reset()) {
        throwPlatformFailure("Call to Win32 function ResetEvent failed");
    }
}

template <typename Event> std::int32_t event_signalled_policy<Event>::wait()
{
    switch (m_event.get().wait(toWaitMilliseconds(m_timeout))) {
    case outside::win::WaitResult::Signalled:
        return signalled;
    case outside::win::WaitResult::TimedOut:
        return timed_out;
    case outside::win::WaitResult::Failed:
        break;
    }
    throwPlatformFailure("Call to Win32 function WaitForSingleObject failed");
}

} // namespace zent::system::concurrency
