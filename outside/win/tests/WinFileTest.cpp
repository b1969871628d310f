/*
 * Checks opening, sharing, copying, moving and deleting of files given by drive paths, and
 * compares the outcome with the real disk. The fixture spells a path in two ways, native() for the
 * disk and drive() for the form under test, so a case can prepare through one and act through the
 * other. Name lookup ignores case, and opens are checked against a sharing table for the whole
 * process. Cases that change the environment, the umask or the current directory put them back.
 */
#include "WinFile.h"
#include "WinShellFolders.h"
#include "WinTestFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace outside::win;
namespace fs = std::filesystem;

using WinFileTest = WinTestFolder;

TEST_F(WinFileTest, OpenFailuresGiveThePlatformCodes)
{
    fs::create_directories(native("folder"));
    writeFile("present.txt", "x");
    File file;
    // A missing last component gives fileNotFound; a missing folder before it, as in
    // nowhere\x.txt, gives pathNotFound, even when the mode would create the file.
    EXPECT_EQ(file.open(drive("missing.txt"), FileAccess::Read, FileCreation::OpenExisting), error::fileNotFound);
    EXPECT_EQ(file.open(drive("nowhere\\x.txt"), FileAccess::Read, FileCreation::OpenExisting), error::pathNotFound);
    EXPECT_EQ(file.open(drive("nowhere\\x.txt"), FileAccess::Write, FileCreation::CreateAlways), error::pathNotFound);
    EXPECT_EQ(file.open("Q:\\data\\x.txt", FileAccess::Read, FileCreation::OpenExisting), error::pathNotFound);
    EXPECT_EQ(file.open(drive("folder"), FileAccess::Read, FileCreation::OpenExisting), error::accessDenied);
    EXPECT_EQ(file.open(drive("present.txt"), FileAccess::Write, FileCreation::CreateNew), error::fileExists);
    EXPECT_EQ(getLastError(), error::fileExists);
    EXPECT_FALSE(file.isOpen());
    // A path under a regular file fails for root too.
    EXPECT_NE(file.open(drive("present.txt\\inner"), FileAccess::Write, FileCreation::CreateAlways), error::success);
}

TEST_F(WinFileTest, CreationRulesKeepOrTruncate)
{
    writeFile("a.txt", "hello");
    File file;
    // A.TXT finds a.txt, since lookup ignores case, and OpenAlways keeps the 5 bytes already
    // there.
    ASSERT_EQ(file.open(drive("A.TXT"), FileAccess::Write, FileCreation::OpenAlways), error::success);
    EXPECT_EQ(file.getLength(), 5);
    // The write goes where the position stands, so this seek makes it an append: 5 kept bytes plus
    // one give "hello!".
    ASSERT_EQ(file.seek(0, SeekOrigin::End), error::success);
    ASSERT_EQ(file.write("!", 1), error::success);
    file.close();
    EXPECT_EQ(readFile("a.txt"), "hello!");

    ASSERT_EQ(file.open(drive("a.txt"), FileAccess::Write, FileCreation::CreateAlways), error::success);
    EXPECT_EQ(file.getLength(), 0);
    file.close();
    // b.txt does not exist, yet this call answers invalidParameter: truncating without write
    // access is refused before the file is looked for. The next call, which may write, gets as far
    // as fileNotFound.
    EXPECT_EQ(file.open(drive("b.txt"), FileAccess::Read, FileCreation::TruncateExisting), error::invalidParameter);
    EXPECT_EQ(file.open(drive("b.txt"), FileAccess::Write, FileCreation::TruncateExisting), error::fileNotFound);
    ASSERT_EQ(file.open(drive("New.txt"), FileAccess::ReadWrite, FileCreation::CreateNew), error::success);
    EXPECT_TRUE(fs::exists(native("New.txt")));
}

TEST_F(WinFileTest, ReadWriteSeekAndPosition)
{
    File file;
    ASSERT_EQ(file.open(drive("data.bin"), FileAccess::ReadWrite, FileCreation::CreateAlways), error::success);
    ASSERT_EQ(file.write("0123456789", 10), error::success);
    EXPECT_EQ(file.getPosition(), 10);
    std::int64_t pos = 0;
    ASSERT_EQ(file.seek(-4, SeekOrigin::End, &pos), error::success);
    EXPECT_EQ(pos, 6);
    char buffer[8] = {};
    std::size_t got = 0;
    // Eight bytes are asked for and four are left, and that still counts as success, so callers
    // must go by got and not by the buffer size.
    ASSERT_EQ(file.read(buffer, sizeof buffer, got), error::success);
    EXPECT_EQ(got, 4u); // short only at the end of the file
    EXPECT_EQ(std::string(buffer, got), "6789");
    EXPECT_EQ(file.getFullPath(), drive("data.bin"));
    file.close();
    EXPECT_EQ(file.getPosition(), -1);
    EXPECT_EQ(file.read(buffer, 1, got), error::invalidHandle);
}

