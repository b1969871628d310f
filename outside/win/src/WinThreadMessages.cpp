/*
 * Gives each thread that asks for one a message queue that other threads can post to by thread id.
 * A post looks the queue up in the registry, appends under the queue's own mutex, then wakes the
 * reader. Reading functions work on the calling thread's queue, which is created on first use and
 * leaves the registry when the thread ends. A quit request is a flag rather than a queued entry,
 * so plain reads deliver it after the posted messages.
 */
#include "WinThreadMessages.h"

#include "WinThreads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace outside::win {
namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<ThreadMessage> messages;
    // The quit flag and its code stand beside the deque, so a second request before delivery just
    // overwrites the code.
    bool quitRequested = false;
    int quitCode = 0;
    // Shared, so that a wake in progress keeps its function alive while the owner installs another
    // one.
    std::shared_ptr<const std::function<void()>> waker;

    // Called after a post, without the mutex.
    void wake()
    {
        // The copy is taken under the mutex but called without it, so the waker may itself use the
        // queue. It runs on the posting thread, not on the queue's owner.
        std::shared_ptr<const std::function<void()>> w;
        {
            std::lock_guard<std::mutex> lock(mutex);
            w = waker;
        }
        posted.notify_all();
        if (w) {
            (*w)();
        }
    }

    bool hasMessage() const { return !messages.empty() || quitRequested; }

    ThreadMessage quitMessage() const
    {
        ThreadMessage quit;
        quit.message = messageQuit;
        quit.wParam = static_cast<std::uintptr_t>(quitCode);
        return quit;
    }

    // The first selected message, posted or the flagged quit; end() when
    // none (the quit is then not selected or not flagged).
    std::deque<ThreadMessage>::iterator findSelected(const MessageSelection& select, bool& quit)
    {
        quit = false;
        for (auto it = messages.begin(); it != messages.end(); ++it) {
            if (select(*it)) {
                return it;
            }
        }
        quit = quitRequested && select(quitMessage());
        return messages.end();
    }

    // Takes or copies the first message; the caller holds the mutex and
    // has seen hasMessage().
    ThreadMessage front(bool remove)
    {
        if (!messages.empty()) {
            ThreadMessage first = messages.front();
            if (remove) {
                messages.pop_front();
            }
            return first;
        }
        // Reached only with the quit flagged, as hasMessage() was true and the deque is empty.
        // Without remove the flag stays, so the next read sees the quit again.
        const ThreadMessage quit = quitMessage();
        if (remove) {
            quitRequested = false;
        }
        return quit;
    }
};

// The queues by thread, kept by the process for as long as it runs.
struct Registry {
    std::mutex mutex;
    std::map<std::uint32_t, std::shared_ptr<Queue>> queues;
};

Registry& registry()
{
    static auto* instance = new Registry; // never destroyed: threads may end after static destruction
    return *instance;
}

// Removes the thread's queue from the registry when the thread ends.
struct QueueHolder {
    std::uint32_t threadId = 0;
    std::shared_ptr<Queue> queue;

    // Posts to this id fail from here on. A poster that already found the queue holds its own
    // reference and can still finish.
    ~QueueHolder()
    {
        if (queue) {
            Registry& r = registry();
            std::lock_guard<std::mutex> lock(r.mutex);
            r.queues.erase(threadId);
        }
    }
};

// Its destructor runs at thread exit, which is what ties the queue to the thread's life.
thread_local QueueHolder t_holder;

Queue& ownQueue()
{
    // Only the owning thread touches t_holder, so this check needs no lock; the registry mutex is
    // taken just for the first call.
    if (!t_holder.queue) {
        auto queue = std::make_shared<Queue>();
        const std::uint32_t id = getCurrentThreadIdentifier();
        {
            Registry& r = registry();
            std::lock_guard<std::mutex> lock(r.mutex);
            r.queues[id] = queue;
        }
        t_holder.threadId = id;
        t_holder.queue = std::move(queue);
    }
    return *t_holder.queue;
}

} // namespace

