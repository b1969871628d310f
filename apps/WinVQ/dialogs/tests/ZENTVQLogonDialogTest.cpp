// The logon dialog over a shown frame on a headless 1280 x 1024 screen, with
// a logon file of the test's own in a program folder of its own: the layout
// in design units, OK, Enter in either box and Cancel answered with typed
// keys and clicks, the failure's box, log lines and focus, the empty
// password after a failed attempt, the dialog's own keys, and no password
// anywhere in the clear.
#include "StartDialogTestSupport.h"

#include "LogonTestSupport.h"
#include "WinVQProgramFolderSupport.h"
#include "ZENTApplicationMessageHandler.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTEditBox.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"
#include "ZENTTestThrow.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include "MfcTypes.h"
#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

namespace headless = outside::display::headless;
using WinVQProgramFolderTest::ProgramFolderSystemInfo;

// The passwords the tests type; none may show in the clear in any file of
// the test root, the log included.
const std::vector<std::string> typedPasswords = { "operator pass", "trainee pass", "wrong pass" };

using StartDialogTest::utf8;

std::string quickHash(const std::string& password)
{
    return ZENTVQLogonSingleton::hashPassword(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

// Reads and deletes the system log.
struct SysLogFile : ZENTSysLogTest {
    using ZENTSysLogTest::deleteLog;
    using ZENTSysLogTest::logPath;
    using ZENTSysLogTest::readLog;
};

class ZENTVQLogonDialog : public StartDialogTest::StartDialogFixture<::ZENTVQLogonDialog> {
protected:
    // The rows of the fixture's registry, in a registry of the test's own
    // installed over it, so that the program folder is the test's: the
    // first row of a name wins.
    ZENTVQLogonDialog()
        : m_ownRegistry(ZENTTestRegistry::Rows::None)
        , m_ownScope(&m_ownRegistry)
    {
        m_ownRegistry.add<ZENTSystemInfo, ProgramFolderSystemInfo>();
        WinVQFrameTest::addFrameRows(m_ownRegistry);
        WinVQBindingTest::addBindingRows(m_ownRegistry);
        StartDialogTest::addStartDialogRows(m_ownRegistry);
        m_ownRegistry.add<::ZENTVQLogonDialog, ::ZENTVQLogonDialog>();
        m_ownRegistry.add<ZENTINIFile, ZENTINIFile>();
        m_ownRegistry.add<ZENTDebugger, ZENTDebuggerMFC>();
        m_ownRegistry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
        m_ownRegistry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
    }

    void SetUp() override
    {
        StartDialogFixture::SetUp();
        static std::atomic<int> count { 0 };
        m_folder = WinVQTest::testRoot() + "/logon-dialog-" + std::to_string(++count);
        std::filesystem::create_directories(m_folder + "/program");
        // The program's fonts and skins, from the build's program folder.
        const auto builtIni = outside::path::toNative(LogonTest::builtINIFile("WinVQSystem.eini"));
        ASSERT_TRUE(builtIni.has_value());
        const std::filesystem::path built = std::filesystem::path(*builtIni).parent_path().parent_path();
        for (const char* folder : { "fonts", "skins" }) {
            std::filesystem::create_directory_symlink(built / folder, m_folder + "/program/" + folder);
        }
        ASSERT_NO_FATAL_FAILURE(
            LogonTest::useTestLogonFile(m_folder + "/program", outside::path::toDriveForm(m_folder + "/program")));
        ZENTVQLogonSingleton::setHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        // Nobody logs on by himself; warnings (the logons and their
        // failures) reach the log's file.
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        ini->setString(ZENTString("Logon"), ZENTString("AutoLogon"), ZENTString(""));
        ini->setString(ZENTString("SysLog"), ZENTString("LogToFile"), ZENTString("warning"));
        for (const char* key : { "Username", "Password", "OK", "Cancel" }) {
            ini->setString(ZENTString("EnglishLogonDialogText"), ZENTString(key), ZENTString(key));
        }
        ini->setString(ZENTString("EnglishMessageBoxText"), ZENTString("LogonFailure"), ZENTString("Not you."));
        SysLogFile::deleteLog();
        std::filesystem::remove(SysLogFile::logPath());
        outside::win::headless::resetMessageBoxes();
        outside::win::headless::setMessageBoxRecording(true);
    }

    void TearDown() override
    {
        releaseLogonSingleton();
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        ZENTVQLogonSingleton::resetHashLimits();
        WinVQTest::discardQueuedMessages();
        outside::win::headless::resetMessageBoxes();
        SysLogFile::deleteLog(); // its closing lines are written too
        LogonTest::expectNoneInTheClear(typedPasswords);
        std::filesystem::remove(SysLogFile::logPath());
        StartDialogFixture::TearDown();
        // A fresh log, as the test main left one, made while this test's
        // rows are still there (later tests may not have its services).
        try {
            ZENTSysLogSingleton::getInstance();
        } catch (ZENTException* e) {
            delete e;
        }
    }

    // Replaces the logon file with this text, scrambled.
    void writeLogons(const std::string& text)
    {
        std::ofstream out(m_folder + "/program/ini_files/WinVQLogons.eini", std::ios::binary | std::ios::trunc);
        out << WinVQProgramFolderTest::scrambled(text);
        out.close();
        releaseLogonSingleton();
    }

    // The dialog on a 1280 x 1024 screen as the application sphere's logon
    // routine shows it.
    ::ZENTVQLogonDialog& open()
    {
        return openDialog(1280, 1024, [](::ZENTVQLogonDialog& dialog) { dialog.setHasFocus(true); });
    }

    // The user types into the box: the focus, then the characters.
    void type(ZENTEditBox* box, const std::string& text)
    {
        box->setFocus();
        pumpUntilIdle();
        ASSERT_TRUE(box->getHasFocus());
        headless::injectText(text);
        pumpUntilIdle();
    }
    // Empties the box as a user does: Backspace for every character.
    void erase(ZENTEditBox* box)
    {
        box->setFocus();
        pumpUntilIdle();
        const std::uint32_t length = box->getText().getLength();
        for (std::uint32_t i = 0; i < length; ++i) {
            headless::injectText("\b");
        }
        pumpUntilIdle();
        ASSERT_EQ(box->getText().getLength(), 0u);
    }
    // Enter pressed and released in the box.
    void enterIn(ZENTEditBox* box)
    {
        box->setFocus();
        pumpUntilIdle();
        headless::injectKey(outside::mfc::VK_RETURN);
        pumpUntilIdle();
    }
    void click(ZENTGizmo* gizmo)
    {
        const ZENTPoint2 centre
            = gizmo->getAbsolutePosition(ZENTPoint2(gizmo->getSize().getdX() / 2, gizmo->getSize().getdY() / 2));
        headless::injectMove(outside::display::ScreenPoint { centre.getX(), centre.getY() });
        headless::injectClick(outside::display::MouseButton::left);
        pumpUntilIdle();
    }
    // Typed name and password, then OK clicked.
    void logOnWithOk(::ZENTVQLogonDialog& dialog, const std::string& name, const std::string& password)
    {
        type(dialog.getUserNameField(), name);
        if (!password.empty()) {
            type(dialog.getPasswordField(), password);
        }
        click(dialog.getOkButton());
    }
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& record : outside::win::headless::takeMessageBoxRecords()) {
            texts.push_back(record.text);
        }
        return texts;
    }
    static int countOf(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
    // The box has the focus and holds its text as a selection (not
    // editing: the next character replaces it all).
    static void expectSelectedFocus(ZENTEditBox* box)
    {
        EXPECT_TRUE(box->getHasFocus());
        EXPECT_FALSE(box->getIsEditing());
    }

    ZENTTestRegistry m_ownRegistry;
    WinVQTest::ScopedRegistry m_ownScope;
    std::string m_folder;
};

TEST_F(ZENTVQLogonDialog, OnA1280By1024ScreenTheBoxesAndButtonsSitAtTheirDesignPlaces)
{
    ::ZENTVQLogonDialog& dialog = open();
    ASSERT_EQ(ZENTGizmo::getDesignScale(), ZENTSize2(65536, 65536));
    // W = (3 x 1280 x 18000) / (4 x 1024) = 16875, H = 13000, centred in
    // the upper part of the screen.
    EXPECT_EQ(dialog.getPosition(), ZENTGizmo::toPixels(ZENTPoint2(32768 - 8437, 16384 - 6500)));
    EXPECT_EQ(dialog.getWindowSize(), ZENTGizmo::toPixels(ZENTSize2(16875, 13000)));
    EXPECT_EQ(dialog.getBackgroundSkin(), ZENTString("skins\\login_bg.bmp"));
    EXPECT_TRUE(dialog.getIsBuffered());

    // Boxes 12656 x 2175 at x = 8437 - 6328; the user name at 4333 - 2171,
    // the password one box and a gap (543) lower; the buttons 2175 + 3 gaps
    // below the password box, 2 gaps apart about the middle.
    ASSERT_EQ(dialog.getNumberOfChildren(), 4u);
    struct Expected {
        ZENTPoint2 at;
        ZENTSize2 size;
        const char* title;
    };
    const Expected expected[] = {
        { ZENTPoint2(2109, 2162), ZENTSize2(12656, 2175), "Username" },
        { ZENTPoint2(2109, 4880), ZENTSize2(12656, 2175), "Password" },
        { ZENTPoint2(4264, 8684), ZENTSize2(3630, 2171), "OK" },
        { ZENTPoint2(8980, 8684), ZENTSize2(3630, 2171), "Cancel" },
    };
    for (std::uint32_t i = 0; i < 4; ++i) {
        ZENTGizmo* child = dialog.getChild(i);
        EXPECT_EQ(child->getPosition(), ZENTGizmo::toPixels(expected[i].at)) << i;
        EXPECT_EQ(child->getWindowSize(), ZENTGizmo::toPixels(expected[i].size)) << i;
        EXPECT_EQ(utf8(child->getTitle()), expected[i].title) << i;
        EXPECT_TRUE(child->getIsVisible()) << i;
    }
    for (std::uint32_t i = 0; i < 2; ++i) {
        auto* box = dynamic_cast<ZENTTitledEditBox*>(dialog.getChild(i));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->getIsStacked());
        EXPECT_EQ(box->getTitleWidthNumerator(), 5);
        EXPECT_EQ(box->getTitleWidthDenominator(), 12);
        EXPECT_EQ(box->getEditBox()->getMode(), ZENTEditBox::modeText);
        EXPECT_TRUE(box->getEditBox()->getIsVisible());
    }
    EXPECT_EQ(dialog.getUserNameField(), dynamic_cast<ZENTTitledEditBox*>(dialog.getChild(0))->getEditBox());
    EXPECT_EQ(dialog.getPasswordField(), dynamic_cast<ZENTTitledEditBox*>(dialog.getChild(1))->getEditBox());
    EXPECT_FALSE(dialog.getUserNameField()->getIsPassword());
    EXPECT_TRUE(dialog.getPasswordField()->getIsPassword());
    EXPECT_EQ(dialog.getChild(2), dialog.getOkButton());
    EXPECT_EQ(dialog.getChild(3), dialog.getCancelButton());
    EXPECT_NE(dialog.getOkButton()->getUpSkin(), nullptr);
    EXPECT_NE(dialog.getOkButton()->getDownSkin(), nullptr);
    // Shown and focused: the user-name box has the focus.
    EXPECT_TRUE(dialog.getUserNameField()->getHasFocus());
    EXPECT_FALSE(dialog.getIsLoggedOn());
    EXPECT_FALSE(dialog.getIsCancelled());
}

