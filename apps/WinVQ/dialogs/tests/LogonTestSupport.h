#pragma once

// What the logon and entry-list tests share: the registry rows the logon
// singleton needs, with the program folder moved to a folder of the test's
// own (ProgramFolderSystemInfo::programFolder), and the check that no
// password a test typed shows in the clear in any file of the test root.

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
#include "ZENTTestRegistry.h"
#include "ZENTTimerMFC.h"

#include "WinVQTestEnvironment.h"
#include "ZENTVQLogonSingleton.h"

#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace LogonTest {

inline void addLogonRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTSystemInfo, WinVQProgramFolderTest::ProgramFolderSystemInfo>();
    registry.add<ZENTTimer, ZENTTimerMFC, 0>();
    registry.add<ZENTFile, ZENTFileMFC>();
    registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
    registry.add<ZENTMutex, ZENTMutexMFC>();
    registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
    registry.add<ZENTSleeper, ZENTSleeperMFC>();
    registry.add<ZENTDebugger, ZENTDebuggerMFC>();
    registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
    registry.add<ZENTINIFile, ZENTINIFile>();
}

// A file of the build's ini_files folder, in the program's path form.
inline std::string builtINIFile(const char* name)
{
    std::string path = WinVQTest::fixtureSystemINIPath();
    return path.substr(0, path.rfind('\\') + 1) + name;
}

// Makes <folder>/ini_files/WinVQLogons.eini a copy of the test logon file
// and the program folder of ProgramFolderSystemInfo; nativeFolder and
// driveFolder name the same folder. Call with ASSERT_NO_FATAL_FAILURE.
inline void useTestLogonFile(const std::string& nativeFolder, const std::string& driveFolder)
{
    std::filesystem::create_directories(nativeFolder + "/ini_files");
    const auto testLogons = outside::path::toNative(builtINIFile("WinVQTestLogons.eini"));
    ASSERT_TRUE(testLogons.has_value());
    std::filesystem::copy_file(*testLogons, nativeFolder + "/ini_files/WinVQLogons.eini");
    WinVQProgramFolderTest::ProgramFolderSystemInfo::programFolder = driveFolder;
    ZENTVQLogonSingleton::resetAutomaticLogonFailures();
}

// The UTF-16 little-endian bytes of an ASCII text.
inline std::string utf16(const std::string& ascii)
{
    std::string wide;
    for (char c : ascii) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

// Every file under the test root (the log included), read as it is, holds
// none of the texts, in 8 bits or UTF-16.
inline void expectNoneInTheClear(const std::vector<std::string>& secrets)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(WinVQTest::testRoot(), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& secret : secrets) {
            EXPECT_EQ(bytes.find(secret), std::string::npos) << it->path() << " holds " << secret;
            EXPECT_EQ(bytes.find(utf16(secret)), std::string::npos) << it->path() << " holds " << secret;
        }
    }
}

} // namespace LogonTest
