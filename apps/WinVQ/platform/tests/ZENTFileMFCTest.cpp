/*
 * Checks the platform's file class on real files: open codes and exception texts, path forms,
 * reading, writing, seeking, stamped lines, copying, searching and permissions. The fixture gets
 * its file objects from the class factory and names each file in two ways, by drive form for the
 * class under test and by native path for the checks. Contents are mostly prepared and read back
 * outside the class, so a fault in its writing cannot be hidden by its own reading.
 */
#include "ZENTFileMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"

#include "OutsidePath.h"
#include "WinShellFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string bytesOf(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// The 24-byte UTC stamp that starts every time-stamped line.
const std::regex stampPattern(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} )");

class ZENTFileMFCTest : public ZENTTempFolderTest {
protected:
    ZENTFile* newFile() { return createFromClassFactory<ZENTFile>(globalClassFactory); }
    ZENTString drive(const std::string& name) const { return ZENTString(drivePath(name)); }

    // Writes a line with writeLine and returns what follows the stamp.
    std::string writeLineAndReadBack(const std::string& text)
    {
        {
            ZENTSmartPointer2<ZENTFile> file(newFile());
            file->open(drive("line.txt"), ZENTFileMode(true, false));
            file->writeLine(text.c_str(), true);
        }
        const std::string written = readFile("line.txt");
        // The stamp is 10 bytes of date, a space, 12 of time and a space: 24. match_continuous
        // pins the match to the first byte. A file shorter than that makes the substr(24) below
        // throw std::out_of_range; one of exactly 24 bytes gives an empty rest.
        EXPECT_TRUE(std::regex_search(written.substr(0, 24), stampPattern, std::regex_constants::match_continuous))
            << written;
        return written.substr(24);
    }
};

TEST_F(ZENTFileMFCTest, TheFactoryMakesThePlatformFile)
{
    ZENTSmartPointer2<ZENTFile> file(newFile());
    EXPECT_NE(dynamic_cast<ZENTFileMFC*>(file.get()), nullptr);
}

TEST(ZENTFileMode, TextNamesTheDirectionAndAppend)
{
    EXPECT_EQ(bytesOf(ZENTFileMode().getText()), "Read");
    EXPECT_EQ(bytesOf(ZENTFileMode(true, false).getText()), "Write");
    EXPECT_EQ(bytesOf(ZENTFileMode(true, true).getText()), "Write:append");
    EXPECT_EQ(bytesOf(ZENTFileMode(false, true).getText()), "Read:append");
}

TEST_F(ZENTFileMFCTest, AMissingFileGivesCode1AndOpenThrowsItsText)
{
    ZENTSmartPointer2<ZENTFile> file(newFile());
    // tryOpen reports the failure as a code, with 0 for success, while open turns the same failure
    // into an exception.
    EXPECT_EQ(file->tryOpen(drive("missing.txt"), ZENTFileMode()), 1u);
    try {
        file->open(drive("missing.txt"), ZENTFileMode());
        FAIL() << "no exception";
    } catch (ZENTException* e) {
        auto* error = dynamic_cast<ZENTExceptionFileError*>(e);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(bytesOf(ZENTString(e->getText())),
            "File='" + drivePath("missing.txt") + "' Mode=Read Cause='" + std::strerror(ENOENT)
                + "' (ZENTExceptionFileError) : error code 1");
        EXPECT_EQ(error->getCode(), 1);
        delete e;
    }
}

// A folder that refuses a new file: its cause in the system's words, as
// the open call itself gives it ("Permission denied", "Read-only file
// system"), not "Unknown". A read-only folder refuses a user; root, whom
// permission bits do not stop, is refused by the kernel's own /sys.
TEST_F(ZENTFileMFCTest, AnOpenRefusedByTheFolderNamesTheSystemsCause)
{
    std::string folder = nativePath("locked");
    std::filesystem::create_directories(folder);
    if (::geteuid() == 0) {
        folder = "/sys";
    } else {
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    const std::string native = folder + "/refused.cscan.tif";
    // A probe by the system call itself finds out which error this folder gives. O_EXCL makes it
    // fail on a file that is already there instead of opening it, and errno is copied at once
    // because a later call may overwrite it.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const int refusal = errno;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(native.c_str());
        GTEST_SKIP() << folder << " takes new files here";
    }
    ASSERT_NE(refusal, ENOENT);
    const ZENTString path(outside::path::toDriveForm(native));
    ZENTSmartPointer2<ZENTFile> file(newFile());
    try {
        file->open(path, ZENTFileMode(true, false));
        ADD_FAILURE() << "no exception";
    } catch (ZENTException* e) {
        auto* error = dynamic_cast<ZENTExceptionFileError*>(e);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(bytesOf(error->getCause()), std::strerror(refusal));
        EXPECT_NE(bytesOf(ZENTString(e->getText())).find(std::string("Cause='") + std::strerror(refusal) + "'"),
            std::string::npos)
            << bytesOf(ZENTString(e->getText()));
        delete e;
    }
    ::chmod(nativePath("locked").c_str(), 0755);
}

