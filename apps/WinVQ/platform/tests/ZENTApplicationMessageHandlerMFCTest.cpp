/*
 * Drives the platform message handler through the thread's message queue and checks what each kind
 * of message leaves behind. A test typically creates an application, posts messages, sometimes
 * from worker threads, and then pumps them on its own thread with processMessages. The results are
 * read from the recorded message boxes, the abort count, the messages the application received and
 * the log text. The queue is shared between tests, so the fixture empties it before and after each
 * one.
 */
#include "ZENTApplicationMessageHandlerMFC.h"
#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "WinVQTestAbort.h"
#include "WinVQTestMessages.h"
#include "ZENTApplicationMessage.h"
#include "ZENTApplicationMessageHandlerRetrieverMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTVQTestApplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

namespace {

namespace win = outside::win;

// Tests compare the whole box text with this prefix plus the exception's text, so any addition to
// the box makes them fail.
const std::string internalErrorPrefix
    = "An internal error has occurred. The subsequent behaviour of the program is undefined.\n\nError string: ";

// Each test runs on the test's main thread, which becomes the
// user-interface thread; its queue is emptied afterwards.
class ZENTApplicationMessageHandlerMFCTest : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        drainQueue();
        // Taking the records also removes them, so boxes from an earlier test are not counted
        // here.
        win::headless::takeMessageBoxRecords();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the queue is emptied while the base fixture is still set up.
        drainQueue();
        ZENTSysLogTest::TearDown();
    }

    static void drainQueue() { WinVQTest::discardQueuedMessages(); }

    // The kinds used below are 0 for an exception report, 1 to re-arm idle work, 2 for a log
    // entry, 3 for a message to the application, and 5 as one the handler does not know. The
    // caller owns the result until it hands it on.
    static ZENTApplicationMessage* message(std::uint32_t kind, void* payload = nullptr)
    {
        auto* m = new ZENTApplicationMessage;
        m->setKind(kind);
        m->setPayload(payload);
        return m;
    }
};

