/*
 * Covers the pager's own contract: records and pixels survive a round trip, rows are stored top
 * first and read back bottom-up, and caller arrays are not overrun. It also covers how failures
 * are reported, the record of the latest save, and paths in drive form. The tests write their
 * files with writePages into a TempFolder and then read them through the public calls, or through
 * libtiff directly where the stored form matters.
 */
#include "TiffPager.h"
#include "TiffPagerTestSupport.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <fstream>

TEST(TiffPager, PagesAndRecordsComeBackAsWritten)
{
    TempFolder folder;
    const std::string path = folder.file("three.wfm");
    ASSERT_TRUE(writePages(path, 3, 7, 5, 3));

    TiffPagerPageRecord first {};
    TiffPagerPageRecord second {};
    TiffPagerFileRecord file {};
    ASSERT_NE(LoadTiffStructures(path.c_str(), &first, &second, &file, 0), 0);
    EXPECT_EQ(file.version, 1u);
    EXPECT_STREQ(file.creator, "creator");
    EXPECT_STREQ(file.name, "scan");
    EXPECT_EQ(file.numberOfPages, 3u);
    EXPECT_EQ(first.width, 7u);
    EXPECT_EQ(first.height, 5u);
    EXPECT_EQ(first.xResolution, 1000.0);
    EXPECT_EQ(first.mode, 3);
    EXPECT_EQ(second.width, 7u);

    std::vector<TiffPagerPageRecord> records(3);
    std::uint32_t count = 0;
    ASSERT_NE(LoadTiffPageInfoStructures(path.c_str(), records.data(), &count, 3), 0);
    EXPECT_EQ(count, 3u);

    TiffPagerHandle reading = OpenTiffFileForReading(path.c_str());
    ASSERT_NE(reading, nullptr);
    std::vector<std::uint8_t> pixels(7 * 5);
    // One handle delivers the pages in file order, so b has to follow the order in which they were
    // written.
    for (std::uint32_t b = 0; b < 3; ++b) {
        ASSERT_NE(LoadTiff8bitPage(reading, pixels.data(), 7, 5, &records[b]), 0);
        // Rows come back bottom-up.
        for (std::uint32_t r = 0; r < 5; ++r) {
            for (std::uint32_t s = 0; s < 7; ++s) {
                // For page 1, buffer row 0 must hold page row 4, whose first pixel is 37 + 20 =
                // 57.
                ASSERT_EQ(pixels[r * 7 + s], pixelOf(b, 4 - r, s)) << b << " " << r << " " << s;
            }
        }
    }
    // The handle has used up its three directories, so stepping on fails.
    EXPECT_EQ(LoadTiff8bitPage(reading, pixels.data(), 7, 5, &records[0]), 0) << "no fourth page";
    CloseTiffFile(reading);
}

TEST(TiffPager, PagesAreWrittenTopRowFirstAsGreyImages)
{
    TempFolder folder;
    const std::string path = folder.file("one.wfm");
    ASSERT_TRUE(writePages(path, 1, 4, 3, 1));
    // Opened with libtiff itself, because the pager's reader would turn the rows over and hide
    // their order in the file.
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    // Starts at a value that cannot pass, so a missing tag is noticed.
    std::uint16_t photometric = 99;
    std::uint16_t bits = 0;
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(bits, 8);
    std::vector<std::uint8_t> row(4);
    ASSERT_EQ(TIFFReadScanline(tiff, row.data(), 0, 0), 1);
    // Row 0 gives 1 here; with the rows stored upside down it would be row 2's 2 * 5 + 1 = 11.
    EXPECT_EQ(row[1], pixelOf(0, 0, 1));
    EXPECT_EQ(TIFFNumberOfDirectories(tiff), 1u);
    TIFFClose(tiff);
}

