/*
 * Stores are saved through the codec into a temporary folder, and the result is read back two
 * ways: through the pager's own calls, which show the pages and the file record, and through the
 * codec into a second store. A page stands for one B-scan, its width the samples of an A-scan and
 * its height the A-scans. Samples go to 8 bits on the way out, so comparisons use either the
 * converted byte or samples that survive the conversion. Files the codec would not produce itself
 * come from writeFile, which can claim a page count that differs from the pages present.
 */
#include "ZENTVQQuenlarFileFormatCODEC.h"
#include "QuenlarCodecTestSupport.h"
#include "TiffPager.h"
#include "ZENTString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ZENTVQQuenlarFileFormatCODECTest : public ::testing::Test {
protected:
    std::unique_ptr<ZENTVQGenericDataStore> newStore()
    {
        // The factory hands out a raw pointer, which the unique_ptr owns from here on, so a test
        // that stops at a fatal assertion still frees its store.
        return std::unique_ptr<ZENTVQGenericDataStore>(
            createFromClassFactory<ZENTVQGenericDataStore>(globalClassFactory));
    }
    ZENTString path(const std::string& name) const { return ZENTString(folder.file(name).c_str()); }

    // Members are built in this order and destroyed in reverse: the registry and the folder exist
    // before the codec is created through the class factory, and they outlive it.
    QuenlarCodecRegistry registry;
    QuenlarCodecFolder folder;
    std::unique_ptr<ZENTVQQuenlarFileFormatCODEC> codec { createFromClassFactory<ZENTVQQuenlarFileFormatCODEC>(
        globalClassFactory) };
};

// Writes a file by the pager's calls: pages of width x height and a file
// record claiming recordPages.
void writeFile(
    const std::string& path, std::uint32_t pages, std::uint32_t recordPages, std::uint32_t width, std::uint32_t height)
{
    // A fatal assertion in this helper returns from the helper only. The calling test goes on,
    // already marked as failed.
    TiffPagerHandle file = CreateAndGetHandleToNewTiffFile(path.c_str());
    ASSERT_NE(file, nullptr);
    TiffPagerFileRecord record {};
    // Taken from the caller and not from pages, so that the record can contradict the file's real
    // content.
    record.numberOfPages = recordPages;
    TiffPagerPageRecord page {};
    page.width = width;
    page.height = height;
    page.bitsPerSample = 8;
    page.samplesPerPixel = 1;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height, 128);
    // The value returned by one save call is passed on to the next, and after the final page it
    // equals the number of pages. With pages = 1 the loop is skipped and the first call alone must
    // give 1.
    std::uint32_t value = SaveFirst8bitPage(file, record, 0, page, pixels.data(), 1, 0);
    for (std::uint32_t b = 1; b < pages; ++b) {
        // The last argument is true for the final page only: with pages = 2 that is b = 1, the
        // single pass of the loop.
        value = SaveExtra8bitPage(file, value, page, pixels.data(), 1, b + 1 == pages);
    }
    ASSERT_EQ(value, pages);
    ASSERT_NE(CloseTiffFile(file), 0);
}

} // namespace

