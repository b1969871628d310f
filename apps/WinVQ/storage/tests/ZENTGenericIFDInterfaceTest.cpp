/*
 * Tests how one TIFF directory is written and read back, with a test class that records the set
 * calls the reader makes. The writing tests fill a TestIFDInterface, serialise it with
 * TiffBytes::writeOne and check bytes at worked-out offsets. Tests that need entries a writer
 * would not give build the directory by hand with file() and pass it to read(). Either way the
 * directory starts at offset 8, right after the header, so the place of an entry, the
 * next-directory offset and the data area follow from the number of entries.
 */
#include "MemoryTiffTagStream.h"
#include "TestIFDInterface.h"
#include "TiffBytes.h"
#include "ZENTFile.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTIFFFields.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

using namespace ZENTTIFFFields;
using Bytes = std::vector<std::uint8_t>;
using Tags = std::vector<TestIFDInterface::TagAndType>;

namespace genericTests {

// One entry of a directory built by hand.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    // Number of values, not of bytes: two LONGs have count 2 and take 8 bytes.
    std::uint32_t count;
    // The values themselves, packed from the low byte up, when they fit in four bytes; otherwise
    // the file offset of the data. file() stores it unchecked, so a test can put a false offset
    // here.
    std::uint32_t field;
};

// Holds static helpers and no state of its own; each read() makes a new directory object, so no
// calls carry over from one read to the next.
class ZENTGenericIFDInterface : public ::testing::Test {
protected:
    // Where data after a hand-built directory of n entries begins.
    static std::uint32_t tailOffset(std::size_t n) { return static_cast<std::uint32_t>(8 + 2 + 12 * n + 4); }

    // A file of one directory at 8: the entries, the next-directory offset,
    // then tail.
    static Bytes file(const std::vector<Entry>& entries, const Bytes& tail = {}, std::uint32_t next = 0)
    {
        // The header takes the first 8 bytes, which puts the entry count at 8 and entry i (from 0)
        // at 10 + 12 * i.
        Bytes bytes(fileHeader, fileHeader + headerBytes);
        // Appends the low size bytes, lowest first, as the little-endian header announces:
        // put(0x0103, 2) adds 0x03, then 0x01.
        const auto put = [&bytes](std::uint64_t value, int size) {
            for (int i = 0; i < size; ++i) {
                bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
            }
        };
        put(entries.size(), 2);
        for (const Entry& e : entries) {
            put(e.tag, 2);
            put(e.type, 2);
            put(e.count, 4);
            put(e.field, 4);
        }
        // Zero marks the last directory. Another value is written as given, whether or not a
        // directory lies there.
        put(next, 4);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }

    // Reads the directory at 8 with a class of these tags (tag option set)
    // and returns the set calls; the stream is left where the reader left it.
    static TestIFDInterface::Calls read(MemoryTiffTagStream& stream, const Tags& tags, bool readImage = true,
        bool wholeImage = true, std::uint32_t bytesPerPixel = 1)
    {
        TestIFDInterface directory(tags, readImage, wholeImage);
        directory.setBytesPerPixel(bytesPerPixel);
        // The option is set before init(), which builds the tag list, and the stream is placed
        // just before read(), which starts at the current position.
        directory.setTagOption(true);
        directory.init();
        stream.seek(8, 0);
        directory.read(stream);
        // Returned as a copy, because the directory that recorded the calls is destroyed at the
        // end of this function.
        return *directory.getCalls();
    }
    static TestIFDInterface::Calls read(const Bytes& bytes, const Tags& tags, bool readImage = true,
        bool wholeImage = true, std::uint32_t bytesPerPixel = 1)
    {
        // This stream is gone after the call. A test that looks at the position afterwards, or
        // reads through a stream class of its own, uses the overload above.
        MemoryTiffTagStream stream(bytes);
        return read(stream, tags, readImage, wholeImage, bytesPerPixel);
    }

    // Gives one tag for each call, so a tag whose values are set one by one appears as often as it
    // has values.
    static std::vector<std::uint16_t> tagsOf(const TestIFDInterface::Calls& calls)
    {
        std::vector<std::uint16_t> tags;
        for (const auto& call : calls) {
            tags.push_back(call.tag);
        }
        return tags;
    }

    static Bytes floatBytes(float value)
    {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    }
    // The float's bits as the integer an Entry's field takes: 2.5 gives 0x40200000, which file()
    // writes as 00 00 20 40.
    static std::uint32_t floatBits(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return bits;
    }

