#include "ZENTFileTiffTagStream.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTTIFFFields.h"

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
    return m_file->read(header, bytes);
}

void ZENTFileTiffTagStream::openForWriting()
{
    open(true);
    m_file->write(ZENTTIFFFields::fileHeader, ZENTTIFFFields::headerBytes);
}

void ZENTFileTiffTagStream::close()
{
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

std::uint32_t ZENTFileTiffTagStream::read(void* buffer, std::uint32_t bytes)
{
    return m_file->read(buffer, bytes);
}

std::uint32_t ZENTFileTiffTagStream::readBytes(void* buffer, std::uint32_t bytes)
{
    return m_file->read(buffer, bytes);
}

void ZENTFileTiffTagStream::write(const void* buffer, std::uint32_t bytes)
{
    m_file->write(buffer, bytes);
}

std::uint32_t ZENTFileTiffTagStream::writeBytes(const void* buffer, std::uint32_t bytes)
{
    m_file->write(buffer, bytes);
    return bytes;
}

void ZENTFileTiffTagStream::seek(std::int64_t offset, std::uint32_t origin)
{
    m_file->seek(offset, static_cast<int>(origin));
}

std::uint32_t ZENTFileTiffTagStream::getPosition()
{
    // Held in 32 bits, as TIFF offsets are: positions past 4 GiB clamp, as
    // the file's length does.
    const std::int64_t position = m_file->getPosition();
    if (position < 0) {
        return 0;
    }
    return position > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(position);
}

std::uint16_t ZENTFileTiffTagStream::readShort()
{
    std::uint8_t bytes[2];
    m_file->read(bytes, sizeof bytes);
    return ZENTTIFFFields::loadShort(bytes);
}

void ZENTFileTiffTagStream::writeShort(std::uint16_t value)
{
    std::uint8_t bytes[2];
    ZENTTIFFFields::storeShort(bytes, value);
    m_file->write(bytes, sizeof bytes);
}

void ZENTFileTiffTagStream::writeLong(std::uint32_t value)
{
    std::uint8_t bytes[4];
    ZENTTIFFFields::storeLong(bytes, value);
    m_file->write(bytes, sizeof bytes);
}

std::uint32_t ZENTFileTiffTagStream::getLength()
{
    return m_file->getLength();
}

bool ZENTFileTiffTagStream::isAtEnd()
{
    return m_file->isAtEnd();
}