TEST(TiffPager, PageInfoNeverWritesPastTheCallersArray)
{
    TempFolder folder;
    const std::string path = folder.file("five.wfm");
    ASSERT_TRUE(writePages(path, 5, 3, 2, 5));
    // Room for four records although the call is told of two, so that an overrun would hit the
    // marked entries rather than foreign memory.
    std::vector<TiffPagerPageRecord> records(4);
    records[2].kind = 0xABCD;
    records[3].kind = 0xABCD;
    std::uint32_t count = 0;
    ASSERT_NE(LoadTiffPageInfoStructures(path.c_str(), records.data(), &count, 2), 0);
    EXPECT_EQ(count, 5u) << "the pages the file holds";
    EXPECT_EQ(records[1].width, 3u);
    EXPECT_EQ(records[2].kind, 0xABCDu);
    EXPECT_EQ(records[3].kind, 0xABCDu);
}

TEST(TiffPager, FailuresAreReportedNotThrown)
{
    TempFolder folder;
    TiffPagerPageRecord page {};
    TiffPagerFileRecord file {};
    std::uint32_t count = 7;
    const std::string missing = folder.file("missing.wfm");
    EXPECT_EQ(CreateAndGetHandleToNewTiffFile(folder.file("no/such/folder/x.wfm").c_str()), nullptr);
    EXPECT_EQ(CreateAndGetHandleToNewTiffFile("Q:\\x.wfm"), nullptr) << "no such drive";
    EXPECT_EQ(LoadTiffStructures(missing.c_str(), &page, nullptr, &file, 0), 0);
    EXPECT_EQ(LoadTiffPageInfoStructures(missing.c_str(), &page, &count, 1), 0);
    EXPECT_EQ(OpenTiffFileForReading(missing.c_str()), nullptr);
    EXPECT_EQ(CloseTiffFile(nullptr), 0);

    const std::string garbage = folder.file("garbage.wfm");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load. The file can be opened but has no TIFF header.
    std::ofstream(garbage) << "not a tiff at all";
    EXPECT_EQ(LoadTiffStructures(garbage.c_str(), &page, nullptr, &file, 0), 0);
}

TEST(TiffPager, PageOfAnotherSizeIsNotDelivered)
{
    TempFolder folder;
    const std::string path = folder.file("p.wfm");
    ASSERT_TRUE(writePages(path, 2, 6, 4, 2));
    TiffPagerHandle reading = OpenTiffFileForReading(path.c_str());
    ASSERT_NE(reading, nullptr);
    // Sized for the 6 x 5 that is asked for, while the page is 6 x 4.
    std::vector<std::uint8_t> pixels(6 * 5);
    EXPECT_EQ(LoadTiff8bitPage(reading, pixels.data(), 6, 5, nullptr), 0);
    EXPECT_EQ(CloseTiffFile(reading), 0) << "a failed read is reported by the close";
}

TEST(TiffPager, LatestSaveKeepsItsLastPageFlag)
{
    TempFolder folder;
    ASSERT_TRUE(writePages(folder.file("a.wfm"), 3, 2, 2, 3));
    // Starting at 9 shows that both values are really written by the call.
    std::uint32_t extra = 9;
    std::uint32_t last = 9;
    TiffPagerGetLatestSave(&extra, &last);
    EXPECT_EQ(extra, 1u);
    EXPECT_EQ(last, 1u);
    // writePages leaves the flag at 0 for a single page, and a first page is not an extra one, so
    // both values must drop back to 0.
    ASSERT_TRUE(writePages(folder.file("b.wfm"), 1, 2, 2, 1));
    TiffPagerGetLatestSave(&extra, &last);
    EXPECT_EQ(extra, 0u);
    EXPECT_EQ(last, 0u);
}

TEST(TiffPager, DriveFormPathsReachTheFileSystem)
{
    TempFolder folder;
    // Turns the folder's path into drive form: /tmp/x becomes Z:\tmp\x.
    std::string drive = "Z:" + folder.file("Drive.wfm");
    for (char& c : drive) {
        if (c == '/') {
            c = '\\';
        }
    }
    ASSERT_TRUE(writePages(drive, 1, 2, 2, 1));
    TiffPagerPageRecord page {};
    TiffPagerFileRecord file {};
    // Loaded by its plain path, so this succeeds only if the drive path led to the same file.
    EXPECT_NE(LoadTiffStructures(folder.file("Drive.wfm").c_str(), &page, nullptr, &file, 0), 0);
}
