/*
 * Runs the path conversions against real folders, because the matching of letter case depends on
 * what is on disk. The fixture gives each of its tests a temporary folder, which the test fills
 * and then names in drive form with other letter case or separators. Environment variables and the
 * current folder belong to the whole process, so a test that changes them puts them back. The
 * listing order needs no files and is checked on plain strings.
 */
#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using outside::path::PathUse;
using outside::path::toDriveForm;
using outside::path::toNative;

namespace {

class OutsidePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path().string() + "/outside-path-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // buffer, and m_root is taken afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string native(const std::string& rel) const { return m_root + "/" + rel; }
    // Only the separators of rel are changed, so its letter case reaches toNative as the test
    // wrote it.
    std::string drive(const std::string& rel) const
    {
        std::string out = toDriveForm(m_root) + "\\";
        for (char c : rel)
            out += (c == '/') ? '\\' : c;
        return out;
    }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    void touch(const std::string& rel) const { std::ofstream(native(rel)) << "x"; }

    std::string m_root;
};

} // namespace

TEST_F(OutsidePathTest, DriveZIsTheLinuxRoot)
{
    EXPECT_EQ(toNative("Z:\\"), "/");
    EXPECT_EQ(toNative("Z:"), "/");
    EXPECT_EQ(toNative("z:\\tmp"), "/tmp");
    fs::create_directories(native("a/b"));
    EXPECT_EQ(toNative(drive("a/b")), native("a/b"));
}

TEST_F(OutsidePathTest, OtherDriveLettersAreAbsent)
{
    EXPECT_FALSE(toNative("D:\\data").has_value());
    EXPECT_FALSE(toNative("q:").has_value());
}

TEST_F(OutsidePathTest, DriveCIsThePrivateFolderAndIsCreatedOnDemand)
{
    const char* saved = std::getenv("WINVQ_DRIVE_C");
    // The value is copied because setenv may invalidate the pointer from getenv; after that the
    // pointer only tells whether the variable was set.
    const std::string savedValue = saved ? saved : "";
    const std::string folder = native("private/drive_c");
    ::setenv("WINVQ_DRIVE_C", folder.c_str(), 1);
    EXPECT_EQ(toNative("C:\\quads\\a.ini", PathUse::Create), folder + "/quads/a.ini");
    // The toNative call above made this folder, even though it was only asked to translate a path.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(toNative("c:"), folder);
    if (saved)
        ::setenv("WINVQ_DRIVE_C", savedValue.c_str(), 1);
    else
        ::unsetenv("WINVQ_DRIVE_C");
}

