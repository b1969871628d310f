// The logon: passwords as salted slow hashes, the older form accepted once
// and stored hashed, the administrator's settings for logons without a
// password, and the rights that the groups' deny texts give.
#include "ZENTSysLogTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include "WinVQFixtureSystemINI.h"
#include "WinVQProgramFolderSupport.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include "OutsidePath.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

using namespace std::string_literals;

namespace {

using WinVQProgramFolderTest::ProgramFolderSystemInfo;
using WinVQProgramFolderTest::scrambled;

// A quick hash for the tests' files; the program stores interactive ones.
std::string quickHash(const std::string& password)
{
    return ZENTVQLogonSingleton::hashPassword(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

class ZENTVQLogonSingletonTest : public ZENTSysLogTest {
protected:
    ZENTVQLogonSingletonTest()
    {
        m_registry.add<ZENTSystemInfo, ProgramFolderSystemInfo>();
        m_registry.add<ZENTTimer, ZENTTimerMFC, 0>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry.add<ZENTMutex, ZENTMutexMFC>();
        m_registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_registry.add<ZENTSleeper, ZENTSleeperMFC>();
        m_registry.add<ZENTDebugger, ZENTDebuggerMFC>();
        m_registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
        m_registry.add<ZENTINIFile, ZENTINIFile>();
    }

    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        // Logons and their refusals are written at level warning.
        useSysLogSection("LogToFile = \"warning\"\nLogToDebugger = \"none\"");
        std::filesystem::create_directories(nativePath("program/ini_files"));
        ProgramFolderSystemInfo::programFolder = drivePath("program");
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
    }
    void TearDown() override
    {
        releaseLogonSingleton();
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        delete ZENTVQMacroPlayerSingleton::releaseInstance();
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        ZENTSysLogTest::TearDown();
    }

    void writeLogons(const std::string& text) { writeFile("program/ini_files/WinVQLogons.eini", scrambled(text)); }
    std::string readLogons() const { return scrambled(readFile("program/ini_files/WinVQLogons.eini")); }
    static void setLogonKey(const char* key, const char* value)
    {
        ZENTVQSystemINIFile::getInstance()->setString(ZENTString("Logon"), ZENTString(key), ZENTString(value));
    }
    bool logOn(const char* user, const char* password)
    {
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        logon->setUserName(ZENTString(user));
        logon->setPassword(ZENTString(password));
        return logon->checkLogon();
    }

    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    WinVQTest::ScopedRegistry m_scope { &m_registry };
};

TEST_F(ZENTVQLogonSingletonTest, AHashedPasswordLetsOnlyTheRightPasswordIn)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators Trainees\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("s3cret pass") + "\"\r\n");
    EXPECT_FALSE(logOn("Operator", "s3cret"));
    EXPECT_FALSE(logOn("Operator", "S3cret pass"));
    EXPECT_FALSE(logOn("Nobody", "s3cret pass"));
    EXPECT_TRUE(logOn("Operator", "s3cret pass"));
    ASSERT_EQ(getLogonSingleton()->getGroups().size(), 2u);
    EXPECT_NE(readLog().find("User Operator has logged on as a member of group Operators Trainees"), std::string::npos)
        << readLog();
}

TEST_F(ZENTVQLogonSingletonTest, APasswordInTheOlderFormIsAcceptedOnceAndStoredHashed)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\n[UserPasswords]\r\nOperator = \"vortaq\"\r\n"
                "[DenyAppDialog]\r\nSave = \"Trainees\"\r\n");
    EXPECT_FALSE(logOn("Operator", "vortaq2"));
    EXPECT_EQ(readLogons().find("$argon2id$"), std::string::npos); // a failed logon changes nothing
    EXPECT_TRUE(logOn("Operator", "vortaq"));

    // The file keeps its scrambled container and every other entry; the
    // password itself is gone.
    const std::string text = readLogons();
    EXPECT_NE(text.find("$\0a\0r\0g\0o\0n\0002\0i\0d\0$"s), std::string::npos);
    EXPECT_EQ(text.find("v\0o\0r\0t\0a\0q\0\"\0"s), std::string::npos);
    EXPECT_NE(text.find("D\0e\0n\0y\0A\0p\0p\0D\0i\0a\0l\0o\0g\0"s), std::string::npos);
    EXPECT_NE(readLog().find("The password of user Operator is now stored hashed"), std::string::npos);

    // Read afresh, the hashed entry checks the same password.
    releaseLogonSingleton();
    ZENTString stored;
    getLogonSingleton()->getLogonFile()->getString(ZENTString("UserPasswords"), ZENTString("Operator"), stored);
    EXPECT_TRUE(ZENTVQLogonSingleton::getIsHashed(stored));
    EXPECT_TRUE(logOn("Operator", "vortaq"));
    EXPECT_FALSE(logOn("Operator", "vortaq "));
    EXPECT_EQ(getLogonSingleton()->getAccess(ZENTString("AppDialog"), ZENTString("Save")),
        ZENTVQLogonSingleton::accessAllowed);
}

