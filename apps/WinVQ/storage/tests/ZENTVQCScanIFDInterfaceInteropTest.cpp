// A file of one C-scan directory, opened by third-party TIFF readers:
// tiffinfo from the libtiff tools and Debian's Python with Pillow, which see
// an RGB picture of the C-scan in its colour table's colours.
#include "ColourMapIFDTestSupport.h"
#include "ScanIFDInteropSupport.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanIFDInterface.h"

#include <gtest/gtest.h>

#include <memory>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanIFDTest;

class ZENTVQCScanIFDInterfaceInterop : public ScanIFDInterop {
protected:
    void SetUp() override
    {
        ScanIFDInterop::SetUp();
        // Amplitudes from 0 % to 99 % over thresholds of 0 % and 100 % (the
        // colour-map block of gate 1, amplitude).
        cScan = &scans.putCScan(0, 1, 0, 7, 4,
            [](std::uint32_t u, std::uint32_t v) { return std::int32_t((u * 12 + v * 9) * 2048 / 100); });
        const std::int32_t block = 3024 + 6 * 4;
        scans.rig.set(block + 1, scans.rig.value(block + 1).getUnit(), 0.0);
        scans.rig.set(block + 2, scans.rig.value(block + 2).getUnit(), 100.0);
        // A map of four blocks of their own colours, as the library's second.
        ramp = ColourMapIFDTest::makeMap("Ramp", 4);
        getProgrammableColourLUTFactory()->setColourMap(&ramp);
        ASSERT_EQ(getProgrammableColourLUTFactory()->getNumberOfColourMaps(), 2u);
        scans.rig.set(block, scans.rig.value(block).getUnit(), std::uint32_t(1));
    }

    // The colours the picture must show: red, green, blue of each cell's
    // colour in the table a writing interface draws with.
    std::vector<std::uint8_t> expectedPicture()
    {
        ZENTVQCScanIFDInterface directory;
        directory.setStoreManager(&scans.rig.manager, 0);
        directory.init();
        MemoryTiffTagStream stream;
        stream.openForWriting();
        directory.write(stream, true, 0);
        std::vector<std::uint8_t> picture;
        for (std::uint32_t v = 0; v < 4; ++v) {
            for (std::uint32_t u = 0; u < 7; ++u) {
                const std::uint32_t colour = directory.getColourTable()->getColourForValue(cScan->getSample(u, v));
                picture.push_back(std::uint8_t(colour >> 16));
                picture.push_back(std::uint8_t(colour >> 8));
                picture.push_back(std::uint8_t(colour));
            }
        }
        return picture;
    }

    ColourMapLibraryScope library { 1 };
    ZENTCMapData ramp;
    ZENTCScan* cScan = nullptr;
};

TEST_F(ZENTVQCScanIFDInterfaceInterop, TiffinfoReadsAnRgbPicture)
{
    const std::string info = tiffinfo(save("cscan.tif"));
    EXPECT_NE(info.find("Image Width: 7 Image Length: 4"), std::string::npos) << info;
    EXPECT_NE(info.find("RGB color"), std::string::npos) << info;
}

TEST_F(ZENTVQCScanIFDInterfaceInterop, PillowOpensAnRgbPictureInTheTablesColours)
{
    const std::vector<std::uint8_t> picture = expectedPicture();
    // Not one colour throughout: the cells span the table.
    EXPECT_NE(std::vector<std::uint8_t>(picture.begin(), picture.begin() + 3),
        std::vector<std::uint8_t>(picture.end() - 3, picture.end()));
    EXPECT_EQ(pillow(save("cscan.tif")), "RGB 7 4 " + InteropCommand::hex(picture));
}

} // namespace

} // namespace WINVQ_TEST_FILE
