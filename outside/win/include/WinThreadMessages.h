#pragma once

// The message queue of a thread, as the platform keeps one: any thread posts
// to a thread by its identifier; the owning thread looks at its queue, takes
// messages one at a time, or waits for one.
//
// - A thread's queue is made the first time that thread calls one of the
//   queue functions (peek, get, wait, quit, ensure); posting to a thread
//   that has no queue fails. The queue goes when its thread ends, with the
//   messages still in it (their parameters are not freed: whoever posts a
//   pointer relies on the receiver to take it).
// - Messages keep posting order. A message carries a window (null for a
//   thread message), a number and two pointer-sized parameters: the window
//   layer (outside/mfc) carries its window messages on the same queue, so a
//   thread has one queue and one loop for both.
// - The quit message (messageQuit) can be posted like any other message, or
//   requested with postQuitMessage, which sets the queue's quit flag: the
//   flagged quit is delivered once nothing posted is waiting.
//
// Any thread may post; peek, get and wait work on the calling thread's own
// queue.

#include "WinExport.h"

#include <cstdint>
#include <functional>

namespace outside::win {

inline constexpr std::uint32_t messageQuit = 0x0012;

struct ThreadMessage {
    void* window = nullptr;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Makes sure the calling thread has a queue; returns its identifier.
OUTSIDE_WIN_API std::uint32_t ensureMessageQueue();

// Appends a message to the queue of the thread with that identifier; false
// when that thread has no queue (never made one, or has ended).
OUTSIDE_WIN_API bool postThreadMessage(
    std::uint32_t threadId, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Appends a window message to the queue of the thread with that
// identifier: as postThreadMessage, with the window field set (the window
// layer names its windows by handle values; the queue does not look at it).
OUTSIDE_WIN_API bool postWindowMessage(
    std::uint32_t threadId, void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Sets the calling thread's quit flag with the exit code (wParam of the quit
// message).
OUTSIDE_WIN_API void postQuitMessage(int exitCode);

// Looks at the calling thread's queue: false when nothing waits; otherwise
// the first message in out, taken off the queue when remove is true.
OUTSIDE_WIN_API bool peekMessage(ThreadMessage& out, bool remove);

// Takes the first message, waiting for one; false when it is the quit
// message (which is still given in out).
OUTSIDE_WIN_API bool getMessage(ThreadMessage& out);

// Waits up to timeoutMs milliseconds (-1: without limit) for a message on
// the calling thread's queue; true when one waits.
OUTSIDE_WIN_API bool waitMessage(std::int32_t timeoutMs);

// Which messages a selective look takes; called with the queue's lock held,
// so it must not use the queue itself.
using MessageSelection = std::function<bool(const ThreadMessage&)>;

// As peekMessage, among the selected messages only: the first selected one
// in posting order (the flagged quit when nothing posted is selected and the
// quit is); the others stay queued in their order. A modal loop leaves
// thread messages for the main loop this way.
OUTSIDE_WIN_API bool peekSelectedMessage(ThreadMessage& out, bool remove, const MessageSelection& select);

// As waitMessage, for a selected message.
OUTSIDE_WIN_API bool waitSelectedMessage(std::int32_t timeoutMs, const MessageSelection& select);

// A thread that waits for other events besides its queue (a native event
// loop) installs a wake-up for its queue: it is called after each message
// posted to the queue, on the posting thread with no lock held, and after
// the quit flag is set. An empty one removes it. It must be safe from any
// thread.
OUTSIDE_WIN_API void setMessageQueueWaker(std::function<void()> waker);

// How many messages wait on the calling thread's queue (a flagged quit
// counts as one).
OUTSIDE_WIN_API std::size_t getQueuedMessageCount();

} // namespace outside::win