    // The cause of the file error that reading throws ("" when none).
    static std::string readFailure(const Bytes& bytes, const Tags& tags)
    {
        try {
            read(bytes, tags);
        } catch (ZENTExceptionFileError* e) {
            std::string cause;
            e->getCause().toStdString(cause);
            // The exception is thrown as a pointer, so the handler has to delete it, after the
            // cause has been copied out. Exceptions of unrelated types are not caught here and
            // fail the test.
            delete e;
            return cause;
        }
        return "";
    }
};

// Fourteen entries take 2 + 14 * 12 + 4 = 174 bytes, so the next-directory offset lies at 178 and
// the data area begins at 182. Its 39 bytes end the file at 221, and that is the offset a
// directory announces when it is not the last.
TEST_F(ZENTGenericIFDInterface, TheLastDirectoryEndsWithZeroAndAnotherWithTheEndOfItsDataArea)
{
    for (const bool isLast : { false, true }) {
        auto directory = TestIFDInterface::makeGreyImage(5, 3, TiffBytes::pattern(15), 4);
        const Bytes bytes = TiffBytes::writeOne(*directory, isLast);
        EXPECT_EQ(TiffBytes::u32(bytes, 178), isLast ? 0u : bytes.size()) << isLast;
        EXPECT_EQ(bytes.size(), 8u + 174 + 39);
    }
}

// With one entry, the count stands at 14, the field at 18, the next-directory offset at 22, and
// the data area begins at 26. Five characters do not fit in the field, so it holds 26 instead. No
// terminating zero is added: "abcd" has count 4 and fills its field.
TEST_F(ZENTGenericIFDInterface, ASCIIValuesOfMoreThanFourCharactersGoToTheDataArea)
{
    struct Case {
        std::string text;
        Bytes field;
        Bytes data;
    };
    // The third text needs its length spelled out, since a plain literal would end at its zero.
    // Its count is 3, and the zero comes back as a character of its own.
    const Case cases[] = {
        { "abcde", { 26, 0, 0, 0 }, { 'a', 'b', 'c', 'd', 'e' } },
        { "abcd", { 'a', 'b', 'c', 'd' }, {} },
        { std::string("ab\0", 3), { 'a', 'b', 0, 0 }, {} },
        { "x", { 'x', 0, 0, 0 }, {} },
    };
    for (const Case& c : cases) {
        TestIFDInterface directory({ { 305, typeASCII } });
        directory.init();
        directory.setText(305, c.text);
        const Bytes bytes = TiffBytes::writeOne(directory, false);
        EXPECT_EQ(TiffBytes::u32(bytes, 14), c.text.size());
        EXPECT_EQ(TiffBytes::slice(bytes, 18, 4), c.field) << c.text;
        EXPECT_EQ(TiffBytes::slice(bytes, 26, c.data.size()), c.data) << c.text;
        EXPECT_EQ(TiffBytes::u32(bytes, 22), 26 + c.data.size());

        // Read back one character a call.
        const TestIFDInterface::Calls calls = read(bytes, { { 305, typeASCII } });
        ASSERT_EQ(calls.size(), c.text.size());
        for (std::uint32_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].index, i);
            EXPECT_EQ(calls[i].bytes, (Bytes { static_cast<std::uint8_t>(c.text[i]) }));
        }
    }
}