TEST_F(ZENTVQQuenlarFileFormatCODECTest, ThreeBScansGiveThreePagesTheLastCallFlagged)
{
    auto store = newStore();
    // Three B-scans of 512 A-scans with 1000 samples. The counts all differ, so a swap of width
    // and height or of pages and rows would show.
    fillStore(*store, 3, 512, 1000, false);
    store->setName(ZENTString("Z:\\scans\\plate"));
    const std::string file = folder.file("three.wfm");
    ASSERT_TRUE(codec->save(*store, ZENTString(file.c_str())));
    std::uint32_t extra = 0;
    std::uint32_t last = 0;
    // Tells about the most recent save call: here it added an extra page and carried the last-page
    // flag.
    TiffPagerGetLatestSave(&extra, &last);
    EXPECT_EQ(extra, 1u);
    EXPECT_EQ(last, 1u);

    TiffPagerPageRecord first {};
    TiffPagerFileRecord record {};
    ASSERT_NE(LoadTiffStructures(file.c_str(), &first, nullptr, &record, 0), 0);
    EXPECT_EQ(record.version, 1u);
    EXPECT_STREQ(record.creator, "Vortaq 2");
    EXPECT_STREQ(record.comment, "");
    EXPECT_STREQ(record.name, "Z:\\scans\\plate");
    EXPECT_EQ(record.numberOfPages, 3u);
    EXPECT_EQ(first.width, 1000u);
    EXPECT_EQ(first.height, 512u);
    EXPECT_EQ(first.bitsPerSample, 8);
    EXPECT_EQ(first.xResolution, 1000.0);
    EXPECT_EQ(first.mode, 3);

    // Page rows as the pager hands them back (bottom-up) against the
    // converted A-scans.
    TiffPagerHandle reading = OpenTiffFileForReading(file.c_str());
    ASSERT_NE(reading, nullptr);
    std::vector<std::uint8_t> pixels(512 * 1000);
    for (std::uint32_t b = 0; b < 3; ++b) {
        // No page number is passed: successive calls on one handle give successive pages, so b has
        // to run upwards from 0.
        ASSERT_NE(LoadTiff8bitPage(reading, pixels.data(), 1000, 512, &first), 0);
        for (std::uint32_t a : { 0u, 1u, 255u, 511u }) {
            for (std::uint32_t s : { 0u, 3u, 999u }) {
                // A-scan 0 is found in the buffer's last row, at offset 511 * 1000, and A-scan 511
                // in row 0. The samples of an A-scan run forwards within their row.
                EXPECT_EQ(pixels[std::size_t(511 - a) * 1000 + s],
                    ZENTVQQuenlarFileFormatCODEC::toByte(sampleOf(b, a, s, false)))
                    << b << " " << a << " " << s;
            }
        }
    }
    EXPECT_NE(CloseTiffFile(reading), 0);
}

TEST_F(ZENTVQQuenlarFileFormatCODECTest, OneBScanWritesOnlyTheFirstPage)
{
    auto store = newStore();
    fillStore(*store, 1, 4, 6, false);
    const std::string file = folder.file("one.wfm");
    ASSERT_TRUE(codec->save(*store, ZENTString(file.c_str())));
    // Neither result may be 9, so the zeros below prove that the call filled both variables in.
    std::uint32_t extra = 9;
    std::uint32_t last = 9;
    TiffPagerGetLatestSave(&extra, &last);
    EXPECT_EQ(extra, 0u);
    EXPECT_EQ(last, 0u);
    TiffPagerPageRecord records[2] {};
    std::uint32_t count = 0;
    // There is room for two records although one is expected, so a surplus page would show up in
    // the count.
    ASSERT_NE(LoadTiffPageInfoStructures(file.c_str(), records, &count, 2), 0);
    EXPECT_EQ(count, 1u);
}

TEST_F(ZENTVQQuenlarFileFormatCODECTest, SamplesKeepTheirHighEightBits)
{
    struct Case {
        std::int16_t sample;
        std::uint8_t byte;
        std::int16_t back;
    };
    // The expected values follow from clamping to -2048..2047, adding 2048 and dropping the low
    // four bits. For -1 that is 2047 / 16 = 127, and back 127 * 16 - 2048 = -16. For 2047 it is
    // 4095 / 16 = 255, and back 2032, so the top of the range does not return exactly.
    const Case cases[] = { { -2048, 0, -2048 }, { -1, 127, -16 }, { 0, 128, 0 }, { 2047, 255, 2032 },
        { -4000, 0, -2048 }, { 4000, 255, 2032 } };
    auto store = newStore();
    configureStore(*store, 1, 1, std::size(cases));
    // The row is allocated before its pointer is fetched below. The samples are then written
    // straight into the store's memory, which save reads.
    store->allocateAScanRow(0, 0);
    std::int16_t* row = nullptr;
    {
        ZENTBScan* bScan = nullptr;
        store->getBScanForWriting(0, &bScan);
        row = bScan->getSamples16()[0];
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        row[i] = cases[i].sample;
    }
    const std::string file = folder.file("samples.wfm");
    ASSERT_TRUE(codec->save(*store, ZENTString(file.c_str())));

    TiffPagerHandle reading = OpenTiffFileForReading(file.c_str());
    ASSERT_NE(reading, nullptr);
    std::uint8_t bytes[std::size(cases)] {};
    // The page is one row high, so the bottom-up row order plays no part and bytes[i] belongs to
    // cases[i].
    ASSERT_NE(LoadTiff8bitPage(reading, bytes, std::size(cases), 1, nullptr), 0);
    CloseTiffFile(reading);

    auto loaded = newStore();
    ASSERT_TRUE(codec->load(*loaded, ZENTString(file.c_str())));
    const std::int16_t* back = rowAt(*loaded, 0, 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(bytes[i], cases[i].byte) << cases[i].sample;
        EXPECT_EQ(back[i], cases[i].back) << cases[i].sample;
    }
}

