/*
 * Hands out the directory serialisers of a scan file one by one, for reading and for writing. When
 * reading, the kind of each directory is probed, unwanted kinds are skipped, and counters kept
 * between calls decide which scan and index the next one belongs to, so the calls must follow file
 * order. When writing, choose() picks the next directory from a set of counters and make() builds
 * it. resetIteration() starts a pass and rehearses it on separate counters; nextForWriting() then
 * advances the real ones. A returned serialiser is a raw pointer that the caller takes over.
 */
#include "ZENTVQIFDSerialiserFactory.h"

#include "ZENTCMapData.h"
#include "ZENTTiffTagStream.h"
#include "ZENTVQBScanIFDInterface.h"
#include "ZENTVQCMapArbitaryIFDInterface.h"
#include "ZENTVQCScanIFDInterface.h"
#include "ZENTVQColourMapIFDInterface.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingsIFDInterface.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQTScanIFDInterface.h"
#include "ZENTVQUniversalDataStore.h"

#include <memory>

namespace {

// A marker in cScanInScan, not a count: the C-scans of all scans are done, and scanWritten now
// serves the B-scans.
constexpr std::uint32_t allCScansWritten = 0xFFFFFFFFu;

// The manager and the tag option are set before init(). Until release() the unique_ptr owns the
// directory, so an exception in any of these steps does not leak it.
template <typename Directory>
ZENTIFDSerialiser* makeScanDirectory(ZENTVQStoreManager& manager, std::uint32_t index, bool forReading)
{
    auto directory = std::make_unique<Directory>();
    directory->setStoreManager(&manager, index);
    directory->setTagOption(forReading);
    directory->init();
    return directory.release();
}

template <typename Directory> ZENTIFDSerialiser* makeColourMapDirectory(ZENTVQStoreManager& manager, bool forReading)
{
    auto directory = std::make_unique<Directory>();
    directory->setStoreManager(&manager);
    directory->setTagOption(forReading);
    directory->init();
    return directory.release();
}

std::uint32_t libraryMapCount()
{
    return getProgrammableColourLUTFactory()->getNumberOfColourMaps();
}

} // namespace

ZENTVQIFDSerialiserFactory::ZENTVQIFDSerialiserFactory() = default;

// The exceptions are thrown as pointers, so a handler must catch them by pointer. The negotiators
// are not tested here; make() does that when it reaches the settings.
void ZENTVQIFDSerialiserFactory::checkReady()
{
    if (m_storeManager == nullptr) {
        throw new ZENTVQIFDSerialiserFactoryMissingVQStoreManager;
    }
    if (m_masterState == nullptr) {
        throw new ZENTVQIFDSerialiserFactoryMissingMasterState;
    }
}

ZENTVQStoreManager& ZENTVQIFDSerialiserFactory::requireStoreManager() const
{
    if (m_storeManager == nullptr) {
        throw new ZENTVQIFDSerialiserFactoryMissingVQStoreManager;
    }
    return *m_storeManager;
}

ZENTString ZENTVQIFDSerialiserFactory::colourMapNameOf(const ZENTString& shortName)
{
    // Adding a delimiter at each end lets getBetween() find both even in a bare name: "Hot"
    // becomes "\Hot." and yields "Hot".
    ZENTString text(u"\\");
    text += shortName;
    text += ZENTString(u".");
    return text.getBetween(u'\\', u'.');
}

// --- Reading -------------------------------------------------------------

bool ZENTVQIFDSerialiserFactory::createForReading(
    ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t flags)
{
    out = nullptr;
    bool isLast = true;
    // A stream that is not a file is taken as a single settings directory, which is also the last.
    const Kind kind = stream.isFileStream() ? probeDirectory(stream, isLast) : kindSettings;
    // For an unwanted kind out stays null while the return value still tells whether the chain
    // goes on, so a null serialiser does not mean the end.
    if (!isKindWanted(kind, flags)) {
        skipDirectory(stream);
        return isLast;
    }
    out = makeForReading(kind, stream, flags);
    return isLast;
}