// A thread has to call this, or another function that reads its queue, before others can post to
// it; until then their posts return false.
std::uint32_t ensureMessageQueue()
{
    ownQueue();
    return t_holder.threadId;
}

bool postThreadMessage(std::uint32_t threadId, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return postWindowMessage(threadId, nullptr, message, wParam, lParam);
}

bool postWindowMessage(
    std::uint32_t threadId, void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::shared_ptr<Queue> queue;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto found = r.queues.find(threadId);
        if (found == r.queues.end()) {
            return false;
        }
        // The shared reference lets the registry mutex go before the queue's is taken, so the two
        // are never held together here.
        queue = found->second;
    }
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->messages.push_back(ThreadMessage { window, message, wParam, lParam });
    }
    queue->wake();
    return true;
}

void postQuitMessage(int exitCode)
{
    Queue& queue = ownQueue();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.quitRequested = true;
        queue.quitCode = exitCode;
    }
    queue.wake();
}

bool peekMessage(ThreadMessage& out, bool remove)
{
    Queue& queue = ownQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (!queue.hasMessage()) {
        return false;
    }
    out = queue.front(remove);
    return true;
}

bool getMessage(ThreadMessage& out)
{
    Queue& queue = ownQueue();
    std::unique_lock<std::mutex> lock(queue.mutex);
    // The predicate covers messages posted before the wait began as well as wake-ups without a
    // message.
    queue.posted.wait(lock, [&queue] { return queue.hasMessage(); });
    out = queue.front(true);
    // False tells a message loop to end; out still holds the quit, with the exit code in wParam.
    return out.message != messageQuit;
}

// Removes nothing. A negative time-out waits without limit, 0 just checks, and false means the
// time ran out.
bool waitMessage(std::int32_t timeoutMs)
{
    Queue& queue = ownQueue();
    std::unique_lock<std::mutex> lock(queue.mutex);
    if (timeoutMs < 0) {
        queue.posted.wait(lock, [&queue] { return queue.hasMessage(); });
        return true;
    }
    return queue.posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&queue] { return queue.hasMessage(); });
}

// The selection runs under the queue's mutex, so it must not call back into this thread's queue
// functions.
bool peekSelectedMessage(ThreadMessage& out, bool remove, const MessageSelection& select)
{
    Queue& queue = ownQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    bool quit = false;
    const auto found = queue.findSelected(select, quit);
    if (found != queue.messages.end()) {
        out = *found;
        if (remove) {
            queue.messages.erase(found);
        }
        return true;
    }
    if (!quit) {
        return false;
    }
    out = queue.quitMessage();
    if (remove) {
        queue.quitRequested = false;
    }
    return true;
}

bool waitSelectedMessage(std::int32_t timeoutMs, const MessageSelection& select)
{
    Queue& queue = ownQueue();
    std::unique_lock<std::mutex> lock(queue.mutex);
    // Evaluated again at each wake-up, since a posted message need not be one that the selection
    // wants.
    const auto selectedWaits = [&queue, &select] {
        bool quit = false;
        return queue.findSelected(select, quit) != queue.messages.end() || quit;
    };
    if (timeoutMs < 0) {
        queue.posted.wait(lock, selectedWaits);
        return true;
    }
    return queue.posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), selectedWaits);
}

void setMessageQueueWaker(std::function<void()> waker)
{
    Queue& queue = ownQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // An empty function is stored as null, because wake() calls whatever pointer it finds and
    // calling an empty std::function throws.
    queue.waker = waker ? std::make_shared<const std::function<void()>>(std::move(waker)) : nullptr;
}

std::size_t getQueuedMessageCount()
{
    Queue& queue = ownQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // A flagged quit counts as one: two posted messages and a quit give 3.
    return queue.messages.size() + (queue.quitRequested ? 1 : 0);
}

} // namespace outside::win
