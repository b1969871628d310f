/*
 * Checks that discarding the thread's queued messages frees the application messages and what they
 * carry, and leaves other messages' parameters alone. Destructors that count stand in for the real
 * message and exception, so a test can tell how many were freed. The counters are shared by the
 * tests and start from zero in SetUp.
 */
#include "WinVQTestMessages.h"

#include "ZENTApplicationMessage.h"
#include "ZENTException.h"
#include "ZENTSysLogSingleton.h"

#include "WinThreadMessages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace win = outside::win;

int g_messagesFreed = 0;
int g_exceptionsFreed = 0;

class CountedMessage : public ZENTApplicationMessage {
public:
    ~CountedMessage() override { ++g_messagesFreed; }
};

class CountedException : public ZENTException {
public:
    CountedException()
        : ZENTException("left on the queue")
    {
    }
    ~CountedException() override { ++g_exceptionsFreed; }
};

// Ownership travels with the pointer, stored as an integer parameter: after a successful post the
// queue's reader has to delete the message.
void postToSelf(ZENTApplicationMessage* message)
{
    ASSERT_TRUE(win::postThreadMessage(win::ensureMessageQueue(), ZENTApplicationMessage::threadMessageNumber, 0,
        reinterpret_cast<std::intptr_t>(message)));
}

class WinVQTestMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Discarding comes before zeroing, since freeing leftovers could itself raise the
        // counters.
        WinVQTest::discardQueuedMessages();
        g_messagesFreed = 0;
        g_exceptionsFreed = 0;
    }
};

TEST_F(WinVQTestMessages, MessagesNobodyPumpedAreFreedWithWhatTheirKindCarries)
{
    auto* failure = new CountedMessage;
    failure->setKind(ZENTApplicationMessage::kindException);
    failure->setPayload(static_cast<ZENTException*>(new CountedException));
    postToSelf(failure);
    auto* entry = new CountedMessage;
    entry->setKind(ZENTApplicationMessage::kindLogEntry);
    entry->setExtra(new ZENTSysLogEntry(4, ZENTString("never written\n")));
    postToSelf(entry);
    auto* idle = new CountedMessage;
    idle->setKind(ZENTApplicationMessage::kindIdle);
    postToSelf(idle);
    // A plain thread message owns nothing and is dropped.
    ASSERT_TRUE(win::postThreadMessage(win::ensureMessageQueue(), 0x400, 1, 2));

    // Four messages leave the queue, but three of them are application messages, and one of those
    // carries an exception.
    EXPECT_EQ(WinVQTest::discardQueuedMessages(), 4u);
    EXPECT_EQ(g_messagesFreed, 3);
    EXPECT_EQ(g_exceptionsFreed, 1);
    // LeakSanitizer checks the log entry.
    win::ThreadMessage m;
    EXPECT_FALSE(win::peekMessage(m, false));
}

TEST_F(WinVQTestMessages, AnApplicationMessageGivenToAWindowIsNotTakenForOne)
{
    // Window messages may reuse the number; their parameters are not ours.
    int notAMessage = 7;
    // The parameter points to a local variable, so treating it as an application message would
    // delete memory that was not allocated with new.
    ASSERT_TRUE(win::postWindowMessage(win::ensureMessageQueue(), &notAMessage,
        ZENTApplicationMessage::threadMessageNumber, 0, reinterpret_cast<std::intptr_t>(&notAMessage)));
    EXPECT_EQ(WinVQTest::discardQueuedMessages(), 1u);
    EXPECT_EQ(notAMessage, 7);
    EXPECT_EQ(g_messagesFreed, 0);
}

TEST_F(WinVQTestMessages, AnEmptyQueueGivesNothing)
{
    EXPECT_EQ(WinVQTest::discardQueuedMessages(), 0u);
}

} // namespace