TEST_F(ZENTVQLogonDialog, OkWithAValidUserAndPasswordLogsOn)
{
    ::ZENTVQLogonDialog& dialog = open();
    type(dialog.getUserNameField(), "Operator");
    type(dialog.getPasswordField(), "operator pass");
    EXPECT_EQ(utf8(dialog.getPasswordField()->getShownText()), "*************");
    EXPECT_EQ(utf8(dialog.getUserNameField()->getText()), "Operator");
    EXPECT_EQ(utf8(dialog.getPasswordField()->getText()), "operator pass");
    // Pressed, the button does nothing yet; its release logs on.
    const ZENTPoint2 centre = dialog.getOkButton()->getAbsolutePosition(ZENTPoint2(10, 10));
    headless::injectMove(outside::display::ScreenPoint { centre.getX(), centre.getY() });
    headless::injectButton(outside::display::MouseButton::left, true);
    pumpUntilIdle();
    EXPECT_FALSE(dialog.getIsLoggedOn());
    headless::injectButton(outside::display::MouseButton::left, false);
    pumpUntilIdle();
    EXPECT_TRUE(dialog.getIsLoggedOn());
    EXPECT_FALSE(dialog.getIsCancelled());
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(utf8(getLogonSingleton()->getUserName()), "Operator");
    const std::string log = SysLogFile::readLog();
    EXPECT_NE(log.find("User Operator has logged on as a member of group"), std::string::npos) << log;
    EXPECT_EQ(log.find("A logon attempt has failed"), std::string::npos) << log;
}

