/*
 * Keeps the whole file in one vector with a 64-bit position that read, write and seek share. The
 * short, long and header calls convert their values with ZENTTIFFFields and go through read and
 * write, so the bounds check and the growth each sit in one place. The position may lie past the
 * end: a read there throws, a write fills the gap.
 */
#include "MemoryTiffTagStream.h"

#include "ZENTTIFFFields.h"

#include <cstring>

MemoryTiffTagStream::MemoryTiffTagStream(std::vector<std::uint8_t> bytes)
    : m_bytes(std::move(bytes))
{
}

MemoryTiffTagStream::MemoryTiffTagStream(const std::uint8_t* data, std::size_t size)
    : m_bytes(data, data + size)
{
}

std::uint32_t MemoryTiffTagStream::read(void* buffer, std::uint32_t bytes)
{
    // The position is tested first so that the subtraction cannot wrap. With 10 bytes and position
    // 8, a read of 3 fails against the 2 left, and the position stays at 8.
    if (m_position > m_bytes.size() || bytes > m_bytes.size() - m_position) {
        ZENTTIFFFields::throwTooFewBytes(*this);
    }
    if (bytes != 0) {
        std::memcpy(buffer, m_bytes.data() + m_position, bytes);
    }
    m_position += bytes;
    return bytes;
}

std::uint32_t MemoryTiffTagStream::openForReading(void* header, std::uint32_t bytes)
{
    m_isOpen = true;
    m_position = 0;
    return read(header, bytes);
}

void MemoryTiffTagStream::write(const void* buffer, std::uint32_t bytes)
{
    // Growth zero-fills any gap: 4 bytes written at position 12 of a 10-byte stream make it 16
    // long, with bytes 10 and 11 zero. Writing inside the data keeps the length.
    if (m_position + bytes > m_bytes.size()) {
        m_bytes.resize(m_position + bytes);
    }
    if (bytes != 0) {
        std::memcpy(m_bytes.data() + m_position, buffer, bytes);
    }
    m_position += bytes;
}

std::uint32_t MemoryTiffTagStream::writeBytes(const void* buffer, std::uint32_t bytes)
{
    write(buffer, bytes);
    return bytes;
}

void MemoryTiffTagStream::seek(std::int64_t offset, std::uint32_t origin)
{
    // Origin 1 counts from the position, 2 from the end and any other value from the start.
    const std::int64_t base = origin == 1 ? std::int64_t(m_position) : origin == 2 ? std::int64_t(m_bytes.size()) : 0;
    const std::int64_t target = base + offset;
    m_position = target < 0 ? 0 : std::uint64_t(target);
}

std::uint32_t MemoryTiffTagStream::getPosition()
{
    return m_position > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(m_position);
}

std::uint16_t MemoryTiffTagStream::readShort()
{
    std::uint8_t bytes[2];
    read(bytes, 2);
    return ZENTTIFFFields::loadShort(bytes);
}

void MemoryTiffTagStream::writeShort(std::uint16_t value)
{
    std::uint8_t bytes[2];
    ZENTTIFFFields::storeShort(bytes, value);
    write(bytes, 2);
}

void MemoryTiffTagStream::writeLong(std::uint32_t value)
{
    std::uint8_t bytes[4];
    ZENTTIFFFields::storeLong(bytes, value);
    write(bytes, 4);
}

void MemoryTiffTagStream::openForWriting()
{
    m_isOpen = true;
    m_bytes.clear();
    m_position = 0;
    write(ZENTTIFFFields::fileHeader, ZENTTIFFFields::headerBytes);
}

void MemoryTiffTagStream::close()
{
    // A repeated close is not counted, and the bytes stay readable through getBytes.
    if (m_isOpen) {
        m_isOpen = false;
        ++m_closeCount;
    }
}
