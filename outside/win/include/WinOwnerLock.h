#pragma once

// The lock behind the platform twins of the mutex and the critical section:
// a mutex, a condition variable, the owning thread and a depth.
//
// - Re-entrant: the owner may take it again; each lock needs its unlock.
// - lock(ms) waits at most ms milliseconds; -1 (any negative) waits forever,
//   0 only tries.
// - unlock by a thread that does not own it changes nothing and returns false
//   (the platform's "not owner" error is set), so that the twin can turn it
//   into its exception.
// - A lock whose owner thread ended while holding it is abandoned: the next
//   lock takes it (depth 1) and reports Abandoned.
//
// Any thread may call any member. The lock must outlive its users.

#include "WinExport.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace outside::win {

class OUTSIDE_WIN_API OwnerLock {
public:
    enum class LockResult {
        Acquired, // taken (or taken again by its owner)
        Abandoned, // taken from an owner thread that had ended holding it
        TimedOut, // not taken
    };

    OwnerLock() = default;
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    LockResult lock(std::int32_t timeoutMs = -1);
    bool unlock();

    // True when the calling thread holds the lock.
    bool isHeldByCurrentThread() const;
    // How often the owner has taken it (0 when free).
    std::uint32_t getDepth() const;

private:
    bool ownerIsGone() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::weak_ptr<void> m_owner; // the owner thread's liveness token
    const void* m_ownerKey = nullptr;
    std::thread::id m_ownerId;
    std::uint32_t m_depth = 0;
};

} // namespace outside::win
