/*
 * Checks the pager against other TIFF software in both directions. Files written by the pager are
 * examined with tiffinfo and Pillow, and files made by Pillow are loaded through the pager's own
 * calls. The tools are started as shell commands through run, whose captured output and exit
 * status the tests compare, so tiffinfo and a Python with Pillow must be installed.
 */
#include "TiffPager.h"
#include "TiffPagerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The interpreter python3-pil installs into, whatever python3 comes first
// on the path.
constexpr const char* debianPython = "/usr/bin/python3";

// Returns what the command prints on standard output; error text is included only if the command
// itself redirects it with 2>&1. status is the value of pclose, 0 for a clean exit, or -1 when the
// pipe cannot be opened.
std::string run(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char chunk[4096];
    std::size_t n = 0;
    // Reads until the end of the output before pclose, so that a command with much to print is not
    // cut off by a closed pipe.
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        out.append(chunk, n);
    }
    status = pclose(pipe);
    return out;
}

} // namespace

TEST(TiffPager, TiffinfoListsEightBitGreyPages)
{
    TempFolder folder;
    const std::string path = folder.file("info.wfm");
    ASSERT_TRUE(writePages(path, 2, 9, 4, 2));
    int status = 0;
    const std::string out = run("tiffinfo '" + path + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    std::size_t pages = 0;
    // tiffinfo prints this line for each directory, so its occurrences count the pages; at + 1
    // moves the search past the match just found.
    for (std::size_t at = out.find("Image Width: 9 Image Length: 4"); at != std::string::npos;
         at = out.find("Image Width: 9 Image Length: 4", at + 1)) {
        ++pages;
    }
    EXPECT_EQ(pages, 2u) << out;
    EXPECT_NE(out.find("Bits/Sample: 8"), std::string::npos) << out;
    EXPECT_NE(out.find("min-is-black"), std::string::npos) << out;
}

TEST(TiffPager, PillowReadsThePagesRowByRow)
{
    TempFolder folder;
    const std::string path = folder.file("pillow.wfm");
    ASSERT_TRUE(writePages(path, 2, 5, 3, 2));
    int status = 0;
    // With rows of 5 pixels, the slice [5:10] is exactly row 1. A flipped image would show row 1
    // as well in a 3-row page, so this checks row contents and page order, not the direction.
    const std::string out = run(std::string(debianPython) + " -c \"from PIL import Image\nim=Image.open('" + path
            + "')\nfor b in range(2):\n im.seek(b)\n print(im.mode, im.size, list(im.getdata())[5:10])\" 2>&1",
        status);
    ASSERT_EQ(status, 0) << out;
    // Row 1 of each page is buffer row 1 as written.
    std::string expected;
    // By pixelOf, page 0 gives 5 to 9 and page 1 gives 42 to 46.
    for (std::uint32_t b = 0; b < 2; ++b) {
        expected += "L (5, 3) [";
        for (std::uint32_t s = 0; s < 5; ++s) {
            expected += std::to_string(pixelOf(b, 1, s)) + (s + 1 < 5 ? ", " : "]\n");
        }
    }
    EXPECT_EQ(out, expected);
}

TEST(TiffPager, PillowWrittenPagesLoadWithRecordsFromTheirTags)
{
    TempFolder folder;
    const std::string path = folder.file("from_pillow.tif");
    int status = 0;
    // Two 6 x 4 pages filled with 10 and 200, with 77 in the first page's top left corner to show
    // which way up the rows arrive.
    const std::string out = run(std::string(debianPython)
            + " -c \"from PIL import Image\na=Image.new('L',(6,4),10)\nb=Image.new('L',(6,4),"
              "200)\na.putpixel((0,0),77)\na.save('"
            + path + "',save_all=True,append_images=[b])\" 2>&1",
        status);
    ASSERT_EQ(status, 0) << out;
    TiffPagerPageRecord first {};
    TiffPagerFileRecord file {};
    ASSERT_NE(LoadTiffStructures(path.c_str(), &first, nullptr, &file, 0), 0);
    // Pillow writes no private tags, so the count comes from the directories and the name stays
    // empty.
    EXPECT_EQ(file.numberOfPages, 2u);
    EXPECT_STREQ(file.name, "");
    EXPECT_EQ(first.width, 6u);
    EXPECT_EQ(first.height, 4u);
    TiffPagerPageRecord records[2] {};
    std::uint32_t count = 0;
    ASSERT_NE(LoadTiffPageInfoStructures(path.c_str(), records, &count, 2), 0);
    EXPECT_EQ(count, 2u);
    TiffPagerHandle reading = OpenTiffFileForReading(path.c_str());
    ASSERT_NE(reading, nullptr);
    std::uint8_t pixels[24] {};
    ASSERT_NE(LoadTiff8bitPage(reading, pixels, 6, 4, &records[0]), 0);
    // Top row 0 lands in buffer row 4 - 1 - 0 = 3, at index 18.
    EXPECT_EQ(pixels[3 * 6 + 0], 77) << "the top row comes last";
    EXPECT_EQ(pixels[0], 10);
    ASSERT_NE(LoadTiff8bitPage(reading, pixels, 6, 4, &records[1]), 0);
    EXPECT_EQ(pixels[0], 200);
    EXPECT_NE(CloseTiffFile(reading), 0);
}

TEST(TiffPager, OversizedOrColourPagesAreRefused)
{
    TempFolder folder;
    const std::string path = folder.file("rgb.tif");
    int status = 0;
    // An RGB page has three samples per pixel, which the reader refuses.
    run(std::string(debianPython) + " -c \"from PIL import Image\nImage.new('RGB',(4,4)).save('" + path + "')\"",
        status);
    ASSERT_EQ(status, 0);
    TiffPagerPageRecord first {};
    TiffPagerFileRecord file {};
    EXPECT_EQ(LoadTiffStructures(path.c_str(), &first, nullptr, &file, 0), 0);
    const std::string wide = folder.file("wide.tif");
    // One pixel wider than TIFF_PAGER_MAX_WIDTH, with a single row to keep the file small.
    run(std::string(debianPython) + " -c \"from PIL import Image\nImage.new('L',(65534,1)).save('" + wide + "')\"",
        status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(LoadTiffStructures(wide.c_str(), &first, nullptr, &file, 0), 0);
}