TEST_F(ZENTApplicationMessageHandlerMFCTest, AnExceptionPostedFromAWorkerIsShownOnceOnTheUserInterfaceThreadThenAborts)
{
    ZENTVQTestApplication application;
    std::thread worker([] {
        try {
            throw new ZENTException("worker failure");
        } catch (ZENTException* e) {
            e->postToApplication();
        }
    });
    // Joining first makes sure that the report is already queued and that the worker had its
    // chance to show a box, so the zero below means something.
    worker.join();
    EXPECT_EQ(win::headless::takeMessageBoxRecords().size(), 0u); // nothing shown on the worker

    EXPECT_TRUE(application.processMessages());
    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, internalErrorPrefix + "worker failure");
    // The mask keeps only the icon bits; the choice of buttons, in the low four bits, is not
    // checked.
    EXPECT_EQ(boxes[0].flags & 0xF0u, win::mbIconExclamation);
    EXPECT_EQ(WinVQTest::getAbortCount(), 1);
    EXPECT_TRUE(application.getIsAborting());
    // Handling the report must not leave this thread holding the render lock.
    EXPECT_FALSE(ZENTRenderRequestLock::getIsHeldByThisThread());

    application.shutdown();
    // Shutdown after an abort gives one abort handling; the plain shutdown in
    // ShutdownDeletesTheHandlerOnce expects none.
    EXPECT_EQ(application.getAbortHandlingCount(), 1);
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, AnUnknownKindIsLoggedShownWithTheFixedTextAndAborts)
{
    ZENTVQTestApplication application;
    // The dispatch leaves a message of an unknown kind to its sender.
    std::unique_ptr<ZENTApplicationMessage> unknown(message(5));
    // Put into the queue directly, with the pointer travelling in lParam. The unique_ptr keeps
    // ownership throughout, so it must outlive the pump below.
    ASSERT_TRUE(
        win::postThreadMessage(win::ensureMessageQueue(), 0x700, 0, reinterpret_cast<std::intptr_t>(unknown.get())));
    EXPECT_TRUE(application.processMessages());

    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ZENTApplicationMessageHandlerMFC::fixedInternalErrorText);
    EXPECT_EQ(WinVQTest::getAbortCount(), 1);
    EXPECT_TRUE(application.getIsAborting());

    deleteLog();
    const std::string log = readLog();
    // Both log lines must stand next to each other and in this order: first the unknown message's
    // exception, then the line from the place that caught it.
    EXPECT_TRUE(std::regex_search(log,
        std::regex(std::string(stamp) + R"(err ZENTExceptionInvalidThreadMessage\r\n)" + stamp
            + R"(err Exception \.\.\. caught in ZENTApplicationMessageHandlerMFC::OnThreadMessage\.\r\n)")))
        << log;
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, AnExceptionReportWithoutAnExceptionShowsNoBoxAndStillAborts)
{
    ZENTVQTestApplication application;
    // Kind 0 with no exception attached: there is no text to show, but the report still counts as
    // an internal error and aborts.
    message(0)->post();
    EXPECT_TRUE(application.processMessages());
    EXPECT_EQ(win::headless::takeMessageBoxRecords().size(), 0u);
    EXPECT_EQ(WinVQTest::getAbortCount(), 1);
    EXPECT_TRUE(application.getIsAborting());
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, IdleWorkRunsOnceUntilAKindOneMessageReArmsIt)
{
    ZENTVQTestApplication application;
    auto* handler = static_cast<ZENTApplicationMessageHandlerMFC*>(application.getMessageHandler());
    EXPECT_FALSE(handler->getIsIdleDone());
    EXPECT_TRUE(application.processMessages());
    EXPECT_TRUE(handler->getIsIdleDone());

    // Called directly instead of through the queue: a pump would run the idle work at once and the
    // re-armed state could not be seen.
    handler->onThreadMessage(0, message(1));
    EXPECT_FALSE(handler->getIsIdleDone());
    // Again while already re-armed: nothing changes, the message is freed.
    handler->onThreadMessage(0, message(1));
    EXPECT_FALSE(handler->getIsIdleDone());

    // This time through the pump: the message re-arms the idle work and the same pump then runs
    // it, so the flag ends up true again.
    message(1)->post();
    EXPECT_TRUE(application.processMessages());
    EXPECT_TRUE(handler->getIsIdleDone());
    EXPECT_EQ(WinVQTest::getAbortCount(), 0);
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, ALogEntryMessageIsWrittenOnThisThreadAndFreed)
{
    ZENTVQTestApplication application;
    ZENTApplicationMessage* m = message(2);
    // The entry travels as the message's extra object, and its level 4 appears as "err" in the
    // log.
    m->setExtra(new ZENTSysLogEntry(4, ZENTString("carried entry\n")));
    m->post();
    EXPECT_TRUE(application.processMessages());
    deleteLog();
    EXPECT_TRUE(std::regex_search(readLog(), std::regex(std::string(stamp) + R"(err carried entry\r\n)")));
    EXPECT_EQ(WinVQTest::getAbortCount(), 0);
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, ApplicationMessagesFromSeveralThreadsReachTheApplicationInEachSendersOrder)
{
    ZENTVQTestApplication application;
    constexpr int senders = 3;
    constexpr int perSender = 50;
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s) {
        threads.emplace_back([s] {
            for (int i = 0; i < perSender; ++i) {
                // The payload is a number dressed as a pointer and is never followed. It holds
                // sender times 1000 plus index, so message 7 of sender 2 is 2007; perSender must
                // therefore stay at 1000 or below.
                ZENTApplicationMessage* m = message(3, reinterpret_cast<void*>(std::intptr_t(s * 1000 + i)));
                m->post();
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // All senders have been joined, so a single pump has to deliver all 150 messages.
    EXPECT_TRUE(application.processMessages());
    ASSERT_EQ(application.getReceivedMessages().size(), std::size_t(senders * perSender));
    // Holds the index expected next from each sender. Messages of different senders may mix
    // freely, but each sender's own must arrive as 0, 1, 2 and so on, without gaps or repeats.
    std::vector<int> next(senders, 0);
    for (const ZENTApplicationMessage* m : application.getReceivedMessages()) {
        const auto value = reinterpret_cast<std::intptr_t>(m->getPayload());
        const int s = int(value / 1000);
        EXPECT_EQ(value % 1000, next[s]++);
    }
    EXPECT_EQ(WinVQTest::getAbortCount(), 0);
}

// A handler with idle work for the first counts.
class ZENTIdleCountingHandler : public ZENTApplicationMessageHandlerMFC {
public:
    bool onIdle(std::int32_t count) override
    {
        counts.push_back(count);
        ZENTApplicationMessageHandlerMFC::onIdle(count);
        // True asks for another idle call. Counts 0 and 1 ask for more and 2 does not, so the pump
        // makes exactly three calls. The base class's answer is ignored on purpose of the count,
        // though its idle work still runs.
        return count < 2;
    }
    std::vector<std::int32_t> counts;
};

TEST_F(ZENTApplicationMessageHandlerMFCTest, ThePumpRunsIdleWorkWithCountsFromZeroUntilNoneIsLeft)
{
    ZENTIdleCountingHandler handler;
    EXPECT_TRUE(handler.pumpMessages());
    EXPECT_EQ(handler.counts, (std::vector<std::int32_t> { 0, 1, 2 }));

    // The plain handler has one idle action: exactly one call.
    ZENTApplicationMessageHandlerMFC plain;
    EXPECT_TRUE(plain.pumpMessages());
    EXPECT_TRUE(plain.getIsIdleDone());
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, WithAQuitWaitingThePumpReturnsFalseAndLeavesAQuitWaiting)
{
    ZENTVQTestApplication application;
    // The queue is filled as before, quit, after. The pump delivers the first, stops at the quit
    // and returns false, so the last message never reaches the application.
    ZENTApplicationMessage* before = message(3);
    before->post();
    application.quit();
    ZENTApplicationMessage* after = message(3);
    after->post();

    EXPECT_FALSE(application.processMessages());
    ASSERT_EQ(application.getReceivedMessages().size(), 1u);
    EXPECT_EQ(application.getReceivedMessages()[0], before);

    // The message posted after the quit still waits, then the quit again.
    win::ThreadMessage m;
    ASSERT_TRUE(win::peekMessage(m, true));
    EXPECT_EQ(reinterpret_cast<ZENTApplicationMessage*>(m.lParam), after);
    // Never delivered, so nobody else frees it; the test took it out of the queue and now owns it.
    delete after;
    ASSERT_TRUE(win::peekMessage(m, true));
    EXPECT_EQ(m.message, win::messageQuit);
    // The queue must be empty now: exactly one quit was put back.
    EXPECT_FALSE(win::peekMessage(m, false));
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, AMessageNobodyCanTakeIsFreedAndLogged)
{
    // No platform application object: nothing can take the message.
    ASSERT_EQ(ZENTApplicationMessageHandlerMFC::getCurrent(), nullptr);
    ZENTApplicationMessageSenderMFC sender;
    ZENTApplicationMessage* m = message(3);
    // A refused send leaves the message with the caller, hence the delete below; a refused post
    // frees it itself.
    EXPECT_FALSE(sender.send(m));
    delete m;

    // posted: freed with its exception (LeakSanitizer checks), written down.
    (new ZENTException(u""))->postToApplication();
    deleteLog();
    EXPECT_TRUE(std::regex_search(readLog(),
        std::regex(std::string(stamp)
            + R"(err ZENTApplicationMessage::post: an application message of kind 0 was refused\.\r\n)")))
        << readLog();
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, ShutdownDeletesTheHandlerOnce)
{
    ZENTVQTestApplication application;
    EXPECT_NE(application.getMessageHandler(), nullptr);
    EXPECT_EQ(ZENTApplicationMessageHandlerMFC::getCurrent(), application.getMessageHandler());
    // The retriever must follow the current handler: it gives the application's handler now and
    // null once shutdown has deleted it.
    ZENTApplicationMessageHandlerRetrieverMFC retriever;
    EXPECT_EQ(retriever.getMessageHandler(), application.getMessageHandler());
    application.shutdown();
    EXPECT_EQ(application.getMessageHandler(), nullptr);
    EXPECT_EQ(ZENTApplicationMessageHandlerMFC::getCurrent(), nullptr);
    EXPECT_EQ(retriever.getMessageHandler(), nullptr);
    // A second shutdown finds no handler and must change nothing.
    application.shutdown();
    EXPECT_EQ(application.getAbortHandlingCount(), 0);
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, ShutdownCanReleaseTheLogWhichWritesItsClosingLines)
{
    ZENTVQTestApplication application;
    ZENTSysLogSingleton::getInstance()->log(4, u"before shutdown\n");
    // Has to be set before shutdown, which then releases the log as well.
    application.setReleasesSingletons(true);
    application.shutdown();
    EXPECT_FALSE(ZENTSysLogSingleton::getHasInstance());
    // Read without deleteLog, unlike the other log tests, because shutdown has already released
    // the log and its closing lines are written.
    EXPECT_TRUE(std::regex_search(readLog(), std::regex(R"(Exited Application\r\n===================\r\n)")));
}

TEST_F(ZENTApplicationMessageHandlerMFCTest, AnApplicationNeedsAHandlerRow)
{
    // Declared before the scoped installation, so it is destroyed after it and outlives its use as
    // the installed registry.
    ZENTTestRegistry empty(ZENTTestRegistry::Rows::None);
    WinVQTest::ScopedRegistry installed(&empty);
    // With no rows the handler's class cannot be found, so the application's constructor itself
    // throws.
    EXPECT_ZENT_THROW(ZENTVQTestApplication application, ZENTExceptionClassFactoryInvalidClass);
}

} // namespace
