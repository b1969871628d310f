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

// The bit of a kind in a mask of kinds found; 0 for a kind the program
// does not write.
std::uint32_t kindBit(std::uint32_t kind)
{
    return kind >= ZENTIFDSerialiserFactory::fileKindSettings && kind <= ZENTIFDSerialiserFactory::fileKindColourMap
        ? 1u << kind
        : 0u;
}

// Adds the bits of the program's kinds the directory at offset names to
// kinds; next is its next-directory offset. False when the directory is not
// all in the file.
bool readDirectoryKinds(
    Reader& reader, const Bytes& bytes, std::uint32_t offset, std::uint32_t& next, std::uint32_t& kinds)
{
    unsigned char countBytes[2];
    if (!reader.read(offset, countBytes, 2)) {
        return false;
    }
    const std::uint32_t count = bytes.u16(countBytes);
    std::vector<unsigned char> entries(std::size_t(count) * 12 + 4);
    if (!reader.read(std::uint64_t(offset) + 2, entries.data(), static_cast<std::uint32_t>(entries.size()))) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = entries.data() + std::size_t(i) * 12;
        if (bytes.u16(entry) != ZENTTIFFFields::tagDirectoryKind || bytes.u32(entry + 4) != 1) {
            continue;
        }
        const std::uint16_t type = bytes.u16(entry + 2);
        if (type == typeShort || type == typeLong) {
            kinds |= kindBit(type == typeShort ? bytes.u16(entry + 8) : bytes.u32(entry + 8));
        }
    }
    next = bytes.u32(entries.data() + std::size_t(count) * 12);
    return true;
}

constexpr std::uint32_t tScanPage = 1u << ZENTIFDSerialiserFactory::fileKindTScan;
constexpr std::uint32_t cOrBScanPage
    = 1u << ZENTIFDSerialiserFactory::fileKindCScan | 1u << ZENTIFDSerialiserFactory::fileKindBScan;

// The kinds of the program's directories in the file's chain, as bits, up to
// the first scan page (the program writes a T-scan's own pages before its
// sets' C-scans); cut when the chain runs past the file's end.
struct Kinds {
    std::uint32_t found = 0;
    bool cut = false;
};

Kinds findKinds(ZENTFile& file)
{
    Kinds kinds;
    Reader reader(file);
    unsigned char header[8];
    if (!reader.read(0, header, 8)
        || !((header[0] == 'I' && header[1] == 'I') || (header[0] == 'M' && header[1] == 'M'))) {
        return kinds;
    }
    const Bytes bytes(header[0] == 'M');
    std::uint32_t offset = bytes.u16(header + 2) == 42 ? bytes.u32(header + 4) : 0;
    std::set<std::uint32_t> seen;
    while ((kinds.found & (tScanPage | cOrBScanPage)) == 0 && offset != 0 && seen.insert(offset).second) {
        std::uint32_t next = 0;
        if (seen.size() > ZENTVQScanFileProbe::maximumDirectories
            || !readDirectoryKinds(reader, bytes, offset, next, kinds.found)) {
            kinds.cut = true;
            break;
        }
        offset = next;
    }
    return kinds;
}

} // namespace

bool ZENTVQScanFileProbe::getIsProgramScanFile(const ZENTString& path)
{
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    if (!file->exists(path) || file->tryOpen(path, ZENTFileMode(false, false)) != ZENTFile::errorNone) {
        return false;
    }
    Kinds kinds;
    try {
        kinds = findKinds(*file);
    } catch (ZENTException* e) {
        delete e;
        kinds = Kinds();
    }
    try {
        file->close();
    } catch (ZENTException* e) {
        delete e;
    }
    // A file of the program's cut short before its scan pages is damaged,
    // and its load says so.
    if (kinds.cut && kinds.found != 0 && (kinds.found & (tScanPage | cOrBScanPage)) == 0) {
        return true;
    }
    // A T-scan's sets are C-scans too: only its own name opens it.
    if (path.contains(ZENTString(".tscan."))) {
        return (kinds.found & tScanPage) != 0;
    }
    return (kinds.found & cOrBScanPage) != 0 && (kinds.found & tScanPage) == 0;
}
