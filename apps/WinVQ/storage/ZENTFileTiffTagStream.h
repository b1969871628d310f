#pragma once

// The tag stream of a TIFF file on disk; every settings, scan and colour-map
// file passes through it. The caller makes it (usually on the stack), names
// the file with setFileName and hands it to ZENTIFDSerialiser::save or
// load, which open and close it; setFileName again reuses it for another
// file.
//
// The open file is a ZENTFile made through the class factory and owned by
// the stream; null while the stream is closed. Opening a stream that is
// already open closes the previous file first. Failures to open pass on
// ZENTExceptionFileError from the file and leave the stream closed.

#include "ZENTTiffTagStream.h"

#include "ZENTString.h"

#include <cstdint>

class ZENTFile;

class ZENTFileTiffTagStream : public ZENTTiffTagStream {
public:
    ZENTFileTiffTagStream() = default;
    virtual ~ZENTFileTiffTagStream();
    ZENTFileTiffTagStream(const ZENTFileTiffTagStream&) = delete;
    ZENTFileTiffTagStream& operator=(const ZENTFileTiffTagStream&) = delete;

    std::uint32_t read(void* buffer, std::uint32_t bytes) override;
    std::uint32_t openForReading(void* header, std::uint32_t bytes) override;
    void write(const void* buffer, std::uint32_t bytes) override;
    void seek(std::int64_t offset, std::uint32_t origin) override;
    std::uint32_t getPosition() override;
    std::uint16_t readShort() override;
    void writeShort(std::uint16_t value) override;
    // Writes the header 49 49 2A 00 08 00 00 00 over any earlier contents.
    void openForWriting() override;
    void writeLong(std::uint32_t value) override;
    std::uint32_t readBytes(void* buffer, std::uint32_t bytes) override;
    std::uint32_t writeBytes(const void* buffer, std::uint32_t bytes) override;
    std::uint32_t getLength() override;
    bool isAtEnd() override;
    void close() override;
    bool isFileStream() override { return true; }
    ZENTString& getShortName() override { return m_shortName; }

    // Keeps the path (program form) and derives the short name: the part
    // after the second-to-last backslash (the last folder, a backslash and
    // the file name), or the whole path when it has fewer than two.
    void setFileName(const ZENTString& path);
    const ZENTString& getFileName() const { return m_path; }

private:
    void open(bool forWriting);

    ZENTFile* m_file = nullptr; // owned; null while closed
    ZENTString m_path;
    ZENTString m_shortName;
};
