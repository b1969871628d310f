/*
 * Checks the message queues that belong to single threads. A thread gets its queue from
 * ensureMessageQueue, others post to it by thread identifier, and the owner looks with
 * peekMessage, takes with getMessage or sleeps in waitMessage. Tests running on the same thread
 * share that thread's queue, so those that read it first call drain. The selective calls work on
 * the same queue but see only the messages a predicate accepts.
 */
#include "WinThreadMessages.h"
#include "WinThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace outside::win;

// Empties the calling thread's queue, quit flag included.
void drain()
{
    ThreadMessage m;
    // A peek that takes also uses up a flagged quit, so the loop comes to an end.
    while (peekMessage(m, true)) { }
}

TEST(WinThreadMessages, PostingToAThreadWithoutAQueueFails)
{
    std::atomic<std::uint32_t> id { 0 };
    // The thread ends without asking for a queue. Its identifier alone is not enough to post to.
    std::thread([&id] { id = getCurrentThreadIdentifier(); }).join();
    EXPECT_FALSE(postThreadMessage(id, 0x700, 0, 1));

    // A queue that has gone with its thread refuses too.
    std::thread([&id] { id = ensureMessageQueue(); }).join();
    EXPECT_FALSE(postThreadMessage(id, 0x700, 0, 1));
}

TEST(WinThreadMessages, PeekLooksWithoutTakingAndKeepsPostingOrder)
{
    const std::uint32_t self = ensureMessageQueue();
    drain();
    ThreadMessage m;
    // A peek on an empty queue returns at once instead of waiting.
    EXPECT_FALSE(peekMessage(m, false));
    ASSERT_TRUE(postThreadMessage(self, 0x700, 5, 11));
    ASSERT_TRUE(postThreadMessage(self, 0x701, 6, -12));
    EXPECT_EQ(getQueuedMessageCount(), 2u);

    // Peeking without taking leaves the count at 2, so the next peek sees the same message again.
    ASSERT_TRUE(peekMessage(m, false));
    EXPECT_EQ(m.message, 0x700u);
    EXPECT_EQ(getQueuedMessageCount(), 2u);

    ASSERT_TRUE(peekMessage(m, true));
    EXPECT_EQ(m.message, 0x700u);
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_EQ(m.lParam, 11);
    // A message posted to a thread carries no window.
    EXPECT_EQ(m.window, nullptr);
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, 0x701u);
    EXPECT_EQ(m.lParam, -12);
    EXPECT_FALSE(peekMessage(m, false));
}

TEST(WinThreadMessages, AFlaggedQuitComesAfterWhatWasPostedAndOnlyOnce)
{
    const std::uint32_t self = ensureMessageQueue();
    drain();
    // The quit is only a flag and takes no place in the queue. That is why the message posted
    // after it still comes out first.
    postQuitMessage(3);
    ASSERT_TRUE(postThreadMessage(self, 0x700, 0, 0));
    ThreadMessage m;
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, 0x700u);
    // getMessage answers false for a quit but still fills in the message, with the exit code 3 in
    // wParam.
    EXPECT_FALSE(getMessage(m));
    EXPECT_EQ(m.message, messageQuit);
    EXPECT_EQ(m.wParam, 3u);
    // Delivering the quit cleared the flag, so neither a peek nor a wait finds it again.
    EXPECT_FALSE(peekMessage(m, false));
    EXPECT_FALSE(waitMessage(0));
}

TEST(WinThreadMessages, APostedQuitEndsGetMessage)
{
    const std::uint32_t self = ensureMessageQueue();
    drain();
    // A quit posted like an ordinary message ends getMessage in the same way as a flagged one.
    ASSERT_TRUE(postThreadMessage(self, messageQuit, 0, 0));
    ThreadMessage m;
    EXPECT_FALSE(getMessage(m));
    EXPECT_EQ(m.message, messageQuit);
}

TEST(WinThreadMessages, MessagesFromSeveralThreadsArriveWholeAndInEachSendersOrder)
{
    const std::uint32_t self = ensureMessageQueue();
    drain();
    constexpr int senders = 4;
    constexpr int perSender = 500;
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s) {
        threads.emplace_back([self, s] {
            for (int i = 0; i < perSender; ++i) {
                // wParam names the sender and lParam numbers its messages from 0, which lets the
                // receiver check each sender's order by itself.
                ASSERT_TRUE(postThreadMessage(self, 0x700, static_cast<std::uintptr_t>(s), i));
            }
        });
    }
    std::vector<int> next(senders, 0);
    ThreadMessage m;
    // The loop takes exactly 4 * 500 = 2000 messages. How the senders mix is left open; only the
    // order within one sender is checked.
    for (int received = 0; received < senders * perSender; ++received) {
        ASSERT_TRUE(getMessage(m));
        // Checked before wParam is used as an index, since a garbled message could point outside
        // the vector.
        ASSERT_LT(m.wParam, static_cast<std::uintptr_t>(senders));
        EXPECT_EQ(m.lParam, next[m.wParam]);
        ++next[m.wParam];
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_FALSE(peekMessage(m, false));
}

