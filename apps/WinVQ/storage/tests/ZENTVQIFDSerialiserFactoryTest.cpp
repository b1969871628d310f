/*
 * Saves synthetic scans and colour maps through the serialiser factory into byte vectors, then
 * either walks the directory chain in those bytes or loads them into a second set-up and compares
 * values. FileRig runs whole saves and loads, FirstDirectory keeps the factory's answer about a
 * single directory, and kindsOf and lastNextOffset read the raw bytes without the factory's help.
 * A settings directory needs the store manager and master state set first, and saving one needs
 * the negotiators too. The colour-map library and the loaded file version are program-wide, so
 * tests that touch them work inside scopes.
 */
#include "ZENTVQIFDSerialiserFactory.h"

#include "ColourMapIFDTestSupport.h"
#include "ScanIFDTestSupport.h"
#include "TScanIFDTestSupport.h"
#include "ZENTCMapData.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTTIFFFields.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQBScanIFDInterface.h"
#include "ZENTVQCMapArbitaryIFDInterface.h"
#include "ZENTVQCScanIFDInterface.h"
#include "ZENTVQColourMapIFDInterface.h"
#include "ZENTVQFileVersion.h"
#include "ZENTVQSettingsIFDInterface.h"
#include "ZENTVQUniversalDataStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using ScanIFDTest::ScanRig;
using SettingsIFDBytes::u16;
using SettingsIFDBytes::u32;

constexpr std::int32_t sampleFrequency = 4;

// One letter per directory of a file, in file order: S settings, T T-scan,
// C C-scan, B B-scan, M colour map, A anything else (arbitrary colour map).
std::string kindsOf(const std::vector<std::uint8_t>& bytes)
{
    std::string kinds;
    // A TIFF header takes 8 bytes, so a file no longer than that holds no directory and gives an
    // empty string, as saving with flags 0x040 does.
    if (bytes.size() <= 8) {
        return kinds;
    }
    for (const ScanIFDTest::Directory& d : ScanIFDTest::directories(bytes)) {
        char kind = 'A';
        // Tag 65001 is looked at before the kind tag, so a directory that carries both counts as
        // settings; the factory decides the same way.
        if (d.count(65001) != 0) {
            kind = 'S';
        } else if (d.count(65077) != 0) {
            const std::uint32_t value = ScanIFDTest::value(bytes, d.at(65077));
            // Kinds 1 to 5 index the letters from zero: 3 gives index 2, 'C', while 6 gives 'A'.
            // The range test has to come first, because value is unsigned and 0 - 1 would wrap to
            // a huge index.
            kind = value >= 1 && value <= 5 ? "STCBM"[value - 1] : 'A';
        }
        kinds += kind;
    }
    return kinds;
}

// The next-directory offset of a file's last directory.
std::uint32_t lastNextOffset(const std::vector<std::uint8_t>& bytes, std::size_t* field = nullptr)
{
    // Bytes 4 to 7 of the header hold the offset of the first directory. From here on, at is the
    // position of an offset field, not of a directory.
    std::size_t at = 4;
    // The bound ends the walk even if a chain leads back to one of its own directories.
    for (int guard = 0; guard < 1000; ++guard) {
        const std::uint32_t ifd = u32(bytes, at);
        // Zero ends a chain, and so does an offset at or past the end of the file, since no
        // directory can start there.
        if (ifd == 0 || ifd >= bytes.size()) {
            break;
        }
        // A directory is a 2-byte entry count, 12 bytes an entry, then the next offset. With 10
        // entries at offset 8 that field lies at 8 + 2 + 120 = 130.
        at = ifd + 2 + 12 * std::size_t(u16(bytes, ifd));
        if (u32(bytes, at) == 0 || u32(bytes, at) >= bytes.size()) {
            break;
        }
    }
    // The position of the field lets a caller overwrite the last offset in its own copy of the
    // file.
    if (field != nullptr) {
        *field = at;
    }
    return u32(bytes, at);
}

