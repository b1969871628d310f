#pragma once

// Scripted failures of a stand-in's calls, for tests: the next `times`
// calls of a kind fail (a negative count: every call until cleared).
// Header-only and stateless: each stand-in library keeps one instance of its
// own, so no state is shared between libraries. Thread-safe.

#include <map>
#include <mutex>

namespace outside::display {

template <class Call> class FailureSwitches {
public:
    void failNext(Call call, int times)
    {
        std::lock_guard lock(m_mutex);
        m_pending[call] = times;
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_pending.clear();
    }

    // Whether this call fails; counts it down.
    bool take(Call call)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_pending.find(call);
        if (it == m_pending.end() || it->second == 0) {
            return false;
        }
        if (it->second > 0) {
            --it->second;
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<Call, int> m_pending; // calls left to fail; negative: all
};

} // namespace outside::display
