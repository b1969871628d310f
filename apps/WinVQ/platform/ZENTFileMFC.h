#pragma once

// The platform file behind "ZENTFile", over the stand-in's files (exclusive
// opens through the process-wide open-file table, paths of the program's
// form) and its one-folder search.
//
// After every successful open for writing the file is opened up to the
// machine's other users (grantUsersAccess, through ZENTFileNTFSMFC); a
// failure of that step is only logged, at level 6.
//
// Failures of writes, seeks, removal and copy transfers throw
// ZENTExceptionFileError with the stored path and mode, a cause naming the
// operation and the open code of the platform's error. A failed open's
// cause is the operating system's own words for it ("Permission denied",
// "Read-only file system"), "Unknown" only when the system gave none.

#include "ZENTException.h"
#include "ZENTFile.h"

#include "WinFile.h"
#include "WinFind.h"

ZENT_DECLARE_EXCEPTION(ZENTExceptionFileMFCStringTooLong, ZENTException, "ZENTExceptionFileMFCStringTooLong")

class ZENTFileMFC : public ZENTFile {
public:
    // The longest time-stamped line, in bytes.
    static constexpr std::size_t maximumLineBytes = 5091;
    // Copies go in blocks of this many bytes.
    static constexpr std::size_t copyBlockBytes = 1000;

    ZENTFileMFC() = default;
    ~ZENTFileMFC() override;

    void open(const ZENTString& path, const ZENTFileMode& mode) override;
    std::uint32_t tryOpen(const ZENTString& path, const ZENTFileMode& mode) override;
    std::uint32_t read(void* buffer, std::uint32_t count) override;
    std::uint32_t getLength() override;
    void close() override;
    void write(const void* data, std::uint32_t byteCount) override;
    void writeLine(const char* text, bool flush) override;
    void seek(std::int64_t offset, int origin) override;
    std::int64_t getPosition() override;
    bool exists(const ZENTString& path) override;
    ZENTString getFileName() override;
    ZENTString getFilePath() override;
    bool isAtEnd() override;
    void remove(const ZENTString& path) override;
    bool copy(const ZENTString& source, const ZENTString& destination) override;
    bool findFirst(const ZENTString& pattern, ZENTString& name) override;
    bool findNext(ZENTString& name) override;

    // Opens a written file up to the other users; failures are logged only.
    static void grantUsersAccess(const ZENTString& path);

    // The open code for a platform error number.
    static std::uint32_t codeFromPlatformError(std::uint32_t error);

private:
    [[noreturn]] void fail(const char* cause, std::uint32_t platformError) const;

    outside::win::File m_file;
    outside::win::FolderSearch m_search;
    ZENTString m_path;
    ZENTFileMode m_mode;
    // Why the last open failed, in the system's words.
    ZENTString m_openFailureCause;
};