ZENTIFDSerialiser* ZENTVQIFDSerialiserFactory::makeForReading(Kind kind, ZENTTiffTagStream& stream, std::uint32_t flags)
{
    ZENTVQStoreManager& manager = requireStoreManager();
    switch (kind) {
    case kindSettings: {
        if (m_masterState == nullptr) {
            throw new ZENTVQIFDSerialiserFactoryMissingMasterState;
        }
        // The manager receives the master state before the settings directory is set up with that
        // manager.
        manager.setMasterState(m_masterState);
        auto directory = std::make_unique<ZENTVQSettingsIFDInterface>();
        directory->setContentFlags(flags);
        directory->setTagOption(true);
        directory->setStoreManager(&manager);
        directory->setColourMapStore(manager.getColourMapStore());
        directory->setLoadedSettingsFlags(manager.getSettingsInterfaceParameter());
        // The check comes after the stores and flags are set and before init().
        directory->check();
        directory->setNegotiatorSequence(m_negotiators);
        directory->init();
        return directory.release();
    }
    case kindBScan: {
        const std::uint32_t index = selectStoreForBScan();
        return makeScanDirectory<ZENTVQBScanIFDInterface>(manager, index, true);
    }
    case kindCScan: {
        // The store must be selected before the counters below advance, since it is chosen by
        // m_scanRead.
        selectStoreForCScan();
        // Takes the index for this directory, then looks whether it was the scan's last. With 2
        // C-scans in scan 0, the second call returns index 1 and leaves the counters at scan 1,
        // index 0.
        const std::uint32_t index = m_cScanInScanRead++;
        if (manager.hasUniversalDataStore() && m_scanRead < manager.getCScansPerScanLength()
            && m_cScanInScanRead >= manager.getCScansPerScan(m_scanRead)) {
            ++m_scanRead;
            m_cScanInScanRead = 0;
        }
        return makeScanDirectory<ZENTVQCScanIFDInterface>(manager, index, true);
    }
    case kindTScan: {
        // The reading position of T-scans lives in the writing counters, so resetIteration() sets
        // it back as well.
        ZENTIFDSerialiser* directory = makeScanDirectory<ZENTVQTScanIFDInterface>(manager, m_writing.tScan++, true);
        manager.getUniversalDataStore();
        return directory;
    }
    case kindColourMap:
        return makeColourMapDirectory<ZENTVQColourMapIFDInterface>(manager, true);
    case kindArbitraryColourMap: {
        ZENTIFDSerialiser* directory = makeColourMapDirectory<ZENTVQCMapArbitaryIFDInterface>(manager, true);
        manager.getArbitraryColourMapData()->setName(colourMapNameOf(stream.getShortName()));
        return directory;
    }
    }
    return nullptr;
}

// Makes the store of the given scan the manager's current generic store. It has to run before the
// directory of that scan is made, because the directory receives only the manager and an index.
ZENTVQGenericDataStore& ZENTVQIFDSerialiserFactory::useScan(std::uint32_t scan)
{
    ZENTVQUniversalDataStore* universal = m_storeManager->getUniversalDataStore();
    // A scan the universal store does not hold (a file naming more scans
    // than its settings placed) has nowhere to go.
    if (scan >= universal->getNumberOfGenericDataStoresHeld()) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    // A held store of another type, or a null one, is refused in the same way as an index out of
    // range.
    auto* store = dynamic_cast<ZENTVQGenericDataStore*>(universal->getGenericDataStore(scan));
    if (store == nullptr) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    m_storeManager->setGenericDataStore(store);
    return *store;
}

void ZENTVQIFDSerialiserFactory::selectStoreForCScan()
{
    ++m_cScansRead;
    ZENTVQGenericDataStore* store
        = m_storeManager->hasUniversalDataStore() ? &useScan(m_scanRead) : m_storeManager->getGenericDataStore();
    // The C-scans are allocated when the first of them arrives for a store; later ones find them
    // in place.
    if (!store->getIsCScansAllocated()) {
        store->allocate();
    }
}

std::uint32_t ZENTVQIFDSerialiserFactory::selectStoreForBScan()
{
    // The marker is -1 until the first B-scan. Reading the C-scans has moved m_scanRead forward,
    // so it goes back to the first scan here; this relies on the C-scans coming before the
    // B-scans.
    if (m_bScanReadMarker == -1) {
        m_scanRead = 0;
        m_bScanReadMarker = 0;
    }
    ++m_bScanReadMarker;
    ZENTVQStoreManager& manager = *m_storeManager;
    const bool universal = manager.hasUniversalDataStore();
    // Scans without B-scans are passed over at the start of a scan. With counts 3, 0 and 2, the
    // fourth B-scan skips scan 1 and becomes index 0 of scan 2. The store is selected once and
    // stays selected for the rest of that scan.
    if (universal && m_bScanInScanRead == 0) {
        while (m_scanRead < manager.getBScansPerScanLength() && manager.getBScansPerScan(m_scanRead) == 0) {
            ++m_scanRead;
        }
        useScan(m_scanRead);
    }
    const std::uint32_t index = m_bScanInScanRead++;
    // The counters move on as soon as a scan's last B-scan is handed out, so the next call begins
    // with a zero index and selects a store again.
    if (universal && m_scanRead < manager.getBScansPerScanLength()
        && manager.getBScansPerScan(m_scanRead) <= m_bScanInScanRead) {
        ++m_scanRead;
        m_bScanInScanRead = 0;
    }
    return index;
}

// --- Writing -------------------------------------------------------------