TEST_F(ZENTVQLogonSingletonTest, NobodyLogsOnWithoutAPasswordEntry)
{
    writeLogons("[UserGroups]\r\nGuest = \"Operators\"\r\nEmpty = \"Operators\"\r\nNoGroups = \"--\"\r\n"
                "[UserPasswords]\r\nEmpty = \"\"\r\nNoGroups = \""
        + quickHash("x") + "\"\r\n");
    EXPECT_FALSE(logOn("Guest", ""));
    EXPECT_FALSE(logOn("Guest", "anything"));
    EXPECT_FALSE(logOn("Empty", ""));
    EXPECT_FALSE(logOn("NoGroups", "x")); // no group name in its text
    EXPECT_FALSE(logOn("", ""));
}

TEST_F(ZENTVQLogonSingletonTest, AnAutomaticLogonNeedsTheAdministratorsSettingAndIsLogged)
{
    writeLogons(
        "[UserGroups]\r\nOperator = \"Operators\"\r\n[UserPasswords]\r\nOperator = \"" + quickHash("pw") + "\"\r\n");
    setLogonKey("AutoLogon", "Operator");
    EXPECT_FALSE(logOn("", ""));
    EXPECT_NE(readLog().find("AllowAutomaticLogon is not set"), std::string::npos) << readLog();
    // Said once: later checks do not read AutoLogon again in this run.
    setLogonKey("AllowAutomaticLogon", "true");
    EXPECT_FALSE(logOn("", ""));

    ZENTVQLogonSingleton::resetAutomaticLogonFailures();
    EXPECT_TRUE(logOn("Someone", "wrong"));
    EXPECT_EQ(getLogonSingleton()->getUserName(), ZENTString("Operator"));
    EXPECT_NE(readLog().find("User Operator is logged on automatically without a password"), std::string::npos);
}

TEST_F(ZENTVQLogonSingletonTest, APlayingMacroLogsOnOnlyWhenTheAdministratorAllowsIt)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\n");
    ZENTVQMacroPlayerSingleton::getInstance()->setPlaying(true);
    EXPECT_FALSE(getLogonSingleton()->tryAutomaticLogon());
    setLogonKey("AllowLogonWhileMacroPlays", "true");
    EXPECT_TRUE(getLogonSingleton()->tryAutomaticLogon());
    EXPECT_NE(readLog().find("logged on without a password while a macro plays"), std::string::npos) << readLog();
    ZENTVQMacroPlayerSingleton::getInstance()->setPlaying(false);
    EXPECT_FALSE(getLogonSingleton()->tryAutomaticLogon());
}

TEST_F(ZENTVQLogonSingletonTest, ADenyTextWithholdsAnEntryOnlyWhenEveryGroupOfTheUserIsNamed)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators,Trainees\"\r\nLevels = \"Level_1\"\r\nlower = \"operators\"\r\n"
                "[UserPasswords]\r\nOperator = \""
        + quickHash("a") + "\"\r\nLevels = \"" + quickHash("b") + "\"\r\nlower = \"" + quickHash("c")
        + "\"\r\n[DenyAppDialog]\r\nSave = \"Operators Trainees\"\r\nLoad = \"Admins\"\r\n");
    ZENTVQLogonSingleton* logon = getLogonSingleton();
    // Before any logon every listed entry is invisible; others are allowed.
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Save")), ZENTVQLogonSingleton::accessInvisible);
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Close")), ZENTVQLogonSingleton::accessAllowed);

    ASSERT_TRUE(logOn("Operator", "a"));
    const struct {
        const char* text;
        std::uint32_t access;
    } cases[] = {
        { "Operators", 0 }, { "Operators Trainees", 1 }, { "Operators-invisible Trainees-invisible", 2 },
        { "Operators Trainees-invisible", 1 }, { "operators trainees", 0 }, // case counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logon->getDenyValue(ZENTString(c.text)), c.access) << c.text;
    }
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Save")), ZENTVQLogonSingleton::accessDenied);
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Load")), ZENTVQLogonSingleton::accessAllowed);
    EXPECT_ZENT_THROW(logon->getAccess(ZENTString("NoSuchDialog"), ZENTString("Save")), ZENTException);

    ASSERT_TRUE(logOn("Levels", "b"));
    ASSERT_EQ(logon->getGroups().size(), 2u); // "Level_1" is the groups Level and 1
    EXPECT_EQ(logon->getGroups()[1], ZENTString("1"));
    ASSERT_TRUE(logOn("lower", "c"));
    EXPECT_EQ(logon->getDenyValue(ZENTString("Operators")), ZENTVQLogonSingleton::accessAllowed);
    EXPECT_EQ(logon->getDenyValue(ZENTString("Coperators")), ZENTVQLogonSingleton::accessDenied); // a substring
}

TEST(ZENTVQAppDialogTest, TheBarsBackgroundFollowsTheScreensWidth)
{
    std::string skin;
    ZENTVQAppDialog::getBackgroundSkinFor(1280).toStdString(skin);
    EXPECT_EQ(skin, "skins\\top_button_bg_1280.bmp");
    ZENTVQAppDialog::getBackgroundSkinFor(1024).toStdString(skin);
    EXPECT_EQ(skin, "skins\\top_button_bg_1024.bmp");
    ZENTVQAppDialog::getBackgroundSkinFor(1025).toStdString(skin);
    EXPECT_EQ(skin, "skins\\top_button_bg_1280.bmp");
}

} // namespace