TEST_F(ZENTVQLogonDialog, APasswordTypedAfterAClickOnItsBoxGoesThereHiddenThoughTheTypingRanAhead)
{
    ::ZENTVQLogonDialog& dialog = open();
    ZENTEditBox* name = dialog.getUserNameField();
    ZENTEditBox* password = dialog.getPasswordField();
    // The name, a click on the password box and the password all wait
    // before the dialog takes any of them.
    headless::injectText("Operator");
    const ZENTPoint2 centre
        = password->getAbsolutePosition(ZENTPoint2(password->getSize().getdX() / 2, password->getSize().getdY() / 2));
    headless::injectMove(outside::display::ScreenPoint { centre.getX(), centre.getY() });
    headless::injectClick(outside::display::MouseButton::left);
    headless::injectText("operator pass");
    pumpUntilIdle();
    EXPECT_EQ(utf8(name->getText()), "Operator");
    EXPECT_EQ(utf8(password->getText()), "operator pass");
    EXPECT_EQ(utf8(password->getShownText()), "*************");
    EXPECT_TRUE(password->getHasFocus());
}

TEST_F(ZENTVQLogonDialog, AWrongPasswordShowsLogonFailureLogsTheUserAndSelectsTheUserName)
{
    ::ZENTVQLogonDialog& dialog = open();
    logOnWithOk(dialog, "Operator", "wrong pass");
    EXPECT_FALSE(dialog.getIsLoggedOn());
    EXPECT_EQ(boxTexts(), std::vector<std::string> { "Not you." });
    const std::string log = SysLogFile::readLog();
    EXPECT_EQ(countOf(log, "A logon attempt has failed"), 1) << log;
    EXPECT_EQ(countOf(log, "The failed logon attempt was for user Operator"), 1) << log;
    expectSelectedFocus(dialog.getUserNameField());
    // Typing now replaces the selected name.
    headless::injectText("Trainee");
    pumpUntilIdle();
    EXPECT_EQ(utf8(dialog.getUserNameField()->getText()), "Trainee");

    // The same from Enter in the password box, and there is no limit.
    erase(dialog.getPasswordField());
    type(dialog.getPasswordField(), "operator pass");
    enterIn(dialog.getPasswordField());
    EXPECT_FALSE(dialog.getIsLoggedOn());
    EXPECT_EQ(boxTexts(), std::vector<std::string> { "Not you." });
    EXPECT_EQ(countOf(SysLogFile::readLog(), "The failed logon attempt was for user Trainee"), 1);
    expectSelectedFocus(dialog.getUserNameField());
    type(dialog.getUserNameField(), "Operator");
    enterIn(dialog.getPasswordField());
    EXPECT_TRUE(dialog.getIsLoggedOn());
}

