/*
 * Checks the codec against outside programs in both directions: tiffinfo and Pillow read a file
 * the codec saved, and the codec loads one that Pillow wrote. A B-scan corresponds to a page, an
 * A-scan to a pixel row and a sample to a column, with toByte and toSample converting between
 * samples and 8-bit greys. Both tests go through runCommand and check its status before they use
 * the result.
 */
#include "QuenlarCodecTestSupport.h"
#include "ZENTString.h"
#include "ZENTVQQuenlarFileFormatCODEC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The interpreter python3-pil installs into.
constexpr const char* pillowPython = "/usr/bin/python3";

// Error output is merged into the returned text, so a failed check can show why the program
// failed. The status is -1 if the pipe cannot be opened, otherwise what pclose reports, where 0
// means a normal exit with code 0.
std::string runCommand(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) {
        out.append(block, got);
    }
    // Waits for the program to end, so a file it writes is complete when this returns.
    status = pclose(pipe);
    return out;
}

class ZENTVQQuenlarFileFormatCODECInterop : public ::testing::Test {
protected:
    std::unique_ptr<ZENTVQGenericDataStore> newStore()
    {
        return std::unique_ptr<ZENTVQGenericDataStore>(
            createFromClassFactory<ZENTVQGenericDataStore>(globalClassFactory));
    }

    // Members are built in this order and destroyed in reverse, so the registry and the folder
    // exist for the whole life of the codec.
    QuenlarCodecRegistry registry;
    QuenlarCodecFolder folder;
    std::unique_ptr<ZENTVQQuenlarFileFormatCODEC> codec { createFromClassFactory<ZENTVQQuenlarFileFormatCODEC>(
        globalClassFactory) };
};

} // namespace

TEST_F(ZENTVQQuenlarFileFormatCODECInterop, TiffinfoAndPillowSeeThePagesAsTheBScans)
{
    auto store = newStore();
    fillStore(*store, 3, 512, 1000, false);
    const std::string file = folder.file("three.wfm");
    ASSERT_TRUE(codec->save(*store, ZENTString(file.c_str())));

    int status = -1;
    const std::string info = runCommand("tiffinfo '" + file + "'", status);
    EXPECT_EQ(status, 0) << info;
    std::size_t pages = 0;
    for (std::size_t at = info.find("Image Width: 1000 Image Length: 512"); at != std::string::npos;
         at = info.find("Image Width: 1000 Image Length: 512", at + 1)) {
        ++pages;
    }
    EXPECT_EQ(pages, 3u) << info;
    EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos);
    EXPECT_NE(info.find("min-is-black"), std::string::npos);

    // Pillow prints, per page, its mode, size and a checksum of the bytes
    // of a few rows; the same sums from the converted A-scans.
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1])\n"
                               "for b in range(im.n_frames):\n"
                               "  im.seek(b)\n"
                               "  d = im.tobytes()\n"
                               "  w, h = im.size\n"
                               "  print(im.mode, w, h, *[sum(d[r*w:(r+1)*w]) for r in (0, 1, 300, 511)])\n";
    // The script stands in single quotes for the shell, so its Python text may use double quotes
    // only.
    const std::string out = runCommand(std::string(pillowPython) + " -c '" + script + "' '" + file + "'", status);
    ASSERT_EQ(status, 0) << out;
    std::ostringstream expected;
    for (std::uint32_t b = 0; b < 3; ++b) {
        expected << "L 1000 512";
        // The same rows as in the script, in the same order; 511 is the last of the 512.
        for (std::uint32_t a : { 0u, 1u, 300u, 511u }) {
            long sum = 0;
            for (std::uint32_t s = 0; s < 1000; ++s) {
                sum += ZENTVQQuenlarFileFormatCODEC::toByte(sampleOf(b, a, s, false));
            }
            expected << " " << sum;
        }
        expected << "\n";
    }
    EXPECT_EQ(out, expected.str());
}

TEST_F(ZENTVQQuenlarFileFormatCODECInterop, TwoPageGreyTiffFromPillowLoadsAsTwoBScans)
{
    const std::string file = folder.file("pillow.tif");
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "a = Image.new(\"L\", (6, 4), 10)\n"
                               "a.putpixel((2, 0), 77)\n"
                               "b = Image.new(\"L\", (6, 4), 200)\n"
                               "a.save(sys.argv[1], save_all=True, append_images=[b])\n";
    int status = -1;
    const std::string out = runCommand(std::string(pillowPython) + " -c '" + script + "' '" + file + "'", status);
    ASSERT_EQ(status, 0) << out;
    auto store = newStore();
    ASSERT_TRUE(codec->load(*store, ZENTString(file.c_str())));
    EXPECT_EQ(store->getBScanCount(), 2u);
    // The page width of 6 becomes the samples and the height of 4 the A-scans.
    EXPECT_EQ(store->getNumberOfSamplesPerAScan(), 6u);
    EXPECT_EQ(store->getAScansPerBScan(), 4u);
    // The page's top row is A-scan 0.
    EXPECT_EQ(rowAt(*store, 0, 0)[2], ZENTVQQuenlarFileFormatCODEC::toSample(77));
    // Column 2 holds 77 in the top row only, so a load that turned the page upside down would fail
    // here and above.
    EXPECT_EQ(rowAt(*store, 0, 3)[2], ZENTVQQuenlarFileFormatCODEC::toSample(10));
    EXPECT_EQ(rowAt(*store, 1, 1)[0], ZENTVQQuenlarFileFormatCODEC::toSample(200));
}
