/*
 * Filters log entries by level and passes them to the debugger output and to a shared text file.
 * Building the log opens the file first, then turns the two level names of the system INI file
 * into one flag per level and sink. writeEntry consults those flags, and writeTimeStamped cuts the
 * text and writes it under the mutex. The hook functions feed foundation entries into the same
 * writeEntry. Two guards keep the log from re-entering itself, a scope held during construction
 * and a per-thread flag held during a record write; both divert entries to standard error.
 */
#include "ZENTSysLogSingleton.h"

#include "ZENTAbortHook.h"
#include "ZENTClassFactory.h"
#include "ZENTDebugger.h"
#include "ZENTException.h"
#include "ZENTFile.h"
#include "ZENTLogEntryHook.h"
#include "ZENTLogHook.h"
#include "ZENTMessageBox.h"
#include "ZENTMutex.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTUTF8.h"
#include "ZENTVQSystemINIFile.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The position is the level number: getLevelName indexes this table and getLevelIndex searches it
// for the INI file's names. The order must therefore match the level constants, and a missing name
// would leave a null pointer at the end.
const char16_t* const levelNames[ZENTSysLogSingleton::levelCount]
    = { u"none", u"emerg", u"alert", u"crit", u"err", u"warning", u"notice", u"info", u"debug" };

// Set while this thread writes a record: an exception made by the write
// itself (a full disk) must not try to write another record.
thread_local bool t_writingRecord = false;