TEST_F(WinFileTest, SecondExclusiveOpenIsASharingViolation)
{
    writeFile("shared.txt", "x");
    File first;
    // With no sharing argument the open is exclusive: it keeps out even readers until it is
    // closed.
    ASSERT_EQ(first.open(drive("shared.txt"), FileAccess::Write, FileCreation::OpenExisting), error::success);
    File second;
    // The table goes by the file and not by the spelling: another case is refused here, and a
    // native path in the thread below.
    EXPECT_EQ(second.open(drive("SHARED.txt"), FileAccess::Read, FileCreation::OpenExisting), error::sharingViolation);
    // The table is process-wide: another thread is refused as well.
    std::uint32_t fromThread = 0;
    std::thread([&] {
        File other;
        fromThread = other.open(native("shared.txt"), FileAccess::Read, FileCreation::OpenExisting, shareRead);
    }).join();
    EXPECT_EQ(fromThread, error::sharingViolation);
    first.close();
    EXPECT_EQ(second.open(drive("shared.txt"), FileAccess::Read, FileCreation::OpenExisting), error::success);
}

// An open succeeds when the opens already there share the access it wants and it shares the access
// they hold. Both directions are tried against reader1, which stays open throughout.
TEST_F(WinFileTest, SharingModesAreCheckedBothWays)
{
    writeFile("s.txt", "x");
    File reader1;
    File reader2;
    File writer;
    ASSERT_EQ(reader1.open(drive("s.txt"), FileAccess::Read, FileCreation::OpenExisting, shareRead), error::success);
    EXPECT_EQ(reader2.open(drive("s.txt"), FileAccess::Read, FileCreation::OpenExisting, shareRead), error::success);
    // The readers do not share writing.
    EXPECT_EQ(writer.open(drive("s.txt"), FileAccess::Write, FileCreation::OpenExisting, shareRead | shareWrite),
        error::sharingViolation);
    reader2.close();
    // A new open must share what the existing one does (reading).
    EXPECT_EQ(reader2.open(drive("s.txt"), FileAccess::Read, FileCreation::OpenExisting, shareWrite),
        error::sharingViolation);
    // Deleting needs every open to share deletion.
    EXPECT_EQ(deleteFile(drive("s.txt")), error::sharingViolation);
    // The refused open above left reader2 closed, so this close removes the last open and the
    // delete can go through.
    reader1.close();
    EXPECT_EQ(deleteFile(drive("s.txt")), error::success);
    EXPECT_FALSE(fs::exists(native("s.txt")));
}

TEST_F(WinFileTest, FileOperations)
{
    writeFile("Source.txt", "payload");
    fs::create_directories(native("Sub"));
    EXPECT_EQ(getPathKind(drive("source.TXT")), PathKind::File);
    EXPECT_EQ(getPathKind(drive("sub")), PathKind::Folder);
    EXPECT_EQ(getPathKind(drive("none")), PathKind::Missing);

    EXPECT_EQ(copyFile(drive("source.txt"), drive("sub\\Copy.txt"), false), error::success);
    EXPECT_EQ(readFile("Sub/Copy.txt"), "payload");
    EXPECT_EQ(copyFile(drive("source.txt"), drive("sub\\copy.txt"), true), error::fileExists);
    // The old text is 11 bytes and the payload 7, so a copy that did not truncate would leave a
    // tail of 4 bytes.
    writeFile("Sub/Copy.txt", "old old old");
    EXPECT_EQ(copyFile(drive("source.txt"), drive("sub\\copy.txt"), false), error::success);
    EXPECT_EQ(readFile("Sub/Copy.txt"), "payload");
    EXPECT_EQ(copyFile(drive("none.txt"), drive("sub\\x.txt"), false), error::fileNotFound);

    EXPECT_EQ(moveFile(drive("sub\\copy.txt"), drive("Moved.txt")), error::success);
    EXPECT_EQ(readFile("Moved.txt"), "payload");
    // A move onto an existing name is refused with alreadyExists, whereas the copy above answers
    // fileExists.
    EXPECT_EQ(moveFile(drive("moved.txt"), drive("source.txt")), error::alreadyExists);
    EXPECT_EQ(moveFile(drive("sub"), drive("Renamed")), error::success);
    EXPECT_TRUE(fs::is_directory(native("Renamed")));

    EXPECT_EQ(deleteFile(drive("moved.txt")), error::success);
    EXPECT_EQ(deleteFile(drive("moved.txt")), error::fileNotFound);
    // A folder is refused here with accessDenied, even though its one file was moved out above.
    EXPECT_EQ(deleteFile(drive("renamed")), error::accessDenied);
}