// A C-scan of u x v cells of gate and metric put into store at index.
void putCScan(ZENTVQGenericDataStore& store, std::uint32_t index, std::int32_t gate, std::int32_t metric,
    std::uint32_t u, std::uint32_t v)
{
    ZENTCScan cScan(u, v, ZENTCScanParameter(gate, metric, 0, 0));
    cScan.setNumberOfUSamples(u);
    cScan.setNumberOfVSamples(v);
    cScan.setNumberOfFractionBits(metric == 0 ? 11 : 19);
    for (std::uint32_t y = 0; y < v; ++y) {
        for (std::uint32_t x = 0; x < u; ++x) {
            // Adding the index makes the C-scans of one store differ, so a load that mixes them up
            // fails. Tests pass the same index as the last argument of expectCells.
            cScan.setSample(x, y, ScanIFDTest::cellValue(x, y) + std::int32_t(index));
        }
    }
    store.putCScan(index, cScan);
    // Each call sets the extents of the whole store again, so the C-scans put into one store
    // should share one size, as they do in these tests.
    store.setDataExtentU(u);
    store.setDataExtentV(v);
}

// B-scans of positions x samples, sample s of A-scan a of B-scan b
// b * 100 + a * 10 + s.
void putBScans(ZENTVQGenericDataStore& store, std::uint32_t count, std::uint32_t positions, std::uint32_t samples)
{
    store.setNumberOfSamplesPerAScan(samples);
    store.setNumberOfAScansPerBScan(positions);
    store.resizeBScans(count);
    for (std::uint32_t b = 0; b < count; ++b) {
        ZENTBScan* bScan = nullptr;
        store.getBScanForWriting(b, &bScan);
        for (std::uint32_t a = 0; a < positions; ++a) {
            // A row that was never allocated reads back as a null pointer, so this has to come
            // before the samples are written.
            store.allocateAScanRow(b, a);
            for (std::uint32_t s = 0; s < samples; ++s) {
                // With fewer than ten positions and samples the decimal digits name the cell: 134
                // is B-scan 1, A-scan 3, sample 4.
                bScan->getSamples16()[a][s] = std::int16_t(b * 100 + a * 10 + s);
            }
        }
    }
}

// A set-up that saves and loads whole files through the product factory.
struct FileRig {
    // The number goes to the ScanRig. Tests that hold a writer and a reader at once leave the
    // writer at 5 and give the reader 6.
    explicit FileRig(std::int32_t instance = 5)
        : scans(instance)
    {
    }

    // The factory is handed the addresses of this rig's members, so the rig has to live for as
    // long as the factory is used.
    void prepare(ZENTVQIFDSerialiserFactory& factory)
    {
        factory.setNegotiatorSequence(&negotiators);
        factory.setMasterState(&scans.rig.master);
        factory.setStoreManager(&scans.rig.manager);
    }
    std::vector<std::uint8_t> save(std::uint32_t flags)
    {
        ZENTVQIFDSerialiserFactory factory;
        prepare(factory);
        factory.setFileContentFlags(flags);
        return save(factory);
    }
    // Takes a factory that is already prepared and has its flags, so that a test can save more
    // than once through the same one; the overload above makes a new factory for each save.
    static std::vector<std::uint8_t> save(ZENTVQIFDSerialiserFactory& factory)
    {
        MemoryTiffTagStream stream;
        // Without this the stream does not count as a file, and the factory treats such a stream
        // as a single settings directory when reading.
        stream.setIsFileStream(true);
        ZENTIFDSerialiser::save(stream, factory, 0);
        return stream.getBytes();
    }
    // The bytes come by value because the stream takes them over; callers keep their own copy and
    // can load it again. No negotiators are set, as the loads here do without them.
    void load(std::vector<std::uint8_t> bytes, std::uint32_t flags)
    {
        ZENTVQIFDSerialiserFactory factory;
        factory.setMasterState(&scans.rig.master);
        factory.setStoreManager(&scans.rig.manager);
        scans.rig.manager.setSettingsInterfaceParameter(scans.rig.flags.data());
        MemoryTiffTagStream stream(std::move(bytes));
        stream.setIsFileStream(true);
        ZENTIFDSerialiser::load(stream, factory, flags);
    }
    ZENTVQGenericDataStore& store() { return *scans.store; }

    ScanRig scans;
    ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators;
};

// The store of the committed file tests/data/abc-scan-3x7x13.tif: 3 C-scans
// of 3 x 7 cells, 3 B-scans of 7 A-scans of 13 samples spread over the
// whole 12-bit range (rows that end mid-word of the low nibbles), A-scan 3
// of B-scan 1 absent.
constexpr std::uint32_t earlierBScans = 3;
constexpr std::uint32_t earlierAScans = 7;
constexpr std::uint32_t earlierSamples = 13;

