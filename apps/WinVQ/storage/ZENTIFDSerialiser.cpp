/*
 * Runs whole-file writing and reading as loops over a factory, which supplies one directory object
 * at a time and reports when the chain ends. That answer counts even when the object is null, so a
 * directory passed over still moves the walk on. Reading checks the header, seeks to the first
 * directory and then relies on each factory and directory call to leave the stream at the next
 * one.
 */
#include "ZENTIFDSerialiser.h"

#include "ZENTIFDSerialiserFactory.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTTIFFFields.h"
#include "ZENTTiffTagStream.h"

#include <cstring>
#include <unordered_set>

namespace {

constexpr std::uint32_t levelWarning = 5;

void warn(ZENTTiffTagStream& stream, const char16_t* format, std::uint32_t offset, std::uint32_t length)
{
    ZENTString text;
    text.format(format, offset, length);
    text += ZENTString(" in ") + stream.getShortName() + ZENTString("\n");
    ZENTLogEntryHook::write(levelWarning, text.getWideString());
}

// Walks the chain from the stream's position. A crafted file can point a
// next-directory offset back into the chain or past its end; both end the
// walk instead of looping or failing.
void readChain(ZENTTiffTagStream& stream, ZENTIFDSerialiserFactory& factory, std::uint32_t kindMask)
{
    std::unordered_set<std::uint32_t> visited;
    bool isLast = false;
    while (!isLast && !stream.isAtEnd()) {
        const std::uint32_t position = stream.getPosition();
        const std::uint32_t length = stream.getLength();
        if (position > length) {
            warn(stream, u"TIFF directory offset %lu lies beyond the end of the file (%lu bytes); reading stops",
                position, length);
            return;
        }
        // With offsets 8, 200 and 8 again, the third insert fails and the walk ends after two
        // directories.
        if (!visited.insert(position).second) {
            warn(stream, u"TIFF directory chain returns to offset %lu (file of %lu bytes); reading stops", position,
                length);
            return;
        }
        ZENTIFDSerialiser* made = nullptr;
        isLast = factory.createForReading(stream, made, kindMask);
        if (made != nullptr) {
            ZENTSmartPointer2<ZENTIFDSerialiser> directory(made);
            directory->read(stream);
        }
    }
}

} // namespace

bool ZENTIFDSerialiser::save(ZENTTiffTagStream& stream, ZENTIFDSerialiserFactory& factory, std::uint16_t tagFilter)
{
    factory.resetIteration();
    stream.openForWriting();
    bool isLast = false;
    while (!isLast) {
        ZENTIFDSerialiser* made = nullptr;
        isLast = factory.nextForWriting(made);
        if (made != nullptr) {
            ZENTSmartPointer2<ZENTIFDSerialiser> directory(made);
            directory->write(stream, isLast, tagFilter);
        }
    }
    stream.close();
    return true;
}

bool ZENTIFDSerialiser::load(ZENTTiffTagStream& stream, ZENTIFDSerialiserFactory& factory, std::uint32_t kindMask)
{
    try {
        // Zeroed so that a short read leaves defined bytes for the comparison and the offset.
        std::uint8_t header[ZENTTIFFFields::headerBytes] = {};
        stream.openForReading(header, sizeof header);
        if (std::memcmp(header, ZENTTIFFFields::fileHeader, ZENTTIFFFields::magicBytes) != 0) {
            return false;
        }
        // Bytes 4 to 7 hold the first directory's offset: 08 00 00 00 gives 8.
        stream.seek(ZENTTIFFFields::loadLong(header + 4), 0);
        readChain(stream, factory, kindMask);
        stream.close();
        return true;
    } catch (ZENTException*) {
        // A second failure while closing is deleted here, so that the rethrow below passes on the
        // exception that stopped the load.
        try {
            stream.close();
        } catch (ZENTException* closing) {
            delete closing;
        }
        throw;
    }
}
