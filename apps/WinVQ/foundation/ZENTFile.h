#pragma once

// The portable file, made through the class factory ("ZENTFile") and owned
// by its caller (usually through a ZENTSmartPointer2, which closes it by
// deleting it). Paths have the program's form ("Z:\…", "C:\…", backslashes;
// names are found without regard to case).
//
// Files are opened for exclusive use: a second open of the same file fails
// with code 7 while the first is open. Every file opened for writing is then
// opened up to the machine's other users (see the platform twin). A file
// object is used by one thread at a time.
//
// Open codes (tryOpen): 0 open, 1 file not found, 2 bad path, 3 folder or
// disk full, 5 bad seek, 6 end of file, 7 any other cause (sharing violation,
// access denied, ...). Code 4 is a short read.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTString.h"

#include <cstdint>

// How a file is opened: read, write (create or empty), or write with append
// (keep the contents, every write at the end); with its text for error
// messages: "Read" or "Write", followed by ":append".
class ZENTFileMode {
public:
    explicit ZENTFileMode(bool write = false, bool append = false);

    bool getIsWrite() const { return m_write; }
    bool getIsAppend() const { return m_append; }
    const ZENTString& getText() const { return m_text; }

private:
    bool m_write;
    bool m_append;
    ZENTString m_text;
};

class ZENTFile : public ZENTObject {
public:
    static constexpr std::uint32_t errorNone = 0;
    static constexpr std::uint32_t errorFileNotFound = 1;
    static constexpr std::uint32_t errorBadPath = 2;
    static constexpr std::uint32_t errorFull = 3;
    static constexpr std::uint32_t errorShortRead = 4;
    static constexpr std::uint32_t errorBadSeek = 5;
    static constexpr std::uint32_t errorEndOfFile = 6;
    static constexpr std::uint32_t errorOther = 7;

    // As tryOpen; a non-zero code throws ZENTExceptionFileError (cause "Unknown").
    virtual void open(const ZENTString& path, const ZENTFileMode& mode) = 0;
    // Opens the file; 0 or the code above. Never throws.
    virtual std::uint32_t tryOpen(const ZENTString& path, const ZENTFileMode& mode) = 0;
    // Reads count bytes (0xFFFFFFFF: the whole length); fewer throws
    // ZENTExceptionFileError (cause "Too few bytes read", code 4).
    virtual std::uint32_t read(void* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t getLength() = 0;
    // Closes the file (nothing happens when none is open).
    virtual void close() = 0;
    // Writes the bytes at the current position, at the end in append mode.
    virtual void write(const void* data, std::uint32_t byteCount) = 0;
    // One time-stamped line: "dd/mm/yyyy hh:mm:ss.mmm " in UTC, then the
    // 8-bit text with each line feed not preceded by a carriage return
    // written as CR LF (a leading line feed stays alone). A line over 5,091
    // bytes throws ZENTExceptionFileMFCStringTooLong and writes nothing.
    virtual void writeLine(const char* text, bool flush) = 0;
    // Origin 1 the current position, 2 the end, anything else the start.
    virtual void seek(std::int64_t offset, int origin) = 0;
    virtual std::int64_t getPosition() = 0;
    // Whether the file exists and can be opened for reading. Never throws.
    virtual bool exists(const ZENTString& path) = 0;
    // The open file's name without its folder, and its full path.
    virtual ZENTString getFileName() = 0;
    virtual ZENTString getFilePath() = 0;
    virtual bool isAtEnd() = 0;
    virtual void remove(const ZENTString& path) = 0;
    // Copies in blocks; false when either file cannot be opened.
    virtual bool copy(const ZENTString& source, const ZENTString& destination) = 0;
    // One-folder search ("folder\*.ext"): every entry, folders and "." and
    // ".." included, names without folder.
    virtual bool findFirst(const ZENTString& pattern, ZENTString& name) = 0;
    virtual bool findNext(ZENTString& name) = 0;
};
ZENT_CLASS_KEY(ZENTFile)

// A failed file operation: "File='<path>' Mode=<mode> Cause='<cause>'
// (ZENTExceptionFileError) : error code <code>".
class ZENTExceptionFileError : public ZENTException {
public:
    ZENTExceptionFileError(const ZENTString& path, const ZENTFileMode& mode, const ZENTString& cause, int code);

    const ZENTString& getPath() const { return m_path; }
    const ZENTFileMode& getMode() const { return m_mode; }
    const ZENTString& getCause() const { return m_cause; }
    int getCode() const { return m_code; }

private:
    ZENTString m_path;
    ZENTFileMode m_mode;
    ZENTString m_cause;
    int m_code;
};
