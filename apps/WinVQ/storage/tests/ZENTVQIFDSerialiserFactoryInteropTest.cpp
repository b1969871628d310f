// Whole files of every kind the program saves, written through its factory
// of directories, read by third-party TIFF readers: tiffinfo lists every
// directory and exits 0 (ImageMagick's identify too, where installed),
// tiffdump shows the private tags, and Pillow seeks through every
// directory and loads each picture.
#include "ScanIFDInteropSupport.h"
#include "TScanIFDTestSupport.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQUniversalDataStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Occurrences of part in text.
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

class ZENTVQIFDSerialiserFactoryInterop : public ScanIFDInterop {
protected:
    std::string saveFile(const std::string& name, std::uint32_t flags)
    {
        ZENTVQIFDSerialiserFactory factory;
        factory.setNegotiatorSequence(&negotiators);
        factory.setMasterState(&scans.rig.master);
        factory.setStoreManager(&scans.rig.manager);
        factory.setFileContentFlags(flags);
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(drivePath(name)));
        EXPECT_TRUE(ZENTIFDSerialiser::save(stream, factory, 0));
        return nativePath(name);
    }

    // Every reader agrees the file holds directories directories.
    void check(const std::string& path, int directories)
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(countOf(tiffinfo(path), "TIFF Directory at offset"), directories);
        if (InteropCommand::haveCommand("identify")) {
            // One line a frame on standard output; its warnings (unsorted
            // private tags, say) go to standard error and may name TIFF too.
            const std::string command = "identify " + InteropCommand::quoted(path);
            const InteropCommand::Result identify = InteropCommand::runOutputOnly(command);
            EXPECT_EQ(identify.status, 0) << InteropCommand::run(command).output;
            EXPECT_EQ(countOf(identify.output, " TIFF "), directories) << identify.output;
            EXPECT_EQ(countOf(identify.output, "\n"), directories) << identify.output;
        }
        ASSERT_TRUE(InteropCommand::haveCommand("tiffdump")) << "tiffdump (libtiff-tools) is missing";
        const InteropCommand::Result dump = InteropCommand::run("tiffdump " + InteropCommand::quoted(path));
        EXPECT_EQ(dump.status, 0) << dump.output;
        // Every directory carries its kind (65077), settings also 65001.
        EXPECT_EQ(countOf(dump.output, "\nDirectory "), directories);
        EXPECT_GE(countOf(dump.output, "\n65077 (0xfe35)") + countOf(dump.output, "\n65001 (0xfde9)"), directories)
            << dump.output.substr(0, 2000);
        const std::string frames = python("import sys\n"
                                          "from PIL import Image\n"
                                          "im = Image.open(sys.argv[1])\n"
                                          "n = 0\n"
                                          "while True:\n"
                                          "    im.load()\n"
                                          "    assert im.size[0] > 0 and im.size[1] > 0\n"
                                          "    n += 1\n"
                                          "    try:\n"
                                          "        im.seek(n)\n"
                                          "    except EOFError:\n"
                                          "        break\n"
                                          "print(n)\n",
            path);
        EXPECT_EQ(std::stoi(frames), directories);
    }

    ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators;
    ColourMapLibraryScope library { 3 };
};

} // namespace

TEST_F(ZENTVQIFDSerialiserFactoryInterop, EveryKindOfFileIsReadWholeByThirdPartyReaders)
{
    ScanIFDTest::ScanRig& rig = scans;
    rig.putCScan(0, 0, 0, 6, 4, ScanIFDTest::cellValue);
    rig.putCScan(1, 0, 1, 6, 4, ScanIFDTest::cellValue);
    rig.sizeBScans(2, 6, 8);
    for (std::uint32_t b = 0; b < 2; ++b) {
        for (std::uint32_t a = 0; a < 6; ++a) {
            rig.fillAScan(b, a, [&](std::uint32_t s) { return std::int32_t(b * 100 + a * 10 + s); });
        }
    }
    struct Case {
        const char* name;
        std::uint32_t flags;
        int directories;
    };
    for (const Case c : { Case { "a.vq2", 0x020, 1 }, Case { "a.gat", 0x008, 1 }, Case { "a.tcg", 0x080, 1 },
             Case { "a.pro", 0x200, 1 }, Case { "a.cscan.tif", 0x011, 3 }, Case { "a.abcscan.tif", 0x012, 5 },
             Case { "a.cmap.tif", 0x010, 2 } }) {
        check(saveFile(c.name, c.flags), c.directories);
    }
}

TEST_F(ZENTVQIFDSerialiserFactoryInterop, ATScanFileWithColourMapsIsReadWhole)
{
    ZENTVQUniversalDataStore& universal = TScanIFDTest::universalOf(scans);
    TScanIFDTest::putTScan(universal, 0, 5, 4, 11, ScanIFDTest::cellValue);
    // One scan in use, without C-scans or B-scans: the colour maps follow.
    universal.resizeGenericDataStores(1);
    universal.getGenericDataStore(0);
    check(saveFile("a.tscan.tif", 0x014), 2 + 2);
}
