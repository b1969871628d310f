/*
 * Checks wildcard matching on bare names, then folder listing on real entries made through the
 * fixture. findAll returns the whole listing at once, while FolderSearch hands it out entry by
 * entry through findFirst and findNext. An empty list does not say why it is empty; the last error
 * does, and it has to be read before another call replaces it.
 */
#include "WinFind.h"
#include "WinErrors.h"
#include "WinTestFolder.h"

#include <filesystem>
#include <vector>

using namespace outside::win;
namespace fs = std::filesystem;

TEST(WinFindWildcard, Matching)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A closing .* also accepts a name with no dot, so 01_plate matches 01_*.* as well as 01_*.
    // The pattern has to cover the whole name: **_tool takes 12_tool but leaves "box" over in
    // 12_toolbox.
    const Case cases[] = {
        { "01_plate", "01_*.*", true },
        { "01_plate", "01_*", true },
        { "noext", "*.*", true },
        { ".", "*.*", true },
        { "Plate.BMP", "*.bmp", true },
        { "plate.bmp.bak", "*.bmp", false },
        { "a.bmp", "?.bmp", true },
        { "ab.bmp", "?.bmp", false },
        { "é.bmp", "?.bmp", true }, // one character, two bytes
        { "03_x.txt", "03_*.*", true },
        { "12_tool", "**_tool", true },
        { "12_toolbox", "**_tool", false },
        { "readme", "readme.*", true },
        { "readme.txt", "README.*", true },
        { "abc", "a*c*", true },
        { "abd", "a*c", false },
        { "", "*", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

using WinFindTest = WinTestFolder;

namespace {
std::vector<std::string> names(const std::vector<FindData>& found)
{
    std::vector<std::string> out;
    for (const FindData& f : found)
        out.push_back(f.name);
    return out;
}
} // namespace

TEST_F(WinFindTest, ListsFoldersAndDotsInListingOrder)
{
    fs::create_directories(native("Tools/b_folder"));
    writeFile("Tools/a.txt", "1234");
    writeFile("Tools/B.txt", "");
    writeFile("Tools/b.TXT", "");
    const auto found = findAll(drive("tools\\*.*"));
    // The order ignores case and mixes files with folders; plain byte order would put B.txt ahead
    // of a.txt.
    EXPECT_EQ(names(found), (std::vector<std::string> { ".", "..", "a.txt", "B.txt", "b.TXT", "b_folder" }));
    EXPECT_EQ(names(findAll(drive("tools\\*"))), names(found));
    ASSERT_EQ(found.size(), 6u);
    EXPECT_TRUE(found[0].isFolder);
    EXPECT_FALSE(found[2].isFolder);
    EXPECT_EQ(found[2].size, 4u);
    EXPECT_TRUE(found[5].isFolder);
    EXPECT_FALSE(found[5].isLink);
    // Made after found was taken, so the six entries above stand. For a link, isFolder tells of
    // the target and isLink of the entry itself.
    fs::create_directory_symlink(native("Tools/b_folder"), native("Tools/link"));
    const auto links = findAll(drive("tools\\link"));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(links[0].isFolder);
    EXPECT_TRUE(links[0].isLink);
    EXPECT_EQ(names(findAll(drive("TOOLS\\*.txt"))), (std::vector<std::string> { "a.txt", "B.txt", "b.TXT" }));
}

TEST_F(WinFindTest, NoMatchAndMissingFolder)
{
    fs::create_directories(native("empty"));
    EXPECT_TRUE(findAll(drive("empty\\*.bmp")).empty());
    // The folder exists but holds no match; a missing folder gives pathNotFound instead.
    EXPECT_EQ(outside::win::getLastError(), error::fileNotFound);
    EXPECT_TRUE(findAll(drive("missing\\*")).empty());
    EXPECT_EQ(outside::win::getLastError(), error::pathNotFound);
    EXPECT_TRUE(findAll("Q:\\*").empty());
    EXPECT_TRUE(findAll(drive("empty\\")).empty());
}

TEST_F(WinFindTest, SearchWalksEntriesAndEnds)
{
    fs::create_directories(native("p/01_a"));
    fs::create_directories(native("p/02_b"));
    FolderSearch search;
    FindData entry;
    // The ? takes one character, so 0?_* finds 01_a and 02_b but neither dot entry.
    ASSERT_TRUE(search.findFirst(drive("p\\0?_*"), entry));
    EXPECT_EQ(entry.name, "01_a");
    ASSERT_TRUE(search.findNext(entry));
    EXPECT_EQ(entry.name, "02_b");
    // Running out closes the search, and asking again stays false.
    EXPECT_FALSE(search.findNext(entry));
    EXPECT_FALSE(search.isOpen());
    EXPECT_FALSE(search.findNext(entry));
    // A failed findFirst must leave the caller's entry as it was.
    entry.name = "unchanged";
    EXPECT_FALSE(search.findFirst(drive("p\\03_*"), entry));
    EXPECT_EQ(entry.name, "unchanged");
}

TEST_F(WinFindTest, RelativePatternsSearchTheCurrentFolder)
{
    writeFile("here.ini", "");
    const fs::path saved = fs::current_path();
    fs::current_path(m_root);
    EXPECT_EQ(names(findAll("*.INI")), (std::vector<std::string> { "here.ini" }));
    fs::current_path(saved);
}