// The image size is not set anywhere: the writer works it out from width, length and
// BitsPerSample, and the next-directory offset shows the result.
TEST_F(ZENTGenericIFDInterface, TheImageSizeFollowsBitsPerSample)
{
    struct Case {
        std::vector<std::uint64_t> bitsPerSample;
        std::uint32_t imageBytes;
        std::uint32_t bitsDataBytes;
    };
    // BitsPerSample holds SHORTs, so two values fill the four-byte field and longer lists move to
    // the data area at 2 bytes a value. Of the sizes, 15 pixels of 1 bit need 15 / 8 = 1.875, so 2
    // bytes, and 4 + 4 bits make 15 * 8 / 8 = 15.
    const Case cases[] = {
        { { 8 }, 15, 0 }, // width x length
        { { 1 }, 2, 0 }, // pixel count / 8, rounded up
        { { 4, 4 }, 15, 0 }, // two values still in the entry: their sum
        { { 8, 8, 8 }, 45, 6 }, // three values: width x length x 3
        { { 16, 16, 16, 16 }, 45, 8 },
    };
    const Tags tags = { { tagImageWidth, typeShort }, { tagImageLength, typeShort }, { tagBitsPerSample, typeShort },
        { tagCompression, typeShort }, { tagStripOffsets, typeLong } };
    for (const Case& c : cases) {
        TestIFDInterface directory(tags);
        directory.init();
        directory.setNumbers(tagImageWidth, { 5 });
        directory.setNumbers(tagImageLength, { 3 });
        directory.setNumbers(tagBitsPerSample, c.bitsPerSample);
        directory.setNumbers(tagCompression, { 1 });
        directory.setImage(TiffBytes::pattern(c.imageBytes));
        const Bytes bytes = TiffBytes::writeOne(directory, false);
        const std::uint32_t dataArea = 8 + 6 + 5 * 12;
        // The next-directory offset takes the four bytes before the data area, at 70. For three
        // 8-bit samples it is 74 + 6 + 45 = 125.
        EXPECT_EQ(TiffBytes::u32(bytes, dataArea - 4), dataArea + c.bitsDataBytes + c.imageBytes);
        // StripOffsets is the fifth entry, so its field lies at 10 + 48 + 8 = 66. Data goes out in
        // the order of the entries, which puts the bits before the image: three samples move the
        // image from 74 to 80.
        EXPECT_EQ(TiffBytes::u32(bytes, 10 + 4 * 12 + 8), dataArea + c.bitsDataBytes);
        EXPECT_EQ(TiffBytes::slice(bytes, dataArea + c.bitsDataBytes, c.imageBytes), TiffBytes::pattern(c.imageBytes));
        EXPECT_EQ(directory.getImagePixelCount(), 15u);
    }
}

// Width, length and 8 bits announce 15 bytes. One byte fewer and one byte more both have to throw,
// so the check is for equality, not for a bound on one side.
TEST_F(ZENTGenericIFDInterface, AnImageOfAnotherSizeThanAnnouncedThrows)
{
    for (const std::size_t written : { 14, 16 }) {
        auto directory = TestIFDInterface::makeGreyImage(5, 3, TiffBytes::pattern(written), 4);
        EXPECT_ZENT_THROW(TiffBytes::writeOne(*directory, true), ZENTExceptionIFDSerialiserImageSizeMismatch);
    }
}

// The entry count, the next-directory offset and the data offsets all have to follow the filtered
// list. If any of them came from the full list of fourteen tags, a reader would look for entries
// or data that are not there.
TEST_F(ZENTGenericIFDInterface, ATagFilterWritesOnlyThatTagAndKeepsTheDirectoryWellFormed)
{
    auto directory = TestIFDInterface::makeGreyImage(5, 3, TiffBytes::pattern(15), 4);
    Bytes bytes = TiffBytes::writeOne(*directory, false, tagImageWidth);
    EXPECT_EQ(TiffBytes::u16(bytes, 8), 1);
    EXPECT_EQ(TiffBytes::slice(bytes, 10, 12), (Bytes { 0x00, 0x01, 0x03, 0x00, 0x01, 0, 0, 0, 5, 0, 0, 0 }));
    EXPECT_EQ(TiffBytes::u32(bytes, 22), 26u);
    EXPECT_EQ(bytes.size(), 26u);

    // A RATIONAL takes 8 bytes and cannot stay in the field, so it goes to 26 and the
    // next-directory offset moves on to 34.
    bytes = TiffBytes::writeOne(*directory, false, tagXResolution);
    EXPECT_EQ(TiffBytes::u16(bytes, 10), tagXResolution);
    EXPECT_EQ(TiffBytes::u32(bytes, 18), 26u);
    EXPECT_EQ(TiffBytes::u32(bytes, 22), 34u);
    EXPECT_EQ(bytes.size(), 34u);
}

// Matching goes forward through the tag list. Tag 270 finds no match, and the second ImageWidth
// arrives when ImageLength has already been matched, so its 9 does not replace the 5. Neither of
// them stops the entries that follow from being read.
TEST_F(ZENTGenericIFDInterface, EntriesTheListLacksOrThatComeOutOfOrderArePassedOver)
{
    const Bytes bytes = file({
        { tagImageWidth, typeShort, 1, 5 },
        { 270, typeASCII, 300, 0xFFFFFF00 }, // not listed: its bad offset is never followed
        { tagImageLength, typeShort, 1, 3 },
        { tagImageWidth, typeShort, 1, 9 }, // out of order
        { tagResolutionUnit, typeShort, 1, 2 },
    });
    const TestIFDInterface::Calls calls = read(
        bytes, { { tagImageWidth, typeShort }, { tagImageLength, typeShort }, { tagResolutionUnit, typeShort } });
    EXPECT_EQ(tagsOf(calls), (std::vector<std::uint16_t> { tagImageWidth, tagImageLength, tagResolutionUnit }));
    EXPECT_EQ(calls[0].bytes, (Bytes { 5, 0 }));
    EXPECT_EQ(calls[1].bytes, (Bytes { 3, 0 }));
}

