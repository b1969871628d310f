#pragma once

// One image file directory of a TIFF file, and the container operations
// that walk a whole file's chain of directories.
//
// A file is little-endian TIFF: the header 49 49 2A 00 and the offset of the
// first directory (8 when written here), then directories back to back,
// each followed by its data area. Each directory is written and read by one
// directory interface (a ZENTIFDSerialiser) that the serialiser factory
// hands out; save and load keep no state between calls and delete every
// interface they are given.
//
// Classic TIFF offsets are 32-bit: a directory whose data would end past
// 4 GiB throws ZENTExceptionIFDSerialiserFileTooLarge before anything
// wrapped is written.

#include "ZENTException.h"

#include <cstdint>

class ZENTIFDSerialiserFactory;
class ZENTTiffTagStream;

ZENT_DECLARE_EXCEPTION(ZENTExceptionIFDSerialiserFileTooLarge, ZENTException, "ZENTExceptionIFDSerialiserFileTooLarge")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionIFDSerialiserImageSizeMismatch, ZENTException, "ZENTExceptionIFDSerialiserImageSizeMismatch")

class ZENTIFDSerialiser {
public:
    ZENTIFDSerialiser() = default;
    ZENTIFDSerialiser(const ZENTIFDSerialiser&) = delete;
    ZENTIFDSerialiser& operator=(const ZENTIFDSerialiser&) = delete;

    // Writes this directory at the stream's position; its next-directory
    // offset is 0 when isLast, else the end of its data area. tagFilter 0
    // writes every tag.
    virtual void write(ZENTTiffTagStream& stream, bool isLast, std::uint16_t tagFilter) = 0;
    // Reads the directory at the stream's position and leaves the stream at
    // the next directory (or at its end after the last one).
    virtual void read(ZENTTiffTagStream& stream) = 0;
    virtual ~ZENTIFDSerialiser() = default;
    // Prepares the interface for its one write or read; nothing here.
    virtual void init() { }

    // Writes a whole file: the header, then every directory the factory
    // hands out, in its order. Exceptions pass on; the stream stays open
    // until it is closed or destroyed. Returns true.
    static bool save(ZENTTiffTagStream& stream, ZENTIFDSerialiserFactory& factory, std::uint16_t tagFilter);

    // Reads a whole file, letting the factory make an interface for each
    // directory of a kind kindMask asks for and skip the others. False when
    // the header is not little-endian TIFF (the stream then stays open
    // until it is closed or destroyed); true once the chain has been read.
    // The chain ends at a next-directory offset of 0 or at the end of the
    // stream; an offset already visited, or one past the end of the stream,
    // ends it too, with a warning in the log. Every exception of the
    // program's family closes the stream and passes on.
    static bool load(ZENTTiffTagStream& stream, ZENTIFDSerialiserFactory& factory, std::uint32_t kindMask);
};
