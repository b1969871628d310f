/*
 * Checks the surroundings that the test main prepares: private data folders, the drive form of
 * paths, the system INI file with its log, the counted abort signal, scripted message boxes and
 * the temporary folder fixture. The tests make no set-up of their own for these and read the
 * results through the program's classes where they can. They therefore depend on the test main
 * having run its platform set-up first.
 */
#include "OutsidePath.h"
#include "WinMessageBox.h"
#include "WinVQTestAbort.h"
#include "WinVQTestEnvironment.h"
#include "ZENTAbortHook.h"
#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTTempFolderTest.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// An unset variable gives an empty string, which then fails the folder checks instead of building
// a string from null.
std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(TestSupportEnvironment, EveryDataFolderLiesInsideThePrivateRoot)
{
    const std::string root = WinVQTest::testRoot();
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(std::filesystem::is_directory(root));
    for (const char* name :
        { "WINVQ_COMMON_APPDATA", "WINVQ_COMMON_DOCUMENTS", "WINVQ_USER_APPDATA", "WINVQ_DRIVE_C", "XDG_DATA_HOME" }) {
        const std::string folder = env(name);
        SCOPED_TRACE(name);
        // Searching backwards from position 0 makes this a test for a prefix. The added slash
        // rules out a sibling folder whose name merely begins like the root's.
        EXPECT_EQ(folder.rfind(root + "/", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    EXPECT_EQ(env("WINVQ_DISPLAY"), "headless");
}

TEST(TestSupportDriveForm, MapsTheLinuxRootToDriveZ)
{
    EXPECT_EQ(outside::path::toDriveForm("/"), "Z:\\");
    EXPECT_EQ(outside::path::toDriveForm("/home/op/scans"), "Z:\\home\\op\\scans");
}

TEST(TestSupportEnvironment, TheDataFolderLiesInsideThePrivateRoot)
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string folder;
    info->getDataFolder().toStdString(folder);
    // The system information answers in drive form, so the path is turned back to native form
    // before it is compared with the root.
    const auto native = outside::path::toNative(folder);
    ASSERT_TRUE(native.has_value()) << folder;
    EXPECT_EQ(native->rfind(WinVQTest::testRoot() + "/", 0), 0u) << *native;
}

TEST(TestSupportEnvironment, TheFixtureSystemINIFileIsLoadedAndTheLogMadeFromIt)
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ZENTString level;
    ini->getString(ZENTString("SysLog"), ZENTString("LogToFile"), level);
    EXPECT_EQ(level, ZENTString("err"));
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    ASSERT_NE(log, nullptr);
    // With "err" in the INI file, level 4 still reaches the log file and level 5 does not; the
    // debugger gets nothing even at level 1.
    EXPECT_TRUE(log->getIsLoggedToFile(4));
    EXPECT_FALSE(log->getIsLoggedToFile(5));
    EXPECT_FALSE(log->getIsLoggedToDebugger(1));
}

TEST(TestSupportEnvironment, TheAbortSignalIsCountedAndTheTestGoesOn)
{
    ASSERT_NE(ZENTAbortHook::getHook(), nullptr);
    // The count is 0 here because the listener added by the set-up resets it as a test starts.
    EXPECT_EQ(WinVQTest::getAbortCount(), 0);
    ZENTAbortHook::raise();
    ZENTAbortHook::raise();
    EXPECT_EQ(WinVQTest::getAbortCount(), 2);
}

TEST(TestSupportEnvironment, MessageBoxesAreScriptedAndRecorded)
{
    // The answer has to be scripted before show is called, as no user is there to press a button.
    outside::win::headless::scriptMessageBoxAnswer(outside::win::idNo);
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    EXPECT_EQ(box->show(ZENTMessageBox::styleYesNo, ZENTString("Carry on?")), ZENTMessageBox::answerNo);
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Carry on?");
}

using TestSupportTempFolder = ZENTTempFolderTest;

TEST_F(TestSupportTempFolder, GivesAnEmptyFolderInBothForms)
{
    ASSERT_TRUE(std::filesystem::is_directory(nativePath()));
    EXPECT_TRUE(std::filesystem::is_empty(nativePath()));
    EXPECT_EQ(drivePath(), outside::path::toDriveForm(nativePath()));
    EXPECT_EQ(drivePath("a/b.txt"), drivePath() + "\\a\\b.txt");

    // The explicit length keeps the leading zero byte, at which a plain C string would end; the
    // byte 0xff shows that the contents are not treated as text.
    writeFile("data.bin", std::string("\0\x01\xff", 3));
    EXPECT_EQ(readFile("data.bin"), std::string("\0\x01\xff", 3));
}

TEST_F(TestSupportTempFolder, FoldersOfTwoTestsAreDistinct)
{
    // A test's folder is named after the test, so it differs from the one above.
    EXPECT_NE(nativePath().find("TestSupportTempFolder.FoldersOfTwoTestsAreDistinct"), std::string::npos);
}

} // namespace
