/*
 * Tests the container as a whole: save() writes a header and a factory's directories as a chain of
 * next-directory offsets, and load() follows such a chain and reads or skips each directory by its
 * kind. TestIFDSerialiserFactory serves both sides, handing over the directories to write and
 * recording those read or skipped. Some tests make a round trip, others patch or cut the bytes of
 * a saved chain to get a bad link, header or end. The memory stream shows the bytes and whether it
 * is open, while the file stream shows that the file itself is released.
 */
#include "ZENTIFDSerialiser.h"

#include "MemoryTiffTagStream.h"
#include "TestIFDSerialiserFactory.h"
#include "TiffBytes.h"
#include "ZENTFile.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiserFactory.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTIFFFields.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

using namespace ZENTTIFFFields;
using Kind = ZENTIFDSerialiserFactory::Kind;
using Bytes = std::vector<std::uint8_t>;

// The fixture carries the suite's name, so the container class is named from
// the global scope (::ZENTIFDSerialiser) inside this namespace.
namespace containerTests {

class ZENTIFDSerialiser : public ZENTTempFolderTest {
protected:
    // The 5 x 3 grey directory of a kind; its data area is the image (15
    // bytes), the two resolutions and the low bits: 39 bytes.
    static std::unique_ptr<TestIFDInterface> grey(std::uint32_t fileKind)
    {
        return TestIFDInterface::makeGreyImage(5, 3, TiffBytes::pattern(15), fileKind);
    }
    // 2 for the count, 168 for fourteen entries, 4 for the next-directory offset and 39 of data
    // make 213, so in a chain of grey directories the second starts at 8 + 213 = 221.
    static constexpr std::uint32_t greyDirectoryBytes = 2 + 14 * 12 + 4 + 39;

    // A file of directories of these kinds (values of tag 65077), saved.
    static Bytes chainOf(const std::vector<std::uint32_t>& fileKinds)
    {
        TestIFDSerialiserFactory writer;
        for (const std::uint32_t kind : fileKinds) {
            writer.addForWriting(grey(kind));
        }
        return TiffBytes::save(writer);
    }

    // The default mask has all bits set. The stream does not outlive the call, so tests that check
    // its open state or close count call the container's load() themselves.
    static bool load(Bytes bytes, TestIFDSerialiserFactory& factory, std::uint32_t kindMask = 0xFFFFFFFFu)
    {
        MemoryTiffTagStream stream(std::move(bytes));
        return ::ZENTIFDSerialiser::load(stream, factory, kindMask);
    }

    static std::vector<Kind> readKinds(const TestIFDSerialiserFactory& factory)
    {
        std::vector<Kind> kinds;
        for (const auto& directory : factory.getRead()) {
            kinds.push_back(directory.kind);
        }
        return kinds;
    }