// Each item of the list takes one entry: the first gets value 1, the second value 2, and the third
// entry finds no item left.
TEST_F(ZENTGenericIFDInterface, ATagListedTwiceMatchesTwoEntriesInOrder)
{
    const Bytes bytes = file({ { 300, typeLong, 1, 1 }, { 300, typeLong, 1, 2 }, { 300, typeLong, 1, 3 } });
    const TestIFDInterface::Calls calls = read(bytes, { { 300, typeLong }, { 300, typeLong } });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].bytes, (Bytes { 1, 0, 0, 0 }));
    EXPECT_EQ(calls[1].bytes, (Bytes { 2, 0, 0, 0 }));
}

// The list names these tags as FLOAT while the file stores SLONG, and the stored type decides
// whether a value is converted. 0xFFFFFFF9 is -7 as a signed 32-bit number, so the setter gets the
// bytes of -7.0.
TEST_F(ZENTGenericIFDInterface, AnSLONGUnderTheEncoderTagsReachesTheSetterAsAFloat)
{
    const Bytes bytes = file({
        { tagEncoderCalibrationForward, typeSLong, 1, 3 },
        { tagEncoderCalibrationReverse, typeSLong, 1, 0xFFFFFFF9 },
    });
    const Tags tags = { { tagEncoderCalibrationForward, typeFloat }, { tagEncoderCalibrationReverse, typeFloat } };
    TestIFDInterface::Calls calls = read(bytes, tags);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].bytes, floatBytes(3.0f));
    EXPECT_EQ(calls[1].bytes, floatBytes(-7.0f));

    // Other types pass as they are stored.
    calls = read(file({ { tagEncoderCalibrationForward, typeFloat, 1, floatBits(2.5f) },
                     { tagEncoderCalibrationReverse, typeLong, 1, 3 } }),
        tags);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].bytes, floatBytes(2.5f));
    // The LONG keeps its integer bytes. Converted to a float, 3 would have arrived as 00 00 40 40.
    EXPECT_EQ(calls[1].bytes, (Bytes { 3, 0, 0, 0 }));
}

// setNumbers takes raw bit patterns, which are stored in the size of the tag's type: 0xFFFE
// becomes the SSHORT -2 in two bytes.
TEST_F(ZENTGenericIFDInterface, ValuesOfEveryTypeAreWrittenAndReadOneByOne)
{
    const Tags tags
        = { { 270, typeByte }, { 284, typeSShort }, { 300, typeDouble }, { 305, typeSRational }, { 65093, typeSByte } };
    TestIFDInterface writer(tags);
    writer.init();
    writer.setNumbers(270, { 1, 2, 3 });
    writer.setNumbers(284, { 0xFFFE, 7 });
    writer.setNumbers(300, { 0x400921FB54442D18ull });
    // The low 32 bits go out first and are therefore the numerator: the first number here is -1
    // over 3, the second 2 over 5.
    writer.setNumbers(305, { 0x00000003FFFFFFFFull, 0x0000000500000002ull });
    writer.setNumbers(65093, { 0x80, 0x7F, 0, 1, 0xFF });
    const Bytes bytes = TiffBytes::writeOne(writer, true);
    // BYTE x 3 and SSHORT x 2 stay in their entries; the rest go out.
    EXPECT_EQ(TiffBytes::slice(bytes, 18, 4), (Bytes { 1, 2, 3, 0 }));
    EXPECT_EQ(TiffBytes::slice(bytes, 30, 4), (Bytes { 0xFE, 0xFF, 7, 0 }));
    // The five fields lie at 18, 30, 42, 54 and 66, and the data area begins at 74. There the
    // DOUBLE takes 8 bytes, the two SRATIONALs 16 from 82, and the five SBYTEs run from 98 to the
    // end of the file at 103.
    EXPECT_EQ(TiffBytes::u32(bytes, 42), 8u + 6 + 5 * 12);
    EXPECT_EQ(TiffBytes::u32(bytes, 54), 8u + 6 + 5 * 12 + 8);
    EXPECT_EQ(TiffBytes::u32(bytes, 66), 8u + 6 + 5 * 12 + 24);
    EXPECT_EQ(bytes.size(), 8u + 6 + 5 * 12 + 29);

    const TestIFDInterface::Calls calls = read(bytes, tags);
    const std::vector<std::pair<std::uint16_t, Bytes>> expected = {
        { 270, { 1 } },
        { 270, { 2 } },
        { 270, { 3 } },
        { 284, { 0xFE, 0xFF } },
        { 284, { 7, 0 } },
        { 300, { 0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40 } },
        { 305, { 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0 } },
        { 305, { 2, 0, 0, 0, 5, 0, 0, 0 } },
        { 65093, { 0x80 } },
        { 65093, { 0x7F } },
        { 65093, { 0 } },
        { 65093, { 1 } },
        { 65093, { 0xFF } },
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].tag, expected[i].first) << i;
        EXPECT_EQ(calls[i].bytes, expected[i].second) << i;
    }
    // Each call says how much of the tag's data starts at its value.
    EXPECT_EQ(calls[0].available, 3u);
    // The last of three BYTEs has one byte left. Call 7 is the second of the two SRATIONALs, with
    // its own 8 bytes left of 16.
    EXPECT_EQ(calls[2].available, 1u);
    EXPECT_EQ(calls[7].available, 8u);
}