TEST_F(ZENTFileMFCTest, OpenCodesFollowThePlatformCauses)
{
    ZENTSmartPointer2<ZENTFile> file(newFile());
    std::filesystem::create_directories(nativePath("folder"));
    struct Case {
        std::string path;
        std::uint32_t code;
    };
    const std::vector<Case> cases = {
        { drivePath("no\\such\\folder\\a.txt"), 2 }, // bad path: a folder is missing
        { "Q:\\anything.txt", 2 }, // a drive that does not exist
        { drivePath("folder"), 7 }, // a folder is no file
    };
    // One file object serves all six opens, so a failed open must leave it fit for the next.
    // Writing gives the same code as reading: it does not create the missing folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file->tryOpen(ZENTString(c.path), ZENTFileMode()), c.code);
        EXPECT_EQ(file->tryOpen(ZENTString(c.path), ZENTFileMode(true, false)), c.code);
    }
}

TEST_F(ZENTFileMFCTest, ASecondExclusiveOpenFailsWithTheSharingCode)
{
    writeFile("shared.bin", "abc");
    ZENTSmartPointer2<ZENTFile> first(newFile());
    ZENTSmartPointer2<ZENTFile> second(newFile());
    // Even two readers exclude each other: while the first has the file open, the second gets 7
    // for reading and for appending, and 0 once the first has closed.
    ASSERT_EQ(first->tryOpen(drive("shared.bin"), ZENTFileMode()), 0u);
    EXPECT_EQ(second->tryOpen(drive("shared.bin"), ZENTFileMode()), 7u);
    EXPECT_EQ(second->tryOpen(drive("shared.bin"), ZENTFileMode(true, true)), 7u);
    // exists still sees the file that the other open holds.
    EXPECT_TRUE(second->exists(drive("shared.bin")));
    first->close();
    EXPECT_EQ(second->tryOpen(drive("shared.bin"), ZENTFileMode()), 0u);
}

TEST_F(ZENTFileMFCTest, DriveFormsBackslashesAndWrongCaseOpenTheRightFile)
{
    std::filesystem::create_directories(nativePath("Scans/Part One"));
    writeFile("Scans/Part One/Data.BIN", "right");

    // Drive C maps to a folder of its own, so the file is made there by native path and removed at
    // the end of the test.
    const std::string driveC = outside::path::driveCFolder();
    std::filesystem::create_directories(driveC + "/Quads");
    {
        std::FILE* f = std::fopen((driveC + "/Quads/Mesh.quads").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("on c", f);
        std::fclose(f);
    }

    // substr(2) drops the drive letter and colon, so that row checks a lower-case drive letter.
    // The fourth row is a native path without a drive.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { drivePath("Scans\\Part One\\Data.BIN"), "right" },
        { drivePath("scans\\PART ONE\\data.bin"), "right" },
        { "z:" + drivePath("Scans/Part One/Data.BIN").substr(2), "right" },
        { nativePath("SCANS/part one/DATA.bin"), "right" },
        { "C:\\Quads\\Mesh.quads", "on c" },
        { "c:\\quads\\MESH.QUADS", "on c" },
    };
    for (const auto& [path, contents] : cases) {
        SCOPED_TRACE(path);
        ZENTSmartPointer2<ZENTFile> file(newFile());
        ASSERT_EQ(file->tryOpen(ZENTString(path), ZENTFileMode()), 0u);
        std::string got(file->getLength(), '\0');
        file->read(got.data(), 0xFFFFFFFFu);
        EXPECT_EQ(got, contents);
        EXPECT_TRUE(file->isAtEnd());
    }
    std::filesystem::remove_all(driveC + "/Quads");
}

