// A failed logon in the whole program with the product's own system INI
// file, whose log keeps only errors: the failure is a security event and is
// written all the same. The application is started in-process as main()
// starts it, on the headless display, and a scripted user types at it (a
// child process of the built program could not be typed at).
#include "ScriptedUserSupport.h"

#include "ZENTButton.h"
#include "ZENTEditBox.h"
#include "ZENTSysLogTest.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

struct ProductLogFile : ZENTSysLogTest {
    using ZENTSysLogTest::deleteLog;
    using ZENTSysLogTest::readLog;
};

class ZENTVQLogonProductLogProgram : public ScriptedStartFixture {
protected:
    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        // The product's keys alone: no automatic logon, nothing played, the
        // log's file at "err".
        writeSystemINI("");
        ProductLogFile::deleteLog();
    }
};

TEST_F(ZENTVQLogonProductLogProgram, AFailedLogonIsWrittenToTheLogThatKeepsOnlyErrors)
{
    ASSERT_NE(productSystemINI().find("LogToFile = \"err\""), std::string::npos);
    startApplication();
    std::vector<std::function<bool()>> steps = typeNameAndPassword("Operator", "not it");
    steps.insert(steps.end(),
        {
            // The failure box has gone and the user name is offered again.
            [&] { return logonDialog() != nullptr && logonDialog()->getUserNameField()->getHasFocus(); },
            [&] {
                clickOn(logonDialog()->getCancelButton());
                return true;
            },
        });
    ScriptedUser user(steps);
    play(user);
    // The logon dialog's own loop runs the script; Cancel then ends the run.
    bool running = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (running && std::chrono::steady_clock::now() < end) {
        running = m_application->processPendingMessages();
    }
    ASSERT_FALSE(running);
    EXPECT_TRUE(user.getIsDone());
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The user name or the password is not correct.");

    const std::string log = ProductLogFile::readLog();
    EXPECT_NE(log.find("warning User Operator failed to log on: the password does not match"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("has logged on"), std::string::npos) << log;
    EXPECT_EQ(log.find("not it"), std::string::npos) << log;
}

} // namespace

} // namespace WINVQ_TEST_FILE