// These two tags do not go value by value: one call at index 0 carries the whole block, so the
// setter has to go by the number of bytes available rather than expect one value.
TEST_F(ZENTGenericIFDInterface, BulkTagsAreGotAndSetInOneCall)
{
    const Tags tags = { { tagCellValues, typeSLong }, { tagCellGrid, typeLong } };
    TestIFDInterface writer(tags);
    writer.init();
    writer.setNumbers(tagCellValues, { 1, 0xFFFFFFFF, 3, 0x7FFFFFF1 });
    writer.setNumbers(tagCellGrid, { 10, 20, 30, 40, 50, 60 });
    const Bytes bytes = TiffBytes::writeOne(writer, true);
    const TestIFDInterface::Calls calls = read(bytes, tags);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].index, 0u);
    EXPECT_EQ(calls[0].available, 16u);
    // With two entries the data area begins at 8 + 6 + 24 = 38. The four cell values take 16 bytes
    // there, and offset 20 in the grid's block is its sixth LONG.
    EXPECT_EQ(calls[0].bytes, TiffBytes::slice(bytes, 8 + 6 + 24, 16));
    EXPECT_EQ(calls[1].available, 24u);
    EXPECT_EQ(TiffBytes::u32(calls[1].bytes, 20), 60u);
}

// A stream that gives half of what each large read asks for and says so,
// without failing.
class HalfReadStream : public MemoryTiffTagStream {
public:
    using MemoryTiffTagStream::MemoryTiffTagStream;
    // The entries of the two tags take 24 bytes, so reads of the directory itself stay under 64
    // and are given whole. The value blocks, 256 and 128 bytes, are cut in half.
    std::uint32_t readBytes(void* buffer, std::uint32_t bytes) override
    {
        return read(buffer, bytes >= 64 ? bytes / 2 : bytes);
    }
};

TEST_F(ZENTGenericIFDInterface, ValuesAStreamDidNotGiveReachTheSetterAsZeros)
{
    const Tags tags = { { tagCellValues, typeSLong }, { tagCellGrid, typeLong } };
    TestIFDInterface writer(tags);
    writer.init();
    std::vector<std::uint64_t> values(64);
    std::vector<std::uint64_t> grid(32);
    // None of the values is zero and the two sets do not overlap, so a zero can be told from
    // written data, and bytes left over from the first block would show in the second.
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = 0x01010101u * (i + 1);
    }
    for (std::size_t i = 0; i < grid.size(); ++i) {
        grid[i] = 0x80000000u + i;
    }
    writer.setNumbers(tagCellValues, values);
    writer.setNumbers(tagCellGrid, grid);
    HalfReadStream stream(TiffBytes::writeOne(writer, true));
    const TestIFDInterface::Calls calls = read(stream, tags);
    ASSERT_EQ(calls.size(), 2u);
    // Each value block: its first half as written, the rest zeros (not
    // what an earlier block or the memory held).
    for (const auto& [call, written] : { std::make_pair(calls[0], values), std::make_pair(calls[1], grid) }) {
        ASSERT_EQ(call.bytes.size(), written.size() * 4);
        for (std::size_t i = 0; i < written.size(); ++i) {
            // Of the 64 cell values the first 32 arrive as written, of the 32 grid values the
            // first 16.
            EXPECT_EQ(TiffBytes::u32(call.bytes, i * 4), i < written.size() / 2 ? std::uint32_t(written[i]) : 0u) << i;
        }
    }
}

