// The logon: passwords as salted slow hashes, the older form accepted once
// and stored hashed, the administrator's ways in without a password (each
// logged), a logon file that is missing or cut short, and the rights that
// the groups' deny texts give.
#include "ZENTSysLogTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include "LogonTestSupport.h"
#include "WinVQFixtureSystemINI.h"
#include "WinVQTestAbort.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTINIFile.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTestApplication.h"

#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

using namespace std::string_literals;

namespace {

using WinVQProgramFolderTest::ProgramFolderSystemInfo;
using WinVQProgramFolderTest::scrambled;

// The passwords these tests type; none of them may show in the clear in a
// file under the test root (the log included).
const std::vector<std::string> testPasswords = { "s3cret pass", "vortaq-old", "Operator!pw", "Levels#pw" };

// A hash at libsodium's smallest limits, for the tests' files.
std::string quickHash(const std::string& password)
{
    // The salt and the cost limits travel inside the hash text, so a hash made at the smallest
    // limits still checks while the program's own limits are set. The low cost matters because a
    // test may make several hashes before its first logon.
    return ZENTVQLogonSingleton::hashPassword(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

// Gives the logon a program folder under the test root and puts the process-wide state back
// afterwards: the logon and macro singletons, the hash limits, the count of failed automatic
// logons, queued messages and the system INI. A test writes the logon file and then calls logOn;
// the singleton reads the file when it is first created, so a file written later would not be seen
// until releaseLogonSingleton.
class ZENTVQLogonSingletonTest : public ZENTSysLogTest {
protected:
    // Members are initialised before this body runs, so the rows are added to a registry that
    // m_scope has already made current. GoogleTest calls SetUp only after the constructor, so the
    // base class finds the rows in place.
    ZENTVQLogonSingletonTest()
    {
        LogonTest::addLogonRows(m_registry);
        m_registry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
    }

    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        // Logons and their refusals are written at level warning.
        useSysLogSection("LogToFile = \"warning\"\nLogToDebugger = \"none\"");
        std::filesystem::create_directories(nativePath("program/ini_files"));
        ProgramFolderSystemInfo::programFolder = drivePath("program");
        // The failure count outlives the singleton. Left over from another test, it would keep
        // back the box that an unknown AutoLogon name shows once per run.
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        // An old-form password is hashed during the logon itself, so the singleton's own limits
        // are lowered too, not just those of quickHash.
        ZENTVQLogonSingleton::setHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        // Taking the records empties the list, so the tests that expect exactly one box do not
        // count one left by an earlier test.
        outside::win::headless::takeMessageBoxRecords();
    }
    // The order matters: the singletons go first, then the log is closed, and only then are the
    // files searched for clear passwords. The base class comes last because the search still needs
    // the test root.
    void TearDown() override
    {
        releaseLogonSingleton();
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        ZENTVQLogonSingleton::resetHashLimits();
        // releaseInstance hands the object to its caller, so it is deleted here. The next test
        // then starts with a player that is not playing, which matters because playback lets a
        // logon through without a password.
        delete ZENTVQMacroPlayerSingleton::releaseInstance();
        WinVQTest::discardQueuedMessages();
        deleteLog(); // its closing lines are written too
        LogonTest::expectNoneInTheClear(testPasswords);
        // setLogonKey changes the shared system INI, so it is replaced by the fixture's own.
        // Otherwise an AutoLogon name set in one test would log that user on in the next.
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
        ZENTSysLogTest::TearDown();
    }

    void writeLogons(const std::string& text) { writeFile("program/ini_files/WinVQLogons.eini", scrambled(text)); }
    // Scrambling is its own inverse: the same function that writes the file turns it back, so the
    // result can be compared directly with the text given to writeLogons.
    std::string readLogons() const { return scrambled(readFile("program/ini_files/WinVQLogons.eini")); }
    static void setLogonKey(const char* key, const char* value)
    {
        ZENTVQSystemINIFile::getInstance()->setString(ZENTString("Logon"), ZENTString(key), ZENTString(value));
    }
    // Makes one whole attempt, as the dialog does with a typed name and password. True does not
    // prove that this user was let in: a valid AutoLogon name or a playing macro also gives true,
    // whatever was typed.
    static bool logOn(const char* user, const std::string& password)
    {
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        logon->setUserName(ZENTString(user));
        logon->setPassword(ZENTString(password));
        return logon->checkLogon();
    }
    // Copies the names out in the order the singleton holds them, so the tests can compare order
    // as well as content. Before any successful logon the result is empty.
    static std::vector<std::string> groups()
    {
        std::vector<std::string> names;
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        for (std::uint32_t i = 0; i < logon->getGroupCount(); ++i) {
            std::string name;
            logon->getGroups().getAt(i).toStdString(name);
            names.push_back(name);
        }
        return names;
    }

    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    // Declared after m_registry because it holds a pointer to it. Members are destroyed in reverse
    // order, so the scope ends while the registry still exists.
    WinVQTest::ScopedRegistry m_scope { &m_registry };
};

TEST_F(ZENTVQLogonSingletonTest, AHashedPasswordLetsOnlyItsOwnPasswordIn)
{
    // Operator belongs to two groups, separated by a space, and Other has a different password.
    // That lets the checks below tell a wrong password from one that is right for somebody else.
    writeLogons("[UserGroups]\r\nOperator = \"Operators Trainees\"\r\nOther = \"Others\"\r\n[UserPasswords]\r\n"
                "Operator = \""
        + quickHash("s3cret pass") + "\"\r\nOther = \"" + quickHash("Operator!pw") + "\"\r\n");
    EXPECT_FALSE(logOn("Operator", "s3cret"));
    EXPECT_FALSE(logOn("Operator", "S3cret pass")); // case counts
    EXPECT_FALSE(logOn("Operator", "Operator!pw")); // another user's
    EXPECT_FALSE(logOn("Nobody", "s3cret pass"));
    EXPECT_TRUE(groups().empty()); // failures leave the (no) groups
    EXPECT_TRUE(logOn("Operator", "s3cret pass"));
    EXPECT_EQ(groups(), (std::vector<std::string> { "Operators", "Trainees" }));
    EXPECT_NE(readLog().find("User Operator has logged on as a member of group Operators Trainees"), std::string::npos)
        << readLog();
    // A failed logon leaves the previous user's groups.
    EXPECT_FALSE(logOn("Other", "s3cret pass"));
    EXPECT_EQ(groups(), (std::vector<std::string> { "Operators", "Trainees" }));
}

TEST_F(ZENTVQLogonSingletonTest, LogonsSkipsAndFailuresAreLoggedWhateverTheFileLevel)
{
    // Replaces the level set in SetUp with a stricter one that would normally drop warnings. The
    // lines expected below still carry the word warning, so they are written past the filter and
    // not raised to a higher level.
    useSysLogSection("LogToFile = \"err\"\nLogToDebugger = \"none\"");
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\nOther = \"Others\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("s3cret pass") + "\"\r\n");
    EXPECT_FALSE(logOn("Operator", "wrong"));
    // Other has a group but no password line, so this refusal is logged with a different reason
    // from the mismatch above.
    EXPECT_FALSE(logOn("Other", "wrong"));
    setLogonKey("AutoLogon", "Operator");
    EXPECT_TRUE(getLogonSingleton()->tryAutomaticLogon());
    setLogonKey("AutoLogon", "");
    // The next logOn creates a new singleton, so the macro skip is tried on one that has no user
    // logged on yet.
    releaseLogonSingleton();
    ZENTVQMacroPlayerSingleton::getInstance()->setPlaying(true);
    EXPECT_TRUE(logOn("Other", "wrong"));
    ZENTVQMacroPlayerSingleton::getInstance()->setPlaying(false);
    const std::string log = readLog();
    for (const char* line : { "warning User Operator failed to log on: the password does not match",
             "warning User Other cannot log on: the logon file holds no password for this user",
             "warning User Operator has logged on automatically, without a password",
             "warning User Operator has logged on as a member of group Operators",
             "warning The logon was skipped for macro playback" }) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

TEST_F(ZENTVQLogonSingletonTest, EveryRefusalIsLoggedButANameTheFileDoesNotHoldIsNotWritten)
{
    useSysLogSection("LogToFile = \"err\"\nLogToDebugger = \"none\"");
    // The group text of Nobody holds separators only, which gives no group name. The password is
    // right, so the missing group is the one reason left for the refusal.
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\nNobody = \" - \"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("s3cret pass") + "\"\r\nNobody = \"" + quickHash("s3cret pass") + "\"\r\n");
    struct Case {
        const char* name;
        const char* logged;
    };
    const Case cases[] = {
        { "", "warning A logon was refused: no user name was given" },
        // A password typed into the name box stays out of the log.
        { "Levels#pw", "warning A logon was refused: the user name given is not in the logon file" },
        { "Nobody", "warning User Nobody cannot log on: the logon file gives this user no group" },
    };
    for (const Case& c : cases) {
        // The log only grows, so searching from its former size looks at the new lines alone. A
        // message from an earlier case cannot satisfy a later one.
        const std::size_t before = readLog().size();
        EXPECT_FALSE(logOn(c.name, "s3cret pass")) << c.name;
        EXPECT_NE(readLog().find(c.logged, before), std::string::npos) << c.name << "\n" << readLog();
    }
    // A check that is not yet a whole attempt refuses quietly.
    const std::size_t before = readLog().size();
    ZENTVQLogonSingleton* logon = getLogonSingleton();
    for (const char* name : { "", "Levels#pw", "Operator" }) {
        logon->setUserName(ZENTString(name));
        // With false the check works as a probe: an empty name, an unknown name and a known name
        // with no password typed are refused as before, but nothing is logged. The unchanged log
        // size below proves it.
        EXPECT_FALSE(logon->checkLogon(false)) << name;
    }
    EXPECT_FALSE(logon->tryAutomaticLogon());
    EXPECT_EQ(readLog().size(), before) << readLog();
}

TEST_F(ZENTVQLogonSingletonTest, ThePasswordIsClearedAfterEveryCheckSoItIsNeverTriedForAnotherUser)
{
    // A and B share a password on purpose. If the one typed for A were kept after its check, the
    // first check for B would succeed.
    writeLogons("[UserGroups]\r\nA = \"As\"\r\nB = \"Bs\"\r\n[UserPasswords]\r\nA = \"" + quickHash("s3cret pass")
        + "\"\r\nB = \"" + quickHash("s3cret pass") + "\"\r\n");
    ZENTVQLogonSingleton* logon = getLogonSingleton();
    logon->setUserName(ZENTString("A"));
    logon->setPassword(ZENTString("s3cret pass"));
    ASSERT_TRUE(logon->checkLogon());
    logon->setUserName(ZENTString("B"));
    EXPECT_FALSE(logon->checkLogon()); // nothing stored: the empty password
    logon->setPassword(ZENTString("wrong"));
    EXPECT_FALSE(logon->checkLogon());
    EXPECT_FALSE(logon->checkLogon());
}

TEST_F(ZENTVQLogonSingletonTest, AnOldFormPasswordLogsOnOnceAndIsThenStoredAsItsHash)
{
    const std::string text = "[UserGroups]\r\nOperator = \"Operators\"\r\nGuest = \"Guests\"\r\n"
                             "[UserPasswords]\r\nOperator = \"vortaq-old\"\r\nGuest = \""
        + quickHash("Operator!pw") + "\"\r\n[DenyAppDialog]\r\nSave = \"Trainees\"\r\n[DenyFileSelector]\r\n";
    writeLogons(text);
    // The program's own limits, as a new installation meets them.
    ZENTVQLogonSingleton::resetHashLimits();
    // One character short of the stored value, so the old form is compared whole and a prefix is
    // not enough.
    EXPECT_FALSE(logOn("Operator", "vortaq-ol"));
    EXPECT_EQ(readLogons(), text); // a failed logon writes nothing
    EXPECT_TRUE(logOn("Operator", "vortaq-old"));

    // Descrambled, the file holds the hash and everything else as it was.
    ZENTINIFile before;
    // The original text is written to a second file and read by the same INI reader. The two are
    // then compared as parsed sections, keys and values, because the rewritten file need not match
    // the original byte for byte.
    writeFile("before.eini", scrambled(text));
    before.setFileName(ZENTString(drivePath("before.eini")));
    ASSERT_TRUE(before.load());
    ZENTINIFile after;
    after.setFileName(ZENTString(drivePath("program/ini_files/WinVQLogons.eini")));
    after.setIsReadOnly(true);
    before.setIsReadOnly(true);
    ASSERT_TRUE(after.load());
    ZENTSequence<ZENTString> sectionsBefore;
    ZENTSequence<ZENTString> sectionsAfter;
    before.getSectionNames(sectionsBefore);
    after.getSectionNames(sectionsAfter);
    // ASSERT rather than EXPECT, because the loop indexes both lists with one counter. The count
    // also shows that the empty [DenyFileSelector] section survives the rewrite.
    ASSERT_EQ(sectionsAfter.getSize(), sectionsBefore.getSize());
    for (std::uint32_t s = 0; s < sectionsBefore.getSize(); ++s) {
        EXPECT_EQ(sectionsAfter[s], sectionsBefore[s]);
        ZENTSequence<ZENTString> keys;
        before.getKeyNames(sectionsBefore[s], keys);
        ZENTSequence<ZENTString> keysAfter;
        after.getKeyNames(sectionsBefore[s], keysAfter);
        ASSERT_EQ(keysAfter.getSize(), keys.getSize());
        for (std::uint32_t k = 0; k < keys.getSize(); ++k) {
            ZENTString valueBefore;
            ZENTString valueAfter;
            before.getString(sectionsBefore[s], keys[k], valueBefore);
            after.getString(sectionsBefore[s], keys[k], valueAfter);
            // The single value that may differ. Guest was already hashed, so its value must come
            // through unchanged.
            const bool replaced = sectionsBefore[s] == ZENTString("UserPasswords") && keys[k] == ZENTString("Operator");
            if (!replaced) {
                EXPECT_EQ(valueAfter, valueBefore);
            } else {
                std::string hash;
                valueAfter.toStdString(hash);
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test. The memory figure is in KiB: 65536 is 64 MiB, far above the
                // smallest limits that SetUp chose, which shows that the reset limits were used.
                EXPECT_EQ(hash.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0), 0u) << hash;
            }
        }
    }
    EXPECT_NE(readLog().find("The password of user Operator is now stored hashed"), std::string::npos) << readLog();
    EXPECT_FALSE(std::filesystem::exists(nativePath("program/ini_files/WinVQLogons.eini.new")));

