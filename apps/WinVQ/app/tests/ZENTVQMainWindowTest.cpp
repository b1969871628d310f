// The main window and the logon as a user meets them: presses on the main
// window, and the logon dialog answered with typed keys or Cancel while the
// application sphere's logon loop waits.
#include "WinVQStartFixture.h"

#include "ZENTButton.h"
#include "ZENTEditBox.h"
#include "ZENTTimerFactory.h"
#include "ZENTTimerListener.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQMainWindow.h"

#include "MfcTypes.h"
#include "MfcWnd.h"
#include "PointerInput.h"
#include "WinVQTestAbort.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace WinVQStartTest;
namespace headless = outside::display::headless;

// Runs one step of a script on each tick of a window timer of the main
// frame, that is on the user-interface thread inside whatever loop pumps.
class ScriptedUser : public ZENTTimerListener {
public:
    explicit ScriptedUser(std::vector<std::function<bool()>> steps)
        : m_steps(std::move(steps))
    {
    }
    // A step that answers false is tried again on the next tick.
    void timerFired(const ZENTTimerEvent&) override
    {
        if (m_next < m_steps.size() && m_steps[m_next]()) {
            ++m_next;
        }
    }
    std::uint32_t getPeriod() override { return 50; }
    bool getIsDone() const { return m_next == m_steps.size(); }

private:
    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
};

void clickOn(ZENTGizmo* gizmo)
{
    const ZENTPoint2 centre
        = gizmo->getAbsolutePosition(ZENTPoint2(gizmo->getSize().getdX() / 2, gizmo->getSize().getdY() / 2));
    headless::injectMove(outside::display::ScreenPoint { centre.getX(), centre.getY() });
    headless::injectClick(outside::display::MouseButton::left);
}

class ZENTVQMainWindowTest : public StartFixture {
protected:
    ZENTVQLogonDialog* logonDialog() const
    {
        ZENTVQMainWindow* window = m_application->getMainWindow();
        for (std::uint32_t i = 0; i < window->getNumberOfChildren(); ++i) {
            if (auto* dialog = dynamic_cast<ZENTVQLogonDialog*>(window->getChild(i))) {
                return dialog;
            }
        }
        return nullptr;
    }
    // Starts the user's script on the main frame's timers.
    void play(ScriptedUser& user)
    {
        m_timers.reset(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
        m_timers->addListener(&user);
        m_user = &user;
    }
    void TearDown() override
    {
        if (m_timers && m_user != nullptr && m_application && m_application->getMainWindow() != nullptr) {
            m_timers->removeListener(m_user);
        }
        m_timers.reset();
        StartFixture::TearDown();
    }
    bool dialogShown() const
    {
        return m_application->getAppSphere() != nullptr && m_application->getAppSphere()->getAppDialog() != nullptr;
    }

    std::unique_ptr<ZENTTimerFactory> m_timers;
    ScriptedUser* m_user = nullptr;
};

TEST_F(ZENTVQMainWindowTest, ALeftPressOnTheMainWindowRepaintsItAndARightPressDoesNot)
{
    ZENTVQApplicationMFC& application = startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    pumpFor(std::chrono::milliseconds(300)); // the idle repaint after logon
    ZENTVQMainWindow* window = application.getMainWindow();
    auto* frame = dynamic_cast<outside::mfc::CWnd*>(window->getMessageHandler());
    ASSERT_NE(frame, nullptr);
    // The presses as the frame's window receives them.
    std::uint32_t before = window->getNumberOfPaints();
    frame->PostMessage(outside::mfc::WM_RBUTTONDOWN, outside::mfc::MK_RBUTTON, outside::mfc::MAKELPARAM(500, 400));
    frame->PostMessage(outside::mfc::WM_RBUTTONUP, 0, outside::mfc::MAKELPARAM(500, 400));
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(window->getNumberOfPaints(), before);

    before = window->getNumberOfPaints();
    frame->PostMessage(outside::mfc::WM_LBUTTONDOWN, outside::mfc::MK_LBUTTON, outside::mfc::MAKELPARAM(500, 400));
    ASSERT_TRUE(pumpUntil([&] { return window->getNumberOfPaints() > before; }));
    frame->PostMessage(outside::mfc::WM_LBUTTONUP, 0, outside::mfc::MAKELPARAM(500, 400));
    pumpFor(std::chrono::milliseconds(100));
}

TEST_F(ZENTVQMainWindowTest, TheLogonDialogTakesTypedNamesAndStoresAnOlderPasswordHashed)
{
    writeSystemINI(""); // no automatic logon
    startApplication();
    ScriptedUser user({
        [&] { return logonDialog() != nullptr && logonDialog()->getUserNameField()->getHasFocus(); },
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
            headless::injectKey(outside::mfc::VK_RETURN); // Enter acts on its release
            return true;
        },
    });
    play(user);
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(user.getIsDone());
    EXPECT_EQ(logonDialog(), nullptr); // removed after the logon
    EXPECT_EQ(getLogonSingleton()->getUserName(), ZENTString("Operator"));
    const std::string stored = scrambled(readBytes(logonFilePath()));
    EXPECT_NE(stored.find(std::string("$\0a\0r\0g\0o\0n\0002\0i\0d\0$", 20)), std::string::npos);
}

TEST_F(ZENTVQMainWindowTest, CancelInTheLogonDialogEndsTheProgramThroughQuit)
{
    writeSystemINI("");
    ZENTVQApplicationMFC& application = startApplication();
    ScriptedUser user({
        [&] { return logonDialog() != nullptr; },
        [&] {
            clickOn(logonDialog()->getCancelButton());
            return true;
        },
    });
    play(user);
    const int abortsBefore = WinVQTest::getAbortCount();
    bool running = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (running && std::chrono::steady_clock::now() < end) {
        running = application.processPendingMessages();
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(WinVQTest::getAbortCount(), abortsBefore);
    EXPECT_FALSE(application.getIsAborting());
    EXPECT_EQ(logonDialog(), nullptr);
    EXPECT_FALSE(dialogShown());
}

} // namespace
