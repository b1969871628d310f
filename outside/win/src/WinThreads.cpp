/*
 * Starts threads that can be asked to stop, and keeps them in a process-wide list so that they can
 * be joined at exit. Each thread shares a state with its handle and the list: the body's wrapper
 * writes the id and the end flag under the state's mutex, and waiters sleep on its condition
 * variable. Stopping is cooperative, as the body has to watch its stop token. Handles never join;
 * they only observe the end flag.
 */
#include "WinThreads.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace outside::win {

class StartedThreadState {
public:
    std::stop_source stop;
    std::mutex mutex;
    // Signalled twice in a thread's life: when its id is known and when its body has returned.
    std::condition_variable changed;
    std::uint32_t id = 0; // under mutex; set once the thread runs
    bool hasEnded = false; // under mutex
    std::thread thread; // joined by the list only
};

namespace {

// The owner of every started thread. Never destroyed: at exit it stops and
// joins the threads from an exit handler, while the list itself stays valid
// for threads that still call in.
class ThreadList {
public:
    static ThreadList& get()
    {
        static ThreadList* instance = [] {
            auto* list = new ThreadList;
            // Registered once, with the list's creation. The -1 makes the exit wait for each body
            // without limit, so a body that ignores its stop token holds up the exit.
            std::atexit([] { get().stopAndJoin(-1); });
            return list;
        }();
        return *instance;
    }

    // Each start also clears out finished threads. With A ended and B running, adding C leaves B
    // and C in the list and joins A.
    void add(std::shared_ptr<StartedThreadState> state)
    {
        // Collected here so that the joins happen after the list's mutex is released.
        std::vector<std::shared_ptr<StartedThreadState>> ended;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_threads.begin(); it != m_threads.end();) {
                if (isEnded(**it)) {
                    ended.push_back(std::move(*it));
                    it = m_threads.erase(it);
                } else {
                    ++it;
                }
            }
            m_threads.push_back(std::move(state));
        }
        // Their bodies have returned: the joins are short.
        for (auto& done : ended) {
            done->thread.join();
        }
    }

    std::size_t countRunning()
    {
        std::lock_guard lock(m_mutex);
        std::size_t running = 0;
        // Abandoned threads count as well while their bodies run. The list's mutex is taken before
        // a state's, the order to keep elsewhere.
        for (const auto* list : { &m_threads, &m_abandoned }) {
            for (const auto& state : *list) {
                running += isEnded(*state) ? 0 : 1;
            }
        }
        return running;
    }

    // Returns how many threads had not ended in time. A negative wait has no limit.
    std::size_t stopAndJoin(std::int32_t waitMs)
    {
        std::vector<std::shared_ptr<StartedThreadState>> all;
        {
            std::lock_guard lock(m_mutex);
            // Emptying the list under the lock lets the waits below run without it, so a body may
            // still start a thread or ask for the count meanwhile.
            all.swap(m_threads);
        }
        // All are asked before the first wait, so they wind down side by side.
        for (auto& state : all) {
            state->stop.request_stop();
        }
        // One deadline for all: three stubborn threads and a wait of 100 ms take about 100 ms, not
        // 300.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
        const std::thread::id self = std::this_thread::get_id();
        std::vector<std::shared_ptr<StartedThreadState>> kept;
        std::size_t notEnded = 0;
        for (auto& state : all) {
            // A thread that calls this can't wait for itself. It goes back to the list, still
            // joinable, and isn't counted as late.
            if (state->thread.get_id() == self) {
                kept.push_back(std::move(state));
                continue;
            }
            bool ended = false;
            {
                std::unique_lock lock(state->mutex);
                if (waitMs < 0) {
                    state->changed.wait(lock, [&] { return state->hasEnded; });
                    ended = true;
                } else {
                    ended = state->changed.wait_until(lock, deadline, [&] { return state->hasEnded; });
                }
            }
            if (ended) {
                // The flag is set before the wrapper's last notify, so the join is what guarantees
                // that the thread no longer touches the state.
                state->thread.join();
            } else {
                // Its body still reads the state: it stays with the list.
                state->thread.detach();
                kept.push_back(std::move(state));
                ++notEnded;
            }
        }
        std::lock_guard lock(m_mutex);
        for (auto& state : kept) {
            // Only the caller's own thread is still joinable here; the others in kept were
            // detached.
            if (state->thread.joinable()) {
                m_threads.push_back(std::move(state));
            } else {
                m_abandoned.push_back(std::move(state));
            }
        }
        return notEnded;
    }

private:
    static bool isEnded(StartedThreadState& state)
    {
        std::lock_guard lock(state.mutex);
        return state.hasEnded;
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<StartedThreadState>> m_threads;
    // Detached after a bounded stop; kept while their bodies may still run.
    std::vector<std::shared_ptr<StartedThreadState>> m_abandoned;
};

} // namespace

StartedThread::StartedThread(std::shared_ptr<StartedThreadState> state)
    : m_state(std::move(state))
{
}

std::uint32_t StartedThread::getId() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->id;
}

// True once the body has returned; the system thread may still be on its way out.
bool StartedThread::getHasEnded() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->hasEnded;
}

void StartedThread::requestStop()
{
    m_state->stop.request_stop();
}

// Returns whether the body ended in time: 0 only looks, a negative value waits without limit.
bool StartedThread::waitForEnd(std::int32_t waitMs) const
{
    std::unique_lock lock(m_state->mutex);
    if (waitMs < 0) {
        m_state->changed.wait(lock, [this] { return m_state->hasEnded; });
        return true;
    }
    return m_state->changed.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_state->hasEnded; });
}

std::uint32_t getCurrentThreadIdentifier()
{
    return static_cast<std::uint32_t>(::gettid());
}

// Returns null when the system can't create the thread. Otherwise the thread is already running
// and its id is known.
std::shared_ptr<StartedThread> startThread(ThreadBody body)
{
    // The lambda gets a raw pointer: if it held the last reference, the state would destroy its
    // own joinable std::thread from within that thread.
    auto state = std::make_shared<StartedThreadState>();
    try {
        // The thread holds its state only through the list and this lambda.
        state->thread
            = std::thread([raw = state.get(), token = state->stop.get_token(), body = std::move(body)]() mutable {
                  {
                      std::lock_guard lock(raw->mutex);
                      raw->id = getCurrentThreadIdentifier();
                  }
                  raw->changed.notify_all();
                  body(token);
                  {
                      std::lock_guard lock(raw->mutex);
                      raw->hasEnded = true;
                  }
                  raw->changed.notify_all();
              });
    } catch (const std::system_error&) {
        return nullptr;
    }
    {
        // 0 marks an id not yet written, as no Linux thread has that id. Without this wait getId()
        // could return 0 on a fresh handle.
        std::unique_lock lock(state->mutex);
        state->changed.wait(lock, [&] { return state->id != 0; });
    }
    ThreadList::get().add(state);
    return std::make_shared<StartedThread>(std::move(state));
}

std::size_t getRunningStartedThreadCount()
{
    return ThreadList::get().countRunning();
}

std::size_t stopAndJoinStartedThreads(std::int32_t waitMs)
{
    return ThreadList::get().stopAndJoin(waitMs);
}

} // namespace outside::win