    // Read afresh, the hash checks the same password.
    releaseLogonSingleton();
    // The new singleton has only the file to go by, so this logon proves that the stored hash is
    // complete and belongs to the old password.
    EXPECT_TRUE(logOn("Operator", "vortaq-old"));
    EXPECT_FALSE(logOn("Operator", "vortaq-old "));
}

TEST_F(ZENTVQLogonSingletonTest, AReadOnlyLogonFileStillLetsTheOldFormPasswordInAndSaysItStaysOld)
{
    const std::string text
        = "[UserGroups]\r\nOperator = \"Operators\"\r\n[UserPasswords]\r\nOperator = \"vortaq-old\"\r\n";
    writeLogons(text);
    // Leaves read permission only, so the file loads but the hashed form cannot be stored in it.
    std::filesystem::permissions(nativePath("program/ini_files/WinVQLogons.eini"),
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    EXPECT_TRUE(logOn("Operator", "vortaq-old"));
    EXPECT_EQ(readLogons(), text);
    const std::string log = readLog();
    EXPECT_NE(log.find(" err The password of user Operator stays in the old form"), std::string::npos) << log;
    EXPECT_NE(log.find("User Operator has logged on as a member of group Operators"), std::string::npos) << log;
    // In memory it is hashed from now on: the next logon writes nothing more.
    EXPECT_TRUE(logOn("Operator", "vortaq-old"));
    // The offset found in the earlier copy still holds because the log is only appended to.
    // Starting one character past the first match, the search would find a second such line if the
    // second logon had tried to store the hash again.
    EXPECT_EQ(readLog().find("stays in the old form", log.find("stays in the old form") + 1), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(nativePath("program/ini_files/WinVQLogons.eini.new")));
}

TEST_F(ZENTVQLogonSingletonTest, AUserWithoutAPasswordLineIsRefusedAndAnEmptyValueIsTheEmptyPassword)
{
    writeLogons("[UserGroups]\r\nGuest = \"Operators\"\r\nOpen = \"Operators\"\r\nNoGroups = \"--\"\r\n"
                "[UserPasswords]\r\nOpen = \"\"\r\nNoGroups = \""
        + quickHash("s3cret pass") + "\"\r\n");
    // The empty password is among those tried: a missing line must not be read as an empty value,
    // or Guest could log on by typing nothing.
    for (const char* password : { "", "anything", "s3cret pass" }) {
        EXPECT_FALSE(logOn("Guest", password)) << password;
    }
    EXPECT_NE(
        readLog().find("User Guest cannot log on: the logon file holds no password for this user"), std::string::npos)
        << readLog();
    EXPECT_FALSE(logOn("NoGroups", "s3cret pass")); // no group name in its text
    EXPECT_FALSE(logOn("", ""));

    EXPECT_FALSE(logOn("Open", "x"));
    EXPECT_TRUE(logOn("Open", ""));
    EXPECT_NE(readLog().find("User Open has logged on with the empty password that the logon file sets for this user"),
        std::string::npos)
        << readLog();
    // Hashed at its first use like any old-form value; still only the empty one.
    EXPECT_NE(readLogons().find(LogonTest::utf16("Open = \"$argon2id$")), std::string::npos);
    EXPECT_FALSE(logOn("Open", "x"));
    EXPECT_TRUE(logOn("Open", ""));
}

TEST_F(ZENTVQLogonSingletonTest, AValidAutoLogonNeedsNoPasswordAndIsLogged)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\nOther = \"Others\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("s3cret pass") + "\"\r\n");
    setLogonKey("AutoLogon", "Operator");
    // The configured name goes before what was typed: Other with a wrong password gives true, and
    // the user is then Operator.
    EXPECT_TRUE(logOn("Other", "wrong"));
    EXPECT_EQ(getLogonSingleton()->getUserName(), ZENTString("Operator"));
    EXPECT_TRUE(getLogonSingleton()->getIsAutomatic());
    EXPECT_EQ(groups(), (std::vector<std::string> { "Operators" }));
    const std::string log = readLog();
    EXPECT_NE(log.find("User Operator has logged on automatically, without a password, as [Logon] AutoLogon"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("User Operator has logged on as a member of group Operators"), std::string::npos) << log;
    // The start-up check of the application is the same check.
    EXPECT_TRUE(getLogonSingleton()->tryAutomaticLogon());
}