    // The values the set accessor of tag received in a read directory.
    static std::vector<Bytes> valuesOf(const TestIFDSerialiserFactory::ReadDirectory& directory, std::uint16_t tag)
    {
        // Holds one item for each call: a tag set value by value gives several, an image read
        // whole gives one.
        std::vector<Bytes> values;
        for (const auto& call : *directory.calls) {
            if (call.tag == tag) {
                values.push_back(call.bytes);
            }
        }
        return values;
    }
};

TEST_F(ZENTIFDSerialiser, SaveWritesTheHeaderAndLinksDirectoriesBackToBack)
{
    TestIFDSerialiserFactory factory;
    factory.addForWriting(grey(3));
    factory.addForWriting(grey(4));
    MemoryTiffTagStream stream;
    EXPECT_TRUE(::ZENTIFDSerialiser::save(stream, factory, 0));
    const Bytes& bytes = stream.getBytes();
    // save() resets the factory once itself, so the caller need not do so before writing.
    EXPECT_EQ(factory.getResetCount(), 1);
    // Closing does not discard the memory stream's bytes, which the checks below go on to read.
    EXPECT_FALSE(stream.getIsOpen());

    EXPECT_EQ(TiffBytes::slice(bytes, 0, 8), (Bytes { 0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00 }));
    EXPECT_EQ(TiffBytes::u16(bytes, 8), 14);
    // The first directory's data area runs from 182; the second directory
    // starts right after it, at an odd offset.
    const std::uint32_t second = 8 + greyDirectoryBytes;
    EXPECT_EQ(second, 221u);
    EXPECT_EQ(TiffBytes::u32(bytes, 178), second);
    EXPECT_EQ(TiffBytes::u16(bytes, second), 14);
    // The second directory's next-directory offset, at 221 + 2 + 168 = 391, is zero and ends the
    // chain.
    EXPECT_EQ(TiffBytes::u32(bytes, second + 2 + 14 * 12), 0u);
    EXPECT_EQ(bytes.size(), second + greyDirectoryBytes);
    // StripOffsets (entry 6) points at the image, the first item of the data area.
    EXPECT_EQ(TiffBytes::u16(bytes, 10 + 6 * 12), tagStripOffsets);
    // Entry 6 begins at 10 + 72 = 82 and its field lies 8 bytes on, at 90.
    EXPECT_EQ(TiffBytes::u32(bytes, 10 + 6 * 12 + 8), 182u);
    EXPECT_EQ(TiffBytes::slice(bytes, 182, 15), TiffBytes::pattern(15));
    // Here the image lies at 221 + 174 = 395: offsets count from the start of the file, not of the
    // directory.
    EXPECT_EQ(TiffBytes::u32(bytes, second + 2 + 6 * 12 + 8), second + 6 + 14 * 12);
}

TEST_F(ZENTIFDSerialiser, TheWorkedLayoutHoldsByteForByte)
{
    // Width 514, three 8-bit samples, no image rows (so no image bytes lie
    // between the first two out-of-line values).
    auto directory = TestIFDInterface::makeGreyImage(514, 0, {}, 4);
    // Replaces the single 8 of the grey image. Three SHORTs take 6 bytes, too many for the field,
    // and so become the first item of the data area.
    directory->setNumbers(tagBitsPerSample, { 8, 8, 8 });
    TestIFDSerialiserFactory factory;
    factory.addForWriting(std::move(directory));
    const Bytes bytes = TiffBytes::save(factory);

    EXPECT_EQ(TiffBytes::u16(bytes, 8), 14);
    EXPECT_EQ(TiffBytes::u32(bytes, 178), 0u); // next-directory offset at 178-181
    EXPECT_EQ(TiffBytes::slice(bytes, 22, 12), (Bytes { 0x00, 0x01, 0x03, 0x00, 0x01, 0, 0, 0, 0x02, 0x02, 0, 0 }));
    // Entry 3 is BitsPerSample with count 3. Its field 0xB6 is 182, where the data area begins.
    EXPECT_EQ(TiffBytes::slice(bytes, 46, 12), (Bytes { 0x02, 0x01, 0x03, 0x00, 0x03, 0, 0, 0, 0xB6, 0, 0, 0 }));
    EXPECT_EQ(TiffBytes::slice(bytes, 182, 6), (Bytes { 0x08, 0x00, 0x08, 0x00, 0x08, 0x00 }));
    // Entry 9, at 118, is XResolution. Its field 0xBC is 188, straight after the 6 bytes of bits,
    // and the value there is 1 over 1.
    EXPECT_EQ(
        TiffBytes::slice(bytes, 10 + 9 * 12, 12), (Bytes { 0x1A, 0x01, 0x05, 0x00, 0x01, 0, 0, 0, 0xBC, 0, 0, 0 }));
    EXPECT_EQ(TiffBytes::slice(bytes, 188, 8), (Bytes { 0x01, 0, 0, 0, 0x01, 0, 0, 0 }));
}

TEST_F(ZENTIFDSerialiser, LoadReadsEveryDirectoryOfTheChainAndClosesTheStream)
{
    TestIFDSerialiserFactory factory;
    MemoryTiffTagStream stream(chainOf({ 3, 4 }));
    EXPECT_TRUE(::ZENTIFDSerialiser::load(stream, factory, 0xFFFFFFFFu));
    // Exactly one close: load() closes the stream when it is done, and the caller does not have
    // to.
    EXPECT_EQ(stream.getCloseCount(), 1);
    ASSERT_EQ(readKinds(factory), (std::vector<Kind> { Kind::kindCScan, Kind::kindBScan }));
    // The flag comes from the next-directory offset, which is zero in the second directory alone.
    EXPECT_FALSE(factory.getRead()[0].isLast);
    EXPECT_TRUE(factory.getRead()[1].isLast);
    for (const auto& directory : factory.getRead()) {
        EXPECT_EQ(valuesOf(directory, tagImageWidth), (std::vector<Bytes> { { 5, 0 } }));
        EXPECT_EQ(valuesOf(directory, tagImageLength), (std::vector<Bytes> { { 3, 0 } }));
        EXPECT_EQ(valuesOf(directory, tagXResolution), (std::vector<Bytes> { { 1, 0, 0, 0, 1, 0, 0, 0 } }));
        EXPECT_EQ(valuesOf(directory, tagStripOffsets), (std::vector<Bytes> { TiffBytes::pattern(15) }));
    }
}

TEST_F(ZENTIFDSerialiser, SaveAndLoadGoThroughAFile)
{
    TestIFDSerialiserFactory writer;
    writer.addForWriting(grey(1));
    writer.addForWriting(grey(4));
    ZENTFileTiffTagStream stream;
    stream.setFileName(ZENTString(drivePath("scan.tif")));
    ASSERT_TRUE(::ZENTIFDSerialiser::save(stream, writer, 0));
    EXPECT_EQ(readFile("scan.tif").size(), 8 + 2 * greyDirectoryBytes);

    TestIFDSerialiserFactory reader;
    // The same stream object is opened again for reading, which relies on save() having closed it.
    // Its file name is still set.
    ASSERT_TRUE(::ZENTIFDSerialiser::load(stream, reader, 0x2FF));
    EXPECT_EQ(readKinds(reader), (std::vector<Kind> { Kind::kindSettings, Kind::kindBScan }));
    // Closed: the file can be written again by another stream.
    ZENTFileTiffTagStream other;
    other.setFileName(ZENTString(drivePath("scan.tif")));
    other.openForWriting();
}

// The four bytes are a valid big-endian TIFF start, MM and 0x002A, so the file is refused for its
// byte order and not for a damaged signature.
TEST_F(ZENTIFDSerialiser, ABigEndianHeaderMakesLoadReturnFalse)
{
    Bytes bytes = chainOf({ 3 });
    bytes[0] = 0x4D;
    bytes[1] = 0x4D;
    bytes[2] = 0x00;
    bytes[3] = 0x2A;
    TestIFDSerialiserFactory factory;
    MemoryTiffTagStream stream(bytes);
    EXPECT_FALSE(::ZENTIFDSerialiser::load(stream, factory, 0xFFFFFFFFu));
    EXPECT_TRUE(factory.getRead().empty());
    // On this path load() returns without closing the stream, unlike the successful and the
    // throwing paths tested here.
    EXPECT_TRUE(stream.getIsOpen());
}

TEST_F(ZENTIFDSerialiser, AFileShorterThanItsHeaderThrowsAFileError)
{
    // The length is passed because the text contains zeros. Seven bytes are one short of the
    // 8-byte header.
    writeFile("short.tif", std::string("II*\0\x08\0\0", 7));
    ZENTFileTiffTagStream stream;
    stream.setFileName(ZENTString(drivePath("short.tif")));
    TestIFDSerialiserFactory factory;
    EXPECT_ZENT_THROW(::ZENTIFDSerialiser::load(stream, factory, 0xFFFFFFFFu), ZENTExceptionFileError);
    // The stream was closed: the file opens again.
    std::uint8_t head[4];
    stream.openForReading(head, sizeof head);
}

TEST_F(ZENTIFDSerialiser, AFirstDirectoryOffsetOtherThan8IsFollowed)
{
    auto directory = grey(3);
    MemoryTiffTagStream stream;
    // Opening for writing already puts down the 8-byte header, so the 12 filler bytes bring the
    // position to 20.
    stream.openForWriting();
    const std::uint8_t filler[12] = { 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA };
    stream.write(filler, sizeof filler);
    // Written at its final place, because its data offsets count from the start of the file and
    // would be wrong if the directory were moved afterwards.
    directory->write(stream, true, 0);
    Bytes bytes = stream.getBytes();
    // The header still says 8. Bytes 4 to 7 hold the first directory's offset, and without this
    // change load() would take the filler for a directory.
    TiffBytes::putU32(bytes, 4, 20);

    TestIFDSerialiserFactory factory;
    EXPECT_TRUE(load(bytes, factory));
    ASSERT_EQ(readKinds(factory), (std::vector<Kind> { Kind::kindCScan }));
    EXPECT_EQ(valuesOf(factory.getRead()[0], tagStripOffsets), (std::vector<Bytes> { TiffBytes::pattern(15) }));
}

// A next-directory offset equal to the file's length counts as a normal end, as zero does.
TEST_F(ZENTIFDSerialiser, AChainThatReachesTheEndOfTheFileEnds)
{
    // One directory written as if more followed: its next-directory offset
    // is the file's length.
    auto directory = grey(4);
    directory->init();
    const Bytes bytes = TiffBytes::writeOne(*directory, false);
    ASSERT_EQ(TiffBytes::u32(bytes, 178), bytes.size());
    TestIFDSerialiserFactory factory;
    EXPECT_TRUE(load(bytes, factory));
    EXPECT_EQ(readKinds(factory), (std::vector<Kind> { Kind::kindBScan }));
}

TEST_F(ZENTIFDSerialiser, AChainThatLoopsOrLeavesTheFileStopsWithAWarning)
{
    struct Case {
        std::uint32_t secondNextOffset;
        const char16_t* says;
    };
    // The file is 8 + 2 * 213 = 434 bytes long. Offset 8 leads back to the first directory, 221
    // makes the second one point to itself, and 100000 lies outside. Following either of the first
    // two would never end.
    const Case cases[] = {
        { 8, u"returns to offset 8" },
        { 8 + greyDirectoryBytes, u"returns to offset 221" },
        { 100000, u"offset 100000 lies beyond the end" },
    };
    for (const Case& c : cases) {
        Bytes bytes = chainOf({ 3, 3 });
        // This is the second directory's next-directory offset, at 221 + 2 + 168 = 391.
        TiffBytes::putU32(bytes, 8 + greyDirectoryBytes + 2 + 14 * 12, c.secondNextOffset);
        ZENTLogEntryCapture log;
        TestIFDSerialiserFactory factory;
        EXPECT_TRUE(load(bytes, factory));
        // Both directories are read once and load() still returns true: a bad link ends the chain
        // but does not undo what was read.
        EXPECT_EQ(factory.getRead().size(), 2u);
        ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
        EXPECT_EQ(ZENTLogEntryCapture::entries()[0].first, 5u);
        EXPECT_NE(ZENTLogEntryCapture::entries()[0].second.find(c.says), std::u16string::npos);
        EXPECT_NE(ZENTLogEntryCapture::entries()[0].second.find(u"reading stops in memory"), std::u16string::npos);
    }
}

TEST_F(ZENTIFDSerialiser, AKindMaskReadsItsKindsAndSkipsTheOthers)
{
    // Settings, T-scan, two C-scans, B-scan, colour map, arbitrary colour map.
    const Bytes bytes = chainOf({ 1, 2, 3, 3, 4, 5, 9 });
    struct Case {
        std::uint32_t mask;
        std::vector<Kind> read;
    };
    // A mask bit does not stand for one kind. C-scans are read under 0x1 and also, with the
    // B-scan, under 0x2; the settings under 0x8 and also, with both colour maps, under 0x10. The
    // bit 0x40 selects none of these kinds.
    const Case cases[] = {
        { 0x1, { Kind::kindCScan, Kind::kindCScan } },
        { 0x2, { Kind::kindCScan, Kind::kindCScan, Kind::kindBScan } },
        { 0x4, { Kind::kindTScan } },
        { 0x10, { Kind::kindSettings, Kind::kindColourMap, Kind::kindArbitraryColourMap } },
        { 0x8, { Kind::kindSettings } },
        { 0x40, {} },
        { 0x2FF,
            { Kind::kindSettings, Kind::kindTScan, Kind::kindCScan, Kind::kindCScan, Kind::kindBScan,
                Kind::kindColourMap, Kind::kindArbitraryColourMap } },
    };
    for (const Case& c : cases) {
        TestIFDSerialiserFactory factory;
        EXPECT_TRUE(load(bytes, factory, c.mask));
        EXPECT_EQ(readKinds(factory), c.read) << "mask " << c.mask;
        // A directory that is not read must be reported as skipped, so the two counts add up to
        // the seven in the file whatever the mask.
        EXPECT_EQ(factory.getRead().size() + factory.getSkipped().size(), 7u) << "mask " << c.mask;
    }
}

TEST_F(ZENTIFDSerialiser, TheProbeTellsKindsApartByTheFirstDecidingEntry)
{
    struct Case {
        std::vector<TestIFDInterface::TagAndType> tags;
        std::vector<std::pair<std::uint16_t, std::uint64_t>> values;
        Kind kind;
    };
    // A range entry means settings, even with value 0 and with a directory kind after it.
    // Otherwise the directory kind decides. A value such as 6 or 7, or no such entry at all, gives
    // the arbitrary colour map.
    const Case cases[] = {
        { { { tagRange, typeFloat } }, { { tagRange, 0x40200000 } }, Kind::kindSettings },
        { { { tagDirectoryKind, typeLong } }, { { tagDirectoryKind, 2 } }, Kind::kindTScan },
        { { { tagDirectoryKind, typeLong } }, { { tagDirectoryKind, 5 } }, Kind::kindColourMap },
        { { { tagDirectoryKind, typeLong } }, { { tagDirectoryKind, 6 } }, Kind::kindArbitraryColourMap },
        { { { tagImageWidth, typeShort } }, { { tagImageWidth, 5 } }, Kind::kindArbitraryColourMap },
        { { { tagRange, typeFloat }, { tagDirectoryKind, typeLong } }, { { tagRange, 0 }, { tagDirectoryKind, 3 } },
            Kind::kindSettings },
        { { { tagDirectoryKind, typeLong }, { 65093, typeLong } }, { { tagDirectoryKind, 7 }, { 65093, 1 } },
            Kind::kindArbitraryColourMap },
    };
    for (const Case& c : cases) {
        for (const bool isLast : { false, true }) {
            TestIFDInterface directory(c.tags);
            directory.init();
            for (const auto& [tag, value] : c.values) {
                directory.setNumbers(tag, { value });
            }
            MemoryTiffTagStream stream(TiffBytes::writeOne(directory, isLast));
            stream.seek(8, 0);
            // Starts as the opposite of the expected answer, so the check fails if the probe
            // leaves it unset.
            bool probedLast = !isLast;
            EXPECT_EQ(ZENTIFDSerialiserFactory::probeDirectory(stream, probedLast), c.kind);
            EXPECT_EQ(probedLast, isLast);
            // The probe puts the stream back at the start of the directory, so that the same
            // directory can then be read or skipped from there.
            EXPECT_EQ(stream.getPosition(), 8u);
            // Ends at the end of the file both for a zero offset and for one equal to the file's
            // length.
            ZENTIFDSerialiserFactory::skipDirectory(stream);
            EXPECT_TRUE(stream.isAtEnd());
        }
    }
}

TEST_F(ZENTIFDSerialiser, AnExceptionWhileLoadingClosesTheStreamAndPassesOn)
{
    Bytes bytes = chainOf({ 3, 4 });
    // The second directory needs 174 bytes before its data area and gets 100, so the file ends
    // among its entries.
    bytes.resize(8 + greyDirectoryBytes + 100); // the second directory is cut short
    TestIFDSerialiserFactory factory;
    MemoryTiffTagStream stream(bytes);
    EXPECT_ZENT_THROW(::ZENTIFDSerialiser::load(stream, factory, 0xFFFFFFFFu), ZENTExceptionFileError);
    EXPECT_FALSE(stream.getIsOpen());
    // The first directory was read before the failure and stays recorded in the factory.
    EXPECT_EQ(factory.getRead().size(), 1u);
}

TEST_F(ZENTIFDSerialiser, ASaveWhoseOffsetsWouldPass4GiBStopsBeforeWritingTheDirectory)
{
    auto directory
        = std::make_unique<TestIFDInterface>(std::vector<TestIFDInterface::TagAndType> { { 300, typeLong } });
    // 0x40000000 LONGs of 4 bytes are 2^32 bytes, more than a 32-bit offset can pass over. The
    // count alone is enough for the check, so the test needs no such memory.
    directory->setValues(300, 0x40000000u, {}); // 4 GiB of values, never got
    TestIFDSerialiserFactory factory;
    factory.addForWriting(std::move(directory));
    MemoryTiffTagStream stream;
    EXPECT_ZENT_THROW(::ZENTIFDSerialiser::save(stream, factory, 0), ZENTExceptionIFDSerialiserFileTooLarge);
    // Just the header is there: the size is checked before the directory's first byte goes out.
    EXPECT_EQ(stream.getBytes().size(), 8u);
}

TEST_F(ZENTIFDSerialiser, AFactoryWithNothingToWriteGivesAHeaderOnly)
{
    TestIFDSerialiserFactory factory;
    EXPECT_EQ(TiffBytes::save(factory).size(), 8u);
    TestIFDSerialiserFactory reader;
    // The header still gives 8 as the first directory's offset, which here is the end of the file.
    // load() takes that as an empty chain and succeeds.
    EXPECT_TRUE(load(TiffBytes::save(factory), reader));
    EXPECT_TRUE(reader.getRead().empty());
}

} // namespace containerTests

} // namespace WINVQ_TEST_FILE