TEST_F(ZENTVQLogonDialog, AFailedNameTheLogonFileDoesNotHoldIsNotWrittenToTheLog)
{
    ::ZENTVQLogonDialog& dialog = open();
    // A password typed into the name box by mistake.
    logOnWithOk(dialog, "trainee pass", "");
    EXPECT_FALSE(dialog.getIsLoggedOn());
    EXPECT_EQ(boxTexts().size(), 1u);
    const std::string log = SysLogFile::readLog();
    EXPECT_EQ(countOf(log, "A logon attempt has failed"), 1) << log;
    EXPECT_EQ(countOf(log, "The failed logon attempt was for no user of the logon file"), 1) << log;
}

TEST_F(ZENTVQLogonDialog, EnterWithAnEmptyUserNameDoesNothingWhateverThePasswordBoxHolds)
{
    ::ZENTVQLogonDialog& dialog = open();
    for (const char* password : { "", "operator pass" }) {
        if (*password != '\0') {
            type(dialog.getPasswordField(), password);
        }
        enterIn(dialog.getPasswordField());
        enterIn(dialog.getUserNameField());
        EXPECT_FALSE(dialog.getIsLoggedOn()) << password;
        EXPECT_TRUE(boxTexts().empty()) << password;
        EXPECT_TRUE(dialog.getUserNameField()->getHasFocus()) << password;
    }
    EXPECT_EQ(SysLogFile::readLog().find("logon attempt"), std::string::npos);
}

