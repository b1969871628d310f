#pragma once

// The maker of directory interfaces that ZENTIFDSerialiser::save and load
// drive. The product's factory knows the program's directory kinds and the
// data they connect to; this interface fixes what the container asks of it,
// and offers the probe and skip of a directory in the stream, which every
// factory does the same way.
//
// Interfaces handed out belong to the caller, which deletes them.

#include <cstdint>

class ZENTIFDSerialiser;
class ZENTTiffTagStream;

class ZENTIFDSerialiserFactory {
public:
    // Directory kinds as the factories number them.
    enum Kind : std::uint32_t {
        kindSettings = 0,
        kindBScan = 1,
        kindCScan = 2,
        kindTScan = 3,
        kindColourMap = 4,
        kindArbitraryColourMap = 5,
    };
    // The values of the directory-kind tag (65077) in a file.
    enum FileKind : std::uint32_t {
        fileKindSettings = 1,
        fileKindTScan = 2,
        fileKindCScan = 3,
        fileKindBScan = 4,
        fileKindColourMap = 5,
    };

    ZENTIFDSerialiserFactory() = default;
    ZENTIFDSerialiserFactory(const ZENTIFDSerialiserFactory&) = delete;
    ZENTIFDSerialiserFactory& operator=(const ZENTIFDSerialiserFactory&) = delete;
    virtual ~ZENTIFDSerialiserFactory() = default;

    // Throws when the factory lacks what its interfaces need.
    virtual void checkReady() = 0;
    // Looks at the directory at the stream's position: makes its interface
    // (tag option set, init run) when kindMask asks for its kind, or leaves
    // out null and skips the directory. True when the directory is the last
    // of the chain.
    virtual bool createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask) = 0;
    // Hands out the next directory to write (init run, ready to write) or
    // null; true when it is the last.
    virtual bool nextForWriting(ZENTIFDSerialiser*& out) = 0;
    // Restarts the writing sequence.
    virtual void resetIteration() = 0;

    // The kind of the directory at the stream's position, and whether its
    // next-directory offset is 0; the stream is left where it was. The
    // first entry that decides ends the scan: tag 65001 means settings, tag
    // 65077 names the kind by its value (another value decides nothing); a
    // directory in which nothing decides is an arbitrary colour map.
    static Kind probeDirectory(ZENTTiffTagStream& stream, bool& isLast);
    // Moves the stream past the directory at its position: to the next
    // directory, or to the stream's end after the last one.
    static void skipDirectory(ZENTTiffTagStream& stream);
    // Whether a load with these content flags reads directories of a kind:
    // settings for any of 0x2B8, B-scans for 0x2, C-scans for 0x1 or 0x2,
    // T-scans for 0x4, both colour-map kinds for 0x10.
    static bool isKindWanted(Kind kind, std::uint32_t kindMask);
};