TEST_F(ZENTVQLogonSingletonTest, AnUnknownAutoLogonNameShowsTheInternalErrorBoxOncePerRun)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("s3cret pass") + "\"\r\n");
    setLogonKey("AutoLogon", "Ghost");
    EXPECT_FALSE(logOn("", ""));
    EXPECT_FALSE(logOn("Operator", "wrong"));
    // An unknown AutoLogon name falls through to the normal password check, so a mistake in the
    // INI does not lock everybody out.
    EXPECT_TRUE(logOn("Operator", "s3cret pass")); // the dialog still works
    EXPECT_FALSE(getLogonSingleton()->getIsAutomatic());
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    // Three checks met the unknown name, yet there is one box: the failure is remembered for the
    // run.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(
        boxes[0].text.find("The AutoLogon name does not exist in usergroups, please contact Brevix ZENT for help"),
        std::string::npos);
    EXPECT_NE(readLog().find(" err The AutoLogon name does not exist in usergroups"), std::string::npos) << readLog();
}

TEST_F(ZENTVQLogonSingletonTest, WhileAMacroPlaysTheLogonIsSkippedTheGroupsStayAndTheLogSaysSo)
{
    writeLogons("[UserGroups]\r\nOperator = \"Operators\"\r\nOther = \"Others\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("s3cret pass") + "\"\r\n");
    // A real logon first, so there are groups to keep. The skipped logon of Other must leave
    // Operators in place and not bring in Others.
    ASSERT_TRUE(logOn("Operator", "s3cret pass"));
    ZENTVQMacroPlayerSingleton::getInstance()->setPlaying(true);
    EXPECT_TRUE(logOn("Other", "wrong"));
    EXPECT_EQ(groups(), (std::vector<std::string> { "Operators" }));
    EXPECT_NE(readLog().find("The logon was skipped for macro playback"), std::string::npos) << readLog();
    ZENTVQMacroPlayerSingleton::getInstance()->setPlaying(false);
    EXPECT_FALSE(logOn("Other", "wrong"));
}

