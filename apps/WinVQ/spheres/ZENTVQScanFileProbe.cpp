#include "ZENTVQScanFileProbe.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTIFDSerialiserFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTIFFFields.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr std::uint16_t typeShort = 3;
constexpr std::uint16_t typeLong = 4;

class Reader {
public:
    explicit Reader(ZENTFile& file)
        : m_file(file)
        , m_length(file.getLength())
    {
    }

    // count bytes at offset; false when they are not all in the file.
    bool read(std::uint64_t offset, void* buffer, std::uint32_t count)
    {
        if (offset > m_length || count > m_length - offset) {
            return false;
        }
        m_file.seek(static_cast<std::int64_t>(offset), 0);
        return m_file.read(buffer, count) == count;
    }

    std::uint32_t getLength() const { return m_length; }

private:
    ZENTFile& m_file;
    std::uint32_t m_length;
};

class Bytes {
public:
    explicit Bytes(bool bigEndian)
        : m_bigEndian(bigEndian)
    {
    }
    std::uint16_t u16(const unsigned char* p) const
    {
        return m_bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    }
    std::uint32_t u32(const unsigned char* p) const
    {
        return m_bigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                           : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }

private:
    bool m_bigEndian;
};

bool isProgramKind(std::uint32_t kind)
{
    return kind >= ZENTIFDSerialiserFactory::fileKindSettings && kind <= ZENTIFDSerialiserFactory::fileKindColourMap;
}

// Whether the directory at offset holds the kind tag with one of the
// program's kinds; next is its next-directory offset.
bool directoryHasProgramKind(Reader& reader, const Bytes& bytes, std::uint32_t offset, std::uint32_t& next, bool& ok)
{
    ok = false;
    unsigned char countBytes[2];
    if (!reader.read(offset, countBytes, 2)) {
        return false;
    }
    const std::uint32_t count = bytes.u16(countBytes);
    std::vector<unsigned char> entries(std::size_t(count) * 12 + 4);
    if (!reader.read(std::uint64_t(offset) + 2, entries.data(), static_cast<std::uint32_t>(entries.size()))) {
        return false;
    }
    ok = true;
    bool found = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = entries.data() + std::size_t(i) * 12;
        if (bytes.u16(entry) != ZENTTIFFFields::tagDirectoryKind || bytes.u32(entry + 4) != 1) {
            continue;
        }
        const std::uint16_t type = bytes.u16(entry + 2);
        const std::uint32_t value = type == typeShort ? bytes.u16(entry + 8) : bytes.u32(entry + 8);
        found = found || ((type == typeShort || type == typeLong) && isProgramKind(value));
    }
    next = bytes.u32(entries.data() + std::size_t(count) * 12);
    return found;
}

} // namespace

bool ZENTVQScanFileProbe::getIsProgramScanFile(const ZENTString& path)
{
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (!file->exists(path) || file->tryOpen(path, ZENTFileMode(false, false)) != ZENTFile::errorNone) {
        return false;
    }
    bool found = false;
    try {
        Reader reader(*file);
        unsigned char header[8];
        if (reader.read(0, header, 8)
            && ((header[0] == 'I' && header[1] == 'I') || (header[0] == 'M' && header[1] == 'M'))) {
            const Bytes bytes(header[0] == 'M');
            std::uint32_t offset = bytes.u16(header + 2) == 42 ? bytes.u32(header + 4) : 0;
            std::set<std::uint32_t> seen;
            while (!found && offset != 0 && seen.size() < maximumDirectories && seen.insert(offset).second) {
                std::uint32_t next = 0;
                bool ok = false;
                found = directoryHasProgramKind(reader, bytes, offset, next, ok);
                if (!ok) {
                    break;
                }
                offset = next;
            }
        }
    } catch (ZENTException* e) {
        delete e;
        found = false;
    }
    try {
        file->close();
    } catch (ZENTException* e) {
        delete e;
    }
    return found;
}