TEST_F(ZENTVQQuenlarFileFormatCODECTest, SavedAndLoadedStoreKeepsOrderCountAndSizes)
{
    auto store = newStore();
    // With true as the last argument the samples are compared without toByte further down, so they
    // have to be values that come back unchanged, such as 0 or -16.
    fillStore(*store, 3, 4, 5, true);
    const std::string file = folder.file("round.wfm");
    ASSERT_TRUE(codec->save(*store, ZENTString(file.c_str())));
    auto loaded = newStore();
    ASSERT_TRUE(codec->load(*loaded, ZENTString(file.c_str())));
    // The B-scans held and the number configured are separate values: after a refused load the
    // first can be 0 while the second is already set.
    EXPECT_EQ(loaded->getBScanCount(), 3u);
    EXPECT_EQ(loaded->getConfiguredNumberOfBScans(), 3u);
    EXPECT_EQ(loaded->getNumberOfSamplesPerAScan(), 5u);
    EXPECT_EQ(loaded->getAScansPerBScan(), 4u);
    EXPECT_EQ(loaded->getExpectedCScanNumberOfBScans(), 3u) << "data extent U";
    EXPECT_EQ(loaded->getNumberOfAScansPerBScan(), 4u) << "data extent V";
    for (std::uint32_t b = 0; b < 3; ++b) {
        for (std::uint32_t a = 0; a < 4; ++a) {
            const std::int16_t* row = rowAt(*loaded, b, a);
            ASSERT_NE(row, nullptr);
            for (std::uint32_t s = 0; s < 5; ++s) {
                EXPECT_EQ(row[s], sampleOf(b, a, s, true)) << b << " " << a << " " << s;
            }
        }
    }
}

TEST_F(ZENTVQQuenlarFileFormatCODECTest, LoadingReplacesWhatTheStoreHeld)
{
    auto source = newStore();
    fillStore(*source, 2, 3, 4, true);
    const std::string file = folder.file("small.wfm");
    ASSERT_TRUE(codec->save(*source, ZENTString(file.c_str())));
    auto store = newStore();
    // Larger in all three dimensions than the file's 2 x 3 x 4, so anything left over from the old
    // content would show in the count.
    fillStore(*store, 5, 7, 9, true);
    ASSERT_TRUE(codec->load(*store, ZENTString(file.c_str())));
    EXPECT_EQ(store->getBScanCount(), 2u);
    // The last sample of the last A-scan in the file, the one that wrong sizes would displace
    // first.
    EXPECT_EQ(rowAt(*store, 1, 2)[3], sampleOf(1, 2, 3, true));
}

