/*
 * A counting semaphore on a mutex and a condition variable, with a process-wide table that finds
 * live semaphores by name. release raises the count up to the maximum and wakes waiters, and wait
 * takes one unit. The table holds only weak references, so it does not keep a semaphore alive.
 */
#include "WinSemaphore.h"

#include "WinErrors.h"

#include <chrono>
#include <map>

namespace outside::win {

namespace {

// The names of live semaphores. An entry whose semaphore is gone is
// replaced or swept when its name is looked up again.
struct NameTable {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Semaphore>> names;
};

NameTable& nameTable()
{
    // Plain data guarded by its own mutex; built without logging or throwing.
    static NameTable table;
    return table;
}

} // namespace

Semaphore::Semaphore(std::int32_t initial, std::int32_t maximum, std::string name)
    : m_maximum(maximum)
    , m_name(std::move(name))
    , m_count(initial)
{
}

bool Semaphore::release(std::int32_t count, std::int32_t* previous)
{
    if (count < 1) {
        setLastError(error::invalidParameter);
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        // Subtracting avoids the overflow that m_count + count could cause. With a maximum of 5
        // and a count of 3, two more fit; three are refused as a whole.
        if (count > m_maximum - m_count) {
            setLastError(error::tooManyPosts);
            return false;
        }
        if (previous != nullptr)
            *previous = m_count;
        m_count += count;
    }
    // One unit serves one waiter. For more, all wake, and those that find the count at 0 wait
    // again.
    if (count == 1)
        m_released.notify_one();
    else
        m_released.notify_all();
    return true;
}

WaitResult Semaphore::wait(std::int32_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto available = [this] { return m_count > 0; };
    if (timeoutMs < 0)
        m_released.wait(lock, available);
    else if (!m_released.wait_for(lock, std::chrono::milliseconds(timeoutMs), available)) {
        setLastError(error::waitTimeout);
        return WaitResult::TimedOut;
    }
    --m_count;
    return WaitResult::Signalled;
}

SemaphoreHandle createSemaphore(std::int32_t initial, std::int32_t maximum, const std::string& name)
{
    if (maximum < 1 || initial < 0 || initial > maximum) {
        setLastError(error::invalidParameter);
        return nullptr;
    }
    if (name.empty())
        return std::make_shared<Semaphore>(initial, maximum, name);

    NameTable& table = nameTable();
    std::lock_guard lock(table.mutex);
    // A new name gets an empty entry, whose lock() gives null just as an expired one does, so both
    // lead to creation. The table stays locked until the entry is filled, so two threads cannot
    // both create the name.
    auto& entry = table.names[name];
    if (SemaphoreHandle existing = entry.lock()) {
        // The existing semaphore keeps its own count and maximum; this code is how the caller
        // tells it from a new one.
        setLastError(error::alreadyExists);
        return existing;
    }
    auto made = std::make_shared<Semaphore>(initial, maximum, name);
    entry = made;
    setLastError(error::success);
    return made;
}

SemaphoreHandle openSemaphore(const std::string& name)
{
    NameTable& table = nameTable();
    std::lock_guard lock(table.mutex);
    const auto found = table.names.find(name);
    if (found != table.names.end()) {
        if (SemaphoreHandle existing = found->second.lock())
            return existing;
        table.names.erase(found);
    }
    setLastError(error::fileNotFound);
    return nullptr;
}

} // namespace outside::win
