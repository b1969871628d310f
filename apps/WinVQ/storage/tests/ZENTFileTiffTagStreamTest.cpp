/*
 * Checks the file-backed tag stream against real files in a temporary folder: what it writes byte
 * for byte, where its position stands after opens, seeks and reads, and how it fails. Files are
 * prepared or inspected through the fixture's own helpers, so an error shared by the stream's
 * writing and reading would still show. Opening for reading consumes the 8-byte header, and
 * opening for writing produces it, so positions in these tests start at 8. The longest test
 * follows the stream with its own position count across buffered and direct reads.
 */
#include "ZENTFileTiffTagStream.h"

#include "ZENTFile.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <string>

// The fixture carries the suite's name, so the class under test is named
// from the global scope (::ZENTFileTiffTagStream) inside this namespace.
namespace fileStreamTests {

class ZENTFileTiffTagStream : public ZENTTempFolderTest {
protected:
    // The fixture's helpers take the bare name, while the stream needs the full path of the same
    // file.
    ZENTString path(const std::string& name) const { return ZENTString(drivePath(name)); }
};

namespace {

std::string header()
{
    // The length is given because the header contains zero bytes; without it the string would end
    // after the third byte. The bytes are the little-endian TIFF mark, the number 42 and a first
    // directory offset of 8.
    return std::string("\x49\x49\x2A\x00\x08\x00\x00\x00", 8);
}

// The cause of the file error a statement throws ("" when none is thrown).
template <typename Statement> std::string fileErrorCause(Statement statement, int& code)
{
    // The exception is thrown as a pointer, so this helper has to delete it, after copying out the
    // cause and code. Without an exception code keeps the caller's value, and other exception
    // types pass through.
    try {
        statement();
    } catch (ZENTExceptionFileError* e) {
        std::string cause;
        e->getCause().toStdString(cause);
        code = e->getCode();
        delete e;
        return cause;
    }
    return "";
}

} // namespace

TEST_F(ZENTFileTiffTagStream, OpenForWritingReplacesAnExistingFileWithTheHeader)
{
    // Longer than the header, so leftover bytes would show if the old file were overwritten in
    // place and not cut to length.
    writeFile("old.tif", std::string(100, 'x'));
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("old.tif"));
    stream.openForWriting();
    EXPECT_EQ(stream.getPosition(), 8u);
    stream.close();
    EXPECT_EQ(readFile("old.tif"), header());
}

TEST_F(ZENTFileTiffTagStream, WritesLittleEndianFieldsAndReadsThemBack)
{
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("fields.tif"));
    stream.openForWriting();
    stream.writeShort(0x1234);
    stream.writeLong(0xA1B2C3D4u);
    stream.write("ab", 2);
    EXPECT_EQ(stream.writeBytes("cde", 3), 3u);
    stream.close();
    // The literal is split because a hex escape takes in every hex digit that follows, so the
    // letters of abcde would join A1. The 11 bytes are 2 for the short, 4 for the long and 5
    // characters.
    EXPECT_EQ(readFile("fields.tif"),
        header()
            + std::string("\x34\x12\xD4\xC3\xB2\xA1"
                          "abcde",
                11));

    std::uint8_t head[8] = {};
    EXPECT_EQ(stream.openForReading(head, sizeof head), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 8), header());
    // 8 header bytes plus the 11 written.
    EXPECT_EQ(stream.getLength(), 19u);
    EXPECT_EQ(stream.readShort(), 0x1234);
    std::uint8_t word[4] = {};
    EXPECT_EQ(stream.read(word, 4), 4u);
    // The long was written low byte first, so raw reading meets D4 before C3.
    EXPECT_EQ(word[0], 0xD4);
    // Offset 16 is where cde begins: 8 for the header, 6 for the two numbers and 2 for ab.
    stream.seek(16, 0);
    char tail[3] = {};
    EXPECT_EQ(stream.readBytes(tail, 3), 3u);
    EXPECT_EQ(std::string(tail, 3), "cde");
    EXPECT_TRUE(stream.isFileStream());
    stream.close();
}