void ZENTVQIFDSerialiserFactory::resetIteration()
{
    m_writing = WritingCounters();
    // Walk the whole sequence without making anything: a library colour map
    // that is not there throws here, before the stream is opened.
    WritingCounters counters;
    bool isLast = false;
    while (!isLast && choose(counters, isLast).next != Next::none) { }
}

// Returns the next directory and advances c, the only counters it changes, so it can be run on a
// copy. The stages come in a fixed order, and a finished one falls through to the next. A false
// isLast is provisional: it can be given when nothing follows, which nextForWriting() settles by
// looking ahead.
ZENTVQIFDSerialiserFactory::Choice ZENTVQIFDSerialiserFactory::choose(WritingCounters& c, bool& isLast)
{
    isLast = true;
    Choice choice;
    if (m_storeManager == nullptr) {
        return choice;
    }
    ZENTVQStoreManager& manager = *m_storeManager;
    const std::uint32_t flags = m_fileContentFlags;
    const bool cScans = (flags & (FileContentCScan | FileContentABCScan)) != 0;
    const bool bScans = (flags & FileContentABCScan) != 0;
    const bool tScans = (flags & FileContentTScan) != 0;
    ZENTVQGenericDataStore* generic = manager.hasGenericDataStore() ? manager.getGenericDataStore() : nullptr;
    ZENTVQUniversalDataStore* universal = manager.hasUniversalDataStore() ? manager.getUniversalDataStore() : nullptr;
    const std::uint32_t genericCScans = generic != nullptr ? generic->getNumberOfCScans() : 0;
    const std::uint32_t genericBScans = generic != nullptr ? generic->getBScanCount() : 0;
    const std::uint32_t scans = universal != nullptr ? universal->getNumberOfGenericDataStores() : 0;

    // 1. Settings.
    if (m_masterState != nullptr && c.settings == 0 && (flags & ~std::uint32_t(FileContentImage)) != 0
        && flags != FileContentColourMap) {
        // Reached once per file, and not at all when only an image or only colour maps are wanted.
        ++c.settings;
        isLast = !((cScans && genericCScans > 0) || (bScans && genericBScans > 0)
            || (tScans && universal != nullptr && universal->getNumberOfTScans() > 0));
        choice.next = Next::settings;
        return choice;
    }
    // 2. T-scans.
    if (tScans && universal != nullptr && c.tScan < universal->getNumberOfTScans()) {
        choice = { Next::tScan, c.tScan++, 0 };
        // Held scans count as something to follow even if they turn out to be empty.
        isLast = !(c.tScan < universal->getNumberOfTScans() || scans > 0);
        return choice;
    }
    // 3. C-scans: the generic store's, or every scan's of a T-scan file.
    if (cScans && generic != nullptr && c.cScan < genericCScans) {
        choice = { Next::cScan, c.cScan++, 0 };
        isLast = !(c.cScan < genericCScans || (bScans && genericBScans > 0));
        return choice;
    }
    // The marker keeps this stage from starting again after scanWritten has gone back to 0 for the
    // B-scans.
    if (tScans && universal != nullptr && c.cScanInScan != allCScansWritten) {
        // Scans without C-scans are passed over.
        while (c.scanWritten < scans && c.cScanInScan >= universal->getStoreNumberOfCScans(c.scanWritten)) {
            ++c.scanWritten;
            c.cScanInScan = 0;
        }
        if (c.scanWritten < scans) {
            // With C-scan counts 2, 0 and 1, the choices are scan 0 index 0, scan 0 index 1 and
            // scan 2 index 0.
            choice = { Next::scanCScan, c.cScanInScan++, c.scanWritten };
            isLast = false;
            if (c.cScanInScan >= universal->getStoreNumberOfCScans(c.scanWritten)) {
                c.cScanInScan = 0;
                ++c.scanWritten;
            }
        }
        // This can happen in the very call that returns the last C-scan. Resetting scanWritten
        // lets the B-scan stage begin at the first scan.
        if (c.scanWritten >= scans) {
            c.cScanInScan = allCScansWritten;
            c.scanWritten = 0;
        }
        if (choice.next != Next::none) {
            return choice;
        }
    }
    // 4. B-scans: the generic store's, or every scan's of a T-scan file.
    if (bScans && generic != nullptr && c.bScan < genericBScans) {
        choice = { Next::bScan, c.bScan++, 0 };
        isLast = c.bScan >= genericBScans;
        return choice;
    }
    if (tScans && universal != nullptr && c.scanWritten < scans) {
        // If no remaining scan has B-scans, scanWritten reaches the end and control falls through
        // to the colour maps.
        while (c.scanWritten < scans && universal->getStoreNumberOfBScans(c.scanWritten) <= c.bScanInScan) {
            ++c.scanWritten;
            c.bScanInScan = 0;
        }
        if (c.scanWritten < scans) {
            choice = { Next::scanBScan, c.bScanInScan++, c.scanWritten };
            isLast = false;
            if (c.bScanInScan >= universal->getStoreNumberOfBScans(c.scanWritten)) {
                c.bScanInScan = 0;
                // True only for the final scan. With B-scan counts 2 and 0, the second B-scan
                // still reports false, because scan 1 has not been examined yet.
                if (++c.scanWritten == scans) {
                    isLast = true;
                }
            }
            return choice;
        }
    }
    // 5. Colour maps: the manager's arbitrary map, or the library's maps
    // from the second on (its first, the default, is never written).
    if ((flags & FileContentColourMap) != 0) {
        if (c.colourMaps == 0 && manager.hasArbitraryColourMapData()) {
            // Setting the count to the library's size finishes the stage, so the library maps are
            // not written after the arbitrary one.
            c.colourMaps = libraryMapCount();
            choice.next = Next::arbitraryColourMap;
            return choice;
        }
        const std::uint32_t maps = libraryMapCount();
        // The counter holds the index of the last map written and is raised before use. A library
        // of 4 maps gives 1, 2 and 3, the last at 3. With fewer than 2 maps and none written there
        // is nothing to supply, and the exception is thrown.
        if (c.colourMaps + 1 >= maps) {
            if (c.colourMaps == 0) {
                throw new ZENTExceptionSequenceInvalidIndex;
            }
            return choice;
        }
        choice = { Next::libraryColourMap, ++c.colourMaps, 0 };
        isLast = c.colourMaps == maps - 1;
    }
    return choice;
}