// One LONG would fit in its entry, and for an ordinary tag the field would then be the value. For
// this tag the field is taken as an offset, and the length comes from the image size instead of
// the count.
TEST_F(ZENTGenericIFDInterface, LowBitsHeldInTheEntryAreReadFromTheOffsetItGives)
{
    // Half the pixel count (5 x 3 / 2 = 7 bytes) from the offset in the field.
    const std::uint32_t at = tailOffset(5);
    // Two bytes longer than the seven expected and without repeats, so a wrong start or a wrong
    // length shows.
    const Bytes tail = { 9, 8, 7, 6, 5, 4, 3, 2, 1 };
    const Bytes bytes = file({ { tagImageWidth, typeShort, 1, 5 }, { tagImageLength, typeShort, 1, 3 },
                                 { tagBitsPerSample, typeShort, 1, 8 }, { tagCompression, typeShort, 1, 1 },
                                 { tagSampleLowBits, typeLong, 1, at } },
        tail);
    const Tags tags = { { tagImageWidth, typeShort }, { tagImageLength, typeShort }, { tagBitsPerSample, typeShort },
        { tagCompression, typeShort }, { tagSampleLowBits, typeLong } };
    const TestIFDInterface::Calls calls = read(bytes, tags);
    ASSERT_EQ(calls.back().tag, tagSampleLowBits);
    EXPECT_EQ(calls.back().bytes, TiffBytes::slice(tail, 0, 7));
}

TEST_F(ZENTGenericIFDInterface, TheImageIsReadWholeOrPixelByPixelOrNotAtAll)
{
    auto writer = TestIFDInterface::makeGreyImage(5, 3, TiffBytes::pattern(15), 3);
    const Bytes bytes = TiffBytes::writeOne(*writer, true);
    const Tags tags = TestIFDInterface::greyImageTags();
    // Picks the calls for StripOffsets, the tag under which the setter receives the image bytes
    // themselves, not the offset stored in the entry.
    const auto imageCalls = [](const TestIFDInterface::Calls& calls) {
        TestIFDInterface::Calls image;
        for (const auto& call : calls) {
            if (call.tag == tagStripOffsets) {
                image.push_back(call);
            }
        }
        return image;
    };

    TestIFDInterface::Calls image = imageCalls(read(bytes, tags, true, true));
    ASSERT_EQ(image.size(), 1u);
    EXPECT_EQ(image[0].index, 0u);
    EXPECT_EQ(image[0].bytes, TiffBytes::pattern(15));

    image = imageCalls(read(bytes, tags, true, false));
    ASSERT_EQ(image.size(), 15u);
    for (std::uint32_t pixel = 0; pixel < 15; ++pixel) {
        EXPECT_EQ(image[pixel].index, pixel);
        EXPECT_EQ(image[pixel].bytes, (Bytes { static_cast<std::uint8_t>(pixel * 7) }));
        // Counts down from 15 at the first pixel to 1 at the last.
        EXPECT_EQ(image[pixel].available, 15 - pixel);
    }

    // Directories whose images are not read still have every other tag set.
    const TestIFDInterface::Calls calls = read(bytes, tags, false, false);
    EXPECT_TRUE(imageCalls(calls).empty());
    // The grey directory has fourteen entries. Without StripOffsets thirteen remain, each set in
    // one call.
    EXPECT_EQ(calls.size(), 13u);
}

TEST_F(ZENTGenericIFDInterface, ThreeSamplesAPixelAndStripsGivenAsAnArray)
{
    // Strip offsets held out of line: the first strip's offset is read
    // there, and the image taken from it; three samples give three bytes a
    // pixel.
    const std::uint32_t strips = tailOffset(5) + 6;
    // From 74 on, the tail holds three SHORTs of bits, the two strip offsets at 80, and the pixels
    // at 88. resize() leaves the second strip's offset zero: all 24 bytes are taken in one run
    // from the first strip's offset.
    Bytes tail = { 8, 0, 8, 0, 8, 0 };
    tail.resize(6 + 8);
    TiffBytes::putU32(tail, 6, strips + 8);
    const Bytes pixels = TiffBytes::pattern(4 * 2 * 3);
    tail.insert(tail.end(), pixels.begin(), pixels.end());
    const Bytes bytes = file({ { tagImageWidth, typeLong, 1, 4 }, { tagImageLength, typeLong, 1, 2 },
                                 { tagBitsPerSample, typeShort, 3, tailOffset(5) }, { tagCompression, typeShort, 1, 1 },
                                 { tagStripOffsets, typeLong, 2, strips } },
        tail);
    const Tags tags = { { tagImageWidth, typeLong }, { tagImageLength, typeLong }, { tagBitsPerSample, typeShort },
        { tagCompression, typeShort }, { tagStripOffsets, typeLong } };
    TestIFDInterface::Calls calls = read(bytes, tags, true, true);
    ASSERT_EQ(calls.back().tag, tagStripOffsets);
    EXPECT_EQ(calls.back().bytes, pixels);

    calls = read(bytes, tags, true, false, 3);
    // Width and length give a call each, BitsPerSample three, Compression one and the image one
    // for each of its 4 x 2 pixels, 14 in all.
    ASSERT_EQ(calls.size(), 2u + 3 + 1 + 8);
    EXPECT_EQ(calls.back().index, 7u);
    // Pixel 7 starts at 7 * 3 = 21, the last three of the 24 bytes.
    EXPECT_EQ(calls.back().bytes, TiffBytes::slice(pixels, 21, 3));
}