TEST_F(ZENTFileTiffTagStream, IsAtEndExactlyWhenThePositionEqualsTheLength)
{
    writeFile("ten.bin", std::string(10, '\0'));
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("ten.bin"));
    std::uint8_t head[8];
    stream.openForReading(head, sizeof head);
    EXPECT_FALSE(stream.isAtEnd());
    stream.seek(10, 0);
    EXPECT_TRUE(stream.isAtEnd());
    // Seeking beyond the end is allowed and moves the position, but 11 is not equal to the length
    // of 10, so this does not count as the end.
    stream.seek(11, 0);
    EXPECT_EQ(stream.getPosition(), 11u);
    EXPECT_FALSE(stream.isAtEnd());
    // Origin 2 counts from the end, 10 - 2 = 8; origin 1 below counts from the current position, 8
    // + 2 = 10.
    stream.seek(-2, 2);
    EXPECT_EQ(stream.getPosition(), 8u);
    stream.seek(2, 1);
    EXPECT_TRUE(stream.isAtEnd());
}

TEST_F(ZENTFileTiffTagStream, AReadPastTheEndThrowsTooFewBytesRead)
{
    // Shorter than the 8 bytes that opening asks for, so the failure comes from the open itself.
    writeFile("short.tif", "II*\0\x08");
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("short.tif"));
    std::uint8_t head[8];
    int code = 0;
    EXPECT_EQ(fileErrorCause([&] { stream.openForReading(head, sizeof head); }, code), "Too few bytes read");
    EXPECT_EQ(code, 4);

    // Opening takes 8 of the 9 bytes, leaving one where readShort needs two. The same stream
    // object is used again after its failed open.
    writeFile("nine.tif", header() + "x");
    stream.setFileName(path("nine.tif"));
    stream.openForReading(head, sizeof head);
    EXPECT_EQ(fileErrorCause([&] { stream.readShort(); }, code), "Too few bytes read");
}

TEST_F(ZENTFileTiffTagStream, ReadsOfEverySizeAfterSeeksOfEveryKindGiveTheFilesBytes)
{
    // A file of several read-ahead buffers' length, every byte telling its
    // offset apart from its neighbours'.
    constexpr std::uint32_t length = 200003;
    std::string contents(length, '\0');
    for (std::uint32_t i = 0; i < length; ++i) {
        // The i / 251 term breaks the 256-byte period of i * 7. A read misplaced by a whole
        // 65536-byte buffer would otherwise match; with it the bytes differ by 5 or 6.
        contents[i] = static_cast<char>((i * 7u + i / 251u) & 0xFFu);
    }
    writeFile("pattern.bin", contents);
    struct Step {
        std::int64_t offset;
        std::uint32_t origin; // 0 start, 1 current, 2 end; 3: no seek
        std::uint32_t bytes;
    };
    // The order matters, since rows without a seek go on from where the last one ended. From 8,
    // the first three reads end at 10, 22 and 65522, so the fourth starts just before 65536 and
    // runs past it.
    const Step steps[] = {
        { 0, 3, 2 }, // small reads one after another
        { 0, 3, 12 },
        { 0, 3, 65500 }, // to just short of the first buffer's end
        { 0, 3, 100 }, // across it
        { -50, 1, 20 }, // back into the buffer
        { 70000, 0, 4 },
        { 65530, 0, 12 }, // behind the buffer
        { 0, 3, 32768 }, // large: past the buffer, straight to the caller
        { 0, 3, 32767 },
        { 3, 1, 1 },
        { 199990, 0, 8 }, // up to five bytes before the end
        { 0, 3, 5 },
        { 10, 0, 0 },
        { 150000, 0, 50003 }, // large, to the end
        { -1, 2, 1 },
        { 8, 0, 65536 }, // a whole buffer's length
        { 0, 3, 70000 },
    };
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("pattern.bin"));
    std::uint8_t head[8] = {};
    ASSERT_EQ(stream.openForReading(head, sizeof head), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 8), contents.substr(0, 8));
    // The expected position, kept apart from the stream's own; opening has already consumed 8
    // bytes.
    std::int64_t position = 8;
    for (const Step& step : steps) {
        SCOPED_TRACE(
            testing::Message() << "seek " << step.offset << " from " << step.origin << ", read " << step.bytes);
        // Without a seek the previous read's end is the expected start. A relative seek uses it
        // too: -50 after the read ending at 65622 gives 65572.
        if (step.origin != 3) {
            stream.seek(step.offset, step.origin);
            position = step.origin == 0 ? step.offset
                : step.origin == 1      ? position + step.offset
                                        : std::int64_t(length) + step.offset;
        }
        // Stops the test on a mismatch, because the comparisons after it would all be made at the
        // wrong offset.
        ASSERT_EQ(stream.getPosition(), std::uint32_t(position));
        std::string got(step.bytes, '\0');
        ASSERT_EQ(stream.readBytes(got.data(), step.bytes), step.bytes);
        EXPECT_EQ(got, contents.substr(std::size_t(position), step.bytes));
        position += step.bytes;
        EXPECT_EQ(stream.getPosition(), std::uint32_t(position));
        // Checked after every step, so it must be true for reads ending at 200003 and false for
        // all others, including the empty read at 10.
        EXPECT_EQ(stream.isAtEnd(), position == length);
        EXPECT_EQ(stream.getLength(), length);
    }
    // One byte more than the file holds fails as the file's own read does.
    stream.seek(length - 3, 0);
    std::uint8_t tail[4];
    int code = 0;
    EXPECT_EQ(fileErrorCause([&] { stream.read(tail, sizeof tail); }, code), "Too few bytes read");
    EXPECT_EQ(code, 4);
    // After the failure the stream asks the file again and still reads.
    stream.seek(100, 0);
    EXPECT_EQ(stream.getPosition(), 100u);
    // The casts to unsigned bytes come first because char may be signed, and a value such as 0xBC
    // would then spread ones into the high byte. Offsets 100 and 101 hold BC and C3, giving
    // 0xC3BC.
    EXPECT_EQ(stream.readShort(), std::uint16_t(std::uint8_t(contents[100]) | (std::uint8_t(contents[101]) << 8)));
    EXPECT_EQ(stream.getPosition(), 102u);
}

