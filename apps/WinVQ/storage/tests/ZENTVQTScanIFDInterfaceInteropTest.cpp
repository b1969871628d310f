// A T-scan file written through the scan test factory (a settings
// directory holding the T-scan composition, then two T-scan directories),
// opened by third-party TIFF readers: tiffinfo from the libtiff tools reads
// every directory, and Debian's Python with Pillow sees the settings
// picture and two black RGB pictures of the T-scans' sizes.
#include "ScanIFDInteropSupport.h"
#include "TScanIFDTestSupport.h"
#include "ZENTVQTScanSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanIFDTest;
using namespace TScanIFDTest;

class TScanFileInterop : public ScanIFDInterop {
protected:
    void SetUp() override
    {
        ScanIFDInterop::SetUp();
        ZENTVQUniversalDataStore& store = universalOf(scans);
        putTScan(store, 0, 9, 4, 11, cellValue);
        putTScan(store, 1, 9, 4, 19, cellValue);
        // Two sets of 2 x 2 cells and an index table of 4 x 3 cells.
        store.resizeGenericDataStores(2);
        for (std::uint32_t s = 0; s < 2; ++s) {
            store.getGenericDataStore(s);
            store.setPosition(s, ZENTPoint2(int(s) * 2, 1));
        }
        scans.rig.set(ZENTVQTScanSettings::spanUIndex, 7, 0.25);
        scans.rig.set(ZENTVQTScanSettings::spanVIndex, 7, 0.1875);
        scans.rig.set(24095, 8, 62.5);
        scans.rig.set(24096, 8, 62.5);
        store.setRequestedTScanWidth(4);
        store.setRequestedTScanHeight(3);
        store.makeCompositionMap(0);
        store.getCompositionMap(0)[1][2] = ZENTVQUniversalDataStore::Record { (1u << 16) | 1u, 1 };
    }

    std::string saveTScanFile(const std::string& name)
    {
        ScanIFDTestFactory factory(scans.rig.manager);
        factory.setSettings(0x2FF);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(drivePath(name)));
        EXPECT_TRUE(ZENTIFDSerialiser::save(stream, factory, 0));
        return nativePath(name);
    }

    // Pillow's mode, size and whether every byte is zero, one line per
    // picture of the file.
    std::string pillowPictures(const std::string& path)
    {
        return python("import sys\n"
                      "from PIL import Image, ImageSequence\n"
                      "im = Image.open(sys.argv[1])\n"
                      "for frame in ImageSequence.Iterator(im):\n"
                      "    data = frame.tobytes()\n"
                      "    print(frame.mode, frame.size[0], frame.size[1], 'black' if not any(data) else 'drawn')\n",
            path);
    }
};

using ZENTVQTScanIFDInterfaceInterop = TScanFileInterop;
using ZENTVQSettingsIFDInterfaceTScanCompositionInterop = TScanFileInterop;

TEST_F(ZENTVQSettingsIFDInterfaceTScanCompositionInterop, TiffinfoReadsTheSettingsDirectoryWithTheComposition)
{
    const std::string path = saveTScanFile("tscan.tif");
    const std::vector<std::uint8_t> bytes = bytesOf(path);
    const SettingsIFDBytes::Entry table = SettingsIFDBytes::entry(bytes, 65529);
    EXPECT_EQ(table.count, 24u);
    EXPECT_EQ(SettingsIFDBytes::entry(bytes, 65508).count, 1u);
    const std::string info = tiffinfo(path);
    EXPECT_NE(info.find("Image Width: 2051"), std::string::npos) << info;
}

TEST_F(ZENTVQTScanIFDInterfaceInterop, TiffinfoReadsEveryDirectoryAndPillowSeesBlackPictures)
{
    const std::string path = saveTScanFile("tscan.tif");
    const std::string info = tiffinfo(path);
    std::size_t pictures = 0;
    for (std::size_t at = info.find("Image Width: 9 Image Length: 4"); at != std::string::npos;
         at = info.find("Image Width: 9 Image Length: 4", at + 1)) {
        ++pictures;
    }
    EXPECT_EQ(pictures, 2u) << info;
    const std::string seen = pillowPictures(path);
    EXPECT_NE(seen.find("RGB 2051 "), std::string::npos) << seen;
    EXPECT_NE(seen.find("RGB 9 4 black\nRGB 9 4 black\n"), std::string::npos) << seen;
}

} // namespace

} // namespace WINVQ_TEST_FILE
