/*
 * Runs the built tool as a separate process and checks what a user would see: the exit status, the
 * exact text on both output streams and the files left behind. A test writes its input into a
 * temporary folder, passes the paths to runEncToolProcess and compares the result with the message
 * constants below. Many tests end by listing the folder, because a leftover temporary file or an
 * unwanted destination would show only there. The fixtures follow the forms of the command: help
 * and syntax errors, one file, and a whole folder.
 */
#include "EncToolRunner.h"
#include "ZENTINIScrambling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The messages are compared whole, so a change of a single character in the tool's wording has to
// be repeated in these constants.
const std::string kUsage = "enctool source_file dest_file password\n"
                           "enctool source_directory source_extension dest_directory dest_extension password\n";
const std::string kSyntax = "The syntax of the command is incorrect. Try enctool -help.\n";
const std::string kPasswordLength = "Password length must be a positive integer multiple of four characters.\n";
const std::string kEncoding = "There was a problem encoding the password.\n";
const std::string kNoMatch = "No files matching criteria found.\n";
const std::string kPassword = "Secret12";

// Builds the success line for one file. The names are last path components only, since the tool
// cuts the folders off before it prints this line.
std::string transformedLine(std::size_t bytes, const std::string& from, const std::string& to)
{
    return "enctool - transformed " + std::to_string(bytes) + " bytes from file " + from + " to file " + to + ".\n";
}

// 54 bytes long, with the line ends written out as "\r\n" so that the expected sizes are the same
// wherever the test runs.
const std::string kIniText = "[System]\r\nSystemType=2\r\n[Language]\r\nLanguage=English\r\n";

} // namespace

class EncToolCommandLine : public ::testing::Test {
protected:
    EncToolTempFolder folder;
};

TEST_F(EncToolCommandLine, HelpPrintsTheUsageIgnoringCase)
{
    for (const char* help : { "-help", "/?", "-HELP", "-Help" }) {
        const auto run = runEncToolProcess({ help });
        EXPECT_EQ(run.exitCode, 0) << help;
        EXPECT_EQ(run.out, kUsage) << help;
        EXPECT_EQ(run.err, "") << help;
    }
}

TEST_F(EncToolCommandLine, AnyOtherFormGivesTheSyntaxMessageWithoutABeep)
{
    // Three arguments mean one file and five mean a folder, so the forms here have 0, 1, 2, 4 and
    // 6. The single words show that help needs exactly one dash.
    const std::vector<std::vector<std::string>> forms = {
        {},
        { "help" },
        { "--help" },
        { "a", "b" },
        { "a", "b", "c", "d" },
        { "a", "b", "c", "d", "e", "f" },
    };
    for (const auto& form : forms) {
        const auto run = runEncToolProcess(form);
        // An exit status keeps only the low eight bits of what main returns, so a return value of
        // -1 arrives here as 255.
        EXPECT_EQ(run.exitCode, 255) << form.size() << " arguments";
        EXPECT_EQ(run.out, kSyntax);
        EXPECT_EQ(run.err, "");
    }
}

// GoogleTest builds a new fixture object for each test, so folder starts empty and is removed
// afterwards even when an ASSERT ends the test early.
class EncToolTransformFile : public ::testing::Test {
protected:
    EncToolTempFolder folder;
};

TEST_F(EncToolTransformFile, WrongPasswordLengthFailsBeforeAnyFileIsTouched)
{
    writeFileBytes(folder / "plain.ini", kIniText);
    // The lengths 3, 6 and 9 leave the remainders 3, 2 and 1 when divided by 4. The empty password
    // leaves 0 and is refused by the separate check for a length of zero.
    for (const char* password : { "abc", "abcdef", "", "abcdefghi" }) {
        // A missing source shows that the length is checked first.
        auto run = runEncToolProcess({ folder / "missing.ini", folder / "out.ini", password });
        EXPECT_EQ(run.exitCode, 255) << '"' << password << '"';
        EXPECT_EQ(run.out, kPasswordLength);
        // The beep of a failed transform writes nothing where no terminal is.
        EXPECT_EQ(run.err, "");

        // With the same file as source and destination, a write that happened in spite of the
        // message would change plain.ini, which the last check of this test would notice.
        run = runEncToolProcess({ folder / "plain.ini", folder / "plain.ini", password });
        EXPECT_EQ(run.out, kPasswordLength);
    }
    EXPECT_EQ(listFolder(folder.path()), std::vector<std::string> { "plain.ini" });
    EXPECT_EQ(readFileBytes(folder / "plain.ini"), kIniText);
}

