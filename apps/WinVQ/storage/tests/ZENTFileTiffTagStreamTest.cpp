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
    ZENTString path(const std::string& name) const { return ZENTString(drivePath(name)); }
};

namespace {

std::string header()
{
    return std::string("\x49\x49\x2A\x00\x08\x00\x00\x00", 8);
}

// The cause of the file error a statement throws ("" when none is thrown).
template <typename Statement> std::string fileErrorCause(Statement statement, int& code)
{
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
    EXPECT_EQ(readFile("fields.tif"),
        header()
            + std::string("\x34\x12\xD4\xC3\xB2\xA1"
                          "abcde",
                11));

    std::uint8_t head[8] = {};
    EXPECT_EQ(stream.openForReading(head, sizeof head), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 8), header());
    EXPECT_EQ(stream.getLength(), 19u);
    EXPECT_EQ(stream.readShort(), 0x1234);
    std::uint8_t word[4] = {};
    EXPECT_EQ(stream.read(word, 4), 4u);
    EXPECT_EQ(word[0], 0xD4);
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
    stream.seek(11, 0);
    EXPECT_EQ(stream.getPosition(), 11u);
    EXPECT_FALSE(stream.isAtEnd());
    stream.seek(-2, 2);
    EXPECT_EQ(stream.getPosition(), 8u);
    stream.seek(2, 1);
    EXPECT_TRUE(stream.isAtEnd());
}

TEST_F(ZENTFileTiffTagStream, AReadPastTheEndThrowsTooFewBytesRead)
{
    writeFile("short.tif", "II*\0\x08");
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("short.tif"));
    std::uint8_t head[8];
    int code = 0;
    EXPECT_EQ(fileErrorCause([&] { stream.openForReading(head, sizeof head); }, code), "Too few bytes read");
    EXPECT_EQ(code, 4);

    writeFile("nine.tif", header() + "x");
    stream.setFileName(path("nine.tif"));
    stream.openForReading(head, sizeof head);
    EXPECT_EQ(fileErrorCause([&] { stream.readShort(); }, code), "Too few bytes read");
}

TEST_F(ZENTFileTiffTagStream, APathThatCannotBeOpenedThrowsAndLeavesTheStreamClosed)
{
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("missing/inner/scan.tif"));
    std::uint8_t head[8];
    EXPECT_ZENT_THROW(stream.openForReading(head, sizeof head), ZENTExceptionFileError);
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
        stream.writeLong(7);
    }
    // Files open exclusively: a second open would fail while the first holds it.
    ::ZENTFileTiffTagStream again;
    again.setFileName(path("held.tif"));
    std::uint8_t head[8];
    again.openForReading(head, sizeof head);
    EXPECT_EQ(again.getLength(), 12u);
}

TEST_F(ZENTFileTiffTagStream, ReopeningAnOpenStreamClosesTheFirstFile)
{
    writeFile("a.tif", header());
    ::ZENTFileTiffTagStream stream;
    stream.setFileName(path("a.tif"));
    std::uint8_t head[8];
    stream.openForReading(head, sizeof head);
    stream.openForReading(head, sizeof head);
    EXPECT_EQ(stream.getPosition(), 8u);
}

TEST_F(ZENTFileTiffTagStream, SetFileNameKeepsTheLastFolderAndTheFileName)
{
    struct Case {
        const char* path;
        const char* shortName;
    };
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
        EXPECT_TRUE(stream.getFileName() == ZENTString(c.path));
    }
}

} // namespace fileStreamTests