TEST_F(ZENTVQLogonSingletonTest, AMissingOrUnreadableLogonFileEndsTheProgramAndLetsNobodyIn)
{
    const std::string whole = "[UserGroups]\r\nOperator = \"Operators\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("s3cret pass") + "\"\r\n[DenyAppDialog]\r\nSave = \"Operators\"\r\n";
    const std::string unreadable = "cannot be read";
    // "cut short" keeps the ten characters of the marker and two more, so the quote never closes.
    // "no users" keeps 14 characters, the [UserGroups] line with its line end. The random bytes
    // are given with their length because they include a zero byte, which would otherwise end the
    // string.
    const struct {
        const char* name;
        bool present;
        std::string text;
        std::string box;
    } cases[] = {
        { "missing", false, "", "The file WinVQLogons.eini is missed" },
        { "empty", true, "", unreadable },
        // Cut inside a quoted value: the reader stops with what it had.
        { "cut short", true, whole.substr(0, whole.find("$argon2id$") + 12), unreadable },
        // Cut before the first user: it loads, and names nobody.
        { "no users", true, whole.substr(0, whole.find("[UserPasswords]")).substr(0, 14), unreadable },
        { "random bytes", true, std::string("\x93\x01\xfe\x7f[\xa0\x11\r\n=\xc3\x28\x00\x9e", 15), unreadable },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(nativePath("program/ini_files/WinVQLogons.eini"));
        if (c.present) {
            writeLogons(c.text);
        }
        ZENTVQTestApplication application;
        WinVQTest::resetAbortCount();
        outside::win::headless::takeMessageBoxRecords();
        // Creating the singleton reads the file, so the box and the abort are already recorded
        // when this returns. The release at the end of the loop makes the next case read its own
        // file.
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        // The box and the end come at once, not from a posted message.
        const auto boxes = outside::win::headless::takeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u);
        std::string path;
        logon->getLogonFilePath().toStdString(path);
        const std::string box
            = c.box == unreadable ? "The logon file " + path + " cannot be read. Nobody can log on without it." : c.box;
        EXPECT_EQ(boxes[0].text, box);
        // The test build counts the abort instead of ending the process, which is why the state
        // after it can be looked at.
        EXPECT_EQ(WinVQTest::getAbortCount(), 1);
        // Runs whatever was posted; a second box arriving by message would be caught by the next
        // line.
        application.processMessages();
        EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
        // Meanwhile the singleton holds nothing of the file and lets nobody
        // in, not even a playing macro.
        EXPECT_FALSE(logon->checkLogon());
        ZENTVQMacroPlayerSingleton::getInstance()->setPlaying(true);
        // Playback normally gives true without any password, so this shows that the missing logon
        // data is checked before the macro.
        EXPECT_FALSE(logon->checkLogon());
        ZENTVQMacroPlayerSingleton::getInstance()->setPlaying(false);
        // With nothing loaded there is no [DenyAppDialog] section, and asking for a right throws
        // instead of answering that it is allowed.
        EXPECT_ZENT_THROW(
            logon->getAccess(ZENTString("AppDialog"), ZENTString("Save")), ZENTExceptionINIFileMissingSection);
        application.shutdown();
        releaseLogonSingleton();
        EXPECT_NE(readLog().find(" err " + box), std::string::npos) << readLog();
    }
    EXPECT_EQ(readLog().find("The logon was skipped for macro playback"), std::string::npos) << readLog();
}