// With the option off, init() leaves the reading-only tag out of the list, so the directory is
// written with two entries.
TEST_F(ZENTGenericIFDInterface, TheTagOptionAddsTagsAcceptedOnlyOnReading)
{
    TestIFDInterface directory({ { tagImageWidth, typeShort }, { tagDirectoryKind, typeLong } });
    directory.setReadingOnlyTags({ { 65093, typeLong } });
    directory.init();
    ASSERT_EQ(directory.getTagList().getSize(), 2u);
    directory.setNumbers(tagImageWidth, { 5 });
    directory.setNumbers(tagDirectoryKind, { 3 });
    const Bytes written = TiffBytes::writeOne(directory, true);
    EXPECT_EQ(TiffBytes::u16(written, 8), 2);

    // The list already exists, so the option is followed by rebuildTagList(). The added tag comes
    // last, behind the lower directory kind tag, which keeps the list in ascending order.
    directory.setTagOption(true);
    directory.rebuildTagList();
    ASSERT_EQ(directory.getTagList().getSize(), 3u);
    EXPECT_EQ(directory.getTagList()[2].tag, 65093);

    // An older file that holds the tag gets it read.
    const TestIFDInterface::Calls calls = read(
        file({ { tagImageWidth, typeShort, 1, 5 }, { tagDirectoryKind, typeLong, 1, 3 }, { 65093, typeLong, 1, 42 } }),
        { { tagImageWidth, typeShort }, { tagDirectoryKind, typeLong }, { 65093, typeLong } });
    EXPECT_EQ(tagsOf(calls), (std::vector<std::uint16_t> { tagImageWidth, tagDirectoryKind, 65093 }));
}

// The size of the data cannot be worked out for these types, so such an entry is skipped before
// its count matters, even a count of 0xFFFFFFFF. A skipped entry does not use up its item in the
// list: the SHORT ImageLength after it still matches.
TEST_F(ZENTGenericIFDInterface, AFieldTypeWithoutASizeIsPassedOver)
{
    const Bytes bytes = file({
        { tagImageWidth, 13, 1, 5 },
        { tagImageLength, 0, 0xFFFFFFFF, 3 },
        { tagImageLength, typeShort, 1, 3 },
        { tagResolutionUnit, 0xFFFF, 1, 2 },
    });
    const TestIFDInterface::Calls calls = read(
        bytes, { { tagImageWidth, typeShort }, { tagImageLength, typeShort }, { tagResolutionUnit, typeShort } });
    EXPECT_EQ(tagsOf(calls), (std::vector<std::uint16_t> { tagImageLength }));
}

// 1000 is the largest count that is read without a log entry. The entry is a notice and not a
// limit, since all 1001 values arrive.
TEST_F(ZENTGenericIFDInterface, ATagOfMoreThan1000ValuesIsLoggedAndReadInFull)
{
    for (const std::uint32_t count : { 1000u, 1001u }) {
        Bytes tail(count * 2);
        // Marks the very end of the data: the last SHORT is read as 0, 0xAB, so the final value
        // must come from the last two bytes.
        tail.back() = 0xAB;
        ZENTLogEntryCapture log;
        const TestIFDInterface::Calls calls
            = read(file({ { 305, typeShort, count, tailOffset(1) } }, tail), { { 305, typeShort } });
        EXPECT_EQ(calls.size(), count);
        EXPECT_EQ(calls.back().bytes, (Bytes { 0, 0xAB }));
        if (count > 1000) {
            ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
            EXPECT_EQ(ZENTLogEntryCapture::entries()[0].first, 7u);
            EXPECT_EQ(ZENTLogEntryCapture::entries()[0].second, u"Tag number 305 has 1001 items\n");
        } else {
            EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
        }
    }
}