TEST_F(WinFileTest, FoldersAreMadeAsWrittenAndDeletedWholly)
{
    fs::create_directories(native("Parts"));
    EXPECT_EQ(createDirectory(drive("PARTS\\01_Plate")), error::success);
    EXPECT_TRUE(fs::is_directory(native("Parts/01_Plate")));
    EXPECT_EQ(createDirectory(drive("parts\\01_plate")), error::alreadyExists);
    EXPECT_EQ(createDirectory(drive("missing\\x")), error::pathNotFound);

    fs::create_directories(native("Parts/01_Plate/01_r/01_t"));
    writeFile("Parts/01_Plate/01_r/01_t/t.vq2", "x");
    // The link points back to Parts, the parent of the tree to be deleted, so following it would
    // wipe the folder above or run in a circle.
    fs::create_symlink(native("Parts"), native("Parts/01_Plate/link"));
    EXPECT_EQ(removeDirectory(drive("parts\\01_plate")), error::dirNotEmpty);
    EXPECT_EQ(deleteTree(drive("parts\\01_plate")), error::success);
    EXPECT_FALSE(fs::exists(native("Parts/01_Plate")));
    EXPECT_TRUE(fs::is_directory(native("Parts"))); // the link was removed, not followed
    EXPECT_EQ(deleteTree(drive("parts\\01_plate")), error::fileNotFound);
    // A root is refused outright, in drive form and in native form alike.
    EXPECT_EQ(deleteTree("Z:\\"), error::accessDenied);
    EXPECT_EQ(deleteTree("/"), error::accessDenied);
}

TEST_F(WinFileTest, FilesInSharedFoldersAreGroupWritableAndNeverWorldWritable)
{
    const char* saved = std::getenv("WINVQ_COMMON_DOCUMENTS");
    // Copied before setenv runs, because that may invalidate the pointer from getenv.
    const std::string savedValue = saved ? saved : "";
    ::setenv("WINVQ_COMMON_DOCUMENTS", native("docs").c_str(), 1);
    // The lookup itself creates the folder, with mode 2770; the set-group-id bit hands the
    // folder's group on to what is created inside.
    const std::string docs = getShellFolderNative(ShellFolder::CommonDocuments);
    EXPECT_EQ(fs::status(docs).permissions(), fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid);

    // A mask of 0 strips nothing and the later 022 would strip group write, so trying both shows
    // that the modes in the shared folder do not depend on the mask.
    const mode_t oldMask = ::umask(0);
    File file;
    ASSERT_EQ(file.open(native("docs/scan.txt"), FileAccess::Write, FileCreation::CreateAlways), error::success);
    file.close();
    ASSERT_EQ(file.open(native("private.txt"), FileAccess::Write, FileCreation::CreateAlways), error::success);
    file.close();
    EXPECT_EQ(createDirectory(native("docs/sub")), error::success);
    ::umask(022);
    ASSERT_EQ(file.open(native("docs/second.txt"), FileAccess::Write, FileCreation::CreateAlways), error::success);
    file.close();
    ::umask(oldMask);

    const auto rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    EXPECT_EQ(fs::status(native("docs/scan.txt")).permissions(), rw);
    EXPECT_EQ(fs::status(native("docs/second.txt")).permissions(), rw); // whatever the umask
    EXPECT_EQ(
        fs::status(native("docs/sub")).permissions(), fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid);
    EXPECT_EQ(fs::status(native("private.txt")).permissions() & fs::perms::others_write, fs::perms::none);
    EXPECT_TRUE(isInSharedFolder(native("docs/a/b.txt")));
    // docsx begins with the same letters as docs but is another folder, so comparing plain
    // prefixes would give the wrong answer.
    EXPECT_FALSE(isInSharedFolder(native("docsx/b.txt")));
    if (saved)
        ::setenv("WINVQ_COMMON_DOCUMENTS", savedValue.c_str(), 1);
    else
        ::unsetenv("WINVQ_COMMON_DOCUMENTS");
}

TEST_F(WinFileTest, CurrentDirectoryInDriveForm)
{
    // The current directory belongs to the whole process. The check below is an EXPECT, so a
    // failure still runs on to the line that restores it.
    const fs::path saved = fs::current_path();
    fs::current_path(m_root);
    EXPECT_EQ(getCurrentDirectory(), drive());
    fs::current_path(saved);
}
