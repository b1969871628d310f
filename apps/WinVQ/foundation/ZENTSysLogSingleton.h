#pragma once

// The main program's log. Any code on any thread writes entries at one of
// nine levels (0 "none" to 8 "debug"); each entry goes, as [SysLog]
// LogToFile and LogToDebugger of the system INI file say, to the debugger
// output and to "syslog.txt" in the program's data folder, one time-stamped
// record per entry ("dd/mm/yyyy hh:mm:ss.mmm <level name> <text>", UTC).
// Level 0 is never written; a level is written to a sink when it is at most
// the sink's level; an unknown level name counts as "none". Security events
// go to the file whatever its level. A log file that cannot be opened is
// said once through the debugger output, naming the folder.
//
// Threads: each entry is written on the thread that makes it; records are
// serialised by the log file's own mutex, so they never interleave. The
// debugger output and the screen debug lines are not locked.
//
// Lifetime: made on first use (getInstance), normally early in start-up;
// deleted by the application at shutdown (releaseInstance, then delete),
// which writes the closing lines. While the log is being built on a thread,
// entries made there (exceptions of its own construction among them) go to
// standard error and never re-enter getInstance; a construction that throws
// leaves no log, and the next call tries again.
//
// installHooks routes the foundation's exception entries (level 4) and
// level-tagged entries into the log; the program's start-up and the test
// main call it once the system INI file is loaded.
//
// Entry texts are written as they stand: a "%" in a text that reaches
// writeEntry, in an exception's text or in a formatted result is never
// read as a format. Writers end their texts with a line feed; the log adds
// none.

#include "ZENTFormat.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTSingletonT.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTDebugger;
class ZENTException;
class ZENTFile;
class ZENTMutex;

// One entry: a level and a text.
class ZENTSysLogEntry {
public:
    ZENTSysLogEntry(std::uint32_t level, const ZENTString& text)
        : m_level(level)
        , m_text(text)
    {
    }
    virtual ~ZENTSysLogEntry() = default;

    std::uint32_t getLevel() const { return m_level; }
    const ZENTString& getText() const { return m_text; }

private:
    std::uint32_t m_level;
    ZENTString m_text;
};

class ZENTSysLogSingleton : public ZENTSingletonT<ZENTSysLogSingleton> {
public:
    static constexpr std::uint32_t levelNone = 0;
    static constexpr std::uint32_t levelError = 4;
    static constexpr std::uint32_t levelWarning = 5;
    static constexpr std::uint32_t levelInfo = 7;
    static constexpr std::uint32_t levelDebug = 8;
    static constexpr std::uint32_t levelCount = 9;

    // A log over 5,000,000 bytes is started afresh when the log is made.
    static constexpr std::uint32_t maximumFileLength = 5000000;
    // Formatted entries: at most 4095 code units (a longer result is cut to
    // 4093 and "**"). File records: at most 1023 bytes of UTF-8 text.
    static constexpr std::uint32_t entryLimit = 4095;
    static constexpr std::uint32_t recordByteLimit = 1023;
    static constexpr std::uint32_t screenDebugLineCount = 10;
    static constexpr std::uint32_t screenDebugLineLimit = 129;

    // The sink of the log file: "syslog.txt" in the data folder, opened for
    // appending, with the mutex that serialises its records.
    class LogFile : public ZENTObject {
    public:
        LogFile();
        ~LogFile() override;
        LogFile(const LogFile&) = delete;
        LogFile& operator=(const LogFile&) = delete;

        // One time-stamped record, under the mutex; a failing write loses
        // the record and nothing else.
        void writeTimeStamped(const ZENTString& line, bool flush);
        // Bytes as they stand, without the mutex (construction, which
        // holds it, and destruction only).
        void writeRaw(const char* text);
        bool getHasFile() const { return m_file != nullptr; }

    private:
        ZENTFile* m_file = nullptr; // owned; null when it did not open
        ZENTMutex* m_mutex = nullptr; // owned
    };

    ~ZENTSysLogSingleton() override;

    // The log, made on first use. Null only on the thread that is building
    // it, from inside the construction.
    static ZENTSysLogSingleton* getInstance();