// The remainder less 2048 stays within -2048 to 2047. B-scan 1, A-scan 2, sample 3 gives 977 + 262
// + 111 = 1350, hence -698. The cast comes before the subtraction, which would wrap in unsigned
// arithmetic.
std::int16_t earlierSample(std::uint32_t b, std::uint32_t a, std::uint32_t s)
{
    return std::int16_t(std::int32_t((b * 977 + a * 131 + s * 37) % 4096) - 2048);
}

// Both the filling and the checking ask this function, so they cannot disagree about which row is
// missing.
bool isEarlierRowAbsent(std::uint32_t b, std::uint32_t a)
{
    return b == 1 && a == 3;
}

// Rebuilds the content of the data file from formulas. The last test compares a save of this store
// with that file byte for byte, so a change to any value here breaks it.
void fillEarlier(ZENTVQGenericDataStore& store)
{
    putCScan(store, 0, 0, 0, earlierBScans, earlierAScans);
    putCScan(store, 1, 0, 1, earlierBScans, earlierAScans);
    putCScan(store, 2, 1, 0, earlierBScans, earlierAScans);
    store.setNumberOfSamplesPerAScan(earlierSamples);
    store.setNumberOfAScansPerBScan(earlierAScans);
    store.resizeBScans(earlierBScans);
    for (std::uint32_t b = 0; b < earlierBScans; ++b) {
        ZENTBScan* bScan = nullptr;
        store.getBScanForWriting(b, &bScan);
        for (std::uint32_t a = 0; a < earlierAScans; ++a) {
            if (isEarlierRowAbsent(b, a)) {
                // The row stays unallocated, which is how an absent A-scan is told from one whose
                // samples are all zero.
                continue;
            }
            store.allocateAScanRow(b, a);
            for (std::uint32_t s = 0; s < earlierSamples; ++s) {
                bScan->getSamples16()[a][s] = earlierSample(b, a, s);
            }
        }
    }
}

