// A file of one B-scan directory, opened by third-party TIFF readers:
// tiffinfo from the libtiff tools and Debian's Python with Pillow, which see
// an 8-bit grey picture of width samples + 2, one row per A-scan with data.
#include "ScanIFDInteropSupport.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanIFDTest;

class ZENTVQBScanIFDInterfaceInterop : public ScanIFDInterop {
protected:
    void SetUp() override
    {
        ScanIFDInterop::SetUp();
        scans.sizeBScans(1, 10, 30);
        for (const std::uint32_t a : { 2u, 5u, 9u }) {
            scans.fillAScan(0, a, [a](std::uint32_t s) { return std::int32_t(s * 131 + a * 17) % 4096 - 2048; });
        }
    }
};

TEST_F(ZENTVQBScanIFDInterfaceInterop, TiffinfoReadsAGreyPicture)
{
    const std::string info = tiffinfo(save("bscan.tif"));
    EXPECT_NE(info.find("Image Width: 32 Image Length: 3"), std::string::npos) << info;
    EXPECT_NE(info.find("min-is-black"), std::string::npos) << info;
}

TEST_F(ZENTVQBScanIFDInterfaceInterop, PillowOpensAnEightBitGreyPictureOfTheStrip)
{
    const std::string path = save("bscan.tif");
    const std::vector<std::uint8_t> bytes = bytesOf(path);
    const Directory d = directories(bytes).at(0);
    const std::vector<std::uint8_t> picture(strip(bytes, d), strip(bytes, d) + 32 * 3);
    EXPECT_EQ(pillow(path), "L 32 3 " + InteropCommand::hex(picture));
    // The row of A-scan 5 ends with its position.
    EXPECT_EQ(picture[32 + 30], 5u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