TEST_F(EncToolTransformFile, SameCommandOnTheResultGivesTheOriginalBack)
{
    std::string original = kIniText;
    // Since 7 and 256 have no common factor, the first 256 steps give each byte value once; i =
    // 37, for example, gives 259, stored as 3. The text grows to 354 bytes, which is not a
    // multiple of the eight characters of kPassword.
    for (int i = 0; i < 300; ++i) {
        original += static_cast<char>(i * 7); // every byte value, zero included, and an odd length
    }
    writeFileBytes(folder / "a.ini", original);

    auto run = runEncToolProcess({ folder / "a.ini", folder / "b.eini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, transformedLine(original.size(), "a.ini", "b.eini"));
    const std::string scrambled = readFileBytes(folder / "b.eini");
    ASSERT_EQ(scrambled.size(), original.size());
    EXPECT_NE(scrambled, original);

    run = runEncToolProcess({ folder / "b.eini", folder / "c.ini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, transformedLine(original.size(), "b.eini", "c.ini"));
    EXPECT_EQ(readFileBytes(folder / "c.ini"), original);

    // Another password does not give it back.
    run = runEncToolProcess({ folder / "b.eini", folder / "d.ini", "Other123" });
    // A wrong password still counts as success: the tool's own check only undoes its result with
    // the same key, so it cannot know that the source was scrambled with another one.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(readFileBytes(folder / "d.ini"), original);
}

TEST_F(EncToolTransformFile, SourceAndDestinationMayBeTheSameFile)
{
    writeFileBytes(folder / "same.ini", kIniText);
    // This works because the source is read completely and closed before the finished temporary
    // file is renamed over it. The first run scrambles the file and the second restores it.
    auto run = runEncToolProcess({ folder / "same.ini", folder / "same.ini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(readFileBytes(folder / "same.ini"), kIniText);
    run = runEncToolProcess({ folder / "same.ini", folder / "same.ini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFileBytes(folder / "same.ini"), kIniText);
    EXPECT_EQ(listFolder(folder.path()), std::vector<std::string> { "same.ini" });
}

TEST_F(EncToolTransformFile, EmptyFileGivesAnEmptyDestination)
{
    writeFileBytes(folder / "empty.ini", "");
    const auto run = runEncToolProcess({ folder / "empty.ini", folder / "empty.eini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, transformedLine(0, "empty.ini", "empty.eini"));
    // readFileBytes throws when the file is missing, so this line also proves that the destination
    // was created although there was no byte to write.
    EXPECT_EQ(readFileBytes(folder / "empty.eini"), "");
}

TEST_F(EncToolTransformFile, ExistingDestinationIsReplacedAndKeepsItsPermissions)
{
    writeFileBytes(folder / "a.ini", kIniText);
    // The old destination is far longer than the 54 new bytes, so any part of it that survived
    // would show in the size.
    writeFileBytes(folder / "b.eini", std::string(5000, 'x'));
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022. The
    // replacement is a new file, so it has this mode only if the tool copies it over before the
    // rename.
    fs::permissions(folder / "b.eini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto run = runEncToolProcess({ folder / "a.ini", folder / "b.eini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFileBytes(folder / "b.eini").size(), kIniText.size());
    EXPECT_EQ(fs::status(folder / "b.eini").permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(listFolder(folder.path()), (std::vector<std::string> { "a.ini", "b.eini" }));
}

TEST_F(EncToolTransformFile, BadInputGivesItsMessageAndWritesNothing)
{
    writeFileBytes(folder / "a.ini", kIniText);
    // A folder passes the look-up of the source and is refused only after the open, so as a source
    // it gives the "opening" message, not "not found". As a destination, like "taken", it fails
    // with EISDIR.
    fs::create_directory(folder / "sub.ini");
    fs::create_directory(folder / "taken");
    // A pipe in place of a file must neither hang the tool nor be read.
    ASSERT_EQ(::mkfifo((folder / "pipe.ini").c_str(), 0600), 0);
    const std::string missingSource = folder / "nothing.ini";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Messages about finding or opening the source repeat the path as given, while those about
    // writing show only the last component. In the expected texts "/" binds tighter than "+", so
    // each path is joined before it is added to the message. The system's reasons come from
    // strerror because their wording belongs to the C library.
    const Case cases[] = {
        { { missingSource, folder / "out.eini", kPassword }, "File " + missingSource + " not found.\n" },
        { { "nothing.ini", folder / "out.eini", kPassword }, "File nothing.ini not found.\n" },
        { { "Q:\\parts\\a.ini", folder / "out.eini", kPassword }, "File Q:\\parts\\a.ini not found.\n" },
        { { folder / "a.ini", "Q:\\out.eini", kPassword },
            "There was a problem writing file out.eini.\nReason: No such drive.\n" },
        { { folder / "sub.ini", folder / "out.eini", kPassword },
            "There was a problem opening file " + folder / "sub.ini" + ".\n" },
        { { folder / "pipe.ini", folder / "out.eini", kPassword },
            "There was a problem opening file " + folder / "pipe.ini" + ".\n" },
        // A write failure says why, in the system's words.
        { { folder / "a.ini", folder / "no-folder/out.eini", kPassword },
            "There was a problem writing file out.eini.\nReason: " + std::string(std::strerror(ENOENT)) + ".\n" },
        { { folder / "a.ini", folder / "taken", kPassword },
            "There was a problem writing file taken.\nReason: " + std::string(std::strerror(EISDIR)) + ".\n" },
        // Encoded, these passwords hold a zero byte: they are refused rather
        // than used as a shorter key.
        { { folder / "a.ini", folder / "out.eini", "q+i2ps2V" }, kEncoding },
        { { folder / "a.ini", folder / "out.eini", "CLs./1A6" }, kEncoding },
        { { folder / "a.ini", folder / "out.eini", "0aaa" }, kEncoding },
    };
    for (const auto& c : cases) {
        const auto run = runEncToolProcess(c.arguments);
        EXPECT_EQ(run.exitCode, 255) << c.message;
        EXPECT_EQ(run.out, c.message);
        EXPECT_EQ(run.err, "");
    }
    // The cases share one folder without any clean-up between them, so this one listing covers
    // them all: neither out.eini nor a temporary file may be left by any of them.
    EXPECT_EQ(listFolder(folder.path()), (std::vector<std::string> { "a.ini", "pipe.ini", "sub.ini", "taken" }));
    EXPECT_TRUE(fs::is_empty(folder / "taken"));
    EXPECT_EQ(readFileBytes(folder / "a.ini"), kIniText);
}

TEST_F(EncToolTransformFile, FileOfFourGibibytesOrMoreIsRefused)
{
    // Only the low 32 bits of the size count; such a file must not come out
    // cut to those few bytes.
    const std::string big = folder / "big.ini";
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // The low 32 bits of this size are 3, so the tool reads three bytes, finds a further one
        // and gives up. The shift is done in off_t because shifting a plain int by 32 is
        // undefined. ftruncate makes a sparse file, so hardly any disk space is used.
        const bool sized = ::ftruncate(fd, (off_t { 1 } << 32) + 3) == 0;
        ::close(fd);
        if (!sized) {
            GTEST_SKIP() << "the temporary folder cannot hold a sparse 4 GiB file";
        }
    }
    const auto run = runEncToolProcess({ big, folder / "big.eini", kPassword });
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.out, "There was a problem reading file big.ini.\n");
    EXPECT_FALSE(fs::exists(folder / "big.eini"));
}

TEST_F(EncToolTransformFile, PathsInThePlatformFormAreAccepted)
{
    fs::create_directory(folder / "ini_files");
    writeFileBytes(folder / "ini_files/plain.ini", kIniText);
    // The relative paths are resolved from the working folder given as the last argument. The
    // names in the success line show that a backslash also separates folders there.
    const auto run = runEncToolProcess({ "ini_files\\plain.ini", "ini_files\\plain.eini", kPassword }, folder.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, transformedLine(kIniText.size(), "plain.ini", "plain.eini"));
    EXPECT_TRUE(fs::exists(folder / "ini_files/plain.eini"));

    // The root's drive, with backslashes throughout.
    std::string driveForm = "Z:" + folder.path().string();
    // A folder such as /tmp/x becomes Z:\tmp\x. The source of this second run is the file written
    // by the first, so the original text must come back.
    std::replace(driveForm.begin(), driveForm.end(), '/', '\\');
    const auto back = runEncToolProcess({ driveForm + "\\ini_files\\plain.eini", driveForm + "\\back.ini", kPassword });
    EXPECT_EQ(back.exitCode, 0) << back.out;
    EXPECT_EQ(back.out, transformedLine(kIniText.size(), "plain.eini", "back.ini"));
    EXPECT_EQ(readFileBytes(folder / "back.ini"), kIniText);
}

TEST_F(EncToolTransformFile, FoldersAndNamesAreFoundWithoutRegardToCase)
{
    fs::create_directory(folder / "ini_files");
    writeFileBytes(folder / "ini_files/Plain.ini", kIniText);
    const std::string source = folder / "INI_FILES/plain.INI";
    const auto run = runEncToolProcess({ source, folder / "Ini_Files/plain.eini", kPassword });
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // The message shows the name as it was typed, not as it is spelt on disk.
    EXPECT_EQ(run.out, transformedLine(kIniText.size(), "plain.INI", "plain.eini"));
    // The destination's folder was matched to the existing ini_files, while the new file's name
    // was created exactly as written.
    EXPECT_EQ(listFolder(folder / "ini_files"), (std::vector<std::string> { "Plain.ini", "plain.eini" }));
}

TEST_F(EncToolTransformFile, WildcardCharactersInAFileNameAreOrdinaryCharacters)
{
    writeFileBytes(folder / "a?.ini", "abc");
    // The two files differ in length, 13 bytes against 3, so the byte count in the message tells
    // which of them was read.
    writeFileBytes(folder / "a!.ini", "a longer file"); // listed before "a?.ini"
    const auto run = runEncToolProcess({ folder / "a?.ini", folder / "out.eini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, transformedLine(3, "a?.ini", "out.eini"));
    EXPECT_EQ(readFileBytes(folder / "out.eini").size(), 3u);
}

TEST_F(EncToolTransformFile, InstallationPasswordWritesWhatTheProgramsReaderDescrambles)
{
    // A UTF-16 file with its byte-order mark, as the system INI file may be.
    std::string utf16 = "\xFF\xFE";
    // Each character becomes two bytes, low byte first, giving 110 bytes with the mark. The many
    // zero bytes would cut the data short if it were handled as a C string anywhere on the way.
    for (const char c : kIniText) {
        utf16 += c;
        utf16 += '\0';
    }
    writeFileBytes(folder / "WinVQSystem.ini", utf16);
    const auto run
        = runEncToolProcess({ folder / "WinVQSystem.ini", folder / "WinVQSystem.eini", kZENTINIInstallationPassword });
    ASSERT_EQ(run.exitCode, 0) << run.out;

    std::string bytes = readFileBytes(folder / "WinVQSystem.eini");
    EXPECT_NE(bytes, utf16);
    ZENTINIKey key;
    std::string error;
    // The key comes from the reader's own function, not from the tool's encoding. With a null
    // first argument it has to equal the key the tool made from kZENTINIInstallationPassword, or
    // the bytes would not come back.
    ASSERT_TRUE(makeINIReaderKey(nullptr, key, error)) << error;
    ASSERT_TRUE(scrambleWithKey(bytes.data(), static_cast<std::uint32_t>(bytes.size()), key.c_str()));
    EXPECT_EQ(bytes, utf16);
}

class EncToolFolderForm : public ::testing::Test {
protected:
    EncToolTempFolder folder;

    // Runs before each test body, when folder already exists. The dot in out.d must not be taken
    // for the start of a file's extension.
    void SetUp() override
    {
        fs::create_directory(folder / "in");
        fs::create_directory(folder / "out.d");
    }
};

TEST_F(EncToolFolderForm, TransformsEveryFileWithTheExtensionAndChangesIt)
{
    const std::string in = folder / "in";
    const std::string out = folder / "out.d";
    writeFileBytes(folder / "in/a.ini", "[A]\r\nx=1\r\n");
    writeFileBytes(folder / "in/B.INI", "[B]\r\ny=2\r\n");
    writeFileBytes(folder / "in/c.txt", "not this one");
    writeFileBytes(folder / "in/d.e.ini", "[D]\r\nz=3\r\n");

    auto run = runEncToolProcess({ in, "ini", out, "eini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    // An empty line comes before each file's message. The files are handled in the order a, B, d,
    // without regard to case, and only the last extension of d.e.ini is exchanged.
    EXPECT_EQ(run.out,
        "\n" + transformedLine(10, "a.ini", "a.eini") + "\n" + transformedLine(10, "B.INI", "B.eini") + "\n"
            + transformedLine(10, "d.e.ini", "d.e.eini"));
    EXPECT_EQ(listFolder(out), (std::vector<std::string> { "B.eini", "a.eini", "d.e.eini" }));
    EXPECT_NE(readFileBytes(folder / "out.d/a.eini"), "[A]\r\nx=1\r\n");

    // And back, into the same folder, with the other extension.
    run = runEncToolProcess({ out, "eini", out, "ini", kPassword });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFileBytes(folder / "out.d/a.ini"), "[A]\r\nx=1\r\n");
    // The new extension is used as typed, so the file that began as B.INI comes back as B.ini.
    EXPECT_EQ(readFileBytes(folder / "out.d/B.ini"), "[B]\r\ny=2\r\n");
    EXPECT_EQ(readFileBytes(folder / "out.d/d.e.ini"), "[D]\r\nz=3\r\n");
}

TEST_F(EncToolFolderForm, NoMatchEndsWithItsMessage)
{
    writeFileBytes(folder / "in/a.txt", "text");
    // An existing folder without a match and a folder that does not exist end alike, and neither
    // prints the empty line that precedes a file's message.
    for (const std::string& source : { folder / "in", folder / "absent" }) {
        const auto run = runEncToolProcess({ source, "ini", folder / "out.d", "eini", kPassword });
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.out, kNoMatch);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_TRUE(fs::is_empty(folder / "out.d"));
}

TEST_F(EncToolFolderForm, FailureStopsTheFolderLeavingTheRestUntouched)
{
    writeFileBytes(folder / "in/a.ini", "first");
    fs::create_directory(folder / "in/b.ini"); // a folder among the matches fails to open
    writeFileBytes(folder / "in/c.ini", "third");
    const std::string in = folder / "in";
    const auto run = runEncToolProcess({ in, "ini", folder / "out.d", "eini", kPassword });
    EXPECT_EQ(run.exitCode, 255);
    // The tool joins folder and name with a backslash, which shows here because the opening
    // message repeats the whole source path. The output ends there, so c.ini was not tried, and
    // the finished a.eini stays.
    EXPECT_EQ(run.out,
        "\n" + transformedLine(5, "a.ini", "a.eini") + "\nThere was a problem opening file " + in + "\\b.ini.\n");
    EXPECT_EQ(listFolder(folder / "out.d"), std::vector<std::string> { "a.eini" });
}

TEST_F(EncToolFolderForm, WrongPasswordLengthStopsAtTheFirstFile)
{
    writeFileBytes(folder / "in/a.ini", "first");
    writeFileBytes(folder / "in/b.ini", "second");
    const auto run = runEncToolProcess({ folder / "in", "ini", folder / "out.d", "eini", "abc" });
    EXPECT_EQ(run.exitCode, 255);
    // A single empty line and a single message show that the run ended at a.ini; going on to b.ini
    // would have printed both again.
    EXPECT_EQ(run.out, "\n" + kPasswordLength);
    EXPECT_TRUE(fs::is_empty(folder / "out.d"));
}