TEST_F(ZENTFileMFCTest, WritingCreatesOrEmptiesAndAppendKeepsTheContents)
{
    writeFile("log.txt", "old");
    ZENTSmartPointer2<ZENTFile> file(newFile());
    file->open(drive("log.txt"), ZENTFileMode(true, true));
    // The seek to the start must not matter in append mode: "old" grows to "old+new", and the next
    // write lands after those 7 bytes, not at position 1.
    file->seek(0, 0);
    file->write("+new", 4);
    file->seek(1, 0);
    file->write("+end", 4); // still at the end after a seek
    file->close();
    EXPECT_EQ(readFile("log.txt"), "old+new+end");

    // Without append the open empties the file, so 11 bytes become the single "x".
    file->open(drive("log.txt"), ZENTFileMode(true, false));
    file->write("x", 1);
    file->close();
    EXPECT_EQ(readFile("log.txt"), "x");

    file->open(drive("New.txt"), ZENTFileMode(true, false));
    file->close();
    EXPECT_TRUE(std::filesystem::exists(nativePath("New.txt")));
}

TEST_F(ZENTFileMFCTest, AShortReadThrowsWithCode4)
{
    writeFile("data.bin", "0123456789");
    ZENTSmartPointer2<ZENTFile> file(newFile());
    file->open(drive("data.bin"), ZENTFileMode());
    char buffer[16] = {};
    EXPECT_EQ(file->read(buffer, 4), 4u);
    EXPECT_EQ(file->getPosition(), 4);
    try {
        // The request stands for all 10 bytes, but only 6 are left after position 4, so the read
        // comes up short.
        file->read(buffer, 0xFFFFFFFFu); // the whole length, from position 4
        FAIL() << "no exception";
    } catch (ZENTException* e) {
        auto* error = dynamic_cast<ZENTExceptionFileError*>(e);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getCode(), 4);
        EXPECT_EQ(bytesOf(error->getCause()), "Too few bytes read");
        delete e;
    }
}

TEST_F(ZENTFileMFCTest, SeekOriginsAndTheOpenFilesNames)
{
    writeFile("Seek.bin", "0123456789");
    ZENTSmartPointer2<ZENTFile> file(newFile());
    file->open(drive("seek.bin"), ZENTFileMode());
    // The first argument is the offset and the second the origin: 2 counts from the end (10 - 3 =
    // 7), 1 from the current position (7 + 1 = 8).
    file->seek(-3, 2);
    EXPECT_EQ(file->getPosition(), 7);
    file->seek(1, 1);
    EXPECT_EQ(file->getPosition(), 8);
    file->seek(2, 7); // any other origin is the start
    EXPECT_EQ(file->getPosition(), 2);
    // The open asked for "seek.bin", so the names reported are those on disk, not those passed in.
    EXPECT_EQ(bytesOf(file->getFileName()), "Seek.bin");
    EXPECT_EQ(bytesOf(file->getFilePath()), drivePath("Seek.bin"));
}