TEST_F(ZENTVQLogonSingletonTest, ADenyTextWithholdsAnEntryOnlyWhenEveryGroupOfTheUserIsNamed)
{
    // The group texts use a comma and an underscore, and both separate names: "Level_1" gives the
    // two groups Level and 1.
    writeLogons("[UserGroups]\r\nOperator = \"Operators,Trainees\"\r\nLevels = \"Level_1\"\r\nOp = \"Op\"\r\n"
                "lower = \"operators\"\r\n[UserPasswords]\r\nOperator = \""
        + quickHash("Operator!pw") + "\"\r\nLevels = \"" + quickHash("Levels#pw") + "\"\r\nOp = \""
        + quickHash("Operator!pw") + "\"\r\nlower = \"" + quickHash("Operator!pw")
        + "\"\r\n[DenyAppDialog]\r\nSave = \"Operators Trainees\"\r\nLoad = \"Admins\"\r\n");
    ZENTVQLogonSingleton* logon = getLogonSingleton();
    // Before any logon every listed entry is invisible; others are allowed.
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Save")), ZENTVQLogonSingleton::accessInvisible);
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Load")), ZENTVQLogonSingleton::accessInvisible);
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Close")), ZENTVQLogonSingleton::accessAllowed);

    // Each group of the user is looked for in the text as a plain part of it, case included. One
    // group not found gives 0, all found gives 1, and all found with "-invisible" directly behind
    // gives 2. In "Level-invisible 12", Level is invisible but 1 is found only inside 12, so the
    // result is the weaker 1. "Coperators" contains "operators", so it counts for the user lower.
    const struct {
        const char* user;
        const char* password;
        const char* text;
        std::uint32_t access;
    } cases[] = {
        { "Operator", "Operator!pw", "Operators", 0 }, // Trainees not named
        { "Operator", "Operator!pw", "Operators Trainees", 1 },
        { "Operator", "Operator!pw", "Operators-invisible Trainees-invisible", 2 },
        { "Operator", "Operator!pw", "Operators Trainees-invisible", 1 },
        { "Operator", "Operator!pw", "operators trainees", 0 }, // case counts
        { "Levels", "Levels#pw", "Level", 0 }, // "Level_1" is Level and 1
        { "Levels", "Levels#pw", "Level 1", 1 },
        { "Levels", "Levels#pw", "Level-invisible 12", 1 },
        { "Op", "Operator!pw", "Operators", 1 }, // a part of the name counts
        { "Op", "Operator!pw", "Operators-invisible", 1 }, // not "Op-invisible"
        { "Op", "Operator!pw", "Op-invisible", 2 },
        { "lower", "Operator!pw", "Operators", 0 },
        { "lower", "Operator!pw", "Coperators", 1 },
    };
    for (const auto& c : cases) {
        // Logs on again for each row, since the groups of the last successful logon are the ones
        // getDenyValue works with.
        ASSERT_TRUE(logOn(c.user, c.password)) << c.user;
        EXPECT_EQ(logon->getDenyValue(ZENTString(c.text)), c.access) << c.user << ": " << c.text;
    }
    ASSERT_TRUE(logOn("Levels", "Levels#pw"));
    EXPECT_EQ(groups(), (std::vector<std::string> { "Level", "1" }));

    ASSERT_TRUE(logOn("Operator", "Operator!pw"));
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Save")), ZENTVQLogonSingleton::accessDenied);
    // Entry names are compared with case, so "save" is not the listed "Save", and an entry that is
    // not listed is allowed.
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("save")), ZENTVQLogonSingleton::accessAllowed);
    EXPECT_EQ(logon->getAccess(ZENTString("AppDialog"), ZENTString("Load")), ZENTVQLogonSingleton::accessAllowed);
    // A section that does not exist is an error, unlike an entry that is not listed: a wrong
    // dialog name must not pass as full access.
    EXPECT_ZENT_THROW(
        logon->getAccess(ZENTString("NoSuchDialog"), ZENTString("Save")), ZENTExceptionINIFileMissingSection);
}

TEST(ZENTVQAppDialogTest, TheBarsBackgroundFollowsTheScreensWidth)
{
    std::string skin;
    ZENTVQAppDialog::getBackgroundSkinFor(1280).toStdString(skin);
    EXPECT_EQ(skin, "skins\\top_button_bg_1280.bmp");
    ZENTVQAppDialog::getBackgroundSkinFor(1024).toStdString(skin);
    EXPECT_EQ(skin, "skins\\top_button_bg_1024.bmp");
    // One pixel past 1024 already takes the 1280 picture, so 1024 is the last width that gets the
    // smaller one.
    ZENTVQAppDialog::getBackgroundSkinFor(1025).toStdString(skin);
    EXPECT_EQ(skin, "skins\\top_button_bg_1280.bmp");
}

} // namespace

} // namespace WINVQ_TEST_FILE
