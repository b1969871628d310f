/*
 * Takes the log singleton and its file away before each test and puts a fresh log back afterwards.
 * The log takes its settings from the system INI file in place when it is made, so replacing that
 * file and remaking the log have to happen in the right order.
 */
#include "ZENTSysLogTest.h"

#include "WinVQFixtureSystemINI.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQSystemINIFile.h"

#include "OutsidePath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

void ZENTSysLogTest::SetUp()
{
    ZENTTempFolderTest::SetUp();
    // The log goes first, since deleting it writes closing lines that would otherwise land in the
    // file after its removal.
    deleteLog();
    std::filesystem::remove(logPath());
}

void ZENTSysLogTest::TearDown()
{
    if (m_replacedSystemINI) {
        // The log is deleted while the test's system INI file is the one in
        // place, as it was made under it.
        deleteLog();
        WinVQTest::removeSystemINI();
        // The fixture has to be back before startFreshLog below, or the new log would be made
        // without its settings.
        WinVQTest::installFixtureSystemINI();
    }
    startFreshLog();
    ZENTTempFolderTest::TearDown();
}

void ZENTSysLogTest::startFreshLog()
{
    deleteLog();
    std::filesystem::remove(logPath());
    // A log that cannot be made does not fail the test here; the exception is only freed.
    try {
        ZENTSysLogSingleton::getInstance();
    } catch (ZENTException* e) {
        delete e;
    }
}

// Call this before the test makes its log; a log that already exists is not remade here.
void ZENTSysLogTest::useSysLogSection(const std::string& lines)
{
    writeFile("system.ini", "[Language]\nLanguage = \"English\"\n[SysLog]\n" + lines + "\n");
    WinVQTest::removeSystemINI();
    // Set before the load, so that TearDown restores the fixture even when the load fails.
    m_replacedSystemINI = true;
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ini->setFileName(ZENTString(drivePath("system.ini")));
    ini->setIsReadOnly(true);
    if (!ini->load()) {
        throw std::runtime_error("the test's system INI file does not load");
    }
}

void ZENTSysLogTest::deleteLog()
{
    delete ZENTSysLogSingleton::releaseInstance();
}

std::string ZENTSysLogTest::logPath()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string folder;
    info->getDataFolder().toStdString(folder);
    const auto native = outside::path::toNative(folder);
    if (!native) {
        throw std::runtime_error("no native form of the data folder " + folder);
    }
    return *native + "/syslog.txt";
}

std::string ZENTSysLogTest::readLog()
{
    std::ifstream in(logPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ZENTSysLogTest::writeLog(const std::string& bytes)
{
    std::ofstream out(logPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