TEST_F(ZENTFileTiffTagStream, APathThatCannotBeOpenedThrowsAndLeavesTheStreamClosed)
{
    ::ZENTFileTiffTagStream stream;
    // The folders do not exist, so opening fails for reading and for writing alike; the stream is
    // not expected to create them.
    stream.setFileName(path("missing/inner/scan.tif"));
    std::uint8_t head[8];
    EXPECT_ZENT_THROW(stream.openForReading(head, sizeof head), ZENTExceptionFileError);
    // Closing after a failed open must do no harm, as callers may close without knowing whether
    // the open succeeded.
    stream.close();
    EXPECT_ZENT_THROW(stream.openForWriting(), ZENTExceptionFileError);
    stream.close();
    // The stream still works once it names a file that opens.
    stream.setFileName(path("fine.tif"));
    stream.openForWriting();
    stream.close();
    EXPECT_EQ(readFile("fine.tif"), header());
}

TEST_F(ZENTFileTiffTagStream, DestructionClosesTheFile)
{
    {
        ::ZENTFileTiffTagStream stream;
        stream.setFileName(path("held.tif"));
        stream.openForWriting();
        // The block ends without close, so only the destructor can release the file.
        stream.writeLong(7);
    }
    // Files open exclusively: a second open would fail while the first holds it.
    ::ZENTFileTiffTagStream again;
    again.setFileName(path("held.tif"));
    std::uint8_t head[8];
    again.openForReading(head, sizeof head);
    // 8 header bytes and the 4 of the long, so the data also reached the file without an explicit
    // close.
    EXPECT_EQ(again.getLength(), 12u);
}

TEST_F(ZENTFileTiffTagStream, ReopeningAnOpenStreamClosesTheFirstFile)
{
    writeFile("a.tif", header());
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("a.tif"));
    std::uint8_t head[8];
    stream.openForReading(head, sizeof head);
    // No close in between: the stream has to release its own exclusive hold first. Position 8, not
    // 16, shows that reading began afresh.
    stream.openForReading(head, sizeof head);
    EXPECT_EQ(stream.getPosition(), 8u);
}

TEST_F(ZENTFileTiffTagStream, SetFileNameKeepsTheLastFolderAndTheFileName)
{
    struct Case {
        const char* path;
        const char* shortName;
    };
    // Paths with at most one folder or drive part before the name stay whole; deeper ones lose
    // everything before the last folder.
    const Case cases[] = {
        { "C:\\scan.tif", "C:\\scan.tif" },
        { "C:\\scans\\part.cscan.tif", "scans\\part.cscan.tif" },
        { "Z:\\home\\op\\scans\\part.tif", "scans\\part.tif" },
        { "part.tif", "part.tif" },
        { "", "" },
    };
    for (const Case& c : cases) {
        ::ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(c.path));
        std::string shortName;
        stream.getShortName().toStdString(shortName);
        EXPECT_EQ(shortName, c.shortName) << c.path;
        // Shortening affects only the short name; the full path is still returned as given.
        EXPECT_TRUE(stream.getFileName() == ZENTString(c.path));
    }
}

} // namespace fileStreamTests
