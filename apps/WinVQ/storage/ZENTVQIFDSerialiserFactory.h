#pragma once

// The program's factory of directories. Saving, it decides from a word of
// file-content flags and from what the store manager holds which
// directories a file gets and in which order: settings, T-scans, C-scans
// (of the generic store, or of every scan of the universal store, scan by
// scan), B-scans likewise, then colour maps. Loading, it recognises each
// directory's kind, decides from the flags whether to read it, and makes
// the interface that reads it, choosing the store a scan's directories go
// into and naming an arbitrary colour map after its file; the others are
// skipped.
//
// One factory serves one save or load, or a few saves in a row (each save
// starts with resetIteration). The objects it is given are not owned; the
// interfaces it hands out belong to the caller.
//
// The last directory of every file it writes has next-directory offset 0:
// the writer looks one directory ahead. Loading accepts files whose last
// offset points at the file's end as well.

#include "ZENTException.h"
#include "ZENTIFDSerialiserFactory.h"
#include "ZENTSequence.h"

#include <cstdint>

class ZENTString;
class ZENTVQGenericDataStore;
class ZENTVQMasterState;
class ZENTVQStateNegotiator;
class ZENTVQStoreManager;

ZENT_DECLARE_EXCEPTION(
    ZENTVQIFDSerialiserFactoryMissingMasterState, ZENTException, "ZENTVQIFDSerialiserFactoryMissingMasterState")
ZENT_DECLARE_EXCEPTION(
    ZENTVQIFDSerialiserFactoryMissingVQStoreManager, ZENTException, "ZENTVQIFDSerialiserFactoryMissingVQStoreManager")
ZENT_DECLARE_EXCEPTION(ZENTVQIFDSerialiserFactoryMissingNegotiatorSequence, ZENTException,
    "ZENTVQIFDSerialiserFactoryMissingNegotiatorSequence")

class ZENTVQIFDSerialiserFactory : public ZENTIFDSerialiserFactory {
public:
    using NegotiatorSequence = ZENTSequence<ZENTVQStateNegotiator*>;

    // File-content flags: one bit per kind of content (and kind of file).
    enum FileContent : std::uint32_t {
        FileContentCScan = 0x001,
        FileContentABCScan = 0x002,
        FileContentTScan = 0x004,
        FileContentGates = 0x008,
        FileContentColourMap = 0x010,
        FileContentSettings = 0x020,
        FileContentImage = 0x040,
        FileContentTCG = 0x080,
        FileContentTScanDefaults = 0x100,
        FileContentProbe = 0x200,
        FileContentTScanDefaultsWithGates = 0x400,
    };

    ZENTVQIFDSerialiserFactory();
    ~ZENTVQIFDSerialiserFactory() override = default;

    void setNegotiatorSequence(NegotiatorSequence* sequence) { m_negotiators = sequence; }
    void setMasterState(ZENTVQMasterState* state) { m_masterState = state; }
    void setStoreManager(ZENTVQStoreManager* manager) { m_storeManager = manager; }
    void setFileContentFlags(std::uint32_t flags) { m_fileContentFlags = flags; }

    // ZENTVQIFDSerialiserFactoryMissingVQStoreManager, then
    // ZENTVQIFDSerialiserFactoryMissingMasterState.
    void checkReady() override;
    // Kinds not wanted by flags are skipped. A stream that is not a file
    // stream carries one settings directory, the last. Reading any kind the
    // flags admit needs a store manager; settings also need a master state.
    bool createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t flags) override;
    bool nextForWriting(ZENTIFDSerialiser*& out) override;
    // Starts the writing sequence again (the scan being written and the
    // C-scan and B-scan within it too, so that a factory reused for a
    // second save writes the same directories). Throws
    // ZENTExceptionSequenceInvalidIndex when the save would write the
    // colour-map library's maps and it holds only its default map, so that
    // the save fails before its stream is opened.
    void resetIteration() override;

    // The name of an arbitrary colour map read from a file of that short
    // name: the part after the last backslash up to the first full stop.
    static ZENTString colourMapNameOf(const ZENTString& shortName);

private:
    // What the next directory is; its interface is made apart, so that the
    // writer can look ahead without side effects.
    enum class Next { none, settings, tScan, cScan, scanCScan, bScan, scanBScan, arbitraryColourMap, libraryColourMap };
    struct Choice {
        Next next = Next::none;
        std::uint32_t index = 0;
        std::uint32_t scan = 0;
    };
    struct WritingCounters {
        std::uint32_t settings = 0;
        std::uint32_t tScan = 0;
        std::uint32_t cScan = 0;
        std::uint32_t bScan = 0;
        std::uint32_t colourMaps = 0;
        std::uint32_t scanWritten = 0;
        std::uint32_t cScanInScan = 0;
        std::uint32_t bScanInScan = 0;
    };

    Choice choose(WritingCounters& counters, bool& isLast);
    ZENTIFDSerialiser* make(const Choice& choice);
    ZENTIFDSerialiser* makeForReading(Kind kind, ZENTTiffTagStream& stream, std::uint32_t flags);
    ZENTVQStoreManager& requireStoreManager() const;
    ZENTVQGenericDataStore& useScan(std::uint32_t scan);
    void selectStoreForCScan();
    std::uint32_t selectStoreForBScan();

    NegotiatorSequence* m_negotiators = nullptr;
    ZENTVQMasterState* m_masterState = nullptr;
    ZENTVQStoreManager* m_storeManager = nullptr;
    WritingCounters m_writing;
    std::uint32_t m_fileContentFlags = 0;
    // Reading.
    std::uint32_t m_cScanInScanRead = 0;
    std::uint32_t m_bScanInScanRead = 0;
    std::uint32_t m_cScansRead = 0;
    std::int32_t m_bScanReadMarker = -1;
    std::uint32_t m_scanRead = 0;
};
