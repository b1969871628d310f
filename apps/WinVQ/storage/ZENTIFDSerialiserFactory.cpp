/*
 * Classifies directories and steps over them from their entry tables alone, without making a
 * directory object. The stream must stand at the 2-byte entry count; the fixed-size entries and
 * the 4-byte offset of the next directory follow it. Probing returns to that start, so the same
 * directory can then be read or skipped.
 */
#include "ZENTIFDSerialiserFactory.h"

#include "ZENTTIFFFields.h"
#include "ZENTTiffTagStream.h"

using namespace ZENTTIFFFields;

namespace {

// The offset of the next-directory field of the directory at position.
std::uint64_t nextOffsetField(std::uint32_t position, std::uint16_t entries)
{
    // Widened before adding, so a start near 4 GiB does not wrap. Position 8 with 10 entries of 12
    // bytes gives 130.
    return std::uint64_t(position) + 2 + std::uint64_t(entryBytes) * entries;
}

std::uint32_t readLong(ZENTTiffTagStream& stream)
{
    std::uint8_t bytes[4];
    stream.read(bytes, sizeof bytes);
    return loadLong(bytes);
}

} // namespace

ZENTIFDSerialiserFactory::Kind ZENTIFDSerialiserFactory::probeDirectory(ZENTTiffTagStream& stream, bool& isLast)
{
    const std::uint32_t start = stream.getPosition();
    const std::uint16_t entries = stream.readShort();
    Kind kind = kindArbitraryColourMap;
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint8_t entry[entryBytes];
        stream.read(entry, sizeof entry);
        const std::uint16_t tag = loadShort(entry);
        if (tag == tagRange) {
            kind = kindSettings;
            break;
        }
        if (tag == tagDirectoryKind) {
            bool decided = true;
            switch (loadLong(entry + 8)) {
            case fileKindSettings:
                kind = kindSettings;
                break;
            case fileKindTScan:
                kind = kindTScan;
                break;
            case fileKindCScan:
                kind = kindCScan;
                break;
            case fileKindBScan:
                kind = kindBScan;
                break;
            case fileKindColourMap:
                kind = kindColourMap;
                break;
            default:
                // An unknown value keeps the scan going, so a later entry can still decide.
                decided = false;
                break;
            }
            if (decided) {
                break;
            }
        }
    }
    // Computed from the start, because the scan may have stopped early.
    stream.seek(static_cast<std::int64_t>(nextOffsetField(start, entries)), 0);
    isLast = readLong(stream) == 0;
    stream.seek(start, 0);
    return kind;
}

void ZENTIFDSerialiserFactory::skipDirectory(ZENTTiffTagStream& stream)
{
    const std::uint32_t start = stream.getPosition();
    const std::uint16_t entries = stream.readShort();
    stream.seek(static_cast<std::int64_t>(nextOffsetField(start, entries)), 0);
    const std::uint32_t next = readLong(stream);
    // Seeking to 0 would land on the file header; the end stops the chain walk instead.
    stream.seek(next == 0 ? stream.getLength() : next, 0);
}

bool ZENTIFDSerialiserFactory::isKindWanted(Kind kind, std::uint32_t kindMask)
{
    switch (kind) {
    case kindSettings:
        // 0x2B8 includes 0x10, so asking for colour maps reads settings too.
        return (kindMask & 0x2B8) != 0;
    case kindBScan:
        return (kindMask & 0x2) != 0;
    case kindCScan:
        return (kindMask & 0x3) != 0;
    case kindTScan:
        return (kindMask & 0x4) != 0;
    case kindColourMap:
    case kindArbitraryColourMap:
        return (kindMask & 0x10) != 0;
    }
    return false;
}