    // Routes the foundation's log hooks (ZENTLogHook exception entries,
    // ZENTLogEntryHook entries) into the log; removeHooks sends them back to
    // standard error.
    static void installHooks();
    static void removeHooks();

    template <typename... Args> void log(std::uint32_t level, const char16_t* format, const Args&... args)
    {
        char16_t buffer[entryLimit + 1];
        ZENTFormat::formatBounded(buffer, entryLimit, format, args...);
        writeEntry(ZENTSysLogEntry(level, ZENTString(buffer)));
    }
    // An 8-bit (UTF-8) format, as the 8-bit printf reads it: %s and %c take
    // 8-bit text, %S and %C wide text. At most 4095 bytes.
    template <typename... Args> void log(std::uint32_t level, const char* format, const Args&... args)
    {
        const ZENTString wideFormat = widenFormat(format);
        char16_t buffer[entryLimit + 1];
        const std::size_t length = ZENTFormat::formatBounded(buffer, entryLimit, wideFormat.getWideString(), args...);
        writeEntry(ZENTSysLogEntry(level, limitUTF8Length(buffer, length)));
    }
    // A security event (a logon, a skipped or failed logon): written to the
    // log file at level warning whatever [SysLog] LogToFile says, as such
    // events are few and must be kept; to the debugger as its level says.
    template <typename... Args> void logSecurityEvent(const char16_t* format, const Args&... args)
    {
        char16_t buffer[entryLimit + 1];
        ZENTFormat::formatBounded(buffer, entryLimit, format, args...);
        writeSecurityEntry(ZENTString(buffer));
    }
    void writeSecurityEntry(const ZENTString& text);
    template <typename... Args> void debug(const char16_t* format, const Args&... args)
    {
        log(levelDebug, format, args...);
    }
    // The formatted text, "\r\n Exception: " and the exception's text as
    // one entry at level 5; deletes the exception.
    template <typename... Args> void logException(ZENTException* exception, const char16_t* format, const Args&... args)
    {
        char16_t buffer[entryLimit + 1];
        const std::size_t length = ZENTFormat::formatBounded(buffer, entryLimit, format, args...);
        writeException(exception, buffer, length);
    }
    // The exception's text as one entry at level 5; deletes the exception.
    void logAndDeleteException(ZENTException* exception);

    void writeEntry(const ZENTSysLogEntry& entry);
    bool getIsLoggedToFile(std::uint32_t level) const;
    bool getIsLoggedToDebugger(std::uint32_t level) const;

    // Screen debug line 0 to 9 (another number throws a ZENTException
    // "writeScreenDebug invalid line"): at most 129 code units, a longer
    // text is cut to 127 and "**".
    template <typename... Args> void writeScreenDebug(std::uint32_t line, const char16_t* format, const Args&... args)
    {
        checkScreenDebugLine(line);
        char16_t buffer[screenDebugLineLimit + 1];
        ZENTFormat::formatBounded(buffer, screenDebugLineLimit, format, args...);
        m_screenDebugLines[line] = ZENTString(buffer);
    }
    const ZENTString& getScreenDebugLine(std::uint32_t line) { return m_screenDebugLines[line]; }
    std::uint32_t getNumberOfScreenDebugLines() const { return screenDebugLineCount; }

    // "none" ... "debug", "unknown" above 8.
    static ZENTString getLevelName(std::uint32_t level);
    // The level of the exact name; 0 for any other text.
    static std::uint32_t getLevelIndex(const ZENTString& name);

    // Turns an 8-bit printf format into the wide formatter's, keeping what
    // each directive means.
    static ZENTString widenFormat(const char* format);
    // Cuts text to 4095 bytes of UTF-8 (4093 and "**" when longer).
    static ZENTString limitUTF8Length(const char16_t* text, std::size_t length);

private:
    friend class ZENTSingletonT<ZENTSysLogSingleton>;
    ZENTSysLogSingleton();

    void writeException(ZENTException* exception, const char16_t* formatted, std::size_t length);
    static void checkScreenDebugLine(std::uint32_t line);

    LogFile m_logFile;
    ZENTDebugger* m_debugger = nullptr; // owned
    ZENTSequence<ZENTString> m_screenDebugLines;
    bool m_debuggerFlags[levelCount] = {};
    bool m_fileFlags[levelCount] = {};
};
