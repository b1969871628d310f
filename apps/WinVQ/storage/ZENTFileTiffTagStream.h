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
//
// A stream opened for reading reads small pieces (entries, counts, short
// values) through a read-ahead buffer and keeps the file's position and
// length itself, so that walking a file of many directories costs a system
// call per buffer rather than one per field; large reads go straight into
// the caller's memory. The file is open for exclusive use, so its length
// cannot change under the stream. Writing goes straight to the file.

#include "ZENTTiffTagStream.h"

#include "ZENTString.h"

#include <cstdint>
#include <memory>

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
    // Reading through the read-ahead buffer (the stream is open for reading
    // and knows the file's position).
    std::uint32_t readBuffered(void* buffer, std::uint32_t bytes);
    // Empties the buffer and stops keeping the position: every call goes to
    // the file again (after a failure, a write or a seek from the end).
    void forgetPosition();
    // Puts the file's own position where the stream's is and empties the
    // buffer, before a call that goes to the file.
    void syncPosition();
    std::uint64_t bufferedPosition() const { return m_filePosition - m_bufferFill + m_bufferCursor; }

    ZENTFile* m_file = nullptr; // owned; null while closed
    // Reading: the file's length, its own position, and the bytes before
    // that position the buffer holds (m_bufferFill), of which the stream
    // has passed m_bufferCursor.
    bool m_isReading = false;
    bool m_positionKnown = false;
    std::uint64_t m_length = 0;
    std::uint64_t m_filePosition = 0;
    std::uint32_t m_bufferFill = 0;
    std::uint32_t m_bufferCursor = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    ZENTString m_path;
    ZENTString m_shortName;
};
