#pragma once

// The byte channel through which the TIFF container and the directory
// reader and writer move a TIFF file; they never learn what lies behind it.
// Multi-byte values are little-endian; a stream neither swaps bytes nor
// interprets the data.
//
// Offsets are those of classic TIFF: 32 bits. The caller owns the stream
// (usually on the stack) and never deletes it through this interface, which
// therefore has no virtual destructor. A stream is used by one thread at a
// time.

#include "ZENTString.h"

#include <cstdint>

class ZENTTiffTagStream {
public:
    // Bytes of a directory (entry fields, next-directory offset); the
    // number delivered. Fewer bytes than asked throw ZENTExceptionFileError
    // ("Too few bytes read").
    virtual std::uint32_t read(void* buffer, std::uint32_t bytes) = 0;
    // Opens the source for reading and delivers its first bytes (the
    // 8-byte header).
    virtual std::uint32_t openForReading(void* header, std::uint32_t bytes) = 0;
    // Bytes of a directory.
    virtual void write(const void* buffer, std::uint32_t bytes) = 0;
    // Origin 0 from the start, 1 from the current position, 2 from the end.
    virtual void seek(std::int64_t offset, std::uint32_t origin) = 0;
    virtual std::uint32_t getPosition() = 0;
    // The entry count at the head of a directory.
    virtual std::uint16_t readShort() = 0;
    virtual void writeShort(std::uint16_t value) = 0;
    // Opens the destination for writing and begins the container (header).
    virtual void openForWriting() = 0;
    // The next-directory offset at the end of a directory.
    virtual void writeLong(std::uint32_t value) = 0;
    // Value data outside the directory.
    virtual std::uint32_t readBytes(void* buffer, std::uint32_t bytes) = 0;
    virtual std::uint32_t writeBytes(const void* buffer, std::uint32_t bytes) = 0;
    virtual std::uint32_t getLength() = 0;
    // True exactly when the position equals the length (a position past
    // the end is not at the end).
    virtual bool isAtEnd() = 0;
    // Closing a closed stream does nothing.
    virtual void close() = 0;
    virtual bool isFileStream() = 0;
    // A short text naming the source.
    virtual ZENTString& getShortName() = 0;

protected:
    ZENTTiffTagStream() = default;
    ~ZENTTiffTagStream() = default;
    ZENTTiffTagStream(const ZENTTiffTagStream&) = default;
    ZENTTiffTagStream& operator=(const ZENTTiffTagStream&) = default;
};
