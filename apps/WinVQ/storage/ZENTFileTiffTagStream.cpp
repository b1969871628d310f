#include "ZENTFileTiffTagStream.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTTIFFFields.h"

#include <algorithm>
#include <cstring>

namespace {

// The read-ahead: a directory with its entries and short values fits; a
// read of more than half of it (an image strip, a block of values) skips
// it. Small, since the start of an image read after a directory passes
// through it: a copy more of those bytes.
constexpr std::uint32_t readAheadBytes = 8 * 1024;
constexpr std::uint32_t directReadBytes = readAheadBytes / 2;
// ZENTFile::read's "the whole length".
constexpr std::uint32_t wholeLength = 0xFFFFFFFFu;

} // namespace

ZENTFileTiffTagStream::~ZENTFileTiffTagStream()
{
    try {
        close();
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTFileTiffTagStream::setFileName(const ZENTString& path)
{
    m_path = path;
    const std::int32_t last = path.reverseFind(u'\\');
    const std::int32_t previous = last > 0 ? path.reverseFind(u'\\', last - 1) : -1;
    m_shortName = previous < 0 ? path : path.mid(std::uint32_t(previous + 1), path.getLength());
}

void ZENTFileTiffTagStream::open(bool forWriting)
{
    close();
    ZENTFile* file = createFromClassFactory<ZENTFile>(globalClassFactory);
    try {
        file->open(m_path, ZENTFileMode(forWriting, false));
    } catch (...) {
        delete file;
        throw;
    }
    m_file = file;
}

std::uint32_t ZENTFileTiffTagStream::openForReading(void* header, std::uint32_t bytes)
{
    open(false);
    try {
        m_length = m_file->getLength();
    } catch (...) {
        forgetPosition();
        throw;
    }
    m_filePosition = 0;
    m_positionKnown = true;
    m_isReading = true;
    if (m_buffer == nullptr) {
        m_buffer.reset(new std::uint8_t[readAheadBytes]);
    }
    return read(header, bytes);
}

void ZENTFileTiffTagStream::openForWriting()
{
    open(true);
    forgetPosition();
    m_isReading = false;
    m_file->write(ZENTTIFFFields::fileHeader, ZENTTIFFFields::headerBytes);
}

void ZENTFileTiffTagStream::close()
{
    forgetPosition();
    m_isReading = false;
    if (m_file == nullptr) {
        return;
    }
    ZENTFile* file = m_file;
    m_file = nullptr;
    try {
        file->close();
    } catch (...) {
        delete file;
        throw;
    }
    delete file;
}

void ZENTFileTiffTagStream::forgetPosition()
{
    m_positionKnown = false;
    m_bufferFill = 0;
    m_bufferCursor = 0;
}

void ZENTFileTiffTagStream::syncPosition()
{
    if (!m_positionKnown) {
        return;
    }
    const std::uint64_t position = bufferedPosition();
    if (position != m_filePosition) {
        try {
            m_file->seek(static_cast<std::int64_t>(position), 0);
        } catch (...) {
            forgetPosition();
            throw;
        }
        m_filePosition = position;
    }
    m_bufferFill = 0;
    m_bufferCursor = 0;
}

std::uint32_t ZENTFileTiffTagStream::readBuffered(void* buffer, std::uint32_t bytes)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::uint32_t held = std::min(bytes, m_bufferFill - m_bufferCursor);
    if (held != 0) {
        std::memcpy(out, m_buffer.get() + m_bufferCursor, held);
        m_bufferCursor += held;
    }
    const std::uint32_t rest = bytes - held;
    if (rest == 0) {
        return bytes;
    }
    // The buffer is used up: the file stands at the stream's position.
    m_bufferFill = 0;
    m_bufferCursor = 0;
    const std::uint64_t left = m_length > m_filePosition ? m_length - m_filePosition : 0;
    const auto ahead = static_cast<std::uint32_t>(std::min<std::uint64_t>(readAheadBytes, left));
    try {
        if (rest >= directReadBytes || ahead < rest) {
            // Large, or more than the file holds: the file reads it (and
            // reports a short read as it always does).
            const std::uint32_t got = m_file->read(out + held, rest);
            m_filePosition += got;
            return held + got;
        }
        m_file->read(m_buffer.get(), ahead);
    } catch (...) {
        forgetPosition();
        throw;
    }
    m_filePosition += ahead;
    m_bufferFill = ahead;
    std::memcpy(out + held, m_buffer.get(), rest);
    m_bufferCursor = rest;
    return bytes;
}

std::uint32_t ZENTFileTiffTagStream::read(void* buffer, std::uint32_t bytes)
{
    if (m_positionKnown && bytes != wholeLength) {
        return readBuffered(buffer, bytes);
    }
    syncPosition();
    forgetPosition();
    return m_file->read(buffer, bytes);
}

std::uint32_t ZENTFileTiffTagStream::readBytes(void* buffer, std::uint32_t bytes)
{
    return read(buffer, bytes);
}

void ZENTFileTiffTagStream::write(const void* buffer, std::uint32_t bytes)
{
    syncPosition();
    forgetPosition();
    m_file->write(buffer, bytes);
}

std::uint32_t ZENTFileTiffTagStream::writeBytes(const void* buffer, std::uint32_t bytes)
{
    write(buffer, bytes);
    return bytes;
}

void ZENTFileTiffTagStream::seek(std::int64_t offset, std::uint32_t origin)
{
    if (m_positionKnown && origin != 2) {
        // Origin 1 counts from the stream's position, any other from the
        // start, as the file's own seek does.
        const std::int64_t target = origin == 1 ? static_cast<std::int64_t>(bufferedPosition()) + offset : offset;
        const std::uint64_t bufferStart = m_filePosition - m_bufferFill;
        if (target >= 0 && std::uint64_t(target) >= bufferStart && std::uint64_t(target) <= m_filePosition) {
            m_bufferCursor = static_cast<std::uint32_t>(std::uint64_t(target) - bufferStart);
            return;
        }
        m_bufferFill = 0;
        m_bufferCursor = 0;
        try {
            m_file->seek(target, 0);
        } catch (...) {
            forgetPosition();
            throw;
        }
        m_filePosition = static_cast<std::uint64_t>(target);
        return;
    }
    syncPosition();
    forgetPosition();
    m_file->seek(offset, static_cast<int>(origin));
    if (m_isReading) {
        // Known again: the buffer serves the reads that follow.
        const std::int64_t position = m_file->getPosition();
        if (position >= 0) {
            m_filePosition = static_cast<std::uint64_t>(position);
            m_positionKnown = true;
        }
    }
}

std::uint32_t ZENTFileTiffTagStream::getPosition()
{
    // Held in 32 bits, as TIFF offsets are: positions past 4 GiB clamp, as
    // the file's length does.
    const std::int64_t position
        = m_positionKnown ? static_cast<std::int64_t>(bufferedPosition()) : m_file->getPosition();
    if (position < 0) {
        return 0;
    }
    return position > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(position);
}

std::uint16_t ZENTFileTiffTagStream::readShort()
{
    std::uint8_t bytes[2];
    read(bytes, sizeof bytes);
    return ZENTTIFFFields::loadShort(bytes);
}

void ZENTFileTiffTagStream::writeShort(std::uint16_t value)
{
    std::uint8_t bytes[2];
    ZENTTIFFFields::storeShort(bytes, value);
    write(bytes, sizeof bytes);
}

void ZENTFileTiffTagStream::writeLong(std::uint32_t value)
{
    std::uint8_t bytes[4];
    ZENTTIFFFields::storeLong(bytes, value);
    write(bytes, sizeof bytes);
}

std::uint32_t ZENTFileTiffTagStream::getLength()
{
    return m_positionKnown ? static_cast<std::uint32_t>(m_length) : m_file->getLength();
}

bool ZENTFileTiffTagStream::isAtEnd()
{
    if (m_positionKnown && m_bufferCursor < m_bufferFill) {
        return false; // bytes of the file lie after the position
    }
    // The file stands at the stream's position.
    return m_file->isAtEnd();
}
