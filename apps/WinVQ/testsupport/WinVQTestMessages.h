#pragma once

// Emptying the calling thread's message queue between tests. A message
// that nothing pumped still owns what it carries: an application message
// (and, by its kind, the exception or log entry it holds) belongs to
// whoever takes it off the queue, so it is freed here as the application's
// handler would free it, without acting on it. Other messages carry no
// memory of their own and are dropped.

#include <cstddef>

namespace WinVQTest {

// Takes every message off the calling thread's queue (making the queue when
// the thread has none); how many there were.
std::size_t discardQueuedMessages();

} // namespace WinVQTest
