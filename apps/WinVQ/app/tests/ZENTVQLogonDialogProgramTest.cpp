// The logon dialog in the whole program: the application started in-process
// as main() starts it, on the headless display, with the product's system
// INI file (no AutoLogon, no macro playing) and logon file, answered by a
// user whose keys and clicks come through the headless display. The
// snapshots of display 0 are kept in the test's folder and their paths
// printed, so that a person can look at them.
#include "ScriptedUserSupport.h"

#include "ZENTButton.h"
#include "ZENTEditBox.h"
#include "ZENTSysLogTest.h"
#include "ZENTVQApplicationMFC.h"

#include "Display.h"
#include "MfcTypes.h"
#include "PointerInput.h"
#include "WinMessageBox.h"
#include "WinVQTestAbort.h"
#include "WinVQTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace display = outside::display;
namespace headless = outside::display::headless;

struct SysLogFile : ZENTSysLogTest {
    using ZENTSysLogTest::deleteLog;
    using ZENTSysLogTest::readLog;
};

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A rectangle of display 0.
struct Area {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The share of the area's pixels that differ between two pictures.
double differingShare(const display::Display::Picture& a, const display::Display::Picture& b, const Area& area)
{
    std::size_t differing = 0;
    std::size_t all = 0;
    for (std::int32_t y = area.y; y < area.y + area.height && y < a.height && y < b.height; ++y) {
        for (std::int32_t x = area.x; x < area.x + area.width && x < a.width && x < b.width; ++x) {
            const auto at = [](const display::Display::Picture& p, std::int32_t px, std::int32_t py) {
                return p.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(p.width)
                    + static_cast<std::size_t>(px)];
            };
            ++all;
            differing += at(a, x, y) != at(b, x, y) ? 1 : 0;
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(all);
}

class ZENTVQLogonDialogProgram : public ScriptedStartFixture {
protected:
    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        // The product's keys with warnings (logons and their failures) in
        // the log's file; nobody is logged on by himself.
        writeSystemINI("[SysLog]\r\nLogToFile = \"warning\"\r\n");
        // The test main's log goes; the application's start makes the
        // program's own from that file.
        SysLogFile::deleteLog();
        m_logStart = SysLogFile::readLog().size();
        static std::atomic<int> count { 0 };
        m_snapshots = WinVQTest::testRoot() + "/logon-program-" + std::to_string(++count);
        std::filesystem::create_directories(m_snapshots);
    }
    // What this test added to the log.
    std::string logSinceStart() const { return SysLogFile::readLog().substr(m_logStart); }
    // Display 0 now, also written to a file named so.
    std::optional<display::Display::Picture> snapshot(const std::string& name)
    {
        display::Display* screen = display::getDisplay(0);
        if (screen == nullptr) {
            return std::nullopt;
        }
        const std::string path = m_snapshots + "/" + name + ".bmp";
        if (screen->saveSnapshot(path)) {
            std::cout << "snapshot of display 0: " << path << "\n";
        }
        return screen->capture();
    }

    std::size_t m_logStart = 0;
    std::string m_snapshots;
};

TEST_F(ZENTVQLogonDialogProgram, TypedKeysLogOnAndTheMainWindowFollowsTheDialog)
{
    startApplication();
    std::optional<display::Display::Picture> first;
    Area dialogArea;
    ScriptedUser user({
        [&] { return logonDialog() != nullptr && logonDialog()->getUserNameField()->getHasFocus(); },
        [&] {
            first = snapshot("logon-dialog");
            ZENTVQLogonDialog* dialog = logonDialog();
            const ZENTPoint2 corner = dialog->getAbsolutePosition(ZENTPoint2(0, 0));
            // The dialog's middle, a tenth in from each edge.
            dialogArea
                = { corner.getX() + dialog->getSize().getdX() / 10, corner.getY() + dialog->getSize().getdY() / 10,
                      dialog->getSize().getdX() * 8 / 10, dialog->getSize().getdY() * 8 / 10 };
            return true;
        },
        [&] {
            headless::injectText("Operator");
            return true;
        },
        [&] {
            // Enter in the user-name box of a user with a password: on to
            // the password box, quietly.
            headless::injectKey(outside::mfc::VK_RETURN);
            return true;
        },
        [&] { return logonDialog()->getPasswordField()->getHasFocus(); },
        [&] {
            headless::injectText("vortaq");
            return true;
        },
        [&] {
            clickOn(logonDialog()->getOkButton());
            return true;
        },
    });
    play(user);
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(user.getIsDone());
    EXPECT_EQ(logonDialog(), nullptr);
    pumpFor(std::chrono::milliseconds(300)); // the repaint after the logon
    const std::optional<display::Display::Picture> after = snapshot("main-window");
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(after.has_value());
    ASSERT_GT(dialogArea.width, 0);
    // Where the dialog was, the main window shows now.
    EXPECT_GT(differingShare(*first, *after, dialogArea), 0.5);

    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    const std::string log = logSinceStart();
    EXPECT_EQ(countOf(log, "User Operator has logged on as a member of group Operators"), 1u) << log;
    EXPECT_EQ(countOf(log, "A logon attempt has failed"), 0u) << log;
}

TEST_F(ZENTVQLogonDialogProgram, AWrongPasswordIsRefusedAndLoggedThenTheRightOneLogsOn)
{
    startApplication();
    std::vector<std::function<bool()>> steps = typeNameAndPassword("Operator", "not it");
    steps.insert(steps.end(),
        {
            // The failure gave the focus back to the user name, selected.
            [&] { return logonDialog()->getUserNameField()->getHasFocus(); },
            [&] {
                headless::injectText("Operator");
                return true;
            },
            [&] {
                logonDialog()->getPasswordField()->setFocus();
                return logonDialog()->getPasswordField()->getHasFocus();
            },
            [&] {
                headless::injectText("vortaq");
                return true;
            },
            [&] {
                headless::injectKey(outside::mfc::VK_RETURN);
                return true;
            },
        });
    ScriptedUser user(steps);
    play(user);
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }, std::chrono::seconds(30)));
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The user name or the password is not correct.");
    const std::string log = logSinceStart();
    EXPECT_EQ(countOf(log, "A logon attempt has failed"), 1u) << log;
    EXPECT_EQ(countOf(log, "The failed logon attempt was for user Operator"), 1u) << log;
    EXPECT_EQ(countOf(log, "User Operator has logged on as a member of group Operators"), 1u) << log;
    EXPECT_EQ(log.find("not it"), std::string::npos) << log;
    EXPECT_EQ(log.find("vortaq"), std::string::npos) << log;
}

TEST_F(ZENTVQLogonDialogProgram, CancelEndsTheProgramThroughItsQuitPathWithTheExitBanner)
{
    ZENTVQApplicationMFC& application = startApplication();
    const int abortsBefore = WinVQTest::getAbortCount();
    ASSERT_TRUE(cancelLogonAndRunToTheEnd());
    EXPECT_EQ(WinVQTest::getAbortCount(), abortsBefore);
    EXPECT_FALSE(application.getIsAborting());
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    // The program's end: the timers go with the main window, then the
    // application's shutdown stops the services and closes the log.
    m_timers->removeListener(m_user);
    m_timers.reset();
    m_application.reset();
    const std::string log = logSinceStart();
    const auto started = log.find("Started Application");
    const auto exited = log.find("Exited Application");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(exited, std::string::npos) << log;
    EXPECT_LT(started, exited);
    EXPECT_EQ(log.find("has logged on"), std::string::npos) << log;
}

} // namespace

} // namespace WINVQ_TEST_FILE