// Cuts UTF-8 bytes to at most limit bytes: the beginning, never cut inside a
// character, then "**" (and the final line feed, when endsLine keeps it).
void cutUTF8(std::string& bytes, std::size_t limit, bool keepLineEnd)
{
    if (bytes.size() <= limit) {
        return;
    }
    const bool endsLine = keepLineEnd && bytes.back() == '\n';
    // Room is left for the marker, so the result never exceeds the limit: with 1023 and a kept
    // line feed, 1020 bytes plus three. The limit must be at least 3, or this unsigned subtraction
    // could wrap.
    std::size_t keep = limit - 2 - (endsLine ? 1 : 0);
    // A byte of the form 10xxxxxx continues a character. Stepping back until the first dropped
    // byte starts one removes a split character whole: if one fills bytes 1019 to 1021, keep goes
    // from 1020 to 1019.
    while (keep > 0 && (static_cast<unsigned char>(bytes[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    bytes.resize(keep);
    bytes += endsLine ? "**\n" : "**";
}

// The UTF-8 form of a record's line, cut to what the record may hold; a cut
// record still ends its line.
std::string recordBytes(const ZENTString& line)
{
    // The line already begins with the level name, which counts towards the limit: "warning "
    // takes 8 of the 1023 bytes.
    std::string bytes = ZENTUTF8::encode(line.getWideString(), line.getLength());
    cutUTF8(bytes, ZENTSysLogSingleton::recordByteLimit, true);
    return bytes;
}

void writeLevelEntryToLog(std::uint32_t level, const char16_t* entry)
{
    // While the system INI file is being built on this thread, making the
    // log (which reads it) would wait for that very construction.
    if (ZENTVQSystemINIFile::getIsBeingConstructed()) {
        ZENTLogHook::writeToStandardError(entry);
        return;
    }
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    if (log == nullptr) {
        ZENTLogHook::writeToStandardError(entry);
        return;
    }
    log->writeEntry(ZENTSysLogEntry(level, ZENTString(entry)));
}

void writeExceptionEntryToLog(const char16_t* entry)
{
    writeLevelEntryToLog(ZENTSysLogSingleton::levelError, entry);
}

} // namespace

// ---------------------------------------------------------------- log file

ZENTSysLogSingleton::LogFile::LogFile()
{
    // The destructor does not run when this constructor throws, so local smart pointers own the
    // mutex and the file until the members take them over.
    std::unique_ptr<ZENTMutex> mutex(createFromClassFactory<ZENTMutex>(globalClassFactory));
    {
        // Held until the start of the log is written.
        ZENTMutexLock hold(mutex.get(), -1);

        ZENTString folder;
        {
            ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
            folder = info->getDataFolder();
        }
        const ZENTString path = folder + ZENTString("\\syslog.txt");

        const ZENTFileMode mode(true, true);
        std::unique_ptr<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        if (file->tryOpen(path, mode) != ZENTFile::errorNone) {
            // The program goes on without a log file; whoever runs it hears
            // of it once (the debugger output is standard error when no
            // debugger takes it).
            ZENTString notice;
            notice.format(
                u"WinVQ: the system log cannot be written in %s: the program runs without a log file\n", folder);
            ZENTLogHook::writeDebugOutput(notice.getWideString());
        } else {
            // The size is checked only here, so the file may grow past the limit while the program
            // runs. A file of exactly the maximum length is kept. It is closed before removal, as
            // Windows does not normally delete a file that is still open.
            if (file->getLength() > maximumFileLength) {
                file->close();
                file->remove(path);
                file->open(path, mode);
            }
            // Must come before the first writeRaw, which does nothing while m_file is null.
            m_file = file.release();
            writeRaw("\r\n\r\n");
            try {
                m_file->writeLine("\r\n", true);
            } catch (ZENTException* e) {
                delete e;
            }
            writeRaw("Started Application\r\n");
            writeRaw("===================\r\n");
        }
    }
    m_mutex = mutex.release();
}

// Takes no lock, so no other thread may still be writing. The closing lines are skipped when no
// file was opened, but the mutex is deleted either way. A failure in the last write or the close
// is swallowed, as an exception leaving a destructor would end the program.
ZENTSysLogSingleton::LogFile::~LogFile()
{
    if (m_file != nullptr) {
        writeRaw("\r\nExited Application\r\n");
        writeRaw("===================\r\n");
        try {
            m_file->writeLine("\r\n\r\n", true);
            m_file->close();
        } catch (ZENTException* e) {
            delete e;
        } catch (...) {
        }
        delete m_file;
    }
    delete m_mutex;
}

void ZENTSysLogSingleton::LogFile::writeRaw(const char* text)
{
    if (m_file == nullptr) {
        return;
    }
    try {
        m_file->write(text, static_cast<std::uint32_t>(std::strlen(text)));
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTSysLogSingleton::LogFile::writeTimeStamped(const ZENTString& line, bool flush)
{
    if (m_file == nullptr) {
        return;
    }
    // Converted and cut before the lock is taken, so other threads wait only for the write itself.
    const std::string bytes = recordBytes(line);
    try {
        ZENTMutexLock hold(m_mutex, -1);
        // An exception made inside writeLine can come back through the hook to writeEntry on this
        // thread. The flag sends it to standard error there, instead of into the mutex and the
        // failing file again. It must be cleared on the failure path too, or this thread would
        // write no further records.
        t_writingRecord = true;
        m_file->writeLine(bytes.c_str(), flush);
        t_writingRecord = false;
    } catch (ZENTException* e) {
        t_writingRecord = false;
        delete e; // the record is lost; logging goes on
    }
}

// ---------------------------------------------------------------- the log

ZENTSysLogSingleton::ZENTSysLogSingleton()
    : m_screenDebugLines(ZENTString(), screenDebugLineCount)
{
    // The log file member is built before this body runs, so its opening lines are written
    // whatever levels are read here.
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    if (!ini->getIsKeyPresent(ZENTString("SysLog"), ZENTString("LogToFile"))) {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation,
            ZENTString("An error has occurred during startup.  It is likely that WinVQSystem.ini has been corrupted.\n"
                       "Try replacing with a good file or re-installing the software\n"
                       " (ZENTSysLogSingleton::ZENTSysLogSingleton())"));
        ZENTAbortHook::endProcess(ZENTAbortHook::startUpFailureStatus);
    }
    ZENTString fileLevel;
    ZENTString debuggerLevel;
    ini->getString(ZENTString("SysLog"), ZENTString("LogToFile"), fileLevel);
    ini->getString(ZENTString("SysLog"), ZENTString("LogToDebugger"), debuggerLevel);
    const std::uint32_t toFile = getLevelIndex(fileLevel);
    const std::uint32_t toDebugger = getLevelIndex(debuggerLevel);
    // With "warning" (5), levels 0 to 5 are set and 0 is cleared below, leaving 1 to 5. With
    // "none" only level 0 is set, so clearing it turns the sink off.
    for (std::uint32_t level = 0; level < levelCount; ++level) {
        m_fileFlags[level] = level <= toFile;
        m_debuggerFlags[level] = level <= toDebugger;
    }
    m_fileFlags[levelNone] = false;
    m_debuggerFlags[levelNone] = false;
    // Made last, so that no earlier exception in this constructor can leak it.
    m_debugger = createFromClassFactory<ZENTDebugger>(globalClassFactory);
}

// The log file member is destroyed after this body, so its closing lines are written once the
// debugger object is gone.
ZENTSysLogSingleton::~ZENTSysLogSingleton()
{
    delete m_debugger;
}

ZENTSysLogSingleton* ZENTSysLogSingleton::getInstance()
{
    // An existing or half-built log needs no new construction scope; only the call that may build
    // the log opens one.
    if (getHasInstance() || getIsBeingConstructed()) {
        return ZENTSingletonT<ZENTSysLogSingleton>::getInstance();
    }
    // Entries made while the log is built on this thread go to standard
    // error, never back into getInstance.
    ZENTLogHook::ConstructionScope building;
    return ZENTSingletonT<ZENTSysLogSingleton>::getInstance();
}

// Only stores the function pointers; the log itself is made when the first entry arrives and calls
// getInstance.
void ZENTSysLogSingleton::installHooks()
{
    ZENTLogHook::setExceptionEntryHook(&writeExceptionEntryToLog);
    ZENTLogEntryHook::setHook(&writeLevelEntryToLog);
}

void ZENTSysLogSingleton::removeHooks()
{
    ZENTLogHook::setExceptionEntryHook(nullptr);
    ZENTLogEntryHook::setHook(nullptr);
}

void ZENTSysLogSingleton::writeSecurityEntry(const ZENTString& text)
{
    // The debugger flag is honoured, but the file flag is deliberately not consulted below. The
    // record is flushed at once.
    if (m_debuggerFlags[levelWarning] && m_debugger != nullptr) {
        m_debugger->output(text.getWideString());
    }
    if (t_writingRecord) {
        ZENTLogHook::writeToStandardError(text.getWideString());
        return;
    }
    m_logFile.writeTimeStamped(getLevelName(levelWarning) + ZENTString(" ") + text, true);
}

void ZENTSysLogSingleton::writeEntry(const ZENTSysLogEntry& entry)
{
    const std::uint32_t level = entry.getLevel();
    // Drops levels of 9 and above, which would also index past the flag arrays.
    if (level >= levelCount) {
        return;
    }
    if (m_debuggerFlags[level] && m_debugger != nullptr) {
        m_debugger->output(entry.getText().getWideString());
    }
    if (m_fileFlags[level]) {
        if (t_writingRecord) {
            // Made by this thread's own record write: it cannot be written.
            ZENTLogHook::writeToStandardError(entry.getText().getWideString());
            return;
        }
        // Every level except info asks for a flush with its record.
        m_logFile.writeTimeStamped(getLevelName(level) + ZENTString(" ") + entry.getText(), level != levelInfo);
    }
}

bool ZENTSysLogSingleton::getIsLoggedToFile(std::uint32_t level) const
{
    return level < levelCount && m_fileFlags[level];
}

bool ZENTSysLogSingleton::getIsLoggedToDebugger(std::uint32_t level) const
{
    return level < levelCount && m_debuggerFlags[level];
}

void ZENTSysLogSingleton::logAndDeleteException(ZENTException* exception)
{
    // The entry takes the text before the exception is deleted, and the pointer must not be null.
    writeEntry(ZENTSysLogEntry(levelWarning, ZENTString(exception->getText())));
    delete exception;
}

void ZENTSysLogSingleton::writeException(ZENTException* exception, const char16_t* formatted, std::size_t length)
{
    std::u16string text(formatted, length);
    text += u"\r\n Exception: ";
    text += exception->getText();
    // The excess is cut from the end without a "**" marker, so the exception's text suffers first:
    // after 4000 formatted units and the 14 of the separator, 81 remain for it.
    if (text.size() > entryLimit) {
        text.resize(entryLimit);
    }
    delete exception;
    writeEntry(ZENTSysLogEntry(levelWarning, ZENTString(text.c_str())));
}

void ZENTSysLogSingleton::checkScreenDebugLine(std::uint32_t line)
{
    // Runs before the text is formatted or stored. A negative number converts to a large unsigned
    // one and is refused too.
    if (line >= screenDebugLineCount) {
        throw new ZENTException("writeScreenDebug invalid line");
    }
}

ZENTString ZENTSysLogSingleton::getLevelName(std::uint32_t level)
{
    return ZENTString(level < levelCount ? levelNames[level] : u"unknown");
}

std::uint32_t ZENTSysLogSingleton::getLevelIndex(const ZENTString& name)
{
    for (std::uint32_t level = 0; level < levelCount; ++level) {
        // The comparison is case-sensitive, so "Warning" gives 0 and, read from the INI file,
        // switches that sink off.
        if (std::u16string_view(name.getWideString()) == levelNames[level]) {
            return level;
        }
    }
    return 0;
}

ZENTString ZENTSysLogSingleton::widenFormat(const char* format)
{
    // In an 8-bit format, unsized %s and %c are 8-bit and %S and %C wide:
    // the reverse of the wide formatter's reading.
    std::string swapped(format ? format : "");
    // Each pass handles one directive and changes at most its conversion letter, so the length
    // stays the same: "%-10s %ls" becomes "%-10S %ls".
    for (std::size_t i = 0; i < swapped.size(); ++i) {
        if (swapped[i] != '%') {
            continue;
        }
        std::size_t j = i + 1;
        // Both signs of "%%" are skipped together; otherwise the second would start a directive
        // and the literal "%%s" would be altered.
        if (j < swapped.size() && swapped[j] == '%') {
            i = j;
            continue;
        }
        bool sized = false;
        while (j < swapped.size() && std::strchr("-+ #0123456789.*hlwIL", swapped[j]) != nullptr) {
            sized = sized || std::strchr("hlwI", swapped[j]) != nullptr;
            ++j;
        }
        if (j < swapped.size() && !sized) {
            switch (swapped[j]) {
            case 's':
                swapped[j] = 'S';
                break;
            case 'S':
                swapped[j] = 's';
                break;
            case 'c':
                swapped[j] = 'C';
                break;
            case 'C':
                swapped[j] = 'c';
                break;
            default:
                break;
            }
        }
        i = j;
    }
    return ZENTString(swapped);
}

ZENTString ZENTSysLogSingleton::limitUTF8Length(const char16_t* text, std::size_t length)
{
    std::string bytes = ZENTUTF8::encode(text, length);
    // The limit counts bytes, not code units: 4095 characters of three bytes each make 12285 bytes
    // and are cut to 1364 characters (4092 bytes) plus "**". A final line feed is not kept in a
    // cut text.
    cutUTF8(bytes, entryLimit, false);
    return ZENTString(bytes);
}