TEST_F(OutsidePathTest, DriveCDefaultsToTheXdgDataFolder)
{
    // WINVQ_DRIVE_C takes precedence over the XDG folder, so it has to be out of the way for the
    // default to show.
    const char* saved = std::getenv("WINVQ_DRIVE_C");
    const std::string savedDrive = saved ? saved : "";
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdgValue = savedXdg ? savedXdg : "";
    ::unsetenv("WINVQ_DRIVE_C");
    ::setenv("XDG_DATA_HOME", native("xdg").c_str(), 1);
    EXPECT_EQ(outside::path::driveCFolder(), native("xdg/winvq/drive_c"));
    EXPECT_TRUE(fs::is_directory(native("xdg/winvq/drive_c")));
    if (saved)
        ::setenv("WINVQ_DRIVE_C", savedDrive.c_str(), 1);
    if (savedXdg)
        ::setenv("XDG_DATA_HOME", savedXdgValue.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(OutsidePathTest, ComponentsMatchWithoutRegardToCase)
{
    fs::create_directories(native("Parts/01_Plate"));
    touch("Parts/01_Plate/Plate.BMP");
    EXPECT_EQ(toNative(drive("PARTS\\01_plate\\plate.bmp")), native("Parts/01_Plate/Plate.BMP"));
    // Both separators, doubled separators.
    EXPECT_EQ(toNative(drive("parts//01_PLATE/plate.bmp")), native("Parts/01_Plate/Plate.BMP"));
}

TEST_F(OutsidePathTest, ExactNameWinsThenFirstInListingOrder)
{
    // Three names that differ only in case need a file system that tells them apart.
    fs::create_directories(native("abc"));
    fs::create_directories(native("ABC"));
    fs::create_directories(native("aBc"));
    EXPECT_EQ(toNative(drive("abc")), native("abc"));
    EXPECT_EQ(toNative(drive("aBc")), native("aBc"));
    // No exact match: the first of the three in listing order ("ABC" < "aBc" < "abc").
    EXPECT_EQ(toNative(drive("Abc")), native("ABC"));
}

TEST_F(OutsidePathTest, CreateKeepsTheLastComponentAsWritten)
{
    fs::create_directories(native("Tools"));
    EXPECT_EQ(toNative(drive("TOOLS\\NewTool"), PathUse::Create), native("Tools/NewTool"));
    fs::create_directories(native("Tools/newtool"));
    // The existing "newtool" must not capture the name that is about to be created; the same path
    // with Existing does find it.
    EXPECT_EQ(toNative(drive("TOOLS\\NewTool"), PathUse::Create), native("Tools/NewTool"));
    EXPECT_EQ(toNative(drive("TOOLS\\NewTool"), PathUse::Existing), native("Tools/newtool"));
}

TEST_F(OutsidePathTest, UnmatchedComponentsStayAsWritten)
{
    fs::create_directories(native("Data"));
    // "DATA" is matched to "Data"; from "Missing" on nothing exists, so the rest keeps its
    // spelling.
    EXPECT_EQ(toNative(drive("DATA\\Missing\\Sub\\File.TXT")), native("Data/Missing/Sub/File.TXT"));
}

TEST_F(OutsidePathTest, TrailingSeparatorIsKept)
{
    fs::create_directories(native("Data"));
    EXPECT_EQ(toNative(drive("data\\")), native("Data/"));
}

TEST_F(OutsidePathTest, NativeAbsoluteAndRelativePaths)
{
    fs::create_directories(native("Work/Sub"));
    EXPECT_EQ(toNative(native("WORK/sub")), native("Work/Sub"));

    const fs::path saved = fs::current_path();
    fs::current_path(m_root);
    EXPECT_EQ(toNative("work\\SUB"), "Work/Sub");
    EXPECT_EQ(toNative(""), ".");
    EXPECT_EQ(toDriveForm("Work"), toDriveForm(m_root) + "\\Work");
    // Restored before TearDown removes m_root, or later tests would start in a deleted folder.
    fs::current_path(saved);
}

TEST_F(OutsidePathTest, DriveFormOfNativePaths)
{
    EXPECT_EQ(toDriveForm("/"), "Z:\\");
    EXPECT_EQ(toDriveForm("/home/op/scans"), "Z:\\home\\op\\scans");
    EXPECT_EQ(toDriveForm("C:\\quads"), "C:\\quads");
    // Round trip through both functions.
    fs::create_directories(native("Round/Trip"));
    // The letter case survives the way there and back, so the exact name is found without a
    // search.
    EXPECT_EQ(toNative(toDriveForm(native("Round/Trip"))), native("Round/Trip"));
}

TEST(OutsidePathOrder, ListingOrderIsCaseInsensitiveThenExact)
{
    using outside::path::listingLess;
    // By plain bytes "Banana" would come first, as capitals precede small letters in ASCII.
    EXPECT_TRUE(listingLess("apple", "Banana"));
    EXPECT_TRUE(listingLess("ABC", "abc"));
    EXPECT_FALSE(listingLess("abc", "ABC"));
    // The first two letters are equal once folded, so the shorter name goes first; exact bytes
    // count only between names of equal length.
    EXPECT_TRUE(listingLess("ab", "ABC"));
    EXPECT_TRUE(listingLess("_x", "a")); // '_' (0x5F) sorts before letters folded to lower case
    // A name is not less than itself, as a strict ordering for sorting requires.
    EXPECT_FALSE(listingLess("same", "same"));
}
