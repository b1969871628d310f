// The platform application object's run: the start-up hook, the run loop
// without a main window, the end, and the command-line text it builds.
#include "ZENTApplicationMessageHandlerMFC.h"

#include "WinCommandLine.h"
#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"
#include "ZENTApplicationMessage.h"
#include "ZENTVQTestApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = outside::win;

// An application whose start-up records the command line it is given and
// can fail as a start-up fails.
class StartUpApplication : public ZENTVQTestApplication {
public:
    // Only records the text, so a test can compare it with what the start-up hook should have
    // passed.
    void setCommandLine(const ZENTString& commandLine) override { m_commandLine = commandLine; }
    void init() override
    {
        // Counted before the possible throw, so a failing start-up counts as a call too.
        ++m_initCount;
        if (m_fails) {
            throw new ZENTException("start-up failure");
        }
    }
    ZENTString m_commandLine;
    int m_initCount = 0;
    bool m_fails = false;
};

// The message queue and the message box records outlive a single test, so both are cleared before
// each one; otherwise a leftover message or box would show up in the next test's counts.
class ZENTApplicationMessageHandlerMFCRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drainQueue();
        win::headless::takeMessageBoxRecords();
    }
    void TearDown() override { drainQueue(); }

    static void drainQueue() { WinVQTest::discardQueuedMessages(); }
    // Gives null when the application has no handler or one of another class, which is why the
    // tests assert on the result before using it.
    static ZENTApplicationMessageHandlerMFC* handlerOf(ZENTApplication& application)
    {
        return dynamic_cast<ZENTApplicationMessageHandlerMFC*>(application.getMessageHandler());
    }
};

// Calls the hook directly, without the run loop, so that only the passing of the command line and
// the single init are seen.
TEST_F(ZENTApplicationMessageHandlerMFCRunTest, TheStartUpHookPassesTheCommandLineThenRunsInit)
{
    StartUpApplication application;
    ZENTApplicationMessageHandlerMFC* handler = handlerOf(application);
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->InitInstance());
    EXPECT_EQ(application.m_initCount, 1);
    std::vector<std::string> arguments = win::getCommandLineArguments();
    // The first argument is the program name, which is not part of the command line. The expected
    // text is built from this process's own remaining arguments, so the test holds however it is
    // started.
    arguments.erase(arguments.begin());
    EXPECT_TRUE(application.m_commandLine == ZENTApplicationMessageHandlerMFC::buildCommandLine(arguments));
}

TEST_F(ZENTApplicationMessageHandlerMFCRunTest, WithoutAMainWindowTheRunDeliversWhatWaitsThenEndsWithExitCodeZero)
{
    StartUpApplication application;
    ZENTApplicationMessageHandlerMFC* handler = handlerOf(application);
    ASSERT_NE(handler, nullptr);
    // Posted before the run begins, so the message is already waiting when the loop starts. The
    // run must hand over this very object, not a copy, and leave neither a message nor a quit in
    // the queue.
    auto* waiting = new ZENTApplicationMessage;
    waiting->setKind(ZENTApplicationMessage::kindApplication);
    waiting->post();

    EXPECT_EQ(handler->runApplication(), 0);
    EXPECT_EQ(application.m_initCount, 1);
    ASSERT_EQ(application.getReceivedMessages().size(), 1u);
    EXPECT_EQ(application.getReceivedMessages()[0], waiting);
    EXPECT_EQ(win::getQueuedMessageCount(), 0u);
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

// The exception must not leave runApplication: it ends up in one message box holding both the
// general text and the exception's own, and the exit code is nonzero. Only parts of the box text
// are compared, so wording around them may change.
TEST_F(ZENTApplicationMessageHandlerMFCRunTest, AnExceptionOutOfInitIsShownOnceAndTheRunEndsWithAFailure)
{
    StartUpApplication application;
    application.m_fails = true;
    ZENTApplicationMessageHandlerMFC* handler = handlerOf(application);
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(handler->runApplication(), 0);
    const auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("An internal error has occurred in Vortaq 2.\n"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("start-up failure"), std::string::npos);
    // The run loop never ran: nothing was left for it either.
    EXPECT_EQ(win::getQueuedMessageCount(), 0u);
}

TEST(ZENTApplicationMessageHandlerMFCCommandLine, TheArgumentsAfterTheProgramNameBecomeOneText)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* text;
    };
    // Each row pairs arguments with the expected text. An argument that is empty or holds a space
    // or tab is put in quotes, and arguments are joined with one space. A path that starts with a
    // slash becomes a Z: path with backslashes, while a relative one keeps its slashes. Both rules
    // can meet: "/home/op/my scan.vq2" is converted and also quoted.
    const Case cases[] = {
        { {}, "" },
        { { "scan1.vq2" }, "scan1.vq2" },
        { { "my scan.vq2" }, "\"my scan.vq2\"" },
        { { "tab\there" }, "\"tab\there\"" },
        { { "" }, "\"\"" },
        { { "a", "b" }, "a b" },
        { { "/home/op/scan1.vq2" }, "Z:\\home\\op\\scan1.vq2" },
        { { "/home/op/my scan.vq2" }, "\"Z:\\home\\op\\my scan.vq2\"" },
        { { "scans/scan1.vq2" }, "scans/scan1.vq2" },
    };
    for (const Case& c : cases) {
        // The expected text is printed on failure to tell which row it was.
        EXPECT_TRUE(ZENTApplicationMessageHandlerMFC::buildCommandLine(c.arguments) == ZENTString(c.text)) << c.text;
    }
}

} // namespace