// The counters advance in choose() before make() runs, so each call deals with a new directory.
// The end is reported together with the last serialiser, not by an extra call.
bool ZENTVQIFDSerialiserFactory::nextForWriting(ZENTIFDSerialiser*& out)
{
    out = nullptr;
    bool isLast = true;
    const Choice choice = choose(m_writing, isLast);
    if (choice.next != Next::none && !isLast) {
        // The last directory of a file ends the chain with offset 0, even
        // where the sequence only finds out at the next call.
        WritingCounters ahead = m_writing;
        bool aheadLast = true;
        // The look ahead works on a copy, so the real position does not move. Only whether a
        // directory follows matters; aheadLast is ignored.
        isLast = choose(ahead, aheadLast).next == Next::none;
    }
    out = make(choice);
    return isLast;
}

ZENTIFDSerialiser* ZENTVQIFDSerialiserFactory::make(const Choice& choice)
{
    if (choice.next == Next::none) {
        return nullptr;
    }
    ZENTVQStoreManager& manager = *m_storeManager;
    switch (choice.next) {
    case Next::settings: {
        // Writing settings needs the negotiators, and their absence is found only when this
        // directory is due.
        if (m_negotiators == nullptr) {
            throw new ZENTVQIFDSerialiserFactoryMissingNegotiatorSequence;
        }
        manager.setMasterState(m_masterState);
        auto directory = std::make_unique<ZENTVQSettingsIFDInterface>();
        directory->setNegotiatorSequence(m_negotiators);
        directory->setContentFlags(m_fileContentFlags);
        directory->setStoreManager(&manager);
        directory->check();
        directory->init();
        return directory.release();
    }
    case Next::tScan:
        return makeScanDirectory<ZENTVQTScanIFDInterface>(manager, choice.index, false);
    case Next::cScan:
        return makeScanDirectory<ZENTVQCScanIFDInterface>(manager, choice.index, false);
    case Next::scanCScan:
        // The scan's store must be current before its directory is made, as for the B-scans below.
        useScan(choice.scan);
        return makeScanDirectory<ZENTVQCScanIFDInterface>(manager, choice.index, false);
    case Next::bScan:
        return makeScanDirectory<ZENTVQBScanIFDInterface>(manager, choice.index, false);
    case Next::scanBScan:
        useScan(choice.scan);
        return makeScanDirectory<ZENTVQBScanIFDInterface>(manager, choice.index, false);
    case Next::arbitraryColourMap:
        return makeColourMapDirectory<ZENTVQColourMapIFDInterface>(manager, false);
    case Next::libraryColourMap:
        // A colour map directory is given only the manager, so the library map is lent to it as
        // its arbitrary map. The cast is needed because the setter takes a non-const pointer. The
        // map counter is already above 0 here, so choose() does not take the lent map for an
        // arbitrary map to write.
        manager.setArbitraryColourMapData(
            const_cast<ZENTCMapData*>(&getProgrammableColourLUTFactory()->getColourMapData(choice.index)));
        return makeColourMapDirectory<ZENTVQColourMapIFDInterface>(manager, false);
    case Next::none:
        break;
    }
    return nullptr;
}