TEST_F(ZENTFileMFCTest, ATimeStampedLineReadsBackWithCrLf)
{
    struct Case {
        std::string text;
        std::string written;
    };
    // A line feed gains a carriage return unless it has one already or is the very first byte, so
    // the third text keeps its first feed bare and expands its last. An empty text writes the
    // stamp alone.
    const std::vector<Case> cases = {
        { "a\nb", "a\r\nb" },
        { "a\r\nb", "a\r\nb" },
        { "\nb\n", "\nb\r\n" },
        { "err something failed\n", "err something failed\r\n" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(writeLineAndReadBack(c.text), c.written);
    }
}

TEST_F(ZENTFileMFCTest, TheStampIsTheCurrentUtcTime)
{
    writeLineAndReadBack("x");
    const std::string written = readFile("line.txt");
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    ::gmtime_r(&now, &utc);
    char date[48];
    // tm_mon counts from 0 and tm_year from 1900. Only the date is compared, since the clock is
    // read after the line was stamped and the time part may differ.
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
    EXPECT_EQ(written.substr(0, 10), date);
}

TEST_F(ZENTFileMFCTest, AppendedLinesGoToTheEnd)
{
    ZENTSmartPointer2<ZENTFile> file(newFile());
    file->open(drive("syslog.txt"), ZENTFileMode(true, true));
    file->writeLine("err one\n", false);
    file->seek(0, 0);
    file->writeLine("err two\n", true);
    file->close();
    const std::string written = readFile("syslog.txt");
    // Each line is 24 bytes of stamp plus 9 of text, "err one" and the two line-end bytes, so the
    // second starts at 33 and its text at 57.
    ASSERT_EQ(written.size(), 2 * (24 + 9));
    EXPECT_EQ(written.substr(24, 9), "err one\r\n");
    EXPECT_EQ(written.substr(33 + 24), "err two\r\n");
}

TEST_F(ZENTFileMFCTest, ALineOverTheLimitThrowsAndWritesNothing)
{
    ZENTSmartPointer2<ZENTFile> file(newFile());
    file->open(drive("long.txt"), ZENTFileMode(true, false));
    // 5,068 bytes is the longest text accepted; with the stamp the file is 5,092 long, and that
    // must still be so after both refusals.
    file->writeLine(std::string(5068, 'x').c_str(), false);
    EXPECT_EQ(file->getLength(), 24u + 5068u);
    EXPECT_ZENT_THROW(file->writeLine(std::string(5069, 'y').c_str(), false), ZENTExceptionFileMFCStringTooLong);
    // Expanded line feeds count too: 5,068 bytes, one of them a line feed.
    EXPECT_ZENT_THROW(
        file->writeLine((std::string(5066, 'z') + "\nz").c_str(), false), ZENTExceptionFileMFCStringTooLong);
    // The second refused text grew from 5,068 to 5,069 bytes when expanded, so it failed like the
    // first; neither left a partial line or a lone stamp.
    EXPECT_EQ(file->getLength(), 24u + 5068u);
}

TEST_F(ZENTFileMFCTest, ExistsRemoveAndCopy)
{
    writeFile("source.bin", std::string(2500, 's'));
    writeFile("target.bin", "keep");
    ZENTSmartPointer2<ZENTFile> file(newFile());
    EXPECT_TRUE(file->exists(drive("SOURCE.bin")));
    EXPECT_FALSE(file->exists(drive("none.bin")));

    // A missing source leaves the destination as it was.
    EXPECT_FALSE(file->copy(drive("none.bin"), drive("target.bin")));
    EXPECT_EQ(readFile("target.bin"), "keep");

    EXPECT_TRUE(file->copy(drive("source.bin"), drive("copy.bin")));
    EXPECT_EQ(readFile("copy.bin"), std::string(2500, 's'));

    file->remove(drive("Copy.bin"));
    EXPECT_FALSE(std::filesystem::exists(nativePath("copy.bin")));
    EXPECT_ZENT_THROW(file->remove(drive("copy.bin")), ZENTExceptionFileError);
}

TEST_F(ZENTFileMFCTest, FindListsEveryEntryOfOneFolder)
{
    std::filesystem::create_directories(nativePath("list/sub"));
    writeFile("list/b.vq2", "");
    writeFile("list/A.vq2", "");
    writeFile("list/c.txt", "");
    ZENTSmartPointer2<ZENTFile> file(newFile());
    ZENTString name("unchanged");
    // With no match the name passed in keeps its old value, so callers must go by the result.
    EXPECT_FALSE(file->findFirst(drive("list\\*.tif"), name));
    EXPECT_EQ(bytesOf(name), "unchanged");

    std::vector<std::string> names;
    // findFirst starts the search and findNext carries it on in the same file object. The pattern
    // ignores case, and the expected order is by name: A.vq2 comes before b.vq2 although it was
    // written later.
    for (bool more = file->findFirst(drive("list\\*.VQ2"), name); more; more = file->findNext(name)) {
        names.push_back(bytesOf(name));
    }
    EXPECT_EQ(names, (std::vector<std::string> { "A.vq2", "b.vq2" }));
    EXPECT_FALSE(file->findNext(name)); // the search ended

    names.clear();
    for (bool more = file->findFirst(drive("list\\*"), name); more; more = file->findNext(name)) {
        names.push_back(bytesOf(name));
    }
    // The bare star also lists the folder itself, its parent and the subfolder, which callers must
    // skip if they want files only.
    EXPECT_EQ(names, (std::vector<std::string> { ".", "..", "A.vq2", "b.vq2", "c.txt", "sub" }));
}

TEST_F(ZENTFileMFCTest, WrittenFilesInTheSharedFolderAreGroupWritableAndNeverWorldWritable)
{
    const std::string shared = outside::win::getShellFolderNative(outside::win::ShellFolder::CommonAppData);
    const std::string native = shared + "/granted.txt";
    {
        std::FILE* f = std::fopen(native.c_str(), "wb"); // made outside the program, with the umask
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        ::chmod(native.c_str(), 0606);
    }
    ZENTSmartPointer2<ZENTFile> file(newFile());
    // 0606 lets others in and keeps the group out. Opening for writing turns it into 0660: the
    // group gains read and write, others lose both.
    file->open(ZENTString(outside::path::toDriveForm(native)), ZENTFileMode(true, true));
    file->close();
    struct stat st { };
    ASSERT_EQ(::stat(native.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);

    // Elsewhere the file keeps its permissions.
    writeFile("private.txt", "");
    ::chmod(nativePath("private.txt").c_str(), 0600);
    file->open(drive("private.txt"), ZENTFileMode(true, false));
    file->close();
    ASSERT_EQ(::stat(nativePath("private.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::filesystem::remove(native);
}

} // namespace
