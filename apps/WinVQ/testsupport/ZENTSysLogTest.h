#pragma once

// A fixture for tests of the system log: each test starts without a log and
// without a syslog.txt in the data folder, can give the system INI file a
// [SysLog] section of its own, and reads the file back. Afterwards the
// fixture system INI file and a fresh log are put back, as the test main
// left them.

#include "ZENTTempFolderTest.h"

#include <string>

class ZENTSysLogTest : public ZENTTempFolderTest {
public:
    // The time stamp of a record, as a regular expression.
    static constexpr const char* stamp = R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} )";

    // Deletes the log and its syslog.txt and makes a new log from the system
    // INI file in place: what a test wrote to the log is gone, so that the
    // next test of the process reads only its own records.
    static void startFreshLog();

protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the system INI file with one whose [SysLog] holds these lines
    // (for example "LogToFile = \"err\"\nLogToDebugger = \"none\"").
    void useSysLogSection(const std::string& lines);
    // Deletes the log, which writes its closing lines.
    static void deleteLog();
    // The native path of syslog.txt and its contents ("" when missing).
    static std::string logPath();
    static std::string readLog();
    static void writeLog(const std::string& bytes);

private:
    bool m_replacedSystemINI = false;
};