// A file that cannot be opened gives an empty vector rather than an error, so the caller has to
// check for that. Binary mode keeps line-end bytes as they are.
std::vector<std::uint8_t> testDataFile(const std::string& name)
{
    std::ifstream in(std::string(WINVQ_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Asks the factory about the first directory of bytes.
struct FirstDirectory {
    FirstDirectory(std::vector<std::uint8_t> bytes, std::uint32_t flags, bool isFileStream = true)
        : stream(std::move(bytes))
    {
        stream.setIsFileStream(isFileStream);
        // Assumes that the first directory follows the 8-byte header directly, which holds for the
        // files used here.
        stream.seek(8, 0);
        ZENTVQIFDSerialiserFactory factory;
        factory.setMasterState(&rig.rig.master);
        factory.setStoreManager(&rig.rig.manager);
        rig.rig.manager.setSettingsInterfaceParameter(rig.rig.flags.data());
        // Stays null when the factory skips the directory; otherwise out takes ownership of the
        // serialiser just below.
        ZENTIFDSerialiser* made = nullptr;
        isLast = factory.createForReading(stream, made, flags);
        out.reset(made);
        position = stream.getPosition();
    }
    // Members are destroyed in reverse order, so the serialiser in out goes before the stream and
    // the rig it was made from.
    ScanRig rig { 6 };
    MemoryTiffTagStream stream;
    std::unique_ptr<ZENTIFDSerialiser> out;
    bool isLast = false;
    std::uint32_t position = 0;
};

} // namespace

// The fixture carries the suite's name, so the class under test is named
// from the global scope (::ZENTVQIFDSerialiserFactory) inside this namespace.
namespace factoryTests {

class ZENTVQIFDSerialiserFactory : public ZENTTempFolderTest {
protected:
    // The ABC-scan store: 3 C-scans of 4 x 3 cells, 2 B-scans of 4 x 5.
    void fillAbc()
    {
        putCScan(writer.store(), 0, 0, 0, 4, 3);
        putCScan(writer.store(), 1, 0, 1, 4, 3);
        putCScan(writer.store(), 2, 1, 0, 4, 3);
        putBScans(writer.store(), 2, 4, 5);
    }

    // The T-scan store: 2 T-scans of 5 x 4 cells; scan 0 with 2 C-scans and
    // 1 B-scan, scan 1 with 1 C-scan and no B-scan.
    ZENTVQUniversalDataStore& fillTScans()
    {
        ZENTVQUniversalDataStore& universal = TScanIFDTest::universalOf(writer.scans);
        TScanIFDTest::putTScan(universal, 0, 5, 4, 11, ScanIFDTest::cellValue);
        TScanIFDTest::putTScan(universal, 1, 5, 4, 19, ScanIFDTest::cellValue);
        universal.resizeGenericDataStores(2);
        ZENTVQGenericDataStore& first = scanOf(universal, 0);
        ZENTVQGenericDataStore& second = scanOf(universal, 1);
        putCScan(first, 0, 0, 0, 4, 3);
        putCScan(first, 1, 0, 1, 4, 3);
        putBScans(first, 1, 4, 5);
        // Gate 1 sets this C-scan apart from the first one of scan 0, which has gate 0, so a load
        // into the wrong scan shows.
        putCScan(second, 0, 1, 0, 4, 3);
        return universal;
    }
    // k has to name a store that is held and is of this type, as the result of the cast is
    // dereferenced at once. Tests assert the number of stores held before they call this on loaded
    // data.
    static ZENTVQGenericDataStore& scanOf(ZENTVQUniversalDataStore& universal, std::uint32_t k)
    {
        return *dynamic_cast<ZENTVQGenericDataStore*>(universal.getGenericDataStore(k));
    }

    // With a single map the library holds nothing that a colour-map file would save. Tests that
    // need more maps open a larger scope of their own.
    ColourMapLibraryScope library { 1 };
    FileRig writer;
};

// --- Recognition --------------------------------------------------------

TEST_F(ZENTVQIFDSerialiserFactory, ASettingsFileReadWithoutSettingsBitsIsSkippedAndNothingRead)
{
    // Flag 0x020 saves settings alone, and 0x001 asks for C-scans without settings. The same bytes
    // are therefore skipped by the first read and accepted by the second.
    const std::vector<std::uint8_t> file = writer.save(0x020);
    ASSERT_EQ(kindsOf(file), "S");
    FirstDirectory skipped(file, 0x001);
    EXPECT_EQ(skipped.out, nullptr);
    EXPECT_TRUE(skipped.isLast);
    // Skipping the last directory leaves the stream at the end of the file. A directory that is to
    // be read leaves it at the directory's start, 8, where the serialiser begins.
    EXPECT_EQ(skipped.position, file.size());

    FirstDirectory read(file, 0x020);
    EXPECT_NE(dynamic_cast<ZENTVQSettingsIFDInterface*>(read.out.get()), nullptr);
    EXPECT_TRUE(read.isLast);
    EXPECT_EQ(read.position, 8u);
}

TEST_F(ZENTVQIFDSerialiserFactory, AKindTagOfSixIsAnArbitraryColourMapUnlessTag65001Decides)
{
    using namespace ZENTTIFFFields;
    const std::vector<std::uint8_t> grey(4, 0x80);
    // Kind 6 lies outside the known kinds 1 to 5, so the directory falls through to the arbitrary
    // colour map, but only when bit 0x010 asks for colour maps.
    const PictureTiff kindSix = PictureTiff::picture(4, 1, 1, grey).set(65077, typeLong, { 6 });
    {
        FirstDirectory read(kindSix.bytes(), 0x010);
        EXPECT_NE(dynamic_cast<ZENTVQCMapArbitaryIFDInterface*>(read.out.get()), nullptr);
        EXPECT_TRUE(read.isLast);
        // The manager has its arbitrary map as soon as the serialiser is made, before anything is
        // loaded; a directory that is refused leaves the manager without one.
        EXPECT_TRUE(read.rig.rig.manager.hasArbitraryColourMapData());
    }
    {
        FirstDirectory read(kindSix.bytes(), 0x001);
        EXPECT_EQ(read.out, nullptr);
        EXPECT_FALSE(read.rig.rig.manager.hasArbitraryColourMapData());
    }
    PictureTiff settings = kindSix;
    settings.set(65001, typeLong, { 0 });
    // The temporary lives until the end of the whole expression, so the pointer taken from out is
    // still valid while it is cast and compared.
    EXPECT_NE(dynamic_cast<ZENTVQSettingsIFDInterface*>(FirstDirectory(settings.bytes(), 0x020).out.get()), nullptr);
    PictureTiff cScan = kindSix;
    // Kind 3 is a C-scan, so a read that asks only for colour maps gets nothing from it.
    cScan.set(65077, typeLong, { 3 });
    EXPECT_EQ(FirstDirectory(cScan.bytes(), 0x010).out, nullptr);
}

TEST_F(ZENTVQIFDSerialiserFactory, AStreamThatIsNoFileIsOneSettingsDirectoryTheLast)
{
    fillAbc();
    const std::vector<std::uint8_t> file = writer.save(0x002);
    ASSERT_EQ(kindsOf(file), "SCCCBB");
    // The same bytes hold six directories, yet isLast is true after the first, because the chain
    // is not followed in a stream that is no file.
    FirstDirectory read(file, 0x0FF, false);
    EXPECT_NE(dynamic_cast<ZENTVQSettingsIFDInterface*>(read.out.get()), nullptr);
    EXPECT_TRUE(read.isLast);
    EXPECT_EQ(read.position, 8u);
}

TEST_F(ZENTVQIFDSerialiserFactory, AnArbitraryMapIsNamedAfterItsFileUpToTheFirstFullStop)
{
    struct Case {
        const char16_t* shortName;
        const char16_t* name;
    };
    // The folder has to be cut off before the full stop is looked for: in "a.b\\plain" the first
    // full stop belongs to the folder, and cutting there would leave "a" instead of "plain".
    for (const Case c : { Case { u"folder\\Rainbow.cmap.tif", u"Rainbow" }, Case { u"Heat.cmap.tif", u"Heat" },
             Case { u"a.b\\plain", u"plain" }, Case { u"memory", u"memory" } }) {
        EXPECT_TRUE(::ZENTVQIFDSerialiserFactory::colourMapNameOf(ZENTString(c.shortName)) == c.name);
    }
}

// --- Saving -------------------------------------------------------------

TEST_F(ZENTVQIFDSerialiserFactory, ScanFilesHoldSettingsThenTheirScansTheLastEndingTheChain)
{
    fillAbc();
    struct Case {
        std::uint32_t flags;
        const char* kinds;
    };
    // Bit 0x010 adds no colour map to a C-scan or ABC-scan file, so 0x011 and 0x012 give the same
    // kinds as 0x001 and 0x002. Flags 0x040 and 0x000 write no directory at all.
    for (const Case c :
        { Case { 0x002, "SCCCBB" }, Case { 0x012, "SCCCBB" }, Case { 0x001, "SCCC" }, Case { 0x011, "SCCC" },
            Case { 0x020, "S" }, Case { 0x2B8, "S" }, Case { 0x040, "" }, Case { 0x000, "" } }) {
        const std::vector<std::uint8_t> file = writer.save(c.flags);
        EXPECT_EQ(kindsOf(file), c.kinds) << c.flags;
        if (file.size() > 8) {
            EXPECT_EQ(lastNextOffset(file), 0u) << c.flags;
        }
    }
}

TEST_F(ZENTVQIFDSerialiserFactory, ATScanFileHoldsItsScansScanByScanAndColourMapsOnlyAfterNoBScan)
{
    fillTScans();
    ASSERT_EQ(TScanIFDTest::universalOf(writer.scans).getNumberOfGenericDataStores(), 2u);
    const std::vector<std::uint8_t> file = writer.save(0x004);
    // The C-scans of both scans, two and one, come before the only B-scan, which belongs to scan
    // 0.
    EXPECT_EQ(kindsOf(file), "STTCCCB");
    EXPECT_EQ(lastNextOffset(file), 0u);

    // The first map of the library is not saved, so two maps add a single M, placed after the
    // B-scan.
    ColourMapLibraryScope two(2);
    const std::vector<std::uint8_t> withMaps = writer.save(0x014);
    EXPECT_EQ(kindsOf(withMaps), "STTCCCBM");
    EXPECT_EQ(lastNextOffset(withMaps), 0u);
}

TEST_F(ZENTVQIFDSerialiserFactory, TwoTScanSavesThroughOneFactoryWriteTheSameDirectories)
{
    fillTScans();
    ::ZENTVQIFDSerialiserFactory factory;
    writer.prepare(factory);
    factory.setFileContentFlags(0x004);
    const std::vector<std::uint8_t> first = FileRig::save(factory);
    // A factory that kept its place among the scans from the first save would start the second one
    // in the wrong spot and write other directories.
    const std::vector<std::uint8_t> second = FileRig::save(factory);
    EXPECT_EQ(kindsOf(first), "STTCCCB");
    EXPECT_EQ(first, second);
}

TEST_F(ZENTVQIFDSerialiserFactory, ATScanFileLoadsEachScansCScansThenBScansIntoItsScan)
{
    fillTScans();
    const std::vector<std::uint8_t> file = writer.save(0x004);
    FileRig reader(6);
    reader.load(file, 0x2FF);
    ZENTVQUniversalDataStore& read = TScanIFDTest::universalOf(reader.scans);
    ASSERT_EQ(read.getNumberOfTScans(), 2u);
    ASSERT_GE(read.getNumberOfGenericDataStoresHeld(), 2u);
    ZENTVQGenericDataStore& first = scanOf(read, 0);
    ZENTVQGenericDataStore& second = scanOf(read, 1);
    EXPECT_EQ(first.getNumberOfCScans(), 2u);
    EXPECT_EQ(first.getBScanCount(), 1u);
    EXPECT_EQ(second.getNumberOfCScans(), 1u);
    EXPECT_EQ(second.getBScanCount(), 0u);
    ZENTCScan* cScan = nullptr;
    second.getCScanForWritingByIndex(0, &cScan);
    EXPECT_EQ(cScan->getCScanParameter().getGate(), 1);
    // The last argument is the index within the scan's own store, which starts again at 0 for each
    // scan: 0 here, and 1 for the second C-scan of scan 0 below.
    ScanIFDTest::expectCells(*cScan, 4, 3, ScanIFDTest::cellValue, 0);
    first.getCScanForWritingByIndex(1, &cScan);
    EXPECT_EQ(cScan->getCScanParameter().getMetric(), 1);
    ScanIFDTest::expectCells(*cScan, 4, 3, ScanIFDTest::cellValue, 1);
    for (std::uint32_t k = 0; k < 2; ++k) {
        // T-scan 0 is looked up as (0, 0) and T-scan 1 as (0, 1).
        ZENTTScan* tScan = TScanIFDTest::tScanOf(read, std::int32_t(k / 2), std::int32_t(k % 2));
        ASSERT_NE(tScan, nullptr);
        ScanIFDTest::expectCells(*tScan, 5, 4, ScanIFDTest::cellValue, std::int32_t(k));
    }
}

TEST_F(ZENTVQIFDSerialiserFactory, AColourMapFileHoldsTheArbitraryMapOrTheLibrarysFromTheSecondOn)
{
    ZENTCMapData arbitrary = ColourMapIFDTest::makeMap("Arbitrary", 3);
    // While an arbitrary map is set it is the only one written, whatever the library holds.
    writer.scans.rig.manager.setArbitraryColourMapData(&arbitrary);
    EXPECT_EQ(kindsOf(writer.save(0x010)), "M");

    // Clearing the arbitrary map makes the save turn to the library, where three maps less the
    // first give two directories.
    writer.scans.rig.manager.setArbitraryColourMapData(nullptr);
    ColourMapLibraryScope three(3);
    const std::vector<std::uint8_t> file = writer.save(0x010);
    EXPECT_EQ(kindsOf(file), "MM");
    EXPECT_EQ(lastNextOffset(file), 0u);
}

TEST_F(ZENTVQIFDSerialiserFactory, OnlyTheDefaultMapFailsBeforeTheFileIsTouched)
{
    writeFile("old.cmap.tif", "old bytes");
    for (const char* name : { "old.cmap.tif", "new.cmap.tif" }) {
        ::ZENTVQIFDSerialiserFactory factory;
        writer.prepare(factory);
        factory.setFileContentFlags(0x010);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(drivePath(name).c_str()));
        // The save has to fail before it opens its target: an existing file keeps its old bytes
        // and a new one is never created, as the checks after the loop confirm.
        EXPECT_ZENT_THROW(ZENTIFDSerialiser::save(stream, factory, 0), ZENTExceptionSequenceInvalidIndex);
    }
    EXPECT_EQ(readFile("old.cmap.tif"), "old bytes");
    EXPECT_FALSE(std::ifstream(nativePath("new.cmap.tif")).good());
}

TEST_F(ZENTVQIFDSerialiserFactory, MissingPartsThrowByName)
{
    {
        ::ZENTVQIFDSerialiserFactory factory;
        EXPECT_ZENT_THROW(factory.checkReady(), ZENTVQIFDSerialiserFactoryMissingVQStoreManager);
        factory.setStoreManager(&writer.scans.rig.manager);
        EXPECT_ZENT_THROW(factory.checkReady(), ZENTVQIFDSerialiserFactoryMissingMasterState);
        factory.setMasterState(&writer.scans.rig.master);
        // Passes although no negotiators are set: checkReady does not ask for them, and their
        // absence shows only when settings are saved.
        factory.checkReady();
        factory.setFileContentFlags(0x020);
        MemoryTiffTagStream stream;
        EXPECT_ZENT_THROW(
            ZENTIFDSerialiser::save(stream, factory, 0), ZENTVQIFDSerialiserFactoryMissingNegotiatorSequence);
    }
    const std::vector<std::uint8_t> settings = writer.save(0x020);
    MemoryTiffTagStream stream(settings);
    stream.setIsFileStream(true);
    stream.seek(8, 0);
    ::ZENTVQIFDSerialiserFactory factory;
    ZENTIFDSerialiser* out = nullptr;
    // Reading looks for the missing parts in the same order as checkReady, the manager before the
    // master state, and leaves out null each time it throws.
    EXPECT_ZENT_THROW(factory.createForReading(stream, out, 0x020), ZENTVQIFDSerialiserFactoryMissingVQStoreManager);
    factory.setStoreManager(&writer.scans.rig.manager);
    EXPECT_ZENT_THROW(factory.createForReading(stream, out, 0x020), ZENTVQIFDSerialiserFactoryMissingMasterState);
    EXPECT_EQ(out, nullptr);
}

// --- Whole files --------------------------------------------------------

TEST_F(ZENTVQIFDSerialiserFactory, ASettingsFileGivesAFreshSetUpTheSameMasterState)
{
    writer.scans.rig.set(sampleFrequency, 4, 40.0);
    const std::vector<std::uint8_t> file = writer.save(0x020);
    FileRig reader(6);
    // The reader starts from 10 and the file holds 40, so the number shows whether the settings
    // were taken: the load without the settings bit keeps 10, the next one gives 40.
    reader.scans.rig.set(sampleFrequency, 4, 10.0);
    reader.load(file, 0x001);
    EXPECT_DOUBLE_EQ(reader.scans.rig.number(sampleFrequency, 4), 10.0);
    reader.load(file, 0x020);
    EXPECT_DOUBLE_EQ(reader.scans.rig.number(sampleFrequency, 4), 40.0);
}

TEST_F(ZENTVQIFDSerialiserFactory, AnABCScanFileLoadsIntoEqualStoresWhateverItsLastOffset)
{
    fillAbc();
    std::vector<std::uint8_t> file = writer.save(0x002);
    std::size_t field = 0;
    ASSERT_EQ(lastNextOffset(file, &field), 0u);
    std::vector<std::uint8_t> toEnd = file;
    const std::uint32_t end = std::uint32_t(toEnd.size());
    // Makes the last directory point at the end of the file instead of holding zero. Both forms
    // have to end the chain and load alike.
    std::memcpy(toEnd.data() + field, &end, 4);
    for (const std::vector<std::uint8_t>* bytes : { &file, &toEnd }) {
        // A new reader for each form, so that the second load cannot pass on data left by the
        // first.
        FileRig reader(6);
        reader.load(*bytes, 0x2FF);
        ASSERT_EQ(reader.store().getNumberOfCScans(), 3u);
        ASSERT_EQ(reader.store().getBScanCount(), 2u);
        for (std::uint32_t k = 0; k < 3; ++k) {
            ZENTCScan* read = nullptr;
            ZENTCScan* written = nullptr;
            reader.store().getCScanForWritingByIndex(k, &read);
            writer.store().getCScanForWritingByIndex(k, &written);
            EXPECT_EQ(read->getCScanParameter().getGate(), written->getCScanParameter().getGate());
            EXPECT_EQ(read->getCScanParameter().getMetric(), written->getCScanParameter().getMetric());
            ScanIFDTest::expectCells(*read, 4, 3, ScanIFDTest::cellValue, std::int32_t(k));
        }
        for (std::uint32_t b = 0; b < 2; ++b) {
            ZENTBScan* bScan = nullptr;
            reader.store().getBScanForWriting(b, &bScan);
            for (std::uint32_t a = 0; a < 4; ++a) {
                for (std::uint32_t s = 0; s < 5; ++s) {
                    EXPECT_EQ(bScan->getSamples16()[a][s], std::int16_t(b * 100 + a * 10 + s));
                }
            }
        }
    }
}

TEST_F(ZENTVQIFDSerialiserFactory, ColourMapFilesAreNamedAfterTheirFileAndReplaceTheirNamesake)
{
    using namespace ZENTTIFFFields;
    const std::vector<std::uint8_t> rgb(3 * 4, 0x40);
    const std::vector<std::uint8_t> bytes = PictureTiff::picture(4, 1, 3, rgb).bytes();
    writeFile("Rainbow.cmap.tif", std::string(bytes.begin(), bytes.end()));
    writeFile("Heat.cmap.tif", std::string(bytes.begin(), bytes.end()));
    // Heat is loaded twice, so its second load has to replace the first instead of adding another
    // map of that name.
    for (const char* name : { "Rainbow.cmap.tif", "Heat.cmap.tif", "Heat.cmap.tif" }) {
        ZENTVQStoreManager manager;
        ::ZENTVQIFDSerialiserFactory factory;
        // The store manager is enough here; a colour map loads without a master state, unlike
        // settings.
        factory.setStoreManager(&manager);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(drivePath(name).c_str()));
        ZENTIFDSerialiser::load(stream, factory, 0x010);
    }
    ZENTVQProgrammableColourLUTFactorySingleton* maps = getProgrammableColourLUTFactory();
    int rainbow = 0;
    int heat = 0;
    // Counts the names over the whole library, so the test does not depend on where a loaded map
    // is put.
    for (std::uint32_t m = 0; m < maps->getNumberOfColourMaps(); ++m) {
        rainbow += maps->getColourMapName(m) == u"Rainbow" ? 1 : 0;
        heat += maps->getColourMapName(m) == u"Heat" ? 1 : 0;
    }
    EXPECT_EQ(rainbow, 1);
    EXPECT_EQ(heat, 1);
}

// --- Files of earlier builds --------------------------------------------

TEST_F(ZENTVQIFDSerialiserFactory, AnABCScanFileOfAnEarlierBuildLoadsCellByCellAndIsSavedAgainByteForByte)
{
    const std::vector<std::uint8_t> earlier = testDataFile("abc-scan-3x7x13.tif");
    ASSERT_FALSE(earlier.empty());
    // The load sets the program-wide loaded file version: it is put back.
    const ZENTVQFileVersion before = getLoadedFileVersion();
    // The destructor puts the version back even when a failed ASSERT leaves the test early.
    struct RestoreVersion {
        ZENTVQFileVersion version;
        ~RestoreVersion()
        {
            setLoadedFileVersionNumber(0, version.major);
            setLoadedFileVersionNumber(1, version.branch);
            setLoadedFileVersionNumber(2, version.minor);
        }
    } restore { before };
    FileRig reader(6);
    reader.load(earlier, 0x2FF);
    ASSERT_EQ(reader.store().getNumberOfCScans(), 3u);
    ASSERT_EQ(reader.store().getBScanCount(), earlierBScans);
    for (std::uint32_t k = 0; k < 3; ++k) {
        ZENTCScan* read = nullptr;
        reader.store().getCScanForWritingByIndex(k, &read);
        // C-scans 0, 1 and 2 have gate and metric (0, 0), (0, 1) and (1, 0), the pairs that
        // fillEarlier uses.
        EXPECT_EQ(read->getCScanParameter().getGate(), std::int32_t(k / 2));
        EXPECT_EQ(read->getCScanParameter().getMetric(), std::int32_t(k % 2));
        ScanIFDTest::expectCells(*read, earlierBScans, earlierAScans, ScanIFDTest::cellValue, std::int32_t(k));
    }
    for (std::uint32_t b = 0; b < earlierBScans; ++b) {
        ZENTBScan* bScan = nullptr;
        reader.store().getBScanForWriting(b, &bScan);
        ASSERT_EQ(bScan->getNumberOfAScans(), earlierAScans);
        ASSERT_EQ(bScan->getNumberOfSamples(), earlierSamples);
        for (std::uint32_t a = 0; a < earlierAScans; ++a) {
            const std::int16_t* row = bScan->getSamples16()[a];
            ASSERT_EQ(row == nullptr, isEarlierRowAbsent(b, a)) << b << ", " << a;
            // The null test keeps the loop off the absent row, which has no samples to compare.
            for (std::uint32_t s = 0; row != nullptr && s < earlierSamples; ++s) {
                EXPECT_EQ(row[s], earlierSample(b, a, s)) << b << ", " << a << ", " << s;
            }
        }
    }
    fillEarlier(writer.store());
    // Comparing whole files also catches changes that a load would not notice, such as a different
    // order of tags or other offsets.
    EXPECT_EQ(writer.save(0x002), earlier);
}

} // namespace factoryTests