// Each of these files claims more than it holds. The reader has to end with the stream's own
// error, and must neither take a size that wrapped to something small nor return part of the data.
TEST_F(ZENTGenericIFDInterface, LyingCountsOffsetsAndImageSizesFailAsReadingPastTheEnd)
{
    const Tags imageTags = { { tagImageWidth, typeLong }, { tagImageLength, typeLong }, { tagBitsPerSample, typeShort },
        { tagCompression, typeShort }, { tagStripOffsets, typeLong }, { 305, typeLong }, { tagCellValues, typeSLong },
        { tagSampleLowBits, typeLong } };
    // The 64 data bytes run from 74 to the end of the file at 138.
    const std::uint32_t tail = tailOffset(5);
    const Bytes data(64, 0x11);
    // The size tags stand before the last entry, whose data length depends on them: the reader
    // needs width, length and bits by the time it gets to the strips or the low bits.
    const auto image = [&](std::uint32_t width, std::uint32_t length, Entry last) {
        return file({ { tagImageWidth, typeLong, 1, width }, { tagImageLength, typeLong, 1, length },
                        { tagBitsPerSample, typeShort, 1, 8 }, { tagCompression, typeShort, 1, 1 }, last },
            data);
    };
    // Cut to 32 bits, 0x40000000 * 4 is 0 and 0x40000001 * 4 is 4, sizes that would pass.
    // 0xFFFFFFFF squared wraps to 1, and one byte could be read at offset 0. An image of 5 x 13
    // needs 65 bytes where 64 are left. The last file announces 65535 entries and holds two more
    // bytes.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        { "a count of 1 Gi values", file({ { 305, typeLong, 0x40000000, tailOffset(1) } }, data) },
        { "a count whose size wraps 32 bits", file({ { 305, typeLong, 0x40000001, tailOffset(1) } }, data) },
        { "a bulk count", file({ { tagCellValues, typeSLong, 0x3FFFFFFF, tailOffset(1) } }, data) },
        { "an offset past the end", file({ { 305, typeLong, 2, 0xFFFFFFF0 } }, data) },
        { "a huge image", image(65535, 65535, { tagStripOffsets, typeLong, 1, tail }) },
        { "an image whose pixel count overflows", image(0xFFFFFFFF, 0xFFFFFFFF, { tagStripOffsets, typeLong, 1, 0 }) },
        { "an image one byte too long", image(5, 13, { tagStripOffsets, typeLong, 1, tail }) },
        { "a strip array past the end", image(2, 2, { tagStripOffsets, typeLong, 2, 0xFFFFFFFE }) },
        { "low bits of a huge image", image(65535, 65535, { tagSampleLowBits, typeLong, 1, tail }) },
        { "entries past the end", Bytes { 0x49, 0x49, 0x2A, 0, 8, 0, 0, 0, 0xFF, 0xFF, 1, 2 } },
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_EQ(readFailure(bytes, imageTags), "Too few bytes read") << what;
    }
    // One byte fewer fits.
    EXPECT_EQ(readFailure(image(5, 12, { tagStripOffsets, typeLong, 1, tail }), imageTags), "");
}

// Leaving the stream there lets a caller read directory after directory and stop on isAtEnd(),
// without looking at the offset itself.
TEST_F(ZENTGenericIFDInterface, TheReaderLeavesTheStreamAtTheNextDirectoryOrAtTheEnd)
{
    // The file is 26 + 20 = 46 bytes long, so 30 lies inside it and differs from the end.
    for (const std::uint32_t next : { 0u, 30u }) {
        MemoryTiffTagStream stream(file({ { tagImageWidth, typeShort, 1, 5 } }, Bytes(20), next));
        read(stream, { { tagImageWidth, typeShort } });
        EXPECT_EQ(stream.getPosition(), next == 0 ? stream.getLength() : next);
        EXPECT_EQ(stream.isAtEnd(), next == 0);
    }
}

TEST_F(ZENTGenericIFDInterface, ADirectoryWithNoEntriesIsWrittenAndRead)
{
    TestIFDInterface directory(Tags {});
    directory.init();
    EXPECT_EQ(directory.getTagList().getSize(), 0u);
    const Bytes bytes = TiffBytes::writeOne(directory, false);
    // After the header come the count 0 and, at 10, the next-directory offset 14. That is the
    // file's length, as no data follows.
    EXPECT_EQ(bytes, (Bytes { 0x49, 0x49, 0x2A, 0, 8, 0, 0, 0, 0, 0, 14, 0, 0, 0 }));
    EXPECT_TRUE(read(bytes, {}).empty());
}

} // namespace genericTests

} // namespace WINVQ_TEST_FILE