TEST_F(ZENTVQQuenlarFileFormatCODECTest, PageCountDisagreeingWithTheFileRecordIsRefused)
{
    const std::string file = folder.file("disagree.wfm");
    // Two pages are written while the record claims three. Width 6 becomes the samples per A-scan
    // and height 4 the A-scans per B-scan.
    writeFile(file, 2, 3, 6, 4);
    auto store = newStore();
    EXPECT_FALSE(codec->load(*store, ZENTString(file.c_str())));
    // The sizes set before the refusal stay.
    EXPECT_EQ(store->getNumberOfSamplesPerAScan(), 6u);
    EXPECT_EQ(store->getAScansPerBScan(), 4u);
    EXPECT_EQ(store->getConfiguredNumberOfBScans(), 3u);
    EXPECT_EQ(store->getExpectedCScanNumberOfBScans(), 3u);
    EXPECT_EQ(store->getNumberOfAScansPerBScan(), 4u);
    // The sizes stay, but no B-scan of the refused file is left in the store.
    EXPECT_EQ(store->getBScanCount(), 0u);
}

TEST_F(ZENTVQQuenlarFileFormatCODECTest, PageCountBeyondTheFileLengthIsRefusedBeforeAllocating)
{
    const std::string file = folder.file("huge.wfm");
    // One page of four pixels claims 2147483647 pages. Rows allocated on the strength of that
    // claim would need about 8.6 billion samples.
    writeFile(file, 1, 0x7FFFFFFF, 2, 2);
    auto store = newStore();
    EXPECT_FALSE(codec->load(*store, ZENTString(file.c_str())));
}

TEST_F(ZENTVQQuenlarFileFormatCODECTest, FailuresAreResultsNotExceptions)
{
    auto store = newStore();
    fillStore(*store, 1, 2, 2, true);
    // Starts as true so that the first check passes only if save really returned false.
    bool result = true;
    EXPECT_NO_THROW(result = codec->save(*store, path("no/such/folder/a.wfm")));
    EXPECT_FALSE(result);
    EXPECT_NO_THROW(result = codec->load(*store, path("missing.wfm")));
    EXPECT_FALSE(result);

    // A path beyond the 512-byte buffer fails rather than being cut, even
    // where its folders exist.
    std::string deep;
    // Five names of 100 letters with their slashes make 505 characters and the file name brings
    // that to 510, so the folder's own path carries it past the buffer. Each single name stays
    // short enough for common file systems.
    for (int i = 0; i < 5; ++i) {
        deep += std::string(100, char('a' + i)) + "/";
    }
    std::filesystem::create_directories(folder.file(deep));
    EXPECT_TRUE(codec->save(*store, path(deep + "a.wfm")) == false);
    // The refused save must not leave a file behind, not even under a shortened name.
    EXPECT_TRUE(std::filesystem::is_empty(folder.file(deep)));
    EXPECT_FALSE(codec->load(*store, path(deep + "a.wfm")));
}

TEST_F(ZENTVQQuenlarFileFormatCODECTest, LongNamesAreCutAtACharacterBoundary)
{
    struct Case {
        std::string name;
        std::string stored;
    };
    const std::string e = "\xC3\xA9"; // two bytes in UTF-8
    // The name field has 256 bytes, the last one for the terminator, so 255 remain. 254 letters
    // and the two-byte character need 256: its first byte alone would fit, but the character is
    // dropped whole. With 253 letters the sum is exactly 255 and it is kept.
    const Case cases[] = {
        { std::string(300, 'n'), std::string(255, 'n') },
        { std::string(254, 'n') + e, std::string(254, 'n') },
        { std::string(253, 'n') + e, std::string(253, 'n') + e },
    };
    for (const Case& c : cases) {
        auto store = newStore();
        fillStore(*store, 1, 1, 1, true);
        store->setName(ZENTString(c.name.c_str()));
        const std::string file = folder.file("name.wfm");
        ASSERT_TRUE(codec->save(*store, ZENTString(file.c_str())));
        TiffPagerPageRecord first {};
        TiffPagerFileRecord record {};
        ASSERT_NE(LoadTiffStructures(file.c_str(), &first, nullptr, &record, 0), 0);
        EXPECT_EQ(std::string(record.name), c.stored) << c.name.size();
        // The terminator is in place even when the name fills the field completely.
        EXPECT_EQ(record.name[255], 0);
    }
}
