// The main window and the logon as a user meets them: presses on the main
// window, and the logon dialog answered with typed keys or Cancel while the
// application sphere's logon loop waits.
#include "WinVQStartFixture.h"

#include "ScriptedUserSupport.h"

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

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace headless = outside::display::headless;

// Adds nothing to the fixture it derives from; it gives these tests a suite of their own. Unless a
// test writes other system INI keys before the start, the fixture's keys log on by themselves.
class ZENTVQMainWindowTest : public ScriptedStartFixture { };

TEST_F(ZENTVQMainWindowTest, ALeftPressOnTheMainWindowRepaintsItAndARightPressDoesNot)
{
    ZENTVQApplicationMFC& application = startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    pumpFor(std::chrono::milliseconds(300)); // the idle repaint after logon
    ZENTVQMainWindow* window = application.getMainWindow();
    // A null result stops the test here, before anything is posted through the pointer.
    auto* frame = dynamic_cast<outside::mfc::CWnd*>(window->getMessageHandler());
    ASSERT_NE(frame, nullptr);
    // The presses as the frame's window receives them.
    std::uint32_t before = window->getNumberOfPaints();
    // MAKELPARAM puts x in the low word and y in the high one: 400 * 65536 + 500 = 26214900.
    frame->PostMessage(outside::mfc::WM_RBUTTONDOWN, outside::mfc::MK_RBUTTON, outside::mfc::MAKELPARAM(500, 400));
    frame->PostMessage(outside::mfc::WM_RBUTTONUP, 0, outside::mfc::MAKELPARAM(500, 400));
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(window->getNumberOfPaints(), before);

    // A failed EXPECT does not end the test, so the count is read afresh and the left press is
    // judged on its own.
    before = window->getNumberOfPaints();
    frame->PostMessage(outside::mfc::WM_LBUTTONDOWN, outside::mfc::MK_LBUTTON, outside::mfc::MAKELPARAM(500, 400));
    // Any higher count will do, since one press may cause more than one paint.
    ASSERT_TRUE(pumpUntil([&] { return window->getNumberOfPaints() > before; }));
    frame->PostMessage(outside::mfc::WM_LBUTTONUP, 0, outside::mfc::MAKELPARAM(500, 400));
    pumpFor(std::chrono::milliseconds(100));
}

TEST_F(ZENTVQMainWindowTest, TheLogonDialogTakesTypedNamesAndStoresAnOlderPasswordHashed)
{
    writeSystemINI(""); // no automatic logon
    startApplication();
    ScriptedUser user(typeNameAndPassword("Operator", "vortaq"));
    play(user);
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(user.getIsDone());
    EXPECT_EQ(logonDialog(), nullptr); // removed after the logon
    EXPECT_EQ(getLogonSingleton()->getUserName(), ZENTString("Operator"));
    const std::string stored = scrambled(readBytes(logonFilePath()));
    // The text is sought as UTF-16, low byte first: ten characters, 20 bytes. The literal spells
    // out 19 of them and its terminating null is the last. The zero before the 2 needs all three
    // octal digits, or the 2 would join the escape. The explicit length keeps the string from
    // ending at the first zero.
    EXPECT_NE(stored.find(std::string("$\0a\0r\0g\0o\0n\0002\0i\0d\0$", 20)), std::string::npos);
}

TEST_F(ZENTVQMainWindowTest, CancelInTheLogonDialogEndsTheProgramThroughQuit)
{
    writeSystemINI("");
    ZENTVQApplicationMFC& application = startApplication();
    // Only the difference counts, so aborts counted earlier do not matter.
    const int abortsBefore = WinVQTest::getAbortCount();
    // The helper returns true once the run loop has ended, hence the negation.
    const bool running = !cancelLogonAndRunToTheEnd();
    EXPECT_FALSE(running);
    EXPECT_EQ(WinVQTest::getAbortCount(), abortsBefore);
    EXPECT_FALSE(application.getIsAborting());
    EXPECT_EQ(logonDialog(), nullptr);
    // Cancel must not lead on to the application dialog, as a logon does.
    EXPECT_FALSE(dialogShown());
}

} // namespace

} // namespace WINVQ_TEST_FILE
