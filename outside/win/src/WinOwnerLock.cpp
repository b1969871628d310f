/*
 * A recursive lock that notices when its owner thread has ended without unlocking. The lock keeps
 * the address of the owner's token to tell who holds it, and a weak reference to that token to
 * tell whether the holder still lives.
 */
#include "WinOwnerLock.h"

#include "WinErrors.h"

#include <chrono>

namespace outside::win {
namespace {

// Each thread's liveness token: destroyed when the thread ends, so a lock
// holding a weak reference to it sees that its owner has gone.
std::shared_ptr<void>& threadToken()
{
    thread_local std::shared_ptr<void> token = std::make_shared<char>(0);
    return token;
}

// How often a waiter looks whether the owner thread has ended meanwhile.
constexpr auto abandonPoll = std::chrono::milliseconds(20);

} // namespace

// Call with m_mutex held, as it reads fields that lock and unlock change.
bool OwnerLock::ownerIsGone() const
{
    return m_depth > 0 && m_owner.expired();
}

OwnerLock::LockResult OwnerLock::lock(std::int32_t timeoutMs)
{
    const std::shared_ptr<void>& me = threadToken();
    std::unique_lock guard(m_mutex);
    // A nested lock only deepens the count, whatever the timeout, and needs its own unlock.
    if (m_depth > 0 && m_ownerKey == me.get() && !m_owner.expired()) {
        ++m_depth;
        return LockResult::Acquired;
    }
    const bool forever = timeoutMs < 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    while (m_depth > 0 && !ownerIsGone()) {
        const auto now = std::chrono::steady_clock::now();
        // With a timeout of 0 a held lock returns here at once.
        if (!forever && now >= deadline)
            return LockResult::TimedOut;
        // A thread that ends notifies nobody, so the waiter must wake by itself to look.
        auto until = now + abandonPoll;
        if (!forever && deadline < until)
            until = deadline;
        m_released.wait_until(guard, until);
    }
    // Leaving the loop with the depth still set means that the owner ended; the new owner restarts
    // at depth 1.
    const bool abandoned = m_depth > 0;
    m_owner = me;
    m_ownerKey = me.get();
    m_ownerId = std::this_thread::get_id();
    m_depth = 1;
    return abandoned ? LockResult::Abandoned : LockResult::Acquired;
}

bool OwnerLock::unlock()
{
    const std::shared_ptr<void>& me = threadToken();
    std::unique_lock guard(m_mutex);
    if (m_depth == 0 || m_ownerKey != me.get() || m_owner.expired()) {
        setLastError(error::notOwner);
        return false;
    }
    if (--m_depth == 0) {
        m_owner.reset();
        m_ownerKey = nullptr;
        m_ownerId = std::thread::id();
        guard.unlock();
        m_released.notify_one();
    }
    return true;
}

bool OwnerLock::isHeldByCurrentThread() const
{
    const std::shared_ptr<void>& me = threadToken();
    std::lock_guard guard(m_mutex);
    return m_depth > 0 && m_ownerKey == me.get() && !m_owner.expired();
}

std::uint32_t OwnerLock::getDepth() const
{
    std::lock_guard guard(m_mutex);
    return m_depth;
}

} // namespace outside::win
