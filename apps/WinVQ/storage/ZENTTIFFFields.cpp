/*
 * Gives the byte sizes of field types and the bounds check that turns an impossible offset or
 * count into a short-read error.
 */
#include "ZENTTIFFFields.h"

#include "ZENTFile.h"
#include "ZENTTiffTagStream.h"

namespace ZENTTIFFFields {

std::uint32_t getFieldSize(std::uint32_t type)
{
    switch (type) {
    case typeByte:
    case typeASCII:
    case typeSByte:
    case typeUndefined:
        return 1;
    case typeShort:
    case typeSShort:
        return 2;
    case typeLong:
    case typeSLong:
    case typeFloat:
        return 4;
    case typeRational:
    case typeSRational:
    case typeDouble:
        return 8;
    default:
        return 0;
    }
}

void throwTooFewBytes(ZENTTiffTagStream& stream)
{
    // Throws a pointer, so a handler must catch by pointer, not by reference.
    throw new ZENTExceptionFileError(stream.getShortName(), ZENTFileMode(false, false),
        ZENTString("Too few bytes read"), static_cast<int>(ZENTFile::errorShortRead));
}

void checkWithin(ZENTTiffTagStream& stream, std::uint32_t length, std::uint64_t offset, std::uint64_t bytes)
{
    // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow. With length 100 and offset 90, 10 bytes pass and 11 throw.
    if (offset > length || bytes > length - offset) {
        throwTooFewBytes(stream);
    }
}

} // namespace ZENTTIFFFields