TEST_F(ZENTVQLogonDialog, EnterInTheUserNameBoxOfAUserWithAPasswordMovesOnQuietly)
{
    ::ZENTVQLogonDialog& dialog = open();
    type(dialog.getPasswordField(), "wrong pass");
    erase(dialog.getPasswordField());
    type(dialog.getUserNameField(), "Operator");
    enterIn(dialog.getUserNameField());
    EXPECT_FALSE(dialog.getIsLoggedOn());
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(SysLogFile::readLog().find("A logon attempt has failed"), std::string::npos);
    EXPECT_EQ(SysLogFile::readLog().find("failed to log on"), std::string::npos);
    expectSelectedFocus(dialog.getPasswordField());
    // The password typed next goes in, and Enter in its box logs on.
    headless::injectText("operator pass");
    enterIn(dialog.getPasswordField());
    EXPECT_TRUE(dialog.getIsLoggedOn());
}

TEST_F(ZENTVQLogonDialog, EmptyPasswordBoxesCheckTheEmptyPasswordNeverAnEarlierOne)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\nKiosk = \"Kiosks\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("operator pass") + "\"\r\nKiosk = \"\"\r\n");
    ::ZENTVQLogonDialog& dialog = open();
    // The right password for the wrong user fails ...
    type(dialog.getUserNameField(), "Kiosk");
    type(dialog.getPasswordField(), "operator pass");
    enterIn(dialog.getPasswordField());
    ASSERT_FALSE(dialog.getIsLoggedOn());
    EXPECT_EQ(boxTexts().size(), 1u);
    // ... and is not tried again for the right user with the box emptied.
    type(dialog.getUserNameField(), "Operator");
    erase(dialog.getPasswordField());
    enterIn(dialog.getUserNameField());
    EXPECT_FALSE(dialog.getIsLoggedOn());
    expectSelectedFocus(dialog.getPasswordField());

    // The user with the empty password gets in by Enter and by OK.
    type(dialog.getUserNameField(), "Kiosk");
    enterIn(dialog.getUserNameField());
    EXPECT_TRUE(dialog.getIsLoggedOn());
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQLogonDialog, OkWithAnEmptyPasswordBoxChecksTheEmptyPassword)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\nKiosk = \"Kiosks\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("operator pass") + "\"\r\nKiosk = \"\"\r\n");
    ::ZENTVQLogonDialog& dialog = open();
    logOnWithOk(dialog, "Operator", "");
    EXPECT_FALSE(dialog.getIsLoggedOn());
    EXPECT_EQ(boxTexts().size(), 1u);
    type(dialog.getUserNameField(), "Kiosk");
    click(dialog.getOkButton());
    EXPECT_TRUE(dialog.getIsLoggedOn());
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQLogonDialog, KeysReachingTheDialogItselfDoNothing)
{
    ::ZENTVQLogonDialog& dialog = open();
    type(dialog.getUserNameField(), "Operator");
    type(dialog.getPasswordField(), "operator pass");
    ZENTEditBox* focused = dialog.getPasswordField();
    for (const std::uint16_t key : { ZENTKeyEvent::keyEnter, ZENTKeyEvent::keyTab, std::uint16_t('x') }) {
        dialog.keyDown(ZENTKeyEvent(&dialog, ZENTKeyEvent::kindDown, key, 0, false));
        dialog.character(ZENTKeyEvent(&dialog, ZENTKeyEvent::kindDown, key, 0, false));
    }
    pumpUntilIdle();
    EXPECT_FALSE(dialog.getIsLoggedOn());
    EXPECT_TRUE(focused->getHasFocus());
    EXPECT_EQ(utf8(dialog.getUserNameField()->getText()), "Operator");
    EXPECT_EQ(utf8(dialog.getPasswordField()->getText()), "operator pass");
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(SysLogFile::readLog().find("logon"), std::string::npos);
}

TEST_F(ZENTVQLogonDialog, CancelSetsCancelled)
{
    ::ZENTVQLogonDialog& dialog = open();
    click(dialog.getCancelButton());
    EXPECT_TRUE(dialog.getIsCancelled());
    EXPECT_TRUE(dialog.getIsExitRequested());
    EXPECT_FALSE(dialog.getIsLoggedOn());
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQLogonDialog, AMissingTextThrowsOutOfCreate)
{
    ZENTVQSystemINIFile::getInstance()->setString(ZENTString("Language"), ZENTString("Language"), ZENTString("Welsh"));
    openFrameOn(1280, 1024);
    ::ZENTVQLogonDialog dialog;
    dialog.setParent(m_frame.get());
    EXPECT_ZENT_THROW(dialog.create(), ZENTExceptionINIFileMissingSection);
    EXPECT_EQ(dialog.getNumberOfChildren(), 0u);
    dialog.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