TEST(WinThreadMessages, WaitReturnsWhenAnotherThreadPosts)
{
    const std::uint32_t self = ensureMessageQueue();
    drain();
    EXPECT_FALSE(waitMessage(10));
    std::thread poster([self] { postThreadMessage(self, 0x700, 0, 7); });
    // The result is the same whether the post comes before or during the wait. Waiting takes
    // nothing, so the message is still there for drain to clear.
    EXPECT_TRUE(waitMessage(-1));
    poster.join();
    drain();
}

TEST(WinThreadMessages, EachThreadHasItsOwnQueue)
{
    const std::uint32_t self = ensureMessageQueue();
    drain();
    std::atomic<bool> otherSawNothing { false };
    std::thread other([&otherSawNothing, self] {
        // The other thread needs a queue of its own, or an empty peek would prove little.
        ensureMessageQueue();
        postThreadMessage(self, 0x700, 0, 0);
        ThreadMessage m;
        // The message just posted sits in the first thread's queue, so this peek must find
        // nothing.
        otherSawNothing = !peekMessage(m, false);
    });
    other.join();
    EXPECT_TRUE(otherSawNothing);
    EXPECT_EQ(getQueuedMessageCount(), 1u);
    drain();
}

// Window messages share the queue with thread messages; a selective look
// takes the first selected one and leaves the others where they were.
TEST(WinThreadMessages, WindowMessagesShareTheQueueAndASelectiveLookSkipsTheRest)
{
    const std::uint32_t self = ensureMessageQueue();
    drain();
    // The value only marks the messages and is compared, never used to reach memory.
    void* const window = reinterpret_cast<void*>(std::uintptr_t { 0x10002 });
    // Quit is accepted by name because it has no window; without that part a flagged quit would
    // not be selected.
    const MessageSelection windowsOnly
        = [](const ThreadMessage& m) { return m.window != nullptr || m.message == messageQuit; };
    ASSERT_TRUE(postThreadMessage(self, 0x700, 0, 1));
    ASSERT_TRUE(postWindowMessage(self, window, 0x401, 0, 2));
    ASSERT_TRUE(postThreadMessage(self, 0x700, 0, 3));
    ASSERT_TRUE(postWindowMessage(self, window, 0x401, 0, 4));
    EXPECT_EQ(getQueuedMessageCount(), 4u);

    ThreadMessage m;
    ASSERT_TRUE(peekSelectedMessage(m, false, windowsOnly));
    EXPECT_EQ(m.lParam, 2);
    EXPECT_EQ(m.window, window);
    // The queue holds 1, 2, 3, 4 by lParam. Taking the selected ones gives 2 and then 4, stepping
    // over 1 and 3.
    ASSERT_TRUE(peekSelectedMessage(m, true, windowsOnly));
    EXPECT_EQ(m.lParam, 2);
    ASSERT_TRUE(peekSelectedMessage(m, true, windowsOnly));
    EXPECT_EQ(m.lParam, 4);
    EXPECT_FALSE(peekSelectedMessage(m, true, windowsOnly));
    // Messages 1 and 3 are still queued, but they do not count for a selective wait, so it times
    // out.
    EXPECT_FALSE(waitSelectedMessage(10, windowsOnly));

    // A flagged quit is selected when nothing posted is.
    postQuitMessage(9);
    ASSERT_TRUE(waitSelectedMessage(0, windowsOnly));
    ASSERT_TRUE(peekSelectedMessage(m, true, windowsOnly));
    EXPECT_EQ(m.message, messageQuit);
    EXPECT_EQ(m.wParam, 9u);

    // The thread messages stayed, in their order.
    ASSERT_TRUE(getMessage(m));
    // Messages 1 and 3 were passed over several times without losing their place.
    EXPECT_EQ(m.lParam, 1);
    EXPECT_EQ(m.window, nullptr);
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.lParam, 3);
    EXPECT_FALSE(peekMessage(m, false));
}

TEST(WinThreadMessages, ASelectiveWaitIgnoresWhatItDoesNotSelect)
{
    const std::uint32_t self = ensureMessageQueue();
    drain();
    const MessageSelection windowsOnly = [](const ThreadMessage& m) { return m.window != nullptr; };
    ASSERT_TRUE(postThreadMessage(self, 0x700, 0, 1));
    // The plain wait sees the thread message at once, while the selective one just below runs out
    // after 10 ms with that same message in the queue.
    EXPECT_TRUE(waitMessage(0));
    EXPECT_FALSE(waitSelectedMessage(10, windowsOnly));
    void* const window = reinterpret_cast<void*>(std::uintptr_t { 0x10004 });
    std::thread poster([self, window] { postWindowMessage(self, window, 0x401, 0, 5); });
    // The thread message must not end this wait; the window message from the other thread does.
    EXPECT_TRUE(waitSelectedMessage(-1, windowsOnly));
    poster.join();
    drain();
}

} // namespace
