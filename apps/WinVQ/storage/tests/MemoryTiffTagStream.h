#pragma once

// A tag stream over bytes in memory, for tests and the directory fuzzer: it
// behaves as the file stream does (header on openForWriting, a read past the
// end throws ZENTExceptionFileError "Too few bytes read", isAtEnd exactly at
// the length), and counts its opens and closes.

#include "ZENTTiffTagStream.h"

#include <cstdint>
#include <vector>

class MemoryTiffTagStream : public ZENTTiffTagStream {
public:
    explicit MemoryTiffTagStream(std::vector<std::uint8_t> bytes = {});
    MemoryTiffTagStream(const std::uint8_t* data, std::size_t size);

    std::uint32_t read(void* buffer, std::uint32_t bytes) override;
    std::uint32_t openForReading(void* header, std::uint32_t bytes) override;
    void write(const void* buffer, std::uint32_t bytes) override;
    void seek(std::int64_t offset, std::uint32_t origin) override;
    std::uint32_t getPosition() override;
    std::uint16_t readShort() override;
    void writeShort(std::uint16_t value) override;
    void openForWriting() override;
    void writeLong(std::uint32_t value) override;
    std::uint32_t readBytes(void* buffer, std::uint32_t bytes) override { return read(buffer, bytes); }
    std::uint32_t writeBytes(const void* buffer, std::uint32_t bytes) override;
    std::uint32_t getLength() override { return static_cast<std::uint32_t>(m_bytes.size()); }
    bool isAtEnd() override { return m_position == m_bytes.size(); }
    void close() override;
    // Not a file stream unless told: the stream a peer sends tags over.
    bool isFileStream() override { return m_isFileStream; }
    ZENTString& getShortName() override { return m_name; }
    void setIsFileStream(bool isFileStream) { m_isFileStream = isFileStream; }
    void setShortName(const ZENTString& name) { m_name = name; }

    std::vector<std::uint8_t>& getBytes() { return m_bytes; }
    bool getIsOpen() const { return m_isOpen; }
    int getCloseCount() const { return m_closeCount; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_position = 0;
    bool m_isOpen = false;
    int m_closeCount = 0;
    bool m_isFileStream = false;
    ZENTString m_name { "memory" };
};
