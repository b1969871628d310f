/*
 * Holds the non-template parts of the locking and event policies, including the one place where
 * their exception is thrown.
 */
#include "ZentSystemConcurrency.h"

#include <limits>
#include <stdexcept>

namespace zent::system::concurrency {

void multi_threaded_policy::lock()
{
    m_section.lock(-1);
}

void multi_threaded_policy::unlock()
{
    m_section.unlock();
}

manual_reset_event::manual_reset_event()
    : m_event(outside::win::createEvent(false))
{
    if (!m_event) {
        throwPlatformFailure("Call to Win32 function CreateEvent failed");
    }
}

void throwPlatformFailure(const char* text)
{
    throw std::runtime_error(text);
}

std::int32_t toWaitMilliseconds(std::uint32_t timeout)
{
    constexpr std::uint32_t longest = std::numeric_limits<std::int32_t>::max();
    if (timeout == 0xFFFFFFFFu) {
        return -1;
    }
    // Larger values are capped at 2147483647, since 0x80000000, for one, would turn negative in
    // the cast; 5000 stays 5000.
    return static_cast<std::int32_t>(timeout > longest ? longest : timeout);
}

} // namespace zent::system::concurrency
